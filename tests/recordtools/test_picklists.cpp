// The pick-list routines: the defaults of boxcfg.ini, entries added, renamed, moved and deleted by ID,
// and what one copy of the program sees of another copy's changes on the same file.
#include "DataModuleFixture.h"
#include "PickLists.h"
#include "Udm.h"

#include <QFile>

using namespace qv;
using qvtest::DataModuleTest;

namespace {

// Runs the pick-list routines on the DICT table together with a small boxcfg.ini that SetUp writes
// into the test folder. Entries are addressed by the ID that AddDictEntry returns, and contents()
// reads a list back in its stored order, so a wrong place shows as well as a wrong text. A second
// connection on the same file stands for another running copy.
struct PickListRoutineTest : DataModuleTest {
    QString box;
    void SetUp() override {
        DataModuleTest::SetUp();
        box = dir->path(QStringLiteral("dat/boxcfg.ini"));
        QFile f(box);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds a doubled value, keys that are not numbers, a value with spaces around it
        // and a section without entries. It is flushed and closed when f goes out of scope, before
        // a test reads it.
        f.write("; defaults\n[ClientGrade]\n1=重要\n2=一般\n3=重要\n\n[COKind]\na=国有\nb= 私营 \n[Empty]\n");
    }
    QStringList contents(const QString &list) {
        QStringList out;
        for (const TDictEntry &e : DictEntries(conn(), list))
            out << e.content;
        return out;
    }
    int logRows() { return count(QStringLiteral("SELECT count(*) FROM XLOG")); }
};

} // namespace

TEST_F(PickListRoutineTest, ResetReplacesTheListsTheFileNamesAndKeepsTheOthers) {
    const auto lists = ReadBoxConfig(box);
    // The section without entries counts as a list too, hence three.
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[0].second, (QStringList{"重要", "一般"})) << "a doubled entry once";
    EXPECT_EQ(lists[1].second, (QStringList{"国有", "私营"}));
    // This entry belongs to a list the file names and must vanish with the reset; the one in
    // MyList must not.
    AddDictEntry(conn(), "ClientGrade", "临时");
    AddDictEntry(conn(), "MyList", "mine");
    // Taken after the two additions, so that the comparison below covers the reset alone.
    const int logs = logRows();
    int written = 0;
    ASSERT_TRUE(ResetDictFromBoxConfig(conn(), box, &written));
    // Two entries of ClientGrade and two of COKind; the doubled 重要 is not written.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(contents("ClientGrade"), (QStringList{"重要", "一般"}));
    EXPECT_EQ(contents("MyList"), QStringList{"mine"});
    // The whole reset is logged as one row, not one per list or entry.
    EXPECT_EQ(logRows(), logs + 1);
    EXPECT_FALSE(ResetDictFromBoxConfig(conn(), dir->path("dat/none.ini"))) << "no file: nothing changes";
    EXPECT_EQ(contents("MyList"), QStringList{"mine"});
    // The shipped file is read as it stands.
    const auto shipped = ReadBoxConfig(QStringLiteral(QV_PROGRAM_DIR "/dat/boxcfg.ini"));
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(shipped[0].first, "ClientGrade");
}

TEST_F(PickListRoutineTest, AnEmptyTableIsSeededOnce) {
    ASSERT_EQ(count("SELECT count(*) FROM DICT"), 0);
    EXPECT_TRUE(SeedDictIfEmpty(conn(), box));
    EXPECT_EQ(count("SELECT count(*) FROM DICT"), 4);
    DeleteDictEntry(conn(), DictEntries(conn(), "COKind")[0].id);
    // Three entries are left, so the table is not empty and the deleted one does not come back.
    EXPECT_FALSE(SeedDictIfEmpty(conn(), box)) << "the user's lists are never seeded over";
    EXPECT_EQ(count("SELECT count(*) FROM DICT"), 3);
    EXPECT_FALSE(SeedDictIfEmpty(conn(), dir->path("dat/none.ini")));
}

TEST_F(PickListRoutineTest, EntriesAreAddedRenamedMovedAndDeletedByID) {
    const qint64 a = AddDictEntry(conn(), "COKind", "甲");
    const qint64 b = AddDictEntry(conn(), "COKind", "乙");
    const qint64 c = AddDictEntry(conn(), "COKind", "丙");
    EXPECT_EQ(contents("COKind"), (QStringList{"甲", "乙", "丙"}));
    // 乙 is left out of the order on purpose, as happens when the caller's list is out of date.
    ReorderDictEntries(conn(), "COKind", {c, a});
    EXPECT_EQ(contents("COKind"), (QStringList{"丙", "甲", "乙"}))
        << "entries not named keep their place after";
    EXPECT_TRUE(RenameDictEntry(conn(), b, "乙'\"%"));
    EXPECT_EQ(contents("COKind").last(), "乙'\"%");
    EXPECT_TRUE(DeleteDictEntry(conn(), a));
    EXPECT_EQ(contents("COKind"), (QStringList{"丙", "乙'\"%"}));
    // An ID that is gone gives false for deleting and renaming alike, which lets the caller tell
    // that nothing was changed.
    EXPECT_FALSE(DeleteDictEntry(conn(), a));
    EXPECT_FALSE(RenameDictEntry(conn(), a, "x"));
    // ClientGrade has no entries here but is listed because it was passed in, ahead of the names
    // found in the table.
    EXPECT_EQ(DictListNames(conn(), {"ClientGrade"}), (QStringList{"ClientGrade", "COKind"}));
}

TEST_F(PickListRoutineTest, ASecondCopyOnTheSameFileSeesTheChangesAndMissesNothing) {
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    const qint64 a = AddDictEntry(conn(), "Gov", "群众");
    EXPECT_EQ(DictEntries(other, "Gov").size(), 1);
    // The other copy deletes the entry this copy still shows: renaming it reports it gone, adds nothing.
    ASSERT_TRUE(DeleteDictEntry(other, a));
    EXPECT_FALSE(RenameDictEntry(conn(), a, "党员"));
    EXPECT_TRUE(contents("Gov").isEmpty());
    // A new entry of the other copy goes after the ones here, not onto the same place.
    AddDictEntry(conn(), "Gov", "一");
    // The place has to be worked out from the table at the moment of adding; a position remembered
    // by either connection would collide.
    AddDictEntry(other, "Gov", "二");
    EXPECT_EQ(contents("Gov"), (QStringList{"一", "二"}));
}
