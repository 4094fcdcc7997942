// The login dialog: attempts, hidden users, remembered passwords, hints, and what is stored.
#include "AppFixture.h"

#include "Uscramble.h"

#include <QKeyEvent>

using namespace qv;
using qvtest::AppTest;

namespace {

// Each test adds its users, opens the data module and then drives TFlogin directly without running
// it modally. The outcome is read from three places: the dialog's result and FailCount, the
// globals such as UserGrade and OperatorName, and the SYSUSER row through userRow. Users are added
// before openDataModule and before the dialog is built.
class LoginTest : public AppTest {
protected:
    // The columns are addressed by position: 0 is Password, 1 Help, 2 LoginCount, 3
    // RememberPassword. An unknown user gives an empty vector, so index the result only for a user
    // that was added. With duplicate names just the first row is returned.
    std::vector<QVariant> userRow(const QString &name) {
        const auto rows = DM->ADOCM.rows(
            "SELECT Password, Help, LoginCount, RememberPassword FROM SYSUSER WHERE UserName = ?", {name});
        return rows.empty() ? std::vector<QVariant>{} : rows[0];
    }
    // The name goes in before the password, because setting a remembered user's name fills the
    // password box with a placeholder, which the second line then overwrites.
    void attempt(TFlogin &l, const QString &name, const QString &password) {
        l.cxCBoxName->setEditText(name);
        l.cxEditPassword->setText(password);
        l.cxBtnYesClick();
    }
};

} // namespace

TEST_F(LoginTest, EmptyUserTableWithEmptyNameLogsInAsAdministrator) {
    openDataModule();
    // Values no administrator has, so the zeros expected below must have been written by the login
    // itself.
    UserID = 7;
    UserGrade = 2;
    TFlogin l;
    l.cxBtnYesClick();
    EXPECT_EQ(l.result(), QDialog::Accepted);
    EXPECT_EQ(UserID, 0);
    EXPECT_EQ(UserGrade, 0);
    EXPECT_EQ(messages(), QStringList{"当前没有设置安全用户，请设置一个用户用于安全登陆。"});
}

TEST_F(LoginTest, EmptyNameWithUsersCostsNoAttempt) {
    addUser("bob", "pw");
    openDataModule();
    TFlogin l;
    // A fresh QDialog already has result 0, which equals Rejected. With -1 an untouched dialog can
    // be told from a rejected one.
    l.setResult(-1);
    // Four presses, one more than the three failures that would end the dialog if an empty name
    // counted.
    for (int i = 0; i < 4; ++i)
        l.cxBtnYesClick();
    EXPECT_EQ(l.FailCount(), 0);
    EXPECT_EQ(l.result(), -1) << "the dialog stays open";
    EXPECT_EQ(messages(), QStringList(4, "用户名不能为空！"));
}

TEST_F(LoginTest, ThreeFailuresOfAnyKindEndTheDialog) {
    addUser("bob", "pw");
    openDataModule();
    TFlogin l;
    l.setResult(-1);
    attempt(l, "bob", "wrong");
    attempt(l, "bob", "wrong again");
    EXPECT_EQ(l.result(), -1) << "two failures leave the dialog open";
    EXPECT_TRUE(l.cxCBoxName->currentText().isEmpty()) << "boxes emptied after a failure";
    // The third failure is of another kind, an unknown name with a password that is right for bob.
    // It adds to the same count, so the dialog ends here.
    attempt(l, "nobody", "pw");
    EXPECT_EQ(l.result(), QDialog::Rejected);
    EXPECT_EQ(messages(), (QStringList{"你输入的用户或密码有误,请核对后再输入！",
                                       "你输入的用户或密码有误,请核对后再输入！",
                                       "你输入的用户或密码有误,请核对后再输入！",
                                       "输入三次用户或密码错误 , 系统将自动退出！"}));
}

