// The repair on a database damaged by hand: it finds exactly the damage, mends what is ticked and
// nothing else, and leaves the file byte for byte as it was when any step fails.
#include "RecordsFixture.h"

#include "Repair.h"
#include "URepair.h"
#include "Umanage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

using namespace qv;

namespace {

// Damages a database in known ways through the fixture's connection, then runs the repair on the
// same file and compares rows, counts and file hashes. A repair job goes through Prepare, Scan and
// Mend in that order, and a second job on the file shows what is left afterwards. The fixture's
// connection stays open throughout, so it plays the part of another program using the file. Most
// tests share buildDamaged() and kDamage, which have to be changed together.
struct RepairTest : qvtest::RecordsDb {
    QString dbFile() { return dir->databasePath(); }
    QString password() { return DatabasePassword(dir->folder()); }
    // Hashes the whole file, so a change outside the tables shows up too.
    QByteArray fileHash() {
        QFile f(dbFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Two sound contacts in two classes, with counts, bookkeeping, a log row and an attachment each;
    // then one piece of every kind of damage.
    void buildDamaged() {
        addClass(1, 0, "朋友");
        addClass(2, 0, "同事");
        addContact("KH-A", "张三");
        addContact("KH-B", "李四");
        link(1, "KH-A");
        link(2, "KH-B");
        conn().exec("UPDATE CLIENTINFO SET ClassView = '朋友' WHERE ClientID = 'KH-A'");
        conn().exec("UPDATE CLASS SET RCount = 1"); // class 1 keeps 1: its doubled and orphan rows do not count
        // These sound rows stand beside the damaged ones, so a repair that deletes too much is
        // noticed.
        for (const char *id : {"KH-A", "KH-B"}) {
            conn().exec("INSERT INTO CLIENTMAIN(CMID, Frequency) VALUES(?, 1)", {id});
            conn().exec("INSERT INTO CONTACT(ClientID, Remark) VALUES(?, 'ok')", {id});
            conn().exec("INSERT INTO ATTACHMENT(ClientID, Title, Mode) VALUES(?, 'a.txt', 3)", {id});
        }
        // The damage.
        link(1, "KH-GONE");                      // orphan class row
        // The contact exists here and the class does not, the reverse of the row before.
        link(99, "KH-A");                        // row of a deleted class
        link(1, "KH-A");                         // doubled row
        // Three tables get a row for a contact that CLIENTINFO lacks; each table is a kind of its
        // own.
        conn().exec("INSERT INTO CLIENTMAIN(CMID) VALUES('KH-GONE')");
        conn().exec("INSERT INTO CONTACT(ClientID) VALUES('KH-GONE')");
        conn().exec("INSERT INTO ATTACHMENT(ClientID, Title) VALUES('KH-GONE', 'x')");
        conn().exec("UPDATE CLASS SET RCount = 7 WHERE ID = 2"); // stale: KH-B and KH-C make 2
        conn().exec("UPDATE CLIENTINFO SET ClassView = '旧分组' WHERE ClientID = 'KH-B'");
        addContact(" KH-C ", "王五"); // blanks around the identifier
        // The link carries the same blanks as the contact, and the class text below is right, so
        // this contact counts as a bad identifier and not also as an orphan or a wrong ClassView.
        link(2, " KH-C ");
        conn().exec("UPDATE CLIENTINFO SET ClassView = '同事' WHERE ClientID = ' KH-C '");
    }

    // Keeps kind and number and drops the rest of the item, so that a scan can be compared with
    // kDamage in one step.
    std::map<RepairKind, int> counts(const std::vector<TRepairItem> &items) {
        std::map<RepairKind, int> out;
        for (const auto &i : items)
            out[i.kind] = i.count;
        return out;
    }
    // One string per row with the cells joined by a bar, for example "2|KH-C". The order is left
    // to the SQL, so callers need ORDER BY.
    QStringList rows(const QString &sql) {
        QStringList out;
        for (const auto &r : conn().rows(sql)) {
            QStringList cells;
            for (const auto &v : r)
                cells << v.toString();
            out << cells.join('|');
        }
        return out;
    }
};

// What Scan has to report after buildDamaged(): nine kinds, one case each. Integrity is not among
// them, because the damage lies in the rows and the file itself is well formed.
const std::map<RepairKind, int> kDamage = {
    {RepairKind::OrphanClassRecord, 1}, {RepairKind::DeletedClassRecord, 1}, {RepairKind::DoubleClassRecord, 1},
    {RepairKind::OrphanClientMain, 1},  {RepairKind::OrphanContact, 1},      {RepairKind::OrphanAttachment, 1},
    {RepairKind::BadClientID, 1},       {RepairKind::ClassView, 1},          {RepairKind::StaleRCount, 1},
};

} // namespace

TEST_F(RepairTest, SoundDatabaseShowsNothing) {
    addClass(1, 0, "朋友");
    addContact("KH-A", "张三");
    link(1, "KH-A");
    conn().exec("UPDATE CLIENTINFO SET ClassView = '朋友'");
    conn().exec("UPDATE CLASS SET RCount = 1");
    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error)) << error.toStdString();
    // An empty list means that sound kinds are left out, not listed with a count of zero.
    EXPECT_TRUE(job.Scan().empty());
    EXPECT_EQ(job.integrityText(), "ok");
}

