// Look shared by the city editor's windows: the gradient header from white to $DCCDC7 and the strip
// from $74321A to $F0F0F0 (Delphi colours are $BBGGRR).
#pragma once

#include "PaintGradient.h"

#include <QColor>
#include <QString>

class QLabel;

namespace qv::city {

inline QColor HeaderFromColor() {
    return QColor(Qt::white);
}
inline QColor HeaderToColor() {
    return QColor(0xC7, 0xCD, 0xDC);
}
inline QColor StripFromColor() {
    return QColor(0x1A, 0x32, 0x74);
}
inline QColor StripToColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}

// A header box with a bold title and an optional line of explanation under it.
GradientBox *MakeHeader(QWidget *parent, const QString &title, const QString &text = {});
// A red "*" for the fields that must be filled.
QLabel *MakeRequiredMark(QWidget *parent);

} // namespace qv::city
