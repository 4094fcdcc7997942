// The month calendar: properties, skins, layout of the title band, weekday band and 6 x 7 day cells,
// keyboard and mouse selection, and the hint over the cells and arrows. Painting is in HvCalendarPaint.
#include "HvCalendar.h"

#include "CalendarHint.h"
#include "HvCalendarMetrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <cmath>

namespace qv {

using namespace hvcal;

namespace {

// Qt accepts only point sizes above zero, so smaller requests become 1.
QFont withPointSize(QFont f, int size) {
    f.setPointSize(std::max(1, size));
    return f;
}

} // namespace

QFont hvFont(const QString &family, int pixelHeight, bool bold, bool italic) {
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// ---- ThvCalColors ----

ThvCalColors::ThvCalColors(ThvCalendar *owner) : m_owner(owner) {
    // The order must match the indexes given to HV_CAL_COLOR in the header, since the accessors
    // find a colour by its position alone.
    const TColor colors[kColorCount] = {clActiveCaption,
                                        clWindow,
                                        clWindow,
                                        clInactiveCaptionText,
                                        clNavy,
                                        clRed,
                                        clMaroon,
                                        clActiveCaption,
                                        clWhite,
                                        clGray,
                                        clSilver,
                                        clWhite,
                                        0,
                                        0,
                                        0,
                                        0};
    // The arrays are filled directly, not through the setters: m_colors is a member of its owner,
    // which is still being built at this point and must not be called back yet.
    std::copy(std::begin(colors), std::end(colors), m_colors);
    auto font = [](const char *family, int points, bool bold, bool italic, TColor color) {
        QFont f(QString::fromUtf8(family));
        f.setPointSize(points);
        f.setBold(bold);
        f.setItalic(italic);
        return ThvFont{f, color};
    };
    // Positions follow the HV_CAL_FONT indexes. In a calendar with automatic font size on, these
    // point sizes are only starting values, because UpdateLayout replaces them with sizes that
    // fit.
    m_fonts[0] = font("Arial Black", 14, true, false, clWhite);
    m_fonts[1] = font("宋体", 12, false, false, clActiveCaption);
    m_fonts[2] = font("Arial Black", 10, true, false, clWindowText);
    m_fonts[3] = font("宋体", 8, false, false, clWindowText);
    m_fonts[4] = font("宋体", 8, false, false, clRed);
    m_fonts[5] = font("Times New Roman", 240, true, true, clSilver);
}

void ThvCalColors::setColor(int index, TColor c) {
    m_colors[index] = c;
    if (m_owner)
        m_owner->colorsChanged();
}

void ThvCalColors::setFont(int index, const ThvFont &f) {
    m_fonts[index] = f;
    if (m_owner)
        m_owner->fontsChanged();
}

void ThvCalColors::setFillDirction(TFillDirection d) {
    m_fillDirection = d;
    if (m_owner)
        m_owner->update();
}

void ThvCalColors::Assign(const ThvCalColors &other) {
    if (&other == this)
        return;
    // The entries are written straight into the arrays, so the owner hears of the change once the
    // whole set is in place, not after each colour. Entries not listed here and the fill direction
    // keep their values.
    for (int i : {2, 0, 3, 4, 5, 6, 7, 8, 9, 10})
        m_colors[i] = other.m_colors[i];
    for (int i : {2, 0, 5})
        m_fonts[i] = other.m_fonts[i];
    if (m_owner) {
        m_owner->colorsChanged();
        m_owner->fontsChanged();
    }
}

// ---- ThvCalendar ----

ThvCalendar::ThvCalendar(QWidget *parent) : QWidget(parent), m_hint(std::make_unique<TCalendarHint>(this)) {
    // The date is stored directly, so building the calendar emits no OnChange.
    m_date = Today();
    m_festivals.onChange = [this] { update(); };
    setFont(QFont(QStringLiteral("宋体")));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is down, and the hint would not
    // follow a hovering mouse.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // area it is asked to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(300, 210);
    m_color = m_colors.DayBackColor();
    computeFirstShownDay();
    // For a widget not yet shown, resize() leaves the resize event until later, so the rectangles
    // are computed here to be valid at once.
    UpdateLayout();
}

// Defined here because the header only forward-declares TCalendarHint, and unique_ptr needs the
// full type to delete it. The hint is also a child of this widget; the member is destroyed before
// the QWidget base, which removes the hint from the child list, so it is deleted once.
ThvCalendar::~ThvCalendar() = default;

QColor ThvCalendar::ColorToRGB(TColor c) const {
    // Plain colours hold red in the lowest byte and blue in the third: 0xEBDAC7 becomes red 199,
    // green 218, blue 235.
    if (!isSysColor(c))
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    const QPalette &pal = palette();
    // For a system colour the low byte is its index. Indexes without a case of their own take the
    // palette's window colour.
    switch (c & 0xFF) {
    case 0: // scroll bar
        return pal.color(QPalette::Midlight);
    case 2:  // active caption
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 3: // inactive caption
        return pal.color(QPalette::Mid);
    case 5:
        return pal.color(QPalette::Base);
    case 8:
        return pal.color(QPalette::Text);
    case 9:
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 15:
        return pal.color(QPalette::Button);
    case 16:
        return pal.color(QPalette::Dark);
    case 17:
    case 19: // inactive caption text: the pale text of the other months
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Light);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Window);
    }
}

