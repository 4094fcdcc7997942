// The contact list in the main window: the class-focus road into the grid and the list view, the
// grid's columns, colours and menus, pinyin tabs, keyword search, selection, sorting, refresh, text
// colours, nameless contacts, the export, the sort order dialog and the contact details window.
#include "ListFixture.h"

#include "UGridExport.h"
#include "UListRecords.h"
#include "USOrder.h"
#include "Uinfo.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>

using namespace qv;
using qvtest::ListTest;

namespace {

class ListWindowTest : public ListTest {
protected:
    // Classes 1 客户 { 2 重要客户 }, 3 空组 (no contacts); contacts with names, pinyin codes and sexes.
    void seedContacts() {
        // Class number 0 with an empty class name leaves K4 and K5 without a class: they appear
        // under all records but in none of the class views. The company names overlap in parts
        // (北京, 科技) so that the keyword search has something to tell apart.
        seed([](db::Connection &c) {
            addClass(c, 1, 0, "客户", 1);
            addClass(c, 2, 1, "重要客户", 1);
            addClass(c, 3, 0, "空组", 2);
            addContact(c, "K1", "张三", 1, "客户", "ZS", "男");
            addContact(c, "K2", "李四", 2, "重要客户", "LS", "女");
            addContact(c, "K3", "王五", 1, "客户", "WW", "男");
            addContact(c, "K4", "赵六", 0, {}, "ZL", "女");
            addContact(c, "K5", "阿明", 0, {}, "AM", "?");
            c.exec("UPDATE CLIENTINFO SET COName = '北京科技', MobileTel = '13900000001', TextColor = 255 "
                   "WHERE ClientID = 'K1'");
            c.exec("UPDATE CLIENTINFO SET COName = '北京贸易' WHERE ClientID = 'K2'");
            c.exec("UPDATE CLIENTINFO SET COName = '上海科技' WHERE ClientID = 'K3'");
        });
    }
    // Joins caption and text with a bar, so a test can compare a whole message box with one
    // string.
    QStringList boxes() {
        QStringList out;
        for (const auto &m : takeMsgLog())
            out << m.caption + "|" + m.text;
        return out;
    }
};

} // namespace

TEST_F(ListWindowTest, AllRecordsFillsTheGridOverTheContactQuery) {
    seedContacts();
    startAndLoad();
    focus(root());
    EXPECT_EQ(query().recordCount(), 5);
    EXPECT_TRUE(query().rowsOnDemand());
    EXPECT_EQ(OrderBySQL, " ORDER BY ClientSName COLLATE GBK"); // [Line] Rank's default
    EXPECT_EQ(gridIDs(), (QStringList{"K5", "K2", "K3", "K4", "K1"})) << "AM LS WW ZL ZS";
    EXPECT_EQ(Fmain->RzSP1->text(), "记录数为: 5");
    EXPECT_EQ(Fmain->cxGDB->verticalHeader()->width(), 12);
    EXPECT_TRUE(Fmain->PageControlM->isEnabled());
    // Contacts with a RangeEdit of 100 or more are left out of the list; the refresh test relies
    // on this with its contact H1.
    EXPECT_EQ(ClassSQL, "SELECT CI.* FROM CLIENTINFO AS CI WHERE (CI.RangeEdit < 100)");
    // Filling the grid selects its first row, here K5 with the code AM.
    EXPECT_EQ(Fmain->FSelectedIDs, QStringList{"K5"});
    EXPECT_EQ(root()->text(0), "所有记录 (5)");
}

TEST_F(ListWindowTest, ClassWithoutContacts) {
    seedContacts();
    startAndLoad();
    focus(node(3));
    // An empty class disables the page control, while the narrow row header stays as it is for a
    // filled grid.
    EXPECT_FALSE(Fmain->PageControlM->isEnabled());
    EXPECT_EQ(Fmain->cxGDB->verticalHeader()->width(), 12);
    EXPECT_EQ(Fmain->RzSP1->text(), "记录数为: 0");
    EXPECT_EQ(grid().rowCount(), 0);
}

