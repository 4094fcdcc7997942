// The backup and restore dialog: backups with and without password, the restore of every backup kind,
// the refusals that must leave the database as it was, and the compaction.
#include "BackupFile.h"
#include "RecordsFixture.h"
#include "Ubak.h"
#include "Usettings.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "Ufile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace qv;
using qvtest::RecordsDb;

namespace {

// Drives the dialog TFbak by filling its fields and calling its click handlers directly, then
// checks the boxes shown, the files on disk and the rows in the database. Each fixture test starts
// with one contact in one class, and makes its backups with the program's writer or, for older
// layouts, by hand. Box answers are queued before a click, and messages() returns the texts shown
// since it was last called. Contacts added after a backup was made tell whether the database was
// replaced. The closing tests hold the file from a second connection or a second thread.
const QString kRestoreQuestion = QStringLiteral(
    "你确定要恢复数据库吗？执行恢复操作后原数据库中的记录将全部被删除！\n\n提示：恢复之前请先执行备份操作。"
    "选择\"否\"则退出当前操作！");

struct BakTest : RecordsDb {
    // Count the calls of the dialog's two callbacks. They belong to the fixture, so a test that
    // loops over several restores has to reset them itself.
    int restored = 0, autoSorted = 0;

    void SetUp() override {
        // The base must come first: the rows below need its open connection.
        RecordsDb::SetUp();
        addContact("KH1", "张三");
        addClass(1, 0, "客户");
        link(1, "KH1");
    }
    std::unique_ptr<TFbak> dialog(int page = TFbak::PageRestore) {
        auto w = std::make_unique<TFbak>(page);
        // The callbacks hold a pointer to the fixture, so a dialog must not outlive its test body.
        w->OnRestored = [this] { ++restored; };
        w->OnAutoAddSort = [this] { ++autoSorted; };
        return w;
    }
    QString db() { return dir->databasePath(); }
    // A backup of the database as it is now.
    QString backup(const QString &name, const QString &password = "No", const QString &hint = "No") {
        const QString path = dir->path(name);
        WriteBackupFile(db(), path, password, kBackupInitialKey, hint);
        return path;
    }
    // A database of the older kinds: contacts in table dkv_record.
    QString oldDatabase() {
        const QString path = dir->path("old.db");
        // A test may call this more than once, and CREATE TABLE would fail on a file that already
        // has the table.
        QFile::remove(path);
        db::Connection c;
        c.open(path, QString(), false, true);
        c.exec("CREATE TABLE dkv_record (\"姓名\" text, \"生日\" text, \"关系\" text)");
        c.exec("INSERT INTO dkv_record VALUES ('老王', '1970-01-02', '同事')");
        // The unreadable birthday is deliberate: the import is expected to turn it into NULL and
        // still keep the contact.
        c.exec("INSERT INTO dkv_record VALUES ('老李', 'not a date', '同学')");
        return path;
    }
    // The file of a backup kind from its database bytes: format 100 has a header with a short format
    // record, format 99 none (the whole file scrambled).
    QString oldBackup(int format, const QString &source) {
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray data = f.readAll();
        if (format == 100) {
            // Four fields of 10, 20, 50 and 70 bytes put 150 bytes before the database.
            data.prepend(PadBackupField("loveqvbook", 10) + PadBackupField("qvbook V4", 20) +
                         PadBackupField("No", 50) + PadBackupField("No", 70));
            // With a header, just the first kBackupScrambledSize bytes are scrambled; the rest of
            // the database follows as it is.
            BackupScrambler(kBackupInitialKey).scramble(data.data(), kBackupScrambledSize);
        } else {
            BackupScrambler(kBackupInitialKey).scramble(data.data(), data.size());
        }
        // The format is part of the name, so a test can hold one file of each kind at once.
        const QString path = dir->path(QStringLiteral("old%1.pim").arg(format));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        return path;
    }
    // The QFile is closed and flushed when the function returns, so the caller finds the bytes on
    // disk.
    QString rawFile(const QString &name, const QByteArray &bytes) {
        const QString path = dir->path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A backup file with the current header around any bytes.
    QString backupOfBytes(const QString &name, const QByteArray &bytes) {
        const QString src = dir->path(name + ".src");
        QFile f(src);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed by hand, because the writer reads this file while f is still in scope and
        // buffered bytes could be missing.
        f.close();
        const QString path = dir->path(name);
        WriteBackupFile(src, path, "No", kBackupInitialKey, "No");
        return path;
    }
    // The caller must have added KH2 after making the backup: a replaced database would no longer
    // hold it. No working file may be left beside the database, and OnRestored must not have been
    // called.
    void expectDatabaseUntouched(const char *name) {
        EXPECT_TRUE(conn().isOpen()) << name;
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientID = 'KH2'"), 1) << name;
        EXPECT_FALSE(QFile::exists(dir->path("dat/datatemp.dat"))) << name;
        EXPECT_FALSE(QFile::exists(dir->path("dat/qvdata.old"))) << name;
        EXPECT_EQ(restored, 0) << name;
    }
};

TEST_F(BakTest, BackupWritesTheFileReopensTheDatabaseAndRecordsTheDate) {
    auto w = dialog(TFbak::PageBackup);
    EXPECT_EQ(w->PageControl->currentIndex(), TFbak::PageBackup);
    EXPECT_FALSE(w->EditPassword->isEnabled());
    const QString path = dir->path("b1.pim");
    // With the settings file gone, the date read below can only have been written by this backup.
    QFile::remove(ConfigFilePath());
    w->Ebakpath->setText(path);
    w->BtnBakClick();
    EXPECT_TRUE(messages().isEmpty());
    const TBackupInfo info = ReadBackupInfo(path);
    EXPECT_EQ(info.format, 148);
    EXPECT_FALSE(info.hasPassword);
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(IniFile(ConfigFilePath()).readDate("Others", "LastBakDate", QDate()), QDate::currentDate());
    // The file is complete by now, but the button stays disabled until the progress has run to its
    // end.
    EXPECT_FALSE(w->BtnBak->isEnabled());
    // The ticks are called by hand, so the test need not wait for the timer. 99 of them show
    // nothing; the 100th reports success, stops the timer and enables the button.
    for (int i = 0; i < 99; ++i)
        w->Timer1Timer();
    EXPECT_TRUE(messages().isEmpty());
    w->Timer1Timer();
    EXPECT_EQ(messages(), QStringList({"数据备份成功！"}));
    EXPECT_TRUE(w->BtnBak->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w.get()));
}

TEST_F(BakTest, BackupPasswordRules) {
    struct Case {
        const char *name;
        bool protect;
        QString password, again, hint;
        QStringList expected; // messages
        bool written;
        bool hasPassword;
    } cases[] = {
        {"no path", false, "", "", "", {"请先选择备份数据目录及名称！"}, false, false},
        {"passwords differ",
         true,
         "abc",
         "abd",
         "",
         {"第一次输入的密码跟第二次输入的密码不相同!"},
         false,
         false},
        {"empty password protects", true, "", "", "", {}, true, true},
        {"typed No does not", true, "No", " No ", "", {}, true, false},
        {"unchecked ignores the boxes", false, "abc", "xyz", "", {}, true, false},
    };
    // Gives each case its own file name, so that the check for a written file cannot be met by an
    // earlier case.
    int n = 0;
    for (const Case &c : cases) {
        auto w = dialog(TFbak::PageBackup);
        const QString path = dir->path(QStringLiteral("p%1.pim").arg(n++));
        // The case without a path is recognised by its message and leaves the box empty.
        if (c.expected != QStringList({"请先选择备份数据目录及名称！"}))
            w->Ebakpath->setText(path);
        w->BoxEnc->setChecked(c.protect);
        // setChecked does not emit clicked, so the handler is called by hand.
        w->BoxEncClick();
        w->EditPassword->setText(c.password);
        w->EditPasswordAgain->setText(c.again);
        w->EditPasswordHint->setText(c.hint);
        w->BtnBakClick();
        EXPECT_EQ(messages(), c.expected) << c.name;
        EXPECT_EQ(QFile::exists(path), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(ReadBackupInfo(path).hasPassword, c.hasPassword) << c.name;
        }
        // A refused pair of passwords is cleared from both boxes, so that neither half is kept for
        // the next try.
        if (!c.expected.isEmpty() && c.protect) {
            EXPECT_TRUE(w->EditPassword->text().isEmpty()) << c.name;
            EXPECT_TRUE(w->EditPasswordAgain->text().isEmpty()) << c.name;
        }
    }
}

TEST_F(BakTest, AFailedBackupShowsTheErrorAndKeepsTheDatabaseOpen) {
    auto w = dialog(TFbak::PageBackup);
    // The parent folder does not exist, so the file cannot be created.
    w->Ebakpath->setText(dir->path("no/such/folder/b.pim"));
    w->BtnBakClick();
    // Just the number of boxes is fixed here, not the text of the error.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(conn().isOpen());
    EXPECT_TRUE(w->BtnBak->isEnabled());
    EXPECT_FALSE(w->Timer1->isActive());
    // A backup onto the database itself is refused and the database stays whole.
    w->Ebakpath->setText(db());
    w->BtnBakClick();
    EXPECT_EQ(messages(), QStringList({"备份文件不能是数据库文件本身。"}));
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
}

TEST_F(BakTest, ReadingAHeaderShowsVersionAndProtection) {
    // The files are made while the table is initialised, so they all exist before the first dialog
    // opens.
    struct Case {
        const char *name;
        QString file;
        QString version, hint;
        bool password, resume;
    } cases[] = {
        {"plain", backup("a.pim"), "qvbook V5.6", "无密码保护", false, true},
        {"protected with hint", backup("b.pim", "secret", "我的生日"), "qvbook V5.6",
         "有密码保护,提示内容如下:\n我的生日", true, true},
        {"protected without hint", backup("c.pim", "secret", "No"), "qvbook V5.6", "有密码保护,无提示内容",
         true, true},
        {"oldest kind", oldBackup(99, oldDatabase()), "qvbook V3.6", "", false, true},
        {"older kind", oldBackup(100, oldDatabase()), "qvbook V4", "无密码保护", false, true},
        {"too short", rawFile("short.pim", QByteArray(300, 'x')), "", UnknownBackupMessage(), false, false},
    };
    for (const Case &c : cases) {
        auto w = dialog();
        w->BakData(c.file);
        EXPECT_EQ(w->Edit2->text(), c.file) << c.name;
        EXPECT_EQ(w->LabelVersion->text(), c.version) << c.name;
        EXPECT_EQ(w->LabelHint->text(), c.hint) << c.name;
        EXPECT_EQ(w->EditInputPassword->isEnabled(), c.password) << c.name;
        EXPECT_EQ(w->BtnResume->isEnabled(), c.resume) << c.name;
    }
    // Discards whatever boxes the reads raised; this test looks only at the dialog's fields.
    messages();
}

TEST_F(BakTest, RestorePutsTheBackupInPlaceAndTellsTheMainWindow) {
    // Both backups hold KH1 alone. KH2 is added afterwards, so a count of 2 means the old database
    // and 1 the restored one.
    const QString plain = backup("plain.pim");
    const QString locked = backup("locked.pim", "密码1", "提示");
    addContact("KH2", "李四");
    // Left open on purpose, to see below that the restore closes it.
    dm->QryViewClient.setSql("SELECT * FROM CLIENTINFO");
    dm->QryViewClient.open();

    auto w = dialog();
    w->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({" 请选择你要恢复的数据库!"}));

