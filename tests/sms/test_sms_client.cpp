// The message client against a real HTTP server on a free loopback port: success, SOAP fault,
// HTTP 500, no answer within the limit, a rejected number; the bytes the server received; the
// sender thread's stop; and the page sending through it into the history file.
#include "DataModuleFixture.h"
#include "SmsClient.h"
#include "SmsServer.h"
#include "Text.h"
#include "Usms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qv;

namespace {

// Sends through SmsServer with the sender thread, the single call SendOneSms and the whole page.
// The server lives on the test's own thread, so a test must wait with qWaitFor or a signal spy,
// which keep events running; a plain blocking wait would leave the client without an answer. The
// last digit of each number selects the reply, and the time limit is kept short where silence is
// expected.
struct SmsClientTest : qvtest::DataModuleTest {
    qvtest::SmsServer server;
    // Takes the port at the moment of the call, so it has to be called while the server is
    // listening.
    TSmsConfig config() const {
        return {server.url(), QStringLiteral("qvbook"), QStringLiteral("口令"), QStringLiteral("【测试】")};
    }
    // Runs a sender to its end while the server (on this thread) answers.
    QList<TSmsResult> sendAll(const QList<TSmsJob> &jobs, int timeoutMs) {
        TSmsSender sender(config(), jobs, timeoutMs);
        QList<int> progress;
        // The sender object lives on the test's thread and is the receiver as well, so a signal
        // from the running thread is queued to this one and the list needs no lock.
        QObject::connect(&sender, &TSmsSender::progress, &sender,
                         [&](int done, int, const TSmsResult &) { progress << done; });
        sender.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sender.isFinished(); }, 20000));
        // Progress signals may still be queued when the thread has finished; without this step the
        // last ones could be missing from the comparison.
        QCoreApplication::processEvents();
        QList<int> want;
        for (int i = 1; i <= jobs.size(); ++i)
            want << i;
        // The count starts at 1 and rises by one per job, failed jobs included.
        EXPECT_EQ(progress, want);
        return sender.results();
    }
};

} // namespace

TEST_F(SmsClientTest, EachAnswerOfTheServiceGivesItsResult) {
    ASSERT_TRUE(server.server.isListening());
    const QList<TSmsJob> jobs{{QStringLiteral("成功"), "13900000000", QStringLiteral("你好")},
                              {QStringLiteral("故障"), "13900000001", QStringLiteral("你好")},
                              {QStringLiteral("五百"), "13900000002", QStringLiteral("你好")},
                              {QStringLiteral("无声"), "13900000003", QStringLiteral("你好")},
                              {QStringLiteral("拒绝"), "13900000004", QStringLiteral("你好")}};
    QElapsedTimer t;
    t.start();
    const QList<TSmsResult> r = sendAll(jobs, 600);
    ASSERT_EQ(r.size(), 5);
    EXPECT_TRUE(r[0].ok) << r[0].reason.toStdString();
    EXPECT_EQ(r[1].reason, QStringLiteral("服务返回错误：账户余额不足 <b>"));
    EXPECT_EQ(r[2].reason, QStringLiteral("HTTP 错误 500"));
    // The limit of 600 ms is shown in whole seconds, rounded up.
    EXPECT_EQ(r[3].reason, QStringLiteral("服务在 1 秒内没有应答"));
    EXPECT_EQ(r[4].reason, QStringLiteral("服务拒绝发送，返回代码 -3"));
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(r[i].ok) << i;
    // Results stay in the order of the jobs, so the unanswered one does not shift those after it.
    EXPECT_EQ(r[3].mobile, "13900000003");
    // Nothing is tried twice: one request per job.
    EXPECT_EQ(server.requests.size(), 5);
}

