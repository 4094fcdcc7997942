// The shared statement routines: runners, counts, value tests, the log row, identifiers and removal.
#include "PlayWave.h"
#include "ProgramDir.h"
#include "Udm.h"
#include "Umanage.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A fixed day keeps the generated identifiers predictable. dayId and the bulk insert further down
// spell the same date out as text, so all of them have to change together.
const QDate kDay(2026, 3, 14);

// Gives each test its own program folder and an open connection to the database in it. conn is
// declared after dir and so is destroyed first, while dir still exists.
struct ManageTest : ::testing::Test {
    qvtest::ProgramDir dir;
    db::Connection conn;

    // The password is worked out from the folder, so path and password must come from the same
    // dir.
    void SetUp() override { conn.open(dir.databasePath(), DatabasePassword(dir.folder())); }

    // The default input date places the contact on kDay, which matters to the NewClientID tests
    // because that function counts the day's contacts.
    void addContact(const QString &id, const QString &name = {}, const QDate &input = kDay) {
        conn.exec("INSERT INTO CLIENTINFO(ClientID, ClientName, InputDate) VALUES(?,?,?)", {id, name, input});
    }
    int rowsOf(const QString &table) { return GetTableCount(conn, table); }
};

// Pads the number with zeros to five digits: dayId(7) is "KH-20260314-00007".
QString dayId(int n) {
    return QStringLiteral("KH-20260314-%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// ---- runners ----

TEST_F(ManageTest, ExecSQLMessageReportsSuccessOrTheErrorsOwnText) {
    // Starts with a stale text so that a success leaving the message untouched would show.
    QString msg = "old";
    EXPECT_TRUE(ExecSQLMessage(conn, "UPDATE CLASS SET RCount = 0 WHERE 1=1", msg));
    EXPECT_EQ(msg, "执行成功！");
    EXPECT_FALSE(ExecSQLMessage(conn, "UPDATE NOSUCHTABLE SET x = 1", msg));
    EXPECT_TRUE(msg.contains("no such table: NOSUCHTABLE")) << msg.toStdString();
    EXPECT_FALSE(ExecSQLMessage(conn, "SELEC 1", msg));
    EXPECT_TRUE(msg.contains("syntax error")) << msg.toStdString();
    // Without a message argument the same bad statement is reported by false alone, not by an
    // exception.
    EXPECT_FALSE(ExecSQLQuery(conn, "SELEC 1"));
    EXPECT_TRUE(ExecSQLQuery(conn, "INSERT INTO CLASS(ID, Caption) VALUES(?, ?)", {1, "a"}));
}

TEST_F(ManageTest, SetColumnForAllClearsEveryRowAndRaisesOnFailure) {
    addContact("A");
    // The NULL row has to be set too: an update limited to rows holding 1 would leave only two
    // zeros, not three.
    conn.exec("INSERT INTO CONTACT(ClientID, IsRemindOver) VALUES('A', 1), ('B', 1), ('C', NULL)");
    EXPECT_TRUE(SetColumnForAll(conn, "CONTACT", "IsRemindOver", false));
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CONTACT WHERE IsRemindOver = 0").toInt(), 3);
    EXPECT_THROW(SetColumnForAll(conn, "NOSUCH", "IsRemindOver", false), db::Error);
    // Names are spliced into the statement, so anything but a plain name is refused before it runs.
    EXPECT_THROW(SetColumnForAll(conn, "CONTACT; DROP TABLE CLASS", "IsRemindOver", false), db::Error);
    EXPECT_TRUE(conn.hasTable("CLASS"));
}

TEST_F(ManageTest, Counts) {
    EXPECT_EQ(GetClientCount(conn), 0);
    addContact("A");
    addContact("B");
    EXPECT_EQ(GetClientCount(conn), 2);
    EXPECT_EQ(GetTableCount(conn, "CLIENTINFO"), 2);
    // A missing table raises, so a count of 0 means an empty table and not a failed query.
    EXPECT_THROW(GetTableCount(conn, "NOSUCH"), db::Error);
}

// ---- value tests ----

TEST_F(ManageTest, ThresholdsOneRowAgainstTwo) {
    addContact("A", "张三");
    // Under PID 0 朋友 stands once and 同事 twice, so one set of rows serves both the single and the
    // duplicate case of the pair test.
    conn.exec("INSERT INTO CLASS(ID, PID, Caption) VALUES(1, 0, '朋友'), (2, 0, '同事'), (3, 0, '同事')");
    // One matching row: the exists-tests say yes, the duplicate tests no.
    EXPECT_TRUE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "张三"));
    EXPECT_FALSE(HasDuplicateValue(conn, "CLIENTINFO", "ClientName", "张三"));
    EXPECT_TRUE(IntValueExists(conn, "CLASS", "ID", 1));
    EXPECT_FALSE(IntValueExists(conn, "CLASS", "ID", 9));
    EXPECT_FALSE(HasDuplicatePair(conn, "CLASS", "PID", 0, "Caption", "朋友"));
    EXPECT_TRUE(HasDuplicatePair(conn, "CLASS", "PID", 0, "Caption", "同事"));
    // Both halves of the pair must match in the same row: 同事 exists twice, but not under PID 1.
    EXPECT_FALSE(HasDuplicatePair(conn, "CLASS", "PID", 1, "Caption", "同事"));
    // The flag says that the value, passed as text, is to be compared as a number. The optional
    // last argument names a row to leave out: row 2 is the only match for ID 2, so excluding it
    // gives false, while 同事 is still found in row 3.
    EXPECT_TRUE(TableValueExists(conn, "CLASS", "ID", "2", true));
    EXPECT_FALSE(TableValueExists(conn, "CLASS", "ID", "2", true, "2"));
    EXPECT_TRUE(TableValueExists(conn, "CLASS", "Caption", "同事", false, "2"));
    EXPECT_FALSE(TableValueExists(conn, "CLASS", "Caption", "朋友", false, "1"));
    // With the numeric flag set, text that is not a number is refused with an error instead of
    // being compared.
    EXPECT_THROW(TableValueExists(conn, "CLASS", "ID", "1 OR 1=1", true), db::Error);
    // Two matching rows.
    addContact("B", "张三");
    EXPECT_TRUE(HasDuplicateValue(conn, "CLIENTINFO", "ClientName", "张三"));
    EXPECT_FALSE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "李四"));
    EXPECT_THROW(FieldValueExists(conn, "NOSUCH", "ClientName", "x"), db::Error);
}