    w->BakData(locked);
    // A wrong password is refused before the question, so no answer is queued, and the box is
    // cleared for another try.
    w->EditInputPassword->setText("密码2");
    w->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({" 您输入的密码不正确!"}));
    EXPECT_TRUE(w->EditInputPassword->text().isEmpty());

    // The blanks around the password are dropped before it is compared.
    w->EditInputPassword->setText(" 密码1 ");
    answer({MsgNo});
    w->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({kRestoreQuestion}));
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 2);

    // One answer for the question and one for the success box.
    answer({MsgYes, MsgOk});
    w->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({kRestoreQuestion, " 数据恢复成功！"}));
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CID = 'KH1'"), 1);
    EXPECT_FALSE(dm->QryViewClient.isActive());
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(autoSorted, 0);
    EXPECT_EQ(DBVersion, "1.8");
    EXPECT_FALSE(QFile::exists(dir->path("dat/datatemp.dat")));
    EXPECT_FALSE(QFile::exists(dir->path("dat/qvdata.old")));
    EXPECT_FALSE(w->LabelBakView->isVisibleTo(w.get()));

    // An unprotected backup restores without a password.
    addContact("KH3", "王五");
    w->BakData(plain);
    answer({MsgYes, MsgOk});
    w->BtnResumeClick();
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(restored, 2);
}