TEST_F(LoginTest, RangeAndGradeComeFromTheRowAndSuperUsersGet100) {
    // The stored range counts for grades 1 and 2 only: "super" has 5 in its row but gets 100,
    // while "oper" keeps 20 and "viewer" keeps 5.
    struct Case {
        const char *name;
        int grade, range, expectedRange;
    } cases[] = {{"super", 0, 5, 100}, {"oper", 1, 20, 20}, {"viewer", 2, 5, 5}};
    for (const Case &c : cases)
        addUser(c.name, "pw", c.grade, c.range);
    openDataModule();
    for (const Case &c : cases) {
        // A new dialog per user; the globals are overwritten by each login, so they are checked
        // before the next one.
        TFlogin l;
        attempt(l, c.name, "pw");
        EXPECT_EQ(l.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(UserGrade, c.grade) << c.name;
        EXPECT_EQ(RightsLevel, c.expectedRange) << c.name;
        EXPECT_EQ(OperatorName, c.name);
        EXPECT_EQ(userRow(c.name)[2].toInt(), 1) << "LoginCount 0 becomes 1";
    }
}

TEST_F(LoginTest, HiddenUserIsNotListedButLogsInByTyping) {
    addUser("shown", "pw");
    addUser("secret", "pw2", 1, 20, true);
    openDataModule();
    TFlogin l;
    QStringList listed;
    for (int i = 0; i < l.cxCBoxName->count(); ++i)
        listed << l.cxCBoxName->itemText(i);
    EXPECT_EQ(listed, QStringList{"shown"});
    // The blanks around the typed name are dropped before the look-up, and OperatorName receives
    // the trimmed form.
    attempt(l, "  secret ", "pw2");
    EXPECT_EQ(l.result(), QDialog::Accepted);
    EXPECT_EQ(OperatorName, "secret");
}

TEST_F(LoginTest, NamesWithQuotesAreLookedUpLiterally) {
    addUser("o'brien \"x\"", "pw");
    addUser("' OR '1'='1", "other");
    openDataModule();
    TFlogin l;
    attempt(l, "o'brien \"x\"", "pw");
    EXPECT_EQ(l.result(), QDialog::Accepted);
    TFlogin l2;
    // Taken as plain text, the name matches just its own row, whose password is "other". So "pw",
    // valid for the first user, has to count as one failure.
    attempt(l2, "' OR '1'='1", "pw");
    EXPECT_EQ(l2.FailCount(), 1);
}

TEST_F(LoginTest, RememberedUserGetsAPlaceholderThatLogsInWithoutThePassword) {
    addUser("ann", "secret-pw", 1, 20, false, true);
    openDataModule();
    TFlogin l;
    l.cxCBoxName->setEditText("ann");
    EXPECT_TRUE(l.PlaceholderActive());
    EXPECT_TRUE(l.cxCBoxSavePassword->isChecked());
    EXPECT_FALSE(l.cxEditPassword->text().isEmpty());
    // The box shows something, so the user sees a password is remembered, but the real one never
    // reaches the screen.
    EXPECT_NE(l.cxEditPassword->text(), "secret-pw");
    l.cxBtnYesClick();
    EXPECT_EQ(l.result(), QDialog::Accepted);
    EXPECT_EQ(OperatorName, "ann");
    // Nothing reversible is stored.
    const auto row = userRow("ann");
    EXPECT_TRUE(isPasswordHash(row[0].toString()));
    EXPECT_FALSE(row[0].toString().contains("secret-pw"));
    // The stored text is a one-way hash, so the password can be checked against it but not read
    // back.
    EXPECT_TRUE(verifyPassword("secret-pw", row[0].toString()));
    EXPECT_EQ(row[3].toInt(), 1);

    // Typing replaces the placeholder: a wrong typed password fails.
    TFlogin l2;
    l2.cxCBoxName->setEditText("ann");
    ASSERT_TRUE(l2.PlaceholderActive());
    QTest::keyClick(l2.cxEditPassword, Qt::Key_X);
    EXPECT_FALSE(l2.PlaceholderActive());
    // Exactly "x" proves that the first key removed the whole placeholder instead of adding to it.
    EXPECT_EQ(l2.cxEditPassword->text(), "x");
    l2.cxBtnYesClick();
    EXPECT_EQ(l2.FailCount(), 1);

    // Unchecking "记住密码" at a login clears the remembered state; the next choice gets no placeholder.
    TFlogin l3;
    attempt(l3, "ann", "secret-pw");
    // The dialog is reused and was already accepted by the attempt above. Resetting the result
    // makes the later Accepted belong to the second press.
    l3.setResult(-1);
    l3.cxCBoxName->setEditText("ann");
    l3.cxEditPassword->setText("secret-pw");
    l3.cxCBoxSavePassword->setChecked(false);
    l3.cxBtnYesClick();
    EXPECT_EQ(l3.result(), QDialog::Accepted);
    TFlogin l4;
    l4.cxCBoxName->setEditText("ann");
    EXPECT_FALSE(l4.PlaceholderActive());
    EXPECT_TRUE(l4.cxEditPassword->text().isEmpty());
    EXPECT_FALSE(l4.cxCBoxSavePassword->isChecked());
}

TEST_F(LoginTest, ReadOnlyMediaLeavesTheRowUnchanged) {
    addUser("bob", "pw");
    readOnly = true;
    openDataModule();
    TFlogin l;
    // Ticked on purpose: with a writable database this login would set RememberPassword, so the 0
    // expected below shows that nothing was written.
    l.cxCBoxSavePassword->setChecked(true);
    attempt(l, "bob", "pw");
    EXPECT_EQ(l.result(), QDialog::Accepted);
    const auto row = userRow("bob");
    // The login succeeds all the same, but LoginCount stays 0 where a normal first login makes it
    // 1.
    EXPECT_EQ(row[2].toInt(), 0);
    EXPECT_EQ(row[3].toInt(), 0);
}

TEST_F(LoginTest, ScrambledPasswordOfAnOlderDatabaseIsReplacedByAHash) {
    // The last argument puts the scrambled form into the row. One successful login is enough to
    // convert it, with no separate migration step.
    addUser("old", "", 0, 100, false, false, ScrambleText("legacy"));
    openDataModule();
    TFlogin l;
    attempt(l, "old", "legacy");
    EXPECT_EQ(l.result(), QDialog::Accepted);
    const QString stored = userRow("old")[0].toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPassword("legacy", stored));
}

