// The help: every topic a window opens has its page, the pages' links lead somewhere, the search finds
// what a user types, the viewer shows pages with contents and search, and F1 opens each window's page.
#include "AppFixture.h"

#include "UContact.h"
#include "UHelp.h"
#include "URange.h"
#include "USOrder.h"
#include "USelectClass.h"
#include "Ubak.h"
#include "Ubatch.h"
#include "UReplace.h"
#include "Urepass.h"
#include "Uuser.h"
#include "Uuser_add.h"
#include "Uxinput.h"

#include <QDirIterator>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTreeWidget>

#include <memory>

using namespace qv;
using qvtest::AppTest;

namespace {

// QV_PROGRAM_DIR has to be a string literal, because the compiler joins it with "/help". The
// HelpPages and HelpSearch tests read this folder directly, while HelpTest works on a copy of it.
const QString kHelp = QStringLiteral(QV_PROGRAM_DIR "/help");

// A file that cannot be opened gives an empty string, the same as an empty file. The callers then
// report it as missing matches: without index.htm, for example, all the other pages would fail the
// contents check.
QString readText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives bare file names sorted by name, without the path, so callers put kHelp in front.
// Subfolders are not searched.
QStringList helpPages() {
    return QDir(kHelp).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

QStringList linksOf(const QString &html) {
    // The target must run from quote to quote without a '#' or ':'. So href="Input.htm" gives
    // Input.htm, while a web address (it has a colon) and Input.htm#top (it has a fragment) are
    // passed over whole, not shortened.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\""));
    QStringList out;
    for (auto it = href.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Presses F1 in a window: the shortcut the window carries for its help page.
bool pressF1(QWidget &w) {
    // The shortcut must carry both the object name HelpKey and the F1 key. The signal is emitted
    // by hand, so the window needs neither to be shown nor to have the focus; false means no such
    // shortcut was found.
    for (QShortcut *s : w.findChildren<QShortcut *>(QStringLiteral("HelpKey"))) {
        if (s->key() == QKeySequence(Qt::Key_F1)) {
            Q_EMIT s->activated();
            return true;
        }
    }
    return false;
}

class HelpTest : public AppTest {
protected:
    // Puts the pages under the fixture's folder, where the tests then expect the topics to be
    // opened from. QFile::copy does not overwrite, and files in subfolders are not taken along.
    void copyHelp() {
        QDir().mkpath(dir.path("help"));
        for (const QString &f : QDir(kHelp).entryList(QDir::Files))
            QFile::copy(kHelp + "/" + f, dir.path("help/" + f));
    }
};

} // namespace

TEST(HelpPages, EveryTopicTheProgramOpensHasItsPage) {
    // The topics in the sources, and those of the windows that open them through other helpers' code.
    QStringList topics{"Remind.htm",   "Option.htm",    "Diary.htm",  "Sms.htm",       "Export.htm",
                       "Print.htm",    "CardDesign.htm", "Attach.htm", "Log.htm",       "Repair.htm",
                       "AdvSearch.htm", "DateSearch.htm", "Number.htm", "Dict.htm",      "PyEdit.htm",
                       "Capture.htm",  "Info.htm",      "index.htm"};
    const QString root = QDir::cleanPath(QStringLiteral(QV_TEST_DATA "/../../.."));
    // Finds a topic wrapped in QStringLiteral inside one call: InstallHelpKey(this,
    // QStringLiteral("User.htm")) gives User.htm. The [^;] lets a call span several lines but
    // stops the match from running on into the next statement. Topics given as plain literals do
    // not match.
    static const QRegularExpression use(
        QStringLiteral("(?:ShowHelpTopic|InstallHelpKey)\\([^;]*?QStringLiteral\\(\"([A-Za-z]+\\.htm)\"\\)"));
    int found = 0;
    for (const char *sub : {"app", "core", "tools", "organiser", "lookup"}) {
        QDirIterator it(root + "/" + sub, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            for (auto m = use.globalMatch(readText(it.next())); m.hasNext();) {
                topics << m.next().captured(1);
                ++found;
            }
        }
    }
    // With a wrong root no call is found, and the test would pass on the fixed list alone. This
    // lower bound turns that into a failure.
    EXPECT_GE(found, 10) << "the sources were not found under " << root.toStdString();
    // A topic opened from several places is checked once, so a missing page gives one message.
    topics.removeDuplicates();
    for (const QString &t : topics)
        EXPECT_TRUE(QFileInfo::exists(kHelp + "/" + t)) << t.toStdString() << " has no page";
}

TEST(HelpPages, TitledLinkedFromTheIndexAndEveryLinkLeadsToAPage) {
    const QStringList pages = helpPages();
    // Stops here when the folder is empty or wrong, since the loop below would then check nothing
    // and pass.
    ASSERT_GE(pages.size(), 35);
    const QStringList indexLinks = linksOf(readText(kHelp + "/index.htm"));
    for (const QString &p : pages) {
        const QString html = readText(kHelp + "/" + p);
        static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
        EXPECT_TRUE(title.match(html).hasMatch()) << p.toStdString() << " has no title";
        // Examples of files may be English; the prose around them is Chinese.
        QString prose = html;
        // The lazy .*? ends at the nearest closing tag, so prose between two pre blocks stays in
        // the check. The dot must match line breaks, as these blocks can span lines.
        prose.remove(QRegularExpression(QStringLiteral("<pre>.*?</pre>|<head>.*?</head>"),
                                        QRegularExpression::DotMatchesEverythingOption));
        // Three words in a row of at least three letters, the last two in lower case, count as
        // English. "open the file" is caught; a product name of two words is not.
        EXPECT_FALSE(prose.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,} [a-z]{3,} [a-z]{3,}"))))
            << p.toStdString() << " holds English prose";
        // The contents page need not link to itself.
        if (p != "index.htm") {
            EXPECT_TRUE(indexLinks.contains(p)) << p.toStdString() << " is not in the contents";
        }
        for (const QString &link : linksOf(html))
            EXPECT_TRUE(QFileInfo::exists(kHelp + "/" + link)) << p.toStdString() << " links to " << link.toStdString();
    }
}

TEST(HelpSearch, FindsPagesThatHoldEveryWord) {
    struct Case {
        const char *name;
        const char *query;
        // Pages that must be among the hits; further hits are allowed, so new help pages do not
        // break a case.
        QStringList mustHave;
        const char *first; // nullptr: no first page expected
        bool none;
    } cases[] = {
        {"one word, the page titled with it first", "备份", {"Dbbak.htm", "Option.htm"}, "Dbbak.htm", false},
        {"two words", "恢复 密码", {"Dbbak.htm"}, nullptr, false},
        {"full-width blank separates words", "恢复\u3000密码", {"Dbbak.htm"}, nullptr, false},
        {"letter case ignored", "vcard", {"ImportFormat.htm", "Input.htm"}, nullptr, false},
        {"markup is not searched", "stylesheet", {}, nullptr, true},
        {"no such word", "不存在的词语组合", {}, nullptr, true},
        {"blank query", "  \u3000 ", {}, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HelpHit> hits = SearchHelp(kHelp, QString::fromUtf8(c.query));
        QStringList files;
        for (const HelpHit &h : hits)
            files << h.file;
        // Checks both ways: a case with none set must have no hits, and the others must have at
        // least one.
        EXPECT_EQ(hits.isEmpty(), c.none) << files.join(",").toStdString();
        for (const QString &f : c.mustHave)
            EXPECT_TRUE(files.contains(f)) << f.toStdString();
        if (c.first) {
            // Guards first() below, which is not allowed on an empty list. It leaves the whole
            // test, so the cases after a failing one do not run.
            ASSERT_FALSE(hits.isEmpty());
            EXPECT_EQ(hits.first().file, QString::fromLatin1(c.first));
            EXPECT_FALSE(hits.first().excerpt.isEmpty());
        }
    }
}

TEST_F(HelpTest, TopicOpensInTheViewerWithContentsAndSearch) {
    copyHelp();
    AppPath = dir.folder();
    // With the default opener the topic ends up in the program's own viewer, which is examined
    // here. The F1 test below looks at the recorded paths in opened instead.
    ShellOpener = DefaultShellOpener;
    ShowHelpTopic("Input.htm");
    TFhelp *v = HelpViewer();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(QFileInfo(v->tbPage->source().toLocalFile()).fileName(), "Input.htm");
    EXPECT_TRUE(v->tbPage->toPlainText().contains("映射字段"));
    EXPECT_EQ(v->tvContents->currentItem()->text(0), "导入向导");
    int entries = 0;
    // The iterator walks the whole tree, nested entries included. Entries without text under
    // Qt::UserRole are not counted; the bound of 35 is the one used for the number of pages above.
    for (QTreeWidgetItemIterator it(v->tvContents); *it; ++it)
        entries += (*it)->data(0, Qt::UserRole).toString().isEmpty() ? 0 : 1;
    EXPECT_GE(entries, 35);
    v->resize(920, 640);
    EXPECT_TRUE(v->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/help_viewer_contents.png")));

    // A link inside the page, then back.
    v->ShowPage("DbError.htm");
    // ShowPage must have put Input.htm into the history, or there would be nothing to go back to.
    EXPECT_TRUE(v->btnBack->isEnabled());
    v->btnBack->click();
    EXPECT_EQ(QFileInfo(v->tbPage->source().toLocalFile()).fileName(), "Input.htm");

    v->tabNav->setCurrentIndex(1);
    v->edtSearch->setText("数据库初始化错误");
    v->btnSearchClick();
    ASSERT_GE(v->lstResults->count(), 1);
    v->lstResults->setCurrentRow(0);
    // setCurrentRow does not emit itemClicked, so the click is emitted by hand to make the viewer
    // open the hit.
    Q_EMIT v->lstResults->itemClicked(v->lstResults->item(0));
    EXPECT_EQ(QFileInfo(v->tbPage->source().toLocalFile()).fileName(), "DbError.htm");
    EXPECT_FALSE(v->tbPage->extraSelections().isEmpty()) << "the words found are marked";
    EXPECT_TRUE(v->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/help_viewer_search.png")));

    // A second topic reuses the one viewer.
    ShowHelpTopic("Dbbak.htm");
    // The same pointer shows that no second window was made for the new topic.
    EXPECT_EQ(HelpViewer(), v);
    EXPECT_EQ(QFileInfo(v->tbPage->source().toLocalFile()).fileName(), "Dbbak.htm");
    v->close();
}

TEST_F(HelpTest, F1InEachWindowOpensItsOwnPage) {
    copyHelp();
    // Must come before the cases run, because several of the factories below use DM's connection
    // or its contact query.
    openDataModule();
    struct Case {
        const char *topic;
        // A factory instead of a finished window: the window is built in its own turn of the loop
        // and destroyed at the end of it, so two windows do not exist side by side.
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"LoginUserAdd.htm", [] { return std::make_unique<TFuser_add>(); }},
        {"User.htm", [] { return std::make_unique<TFuser>(); }},
        {"Login.htm", [] { return std::make_unique<TFlogin>(); }},
        {"Dbbak.htm", [] { return std::make_unique<TFbak>(); }},
        {"Input.htm", [] { return std::make_unique<TFxinput>(); }},
        {"Batch.htm", [] { return std::make_unique<TFbatch>(QStringList{}, TViewQuery{}); }},
        {"Replace.htm", [] { return std::make_unique<TFReplace>(QStringList{}, TViewQuery{}); }},
        {"ContactLog.htm", [] { return std::make_unique<TFContact>(DM->ADOCM, &DM->QryContact); }},
        {"Search.htm", [] { return std::make_unique<TFSOrder>(&DM->ADOCM); }},
        {"Class.htm", [] { return std::make_unique<TFSelectClass>(DM->ADOCM, QString()); }},
        {"User.htm", [] { return std::make_unique<TFrepass>(); }},
        {"User.htm", [] { return std::make_unique<TfRange>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        // Emptied before the window is made, so the comparison below shows that F1 opened exactly
        // one path.
        opened.clear();
        std::unique_ptr<QWidget> w = c.make();
        ASSERT_TRUE(pressF1(*w));
        EXPECT_EQ(opened, QStringList{dir.path(QStringLiteral("help/") + c.topic)});
    }
    EXPECT_TRUE(messages().isEmpty());

    // The main window's F1 is its help command: the contents page.
    DM->ADOCM.close();
    delete DM;
    DM = nullptr;
    ASSERT_TRUE(start());
    opened.clear();
    // Here F1 belongs to a menu command and not to a HelpKey shortcut, so the command is triggered
    // and pressF1 is not used.
    EXPECT_EQ(Fmain->BXItemHelp->shortcut(), QKeySequence(Qt::Key_F1));
    Fmain->BXItemHelp->trigger();
    EXPECT_EQ(opened, QStringList{dir.path("help/index.htm")});
}