TEST_F(ManageTest, AContactIsNeverItsOwnDuplicate) {
    addContact("A", "王五");
    EXPECT_TRUE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "王五"));
    // The last argument is the contact being edited, whose own row must not count. After B gets
    // the same name, the same call finds B.
    EXPECT_FALSE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "王五", "A"));
    addContact("B", "王五");
    EXPECT_TRUE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "王五", "A"));
}

TEST_F(ManageTest, QuotesInValuesAreFoundExactly) {
    const QStringList stored{"O'Brien", "say \"hi\"", "a'b\"c", "x' OR '1'='1"};
    for (int i = 0; i < stored.size(); ++i)
        addContact(QString::number(i), stored[i]);
    // Each value must be found, yet not as a duplicate, which shows that it matches its own row
    // and none of the other three.
    for (const QString &v : stored) {
        EXPECT_TRUE(FieldValueExists(conn, "CLIENTINFO", "ClientName", v)) << v.toStdString();
        EXPECT_FALSE(HasDuplicateValue(conn, "CLIENTINFO", "ClientName", v)) << v.toStdString();
        EXPECT_TRUE(TableValueExists(conn, "CLIENTINFO", "ClientName", v, false)) << v.toStdString();
    }
    // Would be found if the value were placed between double quotes in the statement instead of
    // being bound.
    EXPECT_FALSE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "x\" OR \"1\"=\"1"));
    // One letter short of a stored name: the comparison is of whole values, not a contains test.
    EXPECT_FALSE(FieldValueExists(conn, "CLIENTINFO", "ClientName", "O'Brie"));
}

TEST_F(ManageTest, PhoneNumberUsedIsAContainsTestOverTheSevenColumns) {
    for (const char *col : {"COTel", "COFax", "MobileTel", "MobileTel2", "MoveTel", "HomeTel", "HomeFax"}) {
        SCOPED_TRACE(col);
        // Clearing the table leaves one contact with the number in the tested column only, so a
        // column missing from the search cannot be covered by another.
        conn.exec("DELETE FROM CLIENTINFO");
        addContact("A");
        conn.exec(QStringLiteral("UPDATE CLIENTINFO SET %1 = '010-62345678'").arg(col));
        EXPECT_TRUE(PhoneNumberUsed(conn, "CLIENTINFO", "4567"));
        EXPECT_TRUE(PhoneNumberUsed(conn, "CLIENTINFO", "010-62345678"));
        EXPECT_FALSE(PhoneNumberUsed(conn, "CLIENTINFO", "9999"));
        // Contact A holds the number but is the one left out, so nothing remains to match.
        EXPECT_FALSE(PhoneNumberUsed(conn, "CLIENTINFO", "4567", "A"));
    }
    addContact("B");
    conn.exec("UPDATE CLIENTINFO SET HomeTel = '13912345678' WHERE ClientID = 'B'");
    // A still has its number in HomeFax from the last round, but is excluded; the match comes from
    // 4567 inside B's 13912345678.
    EXPECT_TRUE(PhoneNumberUsed(conn, "CLIENTINFO", "4567", "A"));
    EXPECT_FALSE(PhoneNumberUsed(conn, "CLIENTINFO", "4567' OR '1'='1"));
}

