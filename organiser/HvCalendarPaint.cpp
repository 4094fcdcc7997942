// Painting of the month calendar: title with arrows, weekday band, day area and the 42 cells with
// marks, selection, today's frame, lunar and festival texts; the gradient fill and the festival cut.
#include "HvCalendar.h"

#include "HvCalendarMetrics.h"
#include "Text.h"

#include <QPaintEvent>
#include <QPainter>

namespace qv {

using namespace hvcal;

namespace {

// Windows' MulDiv: a * b / c rounded to the nearest, halves away from zero.
int mulDiv(int a, int b, int c) {
    // The product is taken in 64 bits, since two large ints could overflow before the division. c
    // must be positive, because half of it is added to the magnitude: mulDiv(1, -5, 2) gives (5 +
    // 1) / 2 = 3, returned as -3.
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) + c / 2) / c;
    return static_cast<int>(p < 0 ? -q : q);
}

// The width of a character in GBK bytes, the unit of CutFestivalText's limit: 国庆A counts 2 + 2 + 1
// = 5, although it is three characters long.
int gbkBytes(char32_t ch) {
    if (ch < 0x80)
        return 1;
    return gbkCode(ch) == 0 ? 1 : 2; // a character GBK lacks becomes "?"
}

// The font made smaller, when needed, until the text is at most maxWidth wide: at narrow widths the
// month title ran into the arrows and the day numbers into each other.
QFont fittedFont(QFont font, const QString &text, int maxWidth) {
    // With no room at all the font comes back unchanged, as no size could fit.
    if (maxWidth <= 0)
        return font;
    // Qt reports -1 for the unit a font was not set in, so the shrinking must read and write the
    // same unit the font came with.
    const bool pixels = font.pixelSize() > 0;
    int size = pixels ? font.pixelSize() : font.pointSize();
    // Each step measures the text again with the smaller font. Shrinking ends at size 5 even if
    // the text is still too wide, so callers can't rely on the result fitting.
    while (size > 5 && extent(QFontMetrics(font), text).width() > maxWidth) {
        --size;
        if (pixels)
            font.setPixelSize(size);
        else
            font.setPointSize(size);
    }
    return font;
}

} // namespace

