// The city-name editor: tree and list, adding, editing, deleting, renaming, reordering.
#include "LookupFixture.h"

#include "UAddDict.h"
#include "UDict.h"
#include "UPro.h"
#include "Ucitydata.h"
#include "zipcode.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qvtest;
using qv::city::TFDict;

// Drives the city editor through its real window and compares three views of the same data: the
// tree, the list box and the rows in the CODE table. The fixture builds a small database, opens it
// in a data module and publishes that module through the global DM before a test constructs a
// window. Dialogs and message boxes are answered from queues, so an answer has to be pushed before
// the click that needs it. What was shown is then read back from logs. The remaining tests cover
// the pure reordering function, the upgrade of an older table, screenshots and the help key.
class QvcityTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        // The database file has to exist before DataModuleCreate opens it, and the base class has
        // to set up its directory before that.
        makeSmallCity();
        qv::city::DM = &dm;
        dm.DataModuleCreate();
    }
    void TearDown() override {
        // DM points at a member of this test object, so it is cleared before the object goes away.
        // This also undoes the change in the test that points DM at a module of its own.
        qv::city::DM = nullptr;
        LookupTest::TearDown();
    }

    // Shows the window and selects a node by its path ("浙江省" or "浙江省/杭州市").
    void open(TFDict &w) {
        w.show();
        // ASSERT macros can be used only in functions returning void, and they leave this helper,
        // not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Finds a node by its visible text. One part names a province, two parts an area below it, and
    // further parts are ignored. The result is null when nothing matches, which the tests also use
    // to show that a node is gone.
    QTreeWidgetItem *node(TFDict &w, const QString &path) {
        const QStringList parts = path.split(QLatin1Char('/'));
        for (int i = 0; i < w.tvDict->topLevelItemCount(); ++i) {
            QTreeWidgetItem *p = w.tvDict->topLevelItem(i);
            if (p->text(0) != parts[0])
                continue;
            if (parts.size() == 1)
                return p;
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0) == parts[1])
                    return p->child(j);
        }
        return nullptr;
    }
    void select(TFDict &w, const QString &path) {
        QTreeWidgetItem *n = node(w, path);
        ASSERT_TRUE(n) << path.toStdString();
        // Making the node current is what lets the window load its list, caption and menu state,
        // so tests can check these straight after the call.
        w.tvDict->setCurrentItem(n);
    }
    static QStringList listTexts(TFDict &w) {
        QStringList out;
        for (int i = 0; i < w.ListBox->count(); ++i)
            out << w.ListBox->item(i)->text();
        return out;
    }
    static void selectRows(TFDict &w, std::initializer_list<int> rows) {
        // Cleared first, so that exactly the given rows end up selected. The rows must exist,
        // because item() returns null past the end.
        w.ListBox->clearSelection();
        for (int r : rows)
            w.ListBox->item(r)->setSelected(true);
    }
    // Reads the stored order, not the displayed one. Rows with equal Taxis fall back to ID, which
    // keeps the result stable. The match is by area name alone, whatever the province.
    QStringList citiesInDb(const QString &area) {
        QStringList out;
        for (const auto &r :
             dm.ADOCM.rows(QStringLiteral("SELECT city FROM CODE WHERE area = ? ORDER BY Taxis, ID"), {area}))
            out << r[0].toString();
        return out;
    }
    int count() { return dm.ADOCM.scalar(QStringLiteral("SELECT count(*) FROM CODE")).toInt(); }

    // Queues a handler that fills the named edits of the next dialog and presses its OK button.
    static void answerDialog(QList<QPair<QString, QString>> fields) {
        // The fields are captured by value because the handler runs later, when the argument of
        // answerDialog no longer exists.
        qv::pushModalHandler([fields](QDialog &d) {
            for (const auto &f : fields)
                d.findChild<QLineEdit *>(f.first)->setText(f.second);
            // A click takes the same path as a user's OK, including the check for required fields;
            // the dialog's own result is then passed on.
            d.findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
            return d.result();
        });
    }

    // The open database behind the window. Tests also query it directly, to tell what was stored
    // from what is merely shown.
    qv::city::TDM dm;
};

