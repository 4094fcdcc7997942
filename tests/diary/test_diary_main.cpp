// The diary and text-message pages inside the main window, and the Diary menu's two commands.
#include "AppFixture.h"
#include "DiaryStore.h"
#include "Udiary.h"
#include "UdiaryExport.h"
#include "Usms.h"

#include <QDir>
#include <QImage>

using namespace qv;

namespace {

// Tests here read results back through diaryRows(), which counts rows in the DIARY table itself,
// so an expectation about stored entries doesn't depend on what the page happens to display.
class DiaryMainTest : public qvtest::AppTest {
protected:
    void startAndSettle() {
        ASSERT_TRUE(start());
        settle();
        // Messages logged during start-up are taken away here, so the counts in the tests start
        // from nothing.
        takeMsgLog();
    }
    // Saves e1, e2 and e3, dated 1, 2 and 3 January 2024 at 09:00, through the store and not
    // through the page. An open page therefore isn't told about them.
    void addEntries() {
        for (int i = 1; i <= 3; ++i) {
            TDiaryEntry e;
            e.ID = QStringLiteral("e%1").arg(i);
            e.Wtime = QDateTime(QDate(2024, 1, i), QTime(9, 0));
            e.Subject = QStringLiteral("第%1天").arg(i);
            e.Doc = QStringLiteral("<p>内容</p>");
            SaveDiaryEntry(DM->ADOCM, e);
        }
    }
    int diaryRows() { return DM->ADOCM.scalar("SELECT COUNT(*) FROM DIARY").toInt(); }
};

} // namespace

TEST_F(DiaryMainTest, PagesSitBesideTheAddressBookAndReadOnShow) {
    startAndSettle();
    EXPECT_TRUE(Fmain->pgcmenu->isTabEnabled(1));
    EXPECT_TRUE(Fmain->pgcmenu->isTabEnabled(2));
    EXPECT_EQ(Fmain->FDiary->parentWidget(), Fmain->TabSheetDiary);
    EXPECT_EQ(Fmain->FSms->parentWidget(), Fmain->TabSheetSms);
    addEntries();
    // The entries were added after start-up, so the single match for 2 January below also shows
    // that the page reads the table when it is shown.
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetDiary);
    Fmain->FDiary->SelectDay(QDate(2024, 1, 2));
    EXPECT_EQ(Fmain->FDiary->lvDiary->count(), 1);
    // The address book's commands wait while the diary is shown; the diary's own Alt+N works.
    Fmain->BtnEmptyClick();
    // The refused command gives one message. Reading messages() also starts a new count: the 2
    // expected at the end of this test leaves this one out.
    EXPECT_EQ(messages().size(), 1u);
    Fmain->FDiary->actDiaryNew->trigger();
    ASSERT_TRUE(Fmain->FDiary->CurrentEntry().has_value());
    // A new entry takes the day selected in the page, 2 January, and not today's date.
    EXPECT_EQ(Fmain->FDiary->CurrentEntry()->Wtime.date(), QDate(2024, 1, 2));
    // Leaving the page with an unsaved entry asks first; Cancel stays.
    pushMsgAnswer(MsgCancel);
    // The question is asked inside setCurrentWidget, so its answer has to be queued before the
    // switch. After Cancel the tab control is back on the diary page by the time the call returns.
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetAddress);
    EXPECT_EQ(Fmain->pgcmenu->currentWidget(), Fmain->TabSheetDiary);
    pushMsgAnswer(MsgNo);
    // No drops the unsaved entry and lets the switch go on. The table still holds the three added
    // rows, and the page no longer counts as modified.
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetSms);
    EXPECT_EQ(Fmain->pgcmenu->currentWidget(), Fmain->TabSheetSms);
    EXPECT_EQ(diaryRows(), 3);
    EXPECT_FALSE(Fmain->FDiary->IsModified());
    // Going back and leaving again with nothing changed must not ask, which the message count
    // below confirms.
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetDiary);
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetAddress);
    EXPECT_EQ(messages().size(), 2u); // the two questions above, none since
}

