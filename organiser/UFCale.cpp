// The calendar frame and the settings it and the main window's instance give the calendar.
#include "UFCale.h"

#include <QVBoxLayout>

namespace qv {

// The calendar is a child of the frame, so Qt deletes it along with the frame. Without margins or
// spacing the layout gives it the whole area.
TFCale::TFCale(QWidget *parent) : QWidget(parent), LCalendar(new ThvCalendar(this)) {
    setObjectName(QStringLiteral("FCale"));
    LCalendar->setObjectName(QStringLiteral("LCalendar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LCalendar);

    ThvCalendar &cal = *LCalendar;
    cal.setVerticalScale(4.0);
    cal.setHorizonScale(2.5);
    ThvCalColors &c = cal.CalColors();
    c.setLunarTermColor(clNavy);
    c.setWeekBackGroupColorStart(0);
    c.setWeekBackGroupColorEnd(0);
    c.setSelDateFillColorStart(0);
    c.setSelDateFillColorEnd(0);
    c.setTitleTextFont({hvFont(QStringLiteral("Arial Black"), 22, true), clWhite});
    // A ThvFont holds font and colour together; passing the present colour back changes the font
    // alone.
    c.setWeekTextFont({hvFont(QStringLiteral("宋体"), 18), c.WeekTextFont().color});
    c.setDayTextFont({hvFont(QStringLiteral("Arial Black"), 20, true), c.DayTextFont().color});
    c.setLunarTextFont({hvFont(QStringLiteral("宋体"), 7), c.LunarTextFont().color});
    c.setFtvTextFont({hvFont(QStringLiteral("宋体"), 7), c.FtvTextFont().color});
    c.setBackMonthTextFont({hvFont(QStringLiteral("Times New Roman"), 153, true, true), clSilver});
    cal.setFont(hvFont(QStringLiteral("宋体"), 11));

    // The stored lists keep rows only: every festival draws in colour 0.
    TFestivalList &list = cal.FtvList();
    // The texts are copied out completely before the setter replaces the list they came from.
    // FestivalRows then gives every row colour 0, the built-in ones included.
    auto texts = [](const TFestivalRows &rows) {
        QStringList out;
        for (const TFestivalRow &r : rows)
            out << r.text;
        return out;
    };
    list.setSolarFestivals(FestivalRows(texts(list.SolarFestivals())));
    list.setLunarFestivals(FestivalRows(texts(list.LunarFestivals())));
    list.setWeekFestivals(FestivalRows(texts(list.WeekFestivals())));
    cal.UpdateLayout();
}

// Fonts are read, changed in part and set back, so what is not assigned here stays as it was: the
// title keeps its family, weight and colour and gets a new pixel size, while the day text keeps
// its size and gets a new family and weight. Settings are assigned outright, so a later call
// replaces the values of an earlier one. Font heights must be above 0, because Qt ignores other
// pixel sizes.
void TFCale::ApplyMainWindowSettings(const FXCaleSettings &s) {
    ThvCalendar &cal = *LCalendar;
    ThvCalColors &c = cal.CalColors();
    c.setTitleBackColor(s.titleBackColor);
    c.setWeekBackGroupColorStart(s.weekBackGroupColorStart);
    c.setWeekBackGroupColorEnd(s.weekBackGroupColorEnd);
    c.setSelDateFillColorStart(s.selDateFillColorStart);
    c.setSelDateFillColorEnd(s.selDateFillColorEnd);
    ThvFont title = c.TitleTextFont();
    title.font.setPixelSize(s.titleFontHeight);
    c.setTitleTextFont(title);
    ThvFont week = c.WeekTextFont();
    week.font.setPixelSize(s.weekFontHeight);
    c.setWeekTextFont(week);
    ThvFont day = c.DayTextFont();
    day.font.setFamily(s.dayFontFamily);
    day.font.setBold(s.dayFontBold);
    c.setDayTextFont(day);
    ThvFont back = c.BackMonthTextFont();
    back.font.setPixelSize(s.backMonthFontHeight);
    c.setBackMonthTextFont(back);
    cal.setLunarCalStyle(s.lunarCalStyle);
    cal.setFtvCalStyle(s.ftvCalStyle);
    QFont controlFont = cal.font();
    controlFont.setPixelSize(s.controlFontHeight);
    cal.setFont(controlFont);
    cal.setShowBackMonth(s.showBackMonth);
    cal.setShowBorder(s.showBorder);
    cal.setShowGrid(s.showGrid);
    cal.setOneWeekName(s.oneWeekName);
    cal.setSkinStyle(s.skinStyle);
    cal.UpdateLayout();
    // update() only schedules the repaint, so painting happens later, with all settings and the
    // layout in place.
    cal.update();
}

} // namespace qv