TEST_F(RepairTest, FindsAndMendsExactlyTheDamage) {
    buildDamaged();
    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error)) << error.toStdString();
    const auto found = job.Scan();
    EXPECT_EQ(counts(found), kDamage);

    QSet<RepairKind> all;
    for (const auto &i : found)
        all.insert(i.kind);
    ASSERT_TRUE(job.Mend(all, error)) << error.toStdString();
    // The working copy must not stay behind once the mend has succeeded.
    EXPECT_FALSE(QFile::exists(job.copyFile()));

    // The data module's connection stayed open on the file all along, as a second copy of the
    // program would: it reads the mended content.
    EXPECT_EQ(rows("SELECT CLASSID, CID FROM CLASSRECORD ORDER BY CLASSID, CID"),
              (QStringList{"1|KH-A", "2|KH-B", "2|KH-C"}));
    EXPECT_EQ(rows("SELECT CMID FROM CLIENTMAIN ORDER BY CMID"), (QStringList{"KH-A", "KH-B"}));
    EXPECT_EQ(rows("SELECT ClientID, Remark FROM CONTACT ORDER BY ClientID"), (QStringList{"KH-A|ok", "KH-B|ok"}));
    EXPECT_EQ(rows("SELECT ClientID, Title FROM ATTACHMENT ORDER BY ClientID"),
              (QStringList{"KH-A|a.txt", "KH-B|a.txt"}));
    // KH-C has lost its blanks here and in CLASSRECORD above, so the contact and its class link
    // were renamed together. KH-B takes its ClassView from the class it is linked to.
    EXPECT_EQ(rows("SELECT ClientID, ClientName, ClassView FROM CLIENTINFO ORDER BY ClientID"),
              (QStringList{"KH-A|张三|朋友", "KH-B|李四|同事", "KH-C|王五|同事"}));
    EXPECT_EQ(rows("SELECT ID, RCount FROM CLASS ORDER BY ID"), (QStringList{"1|1", "2|2"}));
    EXPECT_EQ(count("SELECT count(*) FROM XLOG WHERE Remark = '修复数据库'"), 1);

    // A new job finds nothing, so mending one kind has not left damage of another, such as a count
    // made stale by deleted class rows.
    TRepairJob again(dbFile(), password());
    ASSERT_TRUE(again.Prepare(error));
    EXPECT_TRUE(again.Scan().empty());
}

TEST_F(RepairTest, MendsOnlyTheTickedKinds) {
    buildDamaged();
    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error));
    job.Scan();
    ASSERT_TRUE(job.Mend({RepairKind::OrphanContact, RepairKind::StaleRCount}, error)) << error.toStdString();

    TRepairJob after(dbFile(), password());
    ASSERT_TRUE(after.Prepare(error));
    // Expecting the full damage less the two ticked kinds checks both sides: those two are gone
    // and the other seven are untouched.
    auto left = kDamage;
    left.erase(RepairKind::OrphanContact);
    left.erase(RepairKind::StaleRCount);
    EXPECT_EQ(counts(after.Scan()), left);
}

TEST_F(RepairTest, FailedMendLeavesTheFileByteForByte) {
    buildDamaged();
    // A trigger left by hand refuses every delete of class rows: the mend fails half-way.
    conn().exec("CREATE TRIGGER keep BEFORE DELETE ON CLASSRECORD BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // Taken after the trigger is created, since that changes the file as well.
    const QByteArray before = fileHash();
    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error));
    ASSERT_FALSE(job.Scan().empty());
    // The trigger refuses just the class rows. The other two kinds could be mended, but nothing of
    // them may reach the file either.
    EXPECT_FALSE(job.Mend({RepairKind::BadClientID, RepairKind::OrphanClassRecord, RepairKind::OrphanContact}, error));
    EXPECT_TRUE(error.contains("原数据库没有改变")) << error.toStdString();
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT WHERE ClientID = 'KH-GONE'"), 1);
}

TEST_F(RepairTest, WriteOfAnotherCopyDuringTheRepairIsNotOverwritten) {
    buildDamaged();
    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error));
    job.Scan();
    // Another copy of the program writes after the copy was taken.
    conn().exec("INSERT INTO CONTACT(ClientID, Remark) VALUES('KH-A', 'meanwhile')");
    // This hash already includes the other program's row, so an equal hash afterwards means that
    // the row was kept and nothing was added.
    const QByteArray before = fileHash();
    EXPECT_FALSE(job.Mend({RepairKind::OrphanContact}, error));
    EXPECT_TRUE(error.contains("其他程序")) << error.toStdString();
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT WHERE Remark = 'meanwhile'"), 1);
}