TEST_F(ListWindowTest, GridColumnsColoursAndSubClassRows) {
    seedContacts();
    startAndLoad();
    focus(node(1));
    // A class also shows the contacts of its sub-classes: K1 and K3 lie in class 1 itself, K2 in
    // class 2 below it. K4 and K5 have no class and are missing.
    EXPECT_EQ(gridIDs(), (QStringList{"K2", "K3", "K1"}));
    // The ClientID column is hidden (not displayed in the shipped table) yet there.
    const int idCol = grid().columnOfField("ClientID");
    ASSERT_GE(idCol, 0);
    EXPECT_TRUE(Fmain->cxGDB->isColumnHidden(idCol));
    EXPECT_EQ(ClientIDColumn, idCol);
    EXPECT_EQ(grid().headerData(0, Qt::Horizontal).toString(), "姓名");
    // TextColor 255 (red in TColor order) colours K1's text; K2 lies in the sub-class 重要客户.
    const int k1 = grid().gridRow(2), k2 = grid().gridRow(0);
    // TColor keeps red in the lowest byte, so 255 = 0x0000FF becomes red 255, green 0, blue 0.
    EXPECT_EQ(grid().index(k1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Without a colour of its own a contact gives no value for this role, which leaves the colour
    // to the view.
    EXPECT_FALSE(grid().index(k2, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(grid().index(k2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xD3, 0xE7, 0xD3));
    EXPECT_FALSE(grid().index(k1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(ClassCaptions, QStringList{"重要客户"});
}

TEST_F(ListWindowTest, HeaderMenuSortsGroupsAndSumsInChinese) {
    seedContacts();
    startAndLoad();
    focus(root());
    const int sex = grid().columnOfField("ClientSex");
    // The caller owns the menu, so it is deleted below, after its action has been triggered.
    QMenu *menu = Fmain->FGrid->headerMenu(sex);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{"升序", "降序", "清除排序", "按该域分组", "按箱分组", "布局", "移除该列",
                                  "范围选择", "最匹配", "最匹配(所有列)", "页脚", "组页脚"}));
    menu->findChild<QAction *>("gmGroup")->trigger();
    delete menu;
    ASSERT_EQ(grid().groupColumn(), sex);
    ASSERT_EQ(grid().rowCount(), 3); // groups "?", 女, 男 collapsed
    EXPECT_TRUE(grid().isGroupRow(0));
    EXPECT_TRUE(grid().index(1, 0).data().toString().startsWith("性别 : "));
    grid().setAllGroupsExpanded(true);
    // Three group rows and the five contacts beneath them.
    EXPECT_EQ(grid().rowCount(), 8);
    EXPECT_FALSE(Fmain->FGrid->groupBox()->isHidden()) << "grouping shows the group box";
    EXPECT_TRUE(Fmain->FGrid->groupBox()->text().contains("性别"));
    // Footer: count of names.
    const int name = grid().columnOfField("ClientName");
    grid().setSummary(name, GridSummary::Count);
    EXPECT_EQ(grid().summaryText(name), "计数=5");
    // -1 stands for no column: here it ends the grouping, and in the sortByColumn call further
    // down it ends the sorting.
    grid().groupByColumn(-1);
    grid().sortByColumn(name, Qt::DescendingOrder);
    // Names in descending pinyin order: 赵, 张, 王, 李, 阿.
    EXPECT_EQ(gridIDs(), (QStringList{"K4", "K1", "K3", "K2", "K5"}));
    grid().sortByColumn(-1, Qt::AscendingOrder);
    // With the column sort gone, the query's own order by pinyin code is back, and AM comes first.
    EXPECT_EQ(gridIDs().first(), "K5");
}

TEST_F(ListWindowTest, ColumnOrderAndWidthsAreSaved) {
    seedContacts();
    startAndLoad();
    QHeaderView *h = Fmain->cxGDB->horizontalHeader();
    const int sex = grid().columnOfField("ClientSex");
    // moveSection takes visual positions, while columnOfField gives the logical column, hence
    // visualIndex. Moving the sex column to the front pushes the name from place 0 to place 1, and
    // both places are read back from the table at once.
    h->moveSection(h->visualIndex(sex), 0);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT DisplaySort FROM CFIELDNAME WHERE OldFieldName = 'ClientSex'").toInt(),
              0);
    EXPECT_EQ(
        DM->ADOCM.scalar("SELECT DisplaySort FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toInt(), 1);
    h->resizeSection(grid().columnOfField("COName"), 222);
    // Unlike the order, the new width is polled for, so it may be written some time after the
    // resize.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return DM->ADOCM.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'COName'")
                       .toInt() == 222;
        },
        3000));
}

TEST_F(ListWindowTest, PinyinTabsFilterTheClass) {
    seedContacts();
    startAndLoad();
    focus(root());
    // Tab 0 shows everything and the letters follow, A at 1, L at 12 and Z at 26. The tab compares
    // the first letter of the pinyin code: ZL and ZS remain.
    Fmain->PCPYfilter->setCurrentIndex(26); // "Z"
    EXPECT_EQ(gridIDs(), (QStringList{"K4", "K1"}));
    EXPECT_EQ(Fmain->RzSP2->text(), " 当前显示首字为 Z 的记录!");
    Fmain->PCPYfilter->setCurrentIndex(0);
    EXPECT_EQ(gridIDs().size(), 5);
    // A new class focus goes back to "All".
    Fmain->PCPYfilter->setCurrentIndex(12); // "L"
    EXPECT_EQ(gridIDs(), QStringList{"K2"});
    focus(node(1));
    EXPECT_EQ(Fmain->PCPYfilter->currentIndex(), 0);
    // All three contacts of class 1 show that the filter was dropped and not merely the tab reset;
    // under "L" only K2 would remain.
    EXPECT_EQ(gridIDs().size(), 3);
}

TEST_F(ListWindowTest, KeywordSearchWordsAndTheMissingFieldsMessage) {
    seedContacts();
    startAndLoad();
    focus(node(1));
    // Blanks part the text into words, and a contact must match all of them. K1 (北京科技) does; K2
    // has only 北京 and K3 only 科技. The double blank must not produce an empty word that changes the
    // result.
    Fmain->KeywordSearch(query(), "北京  科技");
    EXPECT_EQ(gridIDs(), QStringList{"K1"});
    EXPECT_EQ(Fmain->RzSP2->text(), " 共找到 1 条记录");
    EXPECT_EQ(Fmain->RzSP1->text(), " 记录数为: 1");
    Fmain->KeywordSearch(query(), "北京");
    EXPECT_EQ(gridIDs(), (QStringList{"K2", "K1"})); // all contacts: IsSortSeach is off
    // Now the search stays inside the focused class: class 2 holds K2, so K1 drops out although it
    // matches 北京. The flag is global and is put back below.
    IsSortSeach = true;
    focus(node(2));
    Fmain->KeywordSearch(query(), "北京");
    EXPECT_EQ(gridIDs(), QStringList{"K2"});
    IsSortSeach = false;
    Fmain->KeywordSearch(query(), "   ");
    EXPECT_EQ(gridIDs(), QStringList{"K2"}) << "an empty text does nothing";

    // With no field marked for searching there is no condition to build. The search then shows a
    // message and leaves the query's SQL as it was.
    DM->ADOCM.exec("UPDATE CFIELDNAME SET IsSeach = 0");
    const QString before = query().sql();
    Fmain->KeywordSearch(query(), "北京");
    EXPECT_EQ(boxes(), QStringList{"提示|无查询字段，请检查“查找设置”"});
    EXPECT_TRUE(DlgAutoCloseArmed());
    EXPECT_EQ(query().sql(), before);
    // Clears the armed auto-close, so it does not outlast this test.
    DisarmDlgAutoClose();
}

TEST_F(ListWindowTest, KeywordSearchFromTheBoxMatchesQuotesLiterally) {
    // Q2 and Q4 are the near misses: Q2 would be found if the quote were dropped from the text,
    // and Q4 if the % in "50%" acted as a LIKE wildcard.
    seed([](db::Connection &c) {
        addContact(c, "Q1", "O'Brien");
        addContact(c, "Q2", "OBrien");
        addContact(c, "Q3", "50%折");
        addContact(c, "Q4", "5000");
    });
    startAndLoad();
    focus(root());
    Fmain->Edtkey->setText("O'Brien");
    // The Return key takes the way a user takes, from the box to the search; the second search
    // calls the method directly.
    QTest::keyClick(Fmain->Edtkey, Qt::Key_Return);
    EXPECT_EQ(gridIDs(), QStringList{"Q1"});
    Fmain->KeywordSearch(query(), "50%");
    EXPECT_EQ(gridIDs(), QStringList{"Q3"});
}

TEST_F(ListWindowTest, ListViewShowsNamesAndOpensTheFirstRecord) {
    seedContacts();
    startAndLoad();
    // View style 2 is the list view, which is filled from FListRecords.
    Fmain->SetViewStyle(2);
    focus(node(1));
    ASSERT_EQ(Fmain->FListRecords.size(), 3u);
    EXPECT_EQ(Fmain->FListRecords[0].Name, "李四");
    // 0 stands for 女 and 1 for 男, as the records of 李四 and 王五 show.
    EXPECT_EQ(Fmain->FListRecords[0].Sex, 0);
    EXPECT_EQ(Fmain->FListRecords[1].Sex, 1);
    EXPECT_EQ(Fmain->RzSP1->text(), " 记录数为: 3");
    EXPECT_EQ(Fmain->FSelectedIDs, QStringList{"K2"});
    // In this view the query holds just the selected contact, not the three of the class as it
    // would under the grid.
    EXPECT_EQ(query().recordCount(), 1);
    EXPECT_EQ(query().text("ClientID"), "K2");
    EXPECT_EQ(Fmain->ListViewM->model()->rowCount(), 3);
    // Type-ahead finds the next name starting with the text, wrapping.
    auto *m = static_cast<TListRecordsModel *>(Fmain->ListViewM->model());
    // The rows are 李四, 王五, 张三, and the search begins after the given row. From row 0 张 is met at
    // row 2; from row 1 李 is reached by wrapping round to row 0; from row 0 without wrapping 李
    // gives -1, although row 0 itself would match.
    EXPECT_EQ(m->findItem("张", 0, true), 2);
    EXPECT_EQ(m->findItem("李", 1, true), 0);
    EXPECT_EQ(m->findItem("李", 0, false), -1);
    // Two selected: the status tells, the query stays.
    Fmain->ListViewM->selectionModel()->select(m->index(1), QItemSelectionModel::Select);
    EXPECT_EQ(Fmain->FSelectedIDs, (QStringList{"K2", "K3"}));
    EXPECT_EQ(Fmain->RzSP2->text(), "当前操作已选择了 2 条记录");
    // A nameless contact is not listed.
    DM->ADOCM.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, RangeEdit) VALUES ('K9', '', 0)");
    focus(root());
    // Five and not six: the contact K9, inserted with an empty name, is left out.
    EXPECT_EQ(Fmain->FListRecords.size(), 5u);
}

TEST_F(ListWindowTest, PendingEditIsAskedBeforeTheClassChanges) {
    seedContacts();
    startAndLoad();
    focus(node(1));
    // Puts the current contact, K2 as the first of the class, into the edit state without saving
    // it.
    query().setValue("ClientName", "改名");
    // The answer has to be queued first, because the question comes up while focus() is still
    // running.
    pushMsgAnswer(MsgNo);
    focus(node(3));
    const auto asked = takeMsgLog();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.startsWith("当前处于插入或编辑状态下，尚未保存，您要保存吗？"));
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'K2'").toString(), "李四");
    // Answering No drops the edit but does not hold back the change of class.
    EXPECT_EQ(Fmain->FCurClassID, 3);
}

