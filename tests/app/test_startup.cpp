// The start-up roads of the program entry: splash or not, hidden start, login at start or owed to the
// first restore, and the refused starts.
#include "AppFixture.h"

#include "Uupgrade.h"

using namespace qv;
using qvtest::AppTest;

namespace {

// Runs the whole program start through start() and checks what it leaves behind: the main window,
// the data module, the operator's globals, and the dialogs and messages met on the way. Each test
// prepares the config file, the users or the database first, because start() reads them. Handlers
// for modal dialogs are queued before the call that opens the dialog; with none queued the dialog
// counts as cancelled. Taking a log also empties it, so a second take shows just what came since
// the first.
class StartupTest : public AppTest {};

} // namespace

TEST_F(StartupTest, SplashStartWithoutUsersShowsTheFourStepsAndNoLogin) {
    // Counted before the start, because the start itself writes the log entry that the later check
    // expects as one more.
    const int logins = xlogRows("登陆系统");
    ASSERT_TRUE(start());
    EXPECT_EQ(TFSplash::takeStepLog(), (QStringList{"读取配置文件...|10", "配置数据库...|30",
                                                    "检查数据库版本...|80", "读入其它窗口...|90"}));
    EXPECT_TRUE(takeModalLog().isEmpty()) << "no login without users";
    ASSERT_NE(Fmain, nullptr);
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_EQ(OperatorName, "admin");
    EXPECT_EQ(RightsLevel, 100);
    EXPECT_FALSE(Fmain->TBtnLogin->isVisible());
    EXPECT_FALSE(Fmain->BXItemLogin->isEnabled());
    EXPECT_EQ(Fmain->RzSPLogin->text(), "用户:admin  权限:100");
    EXPECT_EQ(DBVersion, "1.8");
    EXPECT_EQ(Fmain->windowTitle(), " Orlina通讯录 V5.6 ");
    EXPECT_EQ(xlogRows("登陆系统"), logins + 1);
    EXPECT_EQ(DM->ADOCM.scalar("SELECT Operator FROM XLOG ORDER BY ID DESC LIMIT 1").toString(), "admin");
}

TEST_F(StartupTest, PlainStartWithUsersAsksTheLoginBeforeTheWindow) {
    writeConfig("[Others]\nIsViewSplash=0\n");
    addUser("bob", "pw1", 1, 30);
    // Queued ahead of start(), since the login dialog runs inside that call and nothing could
    // answer it afterwards.
    pushModalHandler([](QDialog &d) {
        EXPECT_EQ(Fmain, nullptr) << "the login comes before the main window";
        return loginAs("bob", "pw1")(d);
    });
    ASSERT_TRUE(start());
    EXPECT_TRUE(TFSplash::takeStepLog().isEmpty());
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_EQ(OperatorName, "bob");
    EXPECT_EQ(UserGrade, 1);
    EXPECT_EQ(RightsLevel, 30);
    EXPECT_TRUE(Fmain->TBtnLogin->isVisible());
    EXPECT_EQ(Fmain->RzSPLogin->text(), "用户:bob  权限:30");
}

TEST_F(StartupTest, RefusedLoginOrMissingDatabaseEndsTheStart) {
    addUser("bob", "pw1");
    // No handler queued: the login dialog is cancelled.
    EXPECT_FALSE(start());
    EXPECT_EQ(Fmain, nullptr);
    EXPECT_EQ(DM, nullptr);

    // With the database file gone the start must end before a data module is left behind, and it
    // must say why.
    QFile::remove(dir.databasePath());
    EXPECT_FALSE(start());
    EXPECT_EQ(DM, nullptr);
    EXPECT_TRUE(messages().contains("数据库文件没找到！"));
}

