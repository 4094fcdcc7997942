// The class tree in the main window: the loader, texts and counts, range limits, the class commands
// with their refusals, keys, expanding, and dropping classes and contacts.
#include "ListFixture.h"

#include "URange.h"

#include <QKeyEvent>
#include <QSpinBox>
#include <atomic>
#include <thread>

using namespace qv;
using qvtest::ListTest;

namespace {

// Works the class tree of the main window and checks each result twice where it is stored: in the
// node texts and in the CLASS, CLASSRECORD and CLIENTINFO tables. A test seeds the database, calls
// startAndLoad() to wait for the tree, focuses a node and then triggers a command on it. Answers
// to message boxes are queued before the command, and the logged boxes are read after it. The last
// tests let the loader run while the main thread queries the same connection or closes the tree.
class TreeTest : public ListTest {
protected:
    // 1 销售 { 3 销售部 { 5 华北 } }, 2 客户 (range 50, count 7) { 4 同事 }, 6 朋友 (count 0).
    void seedTree() {
        // The arguments after the connection are ID, parent ID, caption, sort position, range and
        // stored count. Contact C has no class, and the stored 3 of class 1 differs on purpose
        // from its two real members.
        seed([](db::Connection &c) {
            addClass(c, 1, 0, "销售", 1, 0, 3);
            addClass(c, 2, 0, "客户", 2, 50, 7);
            addClass(c, 3, 1, "销售部", 1);
            addClass(c, 4, 2, "同事", 1);
            addClass(c, 5, 3, "华北", 1);
            addClass(c, 6, 0, "朋友", 3);
            addContact(c, "A", "甲", 1, "销售");
            addContact(c, "B", "乙", 3, "销售部");
            addContact(c, "C", "丙");
        });
    }
    QStringList boxes() {
        // Gives each box as caption, bar, text and empties the log, so a box without a caption
        // appears as "|text". A second call returns only newer boxes.
        QStringList out;
        for (const auto &m : takeMsgLog())
            out << m.caption + "|" + m.text;
        return out;
    }
};

} // namespace

TEST_F(TreeTest, EmptyClassTableGivesOnlyAllRecords) {
    startAndLoad();
    ASSERT_EQ(Fmain->VSTreeSort->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), "所有记录");
    EXPECT_EQ(root()->childCount(), 0);
    EXPECT_TRUE(root()->isExpanded());
    EXPECT_TRUE(root()->Data.IsSystem);
    EXPECT_TRUE(Fmain->actStRefresh->isEnabled());
}

TEST_F(TreeTest, AdministratorSeesStoredCountsAndEveryClass) {
    seedTree();
    startAndLoad();
    // The number comes from the stored RCount, not from counting members: 销售 shows 3 although two
    // contacts belong to it. A count of zero adds no brackets, as 朋友 shows.
    EXPECT_EQ(childTexts(root()), (QStringList{"销售 (3)", "客户 (7)", "朋友"}));
    EXPECT_EQ(childTexts(node(1)), QStringList{"销售部"});
    EXPECT_EQ(childTexts(node(3)), QStringList{"华北"});
}

TEST_F(TreeTest, RangeHidesClassesAndTheirDescendantsAndCountsAreForAdministratorsOnly) {
    seedTree();
    // The level equals the range of 客户 exactly. A class is shown only when its range lies below
    // the user's level, so 50 against 50 hides it, while the classes with range 0 stay.
    addUser("bob", "pw", 1, 50);
    pushModalHandler(loginAs("bob", "pw"));
    startAndLoad();
    ASSERT_EQ(RightsLevel, 50);
    EXPECT_EQ(childTexts(root()),
              (QStringList{"销售", "朋友"})); // 客户 (range 50) and 同事 under it are gone
    EXPECT_EQ(node(4), nullptr);
    // The stored count is 3, but the node of a user who is no administrator carries 0, so the
    // number is not merely left out of the text.
    EXPECT_EQ(node(1)->Data.RCount, 0);
}

