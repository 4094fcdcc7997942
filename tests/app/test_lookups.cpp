// The main window's look-ups over dat/city.dat and dat/mob.dat (address pick lists, postal-code,
// number-location and identity-card buttons), the companion programs, the import command and the
// two record jobs it hands back (automatic classes, pinyin initials).
#include "AppFixture.h"

#include "UIDNumber.h"
#include "UInputPages.h"
#include "Ulookupdb.h"
#include "Uxinput.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>

using namespace qv;
using qvtest::AppTest;

namespace {

using State = db::Dataset::State;

// A null combo gives an empty list instead of a crash. An expectation of an empty list therefore
// also holds for a combo that does not exist; tests that depend on the combo assert box(name)
// first.
QStringList items(const QComboBox *c) {
    QStringList out;
    for (int i = 0; c && i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Builds small look-up files and starts the whole main window over them, so the tests press the
// real editors and buttons. Contacts are written by SQL through addContact and then loaded with
// openContacts; q() is the data set the editors are bound to. Look-ups are judged by the combo
// lists, the status text and whether q() went from Browse to Edit.
class LookupsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        IsShowMsgMob = false;
        // Both files have to exist before start(), because starting already fills the province
        // combos from city.dat.
        makeCity();
        makeMobile();
        // The company address also on the fast-input page, so the window has all three blocks.
        db::Connection c;
        // The field table is changed through a connection of its own, closed again before start(),
        // since the window builds its input pages from these settings.
        c.open(dir.databasePath(), DatabasePassword(dir.folder()));
        c.exec("UPDATE CFIELDNAME SET IsFastInput = 1 WHERE OldFieldName IN ('COProvince', 'COCountry', "
               "'COCity', "
               "'COPost')");
        c.close();
        ASSERT_TRUE(start());
        settle();
        // Drops whatever the start reported, so each test sees only its own messages.
        takeMsgLog();
        IsShowMsgSort = false;
    }
    void TearDown() override {
        // A global that one test turns on; lowering it here keeps it from reaching other tests
        // even if an assertion ends that test early.
        IsShowMsgMob = false;
        AppTest::TearDown();
    }

    void makeCity() {
        db::Connection c;
        c.open(dir.path("dat/city.dat"), QString(), false, true);
        CreateCityTable(c);
        // Mind the column names: postcode receives the dialling code and zonecode the postal code,
        // so 滨江区 has 0571 and 310051. Taxis gives the order of the list: 滨江区 with 1 comes before
        // 西湖区 with 2, though it is inserted later. 西湖区 is there twice to show that cities are not
        // merged.
        const char *rows[][7] = {
            {"京", "北京市", "北京市", "东城区", "010", "100010", "0"},
            {"浙", "浙江省", "杭州市", "上城区", "0571", "310002", "0"},
            {"浙", "浙江省", "宁波市", "海曙区", "0574", "315000", "0"},
            {"浙", "浙江省", "杭州市", "西湖区", "0571", "310013", "2"},
            {"浙", "浙江省", "杭州市", "滨江区", "0571", "310051", "1"},
            {"浙", "浙江省", "杭州市", "西湖区", "0571", "310099", "3"},
            {"粤", "广东省", "东莞市", "东莞市", "0769", "523000", "0"},
        };
        for (const auto &r : rows)
            c.exec("INSERT INTO CODE (short, province, area, city, postcode, zonecode, Taxis) VALUES "
                   "(?,?,?,?,?,?,?)",
                   {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                    QString::fromUtf8(r[3]), QString::fromUtf8(r[4]), QString::fromUtf8(r[5]),
                    QString::fromUtf8(r[6]).toInt()});
    }
    void makeMobile() {
        db::Connection c;
        // The key is derived from the test folder, so the file has to be written with the same
        // folder the program later reads it from.
        c.open(dir.path("dat/mob.dat"), LookupCipherKey(LookupPassword(dir.folder())), false, true);
        CreateMobileTable(c);
        // One row covers a range of seven-digit prefixes, here 1380000 to 1380099, with both ends
        // given.
        c.exec("INSERT INTO phone VALUES (1380000, 1380099, '北京市', '中国移动')");
    }

    db::Dataset &q() { return DM->QryViewClient; }
    TInputPages &pages() { return *Fmain->FInputPages; }
    // Null when the page has no editor of that name or it is of another kind; edit() below behaves
    // the same.
    QComboBox *box(const char *name) {
        return qobject_cast<QComboBox *>(pages().editor(QString::fromLatin1(name)));
    }
    TDBEdit *edit(const char *name) {
        return qobject_cast<TDBEdit *>(pages().editor(QString::fromLatin1(name)));
    }

    // The text in set is pasted into the statement as ready SQL assignments, with its own quotes.
    // It runs after the insert, so it can also replace the RangeEdit of 0, as the out-of-range
    // contacts do.
    void addContact(const QString &id, const QString &name, const QString &set = {}) {
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, RangeEdit) VALUES (?, ?, 0)", {id, name});
        if (!set.isEmpty())
            conn().exec("UPDATE CLIENTINFO SET " + set + " WHERE ClientID = ?", {id});
    }
    // Reads the table, not the data set, so it shows what is really stored. The column name is
    // pasted in; only the ID is bound.
    QString value(const QString &id, const QString &column) {
        return conn().scalar("SELECT " + column + " FROM CLIENTINFO WHERE ClientID = ?", {id}).toString();
    }
    // Sends the event straight to the widget, so no visible or active window is needed and the
    // focus does not really move. The reason matters: a popup taking the focus must not count as
    // leaving.
    static void leave(QWidget *w, Qt::FocusReason reason = Qt::TabFocusReason) {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(w, &e);
    }
    // Lands on the text part and not on the arrow. The combo must be editable, or lineEdit() is
    // null.
    static void press(QComboBox *c) { QTest::mousePress(c->lineEdit(), Qt::LeftButton); }
    QString status() const { return Fmain->RzSP2->text(); }
};

} // namespace

