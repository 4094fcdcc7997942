// The festival store: built-in rows, replacement and refusal, the three look-ups, the joined festival
// text of a day and the mark colours.
#include "HvFestival.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

TDateTime D(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

QString textOf(const TFestivalRows &rows, const QString &key) {
    for (const TFestivalRow &r : rows)
        if (r.text.startsWith(key + u'='))
            return r.text;
    return {};
}

// The first day of lunar (year, month, leap) found by walking the Gregorian days.
TDateTime lunarDay(int year, int month, int day, int leap) {
    for (int x = DayNumber(D(year, 1, 1)); x < DayNumber(D(year + 1, 12, 31)); ++x)
        if (LunarDate(x) == LunarDateRecord{year, month, day, leap})
            return x;
    return 0;
}

} // namespace

TEST(FestivalList, BuiltInRows) {
    const TFestivalList list;
    EXPECT_EQ(list.SolarFestivals().size(), 99);
    EXPECT_EQ(list.LunarFestivals().size(), 13);
    EXPECT_EQ(list.WeekFestivals().size(), 12);
    EXPECT_TRUE(list.SolarMarks().isEmpty());
    EXPECT_TRUE(list.LunarMarks().isEmpty());
    EXPECT_TRUE(list.WeekMarks().isEmpty());
    // The mark character is not stored; later rows replace earlier ones with the same key.
    EXPECT_EQ(textOf(list.SolarFestivals(), "0101"), QStringLiteral("0101=新年元旦"));
    EXPECT_EQ(textOf(list.SolarFestivals(), "0321"), QStringLiteral("0321=世界儿歌日"));
    EXPECT_EQ(textOf(list.SolarFestivals(), "1001"), QStringLiteral("1001=国际音乐日"));
    EXPECT_EQ(textOf(list.SolarFestivals(), "1008"), QStringLiteral("1008=世界视觉日"));
    EXPECT_EQ(list.LunarFestivals().first().text, QStringLiteral("0100=除夕")); // sorted
    EXPECT_EQ(list.SolarFestivals().first().color, 255);
    EXPECT_EQ(list.LunarFestivals().first().color, 0x800080);
    EXPECT_EQ(list.WeekFestivals().first().color, 0x800000);
    for (const TFestivalRows *rows : {&list.SolarFestivals(), &list.LunarFestivals(), &list.WeekFestivals()})
        for (qsizetype i = 1; i < rows->size(); ++i)
            EXPECT_LT(rows->at(i - 1).text, rows->at(i).text);
}

TEST(FestivalList, AddReplacesAndRefuses) {
    TFestivalList list;
    int changes = 0;
    list.onChange = [&changes] { ++changes; };
    EXPECT_TRUE(list.AddFestival(0, "0101", 0x00FF00, "  元旦  "));
    EXPECT_EQ(list.SolarFestivals().size(), 99);
    EXPECT_EQ(list.SolarFestival(D(2008, 1, 1)).name, QStringLiteral("元旦"));
    EXPECT_EQ(list.SolarFestival(D(2008, 1, 1)).color, 0x00FF00);
    EXPECT_EQ(changes, 1);

    const TFestivalRows before = list.SolarFestivals();
    EXPECT_FALSE(list.AddFestival(0, "0101", 255, ""));
    EXPECT_FALSE(list.AddFestival(0, "0101", 255, "   "));
    EXPECT_FALSE(list.AddFestival(0, "", 255, "无名"));
    EXPECT_FALSE(list.AddFestival(3, "0101", 255, "无名"));
    EXPECT_FALSE(list.AddFestival(-1, "0101", 255, "无名"));
    EXPECT_EQ(list.SolarFestivals(), before);
    EXPECT_EQ(changes, 1);

    EXPECT_TRUE(list.AddFestival(1, "0303", 1, "上巳节"));
    EXPECT_EQ(list.LunarFestivals().size(), 14);
}

