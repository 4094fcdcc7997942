#include "Urepass.h"

#include "Uuser_add.h"

#include "Msg.h"
#include "PaintGradient.h"
#include "PasswordHash.h"
#include "UHelp.h"
#include "Udm.h"
#include "Ulogin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TFrepass::TFrepass(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frepass"));
    InstallHelpKey(this, QStringLiteral("User.htm"));
    setWindowTitle(QStringLiteral("重置密码"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 10, 16, 10);
    const bool onRow = DM && DM->QryUser.isActive() && DM->QryUser.recNo() >= 0 &&
                       DM->QryUser.hasField(QStringLiteral("UserName"));
    const QString user = onRow ? DM->QryUser.text(QStringLiteral("UserName")) : QString();
    hl->addWidget(new QLabel(QStringLiteral("用户：%1").arg(user), head));
    lay->addWidget(head);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 8);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtOldPassword = edit("edtOldPassword");
    edtNewPassword = edit("edtNewPassword");
    edtConfirm = edit("edtConfirm");
    form->addRow(QStringLiteral("旧  密  码:"), edtOldPassword);
    form->addRow(QStringLiteral("新  密  码:"), edtNewPassword);
    form->addRow(QStringLiteral("确认新密码:"), edtConfirm);
    lay->addLayout(form);
    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确认(&A)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bl->addWidget(btnOK);
    bl->addWidget(btnClose);
    lay->addLayout(bl);
    setFixedWidth(320);
    connect(btnOK, &QPushButton::clicked, this, &TFrepass::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *e : {edtNewPassword, edtConfirm})
        connect(e, &QLineEdit::textEdited, this, [e] { LimitUserText(e, QStringLiteral("密码最大不能超过20位！")); });
}

void TFrepass::btnOKClick() {
    const QString caption = QStringLiteral("提示");
    db::Dataset &q = DM->QryUser;
    if (q.state() != db::Dataset::State::Browse || q.recNo() < 0) {
        msgBox(QStringLiteral("数据表没有打开。"), caption, MsgIcon::Critical);
        return;
    }
    const QString oldPw = edtOldPassword->text().trimmed();
    const QString newPw = edtNewPassword->text().trimmed();
    const QString confirm = edtConfirm->text().trimmed();
    if (oldPw.isEmpty() || newPw.isEmpty() || confirm.isEmpty()) {
        msgBox(QStringLiteral("请把数据填写完整！"), caption, MsgIcon::Warning);
        edtOldPassword->setFocus();
        return;
    }
    if (newPw != confirm) {
        msgBox(QStringLiteral("两次输入的新密码不同，\r\n请重新输入！"), caption, MsgIcon::Warning);
        edtNewPassword->clear();
        edtConfirm->clear();
        edtNewPassword->setFocus();
        return;
    }
    if (!UserPasswordMatches(oldPw, q.text(QStringLiteral("Password")))) {
        msgBox(QStringLiteral("你填写的旧密码不正确！"), caption, MsgIcon::Warning);
        edtOldPassword->clear();
        edtOldPassword->setFocus();
        return;
    }
    try {
        q.setValue(QStringLiteral("Password"), hashPassword(newPw));
        q.post();
    } catch (const std::exception &e) {
        q.cancel();
        msgError(QString::fromUtf8(e.what()));
        return;
    }
    msgBox(QStringLiteral("密码修改成功！"), caption, MsgIcon::Information);
    accept();
}

} // namespace qv
