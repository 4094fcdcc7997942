// ThvCalendar: a self-painting month calendar with lunar dates, solar terms, festivals and a hint
// window, and its colour-and-font set ThvCalColors.
#pragma once

#include "HvColors.h"
#include "HvFestival.h"
#include "HvLunar.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <memory>

class QPainter;

namespace qv {

class TCalendarHint;
class ThvCalendar;

enum ThvCalStyle { csBottom, csRight, csNone };
enum ThvSkinStyle { lsOffice, lsClassic, lsWindows, lsNone };
enum TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

// A font and its colour, as the calendar keeps them together.
struct ThvFont {
    QFont font;
    TColor color = clWindowText;
    bool operator==(const ThvFont &) const = default;
};

// Makes a font of a family with a pixel height (the stored settings give heights in pixels).
QFont hvFont(const QString &family, int pixelHeight, bool bold = false, bool italic = false);

class ThvCalColors {
public:
    explicit ThvCalColors(ThvCalendar *owner = nullptr);

#define HV_CAL_COLOR(Name, Index)                                                                            \
    TColor Name() const {                                                                                    \
        return m_colors[Index];                                                                              \
    }                                                                                                        \
    void set##Name(TColor c) {                                                                               \
        setColor(Index, c);                                                                                  \
    }
    HV_CAL_COLOR(TitleBackColor, 0)
    HV_CAL_COLOR(WeekBackColor, 1)
    HV_CAL_COLOR(DayBackColor, 2)
    HV_CAL_COLOR(TrailingTextColor, 3)
    HV_CAL_COLOR(LunarTermColor, 4)
    HV_CAL_COLOR(SundayColor, 5)
    HV_CAL_COLOR(SaturdayColor, 6)
    HV_CAL_COLOR(HightlightBackColor, 7)
    HV_CAL_COLOR(HightlightTextColor, 8)
    HV_CAL_COLOR(BorderColor, 9)
    HV_CAL_COLOR(GridColor, 10)
    HV_CAL_COLOR(ArrowColor, 11)
    HV_CAL_COLOR(WeekBackGroupColorStart, 12)
    HV_CAL_COLOR(WeekBackGroupColorEnd, 13)
    HV_CAL_COLOR(SelDateFillColorStart, 14)
    HV_CAL_COLOR(SelDateFillColorEnd, 15)
#undef HV_CAL_COLOR

#define HV_CAL_FONT(Name, Index)                                                                             \
    const ThvFont &Name() const {                                                                            \
        return m_fonts[Index];                                                                               \
    }                                                                                                        \
    void set##Name(const ThvFont &f) {                                                                       \
        setFont(Index, f);                                                                                   \
    }
    HV_CAL_FONT(TitleTextFont, 0)
    HV_CAL_FONT(WeekTextFont, 1)
    HV_CAL_FONT(DayTextFont, 2)
    HV_CAL_FONT(LunarTextFont, 3)
    HV_CAL_FONT(FtvTextFont, 4)
    HV_CAL_FONT(BackMonthTextFont, 5)
#undef HV_CAL_FONT

    TFillDirection FillDirction() const {
        return m_fillDirection;
    }
    void setFillDirction(TFillDirection d);

    // Copies the day, title, trailing, term, Sunday, Saturday, highlight, border and grid colours and
    // the day, title and back-month fonts.
    void Assign(const ThvCalColors &other);

private:
    friend class ThvCalendar;
    enum { kColorCount = 16, kFontCount = 6 };
    void setColor(int index, TColor c);
    void setFont(int index, const ThvFont &f);

    ThvCalendar *m_owner;
    TColor m_colors[kColorCount];
    ThvFont m_fonts[kFontCount];
    TFillDirection m_fillDirection = fdTopToBottom;
};

class ThvCalendar : public QWidget {
    Q_OBJECT
public:
    explicit ThvCalendar(QWidget *parent = nullptr);
    ~ThvCalendar() override;

    // ---- properties ----
    TDateTime Date() const { return m_date; }
    // Ignored outside 1900..2100 and when equal to the current date; the time part is dropped.
    void setDate(TDateTime date);

    ThvCalColors &CalColors() { return m_colors; }
    const ThvCalColors &CalColors() const { return m_colors; }
    void setCalColors(const ThvCalColors &colors) { m_colors.Assign(colors); }
    TFestivalList &FtvList() { return m_festivals; }
    const TFestivalList &FtvList() const { return m_festivals; }
    void setFtvList(const TFestivalList &list) { m_festivals.Assign(list); }

    ThvCalStyle LunarCalStyle() const { return m_lunarStyle; }
    void setLunarCalStyle(ThvCalStyle s);
    ThvCalStyle FtvCalStyle() const { return m_ftvStyle; }
    void setFtvCalStyle(ThvCalStyle s);
    const QPixmap &BackImage() const { return m_backImage; }
    void setBackImage(const QPixmap &image);

#define HV_CAL_FLAG(Name, Member)                                                                            \
    bool Name() const {                                                                                      \
        return Member;                                                                                       \
    }                                                                                                        \
    void set##Name(bool on) {                                                                                \
        setFlag(Member, on);                                                                                 \
    }
    HV_CAL_FLAG(ShowVertical, m_showVertical)
    HV_CAL_FLAG(ChineseEar, m_chineseEar)
    HV_CAL_FLAG(ShowBackMonth, m_showBackMonth)
    HV_CAL_FLAG(ShowArrow, m_showArrow)
    HV_CAL_FLAG(ShowBackImage, m_showBackImage)
    HV_CAL_FLAG(ShowBorder, m_showBorder)
    HV_CAL_FLAG(ShowGrid, m_showGrid)
    HV_CAL_FLAG(EnWeekName, m_enWeekName)
    HV_CAL_FLAG(OneWeekName, m_oneWeekName)
    HV_CAL_FLAG(SmoothText, m_smoothText)
    HV_CAL_FLAG(ShadowFont, m_shadowFont)
    HV_CAL_FLAG(ShowHint, m_showHint)
