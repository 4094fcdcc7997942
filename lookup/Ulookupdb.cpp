/*
 * Makes a look-up file usable through a db::Connection and lays out its tables. OpenLookupDatabase
 * reads the first bytes of the file to decide whether a key is needed, and only then derives one
 * from the password with LookupCipherKey. The table makers expect a connection that is already
 * open on a new file. The functions share no state, so a changed password entry counts from the
 * next LookupPassword call.
 */
#include "Ulookupdb.h"

#include "Udm.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>

namespace qv {

QString CityDbPath() {
    return AppPath + QStringLiteral("dat/city.dat");
}
QString MobileDbPath() {
    return AppPath + QStringLiteral("dat/mob.dat");
}

// An existing file without the entry gives the default as well, so both cases end alike.
QString LookupPassword(const QString &appPath) {
    const QString def = QString::fromLatin1(kDefaultLookupPassword);
    const QString file = appPath + QStringLiteral("dat/database.ini");
    if (!QFile::exists(file))
        return def;
    QSettings s(file, QSettings::IniFormat);
    return s.value(QStringLiteral("Lookup/Password"), def).toString();
}

// The same password always gives the same key. Changing the prefix, the hash or the quoting would
// leave files made earlier unreadable.
QString LookupCipherKey(const QString &password) {
    QByteArray material = QByteArrayLiteral("qvbook lookup key\n") + password.toUtf8();
    const QByteArray hex = QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex();
    material.fill('\0');
    return QStringLiteral("x'") + QString::fromLatin1(hex) + QLatin1Char('\'');
}

void OpenLookupDatabase(db::Connection &conn, const QString &path, const QString &password, bool readOnly) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("unable to open database file: ") + path);
    // The literal has 15 characters, and length 16 takes in its terminating null byte, which
    // belongs to the SQLite header. A file shorter than 16 bytes never matches and is treated as
    // encrypted.
    const bool plain = f.read(16) == QByteArray("SQLite format 3", 16);
    f.close();
    if (plain || password.isEmpty()) {
        conn.open(path, QString(), readOnly);
        return;
    }
    QString key = LookupCipherKey(password);
    try {
        // A failure passes through the handler, so the local key text is overwritten on both ways
        // out and the caller still gets the original exception.
        conn.open(path, key, readOnly);
    } catch (...) {
        key.fill(QLatin1Char('0'));
        throw;
    }
    key.fill(QLatin1Char('0'));
}

// The connection must be open. The result is one of two fixed words, so callers can put it into
// the SQL text, where a bound parameter could not name a column.
QString CodeRowOrder(db::Connection &conn) {
    return conn.columnNames(QStringLiteral("CODE")).contains(QLatin1String("ID"), Qt::CaseInsensitive)
               ? QStringLiteral("ID")
               : QStringLiteral("rowid");
}

void CreateCityTable(db::Connection &conn) {
    conn.execScript(QStringLiteral("CREATE TABLE CODE ("
                                   " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   " short varchar(10) COLLATE NOCASE,"
                                   " province varchar(50) COLLATE NOCASE,"
                                   " area varchar(50) COLLATE NOCASE,"
                                   " city varchar(50) COLLATE NOCASE,"
                                   " postcode varchar(10) COLLATE NOCASE," // telephone area code
                                   " zonecode varchar(10) COLLATE NOCASE," // postal code
                                   " Taxis int);"));
}

void CreateMobileTable(db::Connection &conn) {
    // Segments never overlap, so the segment of a prefix is the last one starting at or below it.
    conn.execScript(QStringLiteral("CREATE TABLE phone ("
                                   " haomaa INTEGER PRIMARY KEY,"
                                   " haomab INTEGER NOT NULL,"
                                   " area varchar(50) COLLATE NOCASE,"
                                   " type varchar(20) COLLATE NOCASE);"));
}

} // namespace qv
