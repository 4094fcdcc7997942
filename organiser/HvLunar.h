// Chinese calendar arithmetic for 1900-2100 from one table word per lunar year: lunar dates, the 24
// solar terms, stem-branch cycles, zodiac and the Chinese texts of days, months and years, week names
// and week numbers. No outside calendar library: the table is the calendar.
//
// Dates are serial day numbers: day 0 = 1899-12-30, one unit per day, the fraction is the time of day.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace qv {

using TDateTime = double;

// ---- serial dates ----
TDateTime EncodeDate(int year, int month, int day);
TDateTime SerialOf(const QDate &date);
int DayNumber(TDateTime x);      // the date part as a whole day number
QDate DateOfSerial(TDateTime x); // the date part as a QDate
TDateTime Today();

// First and last day the lunar arithmetic covers, and the first day past it.
constexpr int kLunarFirstDay = 32;  // 1900-01-31, lunar 1900-1-1
constexpr int kLunarEndDay = 73416; // 2101-01-01
constexpr int kLunarFirstYear = 1900;
constexpr int kLunarLastYear = 2100;

// Lunar date record; all fields 0 outside the covered range.
struct LunarDateRecord {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..30
    int leap = 0;  // 1 in a leap month
    bool operator==(const LunarDateRecord &) const = default;
};

// Stem-branch cycle numbers; the text of n is stem n mod 10 + branch n mod 12.
struct GanZhiRecord {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const GanZhiRecord &) const = default;
};

// The table word of a lunar year (0 outside 1900..2100): bits 15..4 the lengths of months 1..12
// (set = 30 days), bits 3..0 the leap month, 15 = none and the previous year's leap month has 30 days.
std::uint16_t LunarYearWord(int year);

int LunarYearDays(int year);
int LeapMonth(int year);     // 0..12
int LeapMonthDays(int year); // 0, 29 or 30
int LunarMonthDays(int year, int month);
LunarDateRecord LunarDate(TDateTime x);

// Moment of solar term n (0 = 小寒 .. 23 = 冬至) in a Gregorian year, and the term falling on a day.
TDateTime SolarTermMoment(int year, int term);
int SolarTermDay(int year, int term); // the date part of that moment
QString SolarTermName(TDateTime x);
QString SolarTermText(int term);

GanZhiRecord GanZhiNumbers(TDateTime x);
QString GanZhiText(int cycle);
QString ZodiacText(int yearCycle);

QString LunarDayText(int day);
QString LunarMonthText(int month, int leap);
QString LunarYearText(int year);

enum TWeekNameForm { wnChinese, wnOneChar, wnEnglishShort, wnEnglishLong };
// Weekday index 0 = Sunday (taken mod 7): 星期日, 日, "Sun", "Sunday".
QString WeekDayName(int index, TWeekNameForm form);
// English month name, 1 = January.
QString MonthName(int month, bool longForm);

// Week number of a day: the ISO 8601 week, or with weeks starting on Sunday when useISO8601 is off.
int WeekNumber(TDateTime x, bool useISO8601);

} // namespace qv
