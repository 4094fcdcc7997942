/*
 * Gathers the reminders due in a look-ahead: yearly dates, lunar birthdays and contact
 * appointments, read from CLIENTINFO and CONTACT and returned as TRemindRow lists. For the yearly
 * and lunar kinds the SQL filter only narrows the rows; the stored text is then parsed, turned
 * into its next date on or after scope.today and checked against scope.days. Contact rows are
 * selected by date in SQL alone. Each select runs under the connection's lock and admits clients
 * whose RangeEdit, taken as 0 when missing, is below the user's rights level.
 */
#include "URemindData.h"

#include "HvLunar.h"
#include "Udm.h"

#include <QRegularExpression>

#include <mutex>

namespace qv {
namespace {

// The phone shown beside a name: the mobile, else the office, else the home number.
const char *const kPhone = "COALESCE(NULLIF(TRIM(CI.MobileTel), ''), NULLIF(TRIM(CI.COTel), ''), "
                           "NULLIF(TRIM(CI.HomeTel), ''), '')";

QString text(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}

// Cuts at 19 characters so that a fraction of a second does not spoil the match. A date alone,
// such as "2024/5/6", becomes midnight of that day; year 0 or unreadable text gives an invalid
// QDateTime.
QDateTime storedDateTime(const QString &t) {
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) {
        int y, m, d;
        if (ParseStoredDate(t, y, m, d) && y > 0)
            dt = QDateTime(QDate(y, m, d), QTime(0, 0));
    }
    return dt;
}

// Lets SQLite drop the rows of a yearly date column (Birthday, ComDay) whose day of the year lies
// outside the look-ahead, when the date is stored in the usual "yyyy-MM-dd" form; the others are left
// to the parser. Appends its values to params.
QString yearlyFilter(const QString &column, const TRemindScope &scope, db::Params &params) {
    if (scope.days >= 365)
        return QStringLiteral("1=1");
    QStringList marks;
    for (QDate d = scope.today; d <= scope.today.addDays(qMax(0, scope.days)); d = d.addDays(1)) {
        marks << QStringLiteral("?");
        params.push_back(d.toString(QStringLiteral("MM-dd")));
        // NextYearlyDate moves 29 February to the 28th in common years, so the 28th must also let
        // "02-29" through. From 2023-02-27 with 2 days the list is 02-27, 02-28, 02-29, 03-01.
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year())) {
            marks << QStringLiteral("?");
            params.push_back(QStringLiteral("02-29"));
        }
    }
    // substr takes the "MM-dd" part. A text like "1980/5/6" fails the GLOB and passes unfiltered,
    // to be judged by ParseStoredDate.
    return QStringLiteral("((substr(%1, 6, 5) IN (%2)) OR "
                          "(NOT (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*')))")
        .arg(column, marks.join(QLatin1Char(',')));
}