TEST_F(DiaryMainTest, DeleteAllAsksTwiceAndIsForAdministratorsOnly) {
    startAndSettle();
    addEntries();
    EXPECT_TRUE(Fmain->BXItemDiaryDelAll->isEnabled());
    EXPECT_TRUE(Fmain->BXItemDiaryExport->isEnabled());
    // No at either question keeps everything.
    for (int yes = 0; yes < 2; ++yes) {
        // Round 0 queues just No, so the first question ends it with 1 message. Round 1 queues Yes
        // then No, so the second question ends it with 2 messages. The rows stay at 3 both times.
        for (int i = 0; i < yes; ++i)
            pushMsgAnswer(MsgYes);
        pushMsgAnswer(MsgNo);
        Fmain->BXItemDiaryDelAll->trigger();
        EXPECT_EQ(messages().size(), static_cast<size_t>(yes + 1));
        EXPECT_EQ(diaryRows(), 3);
    }
    pushMsgAnswer(MsgYes);
    pushMsgAnswer(MsgYes);
    Fmain->BXItemDiaryDelAll->trigger();
    // Two questions, then the result with the number of entries removed. The whole list is
    // compared, so an additional message would fail the test too.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("你确定要删除全部日记吗？"),
                                       QStringLiteral("删除后将不能恢复，真的要删除全部日记吗？"),
                                       QStringLiteral("已删除全部日记，共 3 篇。")}));
    EXPECT_EQ(diaryRows(), 0);
    // The log line has its own wording, apart from the message shown to the user, and carries the
    // same count of 3.
    EXPECT_EQ(xlogRows(QStringLiteral("删除了全部日记,共3篇")), 1);

    // Ordinary users: the command is off and its handler refuses as well.
    addEntries();
    UserGrade = 1;
    Fmain->ApplyUserGrade(1);
    EXPECT_FALSE(Fmain->BXItemDiaryDelAll->isEnabled());
    EXPECT_FALSE(Fmain->BXItemDiaryExport->isEnabled());
    // Triggering a disabled QAction does nothing, so the handler is called directly to reach its
    // own check of the grade. It refuses silently: no message, and the three new rows stay.
    Fmain->BXItemDiaryDelAllClick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(diaryRows(), 3);
}

TEST_F(DiaryMainTest, ExportCommandWritesTheChosenFile) {
    startAndSettle();
    addEntries();
    const QString file = dir.path("export/日记.txt");
    QDir().mkpath(dir.path("export"));
    // Starts at -1 so that a handler that never ran can't be mistaken for an export of 0 entries.
    int exported = -1;
    // The handler runs while the dialog is open, during the trigger() call below, so the locals
    // captured by reference are still alive. The cast to a reference throws if some other dialog
    // turns up.
    pushModalHandler([&](QDialog &d) {
        auto &w = dynamic_cast<TFdiaryExport &>(d);
        w.rbRange->setChecked(true);
        w.dtFrom->setDate(QDate(2024, 1, 2));
        w.dtTo->setDate(QDate(2024, 1, 3));
        w.rbText->setChecked(true);
        w.EdtFile->setText(file);
        const bool ok = w.btnOKClick();
        // The count is copied out because the dialog belongs to the command and can't be relied on
        // after it returns.
        exported = w.Exported;
        return ok ? QDialog::Accepted : QDialog::Rejected;
    });
    Fmain->BXItemDiaryExport->trigger();
    // Both ends of the range count: from 2 to 3 January gives the entries of both days, and the
    // one of 1 January is left out.
    EXPECT_EQ(exported, 2);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("导出完成，共导出 2 篇日记。")});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("第2天")));
    EXPECT_FALSE(text.contains(QStringLiteral("第1天")));
}

