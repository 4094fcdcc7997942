/*
 * Database helpers for the contact tables: running statements, counting, testing for existing
 * values, finding free contact identifiers, removing a contact, writing the operation log and
 * building search filters. Most tests are reduced to countOf or hasRow, which hold the
 * connection's lock for the life of their statement. Values are bound as parameters; table and
 * column names given by a caller cannot be bound, so they pass checkName first. ExecuteSQL,
 * ExecSQLQuery, ExecSQLMessage and WriteXLog turn errors into false, while the other database
 * functions let them through to the caller.
 */
#include "Umanage.h"

#include "Udm.h"
#include "Usearch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace qv {
namespace {

// Names are spliced into statements, so only plain identifiers pass.
const QString &checkName(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw db::Error(QStringLiteral("not a table or column name: ") + name);
    return name;
}

qint64 countOf(db::Connection &conn, const QString &sql, const db::Params &params) {
    // Declared before the statement, so the statement is destroyed first and the lock is still
    // held at that moment. hasRow relies on the same order.
    std::lock_guard guard(conn.lock());
    db::Statement st(conn, sql);
    st.bindAll(params);
    return st.step() ? st.integer(0) : 0;
}

bool hasRow(db::Connection &conn, const QString &sql, const db::Params &params) {
    std::lock_guard guard(conn.lock());
    db::Statement st(conn, sql);
    st.bindAll(params);
    return st.step();
}

// Tries the integer first, so that a long whole number stays exact instead of being rounded as a
// double. "12" gives the integer 12, "1.5" gives the double 1.5, and an empty text raises
// db::Error.
QVariant numberValue(const QString &text) {
    bool ok = false;
    const qlonglong i = text.trimmed().toLongLong(&ok);
    if (ok)
        return i;
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        return d;
    throw db::Error(QStringLiteral("not a number: ") + text);
}

// Cuts a text to a column width without splitting a surrogate pair.
QString cutTo(const QString &text, int width) {
    if (text.size() <= width)
        return text;
    int n = width;
    // With width 3, the letters "ab" followed by a character stored as a surrogate pair have size
    // 4; position 2 holds the first half of the pair, so the cut moves back to "ab".
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Removes one contact's rows from the listed tables as a unit. An exception leaves before commit()
// and reaches the caller, so a contact is not left half removed. CLIENTINFO holds the contact
// itself; the flag decides whether that row goes too.
void deleteRows(db::Connection &conn, const QString &id, bool withClientInfo) {
    static const char *const kTables[][2] = {
        {"CLASSRECORD", "CID"},  {"CLIENTMAIN", "CMID"},     {"CLIENTINFO", "ClientID"},
        {"CONTACT", "ClientID"}, {"ATTACHMENT", "ClientID"},
    };
    db::Transaction tx(conn);
    for (const auto &t : kTables) {
        if (!withClientInfo && qstrcmp(t[0], "CLIENTINFO") == 0)
            continue;
        conn.exec(
            QStringLiteral("DELETE FROM %1 WHERE (%2 = ?)").arg(QLatin1String(t[0]), QLatin1String(t[1])),
            {id});
    }
    tx.commit();
}

} // namespace

// ---- runners ----

bool ExecuteSQL(db::Connection &conn, const QString &sql, const db::Params &params) {
    // Blank text is answered with false without touching the connection.
    const QString text = sql.trimmed();
    if (text.isEmpty())
        return false;
    return ExecSQLQuery(conn, text, params);
}

bool ExecSQLQuery(db::Connection &conn, const QString &sql, const db::Params &params) {
    try {
        conn.exec(sql, params);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ExecSQLMessage(db::Connection &conn, const QString &sql, QString &message, const db::Params &params) {
    // Set in advance, so the caller has a text to show in either case; a failure replaces it.
    message = QStringLiteral("执行成功！");
    try {
        conn.exec(sql, params);
        // db::Error is caught before std::exception so that its own QString message is used, not
        // the bytes of what() converted from the local encoding.
        return true;
    } catch (const db::Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// Changes every row of the table. The result is true or an exception, so a caller that only tests
// the result does not handle a failure.
bool SetColumnForAll(db::Connection &conn, const QString &table, const QString &column,
                     const QVariant &value) {
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE 1=1").arg(checkName(table), checkName(column)),
              {value});
    return true;
}

// ---- counts ----

int GetTableCount(db::Connection &conn, const QString &table) {
    return static_cast<int>(
        countOf(conn, QStringLiteral("Select count(*) as xcount from %1").arg(checkName(table)), {}));
}

int GetClientCount(db::Connection &conn) {
    return static_cast<int>(countOf(conn, QStringLiteral("SELECT count(*) as xcount FROM CLIENTINFO"), {}));
}

// ---- value tests ----

bool FieldValueExists(db::Connection &conn, const QString &table, const QString &field, const QString &value,
                      const QString &exceptClientID) {
    if (exceptClientID.isEmpty())
        return countOf(conn,
                       QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?)")
                           .arg(checkName(table), checkName(field)),
                       {value}) != 0;
    return countOf(conn,
                   QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE ((%2 = ?) AND (ClientID <> ?))")
                       .arg(checkName(table), checkName(field)),
                   {value, exceptClientID}) != 0;
}

bool IntValueExists(db::Connection &conn, const QString &table, const QString &field, qint64 value) {
    return countOf(conn,
                   QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?)")
                       .arg(checkName(table), checkName(field)),
                   {value}) != 0;
}

// Compares with 1, not 0: the stored row that holds the pair counts as one, so a count of 1 gives
// false and 2 gives true. Use it after saving; for a value not yet stored the FieldValueExists
// kind of test fits.
bool HasDuplicatePair(db::Connection &conn, const QString &table, const QString &intField, qint64 intValue,
                      const QString &textField, const QString &textValue) {
    return countOf(conn,
                   QStringLiteral("SELECT count(*) as xcount FROM %1 WHERE ((%2 = ?) and (%3 = ?))")
                       .arg(checkName(table), checkName(intField), checkName(textField)),
                   {intValue, textValue}) > 1;
}

bool HasDuplicateValue(db::Connection &conn, const QString &table, const QString &field,
                       const QString &value) {
    return countOf(conn,
                   QStringLiteral("SELECT count(*) as xcount FROM %1 WHERE (%2 = ?)")
                       .arg(checkName(table), checkName(field)),
                   {value}) > 1;
}

bool TableValueExists(db::Connection &conn, const QString &table, const QString &field, const QString &value,
                      bool numeric, const QString &exceptID) {
    // numeric decides the type that is bound, for the value and for exceptID alike. Text that is
    // not a number then raises db::Error instead of giving false.
    db::Params params{numeric ? numberValue(value) : QVariant(value)};
    QString sql = QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?)");
    if (!exceptID.isEmpty()) {
        sql = QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE ((%2 = ?) AND (ID <> ?))");
        // Appended second because its placeholder stands after the one for the value.
        params.push_back(numeric ? numberValue(exceptID) : QVariant(exceptID));
    }
    return countOf(conn, sql.arg(checkName(table), checkName(field)), params) != 0;
}

bool PhoneNumberUsed(db::Connection &conn, const QString &table, const QString &number,
                     const QString &exceptClientID) {
    // Finds the number anywhere inside a stored one: "5551234" is found in "010-5551234".
    // Separators are compared as they are, so "555-1234" is not.
    const QString pattern = QLatin1Char('%') + number + QLatin1Char('%');
    QString sql =
        QStringLiteral("SELECT COTel,COFax,MobileTel,MobileTel2,MoveTel,HomeTel,HomeFax FROM %1 WHERE "
                       "((COTel like ?) OR (COFax like ?) OR (MobileTel like ?) OR (MobileTel2 like ?) "
                       "OR (MoveTel like ?) OR (HomeTel like ?) OR (HomeFax like ?))")
            .arg(checkName(table));
    // One copy of the pattern for each of the seven columns. A column added to the statements
    // needs one more here, or the placeholders and values no longer match.
    db::Params params(7, pattern);
    if (!exceptClientID.isEmpty()) {
        // The seven OR conditions have their own parentheses: AND binds tighter, so without them
        // the ClientID test would apply to HomeFax alone.
        sql = QStringLiteral(
                  "SELECT COTel,COFax,MobileTel,MobileTel2,MoveTel,HomeTel,HomeFax FROM %1 WHERE "
                  "(((COTel like ?) OR (COFax like ?) OR (MobileTel like ?) OR (MobileTel2 like ?) "
                  "OR (MoveTel like ?) OR (HomeTel like ?) OR (HomeFax like ?)) AND (ClientID <> ?))")
                  .arg(checkName(table));
        params.push_back(exceptClientID);
    }
    return hasRow(conn, sql, params);
}

// ---- operation log ----

bool WriteXLog(db::Connection &conn, const QString &remark) {
    try {
        // Both texts are cut to their column widths first, so a long remark is logged shortened.
        conn.exec(QStringLiteral("INSERT INTO XLOG(WriteDate,Operator,Remark) VALUES(Now(),?,?)"),
                  {cutTo(OperatorName, kLogOperatorWidth), cutTo(remark, kLogRemarkWidth)});
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteXLog(const QString &remark) {
    // The order matters: the pointer is tested before it is used, and a missing or closed
    // connection gives false.
    return ADOConn && ADOConn->isOpen() && WriteXLog(*ADOConn, remark);
}

// ---- files ----

qint64 GetFileSizeByName(const QString &path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir dir = info.dir();
        const QFileInfoList found =
            dir.entryInfoList({name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        return found.isEmpty() ? 0 : found.first().size();
    }
    return info.isFile() ? info.size() : 0;
}

// ---- contact identifiers and removal ----

QString NewClientID(db::Connection &conn, const QString &prefix, const QDate &today) {
    // Counts today's contacts to get a starting number; the count is a guess, not the last number
    // used. If numbers 1 to 7 were given out and number 3 was deleted, the count is 6, number 7 is
    // found taken, and the result ends in "-00008".
    const qint64 todays =
        countOf(conn, QStringLiteral("SELECT count(*) AS xcount FROM CLIENTINFO WHERE (InputDate = ?)"),
                {db::dateText(today)});
    const QString head =
        prefix + QLatin1Char('-') + today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    // Pads to five digits: 8 becomes "00008".
    auto idOf = [&](qint64 n) { return head + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); };
    for (qint64 n = todays + 1; n <= kMaxDailyClientIDs; ++n)
        if (IsNewClientIDFree(conn, idOf(n)))
            return idOf(n);
    // A sixth digit would make a malformed identifier: take a number freed below today's count, or refuse.
    QSet<QString> taken;
    // Reads the identifiers with this prefix and day in one query, rather than asking once per
    // number. Both sides are compared in upper case, matching the NOCASE test of the query.
    for (const auto &row :
         conn.rows(QStringLiteral(
                       "SELECT ClientID FROM CLIENTINFO WHERE substr(ClientID, 1, ?) = ? COLLATE NOCASE"),
                   {static_cast<int>(head.size()), head}))
        taken.insert(row[0].toString().toUpper());
    // The first loop has tried the numbers above todays, so only 1 to todays remain. The upper
    // bound keeps the search within the daily limit when there are more contacts than numbers.
    for (qint64 n = 1; n <= qMin<qint64>(todays, kMaxDailyClientIDs); ++n)
        if (!taken.contains(idOf(n).toUpper()))
            return idOf(n);
    throw db::Error(
        QStringLiteral("今天的新编号已用完（每天最多 %1 个），不能再生成新的编号").arg(kMaxDailyClientIDs));
}

bool IsNewClientIDFree(db::Connection &conn, const QString &id) {
    return !hasRow(conn,
                   QStringLiteral("Select CLIENTINFO.ClientID FROM CLIENTINFO WHERE CLIENTINFO.ClientID = ?"),
                   {id});
}

bool IsClientIDFree(db::Connection &conn, const QString &id) {
    return countOf(conn, QStringLiteral("SELECT COUNT(*) AS xcount FROM CLIENTINFO WHERE ClientID = ?"),
                   {id}) == 0;
}

// Returns id itself when it is free; otherwise counts its last four characters upward until a free
// one is found. "X-00012" splits into "X-0" and 12, so the first candidate is "X-00013".
QString GetFreeClientID(db::Connection &conn, const QString &id) {
    if (!hasRow(conn, QStringLiteral("Select ClientID FROM CLIENTINFO WHERE (ClientID = ?)"), {id}))
        return id;
    // The bound at 0 covers identifiers shorter than four characters: "12" has an empty head and
    // continues with "0013".
    const QString head = id.left(qMax(0, id.size() - 4));
    bool ok = false;
    qint64 number = id.right(4).toLongLong(&ok);
    // Last four characters that are not a number start the search at 2000, so the first candidate
    // ends in "2001".
    if (!ok)
        number = 2000;
    QString candidate;
    // Four digits are a minimum: after "9999" comes "10000", and the identifier grows by one
    // character.
    do {
        ++number;
        // "%.4d": at least four digits, a sign in front of them.
        candidate = head + (number < 0 ? QStringLiteral("-") : QString()) +
                    QStringLiteral("%1").arg(qAbs(number), 4, 10, QLatin1Char('0'));
    } while (!IsClientIDFree(conn, candidate));
    return candidate;
}

void DeleteClient(db::Connection &conn, const QString &id) {
    deleteRows(conn, id, true);
}

// Removes the rows that belong to the contact and keeps its CLIENTINFO row.
void DeleteClientLinks(db::Connection &conn, const QString &id) {
    deleteRows(conn, id, false);
}

// BuildContactFilter makes one condition and one parameter from each entry, so the two stay in
// step when a column is added.
const char *const ContactSearchFields[14] = {
    "XClientName",    "ClientType",     "ProjectName", "ContactContent", "ContactTime",
    "ContactAddress", "ContactMode",    "ContactType", "ContactName",    "ContactResult",
    "ContactCourse",  "NextTaskMatter", "SalesName",   "Remark",
};

SqlFilter BuildContactFilter(const QString &keyword) {
    SqlFilter f;
    // An empty keyword gives an empty filter without parameters, so callers must be ready for an
    // empty sql.
    if (keyword.isEmpty())
        return f;
    // "%" and "_" match themselves, as in the main search: "50%" must not find "5000元".
    const QString pattern = ContainsPattern(keyword);
    QStringList parts;
    for (const char *field : ContactSearchFields) {
        // The C++ literal yields ESCAPE '\', which makes the backslash the escape character for
        // this LIKE.
        parts << QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(QLatin1String(field));
        f.params.push_back(pattern);
    }
    // The outer parentheses keep the OR chain together when the filter is joined to other
    // conditions with AND.
    f.sql = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QStringLiteral(" )");
    return f;
}

// Replaces the first integer conversion of the format with the number, in the manner of printf:
// "KH%.4d" with 12 gives "KH0012", and "%%" gives "%". Unlike printf, it leaves anything it does
// not recognise in the text, so a format typed by a user cannot read arguments that are not there.
QString FormatAutoID(const QString &format, int number) {
    QString out;
    bool used = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[-0][width][.precision]d
        static const QRegularExpression conv(QStringLiteral("^%([-0]?)(\\d{0,2})(?:\\.(\\d{1,2}))?d"));
        const auto m = conv.match(QStringView(format).mid(i));
        // Only one number is available, so a second conversion stays as text: "%d-%d" with 7 gives
        // "7-%d".
        if (used || !m.hasMatch()) {
            out += c;
            continue;
        }
        used = true;
        const QString flag = m.captured(1);
        const int width = m.captured(2).toInt();
        // -1 stands for "no precision given", which has to differ from a written precision of 0.
        const int precision = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
        // Widened before qAbs because the absolute value of the smallest int does not fit in an
        // int.
        QString digits = QString::number(qAbs(static_cast<qint64>(number)));
        if (precision >= 0)
            digits = digits.rightJustified(precision, QLatin1Char('0'));
        // The sign is added after the precision has been filled, so it does not use up a digit:
        // "%.4d" with -12 gives "-0012".
        if (number < 0)
            digits.prepend(QLatin1Char('-'));
        // The width is a minimum and includes the sign. Zeros go between the sign and the digits,
        // so "%05d" with -12 gives "-0012"; with a precision present the "0" flag is ignored, and
        // "%06.3d" with 5 gives three spaces and "005".
        if (digits.size() < width) {
            if (flag == QLatin1String("-"))
                digits = digits.leftJustified(width, QLatin1Char(' '));
            else if (flag == QLatin1String("0") && precision < 0)
                digits = number < 0 ? QLatin1Char('-') + digits.mid(1).rightJustified(width - 1, QLatin1Char('0'))
                                    : digits.rightJustified(width, QLatin1Char('0'));
            else
                digits = digits.rightJustified(width, QLatin1Char(' '));
        }
        out += digits;
        // One less than the matched length, because the loop's own ++i takes the last character.
        i += static_cast<int>(m.capturedLength()) - 1;
    }
    return out;
}

} // namespace qv
