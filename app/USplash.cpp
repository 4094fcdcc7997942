/*
 * Paints a fixed-size, frameless start window with a step label and a progress bar at its foot.
 * StartStep shows it, Step moves it on and FinishStep fills the bar, but closing it is left to the
 * caller. All three process events themselves, so the window is drawn even while no event loop
 * runs.
 */
#include "USplash.h"

#include "PaintGradient.h"
#include "UIcons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {
namespace {
// Shared by all splash windows and independent of their lifetime, so the steps can still be read
// after the window is gone.
QStringList &stepLog() {
    static QStringList l;
    return l;
}
} // namespace

TFSplash::TFSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FSplash"));
    setFixedSize(440, 250);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 16);
    // Pushes the label and bar down, clear of the icon and titles that paintEvent draws at the
    // top.
    lay->addStretch(1);
    LblStep = new QLabel(this);
    LblStep->setObjectName(QStringLiteral("LblStep"));
    lay->addWidget(LblStep);
    PBStep = new QProgressBar(this);
    PBStep->setObjectName(QStringLiteral("PBStep"));
    PBStep->setRange(0, 100);
    PBStep->setTextVisible(false);
    PBStep->setFixedHeight(10);
    lay->addWidget(PBStep);
    // On a free area of 1920 x 1080 at the origin the centres are (959, 539) and (219, 124), which
    // puts the window at (740, 415).
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFSplash::StartStep() {
    PBStep->setValue(0);
    show();
    raise();
    // User input stays queued, so clicks and keys cannot trigger actions in the middle of the
    // start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFSplash::Step(const QString &text, int percent) {
    stepLog() << QStringLiteral("%1|%2").arg(text).arg(percent);
    LblStep->setText(text);
    PBStep->setValue(percent);
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFSplash::FinishStep() {
    PBStep->setValue(100);
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QStringList TFSplash::takeStepLog() {
    QStringList out;
    // The swap empties the log as it is handed over, so a second call in a row returns nothing.
    out.swap(stepLog());
    return out;
}

void TFSplash::paintEvent(QPaintEvent *) {
    QPainter p(this);
    PaintGradient(p, rect(), QColor(0x2F, 0x7B, 0xD6), QColor(0xE8, 0xF1, 0xFC));
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(24, 28, ProgramIcon().pixmap(64, 64));
    QFont f = font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(104, 28, width() - 120, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Orlina通讯录"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(106, 70, width() - 120, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("V5.6"));
    p.setPen(QColor(0x9C, 0xB8, 0xDC));
    // An outline reaches one pixel beyond the rectangle's width and height, so without the -1 the
    // right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qv
