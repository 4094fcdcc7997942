// The import wizard driven as a person would: pages, buttons and message boxes answered through the
// message module, files chosen through the wizard's file hook. Each page is saved as a screenshot.
#include "ImportFixture.h"
#include "Shell.h"
#include "Uxinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qv;
using qvtest::data;

namespace {

// Base for the tests below: a real wizard window on the database of ImportDb, with the two outside
// actions, picking a file and opening a target, replaced by hooks. A test sets chosen, clicks the
// window's own buttons and reads back widgets, the message log and the tables.
struct Wizard : qvtest::ImportDb {
    std::unique_ptr<TFxinput> w;
    QString chosen;
    QStringList opened;

    // Both hooks are global, so their old values are taken when the fixture is constructed, before
    // SetUp replaces them.
    decltype(TFxinput::FileChooser) savedChooser = TFxinput::FileChooser;
    decltype(ShellOpener) savedOpener = ShellOpener;

    void SetUp() override {
        qvtest::ImportDb::SetUp();
        // The hook reads chosen at the moment of the click, so a test must set it before BtnBrowse
        // is clicked. It captures this, which is why TearDown has to put the old hook back before
        // the fixture goes.
        TFxinput::FileChooser = [this](QWidget *, const QString &, const QString &) { return chosen; };
        ShellOpener = [this](const QString &target) {
            opened << target;
            return true;
        };
        w = std::make_unique<TFxinput>();
        w->show();
    }
    void TearDown() override {
        // The window goes first, while the hooks and the database it was made with are still in
        // place.
        w.reset();
        TFxinput::FileChooser = savedChooser;
        ShellOpener = savedOpener;
        qvtest::ImportDb::TearDown();
    }
    // Page 0 to 1 with the source kind, then the file.
    void choose(ImportKind kind, const QString &file) {
        // The enum value is used as the list row, so the order of the list and of ImportKind must
        // agree. The wizard has to be on page 0 when this is called.
        w->ListBoxFile->setCurrentRow(static_cast<int>(kind));
        w->BtnNext->click();
        ASSERT_EQ(w->currentPage(), 1);
        chosen = file;
        w->BtnBrowse->click();
    }
    // The message log is joined only when the page is wrong, and then shows what the wizard
    // objected to. A failed ASSERT leaves just this helper; the calling test goes on.
    void next(int expectPage) {
        w->BtnNext->click();
        ASSERT_EQ(w->currentPage(), expectPage) << messages().join(" | ").toStdString();
    }
    void shot(const QString &name) {
        QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
        // Pending layout and paint events are handled first, so the picture shows the page in its
        // current state.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/") + name + QStringLiteral(".png")));
    }
    // Top-level rows only, which is enough for the two flat field lists.
    QStringList items(QTreeWidget *t, int column) {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(column);
        return out;
    }
    // Finds a local field by its shown name. A result of -1 must not be used as a row, since
    // topLevelItem(-1) gives null.
    int newRow(const QString &displayName) {
        for (int i = 0; i < w->ListViewNew->topLevelItemCount(); ++i)
            if (w->ListViewNew->topLevelItem(i)->text(0) == displayName)
                return i;
        return -1;
    }
};

TEST_F(Wizard, OpensOnTheFirstSourceWithItsTexts) {
    EXPECT_EQ(w->windowTitle(), "导入向导");
    EXPECT_EQ(w->currentPage(), 0);
    EXPECT_EQ(w->ListBoxFile->currentRow(), 0);
    EXPECT_EQ(w->Label1->text(), "选择格式");
    EXPECT_EQ(w->Label2->text(), "请选择要导入的文件格式");
    EXPECT_EQ(w->Label3->text(), "第1步/共7步");
    EXPECT_FALSE(w->BtnPrev->isEnabled());
    struct Case {
        ImportKind kind;
        const char *filter, *ext;
    };
    // The vCard source has a filter but an empty default extension.
    const Case cases[] = {
        {ImportKind::Sheet, "Microsoft Office Excel (*.xls)|*.xls", ".xls"},
        {ImportKind::Text, "Microsoft Exchange(*.csv)|*.csv|文本文件(以逗号分隔)|*.txt", ".csv"},
        {ImportKind::VCard, "vCard File(*.vcf)|*.vcf", ""},
    };
    for (const Case &c : cases) {
        w->ListBoxFile->setCurrentRow(static_cast<int>(c.kind));
        EXPECT_EQ(w->sourceKind(), c.kind);
        EXPECT_EQ(w->fileFilter(), c.filter);
        EXPECT_EQ(w->defaultExt(), c.ext);
    }
    // The loop ends on the vCard source, so its note is the one showing here.
    EXPECT_EQ(w->LabelFileNote->text(),
              "请选择vCard格式的文件,此文件为多项联系人集合在一个文件。\n也可以是单独的一个vCard文件");
    w->ListBoxFile->setCurrentRow(0);
    shot("import-page0");
}

TEST_F(Wizard, NoFileNoNextPage) {
    w->BtnNext->click();
    ASSERT_EQ(w->currentPage(), 1);
    EXPECT_EQ(w->Label1->text(), "选择文件");
    EXPECT_EQ(w->Label3->text(), "第2步/共7步");
    // Empties the log, so that the size of 1 below counts only boxes raised by the second click.
    takeMsgLog();
    w->BtnNext->click();
    EXPECT_EQ(w->currentPage(), 1);
    const auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "请点击浏览按钮，选择文件！");
    EXPECT_EQ(log[0].caption, "");
    EXPECT_EQ(log[0].icon, MsgIcon::Information);
}

