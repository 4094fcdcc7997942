// The main window's frame: hide and restore, the hot key, the title-bar commands, logout, user roles,
// the exit sequence and the settings save.
#include "AppFixture.h"

#include "HvLunar.h"
#include "UFCale.h"
#include "UFloat.h"
#include "UMinIcon.h"
#include "Uuser.h"

#include <QDirIterator>
#include <QMenuBar>
#include <QWindow>

using namespace qv;
using qvtest::AppTest;

namespace {

class FrameTest : public AppTest {
protected:
    // Starts with no users (or logs in as bob when there are users) and lets the start-up jobs run.
    void startAndSettle() {
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
    }
    // Judged by the database connection, not by the window: a window in the tray is hidden too,
    // but its program is still running.
    bool closed() const { return !DM->ADOCM.isOpen(); }
    // Lists hidden files as well and sorts the names, because QDirIterator gives no fixed order
    // and the lists of two moments are compared.
    QStringList programFiles() {
        QStringList files;
        QDirIterator it(dir.folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    // Creates the missing parent folders first, since opening a file for writing does not make
    // them.
    static void touch(const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
};

} // namespace

TEST_F(FrameTest, HideAndRestoreWithAndWithoutTheLogin) {
    addUser("bob", "pw");
    pushModalHandler(loginAs("bob", "pw"));
    startAndSettle();
    // Empties the log of the start-up login, so that the checks below see only dialogs opened by a
    // restore.
    takeModalLog();
    ASSERT_TRUE(Fmain->isVisible());
    // Taken after the first login; the count at the end is compared with this number.
    const int logins = xlogRows("登陆系统");

    // Ctrl+F8 twice without IsShowLogin: hides, then restores, no login.
    Fmain->HotKeyPressed();
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_FALSE(MainFormShown);
    EXPECT_FALSE(Fmain->mnuEdit->menuAction()->isEnabled()) << "top menus are off while hidden";
    Fmain->HotKeyPressed();
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_TRUE(MainFormShown);
    EXPECT_TRUE(Fmain->mnuEdit->menuAction()->isEnabled());
    EXPECT_TRUE(takeModalLog().isEmpty());

    // With "最小化安全登陆" the restore asks for the login; a refused one keeps the window hidden.
    Fmain->BXItemShowLogin->setChecked(true);
    EXPECT_TRUE(IsShowLogin);
    Fmain->HotKeyPressed();
    // The first press hides the window, this one asks for the login. No handler is queued, so the
    // dialog is cancelled and the window stays hidden.
    Fmain->HotKeyPressed();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_FALSE(Fmain->isVisible());
    pushModalHandler(loginAs("bob", "pw"));
    // The tray icon goes through the same login as the hot key, this time with an answer waiting.
    Fmain->TrayIconDblClick();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_TRUE(Fmain->isVisible());
    // Only the accepted login adds a row: neither the restore without a login nor the refused one
    // is counted.
    EXPECT_EQ(xlogRows("登陆系统"), logins + 1)
        << "a restore after a login repeats the user part of the show";
}

TEST_F(FrameTest, MinimiseGoesToTheTrayWithIsMinIcon) {
    startAndSettle();
    Fmain->showMinimized();
    // The change of window state arrives as an event, so the move to the tray is finished only
    // after the events have run.
    settle();
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_FALSE(MainFormShown);
    Fmain->RestoreFromTray();
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_FALSE(Fmain->isMinimized());
}

TEST_F(FrameTest, CloseMappingWithoutThePrompt) {
    // With IsShowMinIcon=0 the close button does not ask, and MinIconType decides: 6 hides to the
    // tray, 1 ends the program.
    writeConfig("[Others]\nIsShowMinIcon=0\nMinIconType=6\n");
    startAndSettle();
    Fmain->close(); // the title-bar close button
    settle();
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_FALSE(closed()) << "MinIconType 6 goes to the tray";
    Fmain->RestoreFromTray();
    // Changes the global directly, so the same running program takes the other branch without a
    // new start.
    MinIconType = 1;
    Fmain->SysCommandClose();
    EXPECT_TRUE(closed());
    EXPECT_FALSE(Fmain->isVisible());
}

TEST_F(FrameTest, ClosePromptAnswers) {
    startAndSettle();
    ASSERT_TRUE(IsShowMinIcon);
    // Builds a dialog handler that sets the "do not ask" box and then ends the prompt with the
    // given result, so each close below can be given its own answer.
    auto answer = [](int result, bool noAsk) {
        return [result, noAsk](QDialog &d) {
            dynamic_cast<TFMinIcon &>(d).chkNoAsk->setChecked(noAsk);
            return result;
        };
    };
    // A cancelled prompt changes nothing, not even when the box is ticked: the window stays and
    // the next close asks again.
    pushModalHandler(answer(QDialog::Rejected, true));
    Fmain->SysCommandClose();
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_TRUE(IsShowMinIcon);

    // With the box ticked the answer is kept as MinIconType 6 and the prompt is switched off for
    // later closes.
    pushModalHandler(answer(TFMinIcon::ResultTray, true));
    Fmain->SysCommandClose();
    EXPECT_FALSE(Fmain->isVisible());
    EXPECT_EQ(MinIconType, 6);
    EXPECT_FALSE(IsShowMinIcon);
    EXPECT_FALSE(closed());

    Fmain->RestoreFromTray();
    // The tray answer above switched the prompt off; without this line the third close would
    // follow MinIconType 6 and never ask.
    IsShowMinIcon = true;
    pushModalHandler(answer(TFMinIcon::ResultExit, false));
    Fmain->SysCommandClose();
    // The chosen action is remembered even with the box unticked; only the switch for the prompt
    // stays as it was.
    EXPECT_EQ(MinIconType, 1);
    EXPECT_TRUE(IsShowMinIcon);
    EXPECT_TRUE(closed());
    // One prompt for each of the three closes, and no other dialog in between.
    EXPECT_EQ(takeModalLog(), (QStringList{"FMinIcon", "FMinIcon", "FMinIcon"}));
    EXPECT_TRUE(configText().contains("MinIconType=1"));
}

TEST_F(FrameTest, LogoutRefusedClosesTheWindow) {
    addUser("bob", "pw");
    pushModalHandler(loginAs("bob", "pw"));
    startAndSettle();
    // The start-up login used up the only queued answer. A refused login after a logout does not
    // bring the former user back; the program ends.
    Fmain->TBtnLoginClick(); // no handler: the login is cancelled
    EXPECT_TRUE(closed());
}

TEST_F(FrameTest, LogoutAndLoginAsAnotherUser) {
    addUser("bob", "pw", 0);
    // The last two arguments are the grade and the range number; the 7 comes back in the status
    // bar text checked below.
    addUser("eve", "pw2", 2, 7);
    pushModalHandler(loginAs("bob", "pw"));
    startAndSettle();
    pushModalHandler(loginAs("eve", "pw2"));
    Fmain->TBtnLoginClick();
    EXPECT_TRUE(Fmain->isVisible());
    EXPECT_EQ(OperatorName, "eve");
    EXPECT_EQ(Fmain->RzSPLogin->text(), "用户:eve  权限:7");
    EXPECT_FALSE(Fmain->mnuEdit->menuAction()->isEnabled()) << "eve is a read-only user";
}

TEST_F(FrameTest, ExitRotatesTheKeptBackups) {
    // Two backups are kept and both places are taken. The exit writes a new one to place 1, moves
    // old1 to place 2 and deletes old2, which no longer fits.
    writeConfig("[DBAct]\nOption=0\nBakNumber=2\nBakPath=DatBak\n[DBfiles]\nbakfile1=DatBak/old1.pim\n"
                "bakfile2=DatBak/old2.pim\n");
    // The files have to exist on disk, or the check that old2 is gone would pass without any
    // deletion.
    touch(dir.path("DatBak/old1.pim"));
    touch(dir.path("DatBak/old2.pim"));
    startAndSettle();
    // The array counts from 0 and the keys from 1, so element 1 holds bakfile2.
    EXPECT_EQ(Fmain->FBackupFiles[1], "DatBak/old2.pim");
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    EXPECT_FALSE(QFile::exists(dir.path("DatBak/old2.pim"))) << "the oldest kept backup goes";
    EXPECT_TRUE(QFile::exists(dir.path("DatBak/old1.pim")));
    EXPECT_FALSE(LastBackupFile.isEmpty());
    // LastBackupFile is kept relative to the program folder, as in Config.ini, so it is completed
    // before the file is looked up.
    EXPECT_TRUE(QFile::exists(dir.path(LastBackupFile)));
    EXPECT_EQ(Fmain->FBackupFiles[0], LastBackupFile);
    EXPECT_EQ(Fmain->FBackupFiles[1], "DatBak/old1.pim");
    const QString ini = configText();
    EXPECT_TRUE(ini.contains("bakfile1=" + LastBackupFile)) << ini.toStdString();
    EXPECT_TRUE(ini.contains("bakfile2=DatBak/old1.pim"));
    EXPECT_EQ(Fmain->RzSP2->text(), "完成操作!");
}

TEST_F(FrameTest, ExitAsksForTheBackupAndCompacts) {
    // Option=2 makes the exit ask before the backup, and Compact=1 compacts the database whatever
    // the answer to that question.
    writeConfig("[DBAct]\nOption=2\nCompact=1\n");
    startAndSettle();
    // A marker row: finding it after the exit shows that the compacted file holds the data of the
    // session.
    DM->ADOCM.exec("INSERT INTO XLOG(Operator, Remark) VALUES('t', 'kept through compaction')");
    pushMsgAnswer(MsgNo);
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    EXPECT_EQ(messages(), QStringList{"是否要备份数据库?"});
    EXPECT_FALSE(QDir(dir.path("DatBak")).exists()) << "answered No: no backup";
    EXPECT_FALSE(QFile::exists(dir.path("dat/datatemp.dat")));
    // The program's own connection is closed by now, so the result is read through a new one.
    db::Connection c;
    c.open(dir.databasePath(), DatabasePassword(dir.folder()));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM XLOG WHERE Remark = 'kept through compaction'").toInt(), 1);
}

TEST_F(FrameTest, ExitWithAnEditPending) {
    writeConfig("[DBAct]\nOption=1\n");
    startAndSettle();
    DM->ADOCM.exec("INSERT INTO CLIENTINFO(ClientID, ClientName) VALUES('KH-1', 'old')");
    db::Dataset &q = DM->QryViewClient;
    q.setSql("SELECT * FROM CLIENTINFO");
    q.open();
    // Setting a value on the open dataset puts it into the Edit state, which is the state the exit
    // asks about.
    q.setValue("ClientName", "edited");
    // The question starts with the current contact's number, which the program normally sets; here
    // the dataset was opened by hand.
    CurClientID = "KH-1";
    pushMsgAnswer(MsgCancel);
    Fmain->TBtnExitClick();
    EXPECT_FALSE(closed()) << "Cancel refuses the close";
    EXPECT_EQ(q.state(), db::Dataset::State::Edit);
    EXPECT_EQ(messages(),
              QStringList{"KH-1  已经被编辑过! "
                          "您要确认修改吗？\r\n\r\n选\"是\"则保存并直接退出，选\"否\"则直接退出不保存!"});
    // The cancelled close left the edit pending, so the second exit asks again. No drops the edit
    // and lets the exit go on.
    pushMsgAnswer(MsgNo);
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    db::Connection c;
    c.open(dir.databasePath(), DatabasePassword(dir.folder()));
    EXPECT_EQ(c.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "old");
}

TEST_F(FrameTest, ReadOnlyMediaWritesNothingAtExit) {
    // Set before the start, because the start-up must not write anything either. The list is taken
    // before it, so a file added or removed at any point of the run shows up.
    readOnly = true;
    const QStringList before = programFiles();
    startAndSettle();
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    EXPECT_EQ(programFiles(), before);
}

TEST_F(FrameTest, SettingsSaveAndUDiskSave) {
    startAndSettle();
    EXPECT_TRUE(configText().contains("LastBakDate=")) << "the first run writes the backup date";
    // Two settings are changed through their menu items, which should give FilterEnable=0 and
    // Skin=3 in the saved file; the test does not touch the others it looks for.
    Fmain->BXItemFilter->setChecked(false);
    Fmain->BXItemSkins[3]->setChecked(true);
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    const QString ini = configText();
    for (const char *line :
         {"WindowState=wsNormal", "FilterEnable=0", "ToolEnable=1", "Skin=3", "PageStyle=6", "Style=1",
          "sFont=9", "TabContact=1", "EditState", "IsShowMinIcon=1"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line;
    // The second start happens in the same process, so the first program is taken down and the
    // globals go back to their defaults. What the next window shows can then only come from the
    // file.
    FinishQvbook();
    resetGlobals();

    // The next start shows what was saved; with UDiskSave nothing of the layout is written.
    writeConfig(ini + "\n[Others]\nUDiskSave=1\n");
    startAndSettle();
    // isHidden() tells whether the panel itself was hidden, apart from the visibility of its
    // parents.
    EXPECT_TRUE(Fmain->PCPYfilter->isHidden());
    EXPECT_TRUE(Fmain->BXItemSkins[3]->isChecked());
    // Read after the start, not before, so that anything the start-up itself writes does not count
    // as a change made by the exit.
    const QString before = configText();
    // A real change of the layout; without it an exit that did save could write the same text and
    // go unnoticed.
    Fmain->BXItemFilter->setChecked(true);
    Fmain->TBtnExitClick();
    ASSERT_TRUE(closed());
    EXPECT_EQ(configText(), before);
}

// ---- user roles ----

TEST_F(FrameTest, ApplyUserGradeFollowsTheTableOfRoles) {
    startAndSettle();
    // -1: the role leaves the command as it was.
    struct Row {
        const char *name;
        // The columns stand for grades 0, 1 and 2; 1 means that the role allows the command and 0
        // that it refuses it.
        int admin, ordinary, readOnly;
    } rows[] = {
        {"BXItemTSave", 1, 1, 0},
        {"BXItemTAnalogy", 1, 1, 0},
        {"BXItemTAdd", 1, 1, 0},
        {"BXItemTOption", 1, 1, 0},
        {"BXItemTEdit", 1, 1, 0},
        {"BXItemTUndo", 1, 1, 0},
        {"BXItemTDel", 1, 0, 0},
        {"BXItemTUser", 1, 0, 0},
        {"TBtnExit", 1, 1, 1},
        {"TBtnLogin", 1, 1, 1},
        {"BXItemTPrint", 1, 1, 1},
        {"BXItemTView", 1, 1, 1},
        {"BXItemTRefresh", 1, 1, 1},
        {"mnuFileItem", 1, 1, 0},
        {"mnuEditItem", 1, 1, 0},
        {"BXItemUser", 1, 0, 0},
        {"BXItemOption", 1, 1, 0},
        {"BXItemFindSet", 1, 1, 0},
        {"BXItemCapture", 1, 1, 0},
        {"BXItemImport", 1, 1, -1},
        {"BXItemExport", 1, 0, -1},
        {"BXItemDelAll", 1, 0, -1},
        {"BXItemDelAllClass", 1, 0, -1},
        {"BXItemBatch", 1, 0, -1},
        {"BXItemAutoClass", 1, 0, -1},
        {"pmListNew", 1, 1, 0},
        {"pmGridEmpty", 1, 1, 0},
        {"pmGridAnalogy", 1, 1, 0},
        {"pmListDel", 1, 0, 0},
        {"pmGridDel", 1, 0, 0},
        {"pmGridDelEmptyName", 1, 0, 0},
        {"actStAdd", 1, 1, 0},
        {"actStAddSub", 1, 1, 0},
        {"actStEdit", 1, 1, 0},
        {"actStUp", 1, 1, 0},
        {"actStDown", 1, 1, 0},
        {"actStDel", 1, 0, 0},
        {"actStRange", -1, -1, 0},
        {"actPicPreview", 1, 1, 0},
        {"actPicSavePath", 1, 1, 0},
        {"actPicOpenFolder", 1, 1, 0},
        {"actPicDel", 1, 0, 0},
        {"pmPicDel", 1, 0, 0},
        {"BXItemRepair", 1, 1, 0},
        {"BXItemPinyinCheck", 1, 1, 0},
        {"BXItemCnBirthdayCheck", 1, 1, 0},
        {"BXItemCity", 1, 1, 0},
        {"BXItemAreaCheck", 1, 1, 0},
        {"BXItemSameName", 1, 1, 0},
        {"BXItemSameNumber", 1, 1, 0},
        {"actConDelete", 1, 0, 0},
        {"actConInsert", 1, 1, 0},
        {"actConEdit", 1, 1, 0},
        {"actConViewAll", 1, 1, 0},
        {"actConAdvSeach", 1, 1, 0},
        {"BXSItemConExport", 1, 1, 0},
        {"BXItemDelRecord", 1, 0, -1},
        {"BXItemExcel", 1, 0, -1},
        {"BXItemDiaryExport", 1, 0, -1},
        {"BXItemBackup", 1, 0, -1},
        {"BXItemRestore", 1, 0, -1},
        {"BXItemDiaryDelAll", 1, 0, -1},
        {"BXItemReplace", 1, 0, -1},
        {"pmMinOption", -1, -1, 0},
    };
    for (int grade = 0; grade <= 2; ++grade) {
        for (const Row &r : rows) {
            QAction *a = Fmain->findChild<QAction *>(QString::fromLatin1(r.name));
            ASSERT_NE(a, nullptr) << r.name;
            // Commands start allowed for grades 0 and 2 and refused for grade 1, so rows with -1
            // are tried from both sides: BXItemImport must stay allowed for grade 2, and
            // actStRange must stay refused for grade 1.
            TFmain::SetCommandAllowed(a, grade % 2 == 0); // the state "-" must leave alone
        }
        const bool before = grade % 2 == 0;
        UserGrade = grade; // the edit toggle's handler applies the role of the user again
        Fmain->ApplyUserGrade(grade);
        for (const Row &r : rows) {
            QAction *a = Fmain->findChild<QAction *>(QString::fromLatin1(r.name));
            const int want = grade == 0 ? r.admin : grade == 1 ? r.ordinary : r.readOnly;
            // The permission is kept as a property of its own, since an allowed command can still
            // be disabled while it is not ready.
            const bool allowed = a->property("gradeAllowed").toBool();
            // A negative entry expects the state from before the call. For grade 1, BXItemTDel has
            // 0 and must be refused, while BXItemTSave has 1 and must become allowed although it
            // started refused.
            EXPECT_EQ(allowed, want < 0 ? before : want == 1) << r.name << " grade " << grade;
            if (!allowed)
                EXPECT_FALSE(a->isEnabled()) << r.name;
            else
                EXPECT_EQ(a->isEnabled(), TFmain::IsCommandReady(a) && a->isVisible())
                    << r.name << " grade " << grade;
        }
        // The delete key of the two grids has no action of its own in the table, so these flags
        // carry the rule: only grade 0 may delete.
        EXPECT_EQ(Fmain->FGridDeleteAllowed, grade == 0);
        EXPECT_EQ(Fmain->FContactGridDeleteAllowed, grade == 0);
    }
    // Read-only media works as grade 2 with the File menu usable.
    ReadOnlyMedia = true;
    // The administrator's grade is passed on purpose: the medium outweighs it, and Save is refused
    // although the table allows it for grade 0.
    Fmain->ApplyUserGrade(0);
    EXPECT_TRUE(Fmain->mnuFile->menuAction()->isEnabled());
    EXPECT_FALSE(Fmain->mnuEdit->menuAction()->isEnabled());
    EXPECT_FALSE(Fmain->BXItemTSave->property("gradeAllowed").toBool());
    // A global that ApplyUserGrade() reads, so it is put back before the fixture closes the
    // program.
    ReadOnlyMedia = false;
}

TEST_F(FrameTest, ReadOnlyUserGetsEditModeSwitchedOff) {
    addUser("eve", "pw", 2, 5);
    pushModalHandler(loginAs("eve", "pw"));
    startAndSettle();
    // Both edit switches, the one on the toolbar and the one in the menu, must be off after the
    // login of a grade 2 user.
    EXPECT_FALSE(Fmain->BXItemTEdit->isChecked());
    EXPECT_FALSE(Fmain->BXItemRecordEdit->isChecked());
}

TEST_F(FrameTest, DueContactCheckAnnouncesEachDueRowOnce) {
    startAndSettle();
    DM->ADOCM.exec("INSERT INTO CLIENTINFO(ClientID, ClientName) VALUES('KH-1', 'a')");
    // The next contact is one minute ahead and not yet marked as reminded, so the row already
    // counts as due at the first check.
    DM->ADOCM.exec("INSERT INTO CONTACT(ClientID, NextContactDate, IsRemindOver) VALUES('KH-1', ?, 0)",
                   {db::dateTimeText(QDateTime::currentDateTime().addSecs(60))});
    QStringList found;
    QObject::connect(Fmain, &TFmain::dueContactsFound, Fmain, [&](const QStringList &ids) { found << ids; });
    // Keeps the event loop running so that the timer can fire; 20 s leave some margin over the
    // first check and end the wait early once a row is found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !found.isEmpty(); }, 20000)) << "first check after 15 s";
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(takeNoticeLog().size(), 1u);
}

// ---- screenshot ----

TEST_F(FrameTest, ScreenshotOfTheMainWindow) {
    startAndSettle();
    Fmain->resize(1000, 680);
    settle();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    const QString file = QStringLiteral(QV_ARTIFACT_DIR "/app_main_window.png");
    ASSERT_TRUE(Fmain->grab().save(file));
    // A lower limit on the file size, so that an empty or broken image does not pass as a
    // screenshot.
    EXPECT_GT(QFileInfo(file).size(), 1000);
    // The login and the user manager beside it, for a look.
    TFlogin login;
    login.cxCBoxName->setEditText("张三");
    login.show();
    EXPECT_TRUE(login.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/app_login.png")));
    TFuser users(Fmain);
    users.show();
    EXPECT_TRUE(users.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/app_users.png")));
    TFSplash splash;
    splash.Step("检查数据库版本...", 80);
    EXPECT_TRUE(splash.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/app_splash.png")));
    TFMinIcon prompt(Fmain);
    prompt.show();
    EXPECT_TRUE(prompt.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/app_close_prompt.png")));
}

TEST_F(FrameTest, WithoutATrayHidingMinimisesAndTheTaskBarRestoreAsksTheLogin) {
    // Replaced before the start, so the whole run believes that the desktop has no tray. Hiding
    // then has to minimise, because a hidden window could not be brought back by an icon.
    TrayAvailable = [] { return false; };
    addUser("bob", "pw");
    pushModalHandler(loginAs("bob", "pw"));
    startAndSettle();
    takeModalLog();
    Fmain->BXItemShowLogin->setChecked(true);
    Fmain->HideToTray();
    EXPECT_TRUE(Fmain->isMinimized());
    // The program treats the window as hidden although the task bar still shows it; this is what
    // makes a later restore ask for the login.
    EXPECT_FALSE(MainFormShown);

    // Restored from the task bar: back to minimised until the login is given.
    Fmain->windowHandle()->setWindowState(Qt::WindowNoState); // as the window manager does
    // The new state reaches the window as an event, so the login opens while the events run. With
    // no answer queued it is refused.
    settle();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_TRUE(Fmain->isMinimized()) << "the refused login keeps it down";

    pushModalHandler(loginAs("bob", "pw"));
    Fmain->TrayIconDblClick();
    EXPECT_FALSE(Fmain->isMinimized());
    EXPECT_TRUE(MainFormShown);
    EXPECT_TRUE(Fmain->mnuEdit->menuAction()->isEnabled());
    // Restoring changes the window state as well. Running its events here gives a second login the
    // chance to appear, and the log must still hold exactly one.
    settle();
    EXPECT_TRUE(takeModalLog() == QStringList{"Flogin"}) << "asked once";
}

TEST_F(FrameTest, FloatingWindowFollowsItsItemsAndKeepsItsPlace) {
    startAndSettle();
    ASSERT_TRUE(Fmain->FFloat) << "[FloatForm] Enable defaults to 1";
    EXPECT_TRUE(Fmain->FFloat->isVisible());
    EXPECT_TRUE(Fmain->BXItemFloat->isChecked());
    EXPECT_TRUE(Fmain->pmMinFloat->isChecked());
    // A place chosen by the test, so the values read from the file below cannot come from a
    // default.
    Fmain->FFloat->move(40, 50);
    // The item of the tray menu and the one in the main menu follow each other: unticking one
    // unticks the other and closes the window.
    Fmain->pmMinFloat->setChecked(false);
    EXPECT_FALSE(Fmain->BXItemFloat->isChecked());
    // The window is destroyed through the event loop, so the pointer is empty only after the
    // events have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Fmain->FFloat);
    // Read from the file while the program is still running: the place is saved when the floating
    // window closes, not at the exit.
    IniFile ini(dir.path("Config.ini"));
    EXPECT_EQ(ReadSetting(ini, "FPath", "Left").toInt(), 40);
    EXPECT_EQ(ReadSetting(ini, "FPath", "Top").toInt(), 50);
}

TEST_F(FrameTest, CalendarOpensUnderTheTreeOnToday) {
    startAndSettle();
    ASSERT_NE(Fmain->FXCale, nullptr);
    EXPECT_EQ(Fmain->FXCale->parentWidget(), Fmain->PnlCalendar);
    EXPECT_EQ(Fmain->FXCale->LCalendar->Date(), Today());
    // Handle 0 of a QSplitter is never shown; handle 1 is the first that can be dragged, between
    // the tree and the calendar.
    EXPECT_EQ(Fmain->SplitterCalendar->handle(1)->toolTip(), "显示/关闭日历");
    Fmain->resize(1000, 680);
    // Ticking the item opens the panel. The window gets its size first, so that the calendar has
    // room in the picture.
    Fmain->BXItemCalendar->setChecked(true);
    settle();
    EXPECT_TRUE(Fmain->PnlCalendar->isVisible());
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/app_main_window_calendar.png")));
}