TEST_F(RepairTest, UnreadableFileAdvisesABackup) {
    const QString garbage = dir->path("dat/garbage.dat");
    {
        // The inner block closes the file, which writes out its buffer before the job opens it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    struct Case {
        const char *name;
        QString file, password;
    };
    for (const Case &c : {Case{"not a database", garbage, password()}, Case{"wrong password", dbFile(), "wrong"},
                          Case{"missing", dir->path("dat/none.dat"), password()}}) {
        TRepairJob job(c.file, c.password);
        QString error;
        EXPECT_FALSE(job.Prepare(error)) << c.name;
        // Scan may be called after a failed Prepare and then returns an empty list, which alone
        // does not mean a sound database.
        EXPECT_TRUE(job.Scan().empty()) << c.name;
        // The advice to restore a backup is expected for a file that exists but cannot be read;
        // for a missing one just the failure is checked.
        if (QString(c.name) != "missing") {
            EXPECT_TRUE(error.contains("从备份文件恢复")) << c.name << " " << error.toStdString();
        }
    }
}

TEST_F(RepairTest, IdentifierForms) {
    // No fixed pattern is asked for: a single letter will do. Blanks at either end, quotes, a tab
    // and the empty string are refused.
    for (const char *good : {"KH-20240101-00001", "KH1234", "a"})
        EXPECT_TRUE(TRepairJob::IsWellFormedClientID(good)) << good;
    for (const char *bad : {"", " KH", "KH ", "K'H", "K\"H", "K\tH"})
        EXPECT_FALSE(TRepairJob::IsWellFormedClientID(bad)) << bad;
    // 51 plain letters hold no forbidden character, so the length alone refuses them.
    EXPECT_FALSE(TRepairJob::IsWellFormedClientID(QString(51, 'K')));
}

TEST_F(RepairTest, WindowChecksAndMends) {
    buildDamaged();
    TFRepair w;
    bool repaired = false;
    w.OnRepaired = [&] { repaired = true; };
    w.BtnCheckClick();
    // The list has one line for each kind found, not one for each damaged row.
    EXPECT_EQ(w.ListFound->topLevelItemCount(), static_cast<int>(kDamage.size()));
    EXPECT_TRUE(w.BtnRepair->isEnabled());
    shot(&w, "TFRepair");
    // Untick all but the stale count.
    for (int i = 0; i < w.ListFound->topLevelItemCount(); ++i)
        if (w.ListFound->topLevelItem(i)->text(0) != "分组记录数不正确")
            w.ListFound->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    // The loop only takes ticks away, so this also shows that the stale count was ticked to begin
    // with.
    EXPECT_EQ(w.tickedKinds(), QSet<RepairKind>{RepairKind::StaleRCount});
    // Yes to the question, then Ok to the closing message.
    answer({MsgYes, MsgOk});
    w.BtnRepairClick();
    EXPECT_TRUE(repaired);
    shot(&w, "TFRepair_done");
    // Class 1 stays at 1 although its doubled and orphan rows are still there, and class 2 gets 2
    // although KH-C still has its blanks: the count does not depend on the other kinds being
    // mended.
    EXPECT_EQ(rows("SELECT ID, RCount FROM CLASS ORDER BY ID"), (QStringList{"1|1", "2|2"}));
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT WHERE ClientID = 'KH-GONE'"), 1);
    EXPECT_TRUE(messages().contains(" 数据库修复成功！"));
}

TEST_F(RepairTest, DamagedIndexIsRebuilt) {
    addContact("KH-A", "张三");
    // The remarks run z, a while the rows were added in the opposite order, so an index sorted by
    // remark cannot pass for one sorted by ContactID.
    conn().exec("INSERT INTO CONTACT(ClientID, Remark) VALUES('KH-A', 'z'), ('KH-A', 'a')");
    // An index whose stored entries no longer match its definition, as a damaged file has it.
    conn().exec("CREATE INDEX IX_CONTACT_Remark ON CONTACT(Remark)");
    // SQLite connections keep the schema they have read until this number changes. Raising it by
    // one makes them read the altered index definition.
    const int version = conn().scalar("PRAGMA schema_version").toInt();
    // SQLite refuses a direct UPDATE of sqlite_master unless this is on.
    conn().exec("PRAGMA writable_schema = ON");
    conn().exec("UPDATE sqlite_master SET sql = 'CREATE INDEX IX_CONTACT_Remark ON CONTACT(ContactID)'"
                " WHERE name = 'IX_CONTACT_Remark'");
    conn().exec(QString("PRAGMA schema_version = %1").arg(version + 1));
    conn().exec("PRAGMA writable_schema = OFF");

    TRepairJob job(dbFile(), password());
    QString error;
    ASSERT_TRUE(job.Prepare(error));
    const auto found = job.Scan();
    // A single finding: the broken index does not make the row checks report damage of their own.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, RepairKind::Integrity);
    EXPECT_NE(job.integrityText(), "ok");
    ASSERT_TRUE(job.Mend({RepairKind::Integrity}, error)) << error.toStdString();
    // Asked through the connection that was open during the repair, so it sees the rebuilt index
    // too.
    EXPECT_EQ(conn().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT"), 2);
}
