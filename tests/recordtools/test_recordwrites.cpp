// Numbering many contacts, their pinyin short names, the contact's photo and removing all contacts or
// classes: each in one transaction, within the access range, with what a second copy changed kept.
#include "ContactPhoto.h"
#include "DataModuleFixture.h"
#include "Numbering.h"
#include "ShortNames.h"
#include "Udelall.h"
#include "Udm.h"

#include <QFile>
#include <QImage>

using namespace qv;
using qvtest::DataModuleTest;

namespace {

// Puts contacts and classes in place with plain SQL, calls the routine under test and then reads
// the tables, so what counts is the stored result and not just the return value. The number of
// XLOG rows is taken before and after some bulk runs, which must add a single row however many
// records they change. Another copy of the program is played by a second connection that writes
// between this copy's reading and writing.
struct RecordWriteTest : DataModuleTest {
    void addContact(const QString &id, const QString &name, int range = 0, const QString &autoID = {}) {
        // An empty autoID is stored as NULL, which is how a contact without a number looks to
        // NumberContacts.
        conn().exec(QStringLiteral(
                        "INSERT INTO CLIENTINFO(ClientID, ClientName, RangeEdit, AutoID) VALUES(?, ?, ?, ?)"),
                    {id, name, range, autoID.isEmpty() ? QVariant() : QVariant(autoID)});
    }
    // The column name becomes part of the statement, since a name cannot be bound as a value, so
    // pass literals only. NULL and empty text both come back as an empty string.
    QString field(const QString &id, const char *column) {
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE ClientID = ?").arg(QLatin1String(column)),
                    {id})
            .toString();
    }
    int logRows() { return count(QStringLiteral("SELECT count(*) FROM XLOG")); }
};

} // namespace

TEST_F(RecordWriteTest, NumbersGoInTheOrderGivenAndKeepExistingOnesWhenAsked) {
    addContact("K1", "a");
    addContact("K2", "b", 0, "X9");
    addContact("K3", "c");
    const int logs = logRows();
    // K3 takes 7, K2 keeps X9 and uses up no number, K1 takes 8, and the unknown ID uses none
    // either. The result is the last number used, here 8.
    EXPECT_EQ(NumberContacts(conn(), {"K3", "K2", "K1", "gone"}, "A%.4d", 7, true), 8);
    EXPECT_EQ(field("K3", "AutoID"), "A0007");
    EXPECT_EQ(field("K2", "AutoID"), "X9");
    EXPECT_EQ(field("K1", "AutoID"), "A0008");
    EXPECT_EQ(logRows(), logs + 1);
    // With the last argument false existing numbers are replaced, X9 included: K1 gets 1 and K2
    // gets 2.
    EXPECT_EQ(NumberContacts(conn(), {"K1", "K2"}, "%d号", 1, false), 2);
    EXPECT_EQ(field("K2", "AutoID"), "2号");
    // With nothing to number the result is the start less one, 5 - 1 = 4, so the next run starts
    // at 5 again.
    EXPECT_EQ(NumberContacts(conn(), {}, "A%.4d", 5, true), 4) << "none used: the counter stays";
}

TEST_F(RecordWriteTest, ShortNamesWriteOnlyRowsNoOtherCopyChangedMeanwhile) {
    addContact("K1", "张三");
    addContact("K2", "李四");
    addContact("K3", "王五");
    conn().exec("UPDATE CLIENTINFO SET ClientSName = 'X' WHERE ClientID IN ('K1','K2')");
    // Rows come back in the order asked for and the unknown ID is left out: K3, K1, K2. K3 has no
    // short name yet, and its NULL reads as empty text.
    QList<TShortName> rows = ReadShortNames(conn(), {"K3", "nobody", "K1", "K2"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].clientID, "K3");
    EXPECT_EQ(rows[0].stored, "");
    EXPECT_EQ(rows[1].generated, "ZS");
    // edited is the text to be written, while stored keeps what was read and is the basis for
    // noticing a change by someone else.
    for (TShortName &s : rows)
        s.edited = s.generated;
    // The other copy changes K2 after this one read it.
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    other.exec("UPDATE CLIENTINFO SET ClientSName = 'LS2' WHERE ClientID = 'K2'");
    int skipped = 0;
    // K3 and K1 still hold what was read and are written. K2 was read as X but now holds LS2, so
    // it is skipped and counted.
    EXPECT_EQ(WriteShortNames(conn(), rows, &skipped), 2);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(field("K3", "ClientSName"), "WW");
    EXPECT_EQ(field("K1", "ClientSName"), "ZS");
    EXPECT_EQ(field("K2", "ClientSName"), "LS2") << "the other copy's change stays";
}

