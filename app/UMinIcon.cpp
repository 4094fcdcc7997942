/*
 * Builds a fixed-width prompt with three buttons and turns the button pressed into the dialog's
 * result code. Exit and tray end it through done() with their own codes, while cancel goes through
 * reject(), as Escape does, and gives QDialog::Rejected. The check box is not tied to any button,
 * so its state has to be read from chkNoAsk while the dialog still exists.
 */
#include "UMinIcon.h"

#include "PaintGradient.h"
#include "UIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TFMinIcon::TFMinIcon(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMinIcon"));
    setWindowTitle(QStringLiteral("系统提示"));
    auto *lay = new QVBoxLayout(this);
    // No side margins here, so that the gradient head reaches the window's edges; the rows below
    // set their own 16 pixels.
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(16, 12, 16, 12);
    auto *icon = new QLabel(head);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    hl->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("您点击了关闭按钮，是要退出程序，还是最小化到系统托盘？"), head);
    text->setWordWrap(true);
    hl->addWidget(text, 1);
    lay->addWidget(head);
    chkNoAsk = new QCheckBox(QStringLiteral("不再提示"), this);
    chkNoAsk->setObjectName(QStringLiteral("chkNoAsk"));
    auto *cl = new QHBoxLayout;
    cl->setContentsMargins(16, 4, 16, 4);
    cl->addWidget(chkNoAsk);
    lay->addLayout(cl);
    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addStretch(1);
    btnExit = new QPushButton(QStringLiteral("退出程序"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnTray = new QPushButton(QStringLiteral("最小化到托盘"), this);
    btnTray->setObjectName(QStringLiteral("btnTray"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter hides to the tray unless another button has the focus.
    btnTray->setDefault(true);
    bl->addWidget(btnExit);
    bl->addWidget(btnTray);
    bl->addWidget(btnCancel);
    lay->addLayout(bl);
    // ResultExit has the same value, 1, as QDialog::Accepted, so a plain accept() would also count
    // as exit.
    connect(btnExit, &QPushButton::clicked, this, [this] { done(ResultExit); });
    connect(btnTray, &QPushButton::clicked, this, [this] { done(ResultTray); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(380);
}

} // namespace qv
