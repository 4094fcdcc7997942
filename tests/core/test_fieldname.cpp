// Grid columns from the field-name table, saved widths and order, sort clauses, grid texts.
#include "ClassFixture.h"
#include "Ufieldname.h"

#include <gtest/gtest.h>

using namespace qv;
using qvtest::ClassDbTest;

// Each row pairs a sort specification with the exact clause expected. A single specification that
// is not a listed column falls back to ClientName ASC, while a slash list with one bad or empty
// item gives no clause, so "ClientName/Xyz" yields "" and not a partial sort. COLLATE GBK has to
// stand before the direction.
TEST(OrderBy, SortSpecifications) {
    struct Case {
        const char *name, *spec, *clause;
    } cases[] = {
        {"single", "ClientSName", " ORDER BY ClientSName COLLATE GBK"},
        {"list", "COName DESC/ClientName ASC",
         " ORDER BY COName COLLATE GBK DESC,ClientName COLLATE GBK ASC"},
        {"unlisted single", "Xyz", " ORDER BY ClientName COLLATE GBK ASC"},
        {"list with unlisted", "ClientName/Xyz", ""},
        {"empty", "", " ORDER BY ClientName COLLATE GBK ASC"},
        {"direction only", " ASC", " ORDER BY ClientName COLLATE GBK ASC"},
        {"empty item in list", "ClientName//COName", ""},
        {"wrong case", "clientname", " ORDER BY ClientName COLLATE GBK ASC"},
        {"injection", "ClientName; DROP TABLE CLASS", " ORDER BY ClientName COLLATE GBK ASC"},
        // Passes the name test; the clause is rebuilt, so the stray text never reaches SQL.
        {"junk before ASC", "InputDate xASC", " ORDER BY InputDate COLLATE GBK ASC"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildOrderBy(c.spec), c.clause) << c.name;
}

// The test looks past a trailing direction, so "COName DESC" counts as a sort column, but a
// direction with no column before it does not.
TEST(OrderBy, IsClientField) {
    EXPECT_TRUE(IsClientField("ClientName"));
    EXPECT_TRUE(IsClientField("COName DESC"));
    EXPECT_TRUE(IsClientField("Birthday ASC"));
    // Must be false although ClientFields itself holds empty entries; a bare lookup in that table
    // would accept it.
    EXPECT_FALSE(IsClientField(""));
    EXPECT_FALSE(IsClientField("ClientID")); // not a sort column
    EXPECT_FALSE(IsClientField("Skype"));
    EXPECT_FALSE(IsClientField(" DESC"));
    int empty = 0;
    // The empty entries are part of the table and their number is pinned here. Code looping over
    // ClientFields has to skip them, as the next test does.
    for (const char *f : ClientFields)
        empty += QString(f).isEmpty();
    EXPECT_EQ(empty, 5);
}

struct FieldNameTest : ClassDbTest {};

TEST_F(FieldNameTest, EverySortColumnRunsAndNamesSortByPinyin) {
    for (const char *f : ClientFields) {
        if (*f) {
            // Running the clause catches a listed name that CLIENTINFO does not have, which
            // comparing texts would miss.
            EXPECT_NO_THROW(conn.rows(QString("SELECT ClientID FROM CLIENTINFO") + BuildOrderBy(f))) << f;
        }
    }
    // By code point the three Chinese names would come out as 张三, 李四, 阿明, the exact reverse of the
    // pinyin order a, li, zhang expected below. The check therefore passes only if the GBK
    // collation is really at work, and the insert order cannot pass either.
    addContact("1", "张三");
    addContact("2", "阿明");
    addContact("3", "李四");
    addContact("4", "bob");
    addContact("5", "Anna");
    EXPECT_EQ(column("SELECT ClientName FROM CLIENTINFO" + BuildOrderBy("ClientName")),
              (QStringList{"Anna", "bob", "阿明", "李四", "张三"}));
}

TEST_F(FieldNameTest, ShippedColumnsWithHiddenClientIdAndTextColor) {
    const GridColumnsDesc d = ReadGridColumns(conn);
    // The three indexes are positions in d.columns. They are asserted first because a negative one
    // cast to size_t would read far outside the vector.
    ASSERT_GE(d.clientIDIndex, 0);
    ASSERT_GE(d.textColorIndex, 0);
    ASSERT_GE(d.classViewIndex, 0);
    const GridColumnDesc &id = d.columns[static_cast<size_t>(d.clientIDIndex)];
    EXPECT_EQ(id.name, "cxGDBClientID");
    EXPECT_EQ(id.field, "ClientID");
    EXPECT_EQ(id.caption, "内部编号");
    EXPECT_FALSE(id.visible);
    EXPECT_EQ(d.columns[static_cast<size_t>(d.textColorIndex)].name, "cxGDBTextColor");
    EXPECT_FALSE(d.columns[static_cast<size_t>(d.textColorIndex)].visible);
    // ClassView is displayed in the shipped table: its own column, no hidden one.
    EXPECT_EQ(d.columns[static_cast<size_t>(d.classViewIndex)].name, "cxGDBClassView");
    EXPECT_TRUE(d.columns[static_cast<size_t>(d.classViewIndex)].visible);
    // Displayed columns come first, by DisplaySort, with their widths; the memo columns are marked.
    EXPECT_EQ(d.columns[0].name, "cxGDBClientName");
    EXPECT_EQ(d.columns[0].caption, "姓名");
    EXPECT_EQ(d.columns[0].width, 80);
    EXPECT_EQ(d.columns[1].field, "ClientSex");
    // Stays false when no Remark column comes back, so the final check covers both its presence
    // and its memo mark.
    bool remarkIsMemo = false;
    for (const auto &c : d.columns)
        if (c.field == "Remark")
            remarkIsMemo = c.memo;
    EXPECT_TRUE(remarkIsMemo);
}

TEST_F(FieldNameTest, HiddenClassViewAndDisplayedClientId) {
    // These updates reverse the shipped state: ClassView becomes hidden and ClientID displayed.
    // DisplaySort -1 puts ClientID ahead of the other displayed columns, hence index 0 below.
    conn.exec("UPDATE CFIELDNAME SET IsDisplay = 0 WHERE OldFieldName = 'ClassView'");
    conn.exec("UPDATE CFIELDNAME SET IsDisplay = 1, DisplaySort = -1 WHERE OldFieldName = 'ClientID'");
    const GridColumnsDesc d = ReadGridColumns(conn);
    EXPECT_EQ(d.clientIDIndex, 0);
    EXPECT_TRUE(d.columns[0].visible);
    // With ClassView not displayed, the index leads to an invisible column under another name,
    // ending in 1.
    const GridColumnDesc &cv = d.columns[static_cast<size_t>(d.classViewIndex)];
    EXPECT_EQ(cv.name, "cxGDBClassView1");
    EXPECT_EQ(cv.caption, "分组编号");
    EXPECT_FALSE(cv.visible);
    // Once ClientID is displayed, the hidden ClientID column must not be added as well; the loop
    // adds 1 for each match.
    int clientIdColumns = 0;
    for (const auto &c : d.columns)
        clientIdColumns += c.field == "ClientID";
    EXPECT_EQ(clientIdColumns, 1);
}

TEST_F(FieldNameTest, EmptyFieldNameTableStillGivesTheThreeColumns) {
    // Without any table rows, ReadGridColumns still has to supply columns that callers reach
    // through the indexes, ClientID among them.
    conn.exec("DELETE FROM CFIELDNAME");
    const GridColumnsDesc d = ReadGridColumns(conn);
    ASSERT_EQ(d.columns.size(), 3u);
    EXPECT_EQ(d.columns[static_cast<size_t>(d.clientIDIndex)].field, "ClientID");
}

TEST_F(FieldNameTest, SaveWidthsAndOrderAllOrNothing) {
    ASSERT_TRUE(SaveColumnWidths(conn, "CLIENTINFO", {{"ClientName", 123}, {"COName", 77}}));
    EXPECT_EQ(conn.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toInt(),
              123);
    EXPECT_EQ(conn.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'COName'").toInt(), 77);
    // The numbers are positions, so COName at 0 must become the first column when the grid is read
    // again.
    ASSERT_TRUE(SaveColumnOrder(conn, "CLIENTINFO", {{"COName", 0}, {"ClientName", 1}}));
    EXPECT_EQ(ReadGridColumns(conn).columns[0].field, "COName");

    // The trigger refuses the Email row only. ClientName comes first in the list, so a save that
    // worked through it without rolling back would leave 5 in place of 123.
    conn.exec("CREATE TRIGGER boom BEFORE UPDATE ON CFIELDNAME WHEN NEW.OldFieldName = 'Email' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(SaveColumnWidths(conn, "CLIENTINFO", {{"ClientName", 5}, {"Email", 5}}));
    EXPECT_EQ(conn.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toInt(),
              123);
}

TEST(GridStrings, ChineseAfterLocalizing) {
    // Has to run before the lookups, which expect the Chinese texts.
    LocalizeGridStrings();
    struct Row {
        const char *key, *text;
    } rows[] = {{"Sort Ascending", "升序"},
                {"Group By This Field", "按该域分组"},
                {"Field Chooser", "范围选择"},
                {"Best Fit", "最匹配"},
                {"Best Fit (all columns)", "最匹配(所有列)"},
                {"Footer", "页脚"},
                {"Sum", "和"},
                {"Average", "平均值"},
                {"Can't create the export output file", "不能创建导出输出文件"}};
    for (const Row &r : rows)
        EXPECT_EQ(GridString(r.key), QString::fromUtf8(r.text)) << r.key;
    // An unknown key comes back unchanged, so a text without a translation still shows something
    // readable.
    EXPECT_EQ(GridString("No such key"), "No such key");
}
