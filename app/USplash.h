// The splash window of the start: product name and the start-up steps with their percentages.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

namespace qv {

class TFSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFSplash(QWidget *parent = nullptr);

    void StartStep();
    void Step(const QString &text, int percent);
    void FinishStep();

    QLabel *LblStep;
    QProgressBar *PBStep;

    // Test hook: "text|percent" of every step shown since the last call.
    static QStringList takeStepLog();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qv
