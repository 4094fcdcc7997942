// Schema version check and upgrade on old databases made here.
#include "Connection.h"
#include "Uupgrade.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The tables of a database from before the upgrade steps (no DBVER, none of the added columns).
const char *kOldSchema =
    "CREATE TABLE CLIENTINFO (ClientID varchar(50) PRIMARY KEY, ClientName varchar(50), COCountry varchar(50),"
    " Birthday date);"
    "CREATE TABLE CLASS (ID int PRIMARY KEY, PID int, Caption varchar(50), ClassSort int);"
    "CREATE TABLE CLASSRECORD (AUTOID INTEGER PRIMARY KEY, CLASSID int, CID varchar(50));"
    "CREATE TABLE CLIENTMAIN (CMID varchar(50), FaceIndex int, LastModifyDate datetime, Frequency int, RCount int);"
    "CREATE TABLE CONTACT (ContactID INTEGER PRIMARY KEY, ClientID varchar(50), NextContactDate datetime);"
    "CREATE TABLE CFIELDNAME (FieldID INTEGER PRIMARY KEY, OldFieldName varchar(50), DisplayName varchar(50),"
    " DefaultDisplayName varchar(50), ViewSort int, DisplayMinWidth int, DisplayWidth int, IsFastInputView bit,"
    " IsModify bit, IsAgain bit, DefaultInputWidth int, IsExport bit, IsExportView bit, IsDisplay bit, IsSeach bit,"
    " IsSeachView bit, IsDetail bit);"
    "CREATE TABLE SYSUSER (ID INTEGER PRIMARY KEY, UserName varchar(20), Password varchar(50));"
    "CREATE TABLE CLIENTDOC (ID INTEGER PRIMARY KEY, CreatDate datetime, ModifyDate datetime, AccessDate datetime);"
    "CREATE TABLE ATTACHMENT (ID INTEGER PRIMARY KEY, Title varchar(100));"
    "INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES ('K1', 'A');"
    "INSERT INTO CONTACT (ClientID) VALUES ('K1');"
    "INSERT INTO CLIENTMAIN (CMID) VALUES ('K1');"
    "INSERT INTO CFIELDNAME (OldFieldName, DisplayName, DefaultDisplayName) VALUES ('COCountry','国家','国家');"
    "INSERT INTO CFIELDNAME (OldFieldName, DisplayName, DefaultDisplayName) VALUES ('HomeCountry','国家','国家');";

// Starts each test from the same old database. A test may then call setVersion to choose the
// starting version, passes the result of CheckDBVersion to UpgradeDatabase, and looks at the
// tables through the same connection.
struct UpgradeTest : ::testing::Test {
    void SetUp() override {
        conn.open(dir.path() + "/old.dat", "pw", false, true);
        conn.execScript(kOldSchema);
    }
    // With nullptr the DBVER table is created but left empty, which is a different case from
    // having no table.
    void setVersion(const char *v) {
        conn.execScript("CREATE TABLE DBVER(VerNumber varchar(20) NOT NULL primary key)");
        if (v)
            conn.exec("INSERT INTO DBVER VALUES (?)", {QString::fromLatin1(v)});
    }
    // The schema and the field-name rows, to tell whether anything changed.
    QString snapshot() {
        // Covers the SQL of each table, the field-name rows and the version, but not the rows of
        // other tables. DBVER must exist, so CheckDBVersion or setVersion has to run first.
        QString s;
        for (auto &r : conn.rows("SELECT name, sql FROM sqlite_master ORDER BY name"))
            s += r[0].toString() + ":" + r[1].toString() + "\n";
        for (auto &r : conn.rows("SELECT * FROM CFIELDNAME ORDER BY FieldID"))
            for (auto &v : r)
                s += v.toString() + "|";
        for (auto &r : conn.rows("SELECT VerNumber FROM DBVER"))
            s += r[0].toString();
        return s;
    }
    QString caption(const char *field) {
        return conn.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName = ?", {QString::fromLatin1(field)})
            .toString();
    }
    // Declared before conn, so it is destroyed after it: the database is closed by the time the
    // folder is removed.
    QTemporaryDir dir;
    db::Connection conn;
};

} // namespace