// Shortens a festival name to at most byteLimit GBK bytes, ellipsis included, and returns a name
// that fits unchanged. With a limit of 8, 国际劳动节 takes 10 bytes, so 6 are kept and the result is
// 国际劳…, again 8 bytes.
QString ThvCalendar::CutFestivalText(const QString &text, int byteLimit) {
    const QList<uint> chars = text.toUcs4();
    int total = 0;
    for (uint c : chars)
        total += gbkBytes(c);
    if (total <= byteLimit)
        return text;
    // The ellipsis takes two bytes in GBK, so they are set aside before counting what can stay.
    // With a limit of 2 or less nothing is kept and a longer text becomes the ellipsis alone.
    int keep = byteLimit - 2;
    // Count the single-byte characters in the first `keep` bytes; an odd count means the cut would fall
    // inside a two-byte character, so one byte fewer.
    int bytes = 0;
    int singles = 0;
    for (uint c : chars) {
        const int n = gbkBytes(c);
        if (bytes + n > keep)
            break;
        bytes += n;
        if (n == 1)
            ++singles;
    }
    // With a limit of 8, A国际劳动 has 9 bytes and keep is 6. A, 国 and 际 fill 5 bytes with one single
    // among them, so keep drops to 5 and the result is A国际….
    if (singles % 2 == 1)
        --keep;
    QString cut;
    bytes = 0;
    // Works on whole code points, so a character outside the basic plane is never split into half
    // a surrogate pair.
    for (uint c : chars) {
        const int n = gbkBytes(c);
        if (bytes + n > keep)
            break;
        bytes += n;
        cut += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return cut + u'…';
}

// Fills r with up to `bands` solid stripes that step from start to end. Painting runs from the top
// or the left in every direction; for the reversed directions the two colours are swapped instead.
void ThvCalendar::GradientFill(QPainter &p, const QRect &r, TColor start, int bands, TFillDirection dir,
                               TColor end) const {
    if (r.isEmpty())
        return;
    // Only the low byte of the band count is used: 300 means 44 bands, and 256 means 0, which
    // gives the plain fill below.
    const int k = bands & 0xFF;
    const QColor startColor = ColorToRGB(start);
    if (k < 2) {
        p.fillRect(r, startColor);
        return;
    }
    const bool vertical = dir == fdTopToBottom || dir == fdBottomToTop;
    const int length = vertical ? r.height() : r.width();
    // No more bands than pixels along the direction, but at least two, so that n - 1, the divisor
    // for the colour steps, is never zero.
    const int n = std::max(2, std::min(k, length));
    const int band = length / n;
    const bool forward = dir == fdTopToBottom || dir == fdLeftToRight;
    const QColor first = forward ? startColor : ColorToRGB(end);
    const QColor last = forward ? ColorToRGB(end) : startColor;
    QColor c;
    for (int i = 0; i < n; ++i) {
        // Each channel is interpolated on its own. Dividing by n - 1 makes stripe 0 exactly the
        // first colour and stripe n - 1 exactly the last.
        c = QColor(first.red() + mulDiv(i, last.red() - first.red(), n - 1),
                   first.green() + mulDiv(i, last.green() - first.green(), n - 1),
                   first.blue() + mulDiv(i, last.blue() - first.blue(), n - 1));
        const int from = i * band;
        // The integer division leaves a remainder that the last stripe absorbs: 100 pixels in 30
        // bands give stripes of 3, and the last starts at 87 and is 13 high or wide. At a length
        // of 1 the stripe size is 0, so the first is skipped and the last fills the pixel.
        const int size = i == n - 1 ? length - from : band; // the rest at the far end: last colour
        if (size <= 0)
            continue;
        p.fillRect(vertical ? QRect(r.left(), r.top() + from, r.width(), size)
                            : QRect(r.left() + from, r.top(), size, r.height()),
                   c);
    }
}

QString ThvCalendar::lunarCellText(TDateTime day) const {
    // A solar term takes precedence over both the day's GanZhi name and the lunar date. paintCell
    // picks the text colour by the same test, so the two must stay in step.
    const QString term = SolarTermName(day);
    if (!term.isEmpty())
        return term;
    if (m_chineseEar)
        return DateOfSerial(day).year() < 1900 ? QString() : GanZhiText(GanZhiNumbers(day).day);
    const LunarDateRecord l = LunarDate(day);
    // Day 0 is the record for a date outside the lunar table, and the cell then stays without
    // lunar text.
    if (l.day == 0)
        return {};
    // The first day of a lunar month shows the month's name instead of the day's, so the reader
    // can see where months begin in the grid.
    return l.day == 1 ? LunarMonthText(l.month, l.leap) : LunarDayText(l.day);
}

// Builds the hint as lines of label and value: Gregorian date with weekday and week number, lunar
// date, GanZhi, and a festival line only when the day has a festival name. The lunar and GanZhi
// labels stay even when their value is empty.
QString ThvCalendar::HintText(TDateTime x) const {
    const QDate d = DateOfSerial(x);
    QStringList lines;
    lines << QStringLiteral("公元= ") + d.toString(QStringLiteral("yyyy年M月d日 ")) +
                 WeekDayName(d.dayOfWeek(), wnChinese) + QStringLiteral("  第") +
                 QString::number(WeekNumber(x)) + QStringLiteral("周");
    const LunarDateRecord l = LunarDate(x);
    // Outside the lunar table there is no lunar date to name.
    lines << QStringLiteral("农历= ") +
                 (l.day == 0 ? QString()
                             : LunarYearText(l.year) + LunarMonthText(l.month, l.leap) + LunarDayText(l.day));
    QString ganZhi;
    // The same 1900 limit as in lunarCellText; earlier years keep the label with nothing after it.
    if (d.year() >= 1900) {
        const GanZhiRecord g = GanZhiNumbers(x);
        ganZhi = GanZhiText(g.year) + u'(' + ZodiacText(g.year) + QStringLiteral(")年") +
                 GanZhiText(g.month) + QStringLiteral("月") + GanZhiText(g.day) + QStringLiteral("日");
    }
    lines << QStringLiteral("干支= ") + ganZhi;
    const TFestival f = FestivalText(x);
    if (!f.name.isEmpty())
        lines << QStringLiteral("节日= ") + f.name;
    return lines.join(u'\n');
}

// ---- painting ----

void ThvCalendar::textOut(QPainter &p, int x, int y, const QString &text) {
    // x and y are the top left corner of the text, while drawText expects the baseline, hence the
    // ascent added below. Callers can therefore centre with the size from extent().
    const QFontMetrics fm(p.font());
    if (m_smoothText && m_shadowFont) {
        // The shadow goes first, one pixel right and down, so the text lies over it. The pen is
        // put back because the caller has already set the text colour.
        const QPen pen = p.pen();
        p.setPen(QColor(0, 0, 0, 90));
        p.drawText(x + 1, y + 1 + fm.ascent(), text);
        p.setPen(pen);
    }
    p.drawText(x, y + fm.ascent(), text);
}

void ThvCalendar::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    // Only parts touching the dirty rectangle are drawn, and backgrounds come before the cells.
    // Filling a whole background for a small update does no harm to other cells, since Qt clips a
    // paint event to its update region.
    const QRect dirty = event->rect();
    if (m_titleRect.intersects(dirty))
        paintTitle(p);
    if (m_weekRect.intersects(dirty))
        paintWeekBand(p);
    if (m_dayRect.intersects(dirty))
        paintDayArea(p);
    for (int i = 0; i < kCells; ++i)
        if (CellRect(i).intersects(dirty))
            paintCell(p, i);
}