void ThvCalendar::setDate(TDateTime date) {
    const QDate d = DateOfSerial(date);
    if (d.year() < kLunarFirstYear || d.year() > kLunarLastYear)
        return;
    const int day = DayNumber(date);
    if (day == DayNumber(m_date))
        return;
    // Both are kept from before the change, because the code below compares the old grid with the
    // new one and repaints the cell that loses the selection.
    const int oldFirst = m_firstShownDay;
    const QRect oldCell = m_selectedCell;
    m_date = day;
    computeFirstShownDay();
    // The signal goes out after m_date and m_firstShownDay agree again, so a slot that reads the
    // calendar sees the new state.
    Q_EMIT OnChange();
    // The grid starts one to seven days before the 1st, so each month has its own first shown day.
    // A different one means that every cell changes; the same one means the same month, where
    // repainting two cells is enough.
    if (m_firstShownDay != oldFirst) {
        update(m_titleRect);
        update(m_dayRect);
        return;
    }
    // A date set by a program moves the selection too, not only one chosen with keys or mouse.
    update(oldCell);
    update(CellRect(day - m_firstShownDay));
    // With this flag on, the title band is repainted for a change of day within the month as well.
    if (m_chineseEar)
        update(m_titleRect);
}

// Finds the day in the top left cell. The weekday of the 1st counts from 1, starting at Monday for
// ISO 8601 and otherwise at Sunday (Qt's 7 becomes 7 % 7 + 1 = 1). A 1st on a Wednesday with
// Sunday first has weekday 4, so the grid starts three days earlier. A 1st in the first column
// moves down a whole row, so some days of the previous month are always shown; even then a month
// of 31 days ends at cell 37 of 0..41.
void ThvCalendar::computeFirstShownDay() {
    const QDate d = DateOfSerial(m_date);
    const QDate first(d.year(), d.month(), 1);
    const int weekday = m_useISO8601 ? first.dayOfWeek() : first.dayOfWeek() % 7 + 1;
    const int firstNo = DayNumber(SerialOf(first));
    m_firstShownDay = weekday == 1 ? firstNo - 7 : firstNo + 1 - weekday;
}

void ThvCalendar::setLunarCalStyle(ThvCalStyle s) {
    m_lunarStyle = s;
    UpdateLayout();
    update();
}

void ThvCalendar::setFtvCalStyle(ThvCalStyle s) {
    m_ftvStyle = s;
    UpdateLayout();
    update();
}

void ThvCalendar::setAutoFontSize(bool on) {
    m_autoFontSize = on;
    UpdateLayout();
    update();
}

void ThvCalendar::setUseISO8601(bool on) {
    m_useISO8601 = on;
    // Only the dates in the cells shift with the first weekday; the rectangles stay the same, so
    // no new layout is needed.
    computeFirstShownDay();
    update();
}

void ThvCalendar::setVerticalScale(double v) {
    // The scale is a divisor in UpdateLayout, where 4.0 makes the bottom strip a quarter of the
    // cell height, so values close to zero are refused.
    if (std::fabs(v) < 0.001 || v == m_verticalScale)
        return;
    m_verticalScale = v;
    UpdateLayout();
    update();
}

void ThvCalendar::setHorizonScale(double v) {
    if (std::fabs(v) < 0.001 || v == m_horizonScale)
        return;
    m_horizonScale = v;
    UpdateLayout();
    update();
}

void ThvCalendar::setBackImage(const QPixmap &image) {
    m_backImage = image;
    update();
}