// ---- pick lists ----

TEST_F(LookupsTest, StartUpFillsEveryProvinceComboAndKeepsTheRecordText) {
    // The buttons inside the editors are no window commands: the start leaves them usable.
    for (const char *name :
         {"cxClassView", "btnEdtAutoID", "cxEF1", "cxCCOPost", "cxHomePost", "cxIDNumber"}) {
        ASSERT_TRUE(edit(name)) << name;
        for (QAction *a : edit(name)->actions())
            EXPECT_TRUE(a->isEnabled()) << name;
    }
    for (const char *name : {"cxCOProvince", "cxCCOProvince", "cxHomeProvince"}) {
        ASSERT_TRUE(box(name)) << name;
        EXPECT_EQ(items(box(name)), (QStringList{"北京市", "浙江省", "广东省"})) << name;
    }
    // A later fill (the job again) keeps what the record shows.
    addContact("KH-1", "张三", "COProvince = '自治区'");
    openContacts();
    Fmain->FillProvinceCombos();
    // 自治区 is not in city.dat, so a refill that picked an entry from its list would lose it.
    EXPECT_EQ(box("cxCCOProvince")->currentText(), "自治区");
    // The combos are bound to the record; filling them must not start an edit.
    EXPECT_EQ(q().state(), State::Browse);

    // Without the file the combos are left empty and nothing is said.
    QFile::remove(dir.path("dat/city.dat"));
    Fmain->FillProvinceCombos();
    EXPECT_TRUE(items(box("cxHomeProvince")).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

// Leaves province and then area in each of the three address blocks and checks the list one level
// down. The first two blocks both show the company address, so one record feeds both.
TEST_F(LookupsTest, LeavingProvinceAndAreaFillsTheBlocksLists) {
    addContact("KH-1", "张三",
               "COProvince = '浙江省', COCountry = '杭州市', HomeProvince = '广东省', "
               "HomeCountry = '东莞市'");
    openContacts();
    struct Block {
        const char *province, *area, *city;
        QStringList areas, cities;
    };
    // Areas appear once although 杭州市 has four rows, while cities appear once per row in Taxis
    // order; hence 西湖区 twice.
    const Block blocks[] = {
        {"cxCOProvince",
         "cxCOCArea",
         "cxCOCity",
         {"杭州市", "宁波市"},
         {"上城区", "滨江区", "西湖区", "西湖区"}},
        {"cxCCOProvince",
         "cxCCOArea",
         "cxCCOCity",
         {"杭州市", "宁波市"},
         {"上城区", "滨江区", "西湖区", "西湖区"}},
        {"cxHomeProvince", "cxHomeArea", "cxHomeCity", {"东莞市"}, {"东莞市"}},
    };
    for (const Block &b : blocks) {
        leave(box(b.province), Qt::PopupFocusReason); // its own list opening is no leaving
        EXPECT_TRUE(items(box(b.area)).isEmpty()) << b.area;
        leave(box(b.province));
        EXPECT_EQ(items(box(b.area)), b.areas) << b.area;
        leave(box(b.area));
        EXPECT_EQ(items(box(b.city)), b.cities) << b.city;
    }
    EXPECT_EQ(box("cxCCOArea")->currentText(), "杭州市") << "the record's value stays";
    EXPECT_EQ(q().state(), State::Browse);

    // Busy with the records: leaving does nothing.
    box("cxCCOArea")->clear();
    Fmain->FUpdatingRecord = true;
    leave(box("cxCCOProvince"));
    EXPECT_TRUE(items(box("cxCCOArea")).isEmpty());
    // Must be lowered again, or the next leave would be ignored for this reason and not for the
    // missing file.
    Fmain->FUpdatingRecord = false;

    // A missing file leaves the lists and says so.
    QFile::remove(dir.path("dat/city.dat"));
    leave(box("cxHomeArea"));
    // The list filled in the loop above survives. FillProvinceCombos differs: without the file it
    // empties its combos and reports nothing.
    EXPECT_EQ(items(box("cxHomeCity")), QStringList{"东莞市"});
    EXPECT_EQ(status(), "省份城市数据库文件没找到!");
}

TEST_F(LookupsTest, RealFocusChangesAndClicksReachTheHandlers) {
    addContact("KH-1", "张三", "COProvince = '浙江省', COCountry = '杭州市'");
    openContacts();
    Fmain->show();
    Fmain->activateWindow();
    // Qt delivers focus changes only within an active window, so setFocus below would send no
    // FocusOut before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Fmain));
    // A widget on a hidden page cannot take the focus, so the company page has to be in front.
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetCo);
    box("cxCCOProvince")->setFocus(Qt::TabFocusReason);
    box("cxCCOArea")->setFocus(Qt::TabFocusReason); // the province combo is left
    EXPECT_EQ(items(box("cxCCOArea")), (QStringList{"杭州市", "宁波市"}));
    // A click on the drop-down arrow refills before the list opens.
    box("cxCCOCity")->clear();
    Fmain->AreaChanged = true;
    // Five pixels from the right edge is over the arrow, unlike press(), which hits the text part.
    QTest::mouseClick(box("cxCCOCity"), Qt::LeftButton, {}, QPoint(box("cxCCOCity")->width() - 5, 5));
    EXPECT_EQ(items(box("cxCCOCity")), (QStringList{"上城区", "滨江区", "西湖区", "西湖区"}));
    // An open popup keeps grabbing the mouse, so it is closed before the window goes away.
    box("cxCCOCity")->hidePopup();
}

TEST_F(LookupsTest, PressingAnAreaOrCityComboRefillsOnlyAfterAChange) {
    addContact("KH-1", "张三", "COProvince = '浙江省', COCountry = '杭州市', HomeProvince = '浙江省'");
    addContact("KH-2", "李四", "COProvince = '广东省', COCountry = '东莞市', HomeProvince = '广东省'");
    openContacts();
    // Moving to another record changes what the combos show.
    Fmain->ProvinceChanged = Fmain->AreaChanged = Fmain->HomeProvinceChanged = Fmain->HomeAreaChanged = false;
    // Row 1 is KH-2. All four flags were lowered just before, so those found raised come from this
    // move.
    q().moveTo(1);
    EXPECT_TRUE(Fmain->ProvinceChanged);
    EXPECT_TRUE(Fmain->AreaChanged);
    EXPECT_TRUE(Fmain->HomeProvinceChanged);

    press(box("cxCCOArea"));
    // KH-2 is in 广东省, which has the single area 东莞市 in the file.
    EXPECT_EQ(items(box("cxCCOArea")), QStringList{"东莞市"});
    // A refill spends the flag, which is what keeps the next press from reading the file again.
    EXPECT_FALSE(Fmain->ProvinceChanged);
    // The flag is shared by both company blocks: the other one waits for the next change.
    press(box("cxCOCArea"));
    EXPECT_TRUE(items(box("cxCOCArea")).isEmpty());
    press(box("cxCCOCity"));
    EXPECT_EQ(items(box("cxCCOCity")), QStringList{"东莞市"});
    EXPECT_FALSE(Fmain->AreaChanged);

    // No change since: the list stays as it is.
    box("cxCCOArea")->addItem("x");
    // "x" is a marker that a refill would wipe out.
    press(box("cxCCOArea"));
    EXPECT_EQ(items(box("cxCCOArea")), (QStringList{"东莞市", "x"}));

    // A province typed in; while busy the press waits, then it refills.
    box("cxCOProvince")->setEditText("浙江省");
    // Typing raises the flag just as moving to another record does.
    EXPECT_TRUE(Fmain->ProvinceChanged);
    Fmain->FListLoading = true;
    press(box("cxCOCArea"));
    EXPECT_TRUE(items(box("cxCOCArea")).isEmpty());
    // The flag survives the refused press. Were it spent here, the press after loading would leave
    // the list empty.
    EXPECT_TRUE(Fmain->ProvinceChanged);
    Fmain->FListLoading = false;
    press(box("cxCOCArea"));
    EXPECT_EQ(items(box("cxCOCArea")), (QStringList{"杭州市", "宁波市"}));

    // The home block keeps its own flags.
    press(box("cxHomeArea"));
    // HomeProvinceChanged is still raised from the move to KH-2, since the presses in the company
    // blocks did not spend it.
    EXPECT_EQ(items(box("cxHomeArea")), QStringList{"东莞市"});
    box("cxHomeArea")->setEditText("东莞市");
    EXPECT_TRUE(Fmain->HomeAreaChanged);
    press(box("cxHomeCity"));
    EXPECT_EQ(items(box("cxHomeCity")), QStringList{"东莞市"});
    EXPECT_FALSE(Fmain->HomeAreaChanged);

    EXPECT_EQ(Fmain->GetAreaOfCity("浙江省", "海曙区"), "宁波市");
    // The search stays within the given province: 东城区 exists, but under 北京市, so 浙江省 gives an empty
    // text.
    EXPECT_EQ(Fmain->GetAreaOfCity("浙江省", "东城区"), "");
}

// ---- postal codes ----

TEST_F(LookupsTest, PostalCodeButtonWritesTheBlocksCodeOrEmptiesIt) {
    addContact("KH-1", "张三",
               "COCountry = '杭州市', COCity = '滨江区', COPost = '999', HomeCountry = '宁波市', "
               "HomeCity = '海曙区'");
    openContacts();
    // Browsing without edit mode: the record is not touched.
    Fmain->BXItemTEdit->setChecked(false);
    ASSERT_FALSE(Fmain->FEditMode);
    edit("cxCCOPost")->clickButton(0);
    EXPECT_EQ(q().state(), State::Browse);
    // 999 occurs nowhere in city.dat, so any write by the button would show.
    EXPECT_EQ(q().text("COPost"), "999");

    Fmain->BXItemTEdit->setChecked(true);
    edit("cxCCOPost")->clickButton(0);
    // The button starts the edit itself; the value stays unposted until the user saves.
    EXPECT_EQ(q().state(), State::Edit);
    // Found by area and city together: 杭州市 and 滨江区 lead to the row whose zonecode is 310051. No
    // province is set on this contact, so none is needed.
    EXPECT_EQ(q().text("COPost"), "310051");
    EXPECT_EQ(edit("cxCCOPost")->text(), "310051");
    edit("cxHomePost")->clickButton(0);
    EXPECT_EQ(q().text("HomePost"), "315000");

    // No city chosen: the prompt, and the column is emptied.
    box("cxCOCity")->setEditText("");
    // This button belongs to the other company block but writes the same column, so it empties the
    // 310051 set above.
    edit("cxCOPost")->clickButton(0);
    const auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "请先选择省份!");
    EXPECT_EQ(log[0].caption, "系统提示");
    EXPECT_EQ(q().text("COPost"), "");

    // A city the table does not know.
    box("cxHomeCity")->setEditText("鄞州区");
    edit("cxHomePost")->clickButton(0);
    // The 315000 of the former city is removed, as it would be wrong for the new one. The user is
    // told in the status bar, with no dialog.
    EXPECT_EQ(q().text("HomePost"), "");
    EXPECT_EQ(status(), " 数据库中没有此城市邮编，请自行添加! ");
}

