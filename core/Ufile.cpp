/*
 * Normalises paths, starts other programs, and answers questions about the disk and the network
 * from the operating system. Paths inside the program folder are built with
 * IncludeTrailingPathDelimiter or QDir, and program starts go through the replaceable
 * ProgramStarter. Failures come back as false rather than as exceptions.
 */
#include "Ufile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qv {

// Both "/a" and "/a//" give "/a/". An empty folder gives "/", the root.
QString IncludeTrailingPathDelimiter(const QString &folder) {
    QString f = folder;
    while (f.endsWith(QLatin1String("//")))
        f.chop(1);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString ProgramRelativePath(const QString &path, const QString &appPath) {
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return IncludeTrailingPathDelimiter(appPath) + path;
}

bool DeleteFileIfExists(const QString &path) {
    QFileInfo fi(path);
    // exists() follows links and is false for a link whose target is gone; the second test catches
    // that link so that it is removed as well.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    return QFile::remove(path);
}

namespace {
bool DefaultProgramStarter(const QString &program) {
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}
} // namespace

std::function<bool(const QString &)> ProgramStarter = DefaultProgramStarter;

bool StartProgram(const QString &program) {
    // An empty ProgramStarter yields false instead of the exception that calling an empty
    // std::function would raise.
    return ProgramStarter && ProgramStarter(program);
}

bool StartCompanionProgram(const QString &appPath, const QString &name) {
    const QString file = IncludeTrailingPathDelimiter(appPath) + name;
    if (!QFileInfo(file).isExecutable())
        return false;
    return StartProgram(file);
}

bool CheckUpdateMarkers(const QString &appPath) {
    QDir dir(appPath);
    // Sorting by name fixes which marker is taken when there are several.
    const QStringList markers = dir.entryList({QStringLiteral("*.qvp")}, QDir::Files, QDir::Name);
    for (const QString &marker : markers) {
        QFile f(dir.filePath(marker));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(f.readLine()).trimmed();
        f.close();
        // Only a plain program name of the program folder: a marker must not start anything else.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
            name == QLatin1String("."))
            continue;
        const QString program = dir.filePath(name);
        if (!QFileInfo(program).isFile() || !QFileInfo(program).isExecutable())
            continue;
        // The marker goes before the start, so the next start of the main program does not find it
        // and run the same program again. If the start fails, the loop goes on with the next
        // marker.
        QFile::remove(f.fileName());
        if (StartProgram(program))
            return true;
    }
    return false;
}

bool IsConnectedToInternet() {
    QFile route(QStringLiteral("/proc/net/route"));
    if (!route.open(QIODevice::ReadOnly))
        return false;
    route.readLine(); // header
    while (!route.atEnd()) {
        // The fields are interface, destination, gateway and flags, the last in hexadecimal:
        // "0003" & 0x2 is 2, so that route uses a gateway. The size test keeps a short line from
        // being indexed past its end.
        const QList<QByteArray> f = route.readLine().simplified().split(' ');
        // Destination 00000000 with the gateway flag (0x2) is the default route.
        if (f.size() > 3 && f[1] == "00000000" && (f[3].toInt(nullptr, 16) & 0x2))
            return true;
    }
    return false;
}

QString DiskFullMessage(const QString &folder) {
    return QStringLiteral("磁盘空间已满，不能写入文件夹：%1").arg(QDir::toNativeSeparators(folder));
}

bool IsDiskFull(int error, const QString &folder, qint64 needed) {
    if (error == ENOSPC || error == EDQUOT)
        return true;
    // Writes through Qt's buffers often lose errno on the way; a full disk still shows as no room.
    const QStorageInfo disk(folder);
    // The lower bound of 1 makes a disk with 0 bytes left count as full even when needed is 0.
    // With needed at 4096, 4095 free bytes mean full and 4096 do not. A folder whose storage
    // cannot be determined does not count as full.
    return disk.isValid() && disk.bytesAvailable() < qMax<qint64>(needed, 1);
}

QString DatabaseInUseMessage() {
    return QStringLiteral("数据库文件正被另一个程序使用，请先关闭其他正在使用它的程序，再执行此操作。");
}

// Syncing the folder matters after creating or renaming a file: fsync on the file alone need not
// make its directory entry durable. With directory set, O_DIRECTORY makes the open fail if path is
// not a folder.
bool SyncPath(const QString &path, bool directory) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace qv
