// The replace, append and overwrite window.
#include "RecordsFixture.h"
#include "UReplace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>

using namespace qv;
using qvtest::RecordsDb;

namespace {

// Needs no database, as ReplacedValue works out the new text from its arguments alone. Replacing
// takes each exact match: "ab-ab" with ab to X gives "X-X", while "Ab-ab" gives "Ab-X".
TEST(ReplacedValueTest, Modes) {
    // The search text matters only to the replace cases and before only to the add cases;
    // elsewhere they are filled with "" and false.
    struct Case {
        const char *name;
        int mode;
        QString value, search, text;
        bool before;
        QString expected;
    } cases[] = {
        {"twice in one value", ReplaceText, "ab-ab", "ab", "X", false, "X-X"},
        {"letter case counts", ReplaceText, "Ab-ab", "ab", "X", false, "Ab-X"},
        {"empty replacement removes", ReplaceText, "北京市朝阳区", "市", "", false, "北京朝阳区"},
        {"wildcards are text", ReplaceText, "100%_x", "%_", "&", false, "100&x"},
        {"add before", AddText, "三", "", "张", true, "张三"},
        {"add after", AddText, "三", "", "先生", false, "三先生"},
        {"add to empty", AddText, "", "", "先生", false, "先生"},
        {"overwrite", OverwriteText, "旧", "", "新", false, "新"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplacedValue(c.mode, c.value, c.search, c.text, c.before), c.expected) << c.name;
}

// The remarks are chosen for the search tests: KH1 holds "ab" twice, KH2 the same letters in
// capitals, KH3 a percent sign, and KH9 a match that lies outside the user's access range.
struct ReplaceTest : RecordsDb {
    void SetUp() override {
        RecordsDb::SetUp();
        addContact("KH1", "张三", 0, "ab-ab");
        addContact("KH2", "李四", 0, "AB only");
        addContact("KH3", "王五", 0, "50% off");
        addContact("KH9", "赵六", 200, "ab");
    }
    // The window has no parent, so the returned pointer is its only owner. Without arguments there
    // is neither a selection nor an open view.
    std::unique_ptr<TFReplace> window(const QStringList &selected = {}, const TViewQuery &view = {}) {
        auto w = std::make_unique<TFReplace>(selected, view, nullptr);
        w->show();
        return w;
    }
};

TEST_F(ReplaceTest, FieldListLeavesOutTheDatesAndHeadersFollowThePage) {
    auto w = window();
    EXPECT_FALSE(w->fieldColumns().isEmpty());
    for (const char *date : {"Birthday", "ComDay", "InputDate"})
        EXPECT_FALSE(w->fieldColumns().contains(date)) << date;
    EXPECT_TRUE(w->fieldColumns().contains("ClientName"));
    // The three pages must offer equally long field lists, so a column left out of one is left out
    // of the others.
    EXPECT_EQ(w->cbbAddField->count(), w->cbbfield->count());
    EXPECT_EQ(w->cbbEdtField->count(), w->cbbfield->count());
    EXPECT_EQ(w->lblS->text(), "替换指定字段中的内容");
    // Changing the page alone must update the headings: 0 is replace, 1 is add, 2 is overwrite.
    w->pgc1->setCurrentIndex(1);
    EXPECT_EQ(w->lblS->text(), "添加内容到指定字段中");
    w->pgc1->setCurrentIndex(2);
    EXPECT_EQ(w->lblS->text(), "修改指定字段中的内容");
    EXPECT_EQ(w->lblsub->text(), "在“修改为”框内输入要修修改文字。");
}

// The count question and the change must agree on which rows match, first for letter case and then
// for a character that is a wildcard in SQL.
TEST_F(ReplaceTest, ReplaceCountsAndChangesOnlyTheRowsHoldingTheTextAsTyped) {
    auto w = window();
    int changed = 0;
    w->OnRecordsChanged = [&] { ++changed; };
    w->selectField(w->cbbfield, "Remark");
    w->edtseach->setText("ab");
    w->edtreplace->setText("X");
    // One answer is enough: after a successful replace the window shows no closing note.
    answer({MsgYes});
    w->btnReplaceClick();
    // The count is of records, not of hits: KH1 has two hits and counts once. A plain SQLite LIKE
    // ignores ASCII letter case and would also count KH2, giving 2.
    EXPECT_EQ(messages(), QStringList({"查找到 1 条记录，是否要进行替换操作，此操作不可恢复。"}));
    EXPECT_EQ(field("KH1", "Remark").toString(), "X-X");
    EXPECT_EQ(field("KH2", "Remark").toString(), "AB only");
    EXPECT_EQ(field("KH9", "Remark").toString(), "ab"); // beyond the access range
    EXPECT_FALSE(w->g1->isVisibleTo(w.get()));
    EXPECT_EQ(changed, 1);

    // Taken as a LIKE wildcard this would match all three remarks in reach; taken as text it
    // matches only "50% off".
    w->edtseach->setText("%");
    w->edtreplace->setText("percent");
    answer({MsgYes});
    w->btnReplaceClick();
    EXPECT_EQ(messages(), QStringList({"查找到 1 条记录，是否要进行替换操作，此操作不可恢复。"}));
    EXPECT_EQ(field("KH3", "Remark").toString(), "50percent off");
}

// Two windows with different scopes: the first appends to two selected contacts, the second
// overwrites in the single contact of a view.
TEST_F(ReplaceTest, AppendAndOverwriteOverTheScope) {
    auto w = window({"KH1", "KH2"});
    w->rb2->setChecked(true);
    w->selectField(w->cbbAddField, "ClientName");
    w->edtAdd->setText("先生");
    w->rbAddAfter->setChecked(true);
    answer({MsgYes});
    w->btnAddClick();
    EXPECT_EQ(messages(), QStringList({"查找到 2 条记录，是否要进行添加操作，此操作不可恢复。"}));
    EXPECT_EQ(field("KH1", "ClientName").toString(), "张三先生");
    EXPECT_EQ(field("KH2", "ClientName").toString(), "李四先生");
    // KH3 was not selected and keeps its name.
    EXPECT_EQ(field("KH3", "ClientName").toString(), "王五");

    // The view's SQL ends in ORDER BY and carries a bound value, so both the count and the change
    // have to work with a query of that form.
    auto v = window(
        {}, {true, "SELECT CI.* FROM CLIENTINFO AS CI WHERE CI.ClientID = ? ORDER BY ClientName", {"KH3"}});
    v->rb3->setChecked(true);
    v->selectField(v->cbbEdtField, "COName");
    // The apostrophe would end a quoted SQL string early if the text were not bound or escaped.
    v->edtEdt->setText("O'Neil & Co");
    answer({MsgYes});
    v->btnEdtClick();
    EXPECT_EQ(messages(), QStringList({"查找到 1 条记录，是否要进行修改操作，此操作不可恢复。"}));
    EXPECT_EQ(field("KH3", "COName").toString(), "O'Neil & Co");
    EXPECT_TRUE(field("KH1", "COName").isNull());
}

TEST_F(ReplaceTest, RefusalsChangeNothing) {
    auto w = window();
    // All cases share one window, so what one prepare step sets is still there for the next. Each
    // step fills in everything but the one thing whose absence, or whose field, causes the
    // refusal.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> click;
        QString expected;
    } cases[] = {
        {"replace without a field",
         [&] {
             // Index -1 leaves no field chosen, while the search text is filled, so only the field
             // is missing.
             w->cbbfield->setCurrentIndex(-1);
             w->edtseach->setText("a");
         },
         [&] { w->btnReplaceClick(); }, "字段跟查找内容不能为空"},
        {"replace without a search text",
         [&] {
             w->selectField(w->cbbfield, "Remark");
             w->edtseach->clear();
         },
         [&] { w->btnReplaceClick(); }, "字段跟查找内容不能为空"},
        {"add without a text",
         [&] {
             w->selectField(w->cbbAddField, "Remark");
             w->edtAdd->clear();
         },
         [&] { w->btnAddClick(); }, "字段跟添加内容不能为空"},
        {"overwrite without a text",
         [&] {
             w->selectField(w->cbbEdtField, "Remark");
             w->edtEdt->clear();
         },
         [&] { w->btnEdtClick(); }, "字段跟修改内容不能为空"},
        {"overwrite the name",
         [&] {
             // Overwriting would give every contact in scope the same name. Appending to this
             // field is allowed, as the test above shows.
             w->selectField(w->cbbEdtField, "ClientName");
             w->edtEdt->setText("同名");
         },
         [&] { w->btnEdtClick(); }, "不能对姓名这一栏进行此操作。"},
        {"no selected rows",
         [&] {
             // This choice outlasts the loop, so it has to be undone before the declined overwrite
             // at the end, which would otherwise be refused for lack of selected rows.
             w->rb2->setChecked(true);
             w->selectField(w->cbbEdtField, "Remark");
             w->edtEdt->setText("x");
         },
         [&] { w->btnEdtClick(); }, "对不起,您没有选择任何记录。"},
    };
    for (const Case &c : cases) {
        c.prepare();
        c.click();
        // Exactly one message: the refusal comes instead of the count question, which is why no
        // answers are queued.
        EXPECT_EQ(messages(), QStringList({c.expected})) << c.name;
    }
    // Looks for the two texts the overwrite cases tried to write.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientName = '同名' OR Remark = 'x'"), 0);
    // The user answers no: nothing changes either.
    w->rb1->setChecked(true);
    w->selectField(w->cbbEdtField, "Remark");
    w->edtEdt->setText("x");
    // Everything is valid this time, so only the No to the count question holds back the change.
    answer({MsgNo});
    w->btnEdtClick();
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE Remark = 'x'"), 0);
}

TEST_F(ReplaceTest, AFailingRowLeavesEveryRowAsItWas) {
    // Fails on KH3 alone. Whatever order the rows are written in, KH1 and KH2 must end with their
    // old remarks, so the rows have to succeed or be undone together.
    conn().exec("CREATE TRIGGER boom BEFORE UPDATE OF Remark ON CLIENTINFO WHEN OLD.ClientID = 'KH3' "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    auto w = window();
    w->selectField(w->cbbAddField, "Remark");
    w->edtAdd->setText("!");
    w->rbAddAfter->setChecked(true);
    int changed = 0;
    w->OnRecordsChanged = [&] { ++changed; };
    // Yes to the count question, then Ok to the error message.
    answer({MsgYes, MsgOk});
    w->btnAddClick();
    const QStringList m = messages();
    // Guards the m[1] access below.
    ASSERT_EQ(m.size(), 2);
    // The database's own error text has to reach the user.
    EXPECT_TRUE(m[1].contains("boom"));
    EXPECT_EQ(field("KH1", "Remark").toString(), "ab-ab");
    EXPECT_EQ(field("KH2", "Remark").toString(), "AB only");
    EXPECT_FALSE(w->g2->isVisibleTo(w.get()));
    // The owner is told only about changes that were kept, so a failed run makes no call.
    EXPECT_EQ(changed, 0);
}

// One window serves all three pictures. The fields are only filled in and no action button is
// clicked, so no record changes.
TEST_F(ReplaceTest, Screenshots) {
    auto w = window();
    w->selectField(w->cbbfield, "COAddress");
    w->edtseach->setText("北京市");
    w->edtreplace->setText("北京");
    shot(w.get(), "records-replace");
    w->pgc1->setCurrentIndex(1);
    w->selectField(w->cbbAddField, "ClientName");
    w->edtAdd->setText("先生");
    shot(w.get(), "records-replace-add");
    w->pgc1->setCurrentIndex(2);
    shot(w.get(), "records-replace-overwrite");
}

} // namespace
