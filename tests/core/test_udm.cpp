// The data module's creation steps and the shipped database.
#include "Msg.h"
#include "ProgramDir.h"
#include "Udm.h"
#include "Uupgrade.h"

#include <QCryptographicHash>
#include <QDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// DataModuleCreate reports its failures through the message log and the global DBConnected, not by
// throwing. The fixture therefore starts each test with an empty log and a fixed answer to the
// read-only question, so the result does not depend on the disk the tests run on.
struct DataModuleTest : ::testing::Test {
    void SetUp() override {
        takeMsgLog();
        ReadOnlyMediaProbe = [](const QString &) { return false; };
    }
    void TearDown() override {
        ReadOnlyMediaProbe = DefaultReadOnlyMediaProbe;
        // DataModuleCreate makes the program folder the current directory of the whole process, so
        // it is moved back to a folder that belongs to no test.
        QDir::setCurrent(QDir::tempPath());
    }
    // Taking the log also empties it, so each call returns just the messages since the previous
    // one.
    QStringList messages() {
        QStringList out;
        for (const auto &m : takeMsgLog())
            out << m.text;
        return out;
    }
};

// Comparing digests of the whole file shows a change to its bytes even where the content would
// still read the same.
QByteArray hashOf(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST_F(DataModuleTest, OpensTheShippedDatabaseWithOneTrailingSlash) {
    qvtest::ProgramDir dir;
    TDM dm;
    dm.DataModuleCreate(dir.programFile());
    EXPECT_TRUE(DBConnected);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(AppPath, dir.folder());
    EXPECT_FALSE(AppPath.endsWith("//"));
    // currentPath() has symbolic links resolved, so the expected folder must be resolved too, or a
    // linked temporary directory would fail the comparison.
    EXPECT_EQ(QDir::currentPath() + "/", QDir(dir.folder()).canonicalPath() + "/");
    // The global points into dm, so it may be used only as long as this object lives.
    EXPECT_EQ(ADOConn, &dm.ADOCM);
    EXPECT_FALSE(ReadOnlyMedia);
    EXPECT_EQ(CheckDBVersion(dm.ADOCM), "1.8");
}

TEST_F(DataModuleTest, MissingDatabaseFile) {
    // With false the folder is set up without the database file.
    qvtest::ProgramDir dir(false);
    TDM dm;
    dm.DataModuleCreate(dir.programFile());
    EXPECT_FALSE(DBConnected);
    EXPECT_EQ(messages(), QStringList{"数据库文件没找到！"});
}

TEST_F(DataModuleTest, WrongPasswordOrForeignFileGivesInitError) {
    {
        qvtest::ProgramDir dir;
        QFile ini(dir.path("dat/database.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // This entry takes the place of the usual password. A key that does not fit gives the same
        // message as a file that is no database.
        ini.write("[Database]\nPassword=not-the-key\n");
        ini.close();
        TDM dm;
        dm.DataModuleCreate(dir.programFile());
        EXPECT_FALSE(DBConnected);
        EXPECT_EQ(messages(), QStringList{"数据库初始化错误"});
    }
    {
        qvtest::ProgramDir dir(false);
        QFile f(dir.databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed because the text holds a NUL after 15 characters, where a plain C
        // string would end. 15 + 1 + 11 characters and the closing NUL make 28 bytes.
        f.write("Standard Jet DB\0 not really", 28);
        // Closing flushes the bytes to the disk; the digest taken next would otherwise miss them.
        f.close();
        const QByteArray before = hashOf(dir.databasePath());
        TDM dm;
        dm.DataModuleCreate(dir.programFile());
        EXPECT_FALSE(DBConnected);
        EXPECT_EQ(messages(), QStringList{"数据库初始化错误"});
        EXPECT_EQ(hashOf(dir.databasePath()), before);
    }
}

TEST_F(DataModuleTest, ReadOnlyMediaOpensReadOnly) {
    qvtest::ProgramDir dir;
    // The probe alone decides here: the file itself is not write-protected by the test, so the
    // refusal of the DELETE below must come from the way the connection was opened.
    ReadOnlyMediaProbe = [](const QString &) { return true; };
    TDM dm;
    dm.DataModuleCreate(dir.programFile());
    EXPECT_TRUE(DBConnected);
    EXPECT_TRUE(ReadOnlyMedia);
    EXPECT_TRUE(dm.ADOCM.isReadOnly());
    EXPECT_THROW(dm.ADOCM.exec("DELETE FROM CFIELDNAME"), db::Error);
}

TEST(DateFormat, ShortDateIsFourDigitYearTwoDigitMonthAndDay) {
    EXPECT_EQ(DateToStr(QDate(2026, 1, 5)), "2026-01-05");
    EXPECT_EQ(StrToDate("2026-01-05"), QDate(2026, 1, 5));
    // Reading is more tolerant than writing: single digits are accepted for month and day, but the
    // order must be year, month, day.
    EXPECT_EQ(StrToDate("2026-1-5"), QDate(2026, 1, 5));
    EXPECT_FALSE(StrToDate("5.1.2026").isValid());
}

TEST(ShippedDatabase, IsEncryptedAndHoldsTheFieldNameTable) {
    const QString path = QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat");
    db::Connection plain;
    EXPECT_THROW(plain.open(path, "", true), db::Error);
    db::Connection c;
    c.open(path, DatabasePassword(QString()), true);
    EXPECT_TRUE(c.isEncrypted());
    EXPECT_EQ(c.scalar("SELECT VerNumber FROM DBVER").toString(), "1.8");
    for (const char *t : {"CLIENTINFO", "CLASS", "CLASSRECORD", "CLIENTMAIN", "CONTACT", "CFIELDNAME", "SYSUSER",
                          "DICT", "TRADE", "DIARY", "ATTACHMENT", "XLOG", "DBVER"})
        EXPECT_TRUE(c.hasTable(t)) << t;
    const QStringList cols = c.columnNames("CLIENTINFO");
    // The loop below finds a column without a row or with two. The equal count adds the other
    // direction: a leftover row for a column that no longer exists would make the numbers differ.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE TableName='CLIENTINFO'").toInt(), cols.size());
    for (const QString &col : cols)
        EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE OldFieldName = ?", {col}).toInt(), 1)
            << col.toStdString();
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName='ClientID'").toString(), "ID号");
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName='PhotoPath'").toString(), "照片路径");
    EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE IsDisplay=1 AND OldFieldName IN "
                       "('IsSelect','TextColor','RangeEdit')").toInt(), 0);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM SYSUSER").toInt() + c.scalar("SELECT count(*) FROM CLASS").toInt(), 0);
}

TEST(ShippedDatabase, RecordToolsMayChangeContactFieldsButNotTheKeyOrBookkeeping) {
    db::Connection c;
    c.open(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), DatabasePassword(QString()), true);
    // IsModify works the opposite way to what its name suggests: 1 locks the field against the
    // record tools, 0 lets them change it.
    auto locked = [&](const char *f) {
        return c.scalar("SELECT IsModify FROM CFIELDNAME WHERE OldFieldName = ?", {QString::fromLatin1(f)}).toInt();
    };
    for (const char *f : {"ClientName", "MobileTel", "COName", "Remark", "Birthday", "CnBirthday", "AutoID"})
        EXPECT_EQ(locked(f), 0) << f;
    for (const char *f : {"ClientID", "IsSelect", "RangeEdit", "TextColor", "PhotoPath"})
        EXPECT_EQ(locked(f), 1) << f;
}

// A file that is no contact database fails to open and is left exactly as it was, on every start.
TEST_F(DataModuleTest, AFileWithoutTheCoreTablesIsAFailedOpenAndStaysAsItWas) {
    struct Case {
        // make receives the path where the program expects its database and has to leave a closed
        // file there, since the digest is taken right after it.
        const char *name;
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"empty file", [](const QString &p) { QFile f(p); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"foreign SQLite file",
         [](const QString &p) {
             db::Connection c;
             c.open(p, QString(), false, true);
             c.exec("CREATE TABLE notes (t text)");
             c.exec("INSERT INTO notes VALUES ('keep me')");
         }},
        {"contact file without users",
         [](const QString &p) {
             QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), p);
             // QFile::copy takes the permissions of the source along. If that file is
             // write-protected, the copy must be made writable before a table can be dropped.
             QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
             db::Connection c;
             c.open(p, DatabasePassword(QString()));
             // The password is right and the other tables are there, so this shows that a single
             // absent core table is enough to refuse the file.
             c.exec("DROP TABLE SYSUSER");
         }},
    };
    for (const Case &c : cases) {
        qvtest::ProgramDir dir(false);
        c.make(dir.databasePath());
        const QByteArray before = hashOf(dir.databasePath());
        // The second start shows that the first one did not add tables or otherwise turn the file
        // into one that would be accepted.
        for (int start = 0; start < 2; ++start) {
            TDM dm;
            dm.DataModuleCreate(dir.programFile());
            EXPECT_FALSE(DBConnected) << c.name;
            EXPECT_FALSE(dm.ADOCM.isOpen()) << c.name;
            EXPECT_EQ(messages(), QStringList{"数据库初始化错误"}) << c.name;
        }
        EXPECT_EQ(hashOf(dir.databasePath()), before) << c.name;
    }
}

