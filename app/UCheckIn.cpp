/*
 * Sends at most one check-in POST per object and turns the reply into a stop of the program, an
 * update notice or a broadcast notice. Start copies what the job needs and posts it to a worker,
 * where the request is built and PostCheckIn waits in a local event loop. The reply text then goes
 * back to the main thread, into auHttpDone, and finished is emitted after that. The object and its
 * worker share the m_abort flag, which the destructor sets.
 */
#include "UCheckIn.h"

#include "Usettings.h"

#include "ModalHook.h"
#include "Msg.h"
#include "Shell.h"
#include "ShowMsg.h"
#include "Text.h"
#include "UUpdate.h"
#include "Udm.h"
#include "Ujobs.h"
#include "Umanage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qv {

// The constructor reads this, so a change reaches just the objects created afterwards.
bool CheckInEnabled = true;

namespace {

// The broadcast notice: edge 3 (MsgPosition) for 10 seconds (MsgDelay).
constexpr int kBroadcastEdge = EdgeBottom;
constexpr int kBroadcastSeconds = 10;

int dataModuleClientCount() {
    if (!DM || !DM->ADOCM.isOpen())
        return 0;
    // An exception leaving here would skip the request and the hand-over that emits finished; 0
    // lets the check-in go on.
    try {
        return GetClientCount(DM->ADOCM);
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

std::optional<QString> PostCheckIn(const QString &url, const QByteArray &body, int timeoutMs,
                                   const std::function<bool()> &stop) {
    if (!IsWebURL(url))
        return std::nullopt;
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url.trimmed())};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(timeoutMs);
    QEventLoop loop;
    QNetworkReply *reply = nam.post(request, body);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // total is -1 while the size is unknown, so both numbers are tested: an announced 70000
        // bytes is stopped at the first progress report, an unannounced body once more than 65536
        // bytes have arrived.
        if ((received > TCheckIn::kMaxReplyBytes || total > TCheckIn::kMaxReplyBytes) &&
            !reply->isFinished()) {
            tooLarge = true;
            reply->abort();
        }
    });
    // The transfer timeout does not cover every stage (name look-up, a server that accepts and stays
    // silent), so a deadline of our own, and the stop request, are polled as well.
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // abort() makes the reply emit finished, which ends the loop, so a stop request is noticed
        // within about 50 ms.
        if (!reply->isFinished() && ((stop && stop()) || clock.elapsed() >= timeoutMs))
            reply->abort();
    });
    poll.start();
    // Once finished has been emitted nothing would quit the loop any more, so it is entered just
    // for a running reply.
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    std::optional<QString> out;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && !tooLarge && status >= 200 && status < 300) {
        // One byte more than allowed is asked for, so 65536 bytes pass while 65537 are recognised
        // as too many and leave the result empty.
        const QByteArray data = reply->read(TCheckIn::kMaxReplyBytes + 1);
        if (data.size() <= TCheckIn::kMaxReplyBytes)
            out = decodeUtf8OrGbk(data);
    }
    delete reply;
    return out;
}

TCheckIn::TCheckIn(QWidget *mainWindow, std::function<void()> closeMainWindow)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_closeMainWindow(std::move(closeMainWindow)) {
    const IniFile ini(ConfigFilePath());
    if (CheckInEnabled)
        CheckInURL = ReadSetting(ini, QStringLiteral("Update"), QStringLiteral("CheckInURL")).toString();
    HomePage = ReadSetting(ini, QStringLiteral("Update"), QStringLiteral("HomePage")).toString();
}

TCheckIn::~TCheckIn() {
    // A worker still waiting for the service gives up; its hand-over finds this object gone.
    m_abort->store(true);
}

void TCheckIn::Start() {
    if (m_started || !m_mainWindow)
        return;
    m_started = true;
    if (!IsWebURL(CheckInURL)) {
        // Goes through the event loop, so finished arrives after Start has returned, as it does on
        // the worker's road.
        QTimer::singleShot(0, this, &TCheckIn::finished);
        return;
    }
    const QString url = CheckInURL.trimmed();
    const int timeout = TimeoutMs;
    std::function<int()> count = ClientCount ? ClientCount : dataModuleClientCount;
    std::function<CheckInSystem()> machine = SystemInfo ? SystemInfo : [] { return ReadCheckInSystem(); };
    const auto abort = m_abort;
    const QPointer<TCheckIn> self(this);
    JobPool::instance().post(m_mainWindow.data(), JobPool::Where::Worker, [=](const JobToken &token) {
        const auto stop = [&token, &abort] { return token.cancelled() || abort->load(); };
        std::optional<QString> reply;
        if (!stop())
            reply = PostCheckIn(url, CheckInRequest(count(), machine()), timeout, stop);
        // Posted without a reply too, because finished has to be emitted after a failure as well.
        token.postToMain([self, reply] {
            if (self && reply)
                self->auHttpDone(*reply);
            // Tested again because auHttpDone can run modal boxes, during which the object may be
            // destroyed.
            if (self)
                Q_EMIT self->finished();
        });
    });
}

void TCheckIn::auHttpDone(const QString &body) {
    const Tupgrade u = ParseUpgradeReply(body);
    if (u.StopRun) {
        const QString text = u.ErrorInfo.isEmpty()
                                 ? QStringLiteral("当前系统被禁止运行，请联系软件供应商。")
                                 : QStringLiteral("%1\r\n\r\n请联系软件供应商。").arg(u.ErrorInfo);
        if (msgBox(text, QStringLiteral("系统提示"), MsgIcon::Information, MsgYes | MsgNo, MsgNo) == MsgYes)
            ShellOpen(HomePage);
        // The program is ending: no update notice or broadcast after this.
        if (m_closeMainWindow)
            m_closeMainWindow();
        return;
    }
    // IsCheckUpdate mutes just the update notice; the stop order and the broadcast do not depend
    // on it.
    if (u.HaveUpgrade && IsCheckUpdate) {
        TFupgrade dialog(m_mainWindow);
        dialog.SetUpgrade(u.LastUpdate, u.Version, u.UpComment, u.UpURL);
        execModal(&dialog);
    }
    if (u.HaveBroadcast)
        ShowMsgLink(u.BroadComment, u.BroadURL, kBroadcastEdge, kBroadcastSeconds);
}

} // namespace qv
