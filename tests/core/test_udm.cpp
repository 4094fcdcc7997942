// The data module's creation steps and the shipped database.
#include "Msg.h"
#include "ProgramDir.h"
#include "Udm.h"
#include "Uupgrade.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct DataModuleTest : ::testing::Test {
    void SetUp() override {
        takeMsgLog();
        ReadOnlyMediaProbe = [](const QString &) { return false; };
    }
    void TearDown() override {
        ReadOnlyMediaProbe = DefaultReadOnlyMediaProbe;
        QDir::setCurrent(QDir::tempPath());
    }
    QStringList messages() {
        QStringList out;
        for (const auto &m : takeMsgLog())
            out << m.text;
        return out;
    }
};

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
    EXPECT_EQ(QDir::currentPath() + "/", QDir(dir.folder()).canonicalPath() + "/");
    EXPECT_EQ(ADOConn, &dm.ADOCM);
    EXPECT_FALSE(ReadOnlyMedia);
    EXPECT_EQ(CheckDBVersion(dm.ADOCM), "1.8");
}

TEST_F(DataModuleTest, MissingDatabaseFile) {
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
        f.write("Standard Jet DB\0 not really", 28);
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
    EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE TableName='CLIENTINFO'").toInt(), cols.size());
    for (const QString &col : cols)
        EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE OldFieldName = ?", {col}).toInt(), 1)
            << col.toStdString();
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName='ClientID'").toString(), "ID号");
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName='PhotoPath'").toString(), "照片路径");
    EXPECT_EQ(c.scalar("SELECT count(*) FROM CFIELDNAME WHERE IsDisplay=1 AND OldFieldName IN "
                       "('IsSelect','TextColor','RangeEdit')").toInt(), 0);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM SYSUSER").toInt() + c.scalar("SELECT count(*) FROM CLASS").toInt(), 0);
}

TEST(ShippedDatabase, RecordToolsMayChangeContactFieldsButNotTheKeyOrBookkeeping) {
    db::Connection c;
    c.open(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), DatabasePassword(QString()), true);
    auto locked = [&](const char *f) {
        return c.scalar("SELECT IsModify FROM CFIELDNAME WHERE OldFieldName = ?", {QString::fromLatin1(f)}).toInt();
    };
    for (const char *f : {"ClientName", "MobileTel", "COName", "Remark", "Birthday", "CnBirthday", "AutoID"})
        EXPECT_EQ(locked(f), 0) << f;
    for (const char *f : {"ClientID", "IsSelect", "RangeEdit", "TextColor", "PhotoPath"})
        EXPECT_EQ(locked(f), 1) << f;
}