// Like yearlyFilter for the stored lunar birthdays: the month and day texts of every day in the
// look-ahead, in both the plain and the leap form, and day 30 where a month ends on its 29th.
QString lunarFilter(const TRemindScope &scope, db::Params &params) {
    if (scope.days >= 60)
        return QStringLiteral("1=1");
    QStringList likes;
    for (QDate d = scope.today; d <= scope.today.addDays(qMax(0, scope.days)); d = d.addDays(1)) {
        const LunarDateRecord l = LunarDate(SerialOf(d));
        if (l.year == 0)
            return QStringLiteral("1=1");
        QList<int> days{l.day};
        // SolarOfLunar clamps day 30 to the length of the month, so a birthday on the 30th can
        // fall on a 29th. Where the month does have 30 days, the later day count settles it.
        if (l.day == 29)
            days << 30;
        // Both forms are needed: in a year without that leap month, a leap birthday falls in the
        // plain one.
        for (int day : days)
            for (int leap : {0, 1}) {
                likes << QStringLiteral("(CI.CnBirthday LIKE ?)");
                params.push_back(QLatin1Char('%') + LunarMonthText(l.month, leap) + LunarDayText(day));
            }
    }
    return QLatin1Char('(') + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Rows of a yearly date column (Birthday, ComDay) that fall within the look-ahead. The day filter comes
// first: the columns after it are read only for the few rows it lets through.
QList<TRemindRow> yearlyReminders(db::Connection &conn, const TRemindScope &scope, const QString &select,
                                  const QString &column, const QString &conditions) {
    // The rows are read by position, so select must deliver ClientID, name, date and phone in that
    // order, with an optional fifth column for Text. It may hold no placeholder, since the filter
    // values come first in params.
    QList<TRemindRow> out;
    std::vector<std::vector<QVariant>> rows;
    {
        db::Params params;
        const QString where = yearlyFilter(column, scope, params);
        params.push_back(scope.rightsLevel);
        std::lock_guard lock(conn.lock());
        rows = conn.rows(QStringLiteral("%1 WHERE %2 AND (%3 IS NOT NULL) AND (%3 <> '') AND %4 AND "
                                        "(COALESCE(CI.RangeEdit, 0) < ?)")
                             .arg(select, where, column, conditions),
                         params);
    }
    for (const auto &r : rows) {
        int y = 0, m = 0, d = 0;
        if (!ParseStoredDate(text(r[2]), y, m, d))
            continue;
        const QDate next = NextYearlyDate(m, d, scope.today);
        const int ahead = static_cast<int>(scope.today.daysTo(next));
        if (!next.isValid() || ahead > scope.days)
            continue;
        TRemindRow row;
        row.ClientID = text(r[0]);
        row.Name = text(r[1]);
        row.Phone = text(r[3]);
        row.Text = r.size() > 4 ? text(r[4]) : QString();
        row.Date = next;
        row.DaysAhead = ahead;
        // 1980 and a next date in 2025 give 45. An unknown year (0) or one after the next date
        // gives -1.
        row.Years = y > 0 && next.year() >= y ? next.year() - y : -1;
        out << row;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TRemindRow &a, const TRemindRow &b) { return a.DaysAhead < b.DaysAhead; });
    return out;
}

// params must start with the rights level, followed by the values of where, as the placeholders
// stand in that order. The inner join leaves out contacts whose client does not exist.
QList<TRemindRow> contactRows(db::Connection &conn, const QDate &today, const QString &where,
                              const db::Params &params) {
    const QString sql =
        QStringLiteral(
            "SELECT C.ContactID, C.ClientID, COALESCE(NULLIF(CI.ClientName, ''), C.XClientName), %1, "
            "C.NextContactDate, COALESCE(NULLIF(C.NextTaskMatter, ''), C.ContactContent), "
            "COALESCE(C.IsRemindOver, 0) FROM CONTACT AS C INNER JOIN CLIENTINFO AS CI ON "
            "CI.ClientID = C.ClientID WHERE (COALESCE(CI.RangeEdit, 0) < ?) AND "
            "(C.NextContactDate IS NOT NULL) AND (C.NextContactDate <> '') AND %2 "
            "ORDER BY C.NextContactDate, C.ContactID")
            .arg(QLatin1String(kPhone), where);
    std::vector<std::vector<QVariant>> rows;
    {
        std::lock_guard lock(conn.lock());
        rows = conn.rows(sql, params);
    }
    QList<TRemindRow> out;
    for (const auto &r : rows) {
        TRemindRow row;
        row.ContactID = r[0].toLongLong();
        row.ClientID = text(r[1]);
        row.Name = text(r[2]);
        row.Phone = text(r[3]);
        row.DateTime = storedDateTime(text(r[4]));
        row.Date = row.DateTime.date();
        // Overdue contacts get a negative number: 8 May seen on 10 May is -2. A row whose date
        // cannot be read is kept, with 0.
        row.DaysAhead = row.Date.isValid() ? static_cast<int>(today.daysTo(row.Date)) : 0;
        row.Text = text(r[5]).simplified();
        row.Done = r[6].toInt() != 0;
        out << row;
    }
    return out;
}

} // namespace

