// The batch edit window: scopes, the one update statement, the class reassignment and its picker.
#include "CheckTree.h"
#include "RecordsFixture.h"
#include "USelectSort.h"
#include "Ubatch.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace qv;
using qvtest::RecordsDb;

namespace {

// Three contacts are in the user's reach and KH9, added with 200, is not, so a batch over
// everything counts 3 records. Class 2 sits under class 1. KH1 is linked to 1, KH2 to 2 and KH3 to
// none; the counts and class lists expected below rest on this seed.
struct BatchTest : RecordsDb {
    void SetUp() override {
        RecordsDb::SetUp();
        addContact("KH1", "张三");
        addContact("KH2", "李四");
        addContact("KH3", "王五");
        addContact("KH9", "赵六", 200);
        addClass(1, 0, "客户");
        addClass(2, 1, "北京客户");
        addClass(3, 0, "供应商");
        link(1, "KH1");
        link(2, "KH2");
    }
    // The picker run by the ClassView button: check these classes and confirm.
    static void pickClasses(QList<int> ids) {
        // Must be queued before the click that opens the picker, because that click blocks until
        // the dialog ends. The ids are captured by value since the handler runs after this
        // function has returned. The cast holds only if the next modal dialog is a TFSelectSort.
        pushModalHandler([ids](QDialog &d) {
            auto &p = static_cast<TFSelectSort &>(d);
            for (int id : ids)
                p.CheckTree->setChecked(id, true);
            p.BtnYes->click();
            // Passes on the result the picker set itself, so a refused choice would not look like
            // a confirmed one.
            return d.result();
        });
    }
};

TEST_F(BatchTest, GridOffersTheEditableFieldsWithTheirEditors) {
    TFbatch w({}, {}, nullptr);
    ASSERT_GE(w.rowOf("ClientName"), 0);
    EXPECT_EQ(w.rowKind(w.rowOf("Birthday")), TFbatch::EditorKind::Date);
    EXPECT_EQ(w.rowKind(w.rowOf("InputDate")), TFbatch::EditorKind::Date);
    EXPECT_EQ(w.rowKind(w.rowOf("ComDay")), TFbatch::EditorKind::Date);
    EXPECT_EQ(w.rowKind(w.rowOf("Remark")), TFbatch::EditorKind::Memo);
    EXPECT_EQ(w.rowKind(w.rowOf("CORemark")), TFbatch::EditorKind::Memo);
    EXPECT_EQ(w.rowKind(w.rowOf("ClassView")), TFbatch::EditorKind::ClassView);
    EXPECT_EQ(w.rowKind(w.rowOf("COName")), TFbatch::EditorKind::Text);
    // A field without a row gives -1; the key column is not offered for batch editing.
    EXPECT_EQ(w.rowOf("ClientID"), -1);
    EXPECT_EQ(w.vGridB->item(w.rowOf("ClientName"), 0)->text(), "姓名");
    EXPECT_EQ(w.Scope, ScopeSelected);
    EXPECT_TRUE(w.RBtnSelect->isChecked());
    // The window is never shown here, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the tree would appear together with the window.
    EXPECT_FALSE(w.CTree->isVisibleTo(&w));
    w.RBtnTree->click();
    EXPECT_EQ(w.Scope, ScopeClasses);
    EXPECT_TRUE(w.CTree->isVisibleTo(&w));
    w.RBtnView->click();
    EXPECT_FALSE(w.CTree->isVisibleTo(&w));
}

// Runs four filled rows through one confirmed batch over the whole access range, then reads each
// contact back to see that values arrive exactly as typed, apart from the date.
TEST_F(BatchTest, OneStatementSetsEveryFilledFieldOfTheScopeAsTyped) {
    TFbatch w({}, {}, nullptr);
    w.show();
    int changed = 0;
    // Counts notifications: three changed records must still give one call, not one for each
    // record.
    w.OnRecordsChanged = [&] { ++changed; };
    w.RBtnAll->click();
    // Holds both kinds of quote, so a value pasted into the SQL text instead of bound would break
    // the statement or come back altered.
    w.setRowValue(w.rowOf("COName"), "O'Brien \"公司\"");
    // Like is also an SQL operator; this row shows that the column name still gets through as a
    // name.
    w.setRowValue(w.rowOf("Like"), "围棋");
    w.setRowValue(w.rowOf("Birthday"), "1990-5-6");
    w.setRowValue(w.rowOf("Remark"), "第一行\n第二行");
    // Replies are used in the order the boxes appear: Yes to the count question, then Ok to the
    // success note. They have to be queued before the call, which asks while it runs.
    answer({MsgYes, MsgOk});
    w.btnYesClick();
    EXPECT_EQ(messages(),
              QStringList({"即将修改 3 条记录，此操作不能恢复，是否要执行？", "当前记录内容修改操作成功。"}));
    for (const char *id : {"KH1", "KH2", "KH3"}) {
        EXPECT_EQ(field(id, "COName").toString(), "O'Brien \"公司\"") << id;
        EXPECT_EQ(field(id, "Like").toString(), "围棋") << id;
        EXPECT_EQ(field(id, "Birthday").toString(), "1990-05-06") << id; // a date, normalised
        EXPECT_EQ(field(id, "Remark").toString(), "第一行\n第二行") << id;
        EXPECT_EQ(field(id, "ClientName").toString().isEmpty(), false) << id; // empty rows change nothing
    }
    EXPECT_TRUE(field("KH9", "COName").isNull()); // beyond the user's access range
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(w.isVisible()); // no ClassView: the window stays open
}

// Each case stops btnYesClick at a different point. The first three have no rows to work on and
// then decline the offer to close; the last finds 3 records but declines the count question, so no
// offer to close follows.
TEST_F(BatchTest, RefusalsLeaveTheRecordsAsTheyWere) {
    struct Case {
        const char *name;
        int scope;
        std::initializer_list<int> answers;
        QStringList expected;
    } cases[] = {
        {"no selected row",
         ScopeSelected,
         {MsgOk, MsgNo},
         {"对不起,您没有选择任何记录。", "当前操作没有选中任何要修改的记录,是否要退出"}},
        {"view not open",
         ScopeView,
         {MsgOk, MsgNo},
         {"当前数据表没有打开。", "当前操作没有选中任何要修改的记录,是否要退出"}},
        {"no class checked",
         ScopeClasses,
         {MsgOk, MsgNo},
         {"请至少选择一个分组。", "当前操作没有选中任何要修改的记录,是否要退出"}},
        {"count question answered no",
         ScopeAll,
         {MsgNo},
         {"即将修改 3 条记录，此操作不能恢复，是否要执行？"}},
    };
    for (const Case &c : cases) {
        TFbatch w({}, {}, nullptr);
        w.Scope = c.scope;
        // One field is filled so that the refusal comes from the scope and not from having nothing
        // to assign.
        w.setRowValue(w.rowOf("COName"), "新公司");
        answer(c.answers);
        w.btnYesClick();
        EXPECT_EQ(messages(), c.expected) << c.name;
        // Counts over the whole table, so a change to a contact outside the scope would be noticed
        // too.
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE COName IS NOT NULL"), 0) << c.name;
    }
}

TEST_F(BatchTest, NothingToAssignAsksToCloseAndABadDateIsRefusedBeforeMarking) {
    {
        TFbatch w({"KH1"}, {}, nullptr);
        w.show();
        // The first Yes accepts the count of 1 record, the second agrees to close. The count
        // question therefore comes before the check for empty rows.
        answer({MsgYes, MsgYes});
        w.btnYesClick();
        EXPECT_EQ(messages(), QStringList({"即将修改 1 条记录，此操作不能恢复，是否要执行？",
                                           "当前操作没有修改任何内容,是否要退出"}));
        EXPECT_FALSE(w.isVisible());
    }
    TFbatch w({"KH1"}, {}, nullptr);
    w.setRowValue(w.rowOf("Birthday"), "1990-13-45");
    // A valid value next to the bad date: it must not be saved on its own, since the date refuses
    // the whole batch.
    w.setRowValue(w.rowOf("COName"), "x");
    w.btnYesClick();
    const QStringList m = messages();
    // Stops the test here if the list is empty, because m[0] below would be out of range. A size
    // of 1 also shows that the count question was not reached.
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains("不是有效的日期")) << m[0].toStdString();
    EXPECT_TRUE(field("KH1", "COName").isNull());
}

