// A backup or a compaction onto a full disk: the message says so and names the folder, and the
// files that were there stay as they were. Needs a small file system of its own (a tmpfs mounted for
// the test), so it runs only where the test may mount one.
#include "BackupFile.h"
#include "Ucompact.h"
#include "Udm.h"
#include "Ufile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace qv;

namespace {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray opts = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("qvtest", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, opts.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

QByteArray hashOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

const QString kShipped = QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat");

} // namespace

TEST(FullDisk, BackupSaysTheDiskIsFullAndWhere) {
    SmallDisk disk(QFileInfo(kShipped).size() / 2);
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small file system";
    try {
        WriteBackupFile(kShipped, disk.path("full.pim"), "No", kBackupInitialKey, "No");
        FAIL() << "the backup reported success on a full disk";
    } catch (const BackupError &e) {
        EXPECT_EQ(e.message(), DiskFullMessage(disk.folder()));
    }
    EXPECT_FALSE(QFile::exists(disk.path("full.pim")));
}

TEST(FullDisk, CompactionSaysTheDiskIsFullAndKeepsTheDatabase) {
    const qint64 size = QFileInfo(kShipped).size();
    SmallDisk disk(size + size / 2);
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small file system";
    const QString db = disk.path("qvdata.dat");
    ASSERT_TRUE(QFile::copy(kShipped, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = hashOf(db);
    QString error, userMessage;
    EXPECT_FALSE(CompactDatabase(db, disk.path("datatemp.dat"), DatabasePassword(QString()), &error, &userMessage));
    EXPECT_EQ(userMessage, DiskFullMessage(disk.folder())) << error.toStdString();
    EXPECT_EQ(hashOf(db), before);
    EXPECT_FALSE(QFile::exists(disk.path("datatemp.dat")));
}
