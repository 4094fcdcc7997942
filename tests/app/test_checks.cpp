// The record checks of the tools menu over the contacts the user may see.
#include "AppFixture.h"

#include <QFile>

using namespace qv;
using qvtest::AppTest;

namespace {

// Each test adds contacts to the started program's open database, triggers a menu action and reads
// back the stored fields or the contact query.
struct ChecksTest : AppTest {
    void SetUp() override {
        AppTest::SetUp();
        // Copied before start(), so the area data is in place when the program comes up;
        // QFile::copy fails if the target already exists.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/dat/city.dat"), dir.path("dat/city.dat")));
        ASSERT_TRUE(start());
        settle();
    }
    void add(const QString &id, const QString &name, const QString &columns = {}, const db::Params &values = {},
             int range = 0) {
        // The row must exist before the UPDATE below can fill its extra columns; values are bound
        // in the order of the question marks in columns.
        DM->ADOCM.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, RangeEdit) VALUES (?, ?, ?)", {id, name, range});
        if (!columns.isEmpty())
            DM->ADOCM.exec("UPDATE CLIENTINFO SET " + columns + " WHERE ClientID = '" + id + "'", values);
    }
    // NULL and an empty text both come back as "", so a test cannot tell them apart here.
    QString field(const QString &id, const QString &column) {
        return DM->ADOCM.scalar("SELECT " + column + " FROM CLIENTINFO WHERE ClientID = ?", {id}).toString();
    }
};

} // namespace

TEST_F(ChecksTest, LunarBirthdaysAreFilledFromSolarOnesWhereEmpty) {
    add("K1", "a", "Birthday = ?", {"1980-02-16"});
    add("K2", "b", "Birthday = ?, CnBirthday = ?", {"1980-02-16", "1970腊月初八"});
    add("K3", "c", "Birthday = ?", {"1906-05-23"}); // a leap fourth month
    add("K4", "d", "Birthday = ?", {"1980-02-16"}, 200);
    add("K5", "e");
    Fmain->BXItemCnBirthdayCheck->trigger();
    EXPECT_EQ(field("K1", "CnBirthday"), "1980正月初一");
    EXPECT_EQ(field("K2", "CnBirthday"), "1970腊月初八") << "a typed lunar birthday stays";
    EXPECT_EQ(field("K3", "CnBirthday"), "1906闰四月初一");
    EXPECT_EQ(field("K4", "CnBirthday"), "") << "beyond the user's range";
    EXPECT_EQ(field("K5", "CnBirthday"), "");
    // Only K1 and K3 count: K2 is already filled, K4 is out of range and K5 has no solar birthday.
    // The highest ID is the newest log row.
    EXPECT_EQ(DM->ADOCM.scalar("SELECT Remark FROM XLOG ORDER BY ID DESC").toString(), "检查农历生日: 更新了 2 条记录");
}

TEST_F(ChecksTest, AreaOfEachAddressComesFromItsProvinceAndCity) {
    // The same district name under two provinces shows that the province decides: 杭州市 for one, 南昌市
    // for the other.
    add("K1", "a", "COProvince = ?, COCity = ?, HomeProvince = ?, HomeCity = ?",
        {"浙江省", "西湖区", "江西省", "西湖区"});
    add("K2", "b", "COProvince = ?, COCity = ?, COCountry = ?", {"浙江省", "无此区", "原值"});
    Fmain->BXItemAreaCheck->trigger();
    EXPECT_EQ(field("K1", "COCountry"), "杭州市");
    EXPECT_EQ(field("K1", "HomeCountry"), "南昌市");
    EXPECT_EQ(field("K2", "COCountry"), "原值") << "an unknown city changes nothing";
}

TEST_F(ChecksTest, SharedNamesAndNumbersAreListedTogether) {
    add("K1", "张三", "MobileTel = ?", {"13900000001"});
    // The trailing space is deliberate: K2 must still match K1's name.
    add("K2", "张三 ", "MobileTel = ?", {"13900000002"});
    add("K3", "李四", "MobileTel = ?", {"13900000001"});
    add("K4", "王五", "MobileTel = ?", {""});
    // K5 shares K4's name but lies beyond the user's range, so neither is listed.
    add("K5", "王五", "MobileTel = ?", {""}, 200);
    auto shown = [] {
        QStringList ids;
        for (int r = 0; r < DM->QryViewClient.recordCount(); ++r)
            ids << DM->QryViewClient.valueAt(r, DM->QryViewClient.fieldIndex("ClientID")).toString();
        return ids;
    };
    Fmain->BXItemSameName->trigger();
    EXPECT_EQ(shown(), (QStringList{"K1", "K2"}));
    // K3 was not in the previous result, so this check must search beyond the contacts currently
    // shown.
    Fmain->BXItemSameNumber->trigger();
    EXPECT_EQ(shown(), (QStringList{"K1", "K3"}));
}
