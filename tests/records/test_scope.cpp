// Scope marking in CLIENTINFO.IsSelect, the editable field list and the class check tree.
#include "CheckTree.h"
#include "RecordScope.h"
#include "RecordsFixture.h"

#include <QTreeWidgetItemIterator>

using namespace qv;
using qvtest::RecordsDb;

namespace {

// Marks sets of contacts through the scope functions and reads the marks back from the table, then
// does the same kind of check for the editable columns and the class tree. SetUp gives the tests a
// common start: four contacts, one of them out of an ordinary user's range, a class with a
// sub-class, and a mark on KH3 left from before. KH3 belongs to no class, so a mark that survives
// on it shows that the old marking was not cleared.
struct ScopeTest : RecordsDb {
    void SetUp() override {
        RecordsDb::SetUp();
        addContact("KH1", "张三");
        addContact("KH2", "李四");
        addContact("KH3", "王五");
        addContact("KH9", "赵六", 200); // beyond an ordinary user's range
        addClass(1, 0, "客户");
        addClass(2, 1, "北京客户");
        link(1, "KH1");
        link(2, "KH2");
        link(2, "KH9");
        conn().exec("UPDATE CLIENTINFO SET IsSelect = 1 WHERE ClientID = 'KH3'"); // an earlier marking
    }
};

TEST_F(ScopeTest, EachScopeMarksItsRowsWithinTheAccessRangeAndClearsTheLastMarking) {
    // The view has a bound value, a table alias and its own ORDER BY, so MarkRowsOfView has to
    // carry all three over when it turns the query into a set of rows to mark.
    const TViewQuery view{
        true, "SELECT CI.* FROM CLIENTINFO AS CI WHERE (CI.ClientName = ?) ORDER BY ClientName", {"李四"}};
    struct Case {
        const char *name;
        std::function<int()> mark;
        QStringList expected;
    } cases[] = {
        {"all", [&] { return MarkAllRows(conn(), 100); }, {"KH1", "KH2", "KH3"}},
        {"all, administrator", [&] { return MarkAllRows(conn(), 1000); }, {"KH1", "KH2", "KH3", "KH9"}},
        {"selected",
         [&] {
             // Three IDs go in and one row is marked: kh1 finds KH1 whatever its letter case, KH9
             // has range 200 against the level 100 passed here, and KH404 does not exist.
             return MarkRowsByIDs(conn(), {"kh1", "KH9", "KH404"}, 100);
         },
         {"KH1"}},
        {"view with its values", [&] { return MarkRowsOfView(conn(), view, 100); }, {"KH2"}},
        {"classes, not their sub-classes", [&] { return MarkRowsOfClasses(conn(), {1}, 100); }, {"KH1"}},
        {"two classes",
         [&] {
             // At level 1000 the range no longer hides KH9, so class 1 gives KH1 and class 2 gives
             // KH2 and KH9.
             return MarkRowsOfClasses(conn(), {1, 2}, 1000);
         },
         {"KH1", "KH2", "KH9"}},
        {"root only", [&] { return MarkRowsOfClasses(conn(), {0}, 100); }, {}},
    };
    for (const Case &c : cases) {
        // KH3 is marked again before each case, because the case before may have cleared it, and a
        // scope that merely adds its marks would then pass.
        conn().exec("UPDATE CLIENTINFO SET IsSelect = 1 WHERE ClientID = 'KH3'");
        const int n = c.mark();
        // The rows, the returned number and the separate count must agree, so a return value that
        // counts requested rather than marked rows is caught.
        EXPECT_EQ(marked(), c.expected) << c.name;
        EXPECT_EQ(n, c.expected.size()) << c.name;
        EXPECT_EQ(CountMarkedRows(conn()), c.expected.size()) << c.name;
    }
}

TEST_F(ScopeTest, ASelectionLongerThanTheStatementVariableLimitIsMarkedWhole) {
    QStringList ids;
    {
        // The block ends the transaction before marking starts, and one commit for 1500 inserts
        // keeps the test quick.
        db::Transaction t(conn());
        for (int i = 0; i < 1500; ++i) {
            const QString id = QStringLiteral("BULK%1").arg(i);
            conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, RangeEdit) VALUES (?, 'x', 0)", {id});
            ids << id;
        }
        t.commit();
    }
    // If the list is worked off in pieces, the old marks may be cleared once only: clearing per
    // piece would leave just the last one, and no clearing would give 1501 with KH3.
    EXPECT_EQ(MarkRowsByIDs(conn(), ids, 100), 1500);
    EXPECT_EQ(CountMarkedRows(conn()), 1500);
}

