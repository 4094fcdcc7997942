// The diary: its rows read back as written (Chinese rich text, a picture), private entries, the
// day lists, access ranges and roles, the settings it keeps, export files, and two copies of the
// program on one database.
#include "DataModuleFixture.h"
#include "DiaryStore.h"
#include "PasswordHash.h"
#include "UFCale.h"
#include "Udiary.h"
#include "Uscramble.h"
#include "Usettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

using namespace qv;

namespace {

// Tests the diary from two sides: the store functions on a connection, and the diary page with its
// editor, lists and actions. What one side writes is read back through the other, through plain
// SQL or through a second page, which stands for another run of the program. Access is decided by
// a number handed to the store functions and by the user's grade applied to the page. Message
// boxes take their answers from a queue filled before the call, and reading the message log
// empties it, so each check sees just what came since the last one.
struct DiaryTest : qvtest::DataModuleTest {
    void SetUp() override {
        DataModuleTest::SetUp();
        ReadOnlyMedia = false;
    }
    TDiaryEntry entry(const QString &id, const QString &when, const QString &subject, const QString &html) {
        TDiaryEntry e;
        e.ID = id;
        // The text has to fit this pattern exactly; otherwise Qt returns an invalid date and time
        // without an error.
        e.Wtime = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        e.Subject = subject;
        e.Doc = html;
        return e;
    }
    // Saves through the store without a page. The text goes into the paragraph as it is, so
    // callers may pass markup and have to write & as &amp;. Range 0 leaves the entry visible to
    // the readers used here.
    void add(const QString &id, const QString &when, const QString &subject, const QString &text,
             int range = 0) {
        TDiaryEntry e = entry(id, when, subject, QStringLiteral("<p>") + text + QStringLiteral("</p>"));
        e.RangeRefer = range;
        SaveDiaryEntry(conn(), e);
    }
    static QStringList listTexts(const TFdiary &page) {
        QStringList out;
        for (int i = 0; i < page.lvDiary->count(); ++i)
            out << page.lvDiary->item(i)->text();
        return out;
    }
    // One solid colour and an uneven size: a lost, scaled or swapped picture shows up by checking
    // the size and a single pixel.
    static QImage picture() {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 40));
        return image;
    }
};

// Images of a document: their names.
QStringList imageNames(QTextDocument *doc) {
    // An image in a Qt document is a character whose format carries the image's name, so the walk
    // goes through the blocks and then through the pieces of equal format inside them. For
    // embedded pictures the name is the whole data URL.
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat().name();
    return out;
}

} // namespace

TEST_F(DiaryTest, RichTextWithChineseAndAPictureReadsBackAsWritten) {
    TFdiary page;
    // The new entry takes the day selected here, which is where the second page looks for it.
    page.SelectDay(QDate(2024, 3, 8));
    page.actDiaryNewExecute();
    page.EdtSubject->setText(QStringLiteral("三八节"));
    page.cbWeather->setCurrentIndex(2);
    page.cbMode->setCurrentText(QStringLiteral("开心"));
    QTextCursor c(page.RichEditDiary->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("今天天气很好，"), bold);
    c.insertText(QStringLiteral("和家人去公园。"));
    // Moves the editor's own cursor behind the inserted text, where the picture is to go.
    page.RichEditDiary->setTextCursor(c);
    page.RichEditDiary->InsertImage(picture());
    // Taken before saving, so the stored bytes and the reloaded page are both measured against
    // what the editor held.
    const QString written = page.RichEditDiary->toHtml();
    ASSERT_TRUE(page.actDiarySaveExecute());
    // The page makes the identifier itself; the test needs it to find the row.
    const QString id = page.CurrentEntry()->ID;

    // The row holds the page as UTF-8 bytes, with the picture inside it.
    const QByteArray stored = conn().scalar("SELECT Doc FROM DIARY WHERE ID = ?", {id}).toByteArray();
    EXPECT_EQ(QString::fromUtf8(stored), written);
    EXPECT_TRUE(stored.contains("data:image/png;base64,"));
    EXPECT_EQ(conn().scalar("SELECT Weather FROM DIARY WHERE ID = ?", {id}).toInt(), 2);

    // A fresh page (another run) shows the same document and the picture itself.
    TFdiary again;
    // This page shares nothing with the first but the database, so what it shows must have been
    // stored.
    again.SelectDay(QDate(2024, 3, 8));
    ASSERT_EQ(again.lvDiary->count(), 1);
    ASSERT_TRUE(again.OpenEntry(id));
    EXPECT_EQ(again.RichEditDiary->toHtml(), written);
    EXPECT_EQ(again.EdtSubject->text(), QStringLiteral("三八节"));
    EXPECT_EQ(again.cbMode->currentText(), QStringLiteral("开心"));
    EXPECT_TRUE(
        again.RichEditDiary->toPlainText().startsWith(QStringLiteral("今天天气很好，和家人去公园。")));
    const QStringList images = imageNames(again.RichEditDiary->document());
    ASSERT_EQ(images.size(), 1);
    // The document looks its pictures up by name. A null image here would mean that the HTML came
    // back but the picture in it could not be decoded.
    const QImage shown = again.RichEditDiary->document()
                             ->resource(QTextDocument::ImageResource, QUrl(images[0]))
                             .value<QImage>();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(24, 16));
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(200, 30, 40));
}