TRemindScope CurrentRemindScope() {
    TRemindScope s;
    s.days = RemindDays;
    s.minutes = RemindMinutes;
    s.rightsLevel = RightsLevel;
    s.withLunar = cnBirthdayRemind;
    return s;
}

// Tries this year, then the next, which is enough for a valid day of the year. For 29 February
// seen on 2023-03-01, 2023 gives the 28th, already past, and 2024 gives 2024-02-29. An impossible
// month or day gives a null date.
QDate NextYearlyDate(int month, int day, const QDate &today) {
    for (int y = today.year(); y <= today.year() + 1; ++y) {
        int d = day;
        if (month == 2 && day == 29 && !QDate::isLeapYear(y))
            d = 28;
        const QDate at(y, month, d);
        if (at.isValid() && at >= today)
            return at;
    }
    return {};
}

// Ignores what follows the day, so "1980/5/6 08:00" gives 1980, 5, 6. year may come back as 0,
// which callers take as unknown. The outputs are already written when an impossible day returns
// false.
bool ParseStoredDate(const QString &t, int &year, int &month, int &day) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,2})"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return false;
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
    // 29 February is checked against a leap year: the birth year may be unknown or a common one in
    // a typing slip, the day of the year is still meant.
    return QDate(2000, month, day).isValid();
}

// Counts days from the first day of the lunar table to the given date; a date outside the table
// gives a null QDate. A leap month that the year does not have is replaced by the plain month of
// that number.
QDate SolarOfLunar(int lunarYear, int month, bool leap, int day) {
    if (lunarYear < kLunarFirstYear || lunarYear > kLunarLastYear || month < 1 || month > 12 || day < 1 ||
        day > 30)
        return {};
    const bool inLeap = leap && LeapMonth(lunarYear) == month;
    int serial = kLunarFirstDay;
    for (int y = kLunarFirstYear; y < lunarYear; ++y)
        serial += LunarYearDays(y);
    // A leap month follows the plain month of the same number. In a year with leap month 4, month
    // 5 adds months 1 to 4 plus the leap one; leap month 4 itself adds months 1 to 3 here and the
    // plain fourth below.
    for (int m = 1; m < month; ++m) {
        serial += LunarMonthDays(lunarYear, m);
        if (LeapMonth(lunarYear) == m)
            serial += LeapMonthDays(lunarYear);
    }
    if (inLeap)
        serial += LunarMonthDays(lunarYear, month);
    const int length = inLeap ? LeapMonthDays(lunarYear) : LunarMonthDays(lunarYear, month);
    // Day 1 adds nothing, and day 30 of a 29-day month becomes its 29th.
    serial += qMin(day, length) - 1;
    if (serial >= kLunarEndDay)
        return {};
    return DateOfSerial(serial);
}

