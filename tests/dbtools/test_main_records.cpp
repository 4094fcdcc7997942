// The main window's side of the database tools: the attachment page's commands and roles, the log
// viewer and the repair from the Tools menu, and the repair window closing at a login.
#include "AppFixture.h"

#include "UAttach.h"
#include "URepair.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

using namespace qv;
using qvtest::AppTest;

namespace {

class MainRecordsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
        DM->ADOCM.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES"
                       " ('KH-1', '张三', '2024-01-02', 0), ('KH-2', '李四', '2024-01-02', 0)");
        openContacts();
        Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetAttach);
    }
    QString userFile(const QString &name, const QByteArray &content) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir files;
};

} // namespace

TEST_F(MainRecordsTest, AttachmentPageFollowsTheContact) {
    IsShowAttMode = false;
    SaveAttMode = AttLink;
    TAttachPage::OpenFilesChooser = [this](QWidget *) {
        return QStringList{userFile("合同.pdf", "pdf"), userFile("照片.jpg", "jpg!")};
    };
    ASSERT_TRUE(Fmain->actAttAdd->isEnabled());
    Fmain->actAttAdd->trigger();
    EXPECT_EQ(DM->qryAttach.recordCount(), 2);
    QFile::remove(files.filePath("照片.jpg"));
    Fmain->RefreshAttachments();
    Fmain->resize(900, 640);
    Fmain->show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/TFmain_attach.png"));

    // The other contact has none; back to the first, the list is there again.
    DM->QryViewClient.moveTo(1);
    EXPECT_EQ(DM->qryAttach.recordCount(), 0);
    DM->QryViewClient.moveTo(0);
    EXPECT_EQ(DM->qryAttach.recordCount(), 2);

    // Opening goes to the desktop's program; a file that has gone says so.
    opened.clear();
    Fmain->cxGridAttachDB->selectRow(0);
    Fmain->actAttOpen->trigger();
    EXPECT_EQ(opened, QStringList{files.filePath("合同.pdf")});
    Fmain->cxGridAttachDB->selectRow(1);
    Fmain->actAttOpen->trigger();
    EXPECT_TRUE(messages().last().contains("附件文件不存在"));

    // Deleting asks first.
    pushMsgAnswer(MsgYes);
    Fmain->actAttDel->trigger();
    EXPECT_EQ(DM->qryAttach.recordCount(), 1);

    // Nothing is added to a record that is being inserted: it is saved first.
    DM->QryViewClient.edit();
    Fmain->actAttAdd->trigger();
    EXPECT_TRUE(messages().last().contains("请先选择一个联系人"));
    DM->QryViewClient.cancel();
    TAttachPage::OpenFilesChooser = nullptr;
    IsShowAttMode = true;
    SaveAttMode = AttCopy;
}

TEST_F(MainRecordsTest, CommandsFollowTheRoles) {
    struct Case {
        int grade;
        bool add, open, del, log, repair;
    } cases[] = {{0, true, true, true, true, true}, {1, true, true, false, true, true},
                 {2, false, false, false, false, false}};
    for (const Case &c : cases) {
        UserGrade = c.grade;
        Fmain->ApplyUserGrade(c.grade);
        EXPECT_EQ(Fmain->actAttAdd->isEnabled(), c.add) << c.grade;
        EXPECT_EQ(Fmain->actAttRename->isEnabled(), c.add) << c.grade;
        EXPECT_EQ(Fmain->actAttOpen->isEnabled(), c.open) << c.grade;
        EXPECT_EQ(Fmain->actAttSave->isEnabled(), c.open) << c.grade;
        EXPECT_EQ(Fmain->actAttDel->isEnabled(), c.del) << c.grade;
        EXPECT_EQ(Fmain->BXItemLog->isEnabled(), c.log) << c.grade;
        EXPECT_EQ(Fmain->BXItemRepair->isEnabled(), c.repair) << c.grade;
    }
    // Browsing uses the read-only rules, but an administrator still opens attachments.
    UserGrade = 0;
    Fmain->ApplyUserGrade(0);
    Fmain->BXItemTEdit->setChecked(true);
    EXPECT_TRUE(Fmain->actAttAdd->isEnabled());
    Fmain->BXItemTEdit->setChecked(false);
    EXPECT_FALSE(Fmain->actAttAdd->isEnabled());
    EXPECT_TRUE(Fmain->actAttOpen->isEnabled());
    EXPECT_TRUE(Fmain->mnuTool->actions().contains(Fmain->BXItemLog));
    EXPECT_TRUE(Fmain->tbAttach->actions().contains(Fmain->actAttAdd));
}

TEST_F(MainRecordsTest, ToolsMenuOpensTheLogAndTheRepair) {
    takeModalLog();
    Fmain->BXItemLog->trigger();
    Fmain->BXItemRepair->trigger();
    EXPECT_EQ(takeModalLog(), (QStringList{"Flog", "FRepair"}));

    // A login closes an open repair window.
    TFRepair w;
    w.show();
    Fmain->CloseToolWindows();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainRecordsTest, RepairFromTheMenuWhileTheContactsAreShown) {
    // The grid's query is open on the file the repair replaces.
    DM->ADOCM.exec("INSERT INTO CONTACT(ClientID, Remark) VALUES('KH-GONE', 'orphan')");
    ASSERT_TRUE(DM->QryViewClient.isActive());
    bool mended = false;
    pushModalHandler([&](QDialog &d) {
        auto &w = dynamic_cast<TFRepair &>(d);
        w.BtnCheckClick();
        pushMsgAnswer(MsgYes);
        pushMsgAnswer(MsgOk);
        w.BtnRepairClick();
        mended = !w.BtnRepair->isEnabled();
        return int(QDialog::Rejected);
    });
    Fmain->BXItemRepair->trigger();
    EXPECT_TRUE(mended);
    EXPECT_TRUE(messages().contains(" 数据库修复成功！"));
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CONTACT WHERE ClientID = 'KH-GONE'").toInt(), 0);
    EXPECT_FALSE(Fmain->PageControlM->isEnabled()) << "the editor waits for a class to be chosen";
    EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CLIENTINFO").toInt(), 2);
}