TEST_F(DiaryTest, PastedPicturesGoIntoThePageAndForeignReferencesDoNot) {
    TFdiary page;
    page.actDiaryNewExecute();
    // Two kinds of pasted data follow: a bare picture, which is embedded, and HTML that points to
    // a picture elsewhere.
    QMimeData image;
    image.setImageData(picture());
    page.RichEditDiary->insertFromMimeData(&image);
    QMimeData html;
    html.setHtml(QStringLiteral("<p>网页<img src=\"http://example.com/track.png\">文字</p>"));
    page.RichEditDiary->insertFromMimeData(&html);
    const QStringList images = imageNames(page.RichEditDiary->document());
    // One image, the embedded one. The foreign reference is dropped without the text around it, so
    // the two halves of the paragraph meet as 网页文字.
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(images[0].startsWith("data:image/png;base64,"));
    EXPECT_TRUE(page.RichEditDiary->toPlainText().contains(QStringLiteral("网页文字")));
}

TEST_F(DiaryTest, PrivateEntryShowsItsTextOnlyAfterTheRightPassword) {
    {
        // The block ends this page's life before the next one opens, so the unlocked text cannot
        // come from memory.
        TFdiary page;
        page.SelectDay(QDate(2024, 5, 1));
        page.actDiaryNewExecute();
        page.EdtSubject->setText(QStringLiteral("心事"));
        page.RichEditDiary->setPlainText(QStringLiteral("秘密的内容"));
        page.SetEntryPrivate(QStringLiteral("芝麻开门"), QStringLiteral("山洞"));
        ASSERT_TRUE(page.actDiarySaveExecute());
    }
    const auto row = conn().rows("SELECT ID, Pword, Phint, Issafe FROM DIARY")[0];
    const QString id = row[0].toString();
    // The password is kept as a hash and is only compared. The hint has to be shown before
    // unlocking, so it is scrambled in a way that can be undone.
    EXPECT_TRUE(isPasswordHash(row[1].toString()));
    EXPECT_FALSE(row[1].toString().contains(QStringLiteral("芝麻")));
    EXPECT_NE(row[2].toString(), QStringLiteral("山洞"));
    EXPECT_EQ(UnscrambleText(row[2].toString()), QStringLiteral("山洞"));
    EXPECT_EQ(row[3].toInt(), 1);

    TFdiary page;
    page.SelectDay(QDate(2024, 5, 1));
    // Comparing the list with its own first line amounts to saying that it has exactly one line.
    EXPECT_EQ(listTexts(page), QStringList{page.lvDiary->item(0)->text()});
    EXPECT_TRUE(page.lvDiary->item(0)->text().contains(QStringLiteral("[加密]")));
    // Opening succeeds although the entry is locked: the page shows the password panel and the
    // hint, and leaves the editor empty.
    ASSERT_TRUE(page.OpenEntry(id));
    EXPECT_EQ(page.StackDiary->currentWidget(), page.PnlLocked);
    EXPECT_TRUE(page.RichEditDiary->toPlainText().isEmpty());
    EXPECT_EQ(page.LblHint->text(), QStringLiteral("密码提示：山洞"));
    EXPECT_FALSE(page.actDiarySave->isEnabled());

    // An empty password, the beginning of the right one, and the right one with a blank after it:
    // the input is neither cut nor matched in part.
    for (const QString &wrong : {QString(), QStringLiteral("芝麻"), QStringLiteral("芝麻开门 ")}) {
        EXPECT_FALSE(page.UnlockEntry(wrong)) << wrong.toStdString();
        EXPECT_TRUE(page.RichEditDiary->toPlainText().isEmpty());
        EXPECT_EQ(page.StackDiary->currentWidget(), page.PnlLocked);
    }
    EXPECT_FALSE(page.actDiarySaveExecute()); // a locked entry is never written over
    EXPECT_TRUE(page.UnlockEntry(QStringLiteral("芝麻开门")));
    EXPECT_EQ(page.StackDiary->currentWidget(), page.RichEditDiary);
    EXPECT_EQ(page.RichEditDiary->toPlainText(), QStringLiteral("秘密的内容"));

    // Its text is not searched, only its subject.
    EXPECT_TRUE(SearchDiary(conn(), QStringLiteral("秘密"), 100).empty());
    // The subject of a private entry can still be found, as it also appears in the day list.
    EXPECT_EQ(SearchDiary(conn(), QStringLiteral("心事"), 100).size(), 1u);

    // Made public again, the password and hint go.
    page.ClearEntryPrivate();
    // The columns are checked after this save, and they must be NULL, not empty strings.
    ASSERT_TRUE(page.actDiarySaveExecute());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DIARY WHERE Issafe = 0 AND Pword IS NULL AND Phint IS NULL"), 1);
}

