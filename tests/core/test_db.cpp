// The database layer: opening with and without the key, transactions, datasets posting to one table.
#include "Connection.h"
#include "Dataset.h"
#include "DatasetModel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv::db;

namespace {

// Hashes the content alone, so two results are equal only if the file's bytes are the same.
QByteArray fileHash(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Gives each test its own encrypted file with three small tables. conn is declared after dir and
// is therefore destroyed first, before the temporary directory is removed.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() + "/t.dat";
        // The last argument allows the file to be created; the one before it asks for read-only
        // access.
        conn.open(path, "secret", false, true);
        // The ID and name columns of CLIENTINFO ignore case, which the look-ups with "k9" rely on;
        // CLIENTMAIN's key has no such collation. RCount exists only in CLIENTMAIN, which lets the
        // join test tell the two tables apart.
        conn.execScript("CREATE TABLE CLIENTINFO (ClientID varchar(50) PRIMARY KEY COLLATE NOCASE, ClientName "
                        "varchar(50) COLLATE NOCASE, RangeEdit int DEFAULT 0);"
                        "CREATE TABLE CLIENTMAIN (CMID varchar(50) PRIMARY KEY, RCount int);"
                        "CREATE TABLE CONTACT (ContactID INTEGER PRIMARY KEY AUTOINCREMENT, ClientID varchar(50), Remark text);"
                        "INSERT INTO CLIENTINFO VALUES ('K1','张三',0),('K2','李四',0),('K3','王五',0);"
                        "INSERT INTO CLIENTMAIN VALUES ('K1',1),('K2',2),('K3',3);");
    }
    QTemporaryDir dir;
    QString path;
    Connection conn;
};

} // namespace

TEST_F(DbTest, EncryptedFileOpensOnlyWithItsKey) {
    conn.close();
    Connection other;
    EXPECT_THROW(other.open(path, "wrong"), Error);
    // An empty password is an error on an encrypted file and does not open it as a plain one.
    EXPECT_THROW(other.open(path, ""), Error);
    other.open(path, "secret");
    EXPECT_TRUE(other.isEncrypted());
    EXPECT_EQ(other.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 3);
}

TEST_F(DbTest, PlainFileOpensWithAnyPassword) {
    Connection plain;
    const QString p = dir.path() + "/plain.db";
    // An empty password on creation gives an unencrypted file. The password passed on reopening is
    // then ignored, and isEncrypted() reports how the file really is.
    plain.open(p, "", false, true);
    plain.exec("CREATE TABLE t(x)");
    plain.close();
    plain.open(p, "whatever");
    EXPECT_FALSE(plain.isEncrypted());
    // Table names are looked up without regard to case: it was created as "t".
    EXPECT_TRUE(plain.hasTable("T"));
}

TEST_F(DbTest, ForeignOrDamagedFileIsRefusedAndLeftAlone) {
    const QString p = dir.path() + "/foreign.dat";
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes are neither a plain database nor one encrypted with the key.
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QByteArray before = fileHash(p);
    Connection c;
    EXPECT_THROW(c.open(p, "secret"), Error);
    // Without the create argument a missing file is an error; no empty database takes its place.
    EXPECT_THROW(c.open(dir.path() + "/missing.dat", "secret"), Error);
    // A failed open must not have written to the file, not even a header.
    EXPECT_EQ(fileHash(p), before);
}

TEST_F(DbTest, ReadOnlyConnectionRefusesWrites) {
    conn.close();
    Connection ro;
    // The key is still needed for reading; only the write below is refused.
    ro.open(path, "secret", true);
    EXPECT_TRUE(ro.isReadOnly());
    EXPECT_THROW(ro.exec("DELETE FROM CLIENTINFO"), Error);
}

TEST_F(DbTest, BoundValuesKeepQuotesAndNowIsADateTimeText) {
    conn.exec("INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES (?, ?)", {"K9", "O'Brien \"Bob\""});
    // The lower-case "k9" finds "K9" through the column's NOCASE collation, and both kinds of
    // quote come back unchanged.
    EXPECT_EQ(conn.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = ?", {"k9"}).toString(),
              "O'Brien \"Bob\"");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(conn.scalar("SELECT Now()").toString())
                    .hasMatch());
    // One placeholder with no values is an error, so a forgotten parameter does not pass silently.
    EXPECT_THROW(conn.exec("SELECT ?", {}), Error);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted) {
    {
        // Leaves the scope without commit(), so the destructor rolls the deletion back.
        Transaction tx(conn);
        conn.exec("DELETE FROM CLIENTINFO");
    }
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 3);
    {
        Transaction outer(conn);
        conn.exec("DELETE FROM CLIENTINFO WHERE ClientID='K1'");
        {
            // The inner transaction undoes its own work only. K1's deletion by the outer one
            // survives, so 3 - 1 = 2 rows remain; a count of 0 would mean the inner deletion had
            // stuck, and 3 that the outer one was lost.
            Transaction inner(conn);
            conn.exec("DELETE FROM CLIENTINFO");
        }
        outer.commit();
    }
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 2);
}

TEST_F(DbTest, GbkCollationOrdersNamesByPinyin) {
    // The order is li, wang, zhang. By Unicode code point 张三 would come first, so the result
    // depends on the collation.
    auto r = conn.rows("SELECT ClientName FROM CLIENTINFO ORDER BY ClientName COLLATE GBK");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][0].toString(), "李四");
    EXPECT_EQ(r[1][0].toString(), "王五");
    EXPECT_EQ(r[2][0].toString(), "张三");
}