TEST_F(ListWindowTest, SortCommandsAndTheSortOrderDialog) {
    seedContacts();
    startAndLoad();
    focus(root());
    Fmain->BXItemSortName->trigger();
    EXPECT_EQ(Fmain->FSortFields, "ClientName");
    EXPECT_EQ(OrderBySQL, " ORDER BY ClientName COLLATE GBK");
    EXPECT_EQ(gridIDs(), (QStringList{"K5", "K2", "K3", "K1", "K4"})) << "names by pinyin: 阿 李 王 张 赵";
    // The handler works on the dialog in place of a user, so it must be queued before the command
    // that opens the dialog.
    pushModalHandler([](QDialog &d) {
        auto &o = dynamic_cast<TFSOrder &>(d);
        // An empty text clears the order left by the previous command, so the two fields below are
        // added to an empty list.
        o.SetSortFields(QString());
        for (const char *f : {"ClientSex", "ClientName"}) {
            for (int i = 0; i < o.lstFields->count(); ++i)
                if (o.lstFields->item(i)->data(Qt::UserRole).toString() == f)
                    o.lstFields->setCurrentRow(i);
            o.btnAdd->click();
        }
        // Row 0 is ClientSex, the field added first. Only this row is switched to descending;
        // ClientName stays ascending and settles the order within the same sex, 李四 before 赵六 and
        // 王五 before 张三.
        o.lstOrder->setCurrentRow(0);
        o.btnDesc->click();
        return int(QDialog::Accepted);
    });
    Fmain->BXItemSortCustom->trigger();
    EXPECT_EQ(takeModalLog(), QStringList{"FSOrder"});
    EXPECT_EQ(Fmain->FSortFields, "ClientSex DESC/ClientName ASC");
    EXPECT_EQ(gridIDs(), (QStringList{"K2", "K4", "K3", "K1", "K5"}))
        << "女 (C5AE) before 男 (C4D0) before ? descending";
}

