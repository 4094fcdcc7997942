#include "Ucompact.h"

#include "Connection.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qv {
namespace {

bool syncPath(const QString &path, bool directory) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool CompactDatabase(const QString &dbFile, const QString &tempFile, const QString &password,
                     QString *error) {
    auto fail = [&](const QString &why) {
        QFile::remove(tempFile);
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo::exists(dbFile))
        return fail(QStringLiteral("数据库文件没找到！"));
    QFile::remove(tempFile);
    // The copy goes into an empty file made here: a connection opened without the create flag
    // cannot make the file it attaches.
    {
        QFile empty(tempFile);
        if (!empty.open(QIODevice::WriteOnly))
            return fail(empty.errorString());
    }
    try {
        {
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
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    QFile::setPermissions(tempFile, QFile::permissions(dbFile));
    if (!syncPath(tempFile, false))
        return fail(QStringLiteral("cannot write ") + tempFile);
    if (std::rename(QFile::encodeName(tempFile).constData(), QFile::encodeName(dbFile).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    syncPath(QFileInfo(dbFile).absolutePath(), true);
    return true;
}

} // namespace qv
