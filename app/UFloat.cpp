/*
 * Shows a small draggable badge that stays on top of other windows and reports double clicks as a
 * signal. The constructor restores the saved position or picks a default one, and the mouse
 * handlers move the window while the left button is held. SavePosition writes the place back to
 * the settings, at the latest when the window is closed.
 */
#include "UFloat.h"

#include "PaintGradient.h"
#include "UIcons.h"
#include "Udm.h"
#include "Usettings.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace qv {

// The translucent background lets the corners outside the rounded outline show what lies behind
// the window.
TFFloat::TFFloat(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FFloat"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(120, 40);
    setToolTip(QStringLiteral("Orlina通讯录 (双击显示/隐藏主窗口)"));
    IniFile ini(ConfigFilePath());
    QPoint pos(ReadSetting(ini, QStringLiteral("FPath"), QStringLiteral("Left")).toInt(),
               ReadSetting(ini, QStringLiteral("FPath"), QStringLiteral("Top")).toInt());
    // The first start (nothing saved), or a position left on a screen that is gone: the top right
    // corner of the primary screen, clear of the main window's menus at the top left.
    const bool saved = ini.valueExists(QStringLiteral("FPath"), QStringLiteral("Left")) &&
                       ini.valueExists(QStringLiteral("FPath"), QStringLiteral("Top"));
    // Tests a point 10 pixels inside the badge, not its very corner. On a primary screen of 1920
    // pixels starting at 0,0 with nothing reserved, the default is x = 1919 - 120 - 20 = 1779, y =
    // 40.
    if (!saved || !QGuiApplication::screenAt(pos + QPoint(10, 10)))
        if (QScreen *s = QGuiApplication::primaryScreen())
            pos = s->availableGeometry().topRight() + QPoint(-width() - 20, 40);
    move(pos);
}

TFFloat::~TFFloat() = default;

void TFFloat::SavePosition() {
    // The first call that may write sets m_saved, and later calls for this window do nothing.
    if (ReadOnlyMedia || m_saved)
        return;
    m_saved = true;
    IniFile ini(ConfigFilePath());
    WriteSetting(ini, QStringLiteral("FPath"), QStringLiteral("Top"), y());
    WriteSetting(ini, QStringLiteral("FPath"), QStringLiteral("Left"), x());
    ini.updateFile();
}

void TFFloat::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setClipPath(path);
    PaintGradient(p, rect(), QColor(0x3A, 0x8E, 0xE6), QColor(0x1C, 0x5D, 0xB0));
    // The clip must end before the outline is drawn, or it would cut off the outer half of the
    // line.
    p.setClipping(false);
    p.setPen(QColor(0x15, 0x4A, 0x8C));
    p.drawPath(path);
    p.drawPixmap(6, 6, ProgramIcon().pixmap(28, 28));
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(38, 0, width() - 42, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("通讯录"));
}

void TFFloat::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        // Where the badge was grabbed, so that it keeps the same spot under the pointer while it
        // moves.
        m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void TFFloat::mouseMoveEvent(QMouseEvent *e) {
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TFFloat::mouseReleaseEvent(QMouseEvent *) {
    m_dragging = false;
}

void TFFloat::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void TFFloat::contextMenuEvent(QContextMenuEvent *e) {
    // The QPointer turns null when the menu is destroyed elsewhere, and then no menu opens.
    if (m_menu)
        m_menu->popup(e->globalPos());
}

void TFFloat::closeEvent(QCloseEvent *e) {
    SavePosition();
    QWidget::closeEvent(e);
}

} // namespace qv