// ---- number location ----

TEST_F(LookupsTest, NumberButtonsLocateMobileNumbersAndAreaCodes) {
    addContact("KH-1", "张三",
               "MobileTel = '13800138000', COTel = '0571-88886666', MobileTel2 = '1380013800'");
    openContacts();
    // The slots can be bound to other columns, as the end of this test does. These checks pin the
    // binding on which the expected texts rest.
    ASSERT_EQ(pages().linkOf(pages().cxEF[0])->field(), "MobileTel");
    ASSERT_EQ(pages().linkOf(pages().cxEF[2])->field(), "COTel");
    // A look-up only: it works while browsing without edit mode and leaves the record alone.
    Fmain->BXItemTEdit->setChecked(false);
    pages().cxEF[0]->clickButton(0);
    // The first seven digits of 13800138000 are 1380013, which falls between 1380000 and 1380099.
    EXPECT_EQ(status(), " 当前手机号码归属地 城市/卡型: ［北京市］/ ［中国移动］");
    pages().cxEF[2]->clickButton(0);
    // For a landline the part before the hyphen is looked up as the dialling code in city.dat, and
    // the row's province and area are shown.
    EXPECT_EQ(status(), " 0571 的号码归属地 省份/城市 : ［浙江省］ / ［杭州市］");
    Fmain->RzSP2->clear();
    pages().cxEF[1]->clickButton(0); // ten digits: looked up nowhere
    EXPECT_EQ(status(), "");
    EXPECT_EQ(q().state(), State::Browse);

    IsShowMsgMob = true;
    // The same look-up as before; with IsShowMsgMob set the result also comes as a message box.
    pages().cxEF[0]->clickButton(0);
    auto log = takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "当前 1380013 的归属地为:\r\n北京市 -> 中国移动");
    EXPECT_EQ(log[0].caption, "提示");

    // A slot bound to QQ opens the messenger and looks nothing up.
    conn().exec("UPDATE CLIENTINFO SET QQ = '12345'");
    // The column was written directly in the database, so the data set must read the row again
    // before the editor can show the number.
    q().refresh();
    pages().setCustomSlots({"QQ", "MobileTel2", "COTel", "COFax"});
    Fmain->RzSP2->clear();
    pages().cxEF[0]->clickButton(0);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last(), "tencent://message/?uin=12345&Menu=yes");
    // IsShowMsgMob is still on, so a look-up would have left a message here.
    EXPECT_TRUE(takeMsgLog().empty());
    EXPECT_EQ(status(), "");
}

