// The record editor's look-ups: pick lists, postal codes, number location, identity card.
#include "LookupFixture.h"

#include "Dataset.h"
#include "UIDNumber.h"
#include "Ulookup.h"

#include <QComboBox>
#include <QSignalSpy>

using namespace qvtest;

namespace {

// Returns the entries of the drop-down list; text typed into an editable combo is not among them.
QStringList items(const QComboBox &c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

// Gives each test the small city file and a connection that is still closed. The look-ups open it
// themselves, finding the file through AppPath.
class PickListTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        makeSmallCity();
    }
    qv::db::Connection conn;
};

TEST_F(PickListTest, ProvinceListIsDistinctInRowOrderAndLeavesTheConnectionOpen) {
    // The old entry shows that the list is replaced, not added to. The eight rows hold four
    // provinces, and 浙江省 appears once although it has five rows.
    QStringList list{QStringLiteral("old")};
    ASSERT_TRUE(qv::FillProvinceList(conn, list));
    EXPECT_EQ(list, (QStringList{"北京市", "浙江省", "广东省", "测\"试%省"}));
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(PickListTest, ProvinceListOfAMissingOrForeignFileIsEmptyWithoutMessage) {
    QStringList list{QStringLiteral("old")};
    // Two failures with one outcome: first no file at all, then a file that is not a database.
    // Both return false, clear the list and raise no box.
    QFile::remove(cityPath());
    EXPECT_FALSE(qv::FillProvinceList(conn, list));
    EXPECT_TRUE(list.isEmpty());
    QFile f(cityPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some text that is long enough");
    // Closing writes the text to disk before the look-up tries to open the file.
    f.close();
    EXPECT_FALSE(qv::FillProvinceList(conn, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(PickListTest, AreaComboGetsDistinctAreasInIdOrderAndKeepsItsText) {
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("宁波市"));
    // The spy is attached after the text is set, so it counts only what the filling causes. Adding
    // entries to an empty QComboBox normally selects the first one, here 杭州市; the typed text has
    // to survive that without a signal.
    QSignalSpy changed(&combo, &QComboBox::currentTextChanged);
    ASSERT_TRUE(qv::FillAreaCombo(conn, QStringLiteral("浙江省"), &combo, status));
    EXPECT_EQ(items(combo), (QStringList{"杭州市", "宁波市"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("宁波市"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(conn.isOpen());
}

TEST_F(PickListTest, CityComboKeepsRepeatedCitiesInTaxisOrder) {
    QComboBox combo;
    ASSERT_TRUE(qv::FillCityCombo(conn, QStringLiteral("浙江省"), &combo, QStringLiteral("杭州市"), status));
    // Unlike areas, cities are not made distinct. The order is that of Taxis 0, 1, 2, 3, so 西湖区
    // comes last, twice.
    EXPECT_EQ(items(combo), (QStringList{"上城区", "滨江区", "西湖区", "西湖区"}));
    EXPECT_FALSE(conn.isOpen());
}

TEST_F(PickListTest, QuotesAndPercentSignsAreComparedLiterally) {
    QComboBox combo;
    ASSERT_TRUE(qv::FillAreaCombo(conn, QStringLiteral("测\"试%省"), &combo, status));
    EXPECT_EQ(items(combo), QStringList{"a\"b%"});
    // As a LIKE pattern this text would match 测\"试%省. Compared literally it matches nothing, which
    // still counts as success: the result is true and the entries of the previous call are gone.
    ASSERT_TRUE(qv::FillAreaCombo(conn, QStringLiteral("测%"), &combo, status));
    EXPECT_TRUE(items(combo).isEmpty());
    ASSERT_TRUE(
        qv::FillCityCombo(conn, QStringLiteral("测\"试%省"), &combo, QStringLiteral("a\"b%"), status));
    EXPECT_EQ(items(combo), QStringList{"c%d\"e"});
    EXPECT_EQ(qv::GetPostalCode(conn, QStringLiteral("a\"b%"), QStringLiteral("c%d\"e"), status),
              QStringLiteral("999999"));
    EXPECT_EQ(qv::GetAreaOfCity(conn, QStringLiteral("测\"试%省"), QStringLiteral("c%d\"e")),
              QStringLiteral("a\"b%"));
}

TEST_F(PickListTest, MissingFileLeavesTheComboAsItWasAndSaysSoInTheStatus) {
    QComboBox combo;
    combo.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    // With the file missing the old entries stay, whereas a search that finds nothing empties the
    // combo.
    QFile::remove(cityPath());
    EXPECT_FALSE(qv::FillAreaCombo(conn, QStringLiteral("浙江省"), &combo, status));
    EXPECT_FALSE(qv::FillCityCombo(conn, QStringLiteral("浙江省"), &combo, QStringLiteral("杭州市"), status));
    EXPECT_EQ(items(combo), (QStringList{"甲", "乙"}));
    // One status text for each of the two fill calls. GetAreaOfCity takes no status function and
    // just returns an empty string.
    EXPECT_EQ(statusLog, QStringList(2, QStringLiteral("省份城市数据库文件没找到!")));
    EXPECT_EQ(qv::GetAreaOfCity(conn, QStringLiteral("浙江省"), QStringLiteral("上城区")), QString());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(PickListTest, PostalCodeLookups) {
    EXPECT_EQ(qv::GetPostalCode(conn, QStringLiteral("杭州市"), QStringLiteral("滨江区"), status),
              QStringLiteral("310051"));
    EXPECT_TRUE(statusLog.isEmpty());
    // A city that is not in the file is reported in the status line, while an empty city, further
    // down, raises a box.
    EXPECT_EQ(qv::GetPostalCode(conn, QStringLiteral("杭州市"), QStringLiteral("萧山区"), status), QString());
    EXPECT_EQ(statusLog, QStringList{" 数据库中没有此城市邮编，请自行添加! "});
    EXPECT_FALSE(conn.isOpen());

    EXPECT_EQ(qv::GetPostalCode(conn, QStringLiteral("杭州市"), QString(), status), QString());
    const auto log = qv::takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, QStringLiteral("请先选择省份!"));
    EXPECT_EQ(log[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(log[0].icon, qv::MsgIcon::Question);

    EXPECT_EQ(qv::GetAreaOfCity(conn, QStringLiteral("浙江省"), QStringLiteral("海曙区")),
              QStringLiteral("宁波市"));
    // 东城区 exists, but under 北京市, so the province takes part in the search.
    EXPECT_EQ(qv::GetAreaOfCity(conn, QStringLiteral("浙江省"), QStringLiteral("东城区")), QString());
}

// A contact table with the columns the buttons write.
class EditorButtonTest : public PickListTest {
protected:
    void SetUp() override {
        PickListTest::SetUp();
        contacts.open(dir.path(QStringLiteral("contacts.db")), QString(), false, true);
        contacts.exec(
            QStringLiteral("CREATE TABLE CLIENTINFO (ClientID TEXT PRIMARY KEY, COPost TEXT, HomePost TEXT, "
                           "Birthday TEXT, ClientSex TEXT)"));
        // COPost starts with a value, so that both overwriting and emptying it can be seen.
        contacts.exec(QStringLiteral("INSERT INTO CLIENTINFO VALUES ('KH-1', '123456', '', '', '')"));
        qry.setSql(QStringLiteral("SELECT * FROM CLIENTINFO"));
        qry.open();
    }
    qv::db::Connection contacts;
    // Declared after contacts and therefore destroyed before it, as the dataset keeps a pointer to
    // that connection.
    qv::db::Dataset qry{&contacts};
};

TEST_F(EditorButtonTest, PostalCodeButtonWritesTheCodeAndEmptiesTheColumnWhenNothingIsFound) {
    // Blanks around both names are ignored. 西湖区 has two rows, 310013 with Taxis 2 and 310099 with
    // Taxis 3, and the first is taken. The dataset is left in Edit; the button does not post.
    qv::PostalCodeButton(qry, QStringLiteral("COPost"), conn, QStringLiteral(" 杭州市 "),
                         QStringLiteral(" 西湖区"), status);
    EXPECT_EQ(qry.state(), qv::db::Dataset::State::Edit);
    EXPECT_EQ(qry.text(QStringLiteral("COPost")), QStringLiteral("310013"));

    // The city is empty, so nothing is searched. The column is emptied all the same and does not
    // keep the 310013 written above.
    qv::PostalCodeButton(qry, QStringLiteral("COPost"), conn, QStringLiteral("杭州市"), QString(), status);
    EXPECT_EQ(qry.text(QStringLiteral("COPost")), QString());
    EXPECT_EQ(boxTexts(), QStringList{"请先选择省份!"});
}

TEST_F(EditorButtonTest, IdentityCardButton) {
    // 11010519491231002X: born 1949-12-31, sequence digit 2 (female).
    EXPECT_TRUE(qv::IDNumberButton(qry, QStringLiteral("11010519491231002x"), status));
    EXPECT_EQ(qry.state(), qv::db::Dataset::State::Edit);
    EXPECT_EQ(qry.text(QStringLiteral("Birthday")), QStringLiteral("1949-12-31"));
    EXPECT_EQ(qry.text(QStringLiteral("ClientSex")), QStringLiteral("女"));
    // Back to Browse, so that the state check below can show that a refused number starts no edit.
    qry.post();

    EXPECT_FALSE(qv::IDNumberButton(qry, QStringLiteral("110105194912310021"), status));
    EXPECT_EQ(statusLog, QStringList{"身份证校验错误"});
    // A text of the wrong length is refused silently; only the wrong check digit above leaves a
    // status text.
    EXPECT_FALSE(qv::IDNumberButton(qry, QStringLiteral("12345"), status));
    EXPECT_EQ(statusLog.size(), 1);
    EXPECT_EQ(qry.state(), qv::db::Dataset::State::Browse);

    // A record being inserted is filled as well.
    qry.append();
    // The old form has 15 digits: 110105, then 491231 for 1949-12-31, then the sequence 001, whose
    // odd last digit means male.
    EXPECT_TRUE(qv::IDNumberButton(qry, QStringLiteral("110105491231001"), status));
    EXPECT_EQ(qry.text(QStringLiteral("Birthday")), QStringLiteral("1949-12-31"));
    EXPECT_EQ(qry.text(QStringLiteral("ClientSex")), QStringLiteral("男"));
}

TEST(IDNumber, Forms) {
    // A fixed day keeps the results the same whenever the test runs; 2025-01-01 is in the future
    // only as seen from it.
    const QDate today(2024, 6, 1);
    const struct {
        const char *name, *text;
        bool valid;
        // 0 is a good number, 1 a wrong check digit, 2 a wrong length or character, 3 a date that
        // is impossible or still to come. The two rows for 3 have correct check digits, so the
        // date alone is what fails them.
        int check;
        const char *birthday;
        int sex;
    } cases[] = {
        {"eighteen with X", "11010519491231002X", true, 0, "1949-12-31", 2},
        {"lower-case x and blanks", " 11010519491231002x ", true, 0, "1949-12-31", 2},
        {"eighteen digits", "440524188001010014", true, 0, "1880-01-01", 1},
        {"fifteen digits", "110105491231002", true, 0, "1949-12-31", 2},
        {"wrong check digit", "110105194912310021", false, 1, "", 0},
        {"letter inside", "11010519491231A02X", false, 2, "", 0},
        {"wrong length", "1101051949123100", false, 2, "", 0},
        {"impossible date", "110105194902300012", false, 3, "", 0},
        {"born in the future", "110105202501010011", false, 3, "", 0},
    };
    for (const auto &c : cases) {
        const qv::TIDNumInfo info = qv::ParseIDNumber(QString::fromLatin1(c.text), today);
        EXPECT_EQ(info.Valid, c.valid) << c.name;
        EXPECT_EQ(info.CheckResult, c.check) << c.name;
        // Birthday and sex are compared only for valid numbers; the other rows carry placeholders.
        if (c.valid) {
            EXPECT_EQ(info.Birthday.toString(Qt::ISODate), QLatin1String(c.birthday)) << c.name;
            EXPECT_EQ(info.Sex, c.sex) << c.name;
        }
    }
    // The weighted sum of the 17 digits is 167, and 167 mod 11 = 2, which stands for X.
    EXPECT_EQ(qv::IDCheckCharacter(QStringLiteral("11010519491231002")), 'X');
}

TEST(NumberPlan, WhatATextAsksFor) {
    using P = qv::TNumberPlan;
    const struct {
        const char *text;
        P::Kind kind;
        // The prefixes to search for, longest first. A mobile number gives its first seven digits.
        // A dash ends the area code, so 0571- gives four digits and then three, and 010- only
        // three. Without a dash the length is unknown, and five, four and three digits are tried.
        QStringList keys;
    } cases[] = {
        {"13800138000", P::Mobile, {"1380013"}},
        {" 13800138000 ", P::Mobile, {"1380013"}},
        {"1380013800", P::None, {}},   // ten characters
        {"138001380001", P::None, {}}, // twelve
        {"0571-88886666", P::AreaCode, {"0571", "057"}},
        {"010-66668888", P::AreaCode, {"010"}},
        {"057188886666", P::AreaCode, {"05718", "0571", "057"}},
        {"0571", P::None, {}},      // four characters
        {"0010-1234", P::None, {}}, // second digit zero
        {"0a10-1234", P::None, {}},
        {"05a1-1234", P::None, {}},
        {"88886666", P::None, {}},
        {"", P::None, {}},
    };
    for (const auto &c : cases) {
        const P plan = qv::PlanNumberLookup(QString::fromLatin1(c.text));
        EXPECT_EQ(plan.kind, c.kind) << c.text;
        EXPECT_EQ(plan.keys, c.keys) << c.text;
    }
}

// Adds both small files; each kind of look-up has its own connection, closed at the start.
class NumberLocationTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        makeSmallCity();
        makeSmallMobile();
    }
    // Does what the button beside a number field does. The column name matters because the QQ
    // column is treated differently from the others.
    void button(const QString &text, const QString &column = QStringLiteral("MobileTel")) {
        qv::NumberLocationButton(mobile, city, text, column, status);
    }
    qv::db::Connection mobile, city;
};

TEST_F(NumberLocationTest, MobileNumberInTheStatusOrInABox) {
    // The key 1380100 falls in a segment that starts and ends with that number, and 1380099 below
    // is the last number of its segment, so both ends are included.
    button(QStringLiteral("13801001234"));
    EXPECT_EQ(statusLog, QStringList{" 当前手机号码归属地 城市/卡型: ［浙江省杭州市］/ ［中国移动］"});
    EXPECT_FALSE(mobile.isOpen());

    qv::IsShowMsgMob = true;
    button(QStringLiteral("13800991234"));
    const auto log = qv::takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, QStringLiteral("当前 1380099 的归属地为:\r\n北京市 -> 中国移动"));
    EXPECT_EQ(log[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(log[0].icon, qv::MsgIcon::Information);
    // With IsShowMsgMob set the answer goes to the box alone; the one entry is from the first
    // call.
    EXPECT_EQ(statusLog.size(), 1);
}

TEST_F(NumberLocationTest, UnknownOrMalformedMobileNumbersAreNotFound) {
    // 1380101 lies just past a segment, 1370000 is in none, and the third has a letter among its
    // first seven characters. All three get the same answer.
    for (const char *n : {"13801011234", "13700000000", "1380a001234"})
        button(QString::fromLatin1(n));
    EXPECT_EQ(statusLog, QStringList(3, QStringLiteral(" 没有查询到当前手机号码归属地!")));
    QFile::remove(mobPath());
    button(QStringLiteral("13801001234"));
    EXPECT_EQ(statusLog.last(), QStringLiteral(" 查询手机归属地的数据库文件不存在!"));
}

TEST_F(NumberLocationTest, AreaCodeTriesShorterCodesOnlyWhenTheLongerFindsNothing) {
    // 0571 is found at once, so 057 is not tried and there is a single status text.
    button(QStringLiteral("0571-88886666"));
    EXPECT_EQ(statusLog, QStringList{" 0571 的号码归属地 省份/城市 : ［浙江省］ / ［杭州市］"});
    statusLog.clear();
    // 0109 finds nothing and says so, then 010 succeeds. The last number below fails with all
    // three prefixes and leaves three texts.
    button(QStringLiteral("0109-1234567"));
    EXPECT_EQ(statusLog, (QStringList{" 没有查询到当前电话号码归属地!",
                                      " 010 的号码归属地 省份/城市 : ［北京市］ / ［北京市］"}));
    statusLog.clear();
    button(QStringLiteral("012345678901"));
    EXPECT_EQ(statusLog, QStringList(3, QStringLiteral(" 没有查询到当前电话号码归属地!")));
    EXPECT_FALSE(city.isOpen());
}

TEST_F(NumberLocationTest, AreaCodeBoxListsEveryAreaOnItsOwnLine) {
    // Two areas under one code.
    {
        // The connection ends with the block, before the look-up opens the same file. The area
        // code is in the column postcode.
        qv::db::Connection c;
        c.open(cityPath(), QString());
        c.exec(QStringLiteral("UPDATE CODE SET postcode = '0571' WHERE area = '宁波市'"));
    }
    qv::IsShowMsgMob = true;
    EXPECT_TRUE(qv::LookupAreaCode(city, QStringLiteral("0571"), status));
    // The province is named once, then each area once with a line break after it, although 杭州市 has
    // four rows. The status form joins the areas with a slash.
    EXPECT_EQ(boxTexts(), QStringList{"当前 0571 的归属地为:\r\n浙江省 -> 杭州市\r\n宁波市\r\n"});
    EXPECT_EQ(statusLog, QStringList{" 查询成功!"});
    qv::IsShowMsgMob = false;
    EXPECT_TRUE(qv::LookupAreaCode(city, QStringLiteral("0571"), status));
    EXPECT_EQ(statusLog.last(),
              QStringLiteral(" 0571 的号码归属地 省份/城市 : ［浙江省］ / ［杭州市/宁波市］"));
    QFile::remove(cityPath());
    EXPECT_FALSE(qv::LookupAreaCode(city, QStringLiteral("0571"), status));
    EXPECT_EQ(statusLog.last(), QStringLiteral("查询电话号码归属地的数据库文件不存在!"));
}

TEST_F(NumberLocationTest, QQColumnOpensTheMessengerAndNothingElse) {
    button(QStringLiteral("12345678"), QStringLiteral("QQ"));
    EXPECT_EQ(opened, QStringList{"tencent://message/?uin=12345678&Menu=yes"});
    // The column name is matched without regard to case, and it comes before the form of the text:
    // this would otherwise be looked up as a mobile number.
    button(QStringLiteral("13801001234"), QStringLiteral("qq"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(statusLog.isEmpty());
    // The typed text never widens the link.
    EXPECT_EQ(qv::QQMessageLink(QStringLiteral("1&Menu=no")),
              QStringLiteral("tencent://message/?uin=1%26Menu%3Dno&Menu=yes"));
    // An empty number opens nothing, so the count stays at 2.
    button(QString(), QStringLiteral("QQ"));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(NumberLocationTest, NumbersOfNoKnownFormDoNothing) {
    // These are forms for which PlanNumberLookup returns None, so no search starts and neither a
    // status text nor a box appears.
    for (const char *n : {"", "1380013800", "0571", "88886666"})
        button(QString::fromLatin1(n));
    EXPECT_TRUE(statusLog.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}