TEST_F(UpgradeTest, WithoutVersionTableEverythingRuns) {
    const QString v = CheckDBVersion(conn);
    EXPECT_EQ(v, "0");
    // These tables are checked before UpgradeDatabase runs: CheckDBVersion itself creates them, it
    // does not just read.
    for (const char *t : {"DBVER", "DICT", "TRADE", "DIARY", "XLOG"})
        EXPECT_TRUE(conn.hasTable(t)) << t;
    UpgradeDatabase(conn, v);
    const QStringList ci = conn.columnNames("CLIENTINFO");
    for (const char *c : {"AutoID", "IsRmBday", "IsRmCnBday", "RangeEdit", "IsSelect", "TextColor", "CnBirthday"})
        EXPECT_TRUE(ci.contains(c)) << c;
    EXPECT_TRUE(conn.columnNames("ATTACHMENT").contains("Mode"));
    EXPECT_TRUE(conn.columnNames("SYSUSER").contains("IsHide"));
    // The K1 rows were inserted before these columns existed, so the upgrade must fill in old rows
    // too: 1 for the birthday reminder, 0 for the others. A column left at NULL would also read as
    // 0 here.
    EXPECT_EQ(conn.scalar("SELECT IsRmBday FROM CLIENTINFO").toInt(), 1);
    EXPECT_EQ(conn.scalar("SELECT RangeEdit FROM CLIENTINFO").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT IsRemindOver FROM CONTACT").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT IsCnday FROM CLIENTMAIN").toInt(), 0);
    // The below-1.3 block: table names set and the country captions end as "城市".
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CFIELDNAME WHERE TableName IS NULL").toInt(), 0);
    // Both fields start with the same caption "国家" and must end up with different ones, so the
    // upgrade has to tell them apart by field name.
    EXPECT_EQ(caption("COCountry"), "城市");
    EXPECT_EQ(caption("HomeCountry"), "城市(家庭)");
    EXPECT_EQ(caption("CnBirthday"), "农历生日");
    EXPECT_EQ(caption("AutoID"), "编号");
    EXPECT_EQ(caption("RangeEdit"), "查看权限");
    EXPECT_EQ(conn.scalar("SELECT IsModify FROM CFIELDNAME WHERE OldFieldName='CnBirthday'").toInt(), 0);
    auto rows = conn.rows("SELECT VerNumber FROM DBVER");
    // A single row shows that the version was replaced, not added beside an old one. The assertion
    // also protects the access to rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "1.8");
}

TEST_F(UpgradeTest, FromOnePointFiveSkipsTheOldBlock) {
    setVersion("1.5");
    // 1.5 lies above 1.3, so the block for older versions is skipped: the captions stay "国家" and
    // the two original field rows keep a NULL TableName. Later steps still run, as the added
    // CnBirthday and the final 1.8 show.
    UpgradeDatabase(conn, CheckDBVersion(conn));
    EXPECT_TRUE(conn.columnNames("CLIENTINFO").contains("CnBirthday"));
    EXPECT_EQ(caption("COCountry"), "国家");
    EXPECT_EQ(caption("RangeEdit"), "");
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CFIELDNAME WHERE TableName IS NULL").toInt(), 2);
    EXPECT_EQ(conn.scalar("SELECT VerNumber FROM DBVER").toString(), "1.8");
}

TEST_F(UpgradeTest, CurrentOrNewerDatabaseIsLeftAlone) {
    for (const char *v : {"1.8", "2.0"}) {
        SCOPED_TRACE(v);
        // Both rounds use the same database, and setVersion creates the table, so the one of the
        // first round must go.
        conn.execScript("DROP TABLE IF EXISTS DBVER");
        setVersion(v);
        // The check adds missing tables of its own. Run before the snapshot, it leaves the
        // comparison to show the effect of UpgradeDatabase alone.
        CheckDBVersion(conn);
        const QString before = snapshot();
        UpgradeDatabase(conn, QString::fromLatin1(v));
        EXPECT_EQ(snapshot(), before);
        // A newer version must not be lowered to 1.8.
        EXPECT_EQ(conn.scalar("SELECT VerNumber FROM DBVER").toString(), QString::fromLatin1(v));
    }
}

TEST_F(UpgradeTest, EmptyVersionTableCountsAsZeroAndTwiceAddsNothing) {
    setVersion(nullptr);
    EXPECT_EQ(CheckDBVersion(conn), "0");
    UpgradeDatabase(conn, "0");
    const QString once = snapshot();
    // Without its row the version counts as "0" again, so the steps run a second time on a
    // database that already has their columns and rows. Each step must notice that, or it would
    // fail on an existing column or add a field row twice.
    conn.exec("DELETE FROM DBVER");
    UpgradeDatabase(conn, CheckDBVersion(conn));
    EXPECT_EQ(snapshot(), once);
}

TEST_F(UpgradeTest, BadVersionTextIsAClearError) {
    setVersion("v1.x");
    // The check hands the text on unread; it is the upgrade that has to turn it into a number and
    // refuses it.
    const QString v = CheckDBVersion(conn);
    try {
        UpgradeDatabase(conn, v);
        // Reached if the upgrade accepts the text. FAIL records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains("v1.x"));
    }
}
