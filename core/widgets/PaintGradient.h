// The gradient strip painted on the dialogs' header boxes and the splash.
#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace qv {

// Fills rect with a linear gradient from `from` to `to`, top to bottom (Vertical) or left to right.
void PaintGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                   Qt::Orientation orientation = Qt::Vertical);

// The colours of the program's header strips.
inline QColor GradientTopColor() {
    return QColor(0xC9, 0xDD, 0xF5);
}
inline QColor GradientBottomColor() {
    return QColor(Qt::white);
}

// A box whose background is the gradient; its children are laid on top.
class GradientBox : public QWidget {
    Q_OBJECT
public:
    explicit GradientBox(QWidget *parent = nullptr, QColor from = GradientTopColor(),
                         QColor to = GradientBottomColor(), Qt::Orientation orientation = Qt::Vertical);
    void setColors(const QColor &from, const QColor &to);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_from, m_to;
    Qt::Orientation m_orientation;
};

} // namespace qv