TEST_F(BakTest, AnUnusableBackupLeavesTheDatabaseAsItWas) {
    // Files that decode but are no contact database of ours.
    QString foreign;
    {
        foreign = dir->path("foreign.db");
        db::Connection c;
        // It has the three expected tables, but its password is not the program's, so the refusal
        // cannot rest on missing tables.
        c.open(foreign, "another password", false, true);
        c.exec("CREATE TABLE CLIENTINFO (ClientID text)");
        c.exec("CREATE TABLE CLASS (ID int)");
        c.exec("CREATE TABLE CLASSRECORD (CID text)");
        for (int i = 0; i < 20; ++i)
            c.exec("INSERT INTO CLIENTINFO VALUES (?)", {QString(200, QChar(u'x'))});
    }
    QString empty;
    {
        empty = dir->path("empty.db");
        db::Connection c;
        c.open(empty, QString(), false, true);
        c.exec("CREATE TABLE other (x text)");
    }
    QFile f(db());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray damaged = f.readAll();
    f.close();
    // Overwrites up to 3000 bytes from offset 5000 in a copy of the real database. The first 5000
    // bytes stay intact, so the damage does not show at the start of the file. Byte 5000 becomes
    // 35000 mod 256 = 184. The size check keeps the loop inside a shorter file.
    for (qsizetype i = 5000; i < 5000 + 3000 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(i * 7);
    QFile ff(foreign), fe(empty);
    ASSERT_TRUE(ff.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fe.open(QIODevice::ReadOnly));
    struct Case {
        const char *name;
        QString file;
        QString message;
    } cases[] = {
        {"not a database", backupOfBytes("junk.pim", QByteArray(5000, 'j')), UnknownBackupMessage()},
        {"another password", backupOfBytes("foreign.pim", ff.readAll()), UnknownBackupMessage()},
        {"no contact tables", backupOfBytes("empty.pim", fe.readAll()), UnknownBackupMessage()},
        {"damaged pages", backupOfBytes("damaged.pim", damaged), UnknownBackupMessage()},
    };
    // Added after every backup was made, as expectDatabaseUntouched needs.
    addContact("KH2", "李四");
    for (const Case &c : cases) {
        auto w = dialog();
        w->BakData(c.file);
        // The header alone reads well in all four cases, so the restore is offered and the refusal
        // has to come from the contents.
        ASSERT_TRUE(w->BtnResume->isEnabled()) << c.name;
        answer({MsgYes, MsgOk});
        w->BtnResumeClick();
        EXPECT_EQ(messages(), QStringList({kRestoreQuestion, c.message})) << c.name;
        expectDatabaseUntouched(c.name);
    }
}

TEST_F(BakTest, AnUnknownFormatNumberIsRefusedAfterTheQuestion) {
    QFile f(backup("x.pim"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The header is unscrambled, changed and scrambled again, because its fields cannot be edited
    // in their stored form.
    QByteArray head = f.read(kBackupHeaderSize);
    BackupScrambler(kBackupInitialKey).unscramble(head.data(), head.size());
    // The format number follows the 10 bytes of the first field. Three characters replace three,
    // so no later field moves.
    head.replace(10, 3, "120");
    QByteArray all = head + f.readAll();
    BackupScrambler(kBackupInitialKey).scramble(all.data(), kBackupHeaderSize);
    f.seek(0);
    // Writes back the header alone; the database bytes behind it were never changed on disk.
    f.write(all.left(kBackupHeaderSize));
    // Flushes the new header before the dialog reads the file.
    f.close();
    addContact("KH2", "李四");
    auto w = dialog();
    w->BakData(f.fileName());
    EXPECT_EQ(w->backupInfo().format, 120);
    answer({MsgYes, MsgOk});
    w->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({kRestoreQuestion, UnknownBackupMessage()}));
    expectDatabaseUntouched("format 120");
}

TEST_F(BakTest, OlderKindsAreImportedAndOnlyTheOldestBuildsClasses) {
    struct Case {
        int format;
        int autoSorts;
    } cases[] = {{100, 0}, {99, 1}};
    for (const Case &c : cases) {
        // Both passes run in the same fixture, so the counters start again for each.
        autoSorted = restored = 0;
        // The import must remove this class too. It does so in the first pass, which leaves the id
        // free for the second.
        addClass(7, 0, "旧分组");
        const QString file = oldBackup(c.format, oldDatabase());
        auto w = dialog();
        w->BakData(file);
        answer({MsgYes, MsgOk});
        w->BtnResumeClick();
        EXPECT_EQ(messages(), QStringList({kRestoreQuestion, " 数据恢复成功！"})) << c.format;
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 2) << c.format;
        // Zero even for format 99: the class building is left to OnAutoAddSort, which here merely
        // counts the call.
        EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 0) << c.format;
        // The old 关系 column arrives in ClassView.
        EXPECT_EQ(conn().scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientName = '老王'").toString(),
                  "同事");
        EXPECT_TRUE(conn().scalar("SELECT Birthday FROM CLIENTINFO WHERE ClientName = '老李'").isNull());
        EXPECT_EQ(autoSorted, c.autoSorts) << c.format;
        EXPECT_EQ(restored, 1) << c.format;
        EXPECT_FALSE(QFile::exists(dir->path("dat/datatemp.dat")));
    }
}