QString ThvCalendar::TitleText() const {
    const QDate d = DateOfSerial(m_date);
    // The GanZhi form wins over the English one when both options are on.
    if (m_chineseEar) {
        const GanZhiRecord g = GanZhiNumbers(m_date);
        return GanZhiText(g.year) + u'(' + ZodiacText(g.year) + QStringLiteral(")年") + GanZhiText(g.month) +
               QStringLiteral("月");
    }
    if (m_enWeekName)
        return MonthName(d.month(), true) + u' ' + QString::number(d.year());
    return d.toString(QStringLiteral("yyyy年M月"));
}

// Gives the place of the centred title and, if fontOut is not null, the font it was measured with.
// The text is centred on the whole title, so the nearer arrow sets the room: with the centre at
// 99, the previous arrow ending at 39 and the next starting at 160, it is 2 * min(60, 61) - 8 =
// 112.
QRect ThvCalendar::TitleTextRect(QFont *fontOut) const {
    QFont font = m_colors.TitleTextFont().font;
    if (m_smoothText)
        font.setStyleStrategy(QFont::PreferAntialias);
    // Between the month arrows, with a gap on each side.
    const int room = m_showArrow ? 2 * std::min(m_titleRect.center().x() - m_arrowRects[arPrevMonth].right(),
                                                m_arrowRects[arNextMonth].left() - m_titleRect.center().x()) -
                                       8
                                 : m_titleRect.width() - 4;
    const QString text = TitleText();
    font = fittedFont(font, text, room);
    if (fontOut)
        *fontOut = font;
    const QSize e = extent(QFontMetrics(font), text);
    return QRect(QPoint(m_titleRect.left() + (m_titleRect.width() - e.width()) / 2,
                        m_titleRect.top() + (m_titleRect.height() - e.height()) / 2),
                 e);
}

// The width is tested with a fixed sample instead of the cell's own number, so 1 and 28 are drawn
// at the same size across the month.
QFont ThvCalendar::DayNumberFont() const {
    // Two digits keep a gap to the neighbours' numbers.
    return fittedFont(m_colors.DayTextFont().font, QStringLiteral("88"), m_numberBox.width() - 4);
}

