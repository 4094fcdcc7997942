// The date arithmetic and the queries of the five reminder pages.
#include "RemindFixture.h"

#include "HvLunar.h"
#include "Udm.h"

using namespace qv;
using namespace qvtest;

// Works from the bottom up: yearly dates, stored date texts and the lunar calendar are tested as
// plain functions first, then the queries that build on them. The database tests choose today
// close to the end of a year or of February, where a wrong year or a missing day shows. They also
// add contacts that must stay out, because of their range, a switched-off reminder or an
// unreadable date, and compare the whole list.
TEST(RemindDates, NextYearlyDateAcrossTheYearEndAndOn29February) {
    struct Row {
        const char *name;
        QDate today;
        int month, day;
        QDate want;
    } rows[] = {
        {"later this year", {2026, 3, 1}, 5, 20, {2026, 5, 20}},
        {"today", {2026, 5, 20}, 5, 20, {2026, 5, 20}},
        {"passed: next year", {2026, 5, 21}, 5, 20, {2027, 5, 20}},
        {"year end into January", {2026, 12, 28}, 1, 3, {2027, 1, 3}},
        {"29 Feb in a common year", {2027, 2, 25}, 2, 29, {2027, 2, 28}},
        {"29 Feb in a leap year", {2028, 2, 25}, 2, 29, {2028, 2, 29}},
        {"29 Feb passed in a leap year", {2028, 3, 1}, 2, 29, {2029, 2, 28}},
    };
    // Today itself still counts as the next date. After 29 February 2028 has passed, the next one
    // is 2029-02-28, not the next leap day in 2032.
    for (const Row &r : rows)
        EXPECT_EQ(NextYearlyDate(r.month, r.day, r.today), r.want) << r.name;
}

TEST(RemindDates, StoredDateForms) {
    int y, m, d;
    EXPECT_TRUE(ParseStoredDate("1980-01-03", y, m, d));
    EXPECT_EQ(QDate(y, m, d), QDate(1980, 1, 3));
    EXPECT_TRUE(ParseStoredDate("1980/1/3 00:00:00", y, m, d));
    EXPECT_EQ(QDate(y, m, d), QDate(1980, 1, 3));
    // 1999 had no 29 February, but a yearly reminder needs just month and day, so the text is
    // accepted. 30 February exists in no year and is refused. QDate is not compared here because
    // it would be invalid.
    EXPECT_TRUE(ParseStoredDate("1999-02-29", y, m, d)) << "the day of the year still counts";
    EXPECT_FALSE(ParseStoredDate("1980-02-30", y, m, d));
    EXPECT_FALSE(ParseStoredDate("明天", y, m, d));
    EXPECT_FALSE(ParseStoredDate("", y, m, d));
}

TEST(RemindDates, SolarOfLunarIsTheInverseOfTheLunarDate) {
    // Each day of thirteen years goes to its lunar date and back. The leap flag has to travel
    // along, because a leap month bears the same number as the month before it.
    for (QDate d(2019, 1, 1); d <= QDate(2031, 12, 31); d = d.addDays(1)) {
        const LunarDateRecord l = LunarDate(SerialOf(d));
        ASSERT_EQ(SolarOfLunar(l.year, l.month, l.leap != 0, l.day), d)
            << d.toString(Qt::ISODate).toStdString();
    }
    // Day 30 of a 29-day month falls on its 29th; a leap month only where the year has one.
    for (int m = 1; m <= 12; ++m)
        if (LunarMonthDays(2025, m) == 29) {
            EXPECT_EQ(SolarOfLunar(2025, m, false, 30), SolarOfLunar(2025, m, false, 29)) << m;
        }
    EXPECT_EQ(LeapMonth(2025), 6);
    EXPECT_NE(SolarOfLunar(2025, 6, true, 1), SolarOfLunar(2025, 6, false, 1));
    EXPECT_EQ(SolarOfLunar(2026, 6, true, 1), SolarOfLunar(2026, 6, false, 1));
    // A year the calendar does not cover gives an invalid date, which callers can test for.
    EXPECT_FALSE(SolarOfLunar(1899, 1, false, 1).isValid());
    EXPECT_FALSE(SolarOfLunar(2101, 1, false, 1).isValid());
}

TEST(RemindDates, StoredLunarBirthdays) {
    struct Row {
        const char *text;
        bool ok;
        // Year 0 means that the text names no year, which is still a usable birthday.
        int year, month;
        bool leap;
        int day;
    } rows[] = {
        {"1980正月初一", true, 1980, 1, false, 1},
        {"腊月廿三", true, 0, 12, false, 23},
        {"1990闰四月十五", true, 1990, 4, true, 15},
        {"1975十一月初五", true, 1975, 11, false, 5},
        {"2001二月三十", true, 2001, 2, false, 30},
        {"1980", false, 0, 0, false, 0},
        {"正月", false, 0, 0, false, 0},
    };
    for (const Row &r : rows) {
        // Starting at -1 keeps a year that was not set from passing as the 0 of a birthday without
        // a year.
        int y = -1, m = -1, d = -1;
        bool leap = false;
        ASSERT_EQ(ParseCnBirthday(QString::fromUtf8(r.text), y, m, leap, d), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(std::make_tuple(y, m, leap, d), std::make_tuple(r.year, r.month, r.leap, r.day))
                << r.text;
        }
    }
}