TEST_F(DbTest, JoinedDatasetPostsOnlyToItsUniqueTable) {
    Dataset ds(&conn);
    ds.setSql("SELECT CI.*, CM.RCount FROM CLIENTINFO AS CI LEFT JOIN CLIENTMAIN AS CM ON CI.ClientID = CM.CMID "
              "ORDER BY CI.ClientID");
    // Names the table that posts and deletions go to; the joined columns of CLIENTMAIN are then
    // for reading.
    ds.setUniqueTable("CLIENTINFO");
    ds.open();
    ASSERT_EQ(ds.recordCount(), 3);
    ds.moveTo(1);
    // Setting a value while browsing switches the dataset to the Edit state, with no separate
    // call.
    ds.setValue("ClientName", "O'Neil");
    // RCount comes from the other table. Setting it raises no error, but post() leaves it out, and
    // CLIENTMAIN still holds 2 for K2.
    ds.setValue("RCount", 99);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(conn.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID='K2'").toString(), "O'Neil");
    EXPECT_EQ(conn.scalar("SELECT RCount FROM CLIENTMAIN WHERE CMID='K2'").toInt(), 2);
    EXPECT_EQ(ds.text("ClientName"), "O'Neil");

    ds.append();
    ds.setValue("ClientID", "K4");
    ds.setValue("ClientName", "赵六");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.value("RangeEdit").toInt(), 0) << "defaults are read back after an insert";
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTMAIN").toInt(), 3);

    // Cancelling an insert takes the new row out of the dataset again, and nothing reaches the
    // database.
    ds.insert();
    ds.setValue("ClientID", "K5");
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 4);

    // locate() ignores case, so "k1" finds K1. The removal then deletes the CLIENTINFO row and
    // leaves the joined CLIENTMAIN row in place.
    ASSERT_TRUE(ds.locate("ClientID", "k1"));
    ds.remove();
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTINFO WHERE ClientID='K1'").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTMAIN WHERE CMID='K1'").toInt(), 1);
}

TEST_F(DbTest, DatasetCancelEditAndRefreshKeepPosition) {
    Dataset ds(&conn);
    ds.setSql("SELECT * FROM CLIENTINFO ORDER BY ClientID");
    ds.open();
    ds.moveTo(2);
    ds.setValue("ClientName", "x");
    // The pending value is visible before post(), and cancel() brings the stored one back.
    EXPECT_EQ(ds.text("ClientName"), "x");
    ds.cancel();
    EXPECT_EQ(ds.text("ClientName"), "王五");
    // K0 sorts before the others and pushes K3 from row 2 to row 3. The position must follow the
    // record, because staying at index 2 would show K2.
    conn.exec("INSERT INTO CLIENTINFO (ClientID) VALUES ('K0')");
    ds.refresh();
    EXPECT_EQ(ds.text("ClientID"), "K3");
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(DbTest, CounterKeyIsReadBackAfterInsert) {
    Dataset ds(&conn);
    ds.setSql("SELECT * FROM CONTACT");
    ds.open();
    ds.append();
    ds.setValue("ClientID", "K1");
    // ContactID was never set. The database assigns it, and post() has to fetch it for later edits
    // to find the row.
    ds.post();
    EXPECT_GT(ds.value("ContactID").toLongLong(), 0);
}

TEST_F(DbTest, ModelFollowsDataset) {
    Dataset ds(&conn);
    ds.setSql("SELECT ClientID, ClientName FROM CLIENTINFO ORDER BY ClientID");
    // The model is attached before the dataset is opened, so it must pick up the rows and columns
    // when open() runs. Captions are set by field name and can therefore be given this early.
    DatasetModel model(&ds);
    model.setCaption("ClientName", "姓名");
    ds.open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "姓名");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "张三");
    ds.append();
    // An appended row shows in the model before it is posted, and cancel() removes it from there
    // too.
    EXPECT_EQ(model.rowCount(), 4);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_GT(ds.memoryUsed(), 0);
}

TEST_F(DbTest, LargeAndSmallRowsReadBackExactly) {
    // 70000 characters of three UTF-8 bytes each make 210000 bytes for a single field.
    const QString big(70000, QChar(0x4E2D));
    conn.exec("INSERT INTO CONTACT (ClientID, Remark) VALUES ('K1', ?), ('K2', ''), ('K3', NULL)", {big});
    Dataset ds(&conn);
    ds.setSql("SELECT ClientID, Remark, 1.5 AS f, x'00ff' AS b FROM CONTACT ORDER BY ContactID");
    ds.open();
    ASSERT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.text("Remark"), big);
    EXPECT_EQ(ds.value("f").toDouble(), 1.5);
    // The length is given explicitly because the data begins with a zero byte, which would end a C
    // string at once.
    EXPECT_EQ(ds.value("b").toByteArray(), QByteArray("\x00\xff", 2));
    ds.next();
    EXPECT_TRUE(ds.value("Remark").toString().isEmpty());
    // An empty text and NULL must stay distinguishable: the second row is empty but not null, and
    // the third is null.
    EXPECT_FALSE(ds.value("Remark").isNull());
    ds.next();
    EXPECT_TRUE(ds.value("Remark").isNull());
}
