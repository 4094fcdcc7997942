// TCalendarHint: the calendar's pop-up hint, lines of "label=value" drawn as a red label and its value.
// The mouse passes through it to the calendar below.
#pragma once

#include <QStringList>
#include <QWidget>

namespace qv {

class TCalendarHint : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarHint(QWidget *parent = nullptr);

    // Splits the text into lines (at runs of CR and LF) and, when it holds "=", each line into a label
    // and a value at its first "="; sizes the window to the text and shows it, or hides it when empty.
    void setText(const QString &text);
    QString Text() const { return m_text; }
    const QStringList &Labels() const { return m_labels; }
    const QStringList &Values() const { return m_values; }
    int LabelWidth() const { return m_labelWidth; }

    int Alpha() const { return m_alpha; }
    void setAlpha(int alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QStringList m_values;
    QStringList m_labels;
    int m_labelWidth = 0;
    int m_alpha = 255;
};

} // namespace qv
