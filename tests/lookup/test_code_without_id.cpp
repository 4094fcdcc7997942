// A CODE table made without its ID counter (allowed by the file format): the query tool and the
// main window's look-ups list its rows in stored order.
#include "LookupFixture.h"

#include "Ulookup.h"
#include "zipcode.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

using namespace qvtest;

// Puts a hand-made city file without an ID column in place of the shipped one and keeps the
// shipped mob.dat.
class CodeWithoutIdTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        copyShipped();
        QFile::remove(cityPath());
        qv::db::Connection c;
        c.open(cityPath(), QString(), false, true);
        c.exec("CREATE TABLE CODE (short text, province text, area text, city text, postcode text, "
               "zonecode text, Taxis int)");
        // As in the small city file, the column postcode holds the area code and zonecode the
        // postal code. 西湖区 is stored before 上城区 but has the higher Taxis.
        const char *const rows[][7] = {{"浙", "浙江省", "杭州市", "西湖区", "0571", "310000", "2"},
                                       {"浙", "浙江省", "杭州市", "上城区", "0571", "310001", "1"},
                                       {"浙", "浙江省", "宁波市", "海曙区", "0574", "315000", "1"},
                                       {"京", "北京市", "北京市", "东城区", "010", "100000", "1"}};
        for (const auto &r : rows) {
            qv::db::Params p;
            for (const char *v : r)
                p.push_back(QString::fromUtf8(v));
            // Values go in by column position. Taxis is bound as text, and its int column turns it
            // into a number.
            c.exec("INSERT INTO CODE VALUES (?, ?, ?, ?, ?, ?, ?)", p);
        }
    }
};

TEST_F(CodeWithoutIdTest, QueryToolAndLookUpsReadTheRows) {
    qv::TfrmZipcode w;
    ASSERT_FALSE(w.terminated());
    // An empty search text lists all four rows without complaint.
    w.edtFind->setText("");
    w.btnFindClick();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 4);
    w.edtFind->setText("0571");
    w.btnFindClick();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);

    qv::db::Connection conn;
    EXPECT_EQ(qv::ReadAreaList(conn, "浙江省", status), QStringList({"杭州市", "宁波市"}));
    // Cities follow Taxis, so 上城区 (1) comes before 西湖区 (2); areas keep the stored order.
    EXPECT_EQ(qv::ReadCityList(conn, "浙江省", "杭州市", status), QStringList({"上城区", "西湖区"}));
}