// ---- identity card ----

TEST_F(LookupsTest, IdentityCardButtonSetsBirthdayAndSexInEditModeOnly) {
    // Digits 7 to 14 are the date of birth, 19491231, and the 17th digit tells the sex: 2 is even,
    // so female.
    const QString first17 = "11010519491231002";
    const QString valid = first17 + QChar::fromLatin1(IDCheckCharacter(first17));
    // Any other final character fails the check. It is "0", unless that is the valid one, and then
    // "1".
    const QString wrong = first17 + (valid.endsWith('0') ? "1" : "0");
    // The stored sex contradicts the number on purpose, so the change to 女 can only come from the
    // button.
    addContact("KH-1", "张三", QString("IDNumber = '%1', ClientSex = '男'").arg(valid));
    openContacts();
    TDBEdit *id = edit("cxIDNumber");
    ASSERT_TRUE(id);
    Fmain->BXItemTEdit->setChecked(false);
    id->clickButton(0);
    EXPECT_EQ(q().state(), State::Browse) << "browsing without edit mode writes nothing";
    EXPECT_EQ(q().text("ClientSex"), "男");

    Fmain->BXItemTEdit->setChecked(true);
    id->clickButton(0);
    EXPECT_EQ(q().state(), State::Edit);
    EXPECT_EQ(q().text("Birthday"), "1949-12-31");
    EXPECT_EQ(q().text("ClientSex"), "女");
    // Back to Browse without saving; otherwise the state checks below would see the edit started
    // above.
    q().cancel();

    id->setText(wrong);
    id->clickButton(0);
    EXPECT_EQ(status(), "身份证校验错误");
    EXPECT_EQ(q().state(), State::Browse);
    Fmain->RzSP2->clear();
    id->setText("12345");
    id->clickButton(0);
    // A number of the wrong length is passed over silently, while one that only fails the check
    // character is reported.
    EXPECT_EQ(status(), "");
    EXPECT_EQ(q().state(), State::Browse);
}

