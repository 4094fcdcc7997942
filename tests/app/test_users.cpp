// The user manager, the add-user and change-password dialogs and the viewing-level dialog.
#include "AppFixture.h"

#include "URange.h"
#include "Urepass.h"
#include "Uscramble.h"
#include "Uuser.h"
#include "Uuser_add.h"

using namespace qv;
using qvtest::AppTest;

namespace {

// Tests the user dialogs against the SYSUSER table, calling their click methods directly instead
// of running them modally. The data module is opened in SetUp, and its shared query QryUser ties
// the dialogs together: its current record is the user that the manager and the password dialog
// act on. Tests therefore locate a user first and then work on it. Message texts are taken in the
// order they came, which also shows which rule refused an input.
class UsersTest : public AppTest {
protected:
    // The base has to be set up first, since the data module opens the database it prepares.
    void SetUp() override {
        AppTest::SetUp();
        openDataModule();
    }
    int userCount() { return DM->ADOCM.scalar("SELECT count(*) FROM SYSUSER").toInt(); }
    // Fills the add dialog and presses "确定(&A)".
    void add(const QString &name, const QString &pw, int grade, const QString &confirm = {},
             const QString &hint = {}) {
        TFuser_add d;
        // A new dialog already has the result Rejected, so -1 is set to tell a refused click,
        // which leaves it alone, from a dialog that was really closed.
        d.setResult(-1);
        d.edtUserName->setText(name);
        d.edtPassword->setText(pw);
        // Only a null confirmation stands for "same as the password"; an empty but non-null string
        // would be passed on as typed.
        d.edtRePassword->setText(confirm.isNull() ? pw : confirm);
        d.edtHelp->setText(hint);
        d.cboxGrade->setCurrentIndex(grade);
        d.btnOKClick();
        lastAddResult = d.result();
    }
    int lastAddResult = -1;
};

} // namespace

TEST_F(UsersTest, AddUserRulesAndWhatIsStored) {
    add("oper", "pw", 1);
    EXPECT_EQ(userCount(), 0) << "the first user must be a super user";
    // The reserved name is compared by its exact spelling: "admin" is refused here, while "Admin"
    // is accepted further down.
    add("admin", "pw", 0);
    EXPECT_EQ(userCount(), 0) << "\"admin\" is reserved";
    add("", "pw", 0);
    add("boss", "pw", 0, "other");
    EXPECT_EQ(userCount(), 0);
    EXPECT_EQ(messages(), (QStringList{"当前用户中没有超级用户,请先添加一个超级用户!",
                                       "当前用户名为系统保留用户名，请使用其它用户名。",
                                       "请把用户信息填写完整！", "两次输入的密码不同，\r\n请重新输入！"}));

    // The spaces around the password are dropped before hashing, so the check below succeeds with
    // the bare word.
    add("Admin", " s3cret ", 0, " s3cret ", "我的生日");
    EXPECT_EQ(lastAddResult, QDialog::Accepted);
    add("oper", "pw", 1);
    add("oper", "pw2", 2); // a second user of the same name is not refused
    EXPECT_EQ(userCount(), 3);
    const auto rows =
        DM->ADOCM.rows("SELECT UserName, Password, Help, Grade, GradeID, LoginCount, RangeRefer, IsHide, "
                       "RememberPassword FROM SYSUSER ORDER BY ID");
    EXPECT_EQ(rows[0][0].toString(), "Admin");
    EXPECT_TRUE(isPasswordHash(rows[0][1].toString()));
    EXPECT_TRUE(verifyPassword("s3cret", rows[0][1].toString())) << "the password is trimmed";
    EXPECT_NE(rows[0][2].toString(), "我的生日");
    // The hint must be readable again for the user, so it is stored in a reversible form, unlike
    // the password, which can only be verified against its hash.
    EXPECT_EQ(UnscrambleText(rows[0][2].toString()), "我的生日");
    EXPECT_EQ(rows[0][3].toString(), "超级用户");
    EXPECT_EQ(rows[0][4].toInt(), 0);
    EXPECT_EQ(rows[0][5].toInt(), 1);
    EXPECT_EQ(rows[0][6].toInt(), 100);
    EXPECT_EQ(rows[0][7].toInt(), 0);
    EXPECT_EQ(rows[0][8].toInt(), 0);
    EXPECT_EQ(rows[1][3].toString(), "操作用户");
    // The range follows the grade chosen in the dialog: grade 1 stores 20 and grade 2 stores 5.
    EXPECT_EQ(rows[1][6].toInt(), 20);
    EXPECT_EQ(rows[2][6].toInt(), 5);
}

