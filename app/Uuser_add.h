// The add-user dialog. The password is stored as a salted hash, the hint scrambled.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace qv {

class TFuser_add : public QDialog {
    Q_OBJECT
public:
    explicit TFuser_add(QWidget *parent = nullptr);

    void btnOKClick();
    void btnHelpClick();
    void cboxGradeChange(int index);

    QLineEdit *edtUserName, *edtPassword, *edtRePassword, *edtHelp;
    QComboBox *cboxGrade; // "超级用户", "操作用户", "浏览用户"
    QSpinBox *spinRange;
    QCheckBox *chkHide;
    QPushButton *btnOK, *btnClose, *btnHelp;
};

// User names and passwords hold at most 20 characters: a longer text is warned about and the box
// stops taking more.
void LimitUserText(QLineEdit *edit, const QString &message);

// The three grade texts, by GradeID.
QString GradeText(int gradeID);

} // namespace qv
