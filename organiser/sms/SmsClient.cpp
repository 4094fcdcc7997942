#include "SmsClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace qv {

TSmsReply SendOneSms(const TSmsConfig &config, const QString &mobile, const QString &content, int timeoutMs,
                     const std::atomic_bool *stop) {
    TSmsReply r;
    if (!IsServiceAddress(config.url)) {
        r.reason = QStringLiteral("短信服务地址必须以 http:// 或 https:// 开头");
        return r;
    }
    if (stop && *stop) {
        r.reason = QStringLiteral("已停止，未发送");
        return r;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(config.url.trimmed()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=gb2312"));
    request.setRawHeader("SOAPAction", QByteArray("\"") + kSmsAction + "\"");
    // Redirects could carry the account elsewhere: none are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.post(request, BuildSmsEnvelope(config, mobile, content));

    QEventLoop loop;
    bool timedOut = false, stopped = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop && *stop && !stopped) {
            stopped = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    poll.start(50);
    if (!reply->isFinished())
        loop.exec();
    limit.stop();
    poll.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    delete reply;

    if (timedOut) {
        r.reason = QStringLiteral("服务在 %1 秒内没有应答").arg((timeoutMs + 999) / 1000);
        return r;
    }
    if (stopped) {
        r.reason = QStringLiteral("已停止，结果未知");
        return r;
    }
    if (status == 0) {
        r.reason = QStringLiteral("网络错误：") + errorText;
        return r;
    }
    Q_UNUSED(error);
    return ParseSmsReply(status, body);
}

TSmsSender::TSmsSender(const TSmsConfig &config, QList<TSmsJob> jobs, int timeoutMs, QObject *parent)
    : QThread(parent), m_config(config), m_jobs(std::move(jobs)), m_timeoutMs(timeoutMs) {
    qRegisterMetaType<qv::TSmsResult>();
}

TSmsSender::~TSmsSender() {
    m_stop = true;
    wait();
}

void TSmsSender::run() {
    const int total = static_cast<int>(m_jobs.size());
    for (int i = 0; i < total; ++i) {
        const TSmsJob &job = m_jobs[i];
        TSmsResult res{job.name, job.mobile, false, {}};
        if (m_stop) {
            res.reason = QStringLiteral("已停止，未发送");
        } else {
            const TSmsReply reply = SendOneSms(m_config, job.mobile, job.content, m_timeoutMs, &m_stop);
            res.ok = reply.ok;
            res.reason = reply.reason;
        }
        m_results << res;
        Q_EMIT progress(i + 1, total, res);
    }
}

} // namespace qv