TEST_F(QvcityTest, StartLoadsTheTreeAndSelectingAnAreaListsItsCities) {
    TFDict w;
    open(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("城市名称调整工具 V1.2"));
    ASSERT_EQ(w.tvDict->topLevelItemCount(), 4);
    EXPECT_EQ(w.tvDict->topLevelItem(1)->text(0), QStringLiteral("浙江省"));
    ASSERT_EQ(w.tvDict->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(w.tvDict->topLevelItem(1)->child(0)->text(0), QStringLiteral("杭州市"));
    EXPECT_EQ(w.tvDict->topLevelItem(1)->child(1)->text(0), QStringLiteral("宁波市"));

    select(w, QStringLiteral("浙江省/杭州市"));
    // Two rows share the last name, and both must be listed; the caption's count of 4 is a count
    // of rows, not of different names.
    EXPECT_EQ(listTexts(w), (QStringList{"上城区", "滨江区", "西湖区", "西湖区"}));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("杭州市 (4)"));
    EXPECT_EQ(w.ParentProvince, QStringLiteral("浙江省"));
    EXPECT_FALSE(w.ProvinceSelected);
    EXPECT_FALSE(w.mniAddC->isEnabled());

    select(w, QStringLiteral("浙江省"));
    EXPECT_TRUE(w.ProvinceSelected);
    // Areas can be added only below a province, so the menu entry follows the kind of node
    // selected.
    EXPECT_TRUE(w.mniAddC->isEnabled());
    EXPECT_EQ(w.ListBox->count(), 0);
    EXPECT_EQ(w.lblName->text(), QStringLiteral("浙江省"));
    // A province has no parent, so the value left by the area selected before must be cleared.
    EXPECT_TRUE(w.ParentProvince.isEmpty());
}

TEST_F(QvcityTest, MissingOrBrokenDatabaseEndsWithOneMessage) {
    qv::city::TDM other;
    QFile::remove(cityPath());
    other.DataModuleCreate();
    EXPECT_EQ(boxTexts(), QStringList{"省份城市数据库文件没找到!"});
    QFile f(cityPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of x are no database, so the file is found but cannot be used. That must give a
    // different message from a missing file.
    f.write(QByteArray(4096, 'x'));
    f.close();
    other.DataModuleCreate();
    EXPECT_EQ(boxTexts(), QStringList{"数据库初始化错误"});
    EXPECT_FALSE(other.ADOCM.isOpen());

    // The window now gets a module without an open database and is expected to close itself. The
    // wait lets the event loop run, since the closing may come after show() has returned.
    qv::city::DM = &other;
    TFDict w;
    w.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
}

TEST_F(QvcityTest, AddingCities) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/宁波市"));
    // The name is typed with blanks around it; the list and the query below expect it without
    // them.
    answerDialog({{"edtCity", " 江北区 "}, {"edtZonecode", "315020"}, {"edtPostcode", "0574"}});
    w.btnInsertClick();
    EXPECT_EQ(listTexts(w), (QStringList{"海曙区", "江北区"}));
    const auto r =
        dm.ADOCM.rows(QStringLiteral("SELECT ID, short, province, area, postcode, zonecode, Taxis FROM CODE "
                                     "WHERE city = '江北区'"));
    ASSERT_EQ(r.size(), 1u);
    // Each list item carries the ID of its row. Names may repeat, so the ID is what tells two
    // items apart.
    EXPECT_EQ(w.ListBox->item(1)->data(Qt::UserRole).toLongLong(), r[0][0].toLongLong());
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("浙"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("浙江省"));
    EXPECT_EQ(r[0][3].toString(), QStringLiteral("宁波市"));
    EXPECT_EQ(r[0][4].toString(), QStringLiteral("0574"));
    EXPECT_EQ(r[0][5].toString(), QStringLiteral("315020"));
    EXPECT_EQ(r[0][6].toInt(), 2); // item count + 1

    // A second city of the same name is a row of its own.
    answerDialog({{"edtCity", "江北区"}});
    w.btnInsertClick();
    EXPECT_EQ(w.ListBox->count(), 3);
    EXPECT_NE(w.ListBox->item(2)->data(Qt::UserRole), w.ListBox->item(1)->data(Qt::UserRole));

    // The city name is required.
    qv::pushModalHandler([](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
        // With the name missing, OK leaves the dialog open. The handler then returns Rejected
        // itself, so that the modal call ends.
        return d.isVisible() ? int(QDialog::Rejected) : d.result();
    });
    w.btnInsertClick();
    EXPECT_EQ(boxTexts(), QStringList{"请填写城市名称！"});

    // An empty list has no row to take the province from.
    select(w, QStringLiteral("浙江省"));
    // Taken before the attempt, to show that the refused insert left no row behind.
    const int before = count();
    answerDialog({{"edtCity", "新城区"}});
    w.btnInsertClick();
    EXPECT_EQ(boxTexts(), QStringList{"当前操作没有成功。"});
    EXPECT_EQ(count(), before);
}

