/*
 * Wraps SQLite with SQLCipher: Connection owns the database handle, Statement one prepared
 * statement on it, Transaction a BEGIN or a savepoint, and FileUseLock a lock on the file beside
 * SQLite's own. A query goes from Connection's helpers into a Statement, which binds the values,
 * steps through the rows and turns columns into QVariants; SQLite failures leave as Error, mostly
 * through fail(). Connection's methods call each other while holding m_lock, so that lock must be
 * recursive. Text that is bound or read without a copy lives only as long as its buffer, so the
 * order of bind, step and reset matters.
 */
#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>

// Must stand before the include: the header declares sqlite3_key only when this is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "Text.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::db {
namespace {

// Serves twice: as the longest wait for the file-use lock and as SQLite's own busy timeout.
constexpr int kBusyTimeoutMs = 5000;

// Call it directly after the failed call, since the next call on the handle replaces its message
// and code. A null handle gives a fixed message with code 0.
[[noreturn]] void fail(sqlite3 *db, const QString &context = {}) {
    QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : "database is not open");
    int code = db ? sqlite3_errcode(db) : 0;
    throw Error(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg, code);
}

// Now() as the database's current local date and time, the form every date column keeps.
void sqlNow(sqlite3_context *ctx, int, sqlite3_value **) {
    QByteArray t = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because t is gone once the
    // function returns.
    sqlite3_result_text(ctx, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void sqlDate(sqlite3_context *ctx, int, sqlite3_value **) {
    QByteArray t = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    sqlite3_result_text(ctx, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// Decodes one UTF-8 character; advances p.
char32_t nextChar(const unsigned char *&p, const unsigned char *end) {
    // The caller guarantees p < end, so one byte can be read without a test.
    unsigned c = *p++;
    if (c < 0x80)
        return c;
    // The lead byte gives the number of bytes that follow and the bits it carries itself. For E4
    // B8 AD, n is 2 and the mask 0x0F leaves 4; adding six bits at a time gives 0x138 and then
    // 0x4E2D. A character cut off at the end stops the loop instead of reading past the buffer.
    int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t v = c & (0x3F >> n);
    while (n-- > 0 && p < end)
        v = (v << 6) | (*p++ & 0x3F);
    return v;
}

char32_t foldAscii(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Orders names as GBK bytes do (GB2312 level-1 characters lie in pinyin order); ASCII without case.
int gbkCollate(void *, int n1, const void *s1, int n2, const void *s2) {
    auto *a = static_cast<const unsigned char *>(s1), *ae = a + n1;
    auto *b = static_cast<const unsigned char *>(s2), *be = b + n2;
    while (a < ae && b < be) {
        char32_t ca = nextChar(a, ae), cb = nextChar(b, be);
        if (ca == cb)
            continue;
        unsigned ka = foldAscii(ca), kb = foldAscii(cb);
        // ASCII keys stay below 0x80 and so come before the others. A character for which gbkCode
        // gives 0 is moved up by 0x10000, behind the two-byte codes, and keeps its Unicode order
        // there.
        if (ka >= 0x80) {
            unsigned g = gbkCode(ca);
            ka = g ? g : 0x10000 + ca;
        }
        if (kb >= 0x80) {
            unsigned g = gbkCode(cb);
            kb = g ? g : 0x10000 + cb;
        }
        // Equal keys, such as "a" and "A", go on to the next character, so strings that differ
        // only in ASCII case compare as equal.
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // Reached when one string is used up. The shorter one comes first: "Li" against "Lin" gives 0
    // - 1 = -1, and two finished strings give 0.
    return (a < ae) - (b < be);
}

// Functions and collations belong to one handle, so each newly opened one needs them; SQL that
// names the GBK collation fails without it.
void registerFunctions(sqlite3 *db) {
    sqlite3_create_function(db, "Now", 0, SQLITE_UTF8, nullptr, sqlNow, nullptr, nullptr);
    // Registered for no arguments, so Date() gives today while SQLite's own date(...) with
    // arguments keeps working.
    sqlite3_create_function(db, "Date", 0, SQLITE_UTF8, nullptr, sqlDate, nullptr, nullptr);
    sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, gbkCollate);
}

} // namespace

QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// The same form as the SQL function Now(), so values written from either side compare and sort as
// text. Milliseconds are dropped, and an invalid time gives an empty text.
QString dateTimeText(const QDateTime &t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

Connection::~Connection() { close(); }

void Connection::open(const QString &path, const QString &password, bool readOnly, bool create) {
    std::lock_guard guard(m_lock);
    // Closes the previous database first. m_db is set again only after a check read has succeeded,
    // so a failed open leaves the object closed.
    close();
    if (!create && !QFile::exists(path))
        throw Error(QStringLiteral("unable to open database file: ") + path);
    const int flags = readOnly ? SQLITE_OPEN_READONLY
                               : (SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    // Taken before SQLite opens the file, so the file opened is the one the lock was taken on. A
    // file that is yet to be created can't be locked: lockShared then answers true and holds
    // nothing.
    if (m_holdInUse && !m_inUse.lockShared(path, kBusyTimeoutMs))
        throw Error(QStringLiteral("database is locked: ") + path, SQLITE_BUSY);
    QByteArray key = password.toUtf8();
    // Tries the file with the key first, then as a plain file; a check read proves which one it is.
    auto attempt = [&](bool withKey) -> sqlite3 * {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails. Its message has to be
            // copied before the handle is closed.
            QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close(db);
            m_inUse.release();
            throw Error(msg);
        }
        // Before the check read: another process's brief write lock is waited for, not taken for a wrong key.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The key must be set before the first read, and the page size after the key. sqlite3_key
        // doesn't tell whether the key fits; that shows only in the read below.
        if (withKey && !key.isEmpty()) {
            sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
            sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        }
        const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The low byte is the primary result code: the extended busy code 517 gives 517 & 0xFF
            // = 5, which is SQLITE_BUSY. It is read before the close, which ends the handle.
            const int code = sqlite3_errcode(db) & 0xFF;
            sqlite3_close(db);
            // A locked file must raise its own error here. Returning nullptr would lead to the
            // plain attempt and end in the message that the file is not a database.
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                std::memset(key.data(), 0, static_cast<size_t>(key.size()));
                m_inUse.release();
                throw Error(QStringLiteral("database is locked: ") + path, SQLITE_BUSY);
            }
            return nullptr;
        }
        return db;
    };
    sqlite3 *db = attempt(true);
    bool encrypted = !key.isEmpty();
    // A plain file opens even when a password is given, and m_encrypted then stays false, which
    // exportTo relies on. With an empty password the first attempt was already the plain one.
    if (!db && !key.isEmpty()) {
        db = attempt(false);
        encrypted = false;
    }
    // Clears this buffer once both attempts are done with it; the caller's password string is not
    // touched.
    std::memset(key.data(), 0, static_cast<size_t>(key.size()));
    if (!db) {
        m_inUse.release();
        throw Error(QStringLiteral("file is encrypted or is not a database"), SQLITE_NOTADB);
    }
    m_db = db;
    m_path = path;
    m_readOnly = readOnly;
    m_encrypted = encrypted;
    // A page cache big enough for 100,000 contacts: reopening a class then costs no decryption.
    sqlite3_exec(m_db, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
    registerFunctions(m_db);
}

void Connection::close() {
    std::lock_guard guard(m_lock);
    if (m_db) {
        // sqlite3_close_v2 accepts statements that are still open: the handle goes away when the
        // last of them is finalized. Calling close() twice does no harm.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_inUse.release();
}

// ---- FileUseLock ----

bool FileUseLock::lockShared(const QString &path, int timeoutMs) {
    // An object holds at most one lock, so an earlier one is given up first, even if the new one
    // then fails.
    release();
    const QByteArray name = QFile::encodeName(path);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy
        // would keep the lock after this one is closed.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return true; // the database open reports what is wrong with the file
        bool locked = false;
        for (;;) {
            // Asks without blocking and sleeps 20 ms between tries, because a blocking flock has
            // no time limit. Shared holders don't hinder each other, only an exclusive one does.
            if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            if (deadline.hasExpired())
                break;
            QThread::msleep(20);
        }
        if (!locked) {
            // Where the file system offers no flock, the answer is true and the database is used
            // without this lock. False means that somebody held it until the deadline. errno is
            // read before ::close, which may change it.
            const bool unsupported = errno != EWOULDBLOCK && errno != EINTR;
            ::close(fd);
            return unsupported;
        }
        // The file may have been replaced while this copy waited: lock the one the path names now.
        struct stat held {}, named {};
        // A flock belongs to the opened file, not to its name, so device and inode must match. If
        // they don't, the round starts again under the same deadline; if the name has vanished,
        // the next ::open fails and ends the loop with true.
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (deadline.hasExpired())
            return false;
    }
}

// Makes one attempt without waiting. Unlike lockShared, a missing file or an unsupported flock
// gives false here. A shared lock held through another descriptor also refuses it, even one in
// this same process.
bool FileUseLock::tryLockExclusive(const QString &path) {
    release();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void FileUseLock::release() {
    // Closing the descriptor gives up the flock. Descriptor 0 is valid, so -1 marks "none".
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int Connection::exec(const QString &sql, const Params &params) {
    std::lock_guard guard(m_lock);
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE. After a CREATE TABLE it is still the
    // number from before.
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString &sql) {
    std::lock_guard guard(m_lock);
    if (!m_db)
        fail(nullptr);
    char *err = nullptr;
    // Runs several statements in one text, without values; exec() compiles just the first
    // statement of its text.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "error");
        // SQLite allocated the message, so it is copied first and then released with sqlite3_free.
        sqlite3_free(err);
        throw Error(msg, sqlite3_errcode(m_db));
    }
}

QVariant Connection::scalar(const QString &sql, const Params &params) {
    std::lock_guard guard(m_lock);
    Statement st(*this, sql);
    st.bindAll(params);
    // Both no row and a NULL in the first column give an invalid QVariant. Further rows are not
    // read.
    return st.step() ? st.value(0) : QVariant();
}

// Holds the whole result in memory. The values are copies and remain usable after the statement is
// gone.
std::vector<std::vector<QVariant>> Connection::rows(const QString &sql, const Params &params) {
    std::lock_guard guard(m_lock);
    Statement st(*this, sql);
    st.bindAll(params);
    std::vector<std::vector<QVariant>> out;
    while (st.step()) {
        std::vector<QVariant> r(static_cast<size_t>(st.columnCount()));
        for (int i = 0; i < st.columnCount(); ++i)
            r[static_cast<size_t>(i)] = st.value(i);
        out.push_back(std::move(r));
    }
    return out;
}

// Reads the handle without taking m_lock. The number belongs to the connection, so another
// thread's insert on it changes the answer; hold the lock from the insert to this call.
qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

QStringList Connection::tableNames() {
    QStringList names;
    // Leaves out SQLite's internal tables, such as sqlite_sequence, which AUTOINCREMENT creates.
    for (auto &r : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")))
        names << r[0].toString();
    return names;
}

bool Connection::hasTable(const QString &table) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

static QString quoteIdent(const QString &name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A table that doesn't exist gives an empty list and no error, because table_info simply returns
// no rows for it. Field 1 is the name.
QStringList Connection::columnNames(const QString &table) {
    QStringList names;
    for (auto &r : rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table))))
        names << r[1].toString();
    return names;
}

QStringList Connection::columnTypes(const QString &table) {
    QStringList types;
    for (auto &r : rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table))))
        types << r[2].toString();
    return types;
}

// Field 5 is the column's place in the primary key, counted from 1, and 0 outside it. A key made
// of two columns counts two and gives an empty string, as does a table without a key.
QString Connection::primaryKey(const QString &table) {
    QString key;
    int keys = 0;
    for (auto &r : rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table))))
        if (r[5].toInt() > 0) {
            key = r[1].toString();
            ++keys;
        }
    return keys == 1 ? key : QString();
}