TEST_F(UsersTest, GradePresetsAndLengthLimits) {
    TFuser_add d;
    EXPECT_EQ(d.cboxGrade->currentText(), "超级用户");
    EXPECT_EQ(d.spinRange->value(), 100);
    const int presets[] = {100, 20, 5};
    // The box starts at 0, and setting the index it already has would send no change signal. The
    // order 1, 2, 0 makes each step a real change.
    for (int g : {1, 2, 0}) {
        d.cboxGrade->setCurrentIndex(g);
        EXPECT_EQ(d.spinRange->value(), presets[g]);
    }
    d.edtUserName->setFocus();
    // Typed key by key, because the limit acts on input: the 21st key brings the message and the
    // text stays at 20.
    QTest::keyClicks(d.edtUserName, QString(21, QLatin1Char('n')));
    EXPECT_EQ(d.edtUserName->text().size(), 20);
    QTest::keyClicks(d.edtPassword, QString(22, QLatin1Char('p')));
    EXPECT_EQ(d.edtPassword->text().size(), 20);
    const QStringList m = messages();
    EXPECT_TRUE(m.contains("用户名最大不能超过20位！"));
    EXPECT_TRUE(m.contains("密码最大不能超过20位！"));
}

TEST_F(UsersTest, HelpOpensItsTopicOrSaysTheFileIsMissing) {
    TFuser_add d;
    d.btnHelpClick();
    EXPECT_EQ(messages(), QStringList{"帮助文件不存在！"});
    QDir().mkpath(dir.path("help"));
    QFile page(dir.path("help/LoginUserAdd.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    // The same dialog finds the page now, so the file is looked for at each click and a miss is
    // not remembered.
    d.btnHelpClick();
    EXPECT_EQ(opened, QStringList{dir.path("help/LoginUserAdd.htm")});
}

TEST_F(UsersTest, SuperUserCannotBeDeletedWhileOthersExist) {
    add("boss", "pw", 0);
    add("boss2", "pw", 0);
    add("oper", "pw", 1);
    TFuser u;
    ASSERT_TRUE(DM->QryUser.locate("UserName", "boss"));
    // Locating moves only the query. The grid's current row is set to match, so that the deletion
    // meets the intended user.
    u.cxGridUser->setCurrentIndex(u.cxGridUser->model()->index(DM->QryUser.recNo(), 1));
    u.btnDelClick();
    // A second super user does not help while an ordinary user exists. Once oper is gone, one of
    // the two super users may be deleted.
    EXPECT_EQ(userCount(), 3) << "not even with another super user there";
    EXPECT_EQ(messages().value(0), "在删除超级用户前请先删除其它用户。");

    // The operator goes after the question; then a super user may go.
    ASSERT_TRUE(DM->QryUser.locate("UserName", "oper"));
    u.cxGridUser->setCurrentIndex(u.cxGridUser->model()->index(DM->QryUser.recNo(), 1));
    // First No, then Yes: the same click must keep the user after the one and delete it after the
    // other.
    pushMsgAnswer(MsgNo);
    u.btnDelClick();
    EXPECT_EQ(userCount(), 3);
    pushMsgAnswer(MsgYes);
    u.btnDelClick();
    EXPECT_EQ(userCount(), 2);
    ASSERT_TRUE(DM->QryUser.locate("UserName", "boss"));
    u.cxGridUser->setCurrentIndex(u.cxGridUser->model()->index(DM->QryUser.recNo(), 1));
    pushMsgAnswer(MsgYes);
    u.btnDelClick();
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(messages(),
              (QStringList{"你确定要删除此用户吗？", "你确定要删除此用户吗？", "你确定要删除此用户吗？"}));
}

TEST_F(UsersTest, ManagerHidesUsersSetsRangesAndHidesThePasswordColumn) {
    add("boss", "pw", 0);
    add("oper", "pw", 1);
    // Set before the manager is created, because the state of its range action is checked straight
    // after construction.
    UserGrade = 1;
    TFuser u;
    EXPECT_FALSE(u.actRange->isEnabled()) << "only a super user changes viewing levels";
    EXPECT_TRUE(u.cxGridUser->isColumnHidden(DM->QryUser.fieldIndex("Password")));
    ASSERT_TRUE(DM->QryUser.locate("UserName", "oper"));
    u.cxGridUser->setCurrentIndex(u.cxGridUser->model()->index(DM->QryUser.recNo(), 1));
    // The menu text is worked out when the menu pops up, so this is called again after the change
    // to see the opposite wording.
    u.pmUserPopup();
    EXPECT_EQ(u.itemHide->text(), "在登陆列表中隐藏");
    u.itemHideClick();
    u.pmUserPopup();
    EXPECT_EQ(u.itemHide->text(), "在登陆列表中显示");
    EXPECT_EQ(DM->ADOCM.scalar("SELECT IsHide FROM SYSUSER WHERE UserName = 'oper'").toInt(), 1);

    // The dialog must open with the stored value, here the 20 that oper got from its grade.
    pushModalHandler([](QDialog &d) {
        auto &r = dynamic_cast<TfRange &>(d);
        EXPECT_EQ(r.LblCurrent->text(), "当前查看权限为：20");
        EXPECT_EQ(r.SpinRange->value(), 20);
        r.SpinRange->setValue(33);
        return int(QDialog::Accepted);
    });
    u.actRangeExecute();
    EXPECT_EQ(DM->ADOCM.scalar("SELECT RangeRefer FROM SYSUSER WHERE UserName = 'oper'").toInt(), 33);
}

TEST_F(UsersTest, ChangePasswordChecksTheOldOneAndStoresAHash) {
    add("boss", "old-pw", 0);
    TFuser u;
    // The password dialog is not told whose password to change; it uses the current record of
    // QryUser.
    ASSERT_TRUE(DM->QryUser.locate("UserName", "boss"));
    auto change = [&](const QString &oldPw, const QString &newPw, const QString &confirm) {
        TFrepass d;
        d.setResult(-1);
        d.edtOldPassword->setText(oldPw);
        d.edtNewPassword->setText(newPw);
        d.edtConfirm->setText(confirm);
        d.btnOKClick();
        return d.result();
    };
    // Three refusals in turn: a blank field, two different new passwords and a wrong old one. Each
    // leaves the result at -1.
    EXPECT_EQ(change("", "a", "a"), -1);
    EXPECT_EQ(change("old-pw", "a", "b"), -1);
    EXPECT_EQ(change("wrong", "a", "a"), -1);
    EXPECT_EQ(change("old-pw", "new-pw", "new-pw"), QDialog::Accepted);
    EXPECT_EQ(messages(), (QStringList{"请把数据填写完整！", "两次输入的新密码不同，\r\n请重新输入！",
                                       "你填写的旧密码不正确！", "密码修改成功！"}));
    const QString stored =
        DM->ADOCM.scalar("SELECT Password FROM SYSUSER WHERE UserName = 'boss'").toString();
    EXPECT_TRUE(verifyPassword("new-pw", stored));
    EXPECT_FALSE(verifyPassword("old-pw", stored));

    // Without an open query there is no current user, so even the right old password must be
    // refused with its own message.
    DM->QryUser.close();
    EXPECT_EQ(change("new-pw", "x", "x"), -1);
    EXPECT_EQ(messages(), QStringList{"数据表没有打开。"});
}