// The HV_CAL_FLAG setters pass their own member by reference, and an unchanged value causes no
// repaint.
void ThvCalendar::setFlag(bool &member, bool on) {
    if (member == on)
        return;
    member = on;
    update();
}

void ThvCalendar::setSkinStyle(ThvSkinStyle s) {
    // Choosing the current skin again does nothing, so settings changed by hand since then
    // survive. As lsNone is the initial value, setting it on a new calendar has no effect either.
    if (s == m_skinStyle)
        return;
    m_skinStyle = s;
    ThvCalColors &c = m_colors;
    // Starts from the current day font, so its size and colour carry over and only family, bold
    // and italic change.
    auto dayFont = [&c](const char *family, bool bold) {
        ThvFont f = c.DayTextFont();
        f.font.setFamily(QString::fromLatin1(family));
        f.font.setBold(bold);
        f.font.setItalic(false);
        c.setDayTextFont(f);
    };
    switch (s) {
    case lsOffice:
        c.setWeekBackGroupColorStart(clBtnFace);
        c.setWeekBackGroupColorEnd(clWindow);
        c.setSelDateFillColorStart(0xEBDAC7);
        c.setSelDateFillColorEnd(0xFBF7F2);
        m_showGrid = true;
        c.setTitleBackColor(clBtnShadow);
        m_ftvStyle = csNone;
        m_lunarStyle = csNone;
        m_oneWeekName = true;
        m_showBorder = true;
        m_showBackMonth = false;
        dayFont("Arial", false);
        break;
    case lsClassic:
        c.setTitleBackColor(clBtnShadow);
        m_showGrid = false;
        m_ftvStyle = csNone;
        m_lunarStyle = csNone;
        m_oneWeekName = true;
        m_showBorder = true;
        m_showBackMonth = false;
        dayFont("MS Sans Serif", false);
        c.setHightlightBackColor(clScrollBar);
        c.setHightlightTextColor(clBlack);
        break;
    // This skin sets the two gradients only; the grid, border, text styles and day font stay as
    // they were before the switch.
    case lsWindows:
        c.setWeekBackGroupColorStart(clBtnFace);
        c.setWeekBackGroupColorEnd(clWindow);
        c.setSelDateFillColorStart(clBtnFace);
        c.setSelDateFillColorEnd(clWindow);
        break;
    case lsNone:
        m_showGrid = false;
        c.setTitleBackColor(clBtnShadow);
        m_ftvStyle = csBottom;
        m_lunarStyle = csRight;
        m_oneWeekName = false;
        m_showBorder = false;
        m_showBackMonth = true;
        dayFont("Arial Black", true);
        c.setHightlightBackColor(clActiveCaption);
        c.setHightlightTextColor(clWhite);
        break;
    }
    // The cases write the lunar and festival styles directly, without their setters, so the boxes
    // inside the cells and the fitted font sizes are recomputed once here.
    UpdateLayout();
    update();
}

void ThvCalendar::colorsChanged() {
    m_color = m_colors.DayBackColor();
    update();
}

void ThvCalendar::fontsChanged() {
    // The widget's own font follows the day font.
    setFont(m_colors.DayTextFont().font);
    update();
}

QRect ThvCalendar::CellRect(int index) const {
    // An index outside the grid gives a null rectangle, which setDate can pass to update() without
    // effect.
    if (index < 0 || index >= kCells)
        return {};
    // At 300 x 210 a cell is 42 x 26 and the day area starts at y = 52, so index 9 is column 2,
    // row 1, at (84, 78).
    return {index % 7 * m_cellWidth, m_dayRect.top() + index / 7 * m_cellHeight, m_cellWidth, m_cellHeight};
}

