// Statement routines shared by every window: runners that report failure as false, counts, value tests,
// contact identifiers and removal, and the operation-log row.
//
// Every routine runs its own statement on the caller's connection under the connection lock and frees
// it on every path. Values always reach SQL as bound parameters; the table and column names a routine
// splices in must be program constants (a name that is not a plain identifier raises db::Error).
#pragma once

#include "Connection.h"

#include <QDate>

namespace qv {

// ---- runners ----

// Trims the text; an empty text gives false; otherwise runs it and gives true, or false when it fails.
bool ExecuteSQL(db::Connection &conn, const QString &sql, const db::Params &params = {});
// Runs the statement as it stands; false when it fails.
bool ExecSQLQuery(db::Connection &conn, const QString &sql, const db::Params &params = {});
// Runs the statement; message is "执行成功！" on success, else the error's own text (and false).
// Only exceptions derived from std::exception are turned into false; anything else goes on.
bool ExecSQLMessage(db::Connection &conn, const QString &sql, QString &message,
                    const db::Params &params = {});
// "UPDATE table SET column = value WHERE 1=1" with the value bound (false, 0, a text...). Always true;
// a failure raises db::Error.
bool SetColumnForAll(db::Connection &conn, const QString &table, const QString &column,
                     const QVariant &value);

// ---- counts (failures raise db::Error) ----

int GetTableCount(db::Connection &conn, const QString &table);
int GetClientCount(db::Connection &conn);

// ---- value tests (failures raise db::Error) ----

// True when a row of table has field = value; with exceptClientID, rows of that contact do not count,
// so a contact is never its own duplicate.
bool FieldValueExists(db::Connection &conn, const QString &table, const QString &field, const QString &value,
                      const QString &exceptClientID = {});
bool IntValueExists(db::Connection &conn, const QString &table, const QString &field, qint64 value);
// True when two or more rows have intField = intValue and textField = textValue.
bool HasDuplicatePair(db::Connection &conn, const QString &table, const QString &intField, qint64 intValue,
                      const QString &textField, const QString &textValue);
// True when two or more rows have field = value.
bool HasDuplicateValue(db::Connection &conn, const QString &table, const QString &field,
                       const QString &value);
// True when a row has field = value (and ID <> exceptID when given). With numeric, value and exceptID are
// numbers (a text that is not a number raises db::Error); otherwise they compare as texts.
bool TableValueExists(db::Connection &conn, const QString &table, const QString &field, const QString &value,
                      bool numeric, const QString &exceptID = {});
// True when any of the seven phone columns of table contains number (LIKE "%number%"; wildcards inside
// the number keep their LIKE meaning); rows of exceptClientID do not count.
bool PhoneNumberUsed(db::Connection &conn, const QString &table, const QString &number,
                     const QString &exceptClientID = {});

// ---- operation log ----

constexpr int kLogOperatorWidth = 100;
constexpr int kLogRemarkWidth = 250;
// Writes one XLOG row (Now(), OperatorName, remark), texts cut to the column widths. Never raises: a
// log row that cannot be written does not stop or undo the operation it logs. True when written.
bool WriteXLog(db::Connection &conn, const QString &remark);
// The same on the data module's connection (ADOConn); false when there is none.
bool WriteXLog(const QString &remark);

// ---- files ----

// Size in bytes of the first file matching path (the file name may hold the wildcards * and ?; hidden
// files count); 0 when nothing matches.
qint64 GetFileSizeByName(const QString &path);

// ---- contact identifiers and removal ----

constexpr int kMaxDailyClientIDs = 99999;

// prefix + "-" + yyyymmdd + "-" + five digits: the first free number from today's contact count + 1.
// Raises db::Error when all 99,999 numbers of the day are taken.
QString NewClientID(db::Connection &conn, const QString &prefix = QStringLiteral("KH"),
                    const QDate &today = QDate::currentDate());
// True when no CLIENTINFO row has the identifier (texts compare without letter case).
bool IsNewClientIDFree(db::Connection &conn, const QString &id);
bool IsClientIDFree(db::Connection &conn, const QString &id);
// The identifier itself when free; else its head with the last four characters read as a number
// (2000 when they are none) plus 1, at least four digits, stepped on until free.
QString GetFreeClientID(db::Connection &conn, const QString &id);
// Removes a contact's rows from CLASSRECORD, CLIENTMAIN, CLIENTINFO, CONTACT and ATTACHMENT in one
// transaction: all of them or none. Raises db::Error on failure.
void DeleteClient(db::Connection &conn, const QString &id);
// The same without CLIENTINFO (a cancelled new record).
void DeleteClientLinks(db::Connection &conn, const QString &id);

// The automatic record number: the format's one integer conversion (%d, %5d, %.4d, %05d; "%%" is a
// percent sign) filled with the number. Any other "%" sequence is kept as text, so a format from the
// settings file can never read beyond its one argument.
QString FormatAutoID(const QString &format, int number);

// The 14 contact-log columns the keyword search looks in, in order.
extern const char *const ContactSearchFields[14];

// A condition text with "?" placeholders and the values that go with them, in order.
struct SqlFilter {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};
// "((XClientName LIKE ? ESCAPE '\') OR ... OR (Remark LIKE ? ESCAPE '\') )" with the keyword's
// ContainsPattern bound for each column, so "%" and "_" match themselves; an empty keyword gives an
// empty filter.
SqlFilter BuildContactFilter(const QString &keyword);

} // namespace qv