TEST_F(TreeTest, FocusingAClassRunsTheRoadAndStoresTheCount) {
    seedTree();
    startAndLoad();
    // Focusing a class counts its members afresh and writes the result back, which replaces the
    // seeded 3 by 2 in both the node and the table.
    focus(node(1));
    EXPECT_EQ(Fmain->FCurClassID, 1);
    EXPECT_EQ(Fmain->FCurClassCaption, "销售");
    EXPECT_FALSE(Fmain->FCurClassIsSystem);
    EXPECT_TRUE(Fmain->RzSP2->text().endsWith(" ms"));
    EXPECT_EQ(node(1)->text(0), "销售 (2)"); // the class and its descendants hold A and B
    EXPECT_EQ(DM->ADOCM.scalar("SELECT RCount FROM CLASS WHERE ID = 1").toInt(), 2);
    EXPECT_TRUE(Fmain->actStAddSub->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(TreeTest, AddRenameAndDeleteClasses) {
    seedTree();
    startAndLoad();
    // Add beside 销售部: an input box, then a node under the same parent.
    focus(node(3));
    // The answer carries the typed text along with the button, and must be queued before the
    // trigger because the box opens and closes inside it.
    pushMsgAnswer(MsgOk, "华南");
    Fmain->actStAdd->trigger();
    const auto asked = takeMsgLog();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "添加新分组输入窗口");
    EXPECT_EQ(asked[0].text, "请输入新的分组名称");
    EXPECT_EQ(asked[0].inputValue, "新分组");
    EXPECT_EQ(childTexts(node(1)), (QStringList{"销售部 (1)", "华南"})); // the focus counted 销售部
    // The new ID is given by the program, so it is looked up by caption before the parent is
    // checked.
    const int newID = DM->ADOCM.scalar("SELECT ID FROM CLASS WHERE Caption = '华南'").toInt();
    EXPECT_EQ(DM->ADOCM.scalar("SELECT PID FROM CLASS WHERE ID = ?", {newID}).toInt(), 1);

    // A child of the root is a top-level class.
    focus(root());
    pushMsgAnswer(MsgOk, "供应商");
    Fmain->actStAddSub->trigger();
    EXPECT_EQ(childTexts(root()).last(), "供应商");

    // Rename: members' ClassView follow, whole items only.
    focus(node(3));
    // The old name 销售部 begins with 销售, the class of contact A. Replacing mere pieces of text could
    // damage such neighbours, so B's view must change and A's must not.
    pushMsgAnswer(MsgOk, "销售二部");
    Fmain->actStEdit->trigger();
    takeMsgLog();
    EXPECT_EQ(node(3)->Data.Caption, "销售二部");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'B'").toString(),
              "销售二部");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'A'").toString(), "销售");
    EXPECT_EQ(Fmain->RzSP2->text(), " 操作完成!");

    // Delete: a node with children is refused, a leaf asks and goes.
    focus(node(1));
    // Class 1 still holds 销售部, now renamed, and the added 华南. The refusal has an empty caption and
    // arms the automatic closing of the box.
    Fmain->actStDel->trigger();
    EXPECT_EQ(boxes(), QStringList{"|当前分组下有子分组,请先删除子分组再进行删除操作."});
    EXPECT_TRUE(DlgAutoCloseArmed());
    focus(node(6));
    pushMsgAnswer(MsgYes);
    Fmain->actStDel->trigger();
    EXPECT_EQ(boxes(), QStringList{"提示|你确认要删除 朋友"});
    EXPECT_EQ(node(6), nullptr);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLASS WHERE ID = 6").toInt(), 0);
}