TEST_F(BakTest, AnOldFileWithoutItsTableChangesNothing) {
    const QString path = dir->path("old.db");
    {
        db::Connection c;
        c.open(path, QString(), false, true);
        c.exec("CREATE TABLE something (x text)");
        c.exec("INSERT INTO something VALUES (?)", {QString(3000, QChar(u'y'))});
    }
    addContact("KH2", "李四");
    auto w = dialog();
    w->BakData(oldBackup(100, path));
    answer({MsgYes, MsgOk});
    w->BtnResumeClick();
    const QStringList m = messages();
    // Stops the test before m[1] is read from a shorter list.
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].contains("dkv_record")) << m[1].toStdString();
    // The class from SetUp is still there, so existing rows were not cleared ahead of the failed
    // import.
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 1);
    expectDatabaseUntouched("no dkv_record");
}

TEST_F(BakTest, OrdinaryAndReadOnlyUsersOnlyCompact) {
    for (int grade : {0, 1, 2}) {
        // Set before the dialog is built, because the tabs are checked straight after
        // construction.
        UserGrade = grade;
        for (int page : {TFbak::PageBackup, TFbak::PageCompact, TFbak::PageRestore}) {
            TFbak w(page);
            EXPECT_EQ(w.PageControl->isTabEnabled(TFbak::PageBackup), grade == 0) << grade;
            EXPECT_EQ(w.PageControl->isTabEnabled(TFbak::PageRestore), grade == 0) << grade;
            EXPECT_TRUE(w.PageControl->isTabEnabled(TFbak::PageCompact));
            // Grade 0 gets the page it asked for; grades 1 and 2 land on compaction whichever page
            // was requested.
            EXPECT_EQ(w.PageControl->currentIndex(), grade == 0 ? page : int(TFbak::PageCompact)) << grade;
        }
    }
}