TEST_F(RecordWriteTest, PhotoIsScaledStoredAndRemovedWithoutTouchingForeignFiles) {
    addContact("KH-1/..", "照片");
    QImage big(1200, 900, QImage::Format_ARGB32);
    big.fill(Qt::red);
    QString why;
    ASSERT_TRUE(StoreContactPhoto(conn(), dir->folder(), "KH-1/..", big, &why)) << why.toStdString();
    const QString rel = field("KH-1/..", "PhotoPath");
    // The slash and both dots each turn into an underscore, which makes three of them.
    EXPECT_EQ(rel, "picture/KH-1___.jpg") << "the identifier cannot leave the folder";
    QImage stored(dir->path(rel));
    ASSERT_FALSE(stored.isNull());
    // Both sides are divided by four, 1200 to 300 and 900 to 225, so the proportions stay.
    EXPECT_EQ(stored.size(), QSize(300, 225));
    // A contact that is gone: no row, and the file of the last photo stays as it was.
    const QByteArray before = [&] {
        QFile f(dir->path(rel));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    conn().exec("DELETE FROM CLIENTINFO WHERE ClientID = 'KH-1/..'");
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    // The file name follows from the ID and is the same as before, so a failed update of the row
    // must leave the old picture in place, not the small blue one.
    EXPECT_FALSE(StoreContactPhoto(conn(), dir->folder(), "KH-1/..", small, &why));
    QFile f(dir->path(rel));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // No set-aside copy of the old picture may stay behind after the failure.
    EXPECT_FALSE(QFile::exists(dir->path(rel + ".old")));

    // Deleting: our own file goes unless another contact shows it; a linked picture elsewhere stays.
    addContact("A", "a");
    addContact("B", "b");
    ASSERT_TRUE(StoreContactPhoto(conn(), dir->folder(), "A", small, &why));
    // B now shows the file that was stored for A, so the file may go only when the second of them
    // lets go of it.
    conn().exec("UPDATE CLIENTINFO SET PhotoPath = 'picture/A.jpg' WHERE ClientID = 'B'");
    ASSERT_TRUE(DeleteContactPhoto(conn(), dir->folder(), "A"));
    EXPECT_TRUE(QFile::exists(dir->path("picture/A.jpg")));
    ASSERT_TRUE(DeleteContactPhoto(conn(), dir->folder(), "B"));
    EXPECT_FALSE(QFile::exists(dir->path("picture/A.jpg")));
    EXPECT_EQ(field("B", "PhotoPath"), "");
    QFile mine(dir->path("mine.jpg"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    // This path points outside the picture folder, so deleting the photo may drop the link but not
    // the file.
    conn().exec("UPDATE CLIENTINFO SET PhotoPath = ? WHERE ClientID = 'A'", {dir->path("mine.jpg")});
    ASSERT_TRUE(DeleteContactPhoto(conn(), dir->folder(), "A"));
    EXPECT_TRUE(QFile::exists(dir->path("mine.jpg")));
    EXPECT_FALSE(DeleteContactPhoto(conn(), dir->folder(), "nobody"));
}

TEST_F(RecordWriteTest, DeleteAllClientsKeepsContactsOutsideTheRange) {
    addContact("K1", "a", 0);
    addContact("K2", "b", 50);
    // Both contacts get one row in each dependent table, so a table forgotten by the deletion
    // shows as a leftover of K1, and one cleared too widely as a loss of K2.
    for (const char *id : {"K1", "K2"}) {
        conn().exec("INSERT INTO CLASSRECORD(CLASSID, CID) VALUES(1, ?)", {QString::fromLatin1(id)});
        conn().exec("INSERT INTO CLIENTMAIN(CMID) VALUES(?)", {QString::fromLatin1(id)});
        conn().exec("INSERT INTO CONTACT(ClientID) VALUES(?)", {QString::fromLatin1(id)});
        conn().exec("INSERT INTO ATTACHMENT(ClientID) VALUES(?)", {QString::fromLatin1(id)});
    }
    const int logs = logRows();
    // Level 10 reaches K1 with range 0 but not K2 with range 50.
    EXPECT_EQ(DeleteAllClients(conn(), 10), 1);
    // Each text is a table with its key column and is completed below, for example to CLASSRECORD
    // WHERE CID = 'K1'.
    for (const char *table : {"CLASSRECORD WHERE CID", "CLIENTMAIN WHERE CMID", "CONTACT WHERE ClientID",
                              "ATTACHMENT WHERE ClientID", "CLIENTINFO WHERE ClientID"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 = 'K1'").arg(QLatin1String(table))), 0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 = 'K2'").arg(QLatin1String(table))), 1)
            << table;
    }
    EXPECT_EQ(logRows(), logs + 1);
}

TEST_F(RecordWriteTest, DeleteAllClassesClearsClassTextsAndKeepsHiddenClasses) {
    // Classes already in the database would upset the exact counts below.
    conn().exec("DELETE FROM CLASS");
    conn().exec("INSERT INTO CLASS(ID, PID, Caption, RangeRefer) VALUES(1, 0, '朋友', 0), (2, 1, '秘密', 90),"
                " (3, 0, '同事', 0)");
    addContact("K1", "a");
    addContact("K2", "b");
    conn().exec("UPDATE CLIENTINFO SET ClassView = '朋友/同事' WHERE ClientID = 'K1'");
    conn().exec("UPDATE CLIENTINFO SET ClassView = '秘密/同事' WHERE ClientID = 'K2'");
    conn().exec("INSERT INTO CLASSRECORD(CLASSID, CID) VALUES(1, 'K1'), (3, 'K1'), (2, 'K2'), (3, 'K2')");
    // Level 50 removes classes 1 and 3. Class 2 has range 90 and stays, though its parent goes.
    EXPECT_EQ(DeleteAllClasses(conn(), 50), 2);
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 1);
    // With its parent deleted, class 2 would hang from an ID that no longer exists and could not
    // be reached from the root.
    EXPECT_EQ(count("SELECT PID FROM CLASS WHERE ID = 2"), 0) << "under the root now";
    // The link of K2 to class 2 is the one left, and the class text of K2 shrinks to match it.
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD"), 1);
    EXPECT_EQ(field("K1", "ClassView"), "");
    EXPECT_EQ(field("K2", "ClassView"), "秘密");
}
