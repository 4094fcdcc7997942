// Compaction, the start-up update markers and the path routines.
#include "Connection.h"
#include "ProgramDir.h"
#include "Ucompact.h"
#include "Udm.h"
#include "Ufile.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qv;

TEST(CompactTest, ReplacesTheFileWithAnEqualCopyAndLeavesNoTemporaryFile) {
    qvtest::ProgramDir dir;
    const QString pw = DatabasePassword(dir.folder());
    {
        // The inner block closes this connection before the compaction, which has to replace the
        // file it had open.
        db::Connection c;
        c.open(dir.databasePath(), pw);
        db::Transaction t(c);
        c.exec("CREATE TABLE T(x)");
        for (int i = 0; i < 500; ++i)
            c.exec("INSERT INTO T VALUES(?)", {QString(200, QLatin1Char('a'))});
        // Rows 1 to 10 stay and 490 rows of 200 characters go. SQLite keeps the freed pages in the
        // file, so there is something for the compaction to win back and the size check below can
        // be strict.
        c.exec("DELETE FROM T WHERE rowid > 10");
        t.commit();
    }
    const qint64 before = QFileInfo(dir.databasePath()).size();
    QString error;
    ASSERT_TRUE(CompactDatabase(dir.databasePath(), dir.path("dat/datatemp.dat"), pw, &error))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path("dat/datatemp.dat")));
    EXPECT_LT(QFileInfo(dir.databasePath()).size(), before);
    db::Connection c;
    // Opening with the same password and finding the file encrypted shows that the copy kept its
    // encryption; CLIENTINFO stands for the tables that were there before the test.
    c.open(dir.databasePath(), pw);
    EXPECT_TRUE(c.isEncrypted());
    EXPECT_EQ(c.scalar("SELECT count(*) FROM T").toInt(), 10);
    EXPECT_TRUE(c.hasTable("CLIENTINFO"));
}

TEST(CompactTest, FailureLeavesTheOriginalAsItWas) {
    qvtest::ProgramDir dir;
    QFile f(dir.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    QString error;
    EXPECT_FALSE(CompactDatabase(dir.databasePath(), dir.path("dat/datatemp.dat"), "wrong password", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path("dat/datatemp.dat")));
    // The file is opened again by its path, so a replaced file would be noticed as well as a
    // changed one. The comparison is byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    // A missing source fails in the same way, here without the error argument, which is optional.
    EXPECT_FALSE(CompactDatabase(dir.path("dat/none.dat"), dir.path("dat/datatemp.dat"), "x"));
}

TEST(UpdateMarkerTest, OnlyAMarkerNamingAProgramOfTheFolderStartsIt) {
    qvtest::ProgramDir dir(false);
    QStringList started;
    // The starter is a global function object. The test swaps in one that only records the path,
    // so no program runs, and puts the old one back at the end because the recorder refers to a
    // local list.
    auto saved = ProgramStarter;
    ProgramStarter = [&](const QString &p) {
        started << p;
        return true;
    };
    auto write = [&](const QString &name, const QByteArray &text, bool exec = false) {
        QFile f(dir.path(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        if (exec)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    EXPECT_FALSE(CheckUpdateMarkers(dir.folder())) << "no marker";
    // Three markers that must start nothing: a path leading out of the folder, a name with no
    // file, and a file without the execute permission.
    write("a.qvp", "../../bin/sh\n");
    write("b.qvp", "missingtool\n");
    write("c.qvp", "notexec\n");
    write("notexec", "x");
    EXPECT_FALSE(CheckUpdateMarkers(dir.folder()));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path("b.qvp"))) << "unusable markers stay";
    write("dbtool", "#!/bin/sh\n", true);
    write("d.qvp", "dbtool\n");
    // The three unusable markers are still there, so the check has to pass over them to reach
    // d.qvp. The marker that was used is deleted; otherwise the next start would run the program
    // again.
    EXPECT_TRUE(CheckUpdateMarkers(dir.folder()));
    EXPECT_EQ(started, QStringList{dir.path("dbtool")});
    EXPECT_FALSE(QFile::exists(dir.path("d.qvp")));
    ProgramStarter = saved;
}

// Several trailing separators become one, an absolute path is returned unchanged, and an empty
// path stays empty instead of turning into the program folder.
TEST(PathTest, ProgramRelativePaths) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b//"), "/a/b/");
    EXPECT_EQ(ProgramRelativePath("DatBak/x.pim", "/p/"), "/p/DatBak/x.pim");
    EXPECT_EQ(ProgramRelativePath("/abs/x.pim", "/p/"), "/abs/x.pim");
    EXPECT_EQ(ProgramRelativePath("", "/p/"), "");
}
