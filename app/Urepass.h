// The change-password dialog, on the user manager's current row.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

class TFrepass : public QDialog {
    Q_OBJECT
public:
    explicit TFrepass(QWidget *parent = nullptr);

    void btnOKClick();

    QLineEdit *edtOldPassword, *edtNewPassword, *edtConfirm;
    QPushButton *btnOK, *btnClose;
};

} // namespace qv
