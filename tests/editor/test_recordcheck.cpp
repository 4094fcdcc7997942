// Record checks: the automatic number format, the lunar-birthday text and the exit checks.
#include "EditorFixture.h"
#include "URecordCheck.h"

using namespace qv;

// One integer conversion is replaced and the rest of the format is copied as text, so the second
// %d of "%d-%d" and conversions such as %s, %n and %x stay as typed. A doubled percent sign
// becomes one: "100%%-%d" with 2 gives "100%-2". Precision is a minimum of digits with the sign
// apart: 12345 under %.4d keeps all five, and -3 gives "-0003".
TEST(FormatAutoID, FillsTheOneIntegerConversionOnly) {
    struct Case {
        const char *format;
        int number;
        const char *expected;
    } cases[] = {
        {"A%.4d", 1, "A0001"},     {"A%.4d", 12345, "A12345"}, {"%d", 7, "7"},          {"NO-%05d", 42, "NO-00042"},
        {"%4d|", 3, "   3|"},      {"%-4d|", 3, "3   |"},     {"100%%-%d", 2, "100%-2"}, {"%d-%d", 5, "5-%d"},
        {"%s%d", 9, "%s9"},        {"%n%x", 1, "%n%x"},        {"plain", 3, "plain"},     {"%", 1, "%"},
        {"A%.4d", -3, "A-0003"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatAutoID(QString::fromUtf8(c.format), c.number), QString::fromUtf8(c.expected)) << c.format;
}

// Text that cannot be split lands whole in year, so that joining the parts gives back exactly what
// was stored. The leap mark 闰 belongs to the month.
TEST(CnBirthday, SplitsWhatJoinMakes) {
    struct Case {
        const char *text, *year, *month, *day;
    } cases[] = {
        {"1980正月初一", "1980", "正月", "初一"},
        {"十一月十五", "", "十一月", "十五"},
        {"1990闰四月廿三", "1990", "闰四月", "廿三"},
        {"1975腊月", "1975", "腊月", ""},
        {"2001一月三十", "2001一月三十", "", ""}, // month 1 is 正月
        {"", "", "", ""},
        {"不规则文本", "不规则文本", "", ""},
    };
    for (const Case &c : cases) {
        const TCnBirthday p = SplitCnBirthday(QString::fromUtf8(c.text));
        EXPECT_EQ(p.year, QString::fromUtf8(c.year)) << c.text;
        EXPECT_EQ(p.month, QString::fromUtf8(c.month)) << c.text;
        EXPECT_EQ(p.day, QString::fromUtf8(c.day)) << c.text;
        EXPECT_EQ(JoinCnBirthday(p), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(LunarMonthItems().size(), 13);
    // The index is the day's number, so one entry stands ahead of day 1. value() gives an empty
    // string for an index past the end, so a short list fails here without a crash.
    EXPECT_EQ(LunarDayItems().value(30), QStringLiteral("三十"));
    EXPECT_EQ(LunarDayItems().value(21), QStringLiteral("廿一"));
    // Joining trims the year, so blanks typed around 1980 do not reach the text.
    EXPECT_EQ(JoinCnBirthday({QStringLiteral(" 1980 "), QStringLiteral("正月"), QStringLiteral("初一")}),
              QStringLiteral("1980正月初一"));
}

// A step's upper bound belongs to it: 10 still gives 12 and 11 gives 25, 10000 still gives 45 and
// 10001 gives 55.
TEST(GridIndicatorWidth, StepsByCount) {
    EXPECT_EQ(GridIndicatorWidth(0), 12);
    EXPECT_EQ(GridIndicatorWidth(10), 12);
    EXPECT_EQ(GridIndicatorWidth(11), 25);
    EXPECT_EQ(GridIndicatorWidth(1000), 35);
    EXPECT_EQ(GridIndicatorWidth(10000), 45);
    EXPECT_EQ(GridIndicatorWidth(10001), 55);
}

using ExitChecks = qvtest::EditorDb;

// The last two arguments switch the length test and the duplicate test on separately.
TEST_F(ExitChecks, TwoMobileNumbersAreInvalidAndEachIsLookedFor) {
    addContact("KH-1", "张三", "13900000000");
    addContact("KH-2", "李四", "13811112222");
    // The length test takes the whole text; the duplicate test each part, the first hit ends it.
    auto m = CheckPhoneMessages(conn(), "MobileTel", "13700000000,13900000000", {}, true, true);
    // Two numbers of 11 digits and a comma make 23 characters, which the length test reports
    // first. 13700000000 is in no record, so the duplicate message names the second part.
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].boxText, "非有效手机号码");
    EXPECT_EQ(m[1].boxText, "提示: 当前号码 13900000000 在数据库中已存在!");
    // Both numbers are stored here; the one that comes first in the text is named, whatever the
    // order of the records.
    m = CheckPhoneMessages(conn(), "MobileTel", "13811112222,13900000000", {}, false, true);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].boxText, "提示: 当前号码 13811112222 在数据库中已存在!");
    // A record is never its own duplicate; the length test is for mobile boxes only.
    EXPECT_TRUE(CheckPhoneMessages(conn(), "MobileTel", "13900000000", "KH-1", true, true).isEmpty());
    EXPECT_TRUE(CheckPhoneMessages(conn(), "COTel", "010-1234", {}, true, true).isEmpty());
    EXPECT_EQ(CheckPhoneMessages(conn(), "MobileTel2", "1234", {}, true, false).size(), 1);
    EXPECT_TRUE(CheckPhoneMessages(conn(), "MobileTel", "   ", {}, true, true).isEmpty());
    // A trailing comma leaves no empty part that would match every number.
    EXPECT_TRUE(CheckPhoneMessages(conn(), "COTel", "777,", {}, false, true).isEmpty());
}

TEST_F(ExitChecks, SameNameAndCompanyWithQuotes) {
    addContact("KH-1", "O'Brien \"Jr\"", {}, "Tom's 公司");
    auto m = CheckSameNameMessages(conn(), "O'Brien \"Jr\"", "姓名", {});
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].boxText, "提示: 当前\"姓名\"在数据库中已存在!!");
    EXPECT_EQ(m[0].statusText, " 提示: 当前\"姓名\"在数据库中已存在!");
    EXPECT_TRUE(CheckSameNameMessages(conn(), "O'Brien \"Jr\"", "姓名", "KH-1").isEmpty());
    EXPECT_TRUE(CheckSameNameMessages(conn(), "", "姓名", {}).isEmpty());
    // The person 某人 is not in the table, so the company alone brings the message. With an empty
    // list value(0) gives a default message, and the comparison fails without reading past the
    // end.
    EXPECT_EQ(CheckSameCompanyMessages(conn(), "某人", "Tom's 公司", {}).value(0).statusText,
              " 提示: 当前单位名称在数据库中已存在!");
    EXPECT_TRUE(CheckSameCompanyMessages(conn(), "", "Tom's 公司", {}).isEmpty());
}