// ---- operation log ----

TEST_F(ManageTest, LogRowKeepsQuotesAndCutsOverLongTexts) {
    // OperatorName is shared by the whole program, so the old value is kept and put back on the
    // last line for the tests that follow.
    const QString saved = OperatorName;
    OperatorName = "admin";
    EXPECT_TRUE(WriteXLog(conn, "删除了记录 O'Brien \"x\""));
    auto rows = conn.rows("SELECT Operator, Remark, WriteDate FROM XLOG");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "admin");
    EXPECT_EQ(rows[0][1].toString(), "删除了记录 O'Brien \"x\"");
    // Parsing also pins the stored form: a text in any other layout gives an invalid date, which
    // does not equal today's. The time of day is not compared.
    EXPECT_EQ(QDateTime::fromString(rows[0][2].toString(), "yyyy-MM-dd hh:mm:ss").date(),
              QDate::currentDate());

    // Both texts are longer than their columns allow. size() counts UTF-16 units, so the limits
    // are in characters of this kind and not in encoded bytes.
    OperatorName = QString(120, QChar(u'操'));
    EXPECT_TRUE(WriteXLog(conn, QString(300, QChar(u'长'))));
    // The first log row is still there; descending ID puts the new one at index 0.
    rows = conn.rows("SELECT Operator, Remark FROM XLOG ORDER BY ID DESC");
    EXPECT_EQ(rows[0][0].toString().size(), kLogOperatorWidth);
    EXPECT_EQ(rows[0][1].toString().size(), kLogRemarkWidth);

    // A log row that cannot be written is no error for the operation it logs.
    conn.exec("DROP TABLE XLOG");
    EXPECT_FALSE(WriteXLog(conn, "x"));
    // A closed connection is the second way to fail, and again the answer is false and no
    // exception.
    conn.close();
    EXPECT_FALSE(WriteXLog(conn, "x"));
    OperatorName = saved;
}

// ---- files and sound ----