TEST_F(RemindTest, BirthdaysAndAnniversariesAcrossTheYearEnd) {
    contact("KH-0001", "元旦后", {{"Birthday", "1980-01-03"}});
    contact("KH-0002", "今天", {{"Birthday", "1990-12-28"}, {"ComDay", "2016-12-28"}, {"ComEvent", "结婚"}});
    contact("KH-0003", "太远", {{"Birthday", "1985-01-05"}});
    contact("KH-0004", "不提醒", {{"Birthday", "1985-12-30"}, {"IsRmBday", 0}});
    contact("KH-0005", "看不见", {{"Birthday", "1985-12-30"}, {"ComDay", "2020-12-30"}, {"RangeEdit", 50}});
    contact("KH-0006", "乱写", {{"Birthday", "上个月"}});
    contact("KH-0007", "无年份", {{"ComDay", "0000-01-01"}});
    TRemindScope s = scopeAt({2026, 12, 28});
    // Equal to the RangeEdit of KH-0005, which stays hidden: a contact is shown only if its range
    // is below the user's level.
    s.rightsLevel = 50;
    const auto birthdays = BirthdayReminders(conn(), s);
    // Seven days from 2026-12-28 reach to 2027-01-04. The birthday on 01-03 is in, the one on
    // 01-05 is a day too late, and the text that is no date is passed over without an error.
    ASSERT_EQ(names(birthdays), QStringList({"今天", "元旦后"}));
    EXPECT_EQ(birthdays[0].DaysAhead, 0);
    // 2026 - 1990 = 36.
    EXPECT_EQ(birthdays[0].Years, 36);
    EXPECT_EQ(birthdays[1].Date, QDate(2027, 1, 3));
    EXPECT_EQ(birthdays[1].DaysAhead, 6);
    EXPECT_EQ(birthdays[1].Years, 47) << "the age on the birthday, in the new year";
    EXPECT_EQ(birthdays[1].Phone, "1390000" + QString("0001"));
    const auto days = ComDayReminders(conn(), s);
    ASSERT_EQ(names(days), QStringList({"今天", "无年份"}));
    EXPECT_EQ(days[0].Years, 10);
    EXPECT_EQ(days[0].Text, "结婚");
    // The stored year 0000 means unknown, so -1 is given instead of some two thousand years.
    EXPECT_EQ(days[1].Years, -1);
    // The user with the full range sees the hidden contact too.
    s.rightsLevel = 100;
    EXPECT_TRUE(names(BirthdayReminders(conn(), s)).contains("看不见"));
    // A look-ahead of 0 days: today only.
    EXPECT_EQ(names(BirthdayReminders(conn(), scopeAt({2026, 12, 28}, 0))), QStringList({"今天"}));
}

TEST_F(RemindTest, BirthdayOn29FebruaryInACommonYear) {
    contact("KH-0001", "闰日", {{"Birthday", "2000-02-29"}});
    // From 02-25 the substitute day 02-28 is exactly three days off, so the last day of the
    // look-ahead counts; with two days it is out of reach.
    const auto rows = BirthdayReminders(conn(), scopeAt({2027, 2, 25}, 3));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Date, QDate(2027, 2, 28));
    EXPECT_EQ(rows[0].Years, 27);
    EXPECT_TRUE(BirthdayReminders(conn(), scopeAt({2027, 2, 25}, 2)).isEmpty());
}

TEST_F(RemindTest, LunarBirthdayFallingInTheNextSolarYear) {
    // The lunar date of 2027-01-02 is still in the lunar year that began in 2026.
    const LunarDateRecord l = LunarDate(SerialOf(QDate(2027, 1, 2)));
    ASSERT_EQ(l.year, 2026);
    contact("KH-0001", "农历",
            {{"CnBirthday", "1970" + LunarMonthText(l.month, l.leap) + LunarDayText(l.day)}});
    contact("KH-0002", "不提醒",
            {{"CnBirthday", LunarMonthText(l.month, 0) + LunarDayText(l.day)}, {"IsRmCnBday", 0}});
    contact("KH-0003", "写错", {{"CnBirthday", "1970年"}});
    TRemindScope s = scopeAt({2026, 12, 28});
    auto rows = CnBirthdayReminders(conn(), s);
    ASSERT_EQ(names(rows), QStringList({"农历"}));
    EXPECT_EQ(rows[0].Date, QDate(2027, 1, 2));
    EXPECT_EQ(rows[0].DaysAhead, 5);
    // Counted in lunar years, 2026 - 1970 = 56, although the day itself falls in 2027.
    EXPECT_EQ(rows[0].Years, 56);
    // Lunar new year 2027 is 2027-02-06: a birthday on lunar 1-1 is found from late January on.
    contact("KH-0004", "春节", {{"CnBirthday", "正月初一"}});
    // On 2027-02-01 the lunar year is still 2026, and its first day is long past. The query has to
    // look into the next lunar year to find 02-06, five days ahead.
    rows = CnBirthdayReminders(conn(), scopeAt({2027, 2, 1}));
    ASSERT_EQ(names(rows), QStringList({"春节"}));
    EXPECT_EQ(rows[0].Date, QDate(2027, 2, 6));
    s.withLunar = false;
    // s still has 2026-12-28 as today, when the first contact was found above, so the empty list
    // comes from the switch alone.
    EXPECT_TRUE(CnBirthdayReminders(conn(), s).isEmpty()) << "cnBirthdayRemind off";
}