TEST_F(StartupTest, HiddenStartWithUsersOwesTheLoginToTheFirstRestore) {
    // Both settings matter: the first hides the start, the second turns the login off for later
    // restores. The login owed from the start must still be asked once.
    writeConfig("[Others]\nIsMinToTaskbar=1\nIsShowLogin=0\n");
    addUser("bob", "pw1", 0, 5);
    ASSERT_TRUE(start());
    EXPECT_TRUE(TFSplash::takeStepLog().isEmpty());
    EXPECT_TRUE(takeModalLog().isEmpty()) << "no login at a hidden start";
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_FALSE(MainFormShown);
    EXPECT_TRUE(LoginOwed);
    settle(); // the settings load reads IsShowLogin=0; the owed login stays
    EXPECT_FALSE(IsShowLogin);

    // A cancelled login keeps the window hidden and the login owed.
    Fmain->RestoreFromTray();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_TRUE(LoginOwed);

    // bob was added with range 5 and grade 0, so the 100 expected below comes from the grade and
    // not from the stored range.
    pushModalHandler(loginAs("bob", "pw1"));
    Fmain->RestoreFromTray();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_FALSE(LoginOwed);
    EXPECT_EQ(OperatorName, "bob");
    EXPECT_EQ(RightsLevel, 100) << "a super user always has range 100";

    // Owed no longer: with IsShowLogin off a hide and restore asks nothing.
    Fmain->HideToTray();
    EXPECT_FALSE(Fmain->isVisible());
    Fmain->RestoreFromTray();
    EXPECT_TRUE(takeModalLog().isEmpty());
    EXPECT_TRUE(Fmain->isVisible());
}

TEST_F(StartupTest, ReadOnlyMediaSkipsTheSchemaCheckAndWorksAsReadOnlyUser) {
    {
        db::Connection c;
        c.open(dir.databasePath(), DatabasePassword(dir.folder()));
        // Removing the version table makes the skipped check visible: it must still be absent
        // after the start, and DBVersion must stay empty.
        c.exec("DROP TABLE DBVER");
    }
    readOnly = true;
    ASSERT_TRUE(start());
    EXPECT_TRUE(ReadOnlyMedia);
    EXPECT_TRUE(DM->ADOCM.isReadOnly());
    EXPECT_TRUE(DBVersion.isEmpty());
    EXPECT_FALSE(DM->ADOCM.hasTable("DBVER")) << "no schema check from read-only media";
    settle();
    EXPECT_TRUE(Fmain->mnuFile->menuAction()->isEnabled()) << "the File menu stays usable";
    EXPECT_FALSE(Fmain->mnuEdit->menuAction()->isEnabled());
    EXPECT_FALSE(Fmain->BXItemTEdit->isChecked());
}

TEST_F(StartupTest, FailedSchemaCheckEndsTheStartWithItsText) {
    {
        db::Connection c;
        c.open(dir.databasePath(), DatabasePassword(dir.folder()));
        c.exec("DELETE FROM DBVER");
        // A version text that is no number, unlike the 1.8 of a normal start, makes the check
        // fail.
        c.exec("INSERT INTO DBVER(VerNumber) VALUES('x1')");
    }
    EXPECT_FALSE(start());
    EXPECT_EQ(DM, nullptr);
    EXPECT_FALSE(messages().isEmpty());
}

TEST_F(StartupTest, UpdateMarkerStartsTheToolAndClosesTheWindowWithoutSettings) {
    QFile tool(dir.path("qvdbtool"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    QFile marker(dir.path("update.qvp"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker holds just the tool's name; the start is expected to run it from the marker's own
    // folder.
    marker.write("qvdbtool\n");
    marker.close();

    ASSERT_TRUE(start());
    EXPECT_EQ(started, QStringList{dir.path("qvdbtool")});
    EXPECT_FALSE(QFile::exists(dir.path("update.qvp"))) << "a marker runs its tool once";
    EXPECT_TRUE(Fmain->FCloseAtOnce);
    // The window closes while events are processed, so the missing Config.ini can be judged only
    // after this.
    settle();
    EXPECT_FALSE(Fmain->isVisible()) << "closed at its first show";
    EXPECT_FALSE(QFile::exists(dir.path("Config.ini")));
}