TEST_F(ListWindowTest, RefreshColoursAndNamelessContacts) {
    seedContacts();
    // Adds to the contacts seeded above. N1 has a NULL name and a class link, N2 an empty name,
    // and H1 lies outside the range shown.
    seed([](db::Connection &c) {
        c.exec(
            "INSERT INTO CLIENTINFO (ClientID, ClientName, RangeEdit) VALUES ('N1', NULL, 0), ('N2', '', 0), "
            "('H1', '隐藏', 100)");
        c.exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'N1')");
    });
    startAndLoad();
    focus(node(3));
    Fmain->BXItemTRefresh->trigger();
    // The focus was on the empty class, yet refresh lists all: K1 to K5 with N1 and N2. H1 is not
    // shown.
    EXPECT_EQ(gridIDs().size(), 7) << "all contacts below the range";

    Fmain->BXItemResetColor->trigger();
    // NULL needs its own condition, since comparing NULL with <> is not true in SQL and such rows
    // would slip through the count. There is no range condition either, so the hidden H1 must have
    // been reset too.
    EXPECT_EQ(
        DM->ADOCM.scalar("SELECT count(*) FROM CLIENTINFO WHERE TextColor <> 16777215 OR TextColor IS NULL")
            .toInt(),
        0);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM XLOG").toInt() > 0, true);
    for (int r = 0; r < grid().rowCount(); ++r)
        EXPECT_FALSE(grid().index(r, 0).data(Qt::ForegroundRole).isValid()) << r;

    Fmain->pmGridDelEmptyName->trigger();
    EXPECT_EQ(Fmain->RzSP2->text(), "操作成功!");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLIENTINFO WHERE ClientID IN ('N1','N2')").toInt(), 0);
    // The class link of a deleted contact must go with it, or CLASSRECORD would point at nothing.
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLASSRECORD WHERE CID = 'N1'").toInt(), 0);
    // K1 to K5 and H1 are left: the hidden contact has a name and is kept.
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 6);
}