void Connection::exportTo(const QString &path) {
    std::lock_guard guard(m_lock);
    QString lit = path;
    // The path stands in a quoted SQL literal, so each apostrophe in it is doubled.
    lit.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Attached without a KEY clause the copy takes this connection's key; a plain file stays plain.
    if (m_encrypted) {
        exec(QStringLiteral("ATTACH DATABASE '%1' AS qvexport").arg(lit));
        exec(QStringLiteral("PRAGMA qvexport.cipher_page_size = 4096"));
    } else {
        exec(QStringLiteral("ATTACH DATABASE '%1' AS qvexport KEY ''").arg(lit));
    }
    try {
        execScript(QStringLiteral("SELECT sqlcipher_export('qvexport')"));
    } catch (...) {
        // Detaches so that the name qvexport is free for the next export. An error from the detach
        // is dropped, and the first error is the one thrown on.
        try {
            exec(QStringLiteral("DETACH DATABASE qvexport"));
        } catch (...) {
        }
        throw;
    }
    exec(QStringLiteral("DETACH DATABASE qvexport"));
}

bool Connection::overwriteFrom(Connection &source, const std::function<bool()> &beforeWrite) {
    std::lock_guard guard(m_lock);
    std::lock_guard sourceGuard(source.m_lock);
    if (!m_db || !source.m_db)
        fail(nullptr);
    // SQLite keeps the errors of a backup in the target's handle, hence fail(m_db) and not the
    // source's.
    sqlite3_backup *b = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!b)
        fail(m_db, QStringLiteral("backup"));
    // A step of no pages takes the locks: this file exclusively, the source for reading.
    int rc = sqlite3_backup_step(b, 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_backup_finish(b);
        fail(m_db, QStringLiteral("backup"));
    }
    // Runs while the locks are held and before a page has been written, so answering false leaves
    // this database as it was. An empty function counts as consent. sqlite3_backup_finish is
    // needed on each way out, as it frees the backup and lets go of the locks.
    if (beforeWrite && !beforeWrite()) {
        sqlite3_backup_finish(b);
        return false;
    }
    // -1 copies all the pages in one step. Only SQLITE_DONE means complete; the result of finish
    // is checked as well.
    rc = sqlite3_backup_step(b, -1);
    const int done = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || done != SQLITE_OK)
        fail(m_db, QStringLiteral("backup"));
    return true;
}

