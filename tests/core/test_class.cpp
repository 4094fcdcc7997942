// The class tree in the database: class SQL, descendants, and the class edits.
#include "ClassFixture.h"
#include "Uclass.h"

#include <gtest/gtest.h>

using namespace qv;
using qvtest::ClassDbTest;

namespace {

// Adds a tree of classes with members to the database fixture, and a way to run a class SQL and
// compare the contacts it gives.
struct ClassTest : ClassDbTest {
    // IDs of the contacts a class SQL gives, sorted.
    QStringList contactsOf(int classID, int rights, bool isSystem = false) {
        // The SQL is executed rather than compared as text, and the IDs are sorted, so the tests
        // do not depend on its wording or row order.
        QStringList ids = column(GetClassSQLEx(conn, classID, rights, isSystem));
        ids.sort();
        return ids;
    }
    // A small tree: 1 销售 { 3 销售部 { 5 华北 } }, 2 客户 (range 50), 4 同事 (under 2).
    void smallTree() {
        addClass(1, 0, "销售", 1);
        addClass(2, 0, "客户", 2, 50);
        addClass(3, 1, "销售部", 1);
        addClass(4, 2, "同事", 1);
        addClass(5, 3, "华北", 1);
        // The ClassView texts and the links below must agree, since the edits under test change
        // both. A is in 1, B in 3 and 1, C in 5, D in 2, F in 1, and E in none.
        addContact("A", "甲", "销售");
        addContact("B", "乙", "销售部/销售");
        addContact("C", "丙", "华北");
        addContact("D", "丁", "客户");
        addContact("E", "戊"); // no class
        // RangeEdit 60 hides F from rights of 60, while the other contacts keep 0.
        addContact("F", "己", "销售", 60);
        link(1, "A");
        link(3, "B");
        link(1, "B");
        link(5, "C");
        link(2, "D");
        link(1, "F");
    }
};

} // namespace

TEST_F(ClassTest, ChildrenBelowTheRangeInSortOrder) {
    EXPECT_TRUE(ReadClassChildren(conn, 0, 100).empty());
    smallTree();
    addClass(6, 0, "乙组", 1); // same ClassSort as 销售: ties go by ID
    std::vector<QString> captions;
    for (const ClassRow &r : ReadClassChildren(conn, 0, 100))
        captions.push_back(r.Caption);
    EXPECT_EQ(captions, (std::vector<QString>{"销售", "乙组", "客户"}));
    // A class at the user's range is hidden; so are its descendants, since the loader never reads below it.
    captions.clear();
    // 客户 has range 50, so a limit of 50 leaves it out: the range must be below the limit, not
    // equal to it.
    for (const ClassRow &r : ReadClassChildren(conn, 0, 50))
        captions.push_back(r.Caption);
    EXPECT_EQ(captions, (std::vector<QString>{"销售", "乙组"}));
}

TEST_F(ClassTest, NodeDataKeepsCountsOnlyWhenAsked) {
    // The root is a system node with Kind 0; a node made from a CLASS row has Kind 1 and is not a
    // system node.
    const rCatalogData root = RootCatalogData();
    EXPECT_EQ(root.Caption, "所有记录");
    EXPECT_TRUE(root.IsSystem);
    EXPECT_EQ(root.SystemKind, 1);
    EXPECT_EQ(root.Kind, 0);
    ClassRow row{7, 0, "朋友", 1, 0, 42};
    EXPECT_EQ(CatalogDataOf(row, true).RCount, 42);
    EXPECT_EQ(CatalogDataOf(row, false).RCount, 0);
    EXPECT_EQ(CatalogDataOf(row, false).Kind, 1);
    EXPECT_FALSE(CatalogDataOf(row, false).IsSystem);
}