TEST_F(QvcityTest, EditingACity) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/杭州市"));
    // Row 1 is 滨江区, the city the dialog must come up with.
    selectRows(w, {1});
    qv::pushModalHandler([](QDialog &d) {
        // The cast relies on btnEditClick opening a TFAddDict; a different dialog class here would
        // be undefined behaviour.
        auto &dlg = static_cast<qv::city::TFAddDict &>(d);
        EXPECT_EQ(dlg.edtCity->text(), QStringLiteral("滨江区"));
        EXPECT_EQ(dlg.edtZonecode->text(), QStringLiteral("310051"));
        EXPECT_EQ(dlg.edtPostcode->text(), QStringLiteral("0571"));
        dlg.edtCity->setText(QStringLiteral("滨江新区"));
        dlg.edtZonecode->setText(QStringLiteral("310052"));
        dlg.btnYes->click();
        return dlg.result();
    });
    w.btnEditClick();
    EXPECT_EQ(w.ListBox->item(1)->text(), QStringLiteral("滨江新区"));
    const auto r =
        dm.ADOCM.rows(QStringLiteral("SELECT area, zonecode, postcode FROM CODE WHERE city = '滨江新区'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("杭州市"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("310052"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("0571"));

    // Only with exactly one city selected.
    selectRows(w, {0, 1});
    w.btnEditClick();
    // The log holds the one dialog from the successful edit, so the click with two cities selected
    // opened none.
    EXPECT_TRUE(qv::takeModalLog().size() == 1);
}

TEST_F(QvcityTest, DeletingCitiesAsksFirst) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/杭州市"));
    // Row 2 is the first of the two cities named 西湖区. After the deletion one of that name must
    // remain, so removing by name instead of by row would fail here.
    selectRows(w, {0, 2});
    qv::pushMsgAnswer(qv::MsgNo);
    w.btnDeleteClick();
    EXPECT_EQ(w.ListBox->count(), 4);
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")).size(), 4);
    qv::pushMsgAnswer(qv::MsgYes);
    w.btnDeleteClick();
    EXPECT_EQ(listTexts(w), (QStringList{"滨江区", "西湖区"}));
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")), (QStringList{"滨江区", "西湖区"}));
    const auto log = qv::takeMsgLog();
    // Two clicks, two questions: the one answered No is logged as well.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, QStringLiteral("真的要执行删除操作吗？此操作不可恢复！"));
    EXPECT_EQ(log[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(log[0].buttons, qv::MsgYes | qv::MsgNo);
}

// Entry i of the result is the old index of the item that now stands at position i. So {1, 2, 0,
// 3} means that items 1 and 2 moved up one place and item 0 dropped behind them.
TEST(CityOrder, MoveSelectedOrder) {
    using qv::city::MoveSelectedOrder;
    // Top and Bott shift the whole selection by one distance and keep its gaps. With items 2 and 4
    // selected, Top moves both by two, to positions 0 and 2, which gives {2, 0, 4, 1, 3}. When a
    // selected item already stands at the edge, nothing moves, not even selected items that still
    // have room.
    const struct {
        const char *name, *direction;
        QList<bool> selected;
        QList<int> order;
    } cases[] = {
        {"top: third and fifth", "Top", {0, 0, 1, 0, 1}, {2, 0, 4, 1, 3}},
        {"top: first selected does nothing", "Top", {1, 0, 1}, {0, 1, 2}},
        {"up: a block", "Pre", {0, 1, 1, 0}, {1, 2, 0, 3}},
        {"up: apart", "Pre", {0, 1, 0, 1}, {1, 0, 3, 2}},
        {"up: first selected does nothing", "Pre", {1, 0, 1}, {0, 1, 2}},
        {"down: a block", "Next", {0, 1, 1, 0}, {0, 3, 1, 2}},
        {"down: last selected does nothing", "Next", {1, 0, 1}, {0, 1, 2}},
        {"bottom: first and third of five", "Bott", {1, 0, 1, 0, 0}, {1, 3, 0, 4, 2}},
        {"nothing selected", "Top", {0, 0, 0}, {0, 1, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoveSelectedOrder(c.selected, QString::fromLatin1(c.direction)), c.order) << c.name;
}

TEST_F(QvcityTest, ReorderingNeedsTheListAndIsWrittenByApply) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/杭州市"));
    // The move buttons act only while the list has the focus. click() does not move the focus to
    // the button, so the tree keeps it and the message appears.
    w.tvDict->setFocus();
    selectRows(w, {3});
    w.btnTop->click();
    EXPECT_EQ(boxTexts(), QStringList{"请选择列表框"});

    w.ListBox->setFocus();
    selectRows(w, {2, 3});
    w.btnTop->click();
    EXPECT_EQ(listTexts(w), (QStringList{"西湖区", "西湖区", "上城区", "滨江区"}));
    // The selection must travel with the items; the next click on btnDown depends on it.
    EXPECT_TRUE(w.ListBox->item(0)->isSelected() && w.ListBox->item(1)->isSelected());
    EXPECT_FALSE(w.ListBox->item(2)->isSelected());
    // The block moves from rows 0 and 1 to rows 1 and 2, and 上城区 takes the free place in front.
    w.btnDown->click();
    EXPECT_EQ(listTexts(w), (QStringList{"上城区", "西湖区", "西湖区", "滨江区"}));
    // Nothing is written before "应用".
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")), (QStringList{"上城区", "滨江区", "西湖区", "西湖区"}));
    w.btnApply->click();
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")), (QStringList{"上城区", "西湖区", "西湖区", "滨江区"}));
    // Apply numbers the rows from 0 in list order: 上城区 gets 0, the two equal names 1 and 2, and
    // 滨江区 3. An added city gets the item count plus one instead, which still sorts it last.
    EXPECT_EQ(dm.ADOCM.scalar(QStringLiteral("SELECT Taxis FROM CODE WHERE city = '滨江区'")).toInt(), 3);
    EXPECT_EQ(dm.ADOCM.scalar(QStringLiteral("SELECT Taxis FROM CODE WHERE city = '上城区'")).toInt(), 0);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(QvcityTest, AddingProvincesAndAreas) {
    TFDict w;
    open(w);
    // Province, area and city are required.
    qv::pushModalHandler([](QDialog &d) {
        // Only the province is filled in, so the required area and city are both missing.
        d.findChild<QLineEdit *>(QStringLiteral("edtPro"))->setText(QStringLiteral("江苏省"));
        d.findChild<QPushButton *>(QStringLiteral("btnYes"))->click();
        return d.isVisible() ? int(QDialog::Rejected) : d.result();
    });
    w.mniAddPClick();
    EXPECT_EQ(boxTexts(), QStringList{"请填写完整带有*的内容！"});

    answerDialog({{"edtPro", "江苏省"},
                  {"edtArea", "南京市"},
                  {"edtCity", "玄武区"},
                  {"edtZonecode", "210018"},
                  {"edtPostcode", "025"}});
    w.mniAddPClick();
    ASSERT_TRUE(node(w, QStringLiteral("江苏省/南京市")));
    // Both codes are read in one string, so that a mix-up of the dialling code and the postal code
    // shows.
    EXPECT_EQ(
        dm.ADOCM.scalar(QStringLiteral("SELECT postcode || '/' || zonecode FROM CODE WHERE city = '玄武区'"))
            .toString(),
        QStringLiteral("025/210018"));

    // The same place again is refused and adds no node.
    answerDialog({{"edtPro", "江苏省"}, {"edtArea", "南京市"}, {"edtCity", "玄武区"}});
    w.mniAddPClick();
    EXPECT_EQ(boxTexts(), QStringList{"已经有相同内容"});
    // Four provinces from the start plus 江苏省. The refused entry must not add a second node of that
    // name, nor a second area below it.
    EXPECT_EQ(w.tvDict->topLevelItemCount(), 5);
    EXPECT_EQ(node(w, QStringLiteral("江苏省"))->childCount(), 1);

    // An area under the selected province: the province box is given and locked.
    select(w, QStringLiteral("江苏省"));
    qv::pushModalHandler([](QDialog &d) {
        // The cast gives access to the edits by member; it holds because mniAddCClick opens the
        // province dialog.
        auto &dlg = static_cast<qv::city::TfPro &>(d);
        EXPECT_EQ(dlg.edtPro->text(), QStringLiteral("江苏省"));
        EXPECT_FALSE(dlg.edtPro->isEnabled());
        dlg.edtArea->setText(QStringLiteral("苏州市"));
        dlg.edtCity->setText(QStringLiteral("姑苏区"));
        dlg.btnYes->click();
        return dlg.result();
    });
    w.mniAddCClick();
    ASSERT_TRUE(node(w, QStringLiteral("江苏省/苏州市")));
    select(w, QStringLiteral("江苏省/苏州市"));
    EXPECT_EQ(listTexts(w), QStringList{"姑苏区"});
}

TEST_F(QvcityTest, RenamingNodes) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/杭州市"));
    const int before = count();
    // An empty answer, blanks only and the unchanged name all count as no change, even though the
    // box was closed with OK.
    for (const char *answer : {"", "  ", "杭州市"}) {
        qv::pushMsgAnswer(qv::MsgOk, QString::fromUtf8(answer));
        w.mniEditClick();
    }
    EXPECT_EQ(node(w, QStringLiteral("浙江省/杭州市"))->text(0), QStringLiteral("杭州市"));
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")).size(), 4);
    const auto log = qv::takeMsgLog();
    // One entry for each input box and none besides, so these answers are passed over without an
    // error message.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].caption, QStringLiteral("输入窗口标题"));
    EXPECT_EQ(log[0].text, QStringLiteral("请修改"));
    // The box starts with the current name, so that a user can alter it instead of typing it anew.
    EXPECT_EQ(log[0].inputValue, QStringLiteral("杭州市"));

    qv::pushMsgAnswer(qv::MsgOk, QStringLiteral("杭城"));
    w.mniEditClick();
    EXPECT_TRUE(node(w, QStringLiteral("浙江省/杭城")));
    EXPECT_EQ(citiesInDb(QStringLiteral("杭城")).size(), 4);
    // The number of rows is the same as before: a rename updates rows and adds none.
    EXPECT_EQ(count(), before);

    select(w, QStringLiteral("浙江省"));
    qv::pushMsgAnswer(qv::MsgOk, QStringLiteral("浙"));
    w.mniEditClick();
    // Renaming a province reaches the rows of all its areas: four in the renamed 杭城 and one in 宁波市
    // make five.
    EXPECT_EQ(dm.ADOCM.scalar(QStringLiteral("SELECT count(*) FROM CODE WHERE province = '浙'")).toInt(), 5);
    // The areas stay below the renamed node, so the tree agrees with the table without being
    // loaded again by the test.
    EXPECT_TRUE(node(w, QStringLiteral("浙/宁波市")));
}

TEST_F(QvcityTest, DeletingNodesAndEverything) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/宁波市"));
    w.mniDelClick();
    EXPECT_FALSE(node(w, QStringLiteral("浙江省/宁波市")));
    EXPECT_TRUE(citiesInDb(QStringLiteral("宁波市")).isEmpty());
    // Deleting one area must leave its neighbour in the same province alone.
    EXPECT_EQ(citiesInDb(QStringLiteral("杭州市")).size(), 4);
    select(w, QStringLiteral("浙江省"));
    w.mniDelClick();
    EXPECT_FALSE(node(w, QStringLiteral("浙江省")));
    // Of the eight rows, one went with 宁波市 and four with the rest of 浙江省. The other three
    // provinces keep one each.
    EXPECT_EQ(count(), 3);

    qv::pushMsgAnswer(qv::MsgNo);
    w.mniDelAllClick();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(w.tvDict->topLevelItemCount(), 3);
    const auto log = qv::takeMsgLog();
    // This single entry comes from mniDelAllClick; the two node deletions before it asked nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text,
              QStringLiteral("当前操作会删除所有内容，此操作不可恢复！\r\n\r\n是否要进行删除操作？"));
    EXPECT_TRUE(log[0].caption.isEmpty());
    // No is the default button, so pressing Enter without reading does not empty the table.
    EXPECT_EQ(log[0].defaultButton, int(qv::MsgNo));
    qv::pushMsgAnswer(qv::MsgYes);
    w.mniDelAllClick();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w.tvDict->topLevelItemCount(), 0);
}

