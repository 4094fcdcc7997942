/*
 * Lets the user replace one number in a small modal dialog. Edit() copies the caller's value into
 * the label and the spin box, runs the dialog and writes the number back only after OK. The label
 * keeps the value that came in while the spin box changes, so both can be compared.
 */
#include "URange.h"

#include "ModalHook.h"
#include "PaintGradient.h"
#include "UHelp.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

TfRange::TfRange(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fRange"));
    InstallHelpKey(this, QStringLiteral("User.htm"));
    setWindowTitle(QStringLiteral("查看权限修改"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 12, 16, 12);
    LblCurrent = new QLabel(head);
    LblCurrent->setObjectName(QStringLiteral("LblCurrent"));
    hl->addWidget(LblCurrent);
    lay->addWidget(head);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 8);
    SpinRange = new QSpinBox(this);
    SpinRange->setObjectName(QStringLiteral("SpinRange"));
    // Must come before the first setValue(): a QSpinBox ends at 99 by default and would cut 150
    // down to 99. Values outside 0 to 9999 are moved to the nearer end, so -5 becomes 0.
    SpinRange->setRange(0, 9999);
    form->addRow(QStringLiteral("修改为："), SpinRange);
    lay->addLayout(form);
    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bl->addWidget(btnOK);
    bl->addWidget(btnCancel);
    lay->addLayout(bl);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedWidth(280);
    // Needs the label and the spin box, so it stays after both are made.
    SetValue(0);
}

void TfRange::SetValue(int value) {
    LblCurrent->setText(QStringLiteral("当前查看权限为：%1").arg(value));
    SpinRange->setValue(value);
}

bool TfRange::Edit(int &value, QWidget *parent) {
    TfRange d(parent);
    d.SetValue(value);
    // On cancel or Escape the caller's value is left as it was.
    if (execModal(&d) != QDialog::Accepted)
        return false;
    value = d.Value();
    return true;
}

} // namespace qv
