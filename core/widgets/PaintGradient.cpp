/*
 * Fills a rectangle with a two-colour gradient, and gives GradientBox its background by doing so
 * on every paint.
 */
#include "PaintGradient.h"

#include <QLinearGradient>
#include <QPainter>

namespace qv {

void PaintGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                   Qt::Orientation orientation) {
    // QRect's bottom() and right() name the last pixel inside, hence the + 1: a 44 pixel strip
    // from top 0 has bottom() 43 and its gradient ends at 44.
    const QPointF end = orientation == Qt::Vertical ? QPointF(rect.left(), rect.bottom() + 1)
                                                    : QPointF(rect.right() + 1, rect.top());
    QLinearGradient g(rect.topLeft(), end);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    painter.fillRect(rect, g);
}

GradientBox::GradientBox(QWidget *parent, QColor from, QColor to, Qt::Orientation orientation)
    : QWidget(parent), m_from(from), m_to(to), m_orientation(orientation) {}

void GradientBox::setColors(const QColor &from, const QColor &to) {
    m_from = from;
    m_to = to;
    update();
}

void GradientBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    PaintGradient(p, rect(), m_from, m_to, m_orientation);
}

} // namespace qv
