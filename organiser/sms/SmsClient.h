// The client of the message service: one HTTP POST of a SOAP envelope per recipient, with a time
// limit, on a worker thread of its own so that the window stays live, with progress and a stop.
// No request is ever repeated by the client: a failure is reported and left to the user.
#pragma once

#include "SmsData.h"

#include <QThread>

#include <atomic>

namespace qv {

// Sends one message and waits for the answer (in a local event loop of the calling thread), at
// most timeoutMs; stop (checked while waiting) aborts it. Never raises.
TSmsReply SendOneSms(const TSmsConfig &config, const QString &mobile, const QString &content, int timeoutMs,
                     const std::atomic_bool *stop = nullptr);

struct TSmsJob {
    QString name;
    QString mobile;
    QString content;
};

// Sends the jobs one after another on its own thread. Signals arrive queued in the thread that made it.
class TSmsSender : public QThread {
    Q_OBJECT
public:
    TSmsSender(const TSmsConfig &config, QList<TSmsJob> jobs, int timeoutMs, QObject *parent = nullptr);
    ~TSmsSender() override;
    // Asks the thread to stop: the message under way is aborted, the rest are not sent.
    void Stop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // Results in job order, complete once finished() came.
    const QList<TSmsResult> &results() const { return m_results; }

Q_SIGNALS:
    void progress(int done, int total, const qv::TSmsResult &result);

protected:
    void run() override;

private:
    TSmsConfig m_config;
    QList<TSmsJob> m_jobs;
    int m_timeoutMs;
    std::atomic_bool m_stop{false};
    QList<TSmsResult> m_results;
};

// The time limit of one request.
constexpr int kSmsTimeoutMs = 30000;

} // namespace qv
