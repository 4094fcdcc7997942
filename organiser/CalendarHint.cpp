// The hint window: labels in red, values in the hint font colour, five pixels of margin.
#include "CalendarHint.h"

#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>

namespace qv {

TCalendarHint::TCalendarHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QToolTip::font());
    QPalette pal = QToolTip::palette();
    // The automatic background fill uses the Window role, so the tooltip colours are copied there;
    // paintEvent reads WindowText back for the values and the rest of the palette stays as it was.
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);
}

// With a "=" anywhere in the text, m_labels and m_values grow together, one entry a line, and
// paintEvent pairs them by index. Without one, m_labels stays empty and m_labelWidth stays 0.
void TCalendarHint::setText(const QString &text) {
    m_text = text;
    m_values.clear();
    m_labels.clear();
    m_labelWidth = 0;
    if (text.isEmpty()) {
        hide();
        return;
    }
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = text.split(breaks);
    const QFontMetrics fm(font());
    const bool labelled = text.contains(u'=');
    int lineWidth = 0;
    for (const QString &line : lines) {
        lineWidth = std::max(lineWidth, fm.horizontalAdvance(line));
        if (!labelled) {
            m_values << line;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            // A line without "=" gets an empty label, which keeps the two lists in step; its value
            // still starts in the value column.
            m_labels << QString();
            m_values << line;
        } else {
            m_labels << line.left(eq).trimmed() + u':';
            // The value is not trimmed: "a = b" gives the label "a:" and the value " b", and that
            // space separates them when drawn.
            m_values << line.mid(eq + 1);
        }
        m_labelWidth = std::max(m_labelWidth, fm.horizontalAdvance(m_labels.last()));
    }
    // A label drawn with ":" may be wider than the line with "=": keep every value inside.
    int valueWidth = 0;
    for (const QString &v : m_values)
        valueWidth = std::max(valueWidth, fm.horizontalAdvance(v));
    lineWidth = std::max(lineWidth, m_labelWidth + valueWidth);
    resize(lineWidth + 10, fm.height() * static_cast<int>(m_values.size()) + 10);
    show();
    update();
}

void TCalendarHint::setAlpha(int alpha) {
    if (alpha < 0 || alpha > 255 || alpha == m_alpha)
        return;
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TCalendarHint::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to stay in the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int valueX = 5 + m_labelWidth;
    for (int k = 0; k < m_values.size(); ++k) {
        // drawText takes a baseline, so the ascent is added to the top of line k.
        const int y = 5 + k * fm.height() + fm.ascent();
        if (k < m_labels.size() && !m_labels[k].isEmpty()) {
            p.setPen(Qt::red);
            p.drawText(5, y, m_labels[k]);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(m_labels.isEmpty() ? 5 : valueX, y, m_values[k]);
    }
}

} // namespace qv
