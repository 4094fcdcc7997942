// The five reminder lists behind the reminder window and the start-up reminder check: birthdays,
// anniversaries, due contacts, today's contacts and lunar birthdays, each limited by the user's access
// range. Dates come from the database as stored texts; the next occurrence of a yearly date is worked out
// here rather than in SQL, so a look-ahead across the year end and 29 February in a common year come out
// right whatever the stored form of the date.
//
// Every routine runs its statement on the caller's connection under its lock, so the start-up job may
// call them from a worker thread.
#pragma once

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

enum class TRemindKind { Birthday = 0, ComDay = 1, Contact = 2, DayContact = 3, CnBirthday = 4 };

// One row of a reminder page.
struct TRemindRow {
    QString ClientID;
    QString Name;
    QString Phone;
    QDate Date;         // the day the reminder falls on (this year's or next year's occurrence)
    QDateTime DateTime; // contacts: the NextContactDate
    int DaysAhead = 0;  // days from today; negative for an overdue contact
    int Years = -1;     // age, or years since the anniversary; -1 when the year is not known
    QString Text;       // anniversary: its note; contacts: what to do; lunar: the stored lunar date
    qint64 ContactID = 0;
    bool Done = false; // contacts: IsRemindOver
};

// What the reminders look at: today, the look-ahead and the user's access range.
struct TRemindScope {
    QDate today = QDate::currentDate();
    QDateTime now = QDateTime::currentDateTime();
    int days = 7;          // [Remind] Birthday
    int minutes = 5;       // [Others] PMinute
    int rightsLevel = 100; // contacts with RangeEdit at or above it stay unseen
    bool withLunar = true; // [Others] cnBirthdayRemind
};

// The scope of the running program (today, RemindDays, RemindMinutes, RightsLevel, cnBirthdayRemind).
TRemindScope CurrentRemindScope();

// The next day on or after `today` on which a yearly date (month, day) falls; 29 February falls on
// 28 February in a common year.
QDate NextYearlyDate(int month, int day, const QDate &today);
// A stored date text ("yyyy-MM-dd", optionally with a time, "-" or "/" between the parts, unpadded
// numbers allowed); invalid when it is none. A year of 0 means the year is not known.
bool ParseStoredDate(const QString &text, int &year, int &month, int &day);

// The solar date of a lunar date (a leap month only where that year has it; day 30 of a 29-day month
// becomes day 29); invalid outside the lunar table.
QDate SolarOfLunar(int lunarYear, int month, bool leap, int day);
// The lunar month, day and year (0 when not given) of a stored lunar birthday ("1980正月初一", "腊月廿三");
// false when it holds no month and day.
bool ParseCnBirthday(const QString &text, int &year, int &month, bool &leap, int &day);
// The next solar day on or after today of a lunar birthday.
QDate NextLunarDate(int month, bool leap, int day, const QDate &today, int *lunarYear = nullptr);

// The pages' rows. Failures raise db::Error.
QList<TRemindRow> BirthdayReminders(db::Connection &conn, const TRemindScope &scope);
QList<TRemindRow> ComDayReminders(db::Connection &conn, const TRemindScope &scope);
// Contact-log rows not yet marked done whose NextContactDate is due: up to the end of the look-ahead
// days, or up to `minutes` from now when that reaches further. Overdue rows included.
QList<TRemindRow> ContactReminders(db::Connection &conn, const TRemindScope &scope);
// Contact-log rows whose NextContactDate falls today, done or not.
QList<TRemindRow> DayContactReminders(db::Connection &conn, const TRemindScope &scope);
// Empty when scope.withLunar is off.
QList<TRemindRow> CnBirthdayReminders(db::Connection &conn, const TRemindScope &scope);
QList<TRemindRow> RemindersOf(TRemindKind kind, db::Connection &conn, const TRemindScope &scope);

// Contact-log rows due within `minutes` from now and not yet done (the due-contact check), ContactIDs.
QStringList DueContactIDs(db::Connection &conn, const QDateTime &now, int minutes, int rightsLevel);

struct TRemindCounts {
    int birthdays = 0, comDays = 0, contacts = 0, dayContacts = 0, cnBirthdays = 0;
    // What the start-up check reminds of; today's contacts are among the due contacts already.
    int total() const { return birthdays + comDays + contacts + cnBirthdays; }
};
TRemindCounts CountReminders(db::Connection &conn, const TRemindScope &scope);

// Marks a contact-log row done (IsRemindOver); true when a row changed.
bool MarkContactDone(db::Connection &conn, qint64 contactID);

} // namespace qv
