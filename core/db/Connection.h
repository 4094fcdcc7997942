// A thin layer over SQLCipher: one connection, statements with bound values, transactions.
// Errors raise qv::db::Error with the engine's own message.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qv::db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code) {}
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }
    // Another connection held the file locked longer than the busy timeout.
    bool isBusy() const { return (m_code & 0xFF) == 5 || (m_code & 0xFF) == 6; }

private:
    int m_code;
};

using Params = std::vector<QVariant>;

class Statement;

// A whole-file lock beside SQLite's own, for the file itself rather than one transaction: every copy
// of the program holds it shared while its contact connection is open, and whatever replaces the
// file (compaction, restore) holds it exclusive from the copy to the rename. So no copy keeps writing
// into a file that another one has replaced.
class FileUseLock {
public:
    FileUseLock() = default;
    ~FileUseLock() { release(); }
    FileUseLock(const FileUseLock &) = delete;
    FileUseLock &operator=(const FileUseLock &) = delete;

    // Waits up to `timeoutMs` for the shared lock on the file the path names when the lock is
    // granted. False on timeout; a file system without such locks counts as locked.
    bool lockShared(const QString &path, int timeoutMs);
    // The exclusive lock at once; false while any other connection holds the file in use.
    bool tryLockExclusive(const QString &path);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// One database file. Every statement and every fetch on a connection shared with worker threads is
// made under lock(): a recursive mutex, so a routine holding it may call others that take it.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the file with a password (the cipher key). A plain SQLite file opens whatever password is
    // given. Fails with Error on a wrong password, a damaged or foreign file; the file is not changed.
    // A file another connection keeps locked beyond the busy timeout fails with an Error that isBusy().
    // `create` makes the file (encrypted with the password) when it does not exist.
    void open(const QString &path, const QString &password, bool readOnly = false, bool create = false);
    void close();
    // From the next open on, the connection holds the file's FileUseLock shared while it is open;
    // an open that cannot get it within the busy timeout fails with an Error that isBusy().
    void setHoldFileInUse(bool hold) { m_holdInUse = hold; }
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    bool isEncrypted() const { return m_encrypted; }

    std::recursive_mutex &lock() { return m_lock; }

    // Runs one statement with bound values (positional "?" or named ":name" in order); returns the
    // number of rows changed.
    int exec(const QString &sql, const Params &params = {});
    // Runs several statements without values (schema scripts).
    void execScript(const QString &sql);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // All rows of a query, each a vector of values.
    std::vector<std::vector<QVariant>> rows(const QString &sql, const Params &params = {});

    qint64 lastInsertId() const;
    int changes() const; // rows changed by the last statement
    QStringList tableNames();                      // names as stored, sqlite_ tables left out
    bool hasTable(const QString &table);           // case-insensitive
    QStringList columnNames(const QString &table); // in table order
    // Declared type of each column ("varchar(50)", "INTEGER", ...), in table order.
    QStringList columnTypes(const QString &table);
    QString primaryKey(const QString &table);      // the single key column, or empty

    // Copies the whole database into a new file (with the same password) and returns; used by compaction.
    void exportTo(const QString &path);
    // Puts every page of `source` in place of this connection's database in one write transaction
    // (SQLite's online backup), so that other connections to the file, in this process or another,
    // read the new content through the usual locks. `beforeWrite` runs once this file is locked
    // exclusively and before anything is written; when it returns false nothing is written and the
    // answer is false. Raises Error when the copy fails (this database is then left as it was).
    bool overwriteFrom(Connection &source, const std::function<bool()> &beforeWrite = {});

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    bool m_encrypted = false;
    bool m_holdInUse = false;
    FileUseLock m_inUse;
    std::recursive_mutex m_lock;
    friend class Statement;
};

// A prepared statement; values bound by position (1-based) or in order from a Params list.
class Statement {
public:
    Statement(Connection &conn, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value);
    void bindAll(const Params &params);
    // Text bound without a copy, for loops over many rows: the characters must stay as they are until
    // the statement is reset. An empty view binds an empty text, not NULL.
    void bindText(int index, QByteArrayView utf8);
    void bindText(int index, QStringView text);
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    // Steps once; true when a row is there.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    // Origin table and column of a result column (empty for expressions).
    QString columnTable(int i) const;
    QString columnOrigin(int i) const;
    QVariant value(int i) const;
    QString text(int i) const;
    // The column's UTF-8 bytes, valid until the next step or reset (empty for NULL).
    QByteArrayView textView(int i) const;
    qint64 integer(int i) const;
    bool isNull(int i) const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    Connection &m_conn;
    sqlite3_stmt *m_stmt = nullptr;
};

// Scope guard: BEGIN on construction, ROLLBACK on destruction unless commit() ran. Nested guards on
// one connection become savepoints. The destructor never throws.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_conn;
    std::unique_lock<std::recursive_mutex> m_guard;
    QString m_savepoint;
    bool m_done = false;
};

// How a value is stored: booleans and whole numbers as integers, dates as their texts.
enum class ValueKind { Null, Integer, Real, Blob, Text };
ValueKind valueKind(const QVariant &v);
// The stored text of a Text value (dates as "yyyy-MM-dd", date-times as "yyyy-MM-dd hh:mm:ss").
QByteArray valueText(const QVariant &v);

// Date and time texts as the database keeps them.
QString dateText(const QDate &d);         // "yyyy-MM-dd"
QString dateTimeText(const QDateTime &t); // "yyyy-MM-dd hh:mm:ss"

} // namespace qv::db