TEST_F(BakTest, CompactionReportsSuccessOnlyWhenItSucceeded) {
    // Filled with 200 rows of 1000 characters and then dropped, this table leaves at least 200,000
    // bytes of unused room for the compaction to give back.
    conn().exec("CREATE TABLE filler (x text)");
    for (int i = 0; i < 200; ++i)
        conn().exec("INSERT INTO filler VALUES (?)", {QString(1000, QChar(u'f'))});
    conn().exec("DROP TABLE filler");
    const qint64 before = QFileInfo(db()).size();
    auto w = dialog(TFbak::PageCompact);
    w->BtnCompressClick();
    EXPECT_EQ(messages(), QStringList({" 数据库压缩成功！"}));
    EXPECT_EQ(w->LabelCompress->text(), "数据库压缩成功!");
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_LT(QFileInfo(db()).size(), before);

    // The temporary file cannot be made: the error, and never the success.
    QDir().mkpath(dir->path("dat/datatemp.dat/inside"));
    // A folder that is not empty now stands at the temporary file's path, so it can neither be
    // opened for writing nor deleted like a file.
    w->BtnCompressClick();
    EXPECT_EQ(messages(), QStringList({"修复错误。"}));
    // The success text of the first run must not stay beside the error.
    EXPECT_TRUE(w->LabelCompress->text().isEmpty());
    EXPECT_TRUE(conn().isOpen());
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
}

