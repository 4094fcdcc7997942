// Lunar arithmetic: the table's anchors, the edge days, texts, week numbers, and every day of
// 1900-2100 against ICU's astronomical Chinese calendar.
#include "HvLunar.h"

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>

using namespace qv;

namespace {

TDateTime D(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

std::string str(const LunarDateRecord &r) {
    return std::to_string(r.year) + "-" + (r.leap ? "leap " : "") + std::to_string(r.month) + "-" +
           std::to_string(r.day);
}

} // namespace

TEST(LunarTable, AnchorsAndTheMendedYear1906) {
    EXPECT_EQ(LunarYearWord(1900), 0x4BD8);
    EXPECT_EQ(LunarYearWord(1901), 0x4AE0);
    EXPECT_EQ(LunarYearWord(1902), 0xA570);
    EXPECT_EQ(LunarYearWord(1906), 0x6554); // third month 30 days, fourth 29
    EXPECT_EQ(LunarYearWord(1907), 0x56AF);
    EXPECT_EQ(LunarYearWord(2100), 0xD520);
    EXPECT_EQ(LunarYearWord(1899), 0);
    EXPECT_EQ(LunarYearWord(2101), 0);

    EXPECT_EQ(LunarMonthDays(1906, 3), 30);
    EXPECT_EQ(LunarMonthDays(1906, 4), 29);
    EXPECT_EQ(LeapMonth(1906), 4);
    EXPECT_EQ(LeapMonthDays(1906), 30);
    EXPECT_EQ(LeapMonth(1907), 0); // 15 marks the previous leap month only
    EXPECT_EQ(LeapMonthDays(1907), 0);
    EXPECT_EQ(LeapMonthDays(2100), 0);
    EXPECT_EQ(LunarYearDays(1900), 384); // leap eighth month of 29 days
    EXPECT_EQ(LunarYearDays(1906), 384);
    EXPECT_EQ(LunarYearDays(1907), 354);
}

TEST(LunarDate, EdgeDays) {
    struct Row {
        const char *name;
        TDateTime day;
        LunarDateRecord expected;
    } rows[] = {
        {"first day", D(1900, 1, 31), {1900, 1, 1, 0}},
        {"day before the range", D(1900, 1, 30), {}},
        {"day after the range", D(2101, 1, 1), {}},
        {"last day", D(2100, 12, 31), {2100, 12, 1, 0}},
        {"time of day ignored", D(1900, 1, 31) + 0.75, {1900, 1, 1, 0}},
        // With the faulty 1906 word these five fall in the wrong month or on the wrong day.
        {"1906 third month day 30", D(1906, 4, 23), {1906, 3, 30, 0}},
        {"1906 fourth month day 1", D(1906, 4, 24), {1906, 4, 1, 0}},
        {"1906 fourth month day 29", D(1906, 5, 22), {1906, 4, 29, 0}},
        {"1906 leap fourth month day 1", D(1906, 5, 23), {1906, 4, 1, 1}},
        {"1906 leap fourth month day 30", D(1906, 6, 21), {1906, 4, 30, 1}},
        {"1906 fifth month day 1", D(1906, 6, 22), {1906, 5, 1, 0}},
        {"new year 2008", D(2008, 2, 7), {2008, 1, 1, 0}},
        {"new year's eve 2008", D(2008, 2, 6), {2007, 12, 30, 0}},
        {"leap fifth month 2009", D(2009, 6, 23), {2009, 5, 1, 1}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(LunarDate(r.day), r.expected) << r.name << ": got " << str(LunarDate(r.day));
}

// ICU computes the Chinese calendar from its own sun and moon positions at UTC+8; the published table
// follows the calendar as issued. They part on these lunar years of the table only (days apart):
// - 1917 (59), 1922 (59): the leap month. Before 1929 the calendar was reckoned at Beijing local time
//   and by older rules; the table keeps the leap second (1917) and fifth (1922) months, ICU puts them
//   one month later.
// - 1987 (59): the leap month; a major solar term close to midnight decides which month lacks one.
//   The table keeps the leap sixth month, ICU makes it the seventh.
// - a new moon within minutes of midnight puts a month's first day one day apart:
//   1954 (30, new year 1954-02-03 in the table, 02-04 in ICU), 1955 (30, second month),
//   1998 (30, twelfth month), 2012 (30, seventh month), 2018 (30, tenth month),
//   2027 (30, new year 2027-02-06 against 02-07), 2029 (1) and 2030 (29, new year 2030-02-03 against
//   02-02), 2070 (30, second month).
TEST(LunarDate, EveryDayAgainstIcu) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("zh@calendar=chinese"), status));
    std::unique_ptr<icu::Calendar> gregorian(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale("en@calendar=gregorian"), status));
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);

    const std::set<int> known = {1917, 1922, 1954, 1955, 1987, 1998, 2012, 2018, 2027, 2029, 2030, 2070};
    std::map<int, int> disagreeing; // lunar year of the table -> days
    std::string unexpected;
    gregorian->clear();
    gregorian->set(1900, UCAL_JANUARY, 31, 12, 0, 0);
    for (int day = DayNumber(D(1900, 1, 31)); day <= DayNumber(D(2100, 12, 31)); ++day) {
        chinese->setTime(gregorian->getTime(status), status);
        const LunarDateRecord icu{chinese->get(UCAL_EXTENDED_YEAR, status) - 2637,
                                  chinese->get(UCAL_MONTH, status) + 1, chinese->get(UCAL_DATE, status),
                                  chinese->get(UCAL_IS_LEAP_MONTH, status)};
        ASSERT_EQ(DateOfSerial(day),
                  QDate(gregorian->get(UCAL_YEAR, status), gregorian->get(UCAL_MONTH, status) + 1,
                        gregorian->get(UCAL_DATE, status)));
        const LunarDateRecord ours = LunarDate(day);
        if (!(ours == icu)) {
            ++disagreeing[ours.year];
            if (!known.count(ours.year) && unexpected.size() < 2000)
                unexpected += DateOfSerial(day).toString(Qt::ISODate).toStdString() + ": table " + str(ours) +
                              ", ICU " + str(icu) + "\n";
        }
        gregorian->add(UCAL_DATE, 1, status);
    }
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_TRUE(unexpected.empty()) << unexpected;
    std::string counts;
    for (auto [year, days] : disagreeing)
        counts += std::to_string(year) + ":" + std::to_string(days) + " ";
    RecordProperty("disagreeing_days", counts);
    std::printf("days apart from ICU by lunar year: %s\n", counts.c_str());
}