TEST_F(ManageTest, FileSizeByName) {
    QFile f(dir.path("a.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();
    EXPECT_EQ(GetFileSizeByName(dir.path("a.bin")), 1234);
    // The name may be a pattern, in which case the size of the matching file is returned.
    EXPECT_EQ(GetFileSizeByName(dir.path("*.bin")), 1234);
    // Nothing found gives 0, not a negative number or an exception.
    EXPECT_EQ(GetFileSizeByName(dir.path("missing.bin")), 0);
    EXPECT_EQ(GetFileSizeByName(dir.path("*.none")), 0);
    EXPECT_EQ(GetFileSizeByName(dir.path("dat")), 0);
}

TEST_F(ManageTest, PlayWaveFileStartsOnlyAWaveFile) {
    EXPECT_FALSE(PlayWaveFile(dir.path("sound/none.wav")));
    // Has the right extension but the wrong content, so the decision cannot rest on the file name.
    QFile text(dir.path("not.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a wave file at all");
    text.close();
    EXPECT_FALSE(PlayWaveFile(text.fileName()));

    // 0.05 s of silence, 8 kHz mono 16-bit.
    const int samples = 400;
    QByteArray wav("RIFF");
    // RIFF numbers are stored lowest byte first, so 8000 (0x1F40) is written as 40 1F 00 00 on any
    // machine.
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav += char(v >> (8 * i));
    };
    auto u16 = [&](quint16 v) {
        wav += char(v);
        wav += char(v >> 8);
    };
    // The RIFF size counts the bytes after this field: 36 of remaining headers plus 800 of data,
    // 836 in all.
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    // Format chunk of 16 bytes: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes a
    // sample frame, 16 bits. The comma operator fixes the order from left to right, which the
    // header layout depends on.
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    wav += "data";
    u32(samples * 2);
    wav += QByteArray(samples * 2, '\0');
    QFile w(dir.path("remind.wav"));
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write(wav);
    w.close();
    EXPECT_TRUE(PlayWaveFile(w.fileName()));
    EXPECT_TRUE(PlayWaveFile(w.fileName())); // again while the first may still play
}

// ---- identifiers ----

TEST_F(ManageTest, NewClientIDFirstOfTheDayAndNext) {
    EXPECT_EQ(NewClientID(conn, "KH", kDay), dayId(1));
    addContact(dayId(1));
    addContact(dayId(2));
    // Belongs to the day before and must not count: including it would make three contacts and the
    // next number 4 instead of 3.
    addContact("KH-20260313-00001", {}, kDay.addDays(-1));
    EXPECT_EQ(NewClientID(conn, "KH", kDay), dayId(3));
}

TEST_F(ManageTest, NewClientIDSkipsATakenNumber) {
    addContact(dayId(1));
    // Carries no day number but still counts as a contact of the day. With two contacts the first
    // number tried is 3, which the next one holds, so the result is 4; the unused number 2 is not
    // given out.
    addContact("X-IMPORTED");
    addContact(dayId(3), {}, kDay.addDays(-1)); // taken, though registered on another day
    EXPECT_EQ(NewClientID(conn, "KH", kDay), dayId(4));
    EXPECT_FALSE(IsNewClientIDFree(conn, dayId(3)));
    // Identifiers differing only in letter case count as the same one.
    EXPECT_FALSE(IsNewClientIDFree(conn, dayId(3).toLower()));
    EXPECT_TRUE(IsNewClientIDFree(conn, dayId(4)));
}

TEST_F(ManageTest, NewClientIDRefusesWhenTheDayIsFull) {
    // Fills every number of the day in one statement instead of 99999 separate inserts. substr
    // with -5 keeps the last five characters, so 7 becomes 00007 and 12345 stays as it is.
    const QString fill =
        "INSERT INTO CLIENTINFO(ClientID, InputDate) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
        "SELECT n + 1 FROM c WHERE n < 99999) SELECT 'KH-20260314-' || substr('0000' || n, -5), "
        "'2026-03-14' FROM c";
    conn.exec(fill);
    // Leaves 99998 contacts, so counting leads to 99999, which is taken; the only free number lies
    // far below.
    conn.exec("DELETE FROM CLIENTINFO WHERE ClientID = ?", {dayId(500)});
    // A number freed below the day's count is taken before refusing.
    EXPECT_EQ(NewClientID(conn, "KH", kDay), dayId(500));
    addContact(dayId(500));
    // Written as try and catch, not EXPECT_THROW, so that the message can be checked for the limit
    // and a wrongly made identifier is shown.
    try {
        const QString id = NewClientID(conn, "KH", kDay);
        ADD_FAILURE() << "made " << id.toStdString();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains("99999")) << e.message().toStdString();
    }
}

TEST_F(ManageTest, GetFreeClientID) {
    // A free identifier is returned as it was given. A taken one has its closing digits counted up
    // until a free one is found, so with 00007 and 00008 in use the answer is 00009.
    EXPECT_EQ(GetFreeClientID(conn, "KH-20260314-00007"), "KH-20260314-00007");
    addContact("KH-20260314-00007");
    EXPECT_EQ(GetFreeClientID(conn, "KH-20260314-00007"), "KH-20260314-00008");
    addContact("KH-20260314-00008");
    EXPECT_EQ(GetFreeClientID(conn, "KH-20260314-00007"), "KH-20260314-00009");
    addContact("ABCD");
    // Without closing digits there is nothing to count up, and the result does not build on the
    // given text.
    EXPECT_EQ(GetFreeClientID(conn, "ABCD"), "2001");
    addContact("KH-9999");
    // The number may grow by a digit; it neither wraps round nor stops at the old width.
    EXPECT_EQ(GetFreeClientID(conn, "KH-9999"), "KH-10000");
    EXPECT_TRUE(IsClientIDFree(conn, "KH-10000"));
    EXPECT_FALSE(IsClientIDFree(conn, "abcd"));
}

// ---- removal ----

struct RemovalTest : ManageTest {
    // Puts exactly one row for the contact into each of the five tables that counts() reads, so
    // each count equals the number of contacts added.
    void addFull(const QString &id) {
        addContact(id);
        conn.exec("INSERT INTO CLASSRECORD(CLASSID, CID) VALUES(1, ?)", {id});
        conn.exec("INSERT INTO CLIENTMAIN(CMID) VALUES(?)", {id});
        conn.exec("INSERT INTO CONTACT(ClientID) VALUES(?)", {id});
        conn.exec("INSERT INTO ATTACHMENT(ClientID) VALUES(?)", {id});
    }
    // The order of the tables is the order of the numbers in the expected vectors. The third is
    // CLIENTINFO, the contact itself.
    std::vector<int> counts() {
        std::vector<int> out;
        for (const char *t : {"CLASSRECORD", "CLIENTMAIN", "CLIENTINFO", "CONTACT", "ATTACHMENT"})
            out.push_back(rowsOf(t));
        return out;
    }
};

TEST_F(RemovalTest, DeleteClientRemovesTheFiveTablesRowsOfThatContactOnly) {
    addFull("A");
    // The quote in the identifier would break a delete that spliced it into its statement.
    addFull("B'x");
    DeleteClient(conn, "B'x");
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(conn.scalar("SELECT CID FROM CLASSRECORD").toString(), "A");
    // Removes the rows that refer to the contact but keeps the contact, hence the 1 in third
    // place.
    DeleteClientLinks(conn, "A");
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 1, 0, 0}));
    // An unknown identifier is not an error and changes nothing.
    DeleteClient(conn, "no such id");
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 1, 0, 0}));
}