TEST_F(RemindTest, LunarBirthdayOnDay30OfAShortMonthAndInALeapMonth) {
    // 2027: a month of 29 days; a birthday stored on its 30th falls on its 29th.
    int month = 0;
    // Stops at the first month of 29 days, since month is no longer 0 then.
    for (int m = 1; m <= 12 && !month; ++m)
        if (LunarMonthDays(2027, m) == 29)
            month = m;
    ASSERT_GT(month, 0);
    const QDate day29 = SolarOfLunar(2027, month, false, 29);
    contact("KH-0001", "三十", {{"CnBirthday", "1980" + LunarMonthText(month, 0) + LunarDayText(30)}});
    // 2025 has a leap sixth month; 2026 none: a leap-month birthday is kept in the plain month then.
    contact("KH-0002", "闰月", {{"CnBirthday", "1990" + LunarMonthText(6, 1) + LunarDayText(10)}});
    // Two days before the 29th with a look-ahead of three, so the date is well inside the window.
    auto rows = CnBirthdayReminders(conn(), scopeAt(day29.addDays(-2), 3));
    ASSERT_EQ(names(rows), QStringList({"三十"}));
    EXPECT_EQ(rows[0].Date, day29);
    const QDate plain = SolarOfLunar(2026, 6, false, 10);
    rows = CnBirthdayReminders(conn(), scopeAt(plain.addDays(-1), 3));
    ASSERT_EQ(names(rows), QStringList({"闰月"}));
    EXPECT_EQ(rows[0].Date, plain);
    // In 2025 the leap month exists, so the same contact is reminded there and not in the plain
    // sixth month.
    const QDate leap = SolarOfLunar(2025, 6, true, 10);
    rows = CnBirthdayReminders(conn(), scopeAt(leap.addDays(-1), 3));
    ASSERT_EQ(names(rows), QStringList({"闰月"}));
    EXPECT_EQ(rows[0].Date, leap);
}

TEST_F(RemindTest, DueAndTodaysContactsAndMarkingDone) {
    contact("KH-0001", "张三");
    contact("KH-0002", "李四", {{"RangeEdit", 50}});
    const QDate today(2026, 12, 28);
    const qint64 overdue = logRow("KH-0001", QDateTime(today.addDays(-3), QTime(10, 0)));
    const qint64 later = logRow("KH-0001", QDateTime(today, QTime(16, 0)));
    logRow("KH-0001", QDateTime(today, QTime(8, 0)), true);
    logRow("KH-0001", QDateTime(today.addDays(20), QTime(8, 0)));
    logRow("KH-0002", QDateTime(today, QTime(8, 0)));
    // The clock stands at 09:00 and the look-ahead is seven days.
    TRemindScope s = scopeAt(today);
    s.rightsLevel = 50;
    auto due = ContactReminders(conn(), s);
    // The overdue row and the one at 16:00 remain. Of the others, one is done, one is twenty days
    // off and one belongs to a contact whose range equals the level.
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(due[0].ContactID, overdue);
    EXPECT_EQ(due[0].DaysAhead, -3);
    EXPECT_EQ(due[0].Text, "回访");
    EXPECT_EQ(due[1].ContactID, later);
    const auto todays = DayContactReminders(conn(), s);
    // The day list goes by the date alone: the done row of 08:00 comes first, then 16:00, while
    // the overdue row of three days ago is not in it.
    ASSERT_EQ(todays.size(), 2) << "done ones are listed, the hidden contact is not";
    EXPECT_TRUE(todays[0].Done);
    // At 09:00 with 5 minutes the row of 16:00 is not due yet, the one of 08:00 is done, and level
    // 50 hides KH-0002.
    EXPECT_EQ(DueContactIDs(conn(), s.now, 5, 50), QStringList({QString::number(overdue)}));
    // The due list and today's list have two rows each, so a total of 2 shows that they are not
    // added up.
    EXPECT_EQ(CountReminders(conn(), s).total(), 2);

    // A second copy of the program on the same file marks the row done: the first no longer lists it.
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    EXPECT_TRUE(MarkContactDone(other, overdue));
    EXPECT_FALSE(MarkContactDone(other, 999999));
    // Nothing may be kept from the earlier call: the query has to read the table again to notice
    // what the other connection wrote.
    due = ContactReminders(conn(), s);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].ContactID, later);
    EXPECT_TRUE(DueContactIDs(conn(), s.now, 5, 50).isEmpty());
}