TEST_F(QvcityTest, OlderTableGetsItsKeyAndOrderColumns) {
    // Swaps the table for one without ID and Taxis while the connection stays open. The window is
    // constructed only after both columns have been added.
    dm.ADOCM.execScript(
        QStringLiteral("CREATE TABLE OLD (short, province, area, city, postcode, zonecode);"
                       "INSERT INTO OLD VALUES ('浙', '浙江省', '杭州市', '上城区', '0571', '310002');"
                       "INSERT INTO OLD VALUES ('浙', '浙江省', '杭州市', '西湖区', '0571', '310013');"
                       "DROP TABLE CODE; ALTER TABLE OLD RENAME TO CODE;"));
    using qv::city::AddColumnIfMissing;
    // The result tells whether the column was added: true the first time, and false below when
    // Taxis is already there.
    EXPECT_TRUE(AddColumnIfMissing(dm.ADOCM, QStringLiteral("CODE"), QStringLiteral("ID"),
                                   QStringLiteral("COUNTER(1,1) PRIMARY KEY")));
    EXPECT_TRUE(
        AddColumnIfMissing(dm.ADOCM, QStringLiteral("CODE"), QStringLiteral("Taxis"), QStringLiteral("int")));
    EXPECT_FALSE(
        AddColumnIfMissing(dm.ADOCM, QStringLiteral("CODE"), QStringLiteral("Taxis"), QStringLiteral("int")));
    // The table name goes into SQL as text and cannot be a bound value, so a name that carries a
    // second statement is refused. The checks that follow show that CODE and its rows are still
    // there.
    EXPECT_FALSE(AddColumnIfMissing(dm.ADOCM, QStringLiteral("CODE; DROP TABLE CODE"), QStringLiteral("x"),
                                    QStringLiteral("int")));
    EXPECT_EQ(dm.ADOCM.primaryKey(QStringLiteral("CODE")), QStringLiteral("ID"));
    const auto r = dm.ADOCM.rows(QStringLiteral("SELECT ID, city FROM CODE ORDER BY ID"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("上城区"));
    // Existing rows get consecutive keys in their old order, 上城区 before 西湖区.
    EXPECT_EQ(r[1][0].toInt(), r[0][0].toInt() + 1);

    // The editor works on it.
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/杭州市"));
    EXPECT_EQ(listTexts(w), (QStringList{"上城区", "西湖区"}));
    // Adding a city needs both new columns, the key for the list item and Taxis for its place.
    answerDialog({{"edtCity", "滨江区"}});
    w.btnInsertClick();
    EXPECT_EQ(w.ListBox->count(), 3);
}

TEST_F(QvcityTest, EnterInTheCityDialogPressesOkOnce) {
    qv::city::TFAddDict dlg;
    dlg.show();
    // The dialog is still empty, so pressing OK gives the message. Were the key handled by both
    // the edit and the default button, it would appear twice.
    QTest::keyClick(dlg.edtPostcode, Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList{"请填写城市名称！"});
    dlg.edtCity->setText(QStringLiteral("下城区"));
    // Key_Enter is the key on the number pad, which Qt reports apart from Key_Return; both must
    // work.
    QTest::keyClick(dlg.edtZonecode, Qt::Key_Enter);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.City, QStringLiteral("下城区"));
}

