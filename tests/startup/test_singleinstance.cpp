// The single-instance guard: two copies in this process, and second copies in child processes.
#include "Msg.h"
#include "USingleInstance.h"
#include "Udm.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

namespace {

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        static int run = 0;
        ++run;
        // Names of this test only, so a running program or another test run is never met.
        mutex = QStringLiteral("qvtest-%1-%2-mutex").arg(::getpid()).arg(run);
        message = QStringLiteral("qvtest-%1-%2-message").arg(::getpid()).arg(run);
        clearMsgAnswers();
        takeMsgLog();
        ThvTrasOneInstComp::QuitRequest = [this] { ++quits; };
    }
    void TearDown() override { ThvTrasOneInstComp::QuitRequest = nullptr; }

    std::unique_ptr<ThvTrasOneInstComp> copy(const QString &text = {}) {
        auto c = std::make_unique<ThvTrasOneInstComp>();
        c->SetMutex(mutex);
        c->SetMessage(message);
        c->Text = text;
        return c;
    }

    // Waits for the boxes the woken copy shows.
    std::vector<MsgRequest> boxesAfterWake(int expected = 1) {
        std::vector<MsgRequest> all;
        (void)QTest::qWaitFor(
            [&] {
                for (auto &b : takeMsgLog())
                    all.push_back(b);
                return int(all.size()) >= expected;
            },
            5000);
        return all;
    }

    QString mutex, message;
    int quits = 0;
};

} // namespace

TEST_F(SingleInstance, SecondCopyWakesTheFirstAndEnds) {
    QWidget window;
    window.showMinimized();
    auto first = copy(QStringLiteral("程序已经在运行"));
    first->MainForm = &window;
    first->Loaded();
    EXPECT_TRUE(first->Armed());
    EXPECT_FALSE(first->AnotherInstance());
    EXPECT_EQ(quits, 0);

    int told = 0;
    ApplicationTitle = QStringLiteral("Orlina通讯录");
    auto second = copy();
    second->OnAnotherInstance = [&] { ++told; };
    second->Loaded();
    EXPECT_TRUE(second->AnotherInstance());
    EXPECT_FALSE(second->Armed());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(quits, 1);

    const auto boxes = boxesAfterWake();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("程序已经在运行"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Orlina通讯录")); // Title empty: the program's title
    ApplicationTitle.clear();
    EXPECT_EQ(boxes[0].buttons, MsgOk);
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(SingleInstance, HiddenCopyComesBackThroughItsOwnRestore) {
    QWidget window; // hidden, as in the notification area
    int restores = 0;
    auto first = copy(QStringLiteral("程序已经在运行"));
    first->Title = QStringLiteral("提示");
    first->MainForm = &window;
    first->OnRestoreFromTray = [&] { ++restores; };
    first->Loaded();
    copy()->Loaded();
    const auto boxes = boxesAfterWake();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(restores, 1);
    // The guard never shows the window itself: the window's restore asks for a login that is owed.
    EXPECT_TRUE(window.isHidden());
}

TEST_F(SingleInstance, DisabledCopyLetsFurtherCopiesStart) {
    auto first = copy();
    first->Loaded();
    ASSERT_TRUE(first->Armed());
    first->SetEnabled(false); // [Others] IsRunOne = 0 at the settings load
    EXPECT_FALSE(first->Armed());

    auto second = copy();
    second->Loaded();
    EXPECT_FALSE(second->AnotherInstance());
    EXPECT_TRUE(second->Armed());
    EXPECT_EQ(quits, 0);

    // Switched on again while another copy holds the name: it does not take it from that copy.
    first->SetEnabled(true);
    EXPECT_FALSE(first->Armed());
    EXPECT_TRUE(second->Armed());
    second.reset();
    auto third = copy();
    third->Loaded();
    EXPECT_FALSE(third->AnotherInstance());

    // Disabled before loading: no check at all.
    auto quiet = copy();
    quiet->SetEnabled(false);
    quiet->Loaded();
    EXPECT_FALSE(quiet->AnotherInstance());
    EXPECT_FALSE(quiet->Armed());
    EXPECT_EQ(quits, 0);
}

TEST_F(SingleInstance, OnlyTheRegisteredMessageWakes) {
    auto first = copy(QStringLiteral("程序已经在运行"));
    first->Loaded();
    for (const QByteArray &data : {QByteArray("other-message\n"), QByteArray(4096, 'x'), QByteArray()}) {
        QLocalSocket s;
        s.connectToServer(first->ServerName());
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write(data);
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();
    }
    QTest::qWait(200);
    EXPECT_TRUE(takeMsgLog().empty());
    copy()->Loaded();
    EXPECT_EQ(boxesAfterWake().size(), 1u);
}

TEST_F(SingleInstance, NamesAreFixedOnceLoaded) {
    ThvTrasOneInstComp c;
    const QString today = DateToStr(QDate::currentDate());
    EXPECT_EQ(c.Mutex(), today + QStringLiteral("-mutex"));
    EXPECT_EQ(c.Message(), today + QStringLiteral("-message"));
    EXPECT_TRUE(c.Enabled());
    c.SetMutex(mutex);
    c.SetMessage(message);
    c.SetMutex({});
    EXPECT_EQ(c.Mutex(), today + QStringLiteral("-mutex"));
    c.SetMutex(mutex);
    c.Loaded();
    try {
        c.SetMutex(QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const OneInstCompError &e) {
        EXPECT_STREQ(e.what(), "you can't change Mutex property at runtime!");
    }
    try {
        c.SetMessage(QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const OneInstCompError &e) {
        EXPECT_STREQ(e.what(), "you can't change Message property at runtime!");
    }
    EXPECT_EQ(c.Mutex(), mutex);
    // Long and non-ASCII names still give usable file names.
    auto odd = std::make_unique<ThvTrasOneInstComp>();
    odd->SetMutex(mutex + QStringLiteral("/通讯录/").repeated(20));
    odd->SetMessage(message + QStringLiteral("/通讯录/").repeated(20));
    odd->Loaded();
    EXPECT_TRUE(odd->Armed());
    EXPECT_LT(odd->ServerName().toUtf8().size(), 108);
}

TEST_F(SingleInstance, SecondCopyInAnotherProcessEndsWithExitCodeZero) {
    auto first = copy(QStringLiteral("程序已经在运行"));
    first->Loaded();
    QProcess child;
    child.start(QStringLiteral(HVONE_CHILD), {QStringLiteral("check"), mutex, message});
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), QByteArray("another"));
    EXPECT_EQ(boxesAfterWake().size(), 1u);

    // With the first copy gone, the next one is the first.
    first.reset();
    child.start(QStringLiteral(HVONE_CHILD), {QStringLiteral("check"), mutex, message});
    ASSERT_TRUE(child.waitForFinished(15000));
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), QByteArray("first"));
}