TEST_F(ListWindowTest, GridExportWritesSpreadsheetHtmlAndText) {
    seedContacts();
    startAndLoad();
    focus(node(1));
    QString next;
    // Stands in for the file dialog. It holds next by reference, so the loop below changes the
    // answer by assigning a new name.
    SaveFileNameHook = [&](QWidget *, const QString &, const QString &filter, QString *selected) {
        EXPECT_TRUE(filter.contains("*.xlsx"));
        EXPECT_TRUE(filter.contains("*.html"));
        EXPECT_TRUE(filter.contains("*.txt"));
        if (selected)
            *selected = filter.section(";;", 0, 0);
        return next;
    };
    for (const char *name : {"out.xlsx", "out.html", "out.txt", "noext"}) {
        next = dir.path(name);
        Fmain->BXItemExcel->trigger();
    }
    QFile x(dir.path("out.xlsx"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, and these begin with the letters PK.
    EXPECT_EQ(x.read(2), QByteArray("PK"));
    EXPECT_TRUE(QFile::exists(dir.path("noext.xlsx")));
    QFile h(dir.path("out.html"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(html.contains("<th>姓名</th>"));
    EXPECT_TRUE(html.contains("李四"));
    EXPECT_FALSE(html.contains("<th>内部编号</th>")) << "hidden columns are not exported";
    QFile t(dir.path("out.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The text file ends its lines with CR LF. Four lines are the header and the three contacts of
    // class 1.
    const QStringList lines = QString::fromUtf8(t.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("姓名\t性别"));
    EXPECT_TRUE(lines[1].startsWith("李四\t女"));
    // Any table view exports the same way (the contact-log grid uses it).
    const GridTable viewTable = TableViewOf(*Fmain->cxGDB);
    EXPECT_EQ(viewTable.headers, GridTableOf(*Fmain->FGrid).headers);
    EXPECT_EQ(viewTable.rows.size(), 3u);
    // An unwritable target: a message, no file.
    next = dir.path("no-such-folder/out.xlsx");
    // Empties the message log, so the count below covers this one export.
    takeMsgLog();
    Fmain->BXItemExcel->trigger();
    EXPECT_EQ(boxes().size(), 1);
    // The hook above refers to the local variable next and must not stay set after the test ends.
    // The new one returns an empty name.
    SaveFileNameHook = [](QWidget *, const QString &, const QString &, QString *) { return QString(); };
}

TEST_F(ListWindowTest, DoubleClickOpensTheContactDetails) {
    seedContacts();
    startAndLoad();
    focus(node(1));
    QStringList pages;
    pushModalHandler([&](QDialog &d) {
        auto &info = dynamic_cast<TFinfo &>(d);
        for (int i = 0; i < info.PageControl->count(); ++i)
            pages << info.PageControl->tabText(i);
        EXPECT_EQ(info.findChild<QLineEdit *>("infoClientName")->text(), "张三");
        EXPECT_EQ(info.findChild<QLineEdit *>("infoCOName")->text(), "北京科技");
        EXPECT_TRUE(info.findChild<QLineEdit *>("infoCOName")->isReadOnly());
        return int(QDialog::Accepted);
    });
    const int k1 = grid().gridRow(2);
    // The signal is emitted with K1's index although the first row, K2, was selected on loading.
    // The details must therefore follow the row that was double-clicked.
    emit Fmain->cxGDB->doubleClicked(grid().index(k1, 0));
    EXPECT_EQ(takeModalLog(), QStringList{"Finfo"});
    EXPECT_EQ(pages, (QStringList{"常用信息", "个人信息", "单位信息", "其它信息"}));
}

TEST_F(ListWindowTest, ScreenshotOfTheTreeAndGrid) {
    seedContacts();
    startAndLoad();
    Fmain->resize(1000, 640);
    // isVisible() on the footer is true only when the window itself is shown, so this has to come
    // before the checks.
    Fmain->show();
    focus(node(1));
    node(1)->setExpanded(true);
    Fmain->FGrid->setFooterVisible(true);
    grid().setSummary(grid().columnOfField("ClientName"), GridSummary::Count);
    // Lets the pending layout work finish, so the footer has its real height when it is measured
    // and drawn.
    settle();
    EXPECT_TRUE(Fmain->FGrid->footer()->isVisible());
    EXPECT_GT(Fmain->FGrid->footer()->height(), 10) << Fmain->FGrid->footer()->geometry().y();
    // Saving a picture does not create missing folders.
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/mainlist-grid.png")));
    Fmain->SetViewStyle(2);
    focus(root());
    settle();
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/mainlist-icons.png")));
}