TEST(FestivalList, LookUps) {
    TFestivalList list;
    EXPECT_EQ(list.SolarFestival(D(2008, 2, 14)).name, QStringLiteral("西方情人节"));
    EXPECT_EQ(list.SolarFestival(D(2008, 2, 15)).name, QString());
    EXPECT_EQ(list.SolarFestival(D(2008, 2, 15)).color, kNoColor);
    EXPECT_EQ(list.LunarFestival({2008, 8, 15, 0}).name, QStringLiteral("中秋节"));
    EXPECT_EQ(list.LunarFestival({2009, 5, 5, 1}).name, QStringLiteral("端午节")); // no leap distinction
    // Fourth Thursday of November, last Sunday of January, second Sunday of May.
    EXPECT_EQ(list.WeekFestival(D(2008, 11, 27)).name, QStringLiteral("感恩节"));
    EXPECT_EQ(list.WeekFestival(D(2008, 1, 27)).name, QStringLiteral("世界麻风日"));
    EXPECT_EQ(list.WeekFestival(D(2008, 5, 11)).name, QStringLiteral("国际母亲节"));
    EXPECT_EQ(list.WeekFestival(D(2008, 5, 4)).name, QString());
    // 2008-11-27 is also the last Thursday: a "last" row wins over the "fourth" row.
    ASSERT_TRUE(list.AddFestival(2, "1154", 7, "月末周四"));
    EXPECT_EQ(list.WeekFestival(D(2008, 11, 27)).name, QStringLiteral("月末周四"));
    EXPECT_EQ(list.WeekFestival(D(2008, 11, 27)).color, 7);
    // February of a leap year counts 29 days: 2008-02-23 is the second-to-last Saturday.
    EXPECT_EQ(WeeksFromMonthEnd(D(2008, 2, 23)), 1);
    EXPECT_EQ(WeeksFromMonthEnd(D(2008, 2, 22)), 2);
    EXPECT_EQ(WeeksFromMonthEnd(D(2009, 2, 22)), 1);
}

TEST(FestivalText, JoinsNamesInTheFirstColour) {
    const TFestivalList list;
    struct Row {
        const char *name;
        TDateTime day;
        const char *text;
        TColor color;
    } rows[] = {
        {"new year's eve from 0100", D(2008, 2, 6), "除夕", 0x800080},
        {"lunar before solar", D(2008, 2, 7), "春节 国际声援南非日", 0x800080},
        {"thanksgiving", D(2008, 11, 27), "感恩节", 0x800000},
        {"last Sunday of January", D(2008, 1, 27), "世界麻风日", 0x800000},
        {"solar only", D(2008, 12, 25), "圣诞节", 255},
        {"leap fifth month matches 0505", lunarDay(2009, 5, 5, 1), "端午节", 0x800080},
        {"nothing", D(2008, 2, 15), "", kNoColor},
        {"eve before the range", D(1900, 1, 30), "除夕", 0x800080},
    };
    for (const Row &r : rows) {
        const TFestival f = FestivalText(r.day, list);
        EXPECT_EQ(f.name, QString::fromUtf8(r.text)) << r.name;
        EXPECT_EQ(f.color, r.color) << r.name;
    }
    EXPECT_EQ(FestivalText(lunarDay(2009, 5, 5, 0), list).name, QStringLiteral("端午节"));
}

TEST(MarkColor, LunarThenSolarThenWeek) {
    TFestivalList list;
    EXPECT_EQ(MarkColor(D(2008, 2, 7), list), kNoColor);
    list.setWeekMarks({{"0214", 3}}); // first Thursday of February: 2008-02-07
    EXPECT_EQ(MarkColor(D(2008, 2, 7), list), 3);
    list.setSolarMarks({{"0207", 2}});
    EXPECT_EQ(MarkColor(D(2008, 2, 7), list), 2);
    list.setLunarMarks({{"0101", 1}}); // lunar new year 2008
    EXPECT_EQ(MarkColor(D(2008, 2, 7), list), 1);
    EXPECT_EQ(list.LunarMark({2008, 1, 1, 0}), 1);
    EXPECT_EQ(list.SolarMark(D(2009, 2, 7)), 2);
    EXPECT_EQ(list.WeekMark(D(2008, 2, 14)), kNoColor);

    TFestivalList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.LunarMarks(), list.LunarMarks());
    EXPECT_EQ(copy.SolarFestivals(), list.SolarFestivals());
    // Rows set from plain texts carry colour 0.
    copy.setSolarFestivals(FestivalRows({"0214=情人节"}));
    EXPECT_EQ(copy.SolarFestival(D(2008, 2, 14)).color, 0);
    EXPECT_EQ(copy.SolarFestivals().size(), 1);
}