TEST_F(Wizard, BrokenSourcesStayOnTheFilePage) {
    for (auto [kind, file] :
         {std::pair{ImportKind::Sheet, "broken-not-xls.xls"},
          std::pair{ImportKind::Sheet, "broken-truncated.xls"},
          std::pair{ImportKind::Text, "broken-empty.csv"}, std::pair{ImportKind::Text, "no-such-file.csv"}}) {
        // In the first round the wizard is on page 0, where this button is disabled and click()
        // does nothing. Later rounds start on page 1, where the failed file left them, and go
        // back.
        w->BtnPrev->click();
        ASSERT_EQ(w->currentPage(), 0);
        choose(kind, data(file));
        takeMsgLog();
        w->BtnNext->click();
        EXPECT_EQ(w->currentPage(), 1) << file;
        const auto log = takeMsgLog();
        ASSERT_EQ(log.size(), 1u) << file;
        // Only the presence of a text is checked, because the four files fail in different ways.
        EXPECT_FALSE(log[0].text.isEmpty());
    }
}

TEST_F(Wizard, TextFileFromMappingToClass) {
    // The file also has a row for 王五, so this contact makes one of its three rows a duplicate.
    addContact("A1", "王五", "13000000000");
    addClass(3, 0, "客户");
    addClass(4, 3, "北京客户");
    choose(ImportKind::Text, data("contacts-utf8.csv"));
    EXPECT_EQ(w->EditFile->text(), data("contacts-utf8.csv"));
    shot("import-page1");
    next(2);
    EXPECT_EQ(w->Label1->text(), "映射字段");
    // Every header but the one without a local field is mapped by "自动映射".
    EXPECT_EQ(items(w->ListViewOld, 0), QStringList({"备注二"}));
    EXPECT_EQ(items(w->ListViewOld, 1), QStringList({"7"})) << "text columns count from 1";
    const int name = newRow("姓名");
    ASSERT_GE(name, 0);
    EXPECT_EQ(w->ListViewNew->topLevelItem(name)->text(1), "姓名");
    EXPECT_EQ(w->ListViewNew->topLevelItem(name)->text(3), "ClientName");
    shot("import-page2");

    // Drags: the other note column onto 单位备注, then back.
    const int coRemark = newRow("单位备注");
    // The first argument is a row of the old list, the second a row of the new one. Only one
    // column was left unmapped, so the old list is empty afterwards. DropOnOld takes the row of
    // the new list whose mapping is given up.
    w->DropOnNew(0, coRemark);
    EXPECT_TRUE(items(w->ListViewOld, 0).isEmpty());
    EXPECT_EQ(w->ListViewNew->topLevelItem(coRemark)->text(1), "备注二");
    w->DropOnOld(coRemark);
    EXPECT_EQ(items(w->ListViewOld, 0), QStringList({"备注二"}));

    next(3);
    EXPECT_TRUE(w->CBClientName->isChecked());
    EXPECT_TRUE(w->RBUpdate->isChecked());
    EXPECT_EQ(w->LabelModeResult->text(), "A,C\n(0571,8888)");
    // The example text follows the radio button at once. The test returns to RBUpdate because the
    // counts at the end expect an updated contact.
    w->RBAppend->setChecked(true);
    EXPECT_EQ(w->LabelModeResult->text(), "A,B,C\n(0571,6666,8888)");
    w->RBUpdate->setChecked(true);
    shot("import-page3");

    next(4);
    // The three rows are split by name: 张三 and 李四 are new, 王五 is already in the table.
    EXPECT_EQ(w->LabelNewRecord->text(), "无重复的记录 (2)");
    EXPECT_EQ(w->LabelReportRecord->text(), "重复的记录 (1)");
    ASSERT_EQ(w->CListBoxReportRecord->count(), 1);
    EXPECT_EQ(w->CListBoxReportRecord->item(0)->text(), "王五");
    EXPECT_EQ(w->CListBoxNewRecord->item(1)->text(), "李四");
    // New records start ticked and duplicates unticked, so the duplicate has to be ticked before
    // the import can be expected to report one update.
    EXPECT_EQ(w->CListBoxNewRecord->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->CListBoxReportRecord->item(0)->checkState(), Qt::Unchecked);
    w->BtnReportAll->click();
    EXPECT_EQ(w->CListBoxReportRecord->item(0)->checkState(), Qt::Checked);
    shot("import-page4");

    next(5);
    // The class tree can be used only after the radio button for choosing a class is set.
    EXPECT_FALSE(w->CheckTVSort->isEnabled());
    w->RBSelectSort->setChecked(true);
    ASSERT_EQ(w->CheckTVSort->topLevelItemCount(), 1);
    QTreeWidgetItem *top = w->CheckTVSort->topLevelItem(0);
    QTreeWidgetItem *child = top->child(0);
    ASSERT_TRUE(child);
    // No class ticked: the wizard says so and stays.
    takeMsgLog();
    w->BtnNext->click();
    EXPECT_EQ(w->currentPage(), 5);
    EXPECT_EQ(takeMsgLog().size(), 1u);
    top->setCheckState(0, Qt::Checked);
    // Ticking the child takes the tick off its parent, so class 4 is the one the contacts go into.
    child->setCheckState(0, Qt::Checked);
    EXPECT_EQ(top->checkState(0), Qt::Unchecked) << "one class at a time";
    shot("import-page5");

    int pinyin = 0;
    // The lambda holds a local by reference while the window lives on until TearDown, so nothing
    // may trigger it after the test body ends.
    w->OnCheckPinyin = [&] { ++pinyin; };
    // Going to page 6 runs the whole import inside the click, so the results can be read straight
    // after it.
    next(6);
    EXPECT_EQ(w->LabelFinish->text(), "已经完成数据的导入!");
    EXPECT_TRUE(w->BtnAddPinyin->isVisible());
    EXPECT_EQ(w->BtnClose->text(), "关闭(&C)");
    EXPECT_FALSE(w->BtnNext->isEnabled());
    EXPECT_FALSE(w->BtnPrev->isEnabled());
    EXPECT_EQ(w->lastResult().added, 2);
    EXPECT_EQ(w->lastResult().updated, 1);
    EXPECT_TRUE(w->imported());
    shot("import-page6");
    w->BtnAddPinyin->click();
    EXPECT_EQ(pinyin, 1);

    EXPECT_EQ(field("张三", "MobileTel"), "13800138000");
    EXPECT_EQ(field("张三", "Remark"), "第一行\r\n第二行");
    // The old ID shows that the duplicate was updated in place and not added a second time.
    EXPECT_EQ(field("王五", "ClientID"), "A1");
    // Added and updated contacts are both marked: 2 + 1 = 3. The same three get a record for class
    // 4.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = 4"), 3);
    EXPECT_EQ(field("张三", "ClassView"), "北京客户");
    w->BtnClose->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Wizard, NameMustBeMapped) {
    choose(ImportKind::Sheet, data("contacts.xls"));
    next(2);
    EXPECT_TRUE(items(w->ListViewOld, 0).isEmpty()) << "\" 手机 \" maps after trimming";
    // 手机 is the second column, hence 1 here; in a text file the second column would be 2.
    EXPECT_EQ(w->ListViewNew->topLevelItem(newRow("手机"))->text(2), "1") << "sheet columns count from 0";
    // Unmapping returns the headers in the order of the sheet, with the blanks of \" 手机 \" kept.
    // Trimming serves the comparison only.
    w->BtnUnmap->click();
    EXPECT_EQ(items(w->ListViewOld, 0),
              QStringList({"姓名", " 手机 ", "电子邮件", "生日", "单位名称", "个人备注"}));
    takeMsgLog();
    w->BtnNext->click();
    EXPECT_EQ(w->currentPage(), 2);
    const auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "姓名必须为相应的映射字段名，请按上一步进行映射。");
    EXPECT_EQ(log[0].caption, "系统提示");
    EXPECT_EQ(log[0].icon, MsgIcon::Question);
    // Mapping again brings 姓名 back, and the same click that was refused now leads on.
    w->BtnAutoMap->click();
    next(3);
    next(4);
    EXPECT_EQ(w->LabelNewRecord->text(), "无重复的记录 (3)") << "the row without a name is in neither list";
    // No class is chosen here. Page 5 asks for one only when RBSelectSort is set, so the wizard
    // passes.
    next(5);
    next(6);
    EXPECT_EQ(field("张三", "MobileTel"), "13800138000");
    EXPECT_EQ(field("张三", "Birthday"), "1980-05-17");
    EXPECT_EQ(field("O'Brien \"Bob\"", "MobileTel"), "12.5");
}