int ThvCalendar::FitFontSize(const QFont &font, const QString &sample, int width, int height) {
    auto fits = [&](int size) {
        const QSize e = extent(QFontMetrics(withPointSize(font, size)), sample);
        return e.width() <= width && e.height() <= height;
    };
    // Text grows with the size, so the largest fitting size is found by halving instead of trying
    // every size (each new size costs a font look-up).
    if (!fits(5))
        return 4;
    int lo = 5;
    // The loop keeps lo at a size known to fit and hi at one taken as too large. 1001 itself is
    // never tried, which caps the result at 1000, and at most ten halvings close the gap.
    int hi = 1001;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

void ThvCalendar::UpdateLayout() {
    const int w = width();
    const int h = height();
    // Seven columns, and eight rows: title, weekdays and six weeks. Division drops the remainder,
    // so 300 x 210 gives cells of 42 x 26 and leaves 6 pixels at the right and 2 at the bottom
    // that belong to m_dayRect but to no cell.
    m_cellWidth = w / 7;
    m_cellHeight = h / 8;
    const int cw = m_cellWidth;
    const int ch = m_cellHeight;
    m_titleRect = QRect(0, 0, w, ch);
    m_weekRect = QRect(0, ch, w, ch);
    m_dayRect = QRect(0, 2 * ch, w, std::max(0, h - 2 * ch));

    const int b = roundEven(ch / m_verticalScale);
    // With the default 2.5 a cell 42 wide gets a right strip of 16.8, rounded to 17, and 25 pixels
    // remain for the day number.
    const int r = roundEven(cw / m_horizonScale);
    const QRect cell(0, 0, cw, ch);
    const QRect bottomStrip(0, ch - b, cw, b);
    const QRect rightStrip(cw - r, 0, r, ch);
    const QRect rightAboveBottom(cw - r, 0, r, ch - b);
    const QRect lessBottom(0, 0, cw, ch - b);
    const QRect lessRight(0, 0, cw - r, ch);
    const QRect lessBoth(0, 0, cw - r, ch - b);
    m_numberBox = cell;
    m_lunarBox = QRect();
    m_ftvBox = QRect();
    // Joins the two styles into one number from 0 to 8; the default, lunar right and festival
    // bottom, is 1 * 3 + 0 = 3. The boxes are relative to the cell's top left corner, and a null
    // box means that text has no place. When both styles are csNone the number keeps the whole
    // cell.
    switch (m_lunarStyle * 3 + m_ftvStyle) {
    case csBottom * 3 + csBottom:
        m_numberBox = lessBottom;
        // Lunar and festival text in the same position share one strip.
        m_lunarBox = m_ftvBox = bottomStrip;
        break;
    case csBottom * 3 + csRight:
        m_numberBox = lessBoth;
        m_lunarBox = bottomStrip;
        // When both strips are used, the bottom one takes the full width and the right one stops
        // above it, so they do not overlap in the corner.
        m_ftvBox = rightAboveBottom;
        break;
    case csBottom * 3 + csNone:
        m_numberBox = lessBottom;
        m_lunarBox = bottomStrip;
        break;
    case csRight * 3 + csBottom:
        m_numberBox = lessBoth;
        m_lunarBox = rightAboveBottom;
        m_ftvBox = bottomStrip;
        break;
    case csRight * 3 + csRight:
        m_numberBox = lessRight;
        m_lunarBox = m_ftvBox = rightStrip;
        break;
    case csRight * 3 + csNone:
        m_numberBox = lessRight;
        m_lunarBox = rightStrip;
        break;
    case csNone * 3 + csBottom:
        m_numberBox = lessBottom;
        m_ftvBox = bottomStrip;
        break;
    case csNone * 3 + csRight:
        m_numberBox = lessRight;
        m_ftvBox = rightStrip;
        break;
    default:
        break;
    }

    ThvFont *fonts = m_colors.m_fonts;
    ThvFont &title = fonts[0], &week = fonts[1], &day = fonts[2], &lunar = fonts[3], &ftv = fonts[4],
            &back = fonts[5];
    // When the widget is too small to give a cell any pixels, fitting is skipped and the fonts
    // keep their last sizes.
    if (m_autoFontSize && cw > 0 && ch > 0) {
        const QDate d = DateOfSerial(m_date);
        auto fit = [](ThvFont &f, const QString &sample, double fw, double fh) {
            // The size is written into the stored font directly; going through setFont would call
            // fontsChanged for every font in the middle of a layout.
            f.font.setPointSize(FitFontSize(f.font, sample, roundEven(fw), roundEven(fh)));
        };
        fit(back, QStringLiteral("9"), m_dayRect.width(), 0.9 * m_dayRect.height());
        fit(title, d.toString(QStringLiteral("yyyy年MM月")), m_titleRect.width(), 0.8 * m_titleRect.height());
        if (m_oneWeekName)
            fit(week, QString::number(d.day()), 0.8 * cw, 0.8 * ch);
        else
            fit(week,
                m_enWeekName ? WeekDayName(d.dayOfWeek(), wnEnglishShort)
                             : WeekDayName(d.dayOfWeek(), wnChinese),
                0.9 * cw, ch);
        fit(day, d.toString(QStringLiteral("dd")), m_numberBox.width(), m_numberBox.height());
        const QString nine = QStringLiteral("九");
        if (!m_lunarBox.isEmpty()) {
            // For vertical text one character must fit a third of the strip's height; otherwise
            // three must fit side by side across the box.
            if (m_lunarStyle == csRight && m_showVertical)
                fit(lunar, nine, m_lunarBox.width(), m_lunarBox.height() / 3);
            else
                fit(lunar, nine.repeated(3), m_lunarBox.width(), m_lunarBox.height());
        }
        if (!m_ftvBox.isEmpty()) {
            if (m_ftvStyle == csRight && m_showVertical)
                fit(ftv, nine, m_ftvBox.width(), m_ftvBox.height() / 3);
            else
                fit(ftv, nine.repeated(m_ftvStyle == csRight ? 3 : 6), m_ftvBox.width(), m_ftvBox.height());
        }
    }

    m_ftvByteLimit = 6;
    // Uses the festival font, so it has to come after the fitting above. With no box, or with
    // vertical text, the limit stays at 6 bytes, which is three Chinese characters.
    if (!m_ftvBox.isEmpty() && !(m_ftvStyle == csRight && m_showVertical)) {
        const QFontMetrics fm(ftv.font);
        QString text = QStringLiteral("九九九");
        // A box wider than any festival text needs ends the search at the longest built-in name.
        while (text.size() < 64) {
            const QSize e = extent(fm, text);
            if (e.width() > m_ftvBox.width() || e.height() > m_ftvBox.height())
                break;
            text += u'九';
        }
        // Each character counts as two bytes, and the last one added did not fit: if six fit and
        // the seventh is too wide, the limit is 7 * 2 - 2 = 12.
        m_ftvByteLimit = static_cast<int>(text.size()) * 2 - 2;
    }

    // Cleared first, so that no old rectangles remain when the arrows are off.
    for (QRect &a : m_arrowRects)
        a = QRect();
    if (m_showArrow) {
        // The arrows are drawn from the title font at three fifths of its size, so they are
        // measured only after that font has been fitted.
        const QSize e = extent(QFontMetrics(scaledFont(title.font, 3.0 / 5.0)), QStringLiteral("《"));
        const int y = m_titleRect.top() + (m_titleRect.height() - e.height()) / 2;
        m_arrowRects[arPrevYear] = QRect(QPoint(5, y), e);
        m_arrowRects[arPrevMonth] = QRect(QPoint(5 + e.width() + 1, y), e);
        m_arrowRects[arNextYear] = QRect(QPoint(w - 5 - e.width(), y), e);
        // The right pair mirrors the left, with the year arrows outermost. For a width of 300 and
        // arrows 10 wide, the left edges are 5 and 16 on the left, 274 and 285 on the right.
        m_arrowRects[arNextMonth] = QRect(QPoint(w - 5 - 2 * e.width() - 1, y), e);
    }
}

// ---- input ----

void ThvCalendar::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Cell size, fitted fonts, the festival byte limit and the arrows all derive from the widget's
    // size, so every resize recomputes them.
    UpdateLayout();
}

