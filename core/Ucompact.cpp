/*
 * Runs one straight sequence: lock, empty target file, export, check, sync, rename. The early
 * exits go through two lambdas that delete the temporary file and fill the caller's texts, so a
 * failing step only has to return their result. The lock object lives until the function returns
 * and so covers the rename as well.
 */
#include "Ucompact.h"

#include "Connection.h"
#include "Ufile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {
bool CompactDatabase(const QString &dbFile, const QString &tempFile, const QString &password,
                     QString *error, QString *userMessage) {
    const QString folder = QFileInfo(tempFile).absolutePath();
    auto fail = [&](const QString &why, const QString &forUser = QString()) {
        QFile::remove(tempFile);
        if (error)
            *error = why;
        if (userMessage)
            *userMessage = forUser;
        return false;
    };
    auto failWrite = [&](const QString &why, int code) {
        return fail(why, IsDiskFull(code, folder, QFileInfo(dbFile).size()) ? DiskFullMessage(folder) : QString());
    };
    if (!QFileInfo::exists(dbFile))
        return fail(QStringLiteral("数据库文件没找到！"));
    db::FileUseLock exclusive;
    if (!exclusive.tryLockExclusive(dbFile))
        return fail(QStringLiteral("database file in use: ") + dbFile, DatabaseInUseMessage());
    QFile::remove(tempFile);
    // The copy goes into an empty file made here: a connection opened without the create flag
    // cannot make the file it attaches.
    {
        QFile empty(tempFile);
        if (!empty.open(QIODevice::WriteOnly))
            return failWrite(empty.errorString(), errno);
    }
    try {
        {
            // The inner block destroys this connection before the copy is opened for checking.
            db::Connection source;
            source.open(dbFile, password);
            source.exportTo(tempFile);
        }
        // The copy must open with the same password and read as a whole before it takes the place.
        db::Connection copy;
        copy.open(tempFile, password, true);
        const QString check = copy.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        copy.close();
        if (check != QLatin1String("ok"))
            return fail(check);
    } catch (const db::Error &e) {
        // The low byte of an SQLite code is the primary result, so 0x010D would also count as 13.
        // That is SQLITE_FULL, turned into ENOSPC because failWrite works with errno values; other
        // codes become 0.
        constexpr int kSqliteFull = 13;
        return failWrite(e.message(), (e.code() & 0xFF) == kSqliteFull ? ENOSPC : 0);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // The rename brings the new file's own mode along, so the original's permissions are copied
    // first.
    QFile::setPermissions(tempFile, QFile::permissions(dbFile));
    if (!SyncPath(tempFile, false))
        return failWrite(QStringLiteral("cannot write ") + tempFile, errno);
    // On POSIX, std::rename replaces an existing target in one step, whereas QFile::rename refuses
    // to overwrite.
    if (std::rename(QFile::encodeName(tempFile).constData(), QFile::encodeName(dbFile).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    SyncPath(QFileInfo(dbFile).absolutePath(), true);
    return true;
}

} // namespace qv