TEST_F(ScopeTest, AFailingViewQueryLeavesTheLastMarking) {
    // The column Nope does not exist, so the query fails when it runs. The mark on KH3 must still
    // be there, which means that clearing may not take effect before the new rows are known.
    EXPECT_THROW(MarkRowsOfView(conn(), {true, "SELECT Nope FROM CLIENTINFO", {}}, 100), db::Error);
    EXPECT_EQ(marked(), QStringList({"KH3"}));
    EXPECT_THROW(MarkRowsOfView(conn(), {true, "", {}}, 100), db::Error);
}

TEST_F(ScopeTest, EditableFieldsFollowTheFlagAndNeverOfferKeyMarkOrRange) {
    // A damaged table: the key, the marking column and the access range flagged editable, a row for
    // a column CLIENTINFO does not have, and a doubled row.
    conn().exec(
        "UPDATE CFIELDNAME SET IsModify = 0 WHERE OldFieldName IN ('ClientID','IsSelect','RangeEdit')");
    // IsModify is 0, the value that makes a field editable, so the flag does not keep this row
    // out; the check against the real columns has to.
    conn().exec("INSERT INTO CFIELDNAME (TableName, OldFieldName, DisplayName, ViewSort, IsModify) "
                "VALUES ('CLIENTINFO', 'Nope\"; DROP TABLE CLASS; --', 'x', 5, 0)");
    conn().exec("INSERT INTO CFIELDNAME (TableName, OldFieldName, DisplayName, ViewSort, IsModify) "
                "VALUES ('CLIENTINFO', 'clientname', '姓名2', 99, 0)");
    QStringList columns;
    for (const TEditableField &f : ReadEditableFields(conn()))
        columns << f.column;
    EXPECT_EQ(columns.first(), "AutoID");
    EXPECT_TRUE(columns.contains("ClientName"));
    EXPECT_TRUE(columns.contains("Like"));
    EXPECT_TRUE(columns.contains("ClassView"));
    EXPECT_EQ(columns.count("ClientName"), 1);
    // ClientID, IsSelect and RangeEdit were flagged editable above, so their absence here cannot
    // come from the flag.
    for (const char *never : {"ClientID", "IsSelect", "RangeEdit", "PhotoPath", "TextColor"})
        EXPECT_FALSE(columns.contains(never)) << never;
    for (const QString &c : columns)
        EXPECT_FALSE(c.contains("Nope"));
}

TEST_F(ScopeTest, CheckTreeShowsTheClassesBelowTheRangeInSortOrder) {
    addClass(3, 0, "供应商", -5);   // sorts before 客户
    addClass(4, 0, "机密", 5, 300); // hidden with its child
    addClass(5, 4, "机密下级", 6);
    addClass(6, 6, "自环", 7); // a damaged PID chain
    ThvCheckTreeView tree;
    tree.LoadClasses(conn(), 100, "总目录", true);
    QStringList shown;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        shown << (*it)->text(0);
    // The iterator visits a parent before its children, so 北京客户 directly follows 客户. Class 6 names
    // itself as parent, is not reachable from the root and must not send loading into an endless
    // loop.
    EXPECT_EQ(shown, QStringList({"总目录", "供应商", "客户", "北京客户"}));
    EXPECT_TRUE(tree.itemOf(2)->parent() == tree.itemOf(1));
    EXPECT_TRUE(tree.itemOf(1)->isExpanded());
    tree.setChecked(2, true);
    tree.setChecked(0, true);
    // The IDs come back in tree order, not in the order of checking, and class 1 stays out: a
    // check on the root or on a child does not spread.
    EXPECT_EQ(tree.checkedIDs(), QList<int>({0, 2}));
    EXPECT_TRUE(tree.rootChecked());

    ThvCheckTreeView picker;
    picker.LoadClasses(conn(), 100, "总目录", false);
    picker.setChecked(0, true); // the root of the picker has no check box and gets none
    EXPECT_FALSE(picker.rootChecked());
    // An item shows a check box as soon as it holds any check state, even an unchecked one, so the
    // role must have no value at all.
    EXPECT_FALSE(picker.rootItem()->data(0, Qt::CheckStateRole).isValid());
}

} // namespace
