// Attachments: the four storage kinds, a linked file that has gone, the size limit, deletion (also
// with the contact), and the page's list as the user sees it.
#include "RecordsFixture.h"

#include "Attach.h"
#include "DatasetModel.h"
#include "UAttach.h"
#include "Umanage.h"
#include "Usettings.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QRadioButton>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

using namespace qv;

namespace {

// Adds two contacts to the database of the base fixture and keeps a second folder for the user's
// own files. Tests can so compare three places an attachment may touch: the row, the copy in the
// program's attachment folder, and the file the user picked.
struct AttachTest : qvtest::RecordsDb {
    QTemporaryDir outside; // the user's own files
    void SetUp() override {
        RecordsDb::SetUp();
        addContact("KH-A", "张三");
        addContact("KH-B", "O'Brien");
    }
    // An existing file of the same name is overwritten, which lets a test put back a file that a
    // move has taken away.
    QString userFile(const QString &name, const QByteArray &content) {
        const QString path = outside.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The marker tells a file that is gone from one that is empty.
    QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Relies on IDs that grow with each insert, so the highest one belongs to the attachment added
    // last.
    qint64 lastID() { return conn().scalar("SELECT max(ID) FROM ATTACHMENT").toLongLong(); }
    // The call must succeed even when single files are refused: those are listed in the result and
    // are no error. A limit of 0 means no limit.
    TAttachAddResult add(const QStringList &files, int mode, qint64 limit = 0, const QString &id = "KH-A") {
        TAttachAddResult r;
        QString error;
        EXPECT_TRUE(AddAttachments(conn(), id, "张三", files, mode, limit, r, error)) << error.toStdString();
        return r;
    }
    int logRows(const QString &like) {
        return count("SELECT count(*) FROM XLOG WHERE Remark LIKE ?", {like});
    }
};

} // namespace

TEST_F(AttachTest, EachStorageKindKeepsTheContent) {
    struct Case {
        int mode;
        bool sourceStays;  // the user's file is still there afterwards
        bool inDatabase;   // the content is a blob of the row
        bool ownCopy;      // a copy in the program's attachment folder
    };
    for (const Case &c : {Case{AttLink, true, false, false}, Case{AttCopy, true, false, true},
                          Case{AttMove, false, false, true}, Case{AttDatabase, true, true, false}}) {
        SCOPED_TRACE(c.mode);
        // The mode is part of the content, so a file mixed up with that of another round would be
        // noticed.
        const QByteArray content = QByteArray("内容 ") + QByteArray::number(c.mode);
        const QString src = userFile(QString("报告%1.txt").arg(c.mode), content);
        EXPECT_EQ(add({src}, c.mode).added, 1);
        TAttachRow row;
        ASSERT_TRUE(ReadAttachRow(conn(), lastID(), row));
        EXPECT_EQ(row.Mode, c.mode);
        EXPECT_EQ(row.Title, QString("报告%1.txt").arg(c.mode));
        EXPECT_EQ(row.ExName, "txt");
        // The column holds the plain byte count as text; the readable form with its unit is made
        // for the list.
        EXPECT_EQ(row.FileSize, QString::number(content.size()));
        EXPECT_EQ(QFile::exists(src), c.sourceStays);
        EXPECT_EQ(!conn().scalar("SELECT Attach FROM ATTACHMENT WHERE ID = ?", {row.ID}).isNull(), c.inDatabase);
        // A link keeps the user's own path, and content in the database has no file in the
        // attachment folder, so just the copied and moved files lie there.
        EXPECT_EQ(AttachFilePath(row).startsWith(AttachFolder()), c.ownCopy);
        EXPECT_FALSE(AttachMissing(row));
        const QString copy = outside.filePath(QString("saved%1.txt").arg(c.mode));
        QString error;
        ASSERT_TRUE(SaveAttachCopy(conn(), row.ID, copy, error)) << error.toStdString();
        EXPECT_EQ(read(copy), content);
        // A database attachment has no file of its own, so its content must first be written to
        // one. The caller gets a path it can open for each of the four kinds.
        const QString open = AttachFileToOpen(conn(), row.ID, error);
        EXPECT_EQ(read(open), content);
    }
    EXPECT_EQ(logRows("添加附件%张三%"), 4);
}

TEST_F(AttachTest, SeveralFilesGoInOneTransactionAndCopiesGetFreeNames) {
    const QString a = userFile("a.txt", "1"), b = userFile("b.txt", "22");
    // The same file is given twice. Its second copy finds a.txt taken and becomes a(2).txt instead
    // of overwriting the first.
    EXPECT_EQ(add({a, b, a}, AttCopy).added, 3);
    QStringList names;
    for (const auto &r : conn().rows("SELECT Name FROM ATTACHMENT ORDER BY ID"))
        names << QFileInfo(r[0].toString()).fileName();
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt", "a(2).txt"}));

    // A failing insert writes no row and leaves no copy behind.
    conn().exec("CREATE TRIGGER refuse BEFORE INSERT ON ATTACHMENT WHEN NEW.Title = 'b.txt' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const int before = count("SELECT count(*) FROM ATTACHMENT");
    const int files = QDir(AttachFolder() + "KH-A").entryList(QDir::Files).size();
    TAttachAddResult r;
    QString error;
    EXPECT_FALSE(AddAttachments(conn(), "KH-A", "张三", {a, b}, AttCopy, 0, r, error));
    EXPECT_TRUE(error.contains("refused"));
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT"), before);
    EXPECT_EQ(QDir(AttachFolder() + "KH-A").entryList(QDir::Files).size(), files);
}

TEST_F(AttachTest, SizeLimitRefusesLargeFilesButNotLinks) {
    const QString small = userFile("small.bin", QByteArray(10, 's'));
    const QString big = userFile("big.bin", QByteArray(100, 'b'));
    // The limit of 50 bytes lies between the two files, so each call must take the small one and
    // go on past the refused one.
    for (int mode : {AttCopy, AttMove, AttDatabase}) {
        SCOPED_TRACE(mode);
        // Written anew in each round, because AttMove takes it out of the user's folder.
        const QString s = userFile("small.bin", QByteArray(10, 's'));
        const TAttachAddResult r = add({s, big}, mode, 50);
        EXPECT_EQ(r.added, 1);
        EXPECT_EQ(r.tooLarge, QStringList{big});
        EXPECT_TRUE(QFile::exists(big)); // a refused file is never moved
    }
    // A link stores just the path and no content, so the 100 bytes do not count against the limit.
    // The single row found next also shows that the three refusals left none.
    EXPECT_EQ(add({big}, AttLink, 50).added, 1);
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT WHERE Title = 'big.bin'"), 1);
    Q_UNUSED(small);

    // The limit is the setting [Others] AttMaxSize in MB; the page tells which files it refused.
    EXPECT_EQ(AttachMaxBytes(), 20 * 1024 * 1024);
    {
        IniFile ini(ConfigFilePath());
        ini.writeInteger("Others", "AttMaxSize", 0);
        ASSERT_TRUE(ini.updateFile());
    }
    // The value is read from the file when asked for, so the change applies without loading the
    // settings again. 0 switches the limit off.
    EXPECT_EQ(AttachMaxBytes(), 0);
}

TEST_F(AttachTest, LinkedFileThatHasGoneShowsAsMissing) {
    const QString src = userFile("gone.doc", "x");
    add({src}, AttLink);
    add({userFile("here.doc", "yy")}, AttLink);
    ASSERT_TRUE(QFile::remove(src));
    TAttachRow row;
    // The link to gone.doc was added just before the last one, hence the ID one lower.
    ASSERT_TRUE(ReadAttachRow(conn(), lastID() - 1, row));
    EXPECT_TRUE(AttachMissing(row));
    QString error;
    EXPECT_TRUE(AttachFileToOpen(conn(), row.ID, error).isEmpty());
    EXPECT_TRUE(error.contains("附件文件不存在"));

    // The list: the size read from the file, "文件不存在" for the one that has gone.
    db::Dataset &q = dm->qryAttach;
    QTableView grid;
    // setModel does not take ownership; the grid deletes the model because it is passed as its
    // parent.
    grid.setModel(new db::DatasetModel(&q, &grid));
    TAttachPage page(&grid, &q);
    q.setSql("SELECT ID, Title, ExName, FileSize, CreateDate, Name, Remark, Mode, ClientID FROM ATTACHMENT "
             "WHERE ClientID = ? ORDER BY ID");
    q.setParams({QString("KH-A")});
    q.open();
    const int size = q.fieldIndex("FileSize");
    // The rows are sorted by ID, so row 0 is the file that was removed and row 1 the one with the
    // two bytes "yy".
    EXPECT_EQ(grid.model()->index(0, size).data().toString(), "文件不存在");
    EXPECT_EQ(grid.model()->index(1, size).data().toString(), "2 字节");
    // The query has to fetch Mode so that the page can tell links from other kinds, but the user
    // does not see it.
    EXPECT_TRUE(grid.isColumnHidden(q.fieldIndex("Mode")));
    EXPECT_FALSE(grid.isColumnHidden(q.fieldIndex("Title")));
}

TEST_F(AttachTest, RenameRemarkAndDelete) {
    const QString linked = userFile("keep.txt", "k");
    add({linked}, AttLink);
    const qint64 link = lastID();
    add({userFile("copy.txt", "c")}, AttCopy);
    const qint64 copy = lastID();
    TAttachRow copyRow;
    // Read before the deletion, since the path of the copy cannot be looked up once the row is
    // gone.
    ASSERT_TRUE(ReadAttachRow(conn(), copy, copyRow));
    QString error;
    EXPECT_TRUE(RenameAttachment(conn(), link, "Tom's 文件", error));
    // A title of nothing but spaces is refused, and the one set before stays.
    EXPECT_FALSE(RenameAttachment(conn(), link, "  ", error));
    EXPECT_TRUE(SetAttachRemark(conn(), link, "备注'1", error));
    TAttachRow row;
    ASSERT_TRUE(ReadAttachRow(conn(), link, row));
    EXPECT_EQ(row.Title, "Tom's 文件");
    EXPECT_EQ(row.Remark, "备注'1");

    // 9999 belongs to no row. It is passed over without an error and gets no line in the log, so
    // two lines are expected for three IDs.
    ASSERT_TRUE(DeleteAttachments(conn(), {link, copy, 9999}, "张三", error));
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT"), 0);
    EXPECT_TRUE(QFile::exists(linked)); // a linked file is the user's: never removed
    EXPECT_FALSE(QFile::exists(AttachFilePath(copyRow)));
    EXPECT_EQ(logRows("删除了联系人“张三”的附件%"), 2);
}

TEST_F(AttachTest, DeletingAContactDeletesItsAttachments) {
    add({userFile("a.txt", "a")}, AttDatabase, 0, "KH-A");
    add({userFile("b.txt", "b")}, AttDatabase, 0, "KH-B");
    DeleteClient(conn(), "KH-B");
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT WHERE ClientID = 'KH-B'"), 0);
    // The attachment of the other contact must survive, so the deletion has to go by ClientID.
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT WHERE ClientID = 'KH-A'"), 1);
}

TEST_F(AttachTest, PageAsksTheModeAndTakesDroppedFiles) {
    db::Dataset &q = dm->qryAttach;
    QTableView grid;
    grid.setModel(new db::DatasetModel(&q, &grid));
    TAttachPage page(&grid, &q);
    page.CurrentClientID = [] { return QString("KH-A"); };
    page.ContactName = [] { return QString("张三"); };
    int refreshed = 0;
    page.Refresh = [&] { ++refreshed; };
    IsShowAttMode = true;
    SaveAttMode = AttCopy;
    // The dialog blocks until it is answered, so the handler must be in place before the drop. It
    // plays the user, and the cast to a reference throws if another dialog appears.
    pushModalHandler([](QDialog &d) {
        auto &m = dynamic_cast<TFAttMode &>(d);
        shot(&m, "TFAttMode");
        m.RadioDB->setChecked(true);
        m.ChkNoAsk->setChecked(true);
        return int(QDialog::Accepted);
    });
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(userFile("drop.txt", "d"))});
    grid.show();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // A table view takes drag and drop on its viewport, so the events are sent there and not to
    // the grid itself.
    QCoreApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_EQ(takeModalLog(), QStringList{"FAttMode"});
    EXPECT_EQ(conn().scalar("SELECT Mode FROM ATTACHMENT WHERE Title = 'drop.txt'").toInt(), int(AttDatabase));
    // "Do not ask again" was ticked, so the chosen kind becomes the setting and the question is
    // switched off.
    EXPECT_EQ(SaveAttMode, int(AttDatabase));
    EXPECT_FALSE(IsShowAttMode);
    EXPECT_EQ(refreshed, 1);
    delete mime;