TEST_F(BatchTest, ViewAndClassScopesChangeOnlyTheirRows) {
    {
        // The view is handed over as its SQL plus the value for the ? mark; the condition matches
        // only KH3.
        TFbatch w({}, {true, "SELECT CI.* FROM CLIENTINFO AS CI WHERE CI.ClientName = ?", {"王五"}}, nullptr);
        w.RBtnView->click();
        w.setRowValue(w.rowOf("COName"), "视图");
        answer({MsgYes, MsgOk});
        w.btnYesClick();
        EXPECT_EQ(field("KH3", "COName").toString(), "视图");
        EXPECT_TRUE(field("KH1", "COName").isNull());
    }
    // Discards the first window's messages. Its count question also says 1 record, so without this
    // the first() check below would pass on the wrong text.
    messages();
    TFbatch w({}, {}, nullptr);
    w.RBtnTree->click();
    w.CTree->setChecked(1, true); // 客户 itself: KH1, not the sub-class member KH2
    w.setRowValue(w.rowOf("COName"), "分组");
    answer({MsgYes, MsgOk});
    w.btnYesClick();
    EXPECT_EQ(messages().first(), "即将修改 1 条记录，此操作不能恢复，是否要执行？");
    EXPECT_EQ(field("KH1", "COName").toString(), "分组");
    EXPECT_TRUE(field("KH2", "COName").isNull());
}