TEST(SolarTerms, SpringBeginsLateOn2008_02_04) {
    EXPECT_EQ(SolarTermName(D(2008, 2, 4)), QStringLiteral("立春"));
    EXPECT_EQ(SolarTermName(D(2008, 2, 5)), QString());
    EXPECT_EQ(SolarTermName(D(2008, 1, 6)), QStringLiteral("小寒"));
    EXPECT_EQ(SolarTermName(D(2008, 12, 21)), QStringLiteral("冬至"));
    const TDateTime moment = SolarTermMoment(2008, 2);
    EXPECT_EQ(DateOfSerial(moment), QDate(2008, 2, 4));
    EXPECT_GT(moment - DayNumber(moment), 0.5); // late in the day
    EXPECT_EQ(SolarTermMoment(1900, 0), D(1900, 1, 6) + (2 * 60 + 5) / 1440.0);

    // 2008-02-04: the new month's cycle, still the old year's; 2008-02-05 the new year.
    const GanZhiRecord spring = GanZhiNumbers(D(2008, 2, 4));
    EXPECT_EQ(GanZhiText(spring.year), QStringLiteral("丁亥"));
    EXPECT_EQ(ZodiacText(spring.year), QStringLiteral("猪"));
    EXPECT_EQ(GanZhiText(spring.month), QStringLiteral("甲寅"));
    EXPECT_EQ(GanZhiText(GanZhiNumbers(D(2008, 2, 3)).month), QStringLiteral("癸丑"));
    const GanZhiRecord next = GanZhiNumbers(D(2008, 2, 5));
    EXPECT_EQ(GanZhiText(next.year), QStringLiteral("戊子"));
    EXPECT_EQ(ZodiacText(next.year), QStringLiteral("鼠"));
    // 2008-02-04 late evening lies past the moment: the new year already.
    EXPECT_EQ(GanZhiText(GanZhiNumbers(D(2008, 2, 4) + 0.99).year), QStringLiteral("戊子"));
}