// ---- companion programs ----

TEST_F(LookupsTest, CompanionProgramsStartFromTheProgramFolder) {
    // Stubs that merely have to be there under the right name: the command looks for the file
    // before it starts anything, as the message for the removed qvcity shows.
    for (const char *name : {"qvfind", "qvcity"}) {
        QFile f(dir.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (QAction *a : {Fmain->BXItemQuery, Fmain->pmMinQuery, Fmain->BXItemCity}) {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    // Three commands but two programs: the first two both start qvfind.
    EXPECT_EQ(started, (QStringList{dir.path("qvfind"), dir.path("qvfind"), dir.path("qvcity")}));
    EXPECT_TRUE(messages().isEmpty());

    // A program that is missing or does not start is told, not passed over in silence.
    QFile::remove(dir.path("qvcity"));
    Fmain->BXItemCity->trigger();
    ProgramStarter = [](const QString &) { return false; };
    Fmain->BXItemQuery->trigger();
    EXPECT_EQ(messages(), (QStringList{"程序文件 qvcity 不存在！", "无法启动程序 qvfind！"}));
    // Still three: the missing file never got as far as the starter, and the replaced starter
    // records nothing.
    EXPECT_EQ(started.size(), 3);
}

// ---- record jobs ----

TEST_F(LookupsTest, AutomaticClassesComeFromClassViewOnce) {
    // 朋友 exists already and KH-1 is already in it, so the run has to reuse both the class and the
    // membership.
    conn().exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (7, 0, '朋友', 1, 0)");
    addContact("KH-1", "张三", "ClassView = '客户/朋友'");
    addContact("KH-2", "李四", "ClassView = '客户'");
    addContact("KH-3", "王五", "ClassView = '未分组记录'");
    addContact("KH-4", "赵六", "ClassView = '保密', RangeEdit = 200"); // beyond the user's range
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (7, 'KH-1')");
    ASSERT_TRUE(Fmain->BXItemAutoClass->isEnabled());
    Fmain->BXItemAutoClass->trigger();
    // The path 客户/朋友 of KH-1 yields two separate classes on the top level, not a parent and a
    // child.
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption = '客户' AND PID = 0"), 1);
    // The 1 is the 朋友 added above. 未分组记录 marks a contact without a class and becomes none, and 保密
    // belongs to a contact out of range.
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption IN ('朋友', '未分组记录', '保密')"), 1);
    const int customer = count("SELECT ID FROM CLASS WHERE Caption = '客户'");
    // KH-1 and KH-2 both name 客户, the first as part of its path.
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = ?", {customer}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = 7"), 1) << "no second row for KH-1";
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CID IN ('KH-3', 'KH-4')"), 0);
    EXPECT_EQ(status(), " 操作完成! 新建了 1 个分组。");
    EXPECT_EQ(count("SELECT count(*) FROM XLOG WHERE Remark LIKE '自动添加分组%'"), 1);

    // Again: nothing new.
    Fmain->NAutoAddsortClick();
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 2);
    // Two rows under 客户 and the one under 朋友 from the start.
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD"), 3);

    // Only the marked rows when asked so; the flag is spent by the run.
    addContact("KH-5", "孙七", "ClassView = '供应商', IsSelect = 1");
    addContact("KH-6", "周八", "ClassView = '同学', IsSelect = 0");
    Fmain->FSelectedOnly = true;
    Fmain->NAutoAddsortClick();
    // If the flag stayed up, the next ordinary run would silently skip unmarked contacts.
    EXPECT_FALSE(Fmain->FSelectedOnly);
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption = '供应商'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption = '同学'"), 0);
}