TEST_F(BakTest, Screenshots) {
    auto w = dialog(TFbak::PageBackup);
    // Shown in the picture only; no backup is started, so nothing is written there.
    w->Ebakpath->setText("/home/user/qvbookbak_20260105.pim");
    w->BoxEnc->setChecked(true);
    w->BoxEncClick();
    w->EditPassword->setText("abc");
    w->EditPasswordAgain->setText("abc");
    w->EditPasswordHint->setText("我的生日");
    shot(w.get(), "records-bak-backup");
    w->PageControl->setCurrentIndex(TFbak::PageCompact);
    w->LabelCompress->setText("数据库压缩成功!");
    shot(w.get(), "records-bak-compact");
    w->PageControl->setCurrentIndex(TFbak::PageRestore);
    w->BakData(backup("qvbookbak_20260105.pim", "abc", "我的生日"));
    shot(w.get(), "records-bak-restore");
}

} // namespace

// A second copy of the program with the same file open (IsRunOne = 0): compaction and restore would
// replace the file under it and its later saves would go into the replaced one. Both are refused
// while it has the file open, and every save it makes meanwhile stays.
TEST_F(BakTest, CompactionAndRestoreWaitForAnotherCopyToCloseTheFile) {
    // Made before the other copy saves anything, so it holds KH1 alone.
    const QString plain = backup("plain.pim");
    db::Connection other;
    // Set before open, so that the connection holds the file from the moment it is opened.
    other.setHoldFileInUse(true);
    other.open(db(), DatabasePassword(AppPath));
    const QString inUse = QStringLiteral("修复错误。\n") + DatabaseInUseMessage();

    auto w = dialog(TFbak::PageCompact);
    // Compaction is tried after saves 0, 10 and 20. The saves in between would be lost if one of
    // those tries had replaced the file.
    for (int save = 0; save < 25; ++save) {
        other.exec("INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES (?, ?)",
                   {QString("B%1").arg(save), QString("副本%1").arg(save)});
        if (save % 10 == 0) {
            w->BtnCompressClick();
            EXPECT_EQ(messages(), QStringList({inUse})) << save;
            EXPECT_TRUE(w->LabelCompress->text().isEmpty());
        }
    }
    auto r = dialog();
    r->BakData(plain);
    answer({MsgYes, MsgOk});
    r->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({kRestoreQuestion, DatabaseInUseMessage()}));
    EXPECT_EQ(restored, 0);
    EXPECT_TRUE(conn().isOpen());
    // Saved through the other connection and read back through the program's own, which shows that
    // both still use the same file.
    other.exec("UPDATE CLIENTINFO SET ClientName = '改过' WHERE ClientID = 'B0'");
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientID LIKE 'B%'"), 25);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientName = '改过'"), 1);

    // Once the other copy has closed the file, both go ahead.
    other.close();
    w->BtnCompressClick();
    EXPECT_EQ(messages(), QStringList({" 数据库压缩成功！"}));
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientID LIKE 'B%'"), 25);
    answer({MsgYes, MsgOk});
    r->BtnResumeClick();
    EXPECT_EQ(messages(), QStringList({kRestoreQuestion, " 数据恢复成功！"}));
    // The 25 contacts of the other copy are gone and KH1 is left, so this time the restore went
    // through.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
}

// A copy that opens while the file is being replaced waits, then opens the new file and holds it.
TEST(FileUseLock, AnOpenDuringAReplaceGetsTheNewFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.dat"), next = tmp.filePath("b.dat");
    // Two files with different contents: next will take the place of path.
    for (const QString &p : {path, next}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.toUtf8());
    }
    db::FileUseLock replacing;
    ASSERT_TRUE(replacing.tryLockExclusive(path));
    db::FileUseLock opening;
    std::atomic<bool> got{false};
    std::thread t([&] { got = opening.lockShared(path, 5000); });
    // Gives the thread time to start waiting on the old file. A thread that starts later still
    // finds the new file, so slowness cannot fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // rename puts another file at the same path. A waiter that locked the old file would hold
    // something no longer reachable there, so it has to end up with the new one.
    ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    replacing.release();
    // The join comes before the main thread reads got or touches opening.
    t.join();
    EXPECT_TRUE(got);
    // It holds the file now at the path, so a further replace is refused.
    db::FileUseLock again;
    // This would succeed if opening held the replaced file instead of the one now at the path.
    EXPECT_FALSE(again.tryLockExclusive(path));
    opening.release();
    EXPECT_TRUE(again.tryLockExclusive(path));
    // Held exclusive, a shared lock times out.
    db::FileUseLock late;
    // again still holds the exclusive lock from the line above.
    EXPECT_FALSE(late.lockShared(path, 100));
}