    // Without asking, the setting decides; a file above the limit gets a message naming it.
    {
        IniFile ini(ConfigFilePath());
        ini.writeInteger("Others", "AttMaxSize", 1);
        ASSERT_TRUE(ini.updateFile());
    }
    // One byte above the limit of 1 MB. No dialog comes up now, since the question was switched
    // off above.
    page.AddFiles({userFile("huge.bin", QByteArray(1024 * 1024 + 1, 'h'))});
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("超过了附件大小限制 1.0 MB")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("huge.bin"));
    // These settings are globals, so later tests need them back.
    IsShowAttMode = true;
    SaveAttMode = AttCopy;
}

TEST_F(AttachTest, ChangesOfAnotherCopyOfTheProgram) {
    add({userFile("a.txt", "a")}, AttDatabase);
    const qint64 id = lastID();
    // A second copy of the program on the same file deletes the attachment this copy still lists.
    db::Connection other;
    // A separate connection to the same file stands for the second running program.
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    other.exec("DELETE FROM ATTACHMENT WHERE ID = ?", {id});
    QString error;
    EXPECT_FALSE(RenameAttachment(conn(), id, "b.txt", error));
    EXPECT_TRUE(error.contains("附件不存在"));
    EXPECT_TRUE(AttachFileToOpen(conn(), id, error).isEmpty());
    EXPECT_TRUE(DeleteAttachments(conn(), {id}, "张三", error)) << "nothing left to delete is no error";
    // Since no row was deleted, nothing may be logged as deleted.
    EXPECT_EQ(logRows("删除了联系人%"), 0);
    // What the other copy adds, this one lists.
    TAttachAddResult r;
    // Added through the other connection but counted through this one, so the row must come from
    // the file and not from something kept in memory.
    ASSERT_TRUE(AddAttachments(other, "KH-A", "张三", {userFile("c.txt", "c")}, AttDatabase, 0, r, error));
    EXPECT_EQ(count("SELECT count(*) FROM ATTACHMENT WHERE ClientID = 'KH-A'"), 1);
}