TEST_F(TreeTest, RefusalsOfSystemNodesNonAdministratorsAndOtherPages) {
    seedTree();
    startAndLoad();
    struct Case {
        QAction *action;
        const char *box;
    } onRoot[] = {{Fmain->actStAdd, "提示|系统分组不能添加子分组"},
                  {Fmain->actStEdit, "提示|系统分组不能进行编辑操作"},
                  {Fmain->actStUp, "提示|系统分组不能进行移动操作"},
                  {Fmain->actStDown, "提示|系统分组不能进行移动操作"},
                  {Fmain->actStRange, "提示|系统分组不能进行编辑操作"}};
    // Focus first and then empty the log, so that each case sees exactly the one box its own
    // command raises.
    focus(root());
    takeMsgLog();
    for (const Case &c : onRoot) {
        c.action->trigger();
        EXPECT_EQ(boxes(), QStringList{c.box}) << c.action->objectName().toStdString();
    }
    // Having no current node is a case of its own, with another text than the one for a system
    // node.
    Fmain->VSTreeSort->setCurrentItem(nullptr);
    Fmain->actStEdit->trigger();
    EXPECT_EQ(boxes(), QStringList{"提示|当前没有选中任何分组!"});
    focus(node(6));
    // The grade is changed after the tree was loaded and the method is called directly, so the
    // refusal must come from the method itself and not from a disabled action. The grade goes back
    // to 0 before the next check, which would otherwise meet a user who is no administrator.
    UserGrade = 1;
    Fmain->FClassTree->actStDelExecute();
    EXPECT_EQ(boxes(), QStringList{"系统提示|非管理员不能进行删除操作"});
    UserGrade = 0;
    // The diary page active: add and delete refuse.
    Fmain->FClassTree->addressBookActive = [] { return false; };
    // The page question is a replaceable function, so the test can pretend that another page is
    // active without switching to one.
    Fmain->FClassTree->actStAddExecute();
    EXPECT_EQ(boxes(), QStringList{"系统提示|请切换到“通讯录”状态下运行此命令。"});
}