TEST_F(Wizard, VCardSkipsToTheClassPageAndBack) {
    addContact("A1", "王五");
    int autoSort = 0;
    w->OnAutoAddSort = [&] { ++autoSort; };
    choose(ImportKind::VCard, data("bom-utf8.vcf"));
    // A vCard file has no columns to map, so the wizard goes from page 1 straight to page 5, and
    // BtnPrev takes the same jump back.
    next(5);
    EXPECT_TRUE(w->hasBOM());
    EXPECT_TRUE(w->isUnicode());
    EXPECT_TRUE(w->LabelVCardRules->isVisible());
    EXPECT_TRUE(w->LabelVCardRules->text().contains("姓名"));
    shot("import-page5-vcard");
    w->BtnPrev->click();
    EXPECT_EQ(w->currentPage(), 1);
    // A second file is chosen in the same window to show that the flags found for the first one do
    // not both stay set. The first file was never imported, as page 6 was not reached with it.
    chosen = data("three.vcf");
    w->BtnBrowse->click();
    next(5);
    EXPECT_FALSE(w->isUnicode() && w->hasBOM());
    takeMsgLog();
    next(6);
    const auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    // Of the three contacts, 王五 was there before: 2 added and 1 updated.
    EXPECT_EQ(log[0].text, "成功导入 2 条记录,更新了 1 条记录");
    EXPECT_EQ(log[0].caption, "");
    EXPECT_EQ(log[0].icon, MsgIcon::Information);
    EXPECT_EQ(autoSort, 1);
    EXPECT_EQ(w->GaugeF->value(), w->GaugeF->maximum());
    EXPECT_EQ(w->LabelFinish->text(), "已经完成数据的导入!");
}