// ---- Statement ----

Statement::Statement(Connection &conn, const QString &sql) : m_conn(conn) {
    if (!conn.m_db)
        fail(nullptr);
    QByteArray text = sql.toUtf8();
    // No tail pointer is passed, so anything after the first statement is ignored. On failure
    // m_stmt stays null, so nothing is left to finalize although the destructor won't run.
    if (sqlite3_prepare_v2(conn.m_db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(conn.m_db);
    // A blank text or a mere comment compiles without error but gives no statement.
    if (!m_stmt)
        throw Error(QStringLiteral("empty statement"));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

// Decides how bind() stores a value. Booleans go as integers, 1 or 0; whatever isn't listed,
// including dates and strings, goes as text.
ValueKind valueKind(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return ValueKind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Blob;
    default:
        return ValueKind::Text;
    }
}

// QVariant's own text for a date and time has a "T" in the middle, which would not sort properly
// beside values from Now(). dateTimeText puts a blank there.
QByteArray valueText(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return dateText(v.toDate()).toUtf8();
    case QMetaType::QDateTime:
        return dateTimeText(v.toDateTime()).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

void Statement::bind(int index, const QVariant &v) {
    int rc;
    switch (valueKind(v)) {
    case ValueKind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case ValueKind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        break;
    case ValueKind::Real:
        rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case ValueKind::Blob: {
        const QByteArray b = v.toByteArray();
        // b and t end with their blocks, before the statement runs, so SQLite has to copy them.
        rc = sqlite3_bind_blob(m_stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = valueText(v);
        rc = sqlite3_bind_text(m_stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        fail(m_conn.m_db);
}

void Statement::bindText(int index, QByteArrayView utf8) {
    // SQLite binds NULL for a null pointer, so an empty view without data is pointed at "" and
    // stored as an empty text. With SQLITE_STATIC nothing is copied: the caller's bytes must stay
    // unchanged until the parameter is bound again, cleared or the statement is finalized.
    const char *data = utf8.data() ? utf8.data() : "";
    if (sqlite3_bind_text(m_stmt, index, data, static_cast<int>(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        fail(m_conn.m_db);
}

void Statement::bindText(int index, QStringView text) {
    const void *data = text.utf16() ? static_cast<const void *>(text.utf16()) : static_cast<const void *>(u"");
    // The length is in bytes, two for each UTF-16 unit, so a text of 3 units passes 6. The buffer
    // must live as long as in the UTF-8 form.
    if (sqlite3_bind_text16(m_stmt, index, data, static_cast<int>(text.size() * 2), SQLITE_STATIC) != SQLITE_OK)
        fail(m_conn.m_db);
}

void Statement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_conn.m_db);
}

void Statement::bindInteger(int index, qint64 value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_conn.m_db);
}

void Statement::bindAll(const Params &params) {
    const int n = sqlite3_bind_parameter_count(m_stmt);
    // SQLite would treat a parameter left unbound as NULL without complaint, so a wrong count
    // raises an error before anything is bound.
    if (static_cast<int>(params.size()) != n)
        throw Error(QStringLiteral("statement wants %1 values, %2 given").arg(n).arg(params.size()));
    // SQLite numbers parameters from 1, the list from 0.
    for (int i = 0; i < n; ++i)
        bind(i + 1, params[static_cast<size_t>(i)]);
}

bool Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_conn.m_db);
}

void Statement::reset() {
    // The result only repeats the error of the last step, which step() has already raised.
    // sqlite3_reset keeps the bindings, so the second call sets them to NULL; bind all parameters
    // again before the next run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }
QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
// Gives the table's real name, not an alias. An expression such as count(*) has no table and gives
// an empty string; columnOrigin works the same way.
QString Statement::columnTable(int i) const {
    const char *t = sqlite3_column_table_name(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}
QString Statement::columnOrigin(int i) const {
    const char *t = sqlite3_column_origin_name(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::value(int i) const {
    // Goes by the type of the value stored in this row, not by the column's declaration, so one
    // column can give different types in different rows. Dates come back as text.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(text(i));
    }
}

QString Statement::text(int i) const {
    // The text must be fetched before its length, because fetching may convert the value to UTF-8
    // and change the number of bytes.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}
// Points into SQLite's memory without copying. The view ends with the next step, reset or
// finalize, or when the column is read in another form; use text() to keep the value.
QByteArrayView Statement::textView(int i) const {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}
// NULL reads as 0 here; isNull() tells the two apart.
qint64 Statement::integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
bool Statement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

// ---- Transaction ----

Transaction::Transaction(Connection &conn) : m_conn(conn), m_guard(conn.lock()) {
    // Autocommit is on while no transaction is open. BEGIN IMMEDIATE takes the write lock at once,
    // so waiting for another writer happens here and not halfway through the work.
    if (sqlite3_get_autocommit(conn.handle())) {
        conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // BEGIN can't be nested, so an inner Transaction becomes a savepoint. The counter is
        // shared by all connections and threads, hence atomic, and gives each one its own name:
        // qvsp1, qvsp2.
        static std::atomic<int> counter{0};
        m_savepoint = QStringLiteral("qvsp%1").arg(++counter);
        conn.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
}

Transaction::~Transaction() {
    if (m_done)
        return;
    // An exception leaving a destructor would end the program, so a failed rollback is dropped.
    try {
        if (m_savepoint.isEmpty()) {
            m_conn.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_conn.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
            m_conn.exec(QStringLiteral("RELEASE ") + m_savepoint);
        }
    } catch (...) {
    }
}

void Transaction::commit() {
    if (m_done)
        return;
    // Releasing a savepoint hands its changes to the surrounding transaction, whose rollback still
    // undoes them. m_done is set after the statement, so if COMMIT throws, the destructor rolls
    // back. A second call does nothing.
    m_conn.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    m_done = true;
}

} // namespace qv::db