TEST_F(TreeTest, CtrlUpAndDownMoveClassesPlainArrowsOnlyMoveTheFocus) {
    seedTree();
    startAndLoad();
    focus(node(6));
    // Sent straight to the tree, so the move is finished when sendEvent returns and the node order
    // can be checked at once.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(Fmain->VSTreeSort, &up);
    EXPECT_EQ(childTexts(root()), (QStringList{"销售 (3)", "朋友", "客户 (7)"}));
    EXPECT_EQ(Fmain->VSTreeSort->currentItem(), node(6));
    // The move must be stored as well as shown. The top-level order was 1, 2, 6 and becomes 1, 6,
    // 2, so row 1 holds ID 6.
    const auto order = DM->ADOCM.rows("SELECT ID FROM CLASS WHERE PID = 0 ORDER BY ClassSort, ID");
    EXPECT_EQ(order[1][0].toInt(), 6);
    // On the root: a plain arrow moves the focus without a message; Ctrl+Up is refused.
    focus(root());
    takeMsgLog();
    QTest::keyClick(Fmain->VSTreeSort, Qt::Key_Down);
    EXPECT_TRUE(takeMsgLog().empty());
    // The plain arrow has just moved the focus away, so the root must be focused again before
    // Ctrl+Up.
    focus(root());
    QTest::keyClick(Fmain->VSTreeSort, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(boxes(), QStringList{"提示|系统分组不能进行移动操作"});
}

TEST_F(TreeTest, OnlyOneGroupOpenWhenAsked) {
    // Two branches of unequal depth: 1 holds 11, and 2 holds 21, which holds 22. The second branch
    // shows whether opening a node closes its own ancestors.
    seed([](db::Connection &c) {
        addClass(c, 1, 0, "甲", 1);
        addClass(c, 2, 0, "乙", 2);
        addClass(c, 11, 1, "甲一", 1);
        addClass(c, 21, 2, "乙一", 1);
        addClass(c, 22, 21, "乙一一", 1);
    });
    startAndLoad();
    Fmain->actStCollapseOne->setChecked(true);
    EXPECT_TRUE(Fmain->FCollapseOne);
    node(1)->setExpanded(true);
    node(2)->setExpanded(true);
    // Opening 2 closes its sibling 1, but the root above both has to stay open or neither would be
    // visible.
    EXPECT_FALSE(node(1)->isExpanded());
    EXPECT_TRUE(root()->isExpanded()); // an ancestor stays open
    // Node 21 lies inside 2, so opening it must leave 2 open.
    node(21)->setExpanded(true);
    EXPECT_TRUE(node(2)->isExpanded());
    Fmain->actStCollapseOne->setChecked(false);
    // With the option off again, opening 1 no longer touches its sibling 2.
    node(1)->setExpanded(true);
    EXPECT_TRUE(node(2)->isExpanded());
    Fmain->actStExprend->trigger();
    EXPECT_TRUE(node(22)->isExpanded() || node(22)->childCount() == 0);
    EXPECT_TRUE(node(11)->parent()->isExpanded());
    Fmain->actStCollapse->trigger();
    EXPECT_FALSE(root()->isExpanded());
}

TEST_F(TreeTest, DroppingAClassOnAllRecordsMakesItTopLevel) {
    seedTree();
    startAndLoad();
    pushMsgAnswer(MsgYes);
    // The class being moved comes first and the target second. Dropping on the root stores parent
    // 0 and puts the node last among the top-level classes.
    tree().DropClass(node(5), root());
    EXPECT_EQ(boxes(), QStringList{"提示|您确认要移动目录吗？"});
    EXPECT_EQ(DM->ADOCM.scalar("SELECT PID FROM CLASS WHERE ID = 5").toInt(), 0);
    EXPECT_EQ(node(5)->parent(), root());
    EXPECT_EQ(root()->child(root()->childCount() - 1), node(5));
    // Into its own descendant: refused, nothing moves.
    tree().DropClass(node(1), node(3));
    takeMsgLog();
    pushMsgAnswer(MsgYes);
    // Moving 1 under 3 would make a ring, as 3 is already a child of 1, and would cut both off
    // from the root. The queued Yes shows that even a confirmed move is refused.
    tree().DropClass(node(1), node(3));
    EXPECT_EQ(DM->ADOCM.scalar("SELECT PID FROM CLASS WHERE ID = 1").toInt(), 0);
    EXPECT_EQ(node(1)->parent(), root());
    takeMsgLog();
    tree().DropClass(root(), node(1));
    EXPECT_EQ(boxes(), QStringList{"提示|系统分组不能进行移动操作"});
}

TEST_F(TreeTest, DroppingContactsAsksReplaceAddOrCancel) {
    seedTree();
    startAndLoad();
    // DropContacts gets only the target; the contacts come from FSelectedIDs, which is therefore
    // set before each drop.
    Fmain->FSelectedIDs = QStringList{"A", "C"};
    pushMsgAnswer(MsgCancel);
    tree().DropContacts(node(6));
    const auto asked = takeMsgLog();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "请确认是否要进行分组移动操作");
    // Yes replaces the classes, No adds one and Cancel changes nothing, so the three buttons must
    // all be offered.
    EXPECT_EQ(asked[0].buttons, MsgYes | MsgNo | MsgCancel);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = 6").toInt(), 0);

    Fmain->FSelectedIDs = QStringList{"A", "C"};
    pushMsgAnswer(MsgNo); // add the class, keep the others
    tree().DropContacts(node(6));
    takeMsgLog();
    // A belonged to class 1 and now also to 6, which makes two rows. Its ClassView joins both
    // names with a slash, while C, which had no class, gets the new name without one.
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLASSRECORD WHERE CID = 'A'").toInt(), 2);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'A'").toString(),
              "销售/朋友");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'C'").toString(), "朋友");

    Fmain->FSelectedIDs = QStringList{"A"};
    pushMsgAnswer(MsgYes); // replace
    // A held classes 1 and 6; after replacing, both rows are gone and only 5 remains.
    tree().DropContacts(node(5));
    takeMsgLog();
    EXPECT_EQ(DM->ADOCM.scalar("SELECT group_concat(CLASSID) FROM CLASSRECORD WHERE CID = 'A'").toString(),
              "5");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'A'").toString(), "华北");

    tree().DropContacts(root());
    EXPECT_EQ(boxes(), QStringList{"提示|系统分组不能进行移动操作"});
}

