// Auto-closing message boxes, through the real Qt boxes of the message module.
#include "AutoClose.h"
#include "Msg.h"
#include "QtMsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A message box blocks its caller, so the captions are gathered by a timer that keeps firing
// inside the box's own event loop.
struct AutoCloseTest : ::testing::Test {
    QStringList captions; // every caption the open box showed, in order
    QTimer watch;

    void SetUp() override {
        clearMsgAnswers();
        installQtMsgHandler();
        watch.setInterval(20);
        // Records a caption only when it differs from the last one, so a text shown for many ticks
        // gives one entry.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (QWidget *box = QApplication::activeModalWidget())
                if (captions.isEmpty() || captions.last() != box->windowTitle())
                    captions << box->windowTitle();
        });
        watch.start();
    }
    // Stops the polling first, then clears the armed state, the handler and the log, which would
    // otherwise carry over into the next test.
    void TearDown() override {
        watch.stop();
        DisarmDlgAutoClose();
        setMsgHandler(nullptr);
        takeMsgLog();
    }
    // The captions from the first tick on (the box shows its own caption until then).
    std::string countdown() const {
        // Drops only a leading plain caption; one that came back later would stay in the result
        // and fail the comparison.
        QStringList c = captions;
        if (!c.isEmpty() && c.first() == "提示")
            c.removeFirst();
        return c.join("|").toStdString();
    }
    static int yesNo(int defaultButton) {
        return msgBox("继续吗？", "提示", MsgIcon::Question, MsgYes | MsgNo, defaultButton);
    }
};

} // namespace

// The number shown is the time left in seconds, rounded up: 2500 ms starts at (3) and 300 ms at
// (1). The lower bound of 2400 ms leaves some slack for timer precision.
TEST_F(AutoCloseTest, CountsDownAndAnswersWithTheDefaultButton) {
    QElapsedTimer clock;
    clock.start();
    ArmDlgAutoClose(2500, true, true);
    EXPECT_EQ(yesNo(MsgNo), MsgNo);
    EXPECT_GE(clock.elapsed(), 2400);
    EXPECT_EQ(countdown(), "(3)  提示|(2)  提示|(1)  提示");
    EXPECT_FALSE(DlgAutoCloseArmed());

    captions.clear();
    ArmDlgAutoClose(300, true, true);
    EXPECT_EQ(yesNo(MsgYes), MsgYes);
    EXPECT_EQ(countdown(), "(1)  提示");
}

TEST_F(AutoCloseTest, WithoutEnterTheBoxIsClosedAndGivesItsCancelAnswer) {
    // The default button is Yes but the answer must be No, which shows that the default plays no
    // part when the last flag is false.
    ArmDlgAutoClose(300, false, false);
    EXPECT_EQ(yesNo(MsgYes), MsgNo);
    // Compares the raw list, because countdown() would drop this lone plain caption.
    EXPECT_EQ(captions.join("|").toStdString(), "提示"); // no countdown asked for
    ArmDlgAutoClose(300, false, false);
    EXPECT_EQ(msgBox("x", "提示", MsgIcon::Question, MsgOk | MsgCancel, MsgOk), MsgCancel);
}

TEST_F(AutoCloseTest, InputBoxesCloseToo) {
    QString value = "张三";
    ArmDlgAutoClose(300, true, true);
    EXPECT_TRUE(inputBox("输入", "姓名", value));
    EXPECT_EQ(value, "张三");
    // Only the last flag differs from the call above: true accepts the input, false cancels it.
    ArmDlgAutoClose(300, true, false);
    EXPECT_FALSE(inputBox("输入", "姓名", value));
}

TEST_F(AutoCloseTest, ABoxAnsweredEarlyDisarmsWithoutTouchingTheGoneWindow) {
    // The delay is given in whole seconds here, and 0 starts the countdown at 5.
    const struct {
        int seconds;
        const char *first;
    } rows[] = {{10, "(10)  提示"}, {0, "(5)  提示"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.seconds);
        captions.clear();
        SetDlgAutoClose(r.seconds, true);
        // Must be scheduled before yesNo(), which does not return until the box is answered. At
        // 400 ms the first number is still showing, so a single caption is expected.
        QTimer::singleShot(400, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::No)->click();
        });
        // No is the clicked button and Yes the default, so this answer cannot come from the
        // timeout.
        EXPECT_EQ(yesNo(MsgYes), MsgNo);
        EXPECT_EQ(countdown(), r.first);
        EXPECT_TRUE(QTest::qWaitFor([] { return !DlgAutoCloseArmed(); }, 1000));
    }
}

TEST_F(AutoCloseTest, ArmingWithoutABoxDisarmsAtTheFirstTick) {
    QWidget existing;
    existing.setWindowTitle("主窗口");
    existing.show();
    existing.activateWindow();
    // The delay of 5000 ms is far longer than the 1000 ms wait below, so the disarming cannot be
    // the timeout running out. The ordinary window must not be taken for a box: it keeps its title
    // and stays open.
    ArmDlgAutoClose(5000, true, true);
    EXPECT_TRUE(DlgAutoCloseArmed());
    EXPECT_TRUE(QTest::qWaitFor([] { return !DlgAutoCloseArmed(); }, 1000));
    EXPECT_EQ(existing.windowTitle(), "主窗口");
    EXPECT_TRUE(existing.isVisible());
}
