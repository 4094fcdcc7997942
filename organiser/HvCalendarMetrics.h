// Measuring helpers shared by the calendar's layout and painting.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>

namespace qv::hvcal {

constexpr int kCells = 42;

// Nearest whole number, halves to even.
inline int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The extent a text takes when written: its advance and the font's line height.
inline QSize extent(const QFontMetrics &fm, const QString &text) {
    return {fm.horizontalAdvance(text), fm.height()};
}

// A font at a fraction of another's size, whether that one is given in points or pixels.
inline QFont scaledFont(QFont f, double factor) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * factor));
    else
        f.setPixelSize(std::max(1, roundEven(f.pixelSize() * factor)));
    return f;
}

} // namespace qv::hvcal