TEST_F(ClassTest, ClassSqlOfSystemNodesAndClasses) {
    smallTree();
    EXPECT_EQ(contactsOf(kRootClassID, 100, true), (QStringList{"A", "B", "C", "D", "E", "F"}));
    // F has RangeEdit 60, which is not below 60, so it drops out; at 100 it is listed.
    EXPECT_EQ(contactsOf(kRootClassID, 60, true), (QStringList{"A", "B", "C", "D", "E"}));
    // E is the one contact without a CLASSRECORD row.
    EXPECT_EQ(contactsOf(kUnclassifiedClassID, 100, true), QStringList{"E"});
    // The class with its descendants; B is in two of them and is listed once.
    EXPECT_EQ(contactsOf(1, 100), (QStringList{"A", "B", "C", "F"}));
    EXPECT_EQ(contactsOf(1, 60), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(contactsOf(3, 100), (QStringList{"B", "C"}));
    // Members of a parent are not passed down: D is linked to 2, the parent of 4, and 4 itself has
    // no links.
    EXPECT_EQ(contactsOf(4, 100), QStringList{});
}

TEST_F(ClassTest, DescendantCaptionsLeaveOutTheClassAndHiddenOnes) {
    smallTree();
    addClass(8, 1, "机密", 2, 90);
    // The sub-class has range 0, so whatever hides it at rights 90 can only be its parent.
    addClass(9, 8, "机密子组", 1);
    addContact("G", "庚", "机密子组");
    link(9, "G");
    QStringList captions;
    GetClassSQLEx(conn, 1, 100, false, "CI.*", &captions);
    // The captions do not come in tree order: 华北 stands before its own parent 销售部.
    EXPECT_EQ(captions, (QStringList{"华北", "机密", "机密子组", "销售部"}));
    // The list still holds four captions from the call above; two remain, so the call replaces the
    // content instead of adding to it.
    const QString sql = GetClassSQLEx(conn, 1, 90, false, "CI.*", &captions);
    EXPECT_EQ(captions, (QStringList{"华北", "销售部"}));
    // G has RangeEdit 0 and would pass the contact check; it is missing because its class lies
    // under a hidden one.
    EXPECT_FALSE(column(sql).contains("G"));
    // A system node has no descendant captions, and the list is emptied rather than left as it
    // was.
    GetClassSQLEx(conn, 0, 100, true, "CI.*", &captions);
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(ClassTest, AtMost250DescendantsAndNoLoopOnACycle) {
    addClass(1, 0, "根", 1);
    for (int i = 0; i < 300; ++i)
        addClass(100 + i, 1, QString("子%1").arg(i), i);
    // The limit counts descendants only, so the class itself comes on top: 300 children are cut to
    // the limit plus one.
    EXPECT_EQ(ClassWithDescendants(conn, 1, 100).size(), 1u + kMaxClassDescendants);
    // A damaged table where two classes are each other's parent.
    addClass(20, 21, "x");
    addClass(21, 20, "y");
    // Each ID appears once, with the starting class first. Without a check for visited IDs, 20 and
    // 21 would lead to each other endlessly.
    EXPECT_EQ(ClassWithDescendants(conn, 20, 100), (std::vector<int>{20, 21}));
}

TEST_F(ClassTest, ClassSqlWrapsAsDerivedTableAndTakesASortSuffix) {
    smallTree();
    const QString sql = GetClassSQLEx(conn, 1, 100, false);
    // The SQL must carry no placeholders of its own, so that a caller can wrap it and bind just
    // its own values, as the next query does with one.
    EXPECT_FALSE(sql.contains('?'));
    EXPECT_EQ(column(QString("SELECT ClientID FROM (%1) tbl WHERE (ClientName like ?) ").arg(sql), {"乙%"}),
              QStringList{"B"});
    // The suffix is appended as plain text, which works only while the SQL has no ORDER BY at its
    // end.
    EXPECT_EQ(column(sql + " ORDER BY ClientID DESC").first(), "F");
    // The field list becomes part of the SQL text and cannot be bound, so one holding a second
    // statement is refused with an exception.
    EXPECT_THROW(GetClassSQLEx(conn, 1, 100, false, "CI.*; DROP TABLE CLASS"), db::Error);
}

TEST_F(ClassTest, NextClassIdStepsOverTakenIds) {
    // An empty table gives count 0 + 1 = 1.
    EXPECT_EQ(NextClassID(conn), 1);
    addClass(1, 0, "a");
    addClass(3, 0, "b");
    EXPECT_EQ(NextClassID(conn), 4); // count 2 + 1 = 3 is taken
}

TEST_F(ClassTest, AddSiblingAndChildBindTheirCaptions) {
    smallTree();
    int id = 0;
    QString msg;
    // Holds both kinds of quote and the end of a statement. It must be stored character for
    // character, which holds only if the caption is bound as a value.
    const QString caption = "O'Neil\"s 组'); DROP TABLE CLASS; --";
    ASSERT_TRUE(AddClassSibling(conn, 3, caption, id, msg)) << msg.toStdString();
    EXPECT_EQ(msg, "执行成功！");
    // Five classes exist, so the first candidate is 5 + 1 = 6, and it is free.
    EXPECT_EQ(id, 6);
    EXPECT_EQ(conn.scalar("SELECT Caption FROM CLASS WHERE ID = 6").toString(), caption);
    // Class 3 lies under 1, so its new sibling gets PID 1 too.
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = 6").toInt(), 1);
    EXPECT_EQ(ReadClassChildren(conn, 1, 100).back().ID, 6); // last among its siblings

    // Parent 0 is the root, which has no CLASS row yet is accepted, unlike the unknown ID 77
    // below.
    ASSERT_TRUE(AddClassChild(conn, 0, "顶层", id, msg));
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = ?", {id}).toInt(), 0);
    ASSERT_TRUE(AddClassChild(conn, 5, "华北一区", id, msg));
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = ?", {id}).toInt(), 5);

    EXPECT_FALSE(AddClassChild(conn, 77, "x", id, msg));
    EXPECT_FALSE(AddClassSibling(conn, 77, "x", id, msg));
    // A caption of blanks counts as empty and is refused.
    EXPECT_FALSE(AddClassChild(conn, 0, "  ", id, msg));
}

TEST_F(ClassTest, RenameRewritesWholeClassViewItemsOfMembersOnly) {
    smallTree();
    // An empty ClassView has no old item to replace, so the new caption becomes its whole text.
    addContact("H", "辛", ""); // member with an empty ClassView
    link(1, "H");
    addContact("I", "壬", "销售"); // same text but not a member
    int updated = 0, lastDone = 0;
    QString msg;
    ASSERT_TRUE(RenameClass(
        conn, 1, "市场'部", msg, [&](int done, int) { lastDone = done; }, &updated));
    EXPECT_EQ(conn.scalar("SELECT Caption FROM CLASS WHERE ID = 1").toString(), "市场'部");
    EXPECT_EQ(classView("A"), "市场'部");
    // A plain text replacement would also have changed the start of "销售部"; items are compared
    // whole, between slashes.
    EXPECT_EQ(classView("B"), "销售部/市场'部"); // "销售部" holds the old caption but is another class
    EXPECT_EQ(classView("H"), "市场'部");
    EXPECT_EQ(classView("I"), "销售");
    // C belongs to 5, a descendant of 1, and a rename does not reach members of sub-classes.
    EXPECT_EQ(classView("C"), "华北");
    EXPECT_EQ(updated, 4); // A, B, F, H
    // The last progress call reports the full number of members done.
    EXPECT_EQ(lastDone, 4);
}

TEST_F(ClassTest, RenameIsOneTransaction) {
    smallTree();
    // Makes the update of one member fail, so that the rename breaks off among its member updates.
    conn.exec("CREATE TRIGGER boom BEFORE UPDATE OF ClassView ON CLIENTINFO WHEN NEW.ClientID = 'F' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString msg;
    EXPECT_FALSE(RenameClass(conn, 1, "市场", msg));
    EXPECT_TRUE(msg.contains("refused"));
    // Neither the class row nor A may keep the new caption; a half-done rename would leave CLASS
    // and ClassView disagreeing.
    EXPECT_EQ(conn.scalar("SELECT Caption FROM CLASS WHERE ID = 1").toString(), "销售");
    EXPECT_EQ(classView("A"), "销售");
}

TEST_F(ClassTest, DeleteRefusesParentsAndCleansMembers) {
    smallTree();
    QString msg;
    EXPECT_FALSE(DeleteClassNode(conn, 3, msg));
    EXPECT_EQ(msg, "当前分组下有子分组,请先删除子分组再进行删除操作.");
    // The child 5 has to go before 3, since a class that still has children is refused.
    ASSERT_TRUE(DeleteClassNode(conn, 5, msg));
    ASSERT_TRUE(DeleteClassNode(conn, 3, msg));
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLASS WHERE ID IN (3,5)").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLASSRECORD WHERE CLASSID IN (3,5)").toInt(), 0);
    // B loses just the item of the deleted class: "销售部/销售" becomes "销售". C had a single item and
    // ends up empty.
    EXPECT_EQ(classView("B"), "销售");
    EXPECT_EQ(classView("C"), "");
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 6); // contacts stay
    EXPECT_FALSE(DeleteClassNode(conn, 99, msg));
}

