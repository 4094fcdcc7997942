// The start-up check-in: once per start the main window sends the check-in request to the maker's update
// service and acts on the reply (stop the program, announce an update, show a broadcast notice).
//
// The request is built and sent on a worker of the job pool, with the main window as the job's owner, so
// the start never waits for it and the window's close query cancels it (the worker gives up within a
// moment). The reply is handed to the main thread. Any failure (no network, refused, timed out, an error
// status, an oversized reply) ends the check-in quietly.
#pragma once

#include "Ucheckin.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

// Off: every TCheckIn starts with an empty address and sends nothing (tests turn it off).
extern bool CheckInEnabled;

class TCheckIn : public QObject {
    Q_OBJECT
public:
    // mainWindow owns the job and parents the update notice; closeMainWindow ends the program on StopRun
    // (the main window's own close sequence).
    TCheckIn(QWidget *mainWindow, std::function<void()> closeMainWindow);
    ~TCheckIn() override;

    // From Config.ini [Update] CheckInURL and HomePage (the shipped addresses by default).
    QString CheckInURL; // http or https only; empty sends nothing
    QString HomePage;
    int TimeoutMs = 10000; // the whole exchange, connection included
    // The number of contact records; by default the CLIENTINFO rows on the data module's connection
    // (0 when it cannot be counted). Called on the worker.
    std::function<int()> ClientCount;
    // The machine details; by default ReadCheckInSystem(). Called on the worker.
    std::function<CheckInSystem()> SystemInfo;

    // Sends the check-in; returns at once. Only the first call of a run does anything.
    void Start();
    // The reply's actions, in the main thread, for the whole reply body.
    void auHttpDone(const QString &body);

    static constexpr int kMaxReplyBytes = 64 * 1024;

Q_SIGNALS:
    // The check-in is over: the reply was acted on, or there was none.
    void finished();

private:
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_closeMainWindow;
    std::shared_ptr<std::atomic<bool>> m_abort = std::make_shared<std::atomic<bool>>(false);
    bool m_started = false;
};

// The body of the reply to a POST of body to url, waited for in this thread (any thread with no event
// loop running); empty when there is none within timeoutMs, when stop() turns true, on an error status,
// or when the reply passes kMaxReplyBytes. Only http and https addresses are asked.
std::optional<QString> PostCheckIn(const QString &url, const QByteArray &body, int timeoutMs,
                                   const std::function<bool()> &stop);

} // namespace qv
