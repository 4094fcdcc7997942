// Lunar arithmetic: the year table, solar terms by the mean-year formula, cycles and texts.
#include "HvLunar.h"

#include <QDateTime>

#include <array>
#include <cmath>

namespace qv {
namespace {

// One word per lunar year 1900..2100, the 16-bit form of the widely published lunar-year data.
// 1906 has a third month of 30 days and a fourth of 29 (0x6554, not 0x5554): the other word puts
// 1906-04-23 .. 1906-05-22 in the wrong month.
constexpr std::array<std::uint16_t, 201> kLunarYears = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x6554, 0x56AF, 0x9AD0, 0x55D2, // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD255, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977, // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970, // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F, // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557, // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0, // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0, // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6, // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570, // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0, // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5, // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930, // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530, // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45, // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0, // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF, // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4, // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0, // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD160, // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA2D0, 0xD150, 0xF252, // 2090
    0xD520,                                                                         // 2100
};

// Minutes from 小寒 to each term within the mean tropical year.
constexpr std::array<int, 24> kTermMinutes = {0,      21208,  42467,  63836,  85337,  107014, 128867, 150921,
                                              173149, 195551, 218072, 240693, 263343, 285989, 308563, 331033,
                                              353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758};

// Terms 0 and 1 belong to January, 2 and 3 to February and so on; SolarTermName relies on this
// order.
const char16_t *const kTermNames[24] = {u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分",
                                        u"清明", u"谷雨", u"立夏", u"小满", u"芒种", u"夏至",
                                        u"小暑", u"大暑", u"立秋", u"处暑", u"白露", u"秋分",
                                        u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至"};
// Entry 0 of stems and branches opens the sixty-step cycle, so a cycle number that is a multiple
// of 60 reads 甲子.
const char16_t kStems[] = u"甲乙丙丁戊己庚辛壬癸";
const char16_t kBranches[] = u"子丑寅卯辰巳午未申酉戌亥";
const char16_t kAnimals[] = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
// Entry 0 is 日 so that a weekday index with 0 = Sunday works directly. Code that writes numbers
// has to handle 0 itself.
const char16_t kNumerals[] = u"日一二三四五六七八九十";

const char *const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char *const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

constexpr std::int64_t kMsPerDay = 86400000;

const std::int64_t kSerialZeroJd = QDate(1899, 12, 30).toJulianDay();

QString numeral(int i) {
    return QString(QChar(kNumerals[i]));
}

// C++ lets % keep the sign of n; adding m brings a negative remainder back into 0..m-1, so mod(-1,
// 12) is 11.
int mod(int n, int m) {
    return ((n % m) + m) % m;
}

// Milliseconds since serial day 0 of a term's moment.
std::int64_t termMoment(int year, int term) {
    const std::int64_t base = 7 * kMsPerDay + (2 * 60 + 5) * 60000; // 1900-01-06 02:05
    // Counts whole mean tropical years from the base, then the term's minutes. Term 2 of 1900 lies
    // 42467 minutes (29 days 11:47) after it: serial day 36 at 13:52, which is 1900-02-04.
    // Rounding to whole milliseconds lets callers compare integers. term must be 0..23.
    return base + std::llround(31556925974.7 * (year - 1900) + kTermMinutes[term] * 60000.0);
}

// Plain division truncates toward zero, which would put moments before serial day 0 on the wrong
// day: floorDiv(-1, kMsPerDay) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

TDateTime EncodeDate(int year, int month, int day) {
    return SerialOf(QDate(year, month, day));
}

TDateTime SerialOf(const QDate &date) {
    return static_cast<double>(date.toJulianDay() - kSerialZeroJd);
}

// trunc drops the time toward zero for negative serials too: -1.25 is day -1, not day -2.
int DayNumber(TDateTime x) {
    return static_cast<int>(std::trunc(x));
}

QDate DateOfSerial(TDateTime x) {
    return QDate::fromJulianDay(kSerialZeroJd + DayNumber(x));
}

TDateTime Today() {
    return SerialOf(QDate::currentDate());
}

// The 0 returned outside the table reads as twelve 29-day months and no leap month, so the
// functions built on it never index past the array.
std::uint16_t LunarYearWord(int year) {
    if (year < kLunarFirstYear || year > kLunarLastYear)
        return 0;
    return kLunarYears[static_cast<std::size_t>(year - kLunarFirstYear)];
}

int LunarYearDays(int year) {
    // 348 is twelve months of 29 days, and each set month bit adds one. The loop stops before the
    // four leap-month bits. For 1900, 0x4BD8 has seven month bits set: 355 days, plus a leap month
    // of 29 makes 384.
    int days = 348;
    const unsigned w = LunarYearWord(year);
    for (unsigned bit = 0x8000; bit > 0x8; bit >>= 1)
        days += (w & bit) ? 1 : 0;
    return days + LeapMonthDays(year);
}

int LeapMonth(int year) {
    const int low = LunarYearWord(year) & 0xF;
    return low == 0xF ? 0 : low;
}

// A year's own word says only which month is repeated; the next year's word flags the length. 1906
// (0x6554) repeats month 4 and 1907 (0x56AF) ends in F, so that leap month has 30 days.
int LeapMonthDays(int year) {
    if (LeapMonth(year) == 0)
        return 0;
    // 2100 has no leap month, so the missing word of 2101 is never needed.
    return (LunarYearWord(year + 1) & 0xF) == 0xF ? 30 : 29;
}

int LunarMonthDays(int year, int month) {
    // Month 1 sits in bit 15 and month 12 in bit 4. A month above 12 would land in the leap-month
    // bits, so it gets 29 instead. The result is for the ordinary month, not for a leap month of
    // the same number.
    const int bit = 16 - (month < 1 ? 1 : month);
    if (bit < 4)
        return 29;
    return (LunarYearWord(year) >> bit) & 1 ? 30 : 29;
}

// Subtracts whole years, then months, until the day is passed, and steps back. Serial day 268 has
// offset 236; taking off the 384 days of 1900 goes negative and is undone. Months 1 to 8 use up
// exactly 236, and as month 8 is repeated in 1900, its 29 leap days come off too: the result is
// 1900, month 8, day 1, leap 1.
LunarDateRecord LunarDate(TDateTime x) {
    const int dayNo = DayNumber(x);
    if (dayNo < kLunarFirstDay || dayNo >= kLunarEndDay)
        return {};
    int offset = dayNo - kLunarFirstDay;
    int year = kLunarFirstYear;
    int length = 0;
    while (offset > 0) {
        length = LunarYearDays(year);
        offset -= length;
        ++year;
    }
    // An offset of exactly 0 means the day opens the year just reached, so only a negative one is
    // undone.
    if (offset < 0) {
        --year;
        offset += length;
    }
    const int leap = LeapMonth(year);
    int month = 0;
    int isLeap = 0;
    int last = 0;
    while (offset >= 0) {
        ++month;
        last = LunarMonthDays(year, month);
        offset -= last;
        // The leap month follows the ordinary month of the same number, so month does not advance
        // for it. For a day beyond both, the loop goes on with isLeap still 0.
        if (offset >= 0 && month == leap) {
            last = LeapMonthDays(year);
            offset -= last;
            if (offset < 0)
                isLeap = 1;
        }
    }
    // offset is negative here and last is the length of the month that passed the day; their sum
    // is the zero-based day in that month.
    return {year, month, offset + last + 1, isLeap};
}

TDateTime SolarTermMoment(int year, int term) {
    return static_cast<double>(termMoment(year, term)) / static_cast<double>(kMsPerDay);
}

int SolarTermDay(int year, int term) {
    return static_cast<int>(floorDiv(termMoment(year, term), kMsPerDay));
}

QString SolarTermText(int term) {
    if (term < 0 || term > 23)
        return {};
    return QString::fromUtf16(kTermNames[term]);
}

QString SolarTermName(TDateTime x) {
    const QDate d = DateOfSerial(x);
    const int dayNo = DayNumber(x);
    const int first = 2 * d.month() - 2;
    if (dayNo == SolarTermDay(d.year(), first))
        return SolarTermText(first);
    if (dayNo == SolarTermDay(d.year(), first + 1))
        return SolarTermText(first + 1);
    return {};
}

// The year turns at the moment of 立春, time of day included, but the month turns at the start of
// the day of its first term. 1900-02-04 at 00:00 is before 13:52, so its year is still 35 (己亥)
// while its month is already 14 (戊寅). Dates before 1900 give all zeros.
GanZhiRecord GanZhiNumbers(TDateTime x) {
    const QDate d = DateOfSerial(x);
    const int y = d.year();
    const int m = d.month();
    if (y < 1900)
        return {};
    GanZhiRecord r;
    const bool beforeSpring =
        m == 1 || (m == 2 && std::llround(x * static_cast<double>(kMsPerDay)) < termMoment(y, 2));
    r.year = y - 1900 + (beforeSpring ? 35 : 36);
    r.month = (y - 1900) * 12 + m + (DayNumber(x) >= SolarTermDay(y, 2 * m - 2) ? 12 : 11);
    // 1900-01-01 is anchored at 10, which reads 甲戌.
    r.day = DayNumber(x) - DayNumber(EncodeDate(1900, 1, 1)) + 10;
    return r;
}

QString GanZhiText(int cycle) {
    return QString(QChar(kStems[mod(cycle, 10)])) + QChar(kBranches[mod(cycle, 12)]);
}

QString ZodiacText(int yearCycle) {
    return QString(QChar(kAnimals[mod(yearCycle, 12)]));
}

// 20 needs its own branch because the 廿 pattern would read entry 0 of kNumerals, 日. A day outside
// 1..30 gives an empty text.
QString LunarDayText(int day) {
    if (day >= 1 && day <= 10)
        return QStringLiteral("初") + numeral(day);
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + numeral(day - 10);
    if (day == 20)
        return QStringLiteral("二十");
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + numeral(day - 20);
    if (day == 30)
        return QStringLiteral("三十");
    return {};
}

QString LunarMonthText(int month, int leap) {
    QString text;
    if (month == 1)
        text = QStringLiteral("正");
    else if (month >= 2 && month <= 10)
        text = numeral(month);
    else if (month == 11)
        text = QStringLiteral("十一");
    else if (month == 12)
        text = QStringLiteral("腊");
    if (leap)
        text.prepend(QStringLiteral("闰"));
    return text + QStringLiteral("月");
}

QString LunarYearText(int year) {
    QString text;
    const int thousands = year / 1000 % 10;
    if (thousands >= 1)
        text += numeral(thousands);
    // Zero is written here as 零, since entry 0 of kNumerals is 日: 1906 becomes 一九零六年.
    for (int digit : {year / 100 % 10, year / 10 % 10, year % 10})
        text += digit == 0 ? QStringLiteral("零") : numeral(digit);
    return text + QStringLiteral("年");
}

QString WeekDayName(int index, TWeekNameForm form) {
    // mod makes 7 equal to 0, so Qt's dayOfWeek(), where Sunday is 7, also fits as an index.
    const int i = mod(index, 7);
    switch (form) {
    case wnChinese:
        return QStringLiteral("星期") + numeral(i);
    case wnOneChar:
        return numeral(i);
    case wnEnglishShort:
        return QString::fromLatin1(kShortDays[i]);
    case wnEnglishLong:
        return QString::fromLatin1(kLongDays[i]);
    }
    return {};
}

QString MonthName(int month, bool longForm) {
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(longForm ? kLongMonths[month - 1] : kShortMonths[month - 1]);
}

int WeekNumber(TDateTime x, bool useISO8601) {
    const QDate d = DateOfSerial(x);
    int w = d.weekNumber();
    if (useISO8601)
        return w;
    // From here on, week 1 holds January 1 and weeks open on Sunday, while w is still the ISO
    // number. If January 1 is a Friday, ISO gives week 53 to both the 1st and Sunday the 3rd; here
    // they are in weeks 1 and 2.
    const bool sunday = d.dayOfWeek() == 7;
    if (w > 50 && d.month() == 1)
        return sunday && d.day() != 1 ? 2 : 1;
    const QDate newYear(d.year(), 1, 1);
    // With January 1 on a Friday or Saturday, ISO week 1 starts on the Monday after it, which is
    // already week 2 here. With January 1 on a Sunday, that Monday is still in week 1.
    if (newYear.weekNumber() > 50 && newYear.dayOfWeek() != 7)
        ++w;
    // The last days of December can be ISO week 1 of the next year. December 28 is always in its
    // year's last ISO week, so the count continues from there.
    if (w == 1 && d.month() == 12)
        return QDate(d.year(), 12, 28).weekNumber() + 1;
    return sunday ? w + 1 : w;
}

} // namespace qv