void ThvCalendar::paintTitle(QPainter &p) {
    p.fillRect(m_titleRect, ColorToRGB(m_colors.TitleBackColor()));
    const ThvFont &f = m_colors.TitleTextFont();
    QFont font;
    // The font must come from this call, not straight from m_colors: at narrow widths it has been
    // reduced, and the rectangle matches only that size.
    const QRect tr = TitleTextRect(&font);
    p.setFont(font);
    p.setPen(ColorToRGB(f.color));
    textOut(p, tr.left(), tr.top(), TitleText());

    if (!m_showArrow)
        return;
    // The symbol font's triangles, drawn as polygons: up = previous year, left = previous month,
    // right = next month, down = next year.
    const QFont arrowFont = scaledFont(f.font, 3.0 / 4.0);
    // Half the long side of a triangle, about as large as the symbol font draws it.
    const double s = std::max(2.5, 0.35 * QFontInfo(arrowFont).pixelSize());
    // Saved because the arrows need antialiasing and no outline, while the week band and the cells
    // are drawn later with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToRGB(m_colors.ArrowColor()));
    for (int a = 0; a < 4; ++a) {
        // The triangle is centred in its arrow rectangle, with a long side of 2s and a depth of s.
        // For a 16 pixel title font, scaled to 12, s is 0.35 * 12 = 4.2, if the font is available
        // at that size.
        const QPointF c = QRectF(m_arrowRects[a]).center();
        QPolygonF tri;
        switch (a) {
        case arPrevYear:
            tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2)
                << QPointF(c.x(), c.y() - s / 2);
            break;
        case arNextYear:
            tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2)
                << QPointF(c.x(), c.y() + s / 2);
            break;
        case arPrevMonth:
            tri << QPointF(c.x() + s / 2, c.y() - s) << QPointF(c.x() + s / 2, c.y() + s)
                << QPointF(c.x() - s / 2, c.y());
            break;
        case arNextMonth:
            tri << QPointF(c.x() - s / 2, c.y() - s) << QPointF(c.x() - s / 2, c.y() + s)
                << QPointF(c.x() + s / 2, c.y());
            break;
        }
        p.drawPolygon(tri);
    }
    p.restore();
}

void ThvCalendar::paintWeekBand(QPainter &p) {
    if (m_skinStyle == lsOffice || m_skinStyle == lsWindows)
        GradientFill(p, m_weekRect, m_colors.WeekBackGroupColorStart(), m_cellHeight, fdTopToBottom,
                     m_colors.WeekBackGroupColorEnd());
    else
        p.fillRect(m_weekRect, ColorToRGB(m_colors.WeekBackColor()));
    const ThvFont &f = m_colors.WeekTextFont();
    p.setFont(f.font);
    const QFontMetrics fm(f.font);
    for (int col = 0; col < 7; ++col) {
        // The weekday number runs 0 to 6 from Sunday, or 1 to 7 from Monday with ISO weeks. Sunday
        // is therefore 0 in one layout and 7 in the other, and the colour test has to accept both.
        const int a = m_useISO8601 ? col + 1 : col;
        TColor color = f.color;
        if (a == 0 || a == 7)
            color = m_colors.SundayColor();
        else if (a == 6)
            color = m_colors.SaturdayColor();
        const QString name = WeekDayName(a, m_enWeekName    ? wnEnglishShort
                                            : m_oneWeekName ? wnOneChar
                                                            : wnChinese);
        const QSize e = extent(fm, name);
        p.setPen(ColorToRGB(color));
        textOut(p, col * m_cellWidth + (m_cellWidth - e.width()) / 2,
                m_weekRect.top() + (m_weekRect.height() - e.height()) / 2, name);
    }
    // Without the grid a thin line sets the weekday names off from the days; with it, the grid's
    // first horizontal line does that.
    if (!m_showGrid) {
        p.setPen(ColorToRGB(f.color));
        const int y = m_weekRect.top() + m_weekRect.height() - 2;
        p.drawLine(2, y, width() - 3, y);
    }
}