TEST_F(TreeTest, RangeOfAClassAndOptionallyItsMembers) {
    seedTree();
    startAndLoad();
    focus(node(1));
    // Two questions follow one another inside the trigger: first the range dialog, then the box
    // about the members. Both answers must be waiting before it.
    pushModalHandler([](QDialog &d) {
        auto &r = dynamic_cast<TfRange &>(d);
        r.SpinRange->setValue(30);
        return int(QDialog::Accepted);
    });
    pushMsgAnswer(MsgYes);
    Fmain->actStRange->trigger();
    EXPECT_EQ(boxes(), QStringList{"提示|是否同时修改本分组内所有记录的查阅权限?(不包含子分组)"});
    EXPECT_EQ(DM->ADOCM.scalar("SELECT RangeRefer FROM CLASS WHERE ID = 1").toInt(), 30);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT RangeEdit FROM CLIENTINFO WHERE ClientID = 'A'").toInt(), 30);
    // B belongs to class 3, a child of class 1, so it keeps its 0 even though Yes was answered.
    EXPECT_EQ(DM->ADOCM.scalar("SELECT RangeEdit FROM CLIENTINFO WHERE ClientID = 'B'").toInt(),
              0); // sub-class
}

TEST_F(TreeTest, ContactRangeNeedsAnAdministrator) {
    seedTree();
    startAndLoad();
    UserGrade = 1;
    Fmain->actRangeExecute();
    EXPECT_EQ(boxes(), QStringList{"提示|非管理员不能修改\"查看权限\""});
    UserGrade = 0;
}

// The loader reads CLASS on the shared connection while the main thread queries it too; run once
// under ThreadSanitizer (see the report).
TEST_F(TreeTest, LoaderSharesTheConnectionWithTheMainThread) {
    seed([](db::Connection &c) {
        // One transaction for all 330 inserts; without it each insert would be committed on its
        // own, which is far slower.
        db::Transaction tx(c);
        int id = 1;
        for (int a = 0; a < 30; ++a) {
            // IDs run on without gaps: the first group is 1 with children 2 to 11, the next group
            // is 12. Taking the ID before the inner loop keeps it as the parent of the ten
            // children.
            const int top = id++;
            addClass(c, top, 0, QString("组%1").arg(a), a);
            for (int b = 0; b < 10; ++b)
                addClass(c, id++, top, QString("组%1-%2").arg(a).arg(b), b);
        }
        tx.commit();
    });
    ASSERT_TRUE(start());
    settle();
    int queries = 0;
    while (Fmain->FClassTree->loaderRunning()) {
        DM->ADOCM.scalar("SELECT count(*) FROM CLASS WHERE PID = 0");
        ++queries;
        // Events have to be handled between the queries, so that work handed to the main thread
        // goes on while the loop keeps the connection busy.
        QCoreApplication::processEvents();
    }
    settle();
    EXPECT_GT(queries, 0);
    ASSERT_EQ(root()->childCount(), 30);
    int total = 0;
    for (QTreeWidgetItemIterator it(Fmain->VSTreeSort); *it; ++it)
        ++total;
    // The iterator visits the root too: 1 root, 30 groups and 30 times 10 children make 331.
    EXPECT_EQ(total, 1 + 30 + 300);
    EXPECT_TRUE(Fmain->actStRefresh->isEnabled());
    // A second refresh while nothing runs gives the same tree.
    Fmain->actStRefresh->trigger();
    // The refresh action is off from the trigger until the load ends, which is also how a finished
    // load can be recognised.
    EXPECT_FALSE(Fmain->actStRefresh->isEnabled());
    waitForTree();
    EXPECT_EQ(root()->childCount(), 30);
}

TEST_F(TreeTest, ClosingStopsARunningLoader) {
    seed([](db::Connection &c) {
        db::Transaction tx(c);
        // IDs 1 to 200 are top-level and 201 to 400 hang one each below them, for example 201
        // under 1. The root can therefore never have more than 200 children.
        for (int i = 1; i <= 400; ++i)
            addClass(c, i, i > 200 ? i - 200 : 0, QString("组%1").arg(i), i);
        tx.commit();
    });
    ASSERT_TRUE(start());
    settle();
    // When CloseTree returns the loader must have ended, with no further waiting by the caller.
    Fmain->CloseTree();
    EXPECT_FALSE(Fmain->FClassTree->loaderRunning());
    EXPECT_TRUE(Fmain->actStRefresh->isEnabled());
    // How far the loader got depends on timing, and the root may even be missing, so just the
    // upper bound is checked.
    EXPECT_LE(root() ? root()->childCount() : 0, 200);
}