TEST_F(QvcityTest, Screenshots) {
    // save() does not create directories and returns false when the target is missing.
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    // Closed before the file is replaced, because Windows does not remove a file that is held
    // open. DataModuleCreate then opens the shipped data in its place.
    dm.ADOCM.close();
    QFile::remove(cityPath());
    copyShipped();
    dm.DataModuleCreate();
    TFDict w;
    open(w);
    QTreeWidgetItem *zj = node(w, QStringLiteral("浙江省"));
    ASSERT_TRUE(zj);
    zj->setExpanded(true);
    w.tvDict->scrollToItem(zj, QAbstractItemView::PositionAtTop);
    select(w, QStringLiteral("浙江省/杭州市"));
    w.ListBox->setFocus();
    selectRows(w, {2});
    // Runs the event loop briefly, so that pending layout and painting are done before the window
    // is grabbed.
    QTest::qWait(20);
    EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/qvcity-main.png")));

    qv::city::TfPro pro;
    pro.Province = QStringLiteral("浙江省");
    pro.edtPro->setEnabled(false);
    pro.show();
    pro.edtArea->setText(QStringLiteral("湖州市"));
    QTest::qWait(20);
    EXPECT_TRUE(pro.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/qvcity-province-dialog.png")));

    qv::city::TFAddDict add;
    add.City = QStringLiteral("西湖区");
    add.Zonecode = QStringLiteral("310013");
    add.Postcode = QStringLiteral("0571");
    add.show();
    QTest::qWait(20);
    EXPECT_TRUE(add.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/qvcity-city-dialog.png")));
}

TEST_F(QvcityTest, RenamingOntoATakenNameIsRefusedAndChangesNothing) {
    TFDict w;
    open(w);
    // One case for each level of the tree: a province taking another province's name, and an area
    // taking the name of its neighbour.
    struct Case {
        const char *node, *answer;
    } cases[] = {{"浙江省", "广东省"}, {"浙江省/宁波市", "杭州市"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        select(w, QString::fromUtf8(c.node));
        // Read again for each case, with the ID, so that a row deleted and inserted anew would
        // show as a change.
        const auto before = dm.ADOCM.rows(QStringLiteral("SELECT ID, province, area FROM CODE ORDER BY ID"));
        qv::pushMsgAnswer(qv::MsgOk, QString::fromUtf8(c.answer));
        w.mniEditClick();
        const auto log = qv::takeMsgLog();
        // The first entry is the input box, the second the refusal.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].text, QStringLiteral("名称“%1”已经存在，请使用其它名称。").arg(QString::fromUtf8(c.answer)));
        EXPECT_EQ(dm.ADOCM.rows(QStringLiteral("SELECT ID, province, area FROM CODE ORDER BY ID")), before);
        EXPECT_TRUE(node(w, QString::fromUtf8(c.node)));
    }
    // The other province's areas are no reason to refuse an area name.
    select(w, QStringLiteral("浙江省/宁波市"));
    // 东莞市 belongs to 广东省, and an area name has to be unique only within its own province.
    qv::pushMsgAnswer(qv::MsgOk, QStringLiteral("东莞市"));
    w.mniEditClick();
    EXPECT_TRUE(node(w, QStringLiteral("浙江省/东莞市")));
}

TEST_F(QvcityTest, AreaCaptionCountFollowsAddAndDelete) {
    TFDict w;
    open(w);
    select(w, QStringLiteral("浙江省/宁波市"));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("宁波市 (1)"));
    answerDialog({{"edtCity", "江北区"}});
    w.btnInsertClick();
    EXPECT_EQ(w.lblName->text(), QStringLiteral("宁波市 (2)"));
    // Row 0 is 海曙区, the city that was there first. The count must fall after a deletion just as it
    // rose after the insert.
    selectRows(w, {0});
    qv::pushMsgAnswer(qv::MsgYes);
    w.btnDeleteClick();
    EXPECT_EQ(w.lblName->text(), QStringLiteral("宁波市 (1)"));
}

TEST_F(QvcityTest, ANameAnotherCopyAddedMeanwhileIsTakenToo) {
    TFDict w;
    open(w);
    // A second copy of the editor adds a province this window's tree does not show yet.
    qv::db::Connection other;
    other.open(cityPath(), QString(), false, true);
    // Written through a second connection, so neither the window nor its data module is told about
    // the new row.
    other.exec(QStringLiteral("INSERT INTO CODE (short, province, area, city) VALUES ('苏', '江苏省', '南京市', '玄武区')"));
    select(w, QStringLiteral("广东省"));
    qv::pushMsgAnswer(qv::MsgOk, QStringLiteral("江苏省"));
    w.mniEditClick();
    const auto log = qv::takeMsgLog();
    // The tree has no node 江苏省, so the refusal can come only from asking the database at the time
    // of the rename.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].text, QStringLiteral("名称“江苏省”已经存在，请使用其它名称。"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM CODE WHERE province = '广东省'")).toInt(), 1);
}

TEST_F(QvcityTest, F1OpensTheToolsOwnHelpPages) {
    QDir().mkpath(dir.path(QStringLiteral("help")));
    for (const char *page : {"Qvcity.htm", "Qvfind.htm"}) {
        QFile f(dir.path(QStringLiteral("help/") + QString::fromLatin1(page)));
        // Opening for writing creates the page; it stays empty, since the test looks at which path
        // is opened and not at the content.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Emits the shortcut's signal directly. A real key press would need a visible, active window,
    // and neither window is shown here. The key is still compared, so a HelpKey bound to something
    // other than F1 opens nothing.
    auto pressF1 = [](QWidget &w) {
        for (QShortcut *s : w.findChildren<QShortcut *>(QStringLiteral("HelpKey")))
            if (s->key() == QKeySequence(Qt::Key_F1))
                Q_EMIT s->activated();
    };
    TFDict city;
    pressF1(city);
    qv::TfrmZipcode find;
    pressF1(find);
    // The list is compared whole and in order, so a page opened twice or from the wrong window
    // fails.
    EXPECT_EQ(opened, (QStringList{dir.path(QStringLiteral("help/Qvcity.htm")),
                                   dir.path(QStringLiteral("help/Qvfind.htm"))}));
}