TEST_F(RemovalTest, AFailingStepLeavesTheContactWhole) {
    addFull("A");
    // Only the delete on ATTACHMENT is refused. Since all five counts must stay at 1, whatever was
    // deleted before that step has to be rolled back.
    conn.exec("CREATE TRIGGER keep BEFORE DELETE ON ATTACHMENT BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_THROW(DeleteClient(conn, "A"), db::Error);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_THROW(DeleteClientLinks(conn, "A"), db::Error);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    conn.exec("DROP TRIGGER keep");
    // The same call has to succeed after two failures, so a failed removal must leave the
    // connection fit for further work.
    DeleteClient(conn, "A");
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
}

// ---- contact-log filter ----

TEST_F(ManageTest, ContactFilterBindsTheKeywordForEachColumn) {
    EXPECT_TRUE(BuildContactFilter("").isEmpty());
    const SqlFilter f = BuildContactFilter("it's");
    // The outer brackets hold the OR chain together when the filter is joined to other conditions
    // by AND.
    EXPECT_TRUE(f.sql.startsWith("((XClientName LIKE ? ESCAPE '\\') OR (ClientType LIKE ? ESCAPE '\\') OR "))
        << f.sql.toStdString();
    EXPECT_TRUE(f.sql.endsWith(" OR (Remark LIKE ? ESCAPE '\\') )")) << f.sql.toStdString();
    // One placeholder for each of 14 columns, each needing its own copy of the pattern in params.
    EXPECT_EQ(f.sql.count("LIKE ?"), 14);
    EXPECT_FALSE(f.sql.contains("it's"));
    ASSERT_EQ(f.params.size(), 14u);
    EXPECT_EQ(f.params[0].toString(), "%it's%");

    // In SQL the doubled quote stands for one, so A holds "it's". B differs only by the missing
    // quote and must not be found.
    conn.exec(
        "INSERT INTO CONTACT(ClientID, NextTaskMatter) VALUES('A', 'call: it''s urgent'), ('B', 'its')");
    const auto rows = conn.rows("SELECT ClientID FROM CONTACT WHERE " + f.sql, f.params);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "A");
}

TEST_F(ManageTest, ContactFilterMatchesWildcardsLiterally) {
    // Most rows have a near twin that a wildcard would also match: a_b and axb, or the one with a
    // backslash and cd. Unescaped, "50%" would find M as well as P.
    conn.exec("INSERT INTO CONTACT(ClientID, Remark) VALUES('P', '打折50%'), ('M', '5000元'), "
              "('U', 'a_b'), ('X', 'axb'), ('S', 'c:\\d'), ('T', 'cd')");
    struct Case {
        const char *keyword;
        QStringList ids;
    };
    // "\\" is a single backslash once compiled. "0" is an ordinary character and shows that plain
    // matching still finds both rows.
    const Case cases[] = {{"50%", {"P"}}, {"%", {"P"}}, {"a_b", {"U"}}, {"_", {"U"}}, {"\\", {"S"}}, {"0", {"M", "P"}}};
    for (const Case &c : cases) {
        const SqlFilter f = BuildContactFilter(c.keyword);
        QStringList ids;
        for (const auto &r : conn.rows("SELECT ClientID FROM CONTACT WHERE " + f.sql + " ORDER BY ClientID", f.params))
            ids << r[0].toString();
        EXPECT_EQ(ids, c.ids) << c.keyword;
    }
}