TEST_F(DiaryTest, DayTreeCalendarListsAndSearch) {
    add("a", "2023-12-31 22:00:00", QStringLiteral("年终"), QStringLiteral("总结一年"));
    add("b", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步 <b>五公里</b>"));
    add("c", "2024-01-02 21:15:00", QStringLiteral("晚上"), QStringLiteral("读书"));
    // Same day and same text as another entry, so it would turn up in the day list and in the
    // search if its range were ignored.
    add("hidden", "2024-01-02 12:00:00", QStringLiteral("机密"), QStringLiteral("读书"), 100);
    TFdiary page;
    page.SetDayTreeVisible(true);
    page.RefreshDiary();
    // Years, months, days with entries.
    ASSERT_EQ(page.VSTreeDay->topLevelItemCount(), 2);
    EXPECT_EQ(page.VSTreeDay->topLevelItem(0)->text(0), QStringLiteral("2023年"));
    QTreeWidgetItem *jan = page.VSTreeDay->topLevelItem(1)->child(0);
    EXPECT_EQ(jan->text(0), QStringLiteral("1月"));
    ASSERT_EQ(jan->childCount(), 1);
    EXPECT_EQ(jan->child(0)->text(0), QStringLiteral("2日"));

    // The calendar picks the day; the list shows its entries by time, the out-of-range one left out.
    page.FDiaryCale->LCalendar->setDate(SerialOf(QDate(2024, 1, 2)));
    EXPECT_EQ(listTexts(page), (QStringList{QStringLiteral("08:30  早晨"), QStringLiteral("21:15  晚上")}));
    page.SelectDay(QDate(2024, 1, 3));
    EXPECT_EQ(page.lvDiary->count(), 0);

    // The text decides, not the markup; LIKE wildcards are plain characters.
    EXPECT_EQ(SearchDiary(conn(), QStringLiteral("五公里"), 100).size(), 1u);
    // The word 五公里 is stored between bold tags, yet searching for the tag finds nothing. The
    // percent sign finds nothing either, where an unescaped one would match every entry.
    EXPECT_TRUE(SearchDiary(conn(), QStringLiteral("<b>"), 100).empty());
    EXPECT_TRUE(SearchDiary(conn(), QStringLiteral("%"), 100).empty());
    page.SearchDiaryText(QStringLiteral("读书"));
    // Search results can come from different days, so their lines carry the date, which the day
    // list leaves out.
    EXPECT_EQ(listTexts(page), QStringList{QStringLiteral("2024-01-02 21:15  晚上")});
    // The reader's number must be greater than the entry's: an entry with range 100 is hidden from
    // 100 and shown to 101.
    EXPECT_TRUE(LoadDiaryEntry(conn(), "hidden", 100) == std::nullopt);
    EXPECT_TRUE(LoadDiaryEntry(conn(), "hidden", 101).has_value());

    // An administrator hides an entry from users below a range; a bad number changes nothing.
    page.SelectDay(QDate(2024, 1, 2));
    ASSERT_TRUE(page.OpenEntry("c"));
    // Empties the message log, so that the first message read below is the first range question.
    // It names the current range, 0.
    messages();
    pushMsgAnswer(MsgOk, QStringLiteral("abc"));
    page.actDiaryRangeExecute();
    pushMsgAnswer(MsgOk, QStringLiteral("20"));
    page.actDiaryRangeExecute();
    ASSERT_TRUE(page.actDiarySaveExecute());
    EXPECT_EQ(messages().front(),
              QStringLiteral("当前查看权限为：0\n修改为（0-100，查看权限低于此值的用户看不到这篇日记）："));
    // Entry c now has range 20. A reader at 20 sees just b, one at 21 sees b and c, and the entry
    // with range 100 stays hidden from both.
    EXPECT_EQ(DiaryEntriesOfDay(conn(), QDate(2024, 1, 2), 20).size(), 1u);
    EXPECT_EQ(DiaryEntriesOfDay(conn(), QDate(2024, 1, 2), 21).size(), 2u);
}

TEST_F(DiaryTest, RolesReadOnlyReadsOrdinaryCannotDelete) {
    add("a", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步"));
    struct Row {
        int grade;
        bool write, del;
    } rows[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const Row &r : rows) {
        TFdiary page;
        // Grade 0 may do everything, grade 1 may write but not delete or change the range, and
        // grade 2 may only read.
        page.ApplyUserGrade(r.grade);
        page.SelectDay(QDate(2024, 1, 2));
        ASSERT_TRUE(page.OpenEntry("a"));
        EXPECT_EQ(page.RichEditDiary->toPlainText(), QStringLiteral("跑步")) << r.grade;
        EXPECT_EQ(page.actDiaryNew->isEnabled(), r.write) << r.grade;
        EXPECT_EQ(page.actDiarySave->isEnabled(), r.write) << r.grade;
        EXPECT_EQ(page.RichEditDiary->isReadOnly(), !r.write) << r.grade;
        EXPECT_EQ(page.actDiaryDelete->isEnabled(), r.del) << r.grade;
        EXPECT_EQ(page.actDiaryRange->isEnabled(), r.del) << r.grade;
        // Called directly, past the disabled action, so the method has to check the grade by
        // itself.
        page.actDiaryDeleteExecute(); // only the administrator is asked
        if (r.del) {
            EXPECT_EQ(messages().size(), 1u);
        } else {
            EXPECT_TRUE(messages().isEmpty()) << r.grade;
        }
        // No answer was queued, so the administrator's question counts as No and the entry
        // survives all three rounds.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DIARY"), 1); // the question was answered No by default
    }
    TFdiary page;
    page.SelectDay(QDate(2024, 1, 2));
    ASSERT_TRUE(page.OpenEntry("a"));
    pushMsgAnswer(MsgYes);
    page.actDiaryDeleteExecute();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DIARY"), 0);
    EXPECT_EQ(page.lvDiary->count(), 0);
    EXPECT_FALSE(page.CurrentEntry().has_value());
    // One row from saving the entry in add() and one from the deletion; the question answered No
    // has left none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XLOG WHERE Remark IN (?, ?)",
                    {QStringLiteral("添加了一篇日记\"早晨\""), QStringLiteral("删除了一篇日记\"早晨\"")}),
              2);
}