int ThvCalendar::cellAt(const QPoint &pos) const {
    // A widget under 7 pixels wide or 8 high has cells of size zero, and the divisions below would
    // fail.
    if (m_cellWidth <= 0 || m_cellHeight <= 0 || !m_dayRect.contains(pos))
        return -1;
    const int col = pos.x() / m_cellWidth;
    const int row = (pos.y() - m_dayRect.top()) / m_cellHeight;
    if (col > 6 || row > 5) // the few pixels past the grid belong to no day
        return -1;
    return row * 7 + col;
}

int ThvCalendar::arrowAt(const QPoint &pos) const {
    if (!m_showArrow)
        return -1;
    // The result is a value of the Arrow enum; the switch in mousePressEvent and the hint table in
    // showHintAt rely on that order.
    for (int a = 0; a < 4; ++a)
        if (m_arrowRects[a].contains(pos))
            return a;
    return -1;
}

void ThvCalendar::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int cell = cellAt(pos);
        if (cell >= 0) {
            if (m_firstShownDay + cell != DayNumber(m_date))
                setDate(m_firstShownDay + cell);
        } else {
            const QDate d = DateOfSerial(m_date);
            switch (arrowAt(pos)) {
            case arPrevYear:
                // addMonths keeps the day of the month where it can and otherwise takes the
                // month's last day, so 29 February goes to 28 February a year earlier. A result
                // outside the supported years is dropped by setDate.
                setDate(SerialOf(d.addMonths(-12)));
                break;
            case arPrevMonth:
                setDate(SerialOf(d.addMonths(-1)));
                break;
            case arNextMonth:
                setDate(SerialOf(d.addMonths(1)));
                break;
            case arNextYear:
                setDate(SerialOf(d.addMonths(12)));
                break;
            default:
                break;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void ThvCalendar::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    // Dragging with the left button held selects the day under the pointer; moves within the
    // selected cell change nothing.
    if (event->buttons() & Qt::LeftButton) {
        const int cell = cellAt(pos);
        if (cell >= 0 && m_firstShownDay + cell != DayNumber(m_date))
            setDate(m_firstShownDay + cell);
    }
    if (m_showHint)
        showHintAt(pos);
    QWidget::mouseMoveEvent(event);
}

void ThvCalendar::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
}