TEST_F(DiaryMainTest, ScreenshotsOfBothPages) {
    startAndSettle();
    addEntries();
    Fmain->resize(1000, 640);
    Fmain->show();
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetDiary);
    TFdiary &d = *Fmain->FDiary;
    d.SetDayTreeVisible(true);
    d.SelectDay(QDate(2024, 1, 2));
    d.actDiaryNewExecute();
    d.EdtSubject->setText(QStringLiteral("春节前的准备"));
    d.cbWeather->setCurrentIndex(1);
    d.cbMode->setCurrentText(QStringLiteral("开心"));
    d.RichEditDiary->setHtml(
        QStringLiteral("<p><b>今天</b>去超市买了年货：</p><ul><li>春联和福字</li><li>糖果、瓜子</li>"
                       "</ul><p style=\"color:#c00000\">记得给爷爷奶奶打电话拜年！</p>"));
    // The entry is saved before the picture is taken; a failed save ends the test here.
    ASSERT_TRUE(d.actDiarySaveExecute());
    settle();
    QDir().mkpath(QV_ARTIFACT_DIR);
    const QString diaryShot = QStringLiteral(QV_ARTIFACT_DIR "/diary-page.png");
    ASSERT_TRUE(Fmain->grab().save(diaryShot));
    // Loading the file again shows that a readable image was written, beyond save() reporting
    // success.
    EXPECT_FALSE(QImage(diaryShot).isNull());

    // A private entry before its password.
    d.actDiaryNewExecute();
    d.EdtSubject->setText(QStringLiteral("私人日记"));
    d.RichEditDiary->setPlainText(QStringLiteral("不给别人看"));
    d.SetEntryPrivate(QStringLiteral("pw"), QStringLiteral("小狗的名字"));
    ASSERT_TRUE(d.actDiarySaveExecute());
    // The entry is opened again by its ID, so the picture shows it as a reader meets it before
    // giving the password, not as its writer just left it.
    ASSERT_TRUE(d.OpenEntry(d.CurrentEntry()->ID));
    settle();
    Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/diary-locked.png"));

    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetSms);
    TFsms &s = *Fmain->FSms;
    DM->ADOCM.exec("INSERT INTO CLIENTINFO(ClientID, ClientName, MobileTel, RangeEdit) VALUES"
                   "('KH-1', '张三', '13912345678', 0), ('KH-2', '李四', '1380000', 0)");
    // The query gives the name first and then the two number columns; MobileTel2 was not set for
    // either contact.
    s.AddContactsOf("SELECT ClientName, MobileTel, MobileTel2 FROM CLIENTINFO ORDER BY ClientID");
    s.EdtMobile->setText(QStringLiteral("15000001111, 13912345678"));
    s.btnAddMobileClick();
    s.MemoText->setPlainText(QStringLiteral("新年快乐！祝您和家人身体健康，万事如意。"));
    s.chkName->setChecked(true);
    settle();
    const QString smsShot = QStringLiteral(QV_ARTIFACT_DIR "/sms-page.png");
    ASSERT_TRUE(Fmain->grab().save(smsShot));
    s.PageSms->setCurrentWidget(s.TabSheetConfig);
    settle();
    Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/sms-config.png"));
    // Four numbers went in and two remain: 13912345678 comes from the contact and again from the
    // typed list but counts once, 15000001111 is new, and the seven-digit 1380000 is not taken.
    EXPECT_EQ(s.Recipients().items().size(), 2);
}

TEST_F(DiaryMainTest, ClosingAsksAboutAnUnsavedEntry) {
    startAndSettle();
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetDiary);
    Fmain->FDiary->actDiaryNewExecute();
    Fmain->FDiary->EdtSubject->setText(QStringLiteral("未保存"));
    pushMsgAnswer(MsgCancel);
    // Cancel at the save question makes the close query answer false, and nothing is written.
    EXPECT_FALSE(Fmain->FormCloseQuery());
    EXPECT_EQ(diaryRows(), 0);
    // Yes saves the entry. The number of later questions is left open, so the result of this
    // second close query isn't checked, only its first message.
    pushMsgAnswer(MsgYes);
    pushMsgAnswer(MsgNo); // and whatever the close asks next
    pushMsgAnswer(MsgNo);
    Fmain->FormCloseQuery();
    EXPECT_EQ(messages().front(), QStringLiteral("当前日记已经修改，是否保存？"));
    db::Connection c; // the close query let the connection go
    // The row is read through a separate connection, which shows that the entry reached the
    // database file and not just the page.
    c.open(dir.databasePath(), DatabasePassword(dir.folder()), true);
    EXPECT_EQ(c.scalar("SELECT Subject FROM DIARY").toString(), QStringLiteral("未保存"));
}

TEST_F(DiaryMainTest, HelpOpensEachPagesTopic) {
    startAndSettle();
    opened.clear(); // the first run opens the product page
    QDir().mkpath(dir.path("help"));
    // The topics are empty files, since the test looks only at which path gets opened.
    for (const char *name : {"Diary.htm", "Sms.htm"}) {
        QFile f(dir.path(QStringLiteral("help/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Fmain->FDiary->actDiaryHelp->trigger();
    Fmain->FSms->btnHelp->click();
    // Asserted, not just expected, because the lines below index both elements.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith("help/Diary.htm")) << opened[0].toStdString();
    EXPECT_TRUE(opened[1].endsWith("help/Sms.htm")) << opened[1].toStdString();
}