// Reads the text from its end: day, then month, then the rest as the year. year becomes 0 unless
// that rest is a bare number, so a birthday without a year still works. On false the outputs are
// untouched.
bool ParseCnBirthday(const QString &t, int &year, int &month, bool &leap, int &day) {
    const QString s = t.trimmed();
    // The longest month and day texts that end the text; "十一月" is tried before "一月".
    for (int d = 30; d >= 1; --d) {
        const QString dayText = LunarDayText(d);
        if (!s.endsWith(dayText))
            continue;
        const QString head = s.left(s.size() - dayText.size());
        for (int m : {11, 12, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            // The leap form goes first, because a leap name ending in the plain name would
            // otherwise be read as the plain month.
            for (int lp : {1, 0}) {
                const QString monthText = LunarMonthText(m, lp);
                if (!head.endsWith(monthText))
                    continue;
                bool ok = false;
                year = head.left(head.size() - monthText.size()).trimmed().toInt(&ok);
                if (!ok)
                    year = 0;
                month = m;
                leap = lp != 0;
                day = d;
                return true;
            }
        }
    }
    return false;
}

// lunarYear, when given, receives the lunar year of the result, which can differ from the calendar
// year: a twelfth-month day in January 2025 belongs to lunar 2024. It stays untouched when no date
// is found, as when today lies outside the table.
QDate NextLunarDate(int month, bool leap, int day, const QDate &today, int *lunarYear) {
    const LunarDateRecord now = LunarDate(SerialOf(today));
    if (now.year == 0)
        return {};
    for (int y = now.year - 1; y <= now.year + 1; ++y) {
        // A birthday in a leap month is kept in that month only in the years that have it.
        const QDate at = SolarOfLunar(y, month, leap, day);
        if (at.isValid() && at >= today) {
            if (lunarYear)
                *lunarYear = y;
            return at;
        }
    }
    return {};
}

QList<TRemindRow> BirthdayReminders(db::Connection &conn, const TRemindScope &scope) {
    return yearlyReminders(
        conn, scope,
        QStringLiteral("SELECT CI.ClientID, CI.ClientName, CI.Birthday, %1 FROM CLIENTINFO AS CI")
            .arg(QLatin1String(kPhone)),
        QStringLiteral("CI.Birthday"), QStringLiteral("(COALESCE(CI.IsRmBday, 1) <> 0)"));
}

QList<TRemindRow> ComDayReminders(db::Connection &conn, const TRemindScope &scope) {
    return yearlyReminders(
        conn, scope,
        QStringLiteral("SELECT CI.ClientID, CI.ClientName, CI.ComDay, %1, CI.ComEvent FROM CLIENTINFO AS CI")
            .arg(QLatin1String(kPhone)),
        QStringLiteral("CI.ComDay"), QStringLiteral("1=1"));
}

QList<TRemindRow> ContactReminders(db::Connection &conn, const TRemindScope &scope) {
    // The window ends at the close of the last day, or later if the minutes reach past it: at
    // 23:50 with days 0 and minutes 30, until is 00:20 tomorrow. There is no lower bound, so
    // overdue contacts stay listed until marked done.
    QDateTime until(scope.today.addDays(qMax(0, scope.days)), QTime(23, 59, 59));
    const QDateTime soon = scope.now.addSecs(qint64(qMax(0, scope.minutes)) * 60);
    if (soon > until)
        until = soon;
    return contactRows(conn, scope.today,
                       QStringLiteral("(COALESCE(C.IsRemindOver, 0) = 0) AND (C.NextContactDate <= ?)"),
                       {scope.rightsLevel, db::dateTimeText(until)});
}

// Takes the whole of today, past hours included, and does not filter on IsRemindOver, so finished
// contacts appear too, with Done set.
QList<TRemindRow> DayContactReminders(db::Connection &conn, const TRemindScope &scope) {
    return contactRows(conn, scope.today, QStringLiteral("(substr(C.NextContactDate, 1, 10) = ?)"),
                       {scope.rightsLevel, db::dateText(scope.today)});
}

QList<TRemindRow> CnBirthdayReminders(db::Connection &conn, const TRemindScope &scope) {
    QList<TRemindRow> out;
    if (!scope.withLunar)
        return out;
    std::vector<std::vector<QVariant>> rows;
    {
        db::Params params;
        const QString where = lunarFilter(scope, params);
        params.push_back(scope.rightsLevel);
        std::lock_guard lock(conn.lock());
        rows = conn.rows(
            QStringLiteral("SELECT CI.ClientID, CI.ClientName, CI.CnBirthday, %1 FROM CLIENTINFO AS CI "
                           "WHERE %2 AND (CI.CnBirthday IS NOT NULL) AND (CI.CnBirthday <> '') AND "
                           "(COALESCE(CI.IsRmCnBday, 1) <> 0) AND (COALESCE(CI.RangeEdit, 0) < ?)")
                .arg(QLatin1String(kPhone), where),
            params);
    }
    for (const auto &r : rows) {
        int y = 0, m = 0, d = 0;
        bool leap = false;
        if (!ParseCnBirthday(text(r[2]), y, m, leap, d))
            continue;
        int lunarYear = 0;
        const QDate next = NextLunarDate(m, leap, d, scope.today, &lunarYear);
        const int ahead = next.isValid() ? static_cast<int>(scope.today.daysTo(next)) : 0;
        if (!next.isValid() || ahead > scope.days)
            continue;
        TRemindRow row;
        row.ClientID = text(r[0]);
        row.Name = text(r[1]);
        row.Text = text(r[2]);
        row.Phone = text(r[3]);
        row.Date = next;
        row.DaysAhead = ahead;
        // Both years are lunar ones, so a birthday in January 2025 that belongs to lunar 2024
        // gives 44 for 1980, not 45.
        row.Years = y > 0 && lunarYear >= y ? lunarYear - y : -1;
        out << row;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TRemindRow &a, const TRemindRow &b) { return a.DaysAhead < b.DaysAhead; });
    return out;
}