TEST_F(Wizard, AbortKeepsWrittenRowsAndCloses) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("many.csv");
    {
        // The inner block closes the file, which writes out its buffer before the wizard reads it.
        // Row 7, for example, is 联系人7,13800000007, so names and numbers are all different.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("姓名,手机\r\n");
        for (int i = 0; i < 500; ++i)
            f.write(QStringLiteral("联系人%1,1380000%2\r\n").arg(i).arg(i, 4, 10, QLatin1Char('0')).toUtf8());
    }
    choose(ImportKind::Text, file);
    next(2);
    next(3);
    next(4);
    next(5);
    int steps = 0;
    // Called from inside the running import, so the clicks below arrive while rows are being
    // written. Each answer is pushed before its click, because the box is raised and answered
    // within click(). Step 5 answers No and the import goes on; step 10 answers Yes and it stops.
    w->OnWriteStep = [&] {
        if (++steps == 5) {
            shot("import-page6-writing");
            pushMsgAnswer(MsgNo); // first thoughts: go on
            w->BtnClose->click();
        } else if (steps == 10) {
            EXPECT_EQ(w->BtnClose->text(), "中止操作(&T)");
            pushMsgAnswer(MsgYes);
            w->BtnClose->click();
        }
    };
    takeMsgLog();
    // Returns only when the import has stopped. The helper next() is not used, since the window
    // closes itself here.
    w->BtnNext->click();
    const auto log = takeMsgLog();
    // One box for each click on BtnClose and none for a result.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text,
              "系统没有完成工作,确定在中断操作吗?\r\n\r\n注意:如果是导入现在中断则不能加入到选中的分组中!");
    EXPECT_EQ(log[0].caption, "系统提示");
    EXPECT_EQ(log[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->lastResult().aborted);
    // The abort came at step 10, so ten of the 500 rows are in the table, and all ten are marked.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 10) << "rows before the abort stay";
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 10);
}

