// Dataset rows read on demand: keys at open, rows in blocks when first asked for, edits as usual.
#include "ClassFixture.h"
#include "Dataset.h"

#include <gtest/gtest.h>

using namespace qv;
using qvtest::ClassDbTest;

namespace {

// Holds contacts K0000 to K0699, the odd ones with range 0 and the even ones with 90. Opened below
// 50 in descending order, only the 350 odd ones remain, and row r is K(699 - 2r).
struct OnDemandTest : ClassDbTest {
    db::Dataset ds{&conn};
    void SetUp() override {
        ClassDbTest::SetUp();
        // One transaction spares a separate commit for each of the 700 inserts.
        db::Transaction tx(conn);
        for (int i = 0; i < 700; ++i)
            addContact(QString("K%1").arg(i, 4, 10, QChar('0')), QString("名%1").arg(i), {}, i % 2 ? 0 : 90);
        tx.commit();
        ds.setUniqueTable("CLIENTINFO");
    }
    void openOnDemand(int range) {
        ds.setSql("SELECT CI.* FROM CLIENTINFO AS CI WHERE (CI.RangeEdit < ?) ORDER BY ClientID DESC");
        ds.setParams({range});
        // The key statement must keep the filter, parameter and order of the full one, since its
        // rowids fix which row stands where. The block statement replaces %1 with the wanted
        // rowids; IN promises no order, so it also returns the rowid to place each row by.
        ds.setRowsOnDemand(
            "SELECT CI.rowid FROM CLIENTINFO AS CI WHERE (CI.RangeEdit < ?) ORDER BY ClientID DESC",
            "SELECT CI.*, CI.rowid FROM CLIENTINFO AS CI WHERE CI.rowid IN (%1)");
        ds.open();
    }
};

} // namespace

TEST_F(OnDemandTest, ReadsOnlyTheBlocksAskedFor) {
    openOnDemand(50);
    ASSERT_EQ(ds.recordCount(), 350);
    EXPECT_EQ(ds.fieldCount(), conn.columnNames("CLIENTINFO").size());
    // Taken before any value is read, so the later growth shows that open() had not loaded the
    // rows.
    const qint64 keysOnly = ds.memoryUsed();
    EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("ClientID")).toString(), "K0699");
    EXPECT_EQ(ds.valueAt(349, ds.fieldIndex("ClientName")).toString(), "名1");
    EXPECT_GT(ds.memoryUsed(), keysOnly);
    // Same values as a plain open, in the same order.
    db::Dataset plain(&conn);
    plain.setSql("SELECT CI.* FROM CLIENTINFO AS CI WHERE (CI.RangeEdit < ?) ORDER BY ClientID DESC");
    plain.setParams({50});
    plain.open();
    ASSERT_EQ(plain.recordCount(), ds.recordCount());
    for (int r = 0; r < ds.recordCount(); r += 37)
        EXPECT_EQ(ds.valueAt(r, 0), plain.valueAt(r, 0)) << r;
    // Found in spite of the small k; 699 - 2 * 199 = 301.
    EXPECT_TRUE(ds.locate("ClientID", "k0301"));
    EXPECT_EQ(ds.recNo(), 199);
}

TEST_F(OnDemandTest, EditsInsertsAndRemovesKeepRowsInStep) {
    openOnDemand(50);
    ds.moveTo(300);
    ds.setValue("ClientName", "改过");
    ds.post();
    EXPECT_EQ(
        conn.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = ?", {ds.text("ClientID")}).toString(),
        "改过");
    ds.moveTo(5);
    // Row 6 is K0687. The new row goes in at 5, so it must be read at 7 afterwards.
    const QString sixth = ds.valueAt(6, 0).toString();
    ds.insert();
    ds.setValue("ClientID", "NEW1");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 351);
    EXPECT_EQ(ds.valueAt(7, 0).toString(), sixth);     // rows after the new one still read their own data
    EXPECT_EQ(ds.valueAt(340, 0).toString(), "K0021"); // row 339 before the insert
    ds.moveTo(5);
    const QString next = ds.valueAt(6, 0).toString();
    ds.remove();
    EXPECT_EQ(ds.valueAt(5, 0).toString(), next);
    // A cancelled insert has to take its place out again, or later rows would read their
    // neighbour's data.
    ds.insert();
    ds.cancel();
    EXPECT_EQ(ds.valueAt(5, 0).toString(), next);
}

TEST_F(OnDemandTest, RowGoneMeanwhileReadsEmptyAndNewSqlEndsTheMode) {
    openOnDemand(50);
    // K0697 is row 1, deleted before its block is read. Its key keeps the place, so row 2 is still
    // K0695.
    conn.exec("DELETE FROM CLIENTINFO WHERE ClientID = 'K0697'");
    EXPECT_TRUE(ds.valueAt(1, 0).isNull());
    EXPECT_EQ(ds.valueAt(2, 0).toString(), "K0695");
    ds.setSql("SELECT * FROM CLIENTINFO WHERE ClientID = 'K0001'");
    // The new statement has no placeholder, so the old range value has to go.
    ds.setParams({});
    EXPECT_FALSE(ds.rowsOnDemand());
    ds.open();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.valueAt(0, 0).toString(), "K0001");
}