TEST(GanZhi, CyclesOfKnownDays) {
    const GanZhiRecord first = GanZhiNumbers(D(1900, 1, 1));
    EXPECT_EQ(GanZhiText(first.day), QStringLiteral("甲戌"));
    EXPECT_EQ(GanZhiText(first.year), QStringLiteral("己亥")); // January: the year before
    EXPECT_EQ(GanZhiText(GanZhiNumbers(D(1900, 3, 1)).year), QStringLiteral("庚子"));
    EXPECT_EQ(GanZhiText(GanZhiNumbers(D(2000, 1, 1)).day), QStringLiteral("戊午"));
    EXPECT_EQ(GanZhiNumbers(D(1899, 12, 31)), GanZhiRecord{});
}

TEST(LunarTexts, DaysMonthsYears) {
    const std::pair<int, const char *> days[] = {{1, "初一"},  {10, "初十"}, {11, "十一"}, {19, "十九"},
                                                 {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"},
                                                 {0, ""},      {31, ""}};
    for (auto [d, text] : days)
        EXPECT_EQ(LunarDayText(d), QString::fromUtf8(text)) << d;
    EXPECT_EQ(LunarMonthText(1, 0), QStringLiteral("正月"));
    EXPECT_EQ(LunarMonthText(4, 1), QStringLiteral("闰四月"));
    EXPECT_EQ(LunarMonthText(10, 0), QStringLiteral("十月"));
    EXPECT_EQ(LunarMonthText(11, 0), QStringLiteral("十一月"));
    EXPECT_EQ(LunarMonthText(12, 0), QStringLiteral("腊月"));
    EXPECT_EQ(LunarMonthText(13, 0), QStringLiteral("月"));
    EXPECT_EQ(LunarYearText(2008), QStringLiteral("二零零八年"));
    EXPECT_EQ(LunarYearText(1900), QStringLiteral("一九零零年"));
    EXPECT_EQ(LunarYearText(2100), QStringLiteral("二一零零年"));

    EXPECT_EQ(WeekDayName(0, wnChinese), QStringLiteral("星期日"));
    EXPECT_EQ(WeekDayName(6, wnChinese), QStringLiteral("星期六"));
    EXPECT_EQ(WeekDayName(7, wnOneChar), QStringLiteral("日"));
    EXPECT_EQ(WeekDayName(3, wnOneChar), QStringLiteral("三"));
    EXPECT_EQ(WeekDayName(1, wnEnglishShort), QStringLiteral("Mon"));
    EXPECT_EQ(WeekDayName(5, wnEnglishLong), QStringLiteral("Friday"));
    EXPECT_EQ(MonthName(1, false), QStringLiteral("Jan"));
    EXPECT_EQ(MonthName(12, true), QStringLiteral("December"));
    EXPECT_EQ(MonthName(0, true), QString());
}

TEST(WeekNumber, YearEdgesAndIso) {
    EXPECT_EQ(WeekNumber(D(2008, 12, 29), false), 53);
    EXPECT_EQ(WeekNumber(D(2008, 12, 29), true), 1);
    EXPECT_EQ(WeekNumber(D(2010, 1, 3), false), 2);
    EXPECT_EQ(WeekNumber(D(2010, 1, 3), true), 53);
    EXPECT_EQ(WeekNumber(D(2010, 1, 2), false), 1);
    EXPECT_EQ(WeekNumber(D(2012, 1, 1), false), 1); // a Sunday on 1 January
}

// Without ISO 8601 weeks start on Sunday and week 1 holds 1 January; the year's last days count on.
TEST(WeekNumber, SundayWeeksOnEveryDay) {
    for (QDate d(1900, 1, 1); d.year() <= 2100; d = d.addDays(1)) {
        const int jan1Weekday = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        const int expected = (d.dayOfYear() + jan1Weekday - 1) / 7 + 1;
        ASSERT_EQ(WeekNumber(SerialOf(d), false), expected) << d.toString(Qt::ISODate).toStdString();
    }
}
