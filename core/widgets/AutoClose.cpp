#include "AutoClose.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv {
namespace {

constexpr int kTickMs = 100;
constexpr int kMaxCaption = 500;

struct Arming {
    QList<QPointer<QWidget>> existing;
    QPointer<QWidget> dialog;
    bool found = false; // stays true when the found box is destroyed, so that the tick disarms
    QString formerCaption;
    QElapsedTimer clock;
    qint64 start = 0;
    qint64 runTime = 0;
    bool countdown = false;
    bool pressEnter = false;
    int lastShown = 0;
    QPointer<QTimer> timer;
};

Arming &arming() {
    static Arming a;
    return a;
}

bool existedBefore(const QWidget *w) {
    for (const QPointer<QWidget> &p : arming().existing)
        if (p == w)
            return true;
    return false;
}

// The box shown since arming: a new, visible, enabled top-level window that has the focus or runs the
// innermost modal loop (a window manager may not have given it the focus yet, or there is none).
QWidget *findNewDialog() {
    QWidget *active = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isEnabled() || existedBefore(w))
            continue;
        if (w == active || w == modal)
            return w;
    }
    return nullptr;
}

void answer(QWidget *dialog, bool pressEnter) {
    if (pressEnter) {
        QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(dialog,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    } else {
        QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
    }
}

void DlgTimerTick() {
    Arming &a = arming();
    if (!a.found) {
        QWidget *w = findNewDialog();
        if (!w) {
            DisarmDlgAutoClose();
            return;
        }
        a.found = true;
        a.dialog = w;
        a.start = a.clock.elapsed();
        a.formerCaption = w->windowTitle().left(kMaxCaption);
        a.lastShown = 0;
    }
    QWidget *w = a.dialog;
    if (!w || !w->isVisible() || !w->isEnabled()) {
        DisarmDlgAutoClose();
        return;
    }
    const qint64 remaining = a.start + a.runTime - a.clock.elapsed();
    if (remaining <= 1) {
        answer(w, a.pressEnter);
        DisarmDlgAutoClose();
        return;
    }
    if (a.countdown) {
        const int seconds = static_cast<int>((remaining + 999) / 1000);
        if (seconds != a.lastShown) {
            // "(%d)%2s%s": the seconds, a blank right-aligned in two places, the caption.
            w->setWindowTitle(QStringLiteral("(%1)  %2").arg(seconds).arg(a.formerCaption));
            a.lastShown = seconds;
        }
    }
}

} // namespace

void SetDlgAutoClose(int seconds, bool pressEnter) {
    ArmDlgAutoClose((seconds == 0 ? 5 : seconds) * 1000, true, pressEnter);
}

void ArmDlgAutoClose(int milliseconds, bool showCountdown, bool pressEnter) {
    DisarmDlgAutoClose();
    Arming &a = arming();
    for (QWidget *w : QApplication::topLevelWidgets())
        a.existing << QPointer<QWidget>(w);
    if (!a.timer) {
        a.timer = new QTimer(qApp);
        a.timer->setInterval(kTickMs);
        QObject::connect(a.timer, &QTimer::timeout, a.timer, [] { DlgTimerTick(); });
    }
    a.clock.start();
    a.start = 0;
    a.runTime = milliseconds;
    a.countdown = showCountdown;
    a.pressEnter = pressEnter;
    a.timer->start();
}

void DisarmDlgAutoClose() {
    Arming &a = arming();
    if (a.dialog && a.found)
        a.dialog->setWindowTitle(a.formerCaption);
    if (a.timer) {
        // The tick may be running inside the timer's own signal.
        a.timer->stop();
        a.timer->deleteLater();
        a.timer = nullptr;
    }
    a.existing.clear();
    a.dialog = nullptr;
    a.found = false;
    a.formerCaption.clear();
    a.runTime = 0;
    a.lastShown = 0;
}

bool DlgAutoCloseArmed() {
    return arming().timer != nullptr;
}

} // namespace qv
