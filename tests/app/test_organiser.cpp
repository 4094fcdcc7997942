// The main window's reminders: the start-up reminder check, the blink of the tray icon and indicator,
// the reminder command and making a contact of the reminder window current.
#include "AppFixture.h"

#include "Uremind.h"

#include <QTableWidget>
#include <QThread>
#include <QToolButton>

using namespace qv;
using qvtest::AppTest;

namespace {

class OrganiserTest : public AppTest {
protected:
    // Contacts straight into the shipped database, before the start: one with a birthday today.
    void addContacts() {
        db::Connection c;
        c.open(dir.databasePath(), DatabasePassword(dir.folder()));
        c.exec("DELETE FROM CONTACT");
        c.exec("DELETE FROM CLIENTINFO");
        c.exec(
            "INSERT INTO CLIENTINFO(ClientID, ClientName, Birthday, RangeEdit) VALUES('KH-1', '寿星', ?, 0)",
            {db::dateText(QDate::currentDate().addYears(-40))});
        c.exec("INSERT INTO CLIENTINFO(ClientID, ClientName, RangeEdit) VALUES('KH-2', '路人', 0)");
    }
    void startAndSettle() {
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
    }
};

} // namespace

TEST_F(OrganiserTest, StartupCheckOpensTheWindowWithIsRemindAndSkipsAMissingSound) {
    addContacts();
    writeConfig("[Others]\nIsRemind=1\nIsWav=1\nWavPath=sound/none.wav\n");
    startAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([] { return Fmain->FRemind && Fmain->FRemind->isVisible(); }, 5000));
    EXPECT_EQ(Fmain->FRemind->Grids[0]->rowCount(), 1);
    EXPECT_EQ(Fmain->RzSPRemind->text(), "提醒(1)");
    EXPECT_FALSE(Fmain->RemindBlinking()) << "the window is open: the reminder is seen";
    EXPECT_TRUE(messages().isEmpty()) << "no box about the sound file";
}

TEST_F(OrganiserTest, WithoutIsRemindTheIconsBlinkUntilTheWindowOpens) {
    addContacts();
    writeConfig("[Others]\nIsRemind=0\nIsWav=0\n");
    startAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([] { return Fmain->RemindBlinking(); }, 5000));
    EXPECT_FALSE(Fmain->FRemind);
    // Lit and dark halves alternate every 0.7 s.
    ASSERT_TRUE(QTest::qWaitFor([] { return Fmain->FBlinkPhase; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !Fmain->FBlinkPhase; }, 3000));
    Fmain->BXItemRemind->trigger();
    ASSERT_TRUE(Fmain->FRemind);
    EXPECT_TRUE(Fmain->FRemind->isVisible());
    EXPECT_FALSE(Fmain->RemindBlinking());
    QTest::qWait(1600);
    EXPECT_FALSE(Fmain->FBlinkPhase) << "the blink has stopped";
    // The indicator opens the same window.
    Fmain->FRemind->close();
    QTest::qWait(0);
    Fmain->RzSPRemind->click();
    EXPECT_TRUE(Fmain->FRemind && Fmain->FRemind->isVisible());
}

TEST_F(OrganiserTest, DoubleClickMakesTheContactCurrent) {
    addContacts();
    writeConfig("[Others]\nIsRemind=0\n");
    startAndSettle();
    Fmain->ShowRemindWindow();
    ASSERT_EQ(Fmain->FRemind->Grids[0]->rowCount(), 1);
    if (DM->QryViewClient.isActive())
        DM->QryViewClient.locate("ClientID", "KH-2");
    Q_EMIT Fmain->FRemind->Grids[0]->cellDoubleClicked(0, 0);
    ASSERT_TRUE(DM->QryViewClient.isActive());
    EXPECT_EQ(DM->QryViewClient.text("ClientID"), "KH-1");
}

TEST_F(OrganiserTest, TheJobsStopWhenTheWindowCloses) {
    startAndSettle();
    const void *owner = Fmain;
    EXPECT_EQ(JobPool::instance().activeCount(owner), 2) << "blink and due-contact check repeat";
    Fmain->CloseMainWindow();
    EXPECT_EQ(JobPool::instance().activeCount(owner), 0);
    EXPECT_EQ(JobPool::instance().runningCount(owner), 0);
}

TEST_F(OrganiserTest, TimerBRemindsOfABackupThirtyDaysOld) {
    struct Row {
        int daysAgo;
        bool bakRemind;
        bool reminded;
    } rows[] = {{30, true, true}, {29, true, false}, {90, false, false}};
    for (const Row &r : rows) {
        writeConfig(QStringLiteral("[Others]\nIsRemind=0\nBakRemind=%1\nLastBakDate=%2\n")
                        .arg(r.bakRemind ? 1 : 0)
                        .arg(db::dateText(QDate::currentDate().addDays(-r.daysAgo))));
        startAndSettle();
        takeNoticeLog();
        Fmain->TimerB->setInterval(20);
        Fmain->TimerB->start();
        auto backupNotices = [] {
            int n = 0;
            for (const auto &m : takeNoticeLog())
                n += m.text.contains("备份") ? 1 : 0;
            return n;
        };
        int seen = 0;
        EXPECT_EQ(QTest::qWaitFor([&] { return (seen += backupNotices()) > 0; }, 300), r.reminded)
            << r.daysAgo << " days";
        EXPECT_EQ(seen, r.reminded ? 1 : 0) << r.daysAgo << " days";
        QTest::qWait(100);
        EXPECT_EQ(backupNotices(), 0) << "once a run";
        FinishQvbook();
    }
}

TEST_F(OrganiserTest, AHiddenStartWithALoginToComeOnlyBlinks) {
    addContacts();
    addUser("bob", "pw");
    writeConfig("[Others]\nIsMinToTaskbar=1\nIsRemind=1\nIsWav=0\n");
    ASSERT_TRUE(start());
    settle();
    ASSERT_TRUE(LoginOwed);
    ASSERT_TRUE(QTest::qWaitFor([] { return Fmain->RemindBlinking(); }, 5000));
    EXPECT_FALSE(Fmain->FRemind) << "no contact shown before the login";
}

TEST(JobPoolCancel, HandOversOfAnEndedJobAreDroppedWithItsOwner) {
    // The start-up reminder check ends right after handing its counts over; the main window may close
    // before the hand-over runs.
    JobPool &jobs = JobPool::instance();
    int owner = 0;
    std::atomic<bool> go{false};
    bool ran = false;
    jobs.post(&owner, JobPool::Where::Worker, [&](const JobToken &token) {
        while (!go.load())
            QThread::msleep(1);
        token.postToMain([&] { ran = true; });
    });
    QCoreApplication::processEvents(); // the job starts
    go = true;
    for (int i = 0; i < 2000 && jobs.runningCount(&owner) > 0; ++i)
        QThread::msleep(1);
    ASSERT_EQ(jobs.runningCount(&owner), 0);
    jobs.cancel(&owner);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