TEST_F(ClassTest, MoveExchangesWithTheNearestVisibleSibling) {
    // Four top-level classes with equal ClassSort, the third hidden from range 50.
    addClass(1, 0, "一");
    addClass(2, 0, "二");
    addClass(3, 0, "三", 0, 70);
    addClass(4, 0, "四");
    // Reads the order as a user with the given range sees it.
    auto order = [&](int range) {
        QStringList out;
        for (const ClassRow &r : ReadClassChildren(conn, 0, range))
            out << r.Caption;
        return out;
    };
    QString msg;
    int other = 0;
    // All four have ClassSort 0 and are ordered by ID, so exchanging equal values would change
    // nothing; the move has to give the classes distinct sort values. Here 3 moves a class down,
    // and 1 below moves it up.
    ASSERT_TRUE(MoveClassNode(conn, 1, 3, 100, msg, &other));
    EXPECT_EQ(other, 2);
    EXPECT_EQ(order(100), (QStringList{"二", "一", "三", "四"}));
    // At range 50 the visible order is 二, 一, 四, so 四 trades places with 一 while 三 keeps its
    // position between them.
    ASSERT_TRUE(MoveClassNode(conn, 4, 1, 50, msg, &other)); // passes the hidden 三
    EXPECT_EQ(other, 1);
    EXPECT_EQ(order(100), (QStringList{"二", "四", "三", "一"}));
    EXPECT_FALSE(MoveClassNode(conn, 2, 1, 100, msg)); // already first
    // Having no neighbour to exchange with returns false with an empty message, which tells it
    // apart from an error.
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_FALSE(MoveClassNode(conn, 1, 3, 100, msg)); // already last
}

