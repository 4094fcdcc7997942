/*
 * Asks a question in a modal window and returns the answer as one of the Msg codes. Ask() builds
 * the dialog on the stack, runs it through execModal() and reads the result that the button
 * handlers passed to done(). The mode is used twice: in the constructor to hide the cancel button,
 * and in Ask() to choose the answer for a window closed without a button, so both places must
 * agree.
 */
#include "UMsgDialog.h"

#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TFMsgDialog::TFMsgDialog(int mode, const QString &text, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMsgDialog"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(16, 14, 16, 14);
    auto *icon = new QLabel(head);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    hl->addWidget(icon);
    LblText = new QLabel(text, head);
    LblText->setObjectName(QStringLiteral("LblText"));
    LblText->setWordWrap(true);
    hl->addWidget(LblText, 1);
    lay->addWidget(head, 1);
    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("是(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnNo = new QPushButton(QStringLiteral("否(&N)"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnYes->setDefault(true);
    bl->addWidget(btnYes);
    bl->addWidget(btnNo);
    bl->addWidget(btnCancel);
    // The button is made in mode 2 as well and only hidden, so btnCancel can be used in both
    // modes.
    btnCancel->setVisible(mode != 2);
    lay->addLayout(bl);
    connect(btnYes, &QPushButton::clicked, this, [this] { done(MsgYes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(MsgNo); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(MsgCancel); });
    setMinimumWidth(360);
}

int TFMsgDialog::Ask(int mode, const QString &text, const QString &caption) {
    // With no active window the parent is null and the question becomes a window of its own.
    TFMsgDialog d(mode, text, QApplication::activeWindow());
    d.setWindowTitle(caption);
    const int r = execModal(&d);
    // Escape and the title-bar close answer as "取消" does (as "否" where there is no cancel).
    if (r == MsgYes || r == MsgNo || r == MsgCancel)
        return r;
    // Escape in mode 2 therefore gives MsgNo, and in mode 1 MsgCancel.
    return mode == 2 ? MsgNo : MsgCancel;
}

} // namespace qv