void ThvCalendar::paintDayArea(QPainter &p) {
    // The layers go from back to front: colour, image, large month number, border, grid. Moving
    // the fill or the image later would cover what is drawn before it.
    p.fillRect(m_dayRect, ColorToRGB(m_color));
    if (m_showBackImage && !m_backImage.isNull())
        p.drawPixmap(m_dayRect, m_backImage);
    if (m_showBackMonth) {
        const ThvFont &f = m_colors.BackMonthTextFont();
        p.setFont(f.font);
        p.setPen(ColorToRGB(f.color));
        const QString text = QString::number(DateOfSerial(m_date).month());
        const QSize e = extent(QFontMetrics(f.font), text);
        textOut(p, m_dayRect.left() + (m_dayRect.width() - e.width()) / 2,
                m_dayRect.top() + (m_dayRect.height() - e.height()) / 2, text);
    }
    if (m_showBorder) {
        p.setPen(ColorToRGB(m_colors.BorderColor()));
        p.setBrush(Qt::NoBrush);
        // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one smaller to stay within the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_showGrid) {
        p.setPen(ColorToRGB(m_colors.GridColor()));
        // The vertical lines start at the weekday band, the horizontal ones at the top of the day
        // area. Six of each divide seven columns and six rows; the outer edges are left to the
        // border.
        for (int i = 1; i <= 6; ++i)
            p.drawLine(i * m_cellWidth, m_weekRect.top(), i * m_cellWidth, height() - 1);
        for (int j = 0; j < 6; ++j) {
            const int y = m_dayRect.top() + j * m_cellHeight;
            p.drawLine(0, y, width() - 1, y);
        }
    }
}