TEST_F(DiaryTest, UnsavedChangesAreAskedAboutBeforeAnotherEntryOpens) {
    add("a", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步"));
    add("b", "2024-01-02 09:30:00", QStringLiteral("上午"), QStringLiteral("开会"));
    TFdiary page;
    page.SelectDay(QDate(2024, 1, 2));
    ASSERT_TRUE(page.OpenEntry("a"));
    page.RichEditDiary->setPlainText(QStringLiteral("跑步十公里"));
    // Cancel makes OpenEntry return false and keeps the changed entry open, so the text is not
    // lost.
    pushMsgAnswer(MsgCancel);
    EXPECT_FALSE(page.OpenEntry("b"));
    EXPECT_EQ(page.CurrentEntry()->ID, "a");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("当前日记已经修改，是否保存？")});
    pushMsgAnswer(MsgYes);
    EXPECT_TRUE(page.OpenEntry("b"));
    EXPECT_EQ(page.CurrentEntry()->ID, "b");
    // Read from the database, not from the page: Yes has to store a before b takes its place in
    // the editor.
    EXPECT_EQ(DiaryPlainText(LoadDiaryEntry(conn(), "a", 100)->Doc), QStringLiteral("跑步十公里"));
}

TEST_F(DiaryTest, FontAndDayTreeSettingsAreWrittenBackAndReadAtStart) {
    QFont font(QStringLiteral("WenQuanYi Zen Hei"), 15);
    {
        TFdiary page;
        // isVisibleTo() tells whether the tree would show if the page did, so the test need not
        // open a window.
        EXPECT_FALSE(page.VSTreeDay->isVisibleTo(&page)); // IsViewDayTree defaults to off
        page.SetDiaryFont(font);
        page.actViewDayTree->setChecked(true);
    }
    // The file is read after the page has gone, so the settings must be on disk by then, whether
    // written at once or when the page closes.
    IniFile ini(ConfigFilePath());
    EXPECT_EQ(ReadSetting(ini, "Others", "DiaryFontStr").toString(), font.toString());
    EXPECT_TRUE(ReadSetting(ini, "Others", "IsViewDayTree").toBool());
    TFdiary page;
    EXPECT_EQ(page.RichEditDiary->document()->defaultFont().pointSize(), 15);
    EXPECT_TRUE(page.VSTreeDay->isVisibleTo(&page));
}