TEST_F(LoginTest, PasswordHintShowsTheUnscrambledHintOnlyForOneRow) {
    addUser("bob", "pw");
    addUser("twin", "a");
    addUser("twin", "b");
    openDataModule();
    // Hints are kept scrambled in the Help column, so the test scrambles them too; the dialog
    // shows the clear text.
    DM->ADOCM.exec("UPDATE SYSUSER SET Help = ? WHERE UserName = 'bob'", {ScrambleText("生日")});
    DM->ADOCM.exec("UPDATE SYSUSER SET Help = ? WHERE UserName = 'twin'", {ScrambleText("x")});
    TFlogin l;
    l.Image2Click(); // empty name: nothing
    l.cxCBoxName->setEditText("bob");
    l.Image2Click();
    // Two rows carry this name, so it is unclear whose hint is meant. The answer is the same as
    // for a name with no row at all.
    l.cxCBoxName->setEditText("twin");
    l.Image2Click();
    l.cxCBoxName->setEditText("nobody");
    l.Image2Click();
    // Four clicks give three messages, since the click with an empty name says nothing.
    EXPECT_EQ(messages(),
              (QStringList{"当前用户的密码提示为:\r\n\r\n   生日", "没有提示内容,或者没有这个用户名",
                           "没有提示内容,或者没有这个用户名"}));
    // Asking for a hint is no login attempt and uses up none of the three.
    EXPECT_EQ(l.FailCount(), 0);
}