void ThvCalendar::paintCell(QPainter &p, int index) {
    const QRect cell = CellRect(index);
    const int day = m_firstShownDay + index;
    const QDate d = DateOfSerial(day);
    const QDate shown = DateOfSerial(m_date);
    const bool inMonth = d.month() == shown.month() && d.year() == shown.year();
    const int col = index % 7;
    const int a = m_useISO8601 ? col + 1 : col;
    const bool gradients = m_skinStyle == lsOffice || m_skinStyle == lsWindows;

    p.save();
    // Long lunar or festival texts end at the cell's edge instead of running into the neighbour.
    // The restore at the end lifts the clip again.
    p.setClipRect(cell);
    TColor numberColor = m_colors.TrailingTextColor();
    if (inMonth)
        numberColor = (a == 0 || a == 7) ? m_colors.SundayColor()
                      : a == 6           ? m_colors.SaturdayColor()
                                         : m_colors.DayTextFont().color;

    const TColor mark = MarkColor(day);
    // Leaves the left column and the top and bottom rows of the cell uncovered, so a gradient does
    // not paint over the lines there. The plain fills take the whole cell.
    const QRect inner(cell.left() + 1, cell.top() + 1, cell.width() - 1, cell.height() - 2);
    // kNoColor is -1 and means an unmarked day, while black is 0 and still counts as a mark.
    if (mark >= 0) {
        if (gradients)
            GradientFill(p, inner, mark, m_cellHeight, m_colors.FillDirction(),
                         m_colors.SelDateFillColorEnd());
        else
            p.fillRect(cell, ColorToRGB(mark));
    }
    // Drawn after the mark, so on a marked day the selection covers it. Only the plain skins
    // change the number's colour; over a gradient it keeps its weekday colour.
    if (day == DayNumber(m_date)) {
        if (gradients) {
            GradientFill(p, inner, m_colors.SelDateFillColorStart(), m_cellHeight, m_colors.FillDirction(),
                         m_colors.SelDateFillColorEnd());
        } else {
            p.fillRect(cell, ColorToRGB(m_colors.HightlightBackColor()));
            numberColor = m_colors.HightlightTextColor();
            QPen focus(ColorToRGB(numberColor), 1, Qt::DotLine);
            p.setPen(focus);
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(2, 2, -3, -3));
        }
        // Recorded while painting, so it changes only when the selected cell itself is drawn.
        m_selectedCell = cell;
    }
    // Comes after the fills, so the frame still shows when today is also marked or selected.
    if (day == DayNumber(Today())) {
        p.setPen(Qt::red);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }

    // The number, lunar and festival boxes are stored relative to a cell's corner and moved to the
    // cell here.
    const QRect nb = m_numberBox.translated(cell.topLeft());
    const QFont numberFont = DayNumberFont();
    p.setFont(numberFont);
    p.setPen(ColorToRGB(numberColor));
    const QString number = QString::number(d.day());
    const QSize ne = extent(QFontMetrics(numberFont), number);
    textOut(p, nb.left() + (nb.width() - ne.width()) / 2, nb.top() + (nb.height() - ne.height()) / 2, number);

    // Lunar text and festival text, each in its box; one box shared by both shows the festival first.
    auto place = [this, &p](const QRect &box, ThvCalStyle style, const ThvFont &font, TColor color,
                            const QString &text) {
        if (text.isEmpty())
            return;
        p.setFont(font.font);
        p.setPen(ColorToRGB(color));
        const QFontMetrics fm(font.font);
        if (style == csRight && m_showVertical) {
            const QList<uint> chars = text.toUcs4();
            const int lineHeight = fm.height();
            // Up to three characters stand one below the other. In a box 60 high with a line
            // height of 16 the first starts at 60 / 3 - 16 = 4, the next at 20 and 36; further
            // characters are dropped.
            const int y0 = box.top() + box.height() / 3 - lineHeight;
            for (int k = 0; k < std::min<int>(3, static_cast<int>(chars.size())); ++k)
                textOut(p, box.left() + 2, y0 + k * lineHeight,
                        QString::fromUcs4(reinterpret_cast<const char32_t *>(&chars[k]), 1));
        } else if (style == csRight) {
            textOut(p, box.left(), box.top() + (box.height() - fm.height()) / 2, text);
        } else {
            textOut(p, box.left() + (box.width() - fm.horizontalAdvance(text)) / 2, box.top(), text);
        }
    };
    const QRect lunarBox = m_lunarBox.translated(cell.topLeft());
    const QRect ftvBox = m_ftvBox.translated(cell.topLeft());
    const ThvFont &lunarFont = m_colors.LunarTextFont();
    const ThvFont &ftvFont = m_colors.FtvTextFont();
    auto lunarText = [&](QString &text, TColor &color) {
        text = lunarCellText(day);
        // Belonging to another month outranks everything else, so trailing days look the same with
        // or without a solar term.
        color = !inMonth                       ? m_colors.TrailingTextColor()
                : SolarTermName(day).isEmpty() ? lunarFont.color
                                               : m_colors.LunarTermColor();
    };
    auto ftvText = [&](QString &text, TColor &color) {
        const TFestival f = FestivalText(day);
        text = f.name.isEmpty() ? QString() : CutFestivalText(f.name, m_ftvByteLimit);
        color = inMonth ? f.color : m_colors.TrailingTextColor();
    };
    QString text;
    TColor color = 0;
    // Equal styles mean that both texts would land in the same place, so only one may be drawn.
    // With different styles, or without a festival box, each text is handled alone.
    if (m_ftvBox.isEmpty() || m_lunarStyle != m_ftvStyle) {
        if (!m_lunarBox.isEmpty()) {
            lunarText(text, color);
            place(lunarBox, m_lunarStyle, lunarFont, color, text);
        }
        if (!m_ftvBox.isEmpty()) {
            ftvText(text, color);
            place(ftvBox, m_ftvStyle, ftvFont, color, text);
        }
    } else {
        ftvText(text, color);
        if (!text.isEmpty()) {
            place(ftvBox, m_ftvStyle, ftvFont, color, text);
        } else {
            lunarText(text, color);
            place(lunarBox, m_lunarStyle, lunarFont, color, text);
        }
    }
    p.restore();
}

} // namespace qv