TEST_F(LookupsTest, AutomaticClassesFailingHalfwayLeaveNothingBehind) {
    addContact("KH-1", "张三", "ClassView = '客户'");
    addContact("KH-2", "李四", "ClassView = '同事'");
    // Refuses only the membership of KH-2, so classes and other memberships may be written by the
    // time it fails. The empty tables below show that all of it is undone together.
    conn().exec("CREATE TRIGGER boom BEFORE INSERT ON CLASSRECORD WHEN NEW.CID = 'KH-2' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Fmain->NAutoAddsortClick();
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD"), 0);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("自动添加分组失败：")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("disk full"));
}

TEST_F(LookupsTest, PinyinCheckRewritesTheInitialsOfTheRowsInScope) {
    // An empty and a wrong short name are both to be rewritten. KH-3 is out of range and KH-4 has
    // no name, so two of four rows change.
    addContact("KH-1", "张三", "ClientSName = ''");
    addContact("KH-2", "李四", "ClientSName = 'XX'");
    addContact("KH-3", "王五", "ClientSName = 'Q', RangeEdit = 200");
    addContact("KH-4", "", "ClientSName = 'K'");
    openContacts();
    ASSERT_TRUE(Fmain->BXItemPinyinCheck->isEnabled());
    Fmain->BXItemPinyinCheck->trigger();
    EXPECT_EQ(value("KH-1", "ClientSName"), "ZS");
    EXPECT_EQ(value("KH-2", "ClientSName"), "LS");
    EXPECT_EQ(value("KH-3", "ClientSName"), "Q") << "beyond the user's range";
    EXPECT_EQ(value("KH-4", "ClientSName"), "K") << "no name, nothing to derive";
    // Read from the open data set: the job wrote to the table, so the view had to be refreshed.
    EXPECT_EQ(q().text("ClientSName"), "ZS") << "the shown rows follow";
    EXPECT_EQ(status(), " 操作完成! 更新了 2 条记录的姓名缩写。");

    // The comparison yields 1 for KH-2 and 0 for the others, which marks exactly one row.
    conn().exec("UPDATE CLIENTINFO SET ClientSName = 'X', IsSelect = (ClientID = 'KH-2')");
    Fmain->FSelectedOnly = true;
    Fmain->NCheckPYClick();
    EXPECT_FALSE(Fmain->FSelectedOnly);
    EXPECT_EQ(value("KH-1", "ClientSName"), "X");
    EXPECT_EQ(value("KH-2", "ClientSName"), "LS");
}

// ---- import ----

TEST_F(LookupsTest, ImportHandsItsRowsToTheClassAndPinyinJobs) {
    // Already there before the import, with a class and wrong initials that the jobs would change
    // if they went beyond the imported rows.
    addContact("KH-1", "老朋友", "ClientSName = 'X', ClassView = '旧分组'");
    const QString file = dir.path("cards.vcf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the first card has CATEGORIES, so just 张三 gets a class, while both names get
        // initials.
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nCATEGORIES:同事\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:李四\r\nEND:VCARD\r\n");
    }
    // The chooser is static and outlives the test, so the old one is kept and put back.
    const auto savedChooser = TFxinput::FileChooser;
    TFxinput::FileChooser = [&](QWidget *, const QString &, const QString &) { return file; };
    bool ran = false;
    // Queued before the command runs, because the dialog is modal and trigger() returns only after
    // it has closed.
    pushModalHandler([&](QDialog &d) {
        auto &w = dynamic_cast<TFxinput &>(d);
        // The rows of the list follow the values of ImportKind, so the enumerator serves as row
        // number.
        w.ListBoxFile->setCurrentRow(static_cast<int>(ImportKind::VCard));
        w.BtnNext->click();
        w.BtnBrowse->click();
        w.BtnNext->click();
        EXPECT_EQ(w.currentPage(), 5);
        w.BtnNext->click(); // writes, then the automatic classes
        EXPECT_EQ(w.currentPage(), 6);
        w.BtnAddPinyin->click();
        ran = true;
        return QDialog::Accepted;
    });
    ASSERT_TRUE(Fmain->BXItemImport->isEnabled());
    Fmain->BXItemImport->trigger();
    TFxinput::FileChooser = savedChooser;
    // Without this a command that opened no dialog would skip every check inside the handler. The
    // chooser is restored first, because a failing assertion leaves the function.
    ASSERT_TRUE(ran);
    EXPECT_EQ(takeModalLog().last(), "Fxinput");
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption = '同事'"), 1);
    // The class named by the old contact is not created: the automatic classes ran for the
    // imported rows alone.
    EXPECT_EQ(count("SELECT count(*) FROM CLASS WHERE Caption = '旧分组'"), 0) << "only the imported rows";
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD AS CR JOIN CLIENTINFO AS CI ON CI.ClientID = CR.CID "
                    "WHERE CI.ClientName = '张三'"),
              1);
    EXPECT_EQ(conn().scalar("SELECT ClientSName FROM CLIENTINFO WHERE ClientName = '李四'").toString(), "LS");
    EXPECT_EQ(value("KH-1", "ClientSName"), "X");
    EXPECT_FALSE(Fmain->FSelectedOnly);
    // The class tree is read again and shows the new class.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return !Fmain->VSTreeSort->findItems("同事", Qt::MatchContains | Qt::MatchRecursive).isEmpty();
        },
        5000));
}