TEST_F(BatchTest, ClassViewChoicesAccumulateAndRebuildTheClassRecords) {
    TFbatch w({"KH1", "KH2"}, {}, nullptr);
    w.show();
    // One handler is queued for each click of the ClassView button, so the two picks run in this
    // order.
    pickClasses({2});
    w.ClassViewButtonClick();
    pickClasses({2, 3}); // 北京客户 again and 供应商
    w.ClassViewButtonClick();
    // The second pick is merged into the first: 2 is already there and is not repeated, 3 is
    // appended. The row text joins the captions in the same order.
    EXPECT_EQ(w.NewClassIDs, QStringList({"2", "3"}));
    EXPECT_EQ(w.rowValue(w.rowOf("ClassView")), "北京客户/供应商");
    // Two pairs of question and note: first for the contact's own fields, which include the
    // ClassView text, then for the class links.
    answer({MsgYes, MsgOk, MsgYes, MsgOk});
    w.btnYesClick();
    EXPECT_EQ(messages(),
              QStringList({"即将修改 2 条记录，此操作不能恢复，是否要执行？", "当前记录内容修改操作成功。",
                           "即将修改 2 条记录的隶属分组内容，此操作不能恢复，是否要执行？",
                           "当前隶属分组修改操作成功。"}));
    for (const char *id : {"KH1", "KH2"}) {
        EXPECT_EQ(field(id, "ClassView").toString(), "北京客户/供应商") << id;
        // The new set replaces the old links instead of adding to them: KH1 started in class 1,
        // which must be gone.
        EXPECT_EQ(classesOf(id), QStringList({"2", "3"})) << id;
    }
    EXPECT_TRUE(classesOf("KH3").isEmpty());
    // Unlike a batch of plain fields, a finished class reassignment closes the window as accepted.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.Gauge->isVisibleTo(&w));
}