TEST_F(ClassTest, SetParentRefusesCyclesAndRootMakesTopLevel) {
    smallTree();
    QString msg;
    EXPECT_FALSE(SetClassParent(conn, 1, 5, msg)); // 5 lies under 1
    // A class cannot be its own parent either.
    EXPECT_FALSE(SetClassParent(conn, 3, 3, msg));
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = 1").toInt(), 0);
    ASSERT_TRUE(SetClassParent(conn, 5, 0, msg));
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = 5").toInt(), 0);
    // Allowed, because 4 lies under 2 and not under 1, so no cycle arises.
    ASSERT_TRUE(SetClassParent(conn, 1, 4, msg));
    EXPECT_EQ(conn.scalar("SELECT PID FROM CLASS WHERE ID = 1").toInt(), 4);
    EXPECT_FALSE(SetClassParent(conn, 1, 99, msg));
}

TEST_F(ClassTest, RangeOfClassAndItsMembers) {
    smallTree();
    QString msg;
    ASSERT_TRUE(SetClassRange(conn, 3, 40, msg));
    EXPECT_EQ(conn.scalar("SELECT RangeRefer FROM CLASS WHERE ID = 3").toInt(), 40);
    ASSERT_TRUE(SetClassMembersRange(conn, 3, 40, msg));
    EXPECT_EQ(conn.scalar("SELECT RangeEdit FROM CLIENTINFO WHERE ClientID = 'B'").toInt(), 40);
    // C is linked to 5, a sub-class of 3, and keeps its range: the change covers direct members
    // only.
    EXPECT_EQ(conn.scalar("SELECT RangeEdit FROM CLIENTINFO WHERE ClientID = 'C'").toInt(), 0); // sub-class
    // The count is stored as given and not computed: class 3 has one member, yet 12 is kept.
    EXPECT_TRUE(UpdateClassCount(conn, 3, 12));
    EXPECT_EQ(conn.scalar("SELECT RCount FROM CLASS WHERE ID = 3").toInt(), 12);
}