TEST_F(SingleInstance, NameOfACopyThatDiedIsTakenOver) {
    QProcess holder;
    holder.start(QStringLiteral(HVONE_CHILD), {QStringLiteral("hold"), mutex, message});
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 15000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("armed"));
    auto probe = copy();
    probe->Loaded();
    EXPECT_TRUE(probe->AnotherInstance());
    probe.reset();

    holder.kill(); // no clean-up: the lock file and the socket stay behind
    ASSERT_TRUE(holder.waitForFinished(15000));
    auto next = copy(QStringLiteral("程序已经在运行"));
    next->Loaded();
    EXPECT_FALSE(next->AnotherInstance());
    EXPECT_TRUE(next->Armed());
    // It listens in place of the dead copy: a further copy wakes it.
    auto later = copy();
    later->Loaded();
    EXPECT_TRUE(later->AnotherInstance());
    EXPECT_EQ(boxesAfterWake().size(), 1u);
}

TEST_F(SingleInstance, ProgramGuardRefusesTheStartOfASecondCopy) {
    SingleInstanceScope = QStringLiteral("-") + mutex;
    ASSERT_TRUE(StartSingleInstance());
    ASSERT_NE(hvOne, nullptr);
    EXPECT_EQ(hvOne->Mutex(), QStringLiteral("2009-5-28-mutex") + SingleInstanceScope);
    EXPECT_EQ(hvOne->Message(), QStringLiteral("2009-5-28-message") + SingleInstanceScope);
    EXPECT_TRUE(hvOne->Armed());

    // A second start of the program, seen from its own side.
    ThvTrasOneInstComp *running = hvOne;
    hvOne = nullptr;
    EXPECT_FALSE(StartSingleInstance());
    EXPECT_EQ(quits, 1);
    FinishSingleInstance();
    const auto boxes = boxesAfterWake();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("程序已经在运行"));

    hvOne = running;
    FinishSingleInstance();
    EXPECT_EQ(hvOne, nullptr);
    EXPECT_TRUE(StartSingleInstance()); // the name was released with the guard
    FinishSingleInstance();
    SingleInstanceScope.clear();
}

TEST_F(SingleInstance, ProgramGuardIsKeyedByTheProgramFolder) {
    SingleInstanceScope = QStringLiteral("-") + mutex;
    QTemporaryDir a, b;
    ASSERT_TRUE(QFile::link(a.path(), b.path() + "/a-link"));
    ASSERT_TRUE(StartSingleInstance(a.path() + "/"));
    EXPECT_TRUE(hvOne->Mutex().contains(ProgramFolderKey(a.path())));
    ThvTrasOneInstComp *first = hvOne;
    hvOne = nullptr;

    // Another installation runs beside the first one.
    EXPECT_TRUE(StartSingleInstance(b.path()));
    EXPECT_TRUE(hvOne->Armed());
    FinishSingleInstance();
    // The first installation again, reached through a link: refused and the first copy is woken.
    EXPECT_FALSE(StartSingleInstance(b.path() + "/a-link"));
    EXPECT_EQ(quits, 1);
    FinishSingleInstance();
    EXPECT_EQ(boxesAfterWake().size(), 1u);

    hvOne = first;
    FinishSingleInstance();
    SingleInstanceScope.clear();
}
