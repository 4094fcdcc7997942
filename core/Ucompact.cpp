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
    if (!SyncPath(tempFile, false))
        return fail(QStringLiteral("cannot write ") + tempFile);
    if (std::rename(QFile::encodeName(tempFile).constData(), QFile::encodeName(dbFile).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    SyncPath(QFileInfo(dbFile).absolutePath(), true);
    return true;
}

} // namespace qv