TEST_F(DiaryTest, ExportWritesHtmlAndTextWithoutPrivateTexts) {
    add("a", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步 &amp; <b>五公里</b>"));
    add("b", "2024-02-10 20:00:00", QStringLiteral("除夕"), QStringLiteral("吃饺子"));
    TDiaryEntry secret =
        entry("c", "2024-02-11 10:00:00", QStringLiteral("私事"), QStringLiteral("<p>不可外传</p>"));
    // Gives the entry its password before it is saved; the export below has to respect it.
    SetDiaryPassword(secret, "pw", "hint");
    SaveDiaryEntry(conn(), secret);

    const QString html = dir->path("out/diary.html");
    QDir().mkpath(dir->path("out"));
    QString error;
    // Empty dates leave the span open at both ends. The private entry is one of the three counted:
    // its subject is exported and its text is not.
    ASSERT_EQ(ExportDiary(conn(), 100, {true, {}, {}, true}, html, error), 3) << error.toStdString();
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("五公里")));
    // Oldest first, the order in which a diary is read.
    EXPECT_TRUE(page.indexOf(QStringLiteral("早晨")) < page.indexOf(QStringLiteral("除夕")));
    EXPECT_TRUE(page.contains(QStringLiteral("私事")));
    EXPECT_FALSE(page.contains(QStringLiteral("不可外传")));
    f.close();

    // Plain text of a span of days, over the old file; nothing else left in the folder.
    const QString text = dir->path("out/diary.txt");
    // Puts an older file in the way, which the text export has to replace.
    QFile::copy(html, text);
    // Both days belong to the span: the entry of the 10th at 20:00 is included, those of 2 January
    // and 11 February are not.
    ASSERT_EQ(ExportDiary(conn(), 100, {false, QDate(2024, 2, 1), QDate(2024, 2, 10), false}, text, error),
              1);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString plain = QString::fromUtf8(t.readAll());
    // Each entry begins with a line of date, time to the minute, subject and weather. add() sets
    // no weather, so the entry's default appears.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("2024-02-10 20:00  除夕  (天气：晴)\n吃饺子\n")));
    EXPECT_FALSE(plain.contains(QStringLiteral("早晨")));
    EXPECT_FALSE(plain.contains(QLatin1Char('<')));
    // The two files are diary.html and diary.txt; a temporary file left behind would make a third.
    EXPECT_EQ(QDir(dir->path("out")).entryList(QDir::Files).size(), 2);

    // A file that cannot be made is an error, not a count.
    EXPECT_EQ(ExportDiary(conn(), 100, {}, dir->path("no/such/dir/x.html"), error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DiaryTest, TwoCopiesOnOneDatabase) {
    add("a", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步"));
    // A second connection to the same file with the same password acts as the other copy of the
    // program.
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));

    TFdiary page;
    page.SelectDay(QDate(2024, 1, 2));
    ASSERT_TRUE(page.OpenEntry("a"));
    // The other copy adds an entry and removes the one open here.
    TDiaryEntry e = entry("b", "2024-01-02 10:00:00", QStringLiteral("别处写的"), QStringLiteral("<p>x</p>"));
    SaveDiaryEntry(other, e);
    // The page still shows this entry and is not told that its row has gone.
    EXPECT_TRUE(DeleteDiaryEntry(other, "a"));
    // Saving here keeps the text that was being written.
    page.RichEditDiary->setPlainText(QStringLiteral("跑步，后来又游泳"));
    // The row no longer exists, so updating it would change nothing and lose the text. Saving has
    // to put the entry back under its old identifier.
    ASSERT_TRUE(page.actDiarySaveExecute());
    EXPECT_EQ(DiaryPlainText(LoadDiaryEntry(other, "a", 100)->Doc), QStringLiteral("跑步，后来又游泳"));
    // Saving lists the day again, which also brings in the entry written by the other copy.
    EXPECT_EQ(listTexts(page),
              (QStringList{QStringLiteral("08:30  早晨"), QStringLiteral("10:00  别处写的")}));
    // Opening an entry the other copy removed says so and lists the day again.
    EXPECT_TRUE(DeleteDiaryEntry(other, "b"));
    // The result is true even though the entry has gone. The message and the new list tell the
    // user, not the return value.
    EXPECT_TRUE(page.OpenEntry("b"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("这篇日记已不存在，可能已被删除。")});
    EXPECT_EQ(listTexts(page), QStringList{QStringLiteral("08:30  早晨")});
}

TEST_F(DiaryTest, DeleteAllIsOneTransactionWithItsLogRow) {
    add("a", "2024-01-02 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步"));
    add("b", "2024-01-03 08:30:00", QStringLiteral("早晨"), QStringLiteral("跑步"));
    // A log that cannot be written undoes the delete.
    conn().exec("ALTER TABLE XLOG RENAME TO XLOG_AWAY");
    EXPECT_THROW(DeleteAllDiary(conn()), db::Error);
    // Both entries are back, so the delete and the log row belong to one transaction.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DIARY"), 2);
    conn().exec("ALTER TABLE XLOG_AWAY RENAME TO XLOG");
    EXPECT_EQ(DeleteAllDiary(conn()), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DIARY"), 0);
    // The log text includes the number of entries deleted, the same 2 that the call returned.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XLOG WHERE Remark = ?", {QStringLiteral("删除了全部日记,共2篇")}),
              1);
}