TEST_F(BatchTest, AFailedUpdateOrReassignmentChangesNothing) {
    // Only KH2 fails, so KH1 shows whether part of the batch was kept. UPDATE OF COName fires only
    // when that column is set, so this trigger does not disturb the second half, which sets
    // ClassView alone.
    conn().exec("CREATE TRIGGER boom_update BEFORE UPDATE OF COName ON CLIENTINFO WHEN NEW.ClientID = 'KH2' "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    {
        TFbatch w({"KH1", "KH2"}, {}, nullptr);
        w.setRowValue(w.rowOf("COName"), "新公司");
        answer({MsgYes, MsgOk});
        w.btnYesClick();
        EXPECT_EQ(messages().last(), "当前操作出错。错误代码为 2560。");
        EXPECT_TRUE(field("KH1", "COName").isNull());
    }
    // Lets the field update succeed and breaks the second stage at KH2's new link, which is why
    // four answers are needed and the code is 2561 instead of 2560.
    conn().exec("CREATE TRIGGER boom_insert BEFORE INSERT ON CLASSRECORD WHEN NEW.CID = 'KH2' "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    TFbatch w({"KH1", "KH2"}, {}, nullptr);
    pickClasses({3});
    w.ClassViewButtonClick();
    answer({MsgYes, MsgOk, MsgYes, MsgOk});
    w.btnYesClick();
    EXPECT_EQ(messages().last(), "当前操作出错。错误代码为 2561。");
    // All contacts keep their classes: none lost its old ones half-way.
    EXPECT_EQ(classesOf("KH1"), QStringList({"1"}));
    // KH2 is the contact whose insert fails; its old link must be back as well.
    EXPECT_EQ(classesOf("KH2"), QStringList({"2"}));
    EXPECT_FALSE(w.Gauge->isVisibleTo(&w));
}

TEST_F(BatchTest, PickerRefusesTheRootAndGivesCheckedClassesInTreeOrder) {
    TFSelectSort p(nullptr);
    EXPECT_EQ(p.windowTitle(), "分组选择窗口");
    EXPECT_EQ(p.CheckTree->rootItem()->text(0), "总目录");
    // Sets the state on the item directly, which gives the root a check box that is ticked.
    p.CheckTree->rootItem()->setCheckState(0, Qt::Checked);
    p.BtnYesClick();
    EXPECT_EQ(messages(), QStringList({"请不要选择总目录"}));
    // The dialog was never run, so its result starts as rejected and must not have become
    // accepted.
    EXPECT_NE(p.result(), QDialog::Accepted);
    // An empty value removes the check state altogether, so the root no longer counts as checked
    // in the second attempt.
    p.CheckTree->rootItem()->setData(0, Qt::CheckStateRole, QVariant());
    // Checked as 3 then 2 but expected as 2, 3: class 2 lies under class 1, ahead of class 3 in
    // the tree. The unchecked parent 1 is not added.
    p.CheckTree->setChecked(3, true);
    p.CheckTree->setChecked(2, true);
    p.BtnYesClick();
    EXPECT_EQ(p.SelectedClassIDs, QStringList({"2", "3"}));
    EXPECT_EQ(p.SelectedClassCaptions, "北京客户/供应商");
    EXPECT_EQ(p.result(), QDialog::Accepted);
}

TEST_F(BatchTest, Screenshots) {
    TFbatch w({"KH1"}, {}, nullptr);
    // Choosing the class scope brings the tree into the picture.
    w.RBtnTree->click();
    w.CTree->setChecked(2, true);
    w.setRowValue(w.rowOf("COName"), "北京青木科技有限公司");
    w.setRowValue(w.rowOf("ClientGrade"), "重要");
    w.setRowValue(w.rowOf("Birthday"), "1990-05-06");
    shot(&w, "records-batch");
    TFSelectSort p(nullptr);
    p.CheckTree->setChecked(2, true);
    shot(&p, "records-select-sort");
}

} // namespace