QList<TRemindRow> RemindersOf(TRemindKind kind, db::Connection &conn, const TRemindScope &scope) {
    switch (kind) {
    case TRemindKind::Birthday:
        return BirthdayReminders(conn, scope);
    case TRemindKind::ComDay:
        return ComDayReminders(conn, scope);
    case TRemindKind::Contact:
        return ContactReminders(conn, scope);
    case TRemindKind::DayContact:
        return DayContactReminders(conn, scope);
    case TRemindKind::CnBirthday:
        return CnBirthdayReminders(conn, scope);
    }
    return {};
}

// Looks ahead in minutes only, unlike ContactReminders, and includes overdue contacts. The product
// is taken in qint64 because minutes * 60 would overflow a 32-bit int from about 35.8 million
// minutes.
QStringList DueContactIDs(db::Connection &conn, const QDateTime &now, int minutes, int rightsLevel) {
    std::lock_guard lock(conn.lock());
    QStringList due;
    for (const auto &r : conn.rows(
             QStringLiteral(
                 "SELECT C.ContactID FROM CONTACT AS C INNER JOIN CLIENTINFO AS CI ON CI.ClientID = "
                 "C.ClientID WHERE (COALESCE(CI.RangeEdit, 0) < ?) AND (COALESCE(C.IsRemindOver, 0) = 0) "
                 "AND (C.NextContactDate IS NOT NULL) AND (C.NextContactDate <> '') AND "
                 "(C.NextContactDate <= ?) ORDER BY C.ContactID"),
             {rightsLevel, db::dateTimeText(now.addSecs(qint64(qMax(0, minutes)) * 60))}))
        due << r[0].toString();
    return due;
}

// Builds the full lists and takes their sizes, so both follow the same rules. Each call locks for
// itself, so another thread's write may fall between two of them.
TRemindCounts CountReminders(db::Connection &conn, const TRemindScope &scope) {
    TRemindCounts c;
    c.birthdays = BirthdayReminders(conn, scope).size();
    c.comDays = ComDayReminders(conn, scope).size();
    c.contacts = ContactReminders(conn, scope).size();
    c.dayContacts = DayContactReminders(conn, scope).size();
    c.cnBirthdays = CnBirthdayReminders(conn, scope).size();
    return c;
}

// A marked contact leaves ContactReminders and DueContactIDs but stays in DayContactReminders on
// its day.
bool MarkContactDone(db::Connection &conn, qint64 contactID) {
    std::lock_guard lock(conn.lock());
    return conn.exec(QStringLiteral("UPDATE CONTACT SET IsRemindOver = 1 WHERE ContactID = ?"), {contactID}) >
           0;
}

} // namespace qv