void ThvCalendar::leaveEvent(QEvent *event) {
    // The hint is a window of its own and would stay on screen after the mouse has left the
    // calendar.
    m_hint->hide();
    m_lastHintCell = -1;
    QWidget::leaveEvent(event);
}

void ThvCalendar::showHintAt(const QPoint &pos) {
    static const char16_t *const kArrowHints[4] = {u"上一年", u"上一月", u"下一月", u"下一年"};
    const int cell = cellAt(pos);
    const int arrow = cell < 0 ? arrowAt(pos) : -1;
    // Cells are 0..41, arrows 100..103.
    const int spot = cell >= 0 ? cell : arrow >= 0 ? 100 + arrow : -1;
    if (spot < 0) {
        m_hint->hide();
        m_lastHintCell = -1;
        return;
    }
    // While the pointer stays on one spot, the hint keeps its text and place instead of following
    // each move. Visibility is checked too, so that a hint hidden in the meantime comes back.
    if (spot == m_lastHintCell && m_hint->isVisible())
        return;
    m_lastHintCell = spot;
    // The text must be set before the position is worked out, because setText resizes the window
    // and the limits below use its width and height.
    m_hint->setText(cell >= 0 ? HintText(m_firstShownDay + cell) : QString::fromUtf16(kArrowHints[arrow]));
    QPoint at = mapToGlobal(pos) + QPoint(16, 16);
    if (const QScreen *screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a
        // hint 200 wide starts at 1720 at the latest. The outer max lets the left edge win when
        // the hint is wider than the screen.
        at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - m_hint->width())));
        at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - m_hint->height())));
    }
    m_hint->move(at);
}

void ThvCalendar::keyPressEvent(QKeyEvent *event) {
    // Keys with Shift, Ctrl or Alt are left to the base class. The keypad modifier is not in the
    // mask, so the arrows and Enter on the keypad still work.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QDate d = DateOfSerial(m_date);
    const int day = DayNumber(m_date);
    switch (event->key()) {
    case Qt::Key_PageUp:
        // From 31 March this lands on the last day of February. At the end of the supported years
        // setDate ignores the move, but the key still counts as handled.
        setDate(DayNumber(SerialOf(d.addMonths(-1))));
        break;
    case Qt::Key_PageDown:
        setDate(DayNumber(SerialOf(d.addMonths(1))));
        break;
    case Qt::Key_End:
        setDate(DayNumber(SerialOf(QDate(d.year(), d.month(), d.daysInMonth()))));
        break;
    case Qt::Key_Home:
        setDate(DayNumber(SerialOf(QDate(d.year(), d.month(), 1))));
        break;
    case Qt::Key_Left:
        // A step past the edge of the month needs no special case: setDate moves the grid to the
        // month of the new day.
        setDate(day - 1);
        break;
    case Qt::Key_Right:
        setDate(day + 1);
        break;
    case Qt::Key_Up:
        setDate(day - 7);
        break;
    case Qt::Key_Down:
        setDate(day + 7);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter reports the selected date without changing it; a mouse press only selects and does
        // not emit this signal.
        Q_EMIT OnClick();
        break;
    default:
        // Other keys return before accept() below, so the base class decides and they can pass on
        // to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ThvCalendar::event(QEvent *event) {
    // The arrow keys belong to the calendar, before any shortcut bound to them.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            // Accepting the override makes Qt send the key as an ordinary key press, which
            // keyPressEvent then handles, instead of triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace qv