TEST_F(ClassTest, AddRecordsReplacingOrAdding) {
    smallTree();
    QString msg;
    // With the flag set, the new class replaces the old ones: B's links to 1 and 3 go, and its
    // ClassView holds just the new caption.
    ASSERT_TRUE(AddRecordsToClass(conn, {"B", "E"}, 4, true, "同事", msg));
    EXPECT_EQ(column("SELECT CLASSID FROM CLASSRECORD WHERE CID = 'B'"), QStringList{"4"});
    EXPECT_EQ(classView("B"), "同事");
    EXPECT_EQ(classView("E"), "同事");

    addContact("N", "癸", QVariant()); // NULL ClassView
    int calls = 0;
    // Without the flag, existing classes are kept. Progress counts list entries, so the repeated
    // "A" and the unknown "ghost" are reported as well, making four calls.
    ASSERT_TRUE(AddRecordsToClass(conn, {"A", "N", "A", "ghost"}, 4, false, "同事", msg, [&](int, int total) {
        ++calls;
        EXPECT_EQ(total, 4);
    }));
    EXPECT_EQ(calls, 4);
    QStringList a = column("SELECT CLASSID FROM CLASSRECORD WHERE CID = 'A' ORDER BY CLASSID");
    EXPECT_EQ(a, (QStringList{"1", "4"})); // the second "A" adds no second row
    EXPECT_EQ(classView("A"), "销售/同事");
    EXPECT_EQ(classView("N"), "同事");
    // An ID without a contact is passed over without failing the call and leaves no link behind.
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM CLASSRECORD WHERE CID = 'ghost'").toInt(), 0);
}

TEST_F(ClassTest, AddRecordsIsOneTransaction) {
    smallTree();
    // E is last in the list below, so the failure hits after A and B have been named.
    conn.exec("CREATE TRIGGER boom BEFORE INSERT ON CLASSRECORD WHEN NEW.CID = 'E' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString msg;
    EXPECT_FALSE(AddRecordsToClass(conn, {"A", "B", "E"}, 4, true, "同事", msg));
    EXPECT_TRUE(msg.contains("refused"));
    EXPECT_EQ(classView("A"), "销售");
    // Replacing would have removed B's links to 1 and 3; the rollback has to bring both back.
    EXPECT_EQ(column("SELECT CLASSID FROM CLASSRECORD WHERE CID = 'B' ORDER BY CLASSID"),
              (QStringList{"1", "3"}));
    EXPECT_FALSE(AddRecordsToClass(conn, {"A"}, 99, true, "无", msg));
}

TEST_F(ClassTest, EditsOnAReadOnlyConnectionReportTheError) {
    // The tree must be written before the reopening, as the connection refuses writes afterwards.
    smallTree();
    conn.close();
    conn.open(dir.databasePath(), DatabasePassword(dir.folder()), true);
    QString msg;
    int id = 0;
    // The error is returned as false with a message and does not leave the function as an
    // exception.
    EXPECT_FALSE(AddClassChild(conn, 0, "x", id, msg));
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_NE(msg, "执行成功！");
}