TEST_F(Wizard, FailedImportSaysSoAndChangesNothing) {
    addContact("A1", "别人");
    // The trigger makes the database refuse one particular row in the middle of an import. Rows
    // written before it must be taken back as well, which leaves the count at 1.
    conn().exec("CREATE TRIGGER boom BEFORE INSERT ON CLIENTINFO WHEN NEW.ClientName = '李四' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    choose(ImportKind::Text, data("contacts-gbk.csv"));
    next(2);
    next(3);
    next(4);
    next(5);
    takeMsgLog();
    w->BtnNext->click();
    // A failure is reported on the last page too, but there BtnPrev stays enabled, unlike after a
    // successful import.
    EXPECT_EQ(w->currentPage(), 6);
    const auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    // The fixed sentence is followed by the database's own error text, so the two parts are
    // checked separately.
    EXPECT_TRUE(log[0].text.startsWith("导入数据失败，数据库没有任何改变。")) << log[0].text.toStdString();
    EXPECT_TRUE(log[0].text.contains("refused by test"));
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(field("别人", "IsSelect").toInt(), 1);
    EXPECT_FALSE(w->imported());
    EXPECT_TRUE(w->BtnPrev->isEnabled());
    EXPECT_EQ(w->BtnClose->text(), "关闭(&C)");
}

TEST_F(Wizard, HelpAndDemonstration) {
    takeMsgLog();
    w->BtnHelp->click();
    auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "帮助文件不存在！");
    EXPECT_EQ(log[0].caption, "提示");
    QDir().mkpath(dir->path("help"));
    // Creates an empty file, closed again at the end of the statement; the help button needs it
    // only to exist.
    QFile(dir->path("help/Input.htm")).open(QIODevice::WriteOnly);
    w->BtnHelp->click();
    EXPECT_TRUE(takeMsgLog().empty());
    // value() gives an empty string when the list is too short, so a missing call fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(opened.value(0), dir->path("help/Input.htm"));

    // Without the picture the web page is opened; with it, the demonstration dialog.
    w->BtnDemo->click();
    EXPECT_EQ(opened.value(1), w->FieldMapHelpURL);
    QDir().mkpath(dir->path("syspic"));
    {
        QFile gif(dir->path("syspic/fieldMap.gif"));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a");
    }
    QSize closeSize, demoSize;
    QPoint closePos;
    // The handler stands in for the person while the dialog is up. Sizes and position are copied
    // into locals, since the checks run after BtnDemo's click has returned.
    pushModalHandler([&](QDialog &d) {
        demoSize = d.size();
        for (auto *b : d.findChildren<QPushButton *>())
            if (b->text() == "关闭") {
                closeSize = b->size();
                closePos = b->pos();
            }
        return 0;
    });
    w->BtnDemo->click();
    EXPECT_EQ(takeModalLog(), QStringList({"FieldMapDemo"}));
    EXPECT_EQ(demoSize, QSize(436, 340));
    EXPECT_EQ(closeSize, w->BtnDemo->size());
    // The button sits 20 pixels from the right and bottom edges: a width of 80, for example, would
    // put its left edge at 436 - 80 - 20 = 336.
    EXPECT_EQ(closePos, QPoint(436 - closeSize.width() - 20, 340 - closeSize.height() - 20));
}

} // namespace