#undef HV_CAL_FLAG
    bool UseISO8601() const {
        return m_useISO8601;
    }
    void setUseISO8601(bool on);
    bool AutoFontSize() const {
        return m_autoFontSize;
    }
    void setAutoFontSize(bool on);
    double VerticalScale() const {
        return m_verticalScale;
    }
    void setVerticalScale(double v);
    double HorizonScale() const {
        return m_horizonScale;
    }
    void setHorizonScale(double v);
    ThvSkinStyle SkinStyle() const {
        return m_skinStyle;
    }
    void setSkinStyle(ThvSkinStyle s);

    // ---- calendar operations that depend on the control's settings ----
    int WeekNumber(TDateTime x) const {
        return qv::WeekNumber(x, m_useISO8601);
    }
    TFestival FestivalText(TDateTime x) const {
        return qv::FestivalText(x, m_festivals);
    }
    TColor MarkColor(TDateTime x) const {
        return qv::MarkColor(x, m_festivals);
    }
    // The lines the hint shows for a day.
    QString HintText(TDateTime x) const;
    // The month title as painted: its text, and its font and place, made smaller at narrow widths so
    // that it stays clear of the arrows; the day numbers' font, smaller where two digits would touch.
    QString TitleText() const;
    QRect TitleTextRect(QFont *font = nullptr) const;
    QFont DayNumberFont() const;

    // ---- layout ----
    int FirstShownDay() const {
        return m_firstShownDay;
    }
    void UpdateLayout();
    // Largest point size (from 5 up, at most 1000; 4 when 5 does not fit) at which `sample` fits.
    static int FitFontSize(const QFont &font, const QString &sample, int width, int height);
    QRect TitleRect() const {
        return m_titleRect;
    }
    QRect WeekRect() const {
        return m_weekRect;
    }
    QRect DayRect() const {
        return m_dayRect;
    }
    QRect CellRect(int index) const; // index 0..41 from the first shown day
    QRect NumberBox() const {
        return m_numberBox;
    }
    QRect LunarBox() const {
        return m_lunarBox;
    }
    QRect FtvBox() const {
        return m_ftvBox;
    }
    enum Arrow { arPrevYear, arPrevMonth, arNextMonth, arNextYear };
    QRect ArrowRect(Arrow a) const {
        return m_arrowRects[a];
    }
    int FtvByteLimit() const {
        return m_ftvByteLimit;
    }
    QRect SelectedCell() const {
        return m_selectedCell;
    }
    TCalendarHint *Hint() const {
        return m_hint.get();
    }

    // A festival text cut to the byte limit (GBK bytes) with "…", never inside a two-byte character.
    static QString CutFestivalText(const QString &text, int byteLimit);
    // Fills a rectangle in `bands` bands (the low eight bits count) from `start` to `end`.
    void GradientFill(QPainter &p, const QRect &r, TColor start, int bands, TFillDirection dir,
                      TColor end) const;
    // The colour a calendar colour value stands for, system colours taken from the palette.
    QColor ColorToRGB(TColor c) const;

    QSize sizeHint() const override {
        return {300, 210};
    }

Q_SIGNALS:
    void OnChange();
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class ThvCalColors;
    void colorsChanged();
    void fontsChanged();
    void setFlag(bool &member, bool on);
    void computeFirstShownDay();
    int cellAt(const QPoint &pos) const; // -1 when not over a day cell
    int arrowAt(const QPoint &pos) const;
    void showHintAt(const QPoint &pos);
    void paintTitle(QPainter &p);
    void paintWeekBand(QPainter &p);
    void paintDayArea(QPainter &p);
    void paintCell(QPainter &p, int index);
    void textOut(QPainter &p, int x, int y, const QString &text);
    QString lunarCellText(TDateTime day) const;

    TDateTime m_date = 0;
    ThvCalColors m_colors{this};
    TFestivalList m_festivals;
    ThvCalStyle m_lunarStyle = csRight;
    ThvCalStyle m_ftvStyle = csBottom;
    QPixmap m_backImage;
    bool m_showVertical = false;
    bool m_chineseEar = false;
    bool m_useISO8601 = false;
    bool m_showBackMonth = true;
    bool m_showArrow = true;
    bool m_autoFontSize = true;
    bool m_showBackImage = false;
    bool m_showBorder = false;
    bool m_showGrid = false;
    bool m_enWeekName = false;
    bool m_oneWeekName = false;
    bool m_smoothText = false;
    bool m_shadowFont = false;
    bool m_showHint = true;
    double m_verticalScale = 4.0;
    double m_horizonScale = 2.5;
    ThvSkinStyle m_skinStyle = lsNone;
    TColor m_color = clWindow; // the control colour behind the day area

    int m_cellWidth = 0;
    int m_cellHeight = 0;
    QRect m_titleRect, m_weekRect, m_dayRect;
    QRect m_numberBox, m_lunarBox, m_ftvBox;
    QRect m_arrowRects[4];
    int m_firstShownDay = 0;
    QRect m_selectedCell;
    int m_ftvByteLimit = 6;
    int m_lastHintCell = -1;
    std::unique_ptr<TCalendarHint> m_hint;
};

} // namespace qv