TEST_F(SmsClientTest, TheRequestIsASoapPostInGb2312) {
    TSmsConfig c = config();
    // Called on the server's own thread, so it can only succeed by processing events while it
    // waits.
    const TSmsReply reply =
        SendOneSms(c, "13912345670", QStringLiteral("张三，周末聚会改到周日【测试】"), 5000);
    EXPECT_TRUE(reply.ok) << reply.reason.toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    const qvtest::SmsRequest &q = server.requests[0];
    EXPECT_TRUE(q.head.startsWith("POST /sms/service HTTP/1.1")) << q.head.constData();
    EXPECT_EQ(q.header("SOAPAction"), "\"urn:smsAction\"");
    EXPECT_EQ(q.header("Content-Type"), "text/xml; charset=gb2312");
    EXPECT_TRUE(q.body.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    EXPECT_TRUE(q.body.contains("xmlns:ns1=\"urn:server\""));
    EXPECT_TRUE(q.body.contains("<SOAP-ENV:Envelope"));
    EXPECT_TRUE(q.body.contains("<ns1:sendSms>"));
    EXPECT_TRUE(q.body.contains("<mobile>13912345670</mobile>"));
    // Compared as encoded bytes: a body in UTF-8 would fail here.
    EXPECT_TRUE(q.body.contains("<content>" + toGbk(QStringLiteral("张三，周末聚会改到周日【测试】")) +
                                "</content>"));
    EXPECT_TRUE(q.body.contains("<password>" + toGbk(QStringLiteral("口令")) + "</password>"));
}

TEST_F(SmsClientTest, NoServiceOrAForbiddenAddressFailsWithoutSending) {
    TSmsConfig c = config();
    c.url = QStringLiteral("file:///etc/passwd");
    EXPECT_EQ(SendOneSms(c, "13912345670", "x", 1000).reason,
              QStringLiteral("短信服务地址必须以 http:// 或 https:// 开头"));
    // A port where nothing listens.
    const quint16 port = server.server.serverPort();
    server.server.close();
    c.url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    const TSmsReply r = SendOneSms(c, "13912345670", "x", 3000);
    EXPECT_FALSE(r.ok);
    // Only the start is compared, since the rest is the network layer's own wording.
    EXPECT_TRUE(r.reason.startsWith(QStringLiteral("网络错误："))) << r.reason.toStdString();
}

TEST_F(SmsClientTest, StopEndsTheRunAndTheRestIsNotSent) {
    QList<TSmsJob> jobs;
    // The first number ends in 3 and holds the run without an answer; the others end in 0 and
    // would succeed if they were ever sent.
    for (int i = 0; i < 4; ++i)
        jobs.append({QString(), QStringLiteral("1390000001%1").arg(i == 0 ? 3 : 0), QStringLiteral("x")});
    // The limit of 20 seconds is longer than the waits below, so a finish within them is due to
    // Stop and not to the time limit.
    TSmsSender sender(config(), jobs, 20000);
    sender.start();
    // Stop must come while the first request is open, so the test waits until the server has
    // received it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    sender.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.isFinished(); }, 5000));
    ASSERT_EQ(sender.results().size(), 4);
    // A request already delivered may have been carried out, so its result is unknown, while the
    // jobs after it are certain not to have been sent. Each job still gets an entry.
    EXPECT_EQ(sender.results()[0].reason, QStringLiteral("已停止，结果未知"));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(sender.results()[i].reason, QStringLiteral("已停止，未发送"));
    for (const TSmsResult &r : sender.results())
        EXPECT_FALSE(r.ok);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(SmsClientTest, ThePageSendsAndWritesTheHistory) {
    ReadOnlyMedia = false;
    TFsms page;
    page.TimeoutMs = 600;
    page.RefreshSms();
    page.EdtUrl->setText(config().url);
    page.EdtAccount->setText(QStringLiteral("qvbook"));
    page.EdtSmsPass->setText(QStringLiteral("口令"));
    page.EdtSign->setText(QStringLiteral("【测试】"));
    ASSERT_TRUE(page.btnSaveConfigClick());
    // The last entry is no number, which leaves three recipients: one success, one fault and one
    // without an answer.
    page.EdtMobile->setText(QStringLiteral("13900000000,13900000001,13900000003,abc"));
    page.btnAddMobileClick();
    page.MemoText->setPlainText(QStringLiteral("明天开会"));
    messages();
    pushMsgAnswer(MsgYes);
    // Set up before sending, so that the signal cannot be missed.
    QSignalSpy done(&page, &TFsms::sendFinished);
    ASSERT_TRUE(page.btnSendClick());
    // btnSendClick returns while the thread is still at work, so the buttons can be checked in
    // mid-run.
    EXPECT_TRUE(page.IsSending());
    EXPECT_FALSE(page.btnSend->isEnabled());
    EXPECT_TRUE(page.btnStop->isEnabled());
    ASSERT_TRUE(done.wait(20000));
    EXPECT_FALSE(page.IsSending());
    EXPECT_EQ(page.LblStatus->text(), QStringLiteral("发送完成：成功 1 条，失败 2 条。"));
    EXPECT_EQ(page.gridRecipients->item(0, 2)->text(), QStringLiteral("发送成功"));
    EXPECT_TRUE(page.gridRecipients->item(2, 2)->text().startsWith(QStringLiteral("失败：")));
    EXPECT_TRUE(server.requests[0].body.contains(toGbk(QStringLiteral("明天开会【测试】"))));

    // The history file: one record, each number with its result.
    QList<TSmsRecord> records;
    QString error;
    ASSERT_TRUE(LoadSmsRecords(SmsRecordPath(), records, error));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].text, QStringLiteral("明天开会"));
    ASSERT_EQ(records[0].results.size(), 3);
    EXPECT_TRUE(records[0].results[0].ok);
    EXPECT_FALSE(records[0].results[1].ok);
    EXPECT_EQ(records[0].results[2].reason, QStringLiteral("服务在 1 秒内没有应答"));
    // The page shows the new record without being refreshed by the test.
    EXPECT_EQ(page.gridRecord->rowCount(), 1);
    EXPECT_EQ(page.gridRecord->item(0, 2)->text(), QStringLiteral("成功 1，失败 2"));

    page.resize(900, 420);
    page.PageSms->setCurrentWidget(page.TabSheetRecord);
    QDir().mkpath(QV_ARTIFACT_DIR);
    EXPECT_TRUE(page.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/sms-history.png")));

    // Sent again on demand: the failed numbers only, the same text, nothing sent before Send.
    page.gridRecord->setCurrentCell(0, 0);
    // Only fills in the recipients and the text; the request count below stays at 3 until the user
    // presses Send.
    page.btnResendClick();
    ASSERT_EQ(page.Recipients().items().size(), 2);
    EXPECT_EQ(page.Recipients().items()[0].mobile, "13900000001");
    EXPECT_EQ(page.MemoText->toPlainText(), QStringLiteral("明天开会"));
    EXPECT_EQ(server.requests.size(), 3);
    // The history is searched by number and text.
    page.EdtRecordSeach->setText(QStringLiteral("13900000003"));
    EXPECT_EQ(page.gridRecord->rowCount(), 1);
    page.EdtRecordSeach->setText(QStringLiteral("不在其中"));
    EXPECT_EQ(page.gridRecord->rowCount(), 0);

    // A second copy of the page (another program on the folder) reads the settings and history.
    TFsms other;
    // Loads both files from the folder, so the password here has gone through scrambling and back.
    other.RefreshSms();
    EXPECT_EQ(other.Config().password, QStringLiteral("口令"));
    EXPECT_EQ(other.Records().size(), 1);
}