// Another copy's commit holds the file locked for a moment: the open waits for it instead of taking
// the locked file for a wrong password.
TEST_F(DataModuleTest, ABriefWriteLockOfAnotherConnectionIsWaitedFor) {
    qvtest::ProgramDir dir;
    const QString path = dir.databasePath();
    for (int round = 0; round < 5; ++round) {
        // Declared before the thread, which holds a reference to it.
        std::atomic<bool> locked{false};
        std::thread writer([&] {
            db::Connection other;
            other.open(path, DatabasePassword(QString()));
            // An exclusive transaction keeps other connections from reading too, so even the check
            // of the password has to wait.
            other.exec("BEGIN EXCLUSIVE");
            // Sets the column to itself: a real write for the commit, but the version stays the
            // same.
            other.exec("UPDATE DBVER SET VerNumber = VerNumber");
            // Raised once the lock is held, so the open below falls within the 300 ms and not
            // before them.
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec("COMMIT");
        });
        while (!locked)
            std::this_thread::yield();
        TDM dm;
        dm.DataModuleCreate(dir.programFile());
        // A std::thread destroyed before it is joined ends the whole program, so the join comes
        // before the checks.
        writer.join();
        EXPECT_TRUE(DBConnected) << round;
        EXPECT_TRUE(messages().isEmpty()) << round;
    }
}

TEST(DatabaseOpenError, ABusyFileIsToldFromABadOne) {
    EXPECT_EQ(DatabaseOpenErrorMessage(db::Error("file is encrypted or is not a database", 26)), "数据库初始化错误");
    // 5 is SQLite's code for a busy file, 26 the one for a file that is no database. Just the busy
    // case gets the second line asking the user to try again; an exception of another type gets
    // the plain message.
    EXPECT_EQ(DatabaseOpenErrorMessage(db::Error("database is locked", 5)),
              "数据库初始化错误\n数据库文件正被另一个程序使用，请稍后再试。");
    EXPECT_EQ(DatabaseOpenErrorMessage(std::runtime_error("x")), "数据库初始化错误");
}
