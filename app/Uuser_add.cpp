/*
 * Collects a new account, checks it and inserts it into SYSUSER. The position in the grade list is
 * the GradeID itself, so the combo box, kGrades and kGradeRange share one order, and picking a
 * grade also proposes its viewing level. btnOKClick tests in turn the reserved name, empty boxes,
 * the password confirmation and the presence of a super user; a failed test returns with the
 * dialog still open. After a successful insert it reopens DM->QryUser, so the user manager's grid
 * shows the new row.
 */
#include "Uuser_add.h"

#include "Msg.h"
#include "PaintGradient.h"
#include "PasswordHash.h"
#include "Shell.h"
#include "UHelp.h"
#include "Udm.h"
#include "Umanage.h"
#include "Uscramble.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {
// Counted in UTF-16 units on the trimmed text, so spaces at either end do not bring up the
// warning.
constexpr int kMaxLength = 20;
// The index is the GradeID stored with the user; changing the order would give existing rows
// another meaning.
const char *const kGrades[] = {"超级用户", "操作用户", "浏览用户"};
// The viewing level proposed for each grade, in the order of kGrades: 100 for GradeID 0, 20 for 1
// and 5 for 2.
const int kGradeRange[] = {100, 20, 5};
} // namespace

// A number outside 0 to 2 gives an empty text instead of reading past the table.
QString GradeText(int gradeID) {
    return gradeID >= 0 && gradeID < 3 ? QString::fromUtf8(kGrades[gradeID]) : QString();
}

TFuser_add::TFuser_add(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fuser_add"));
    setWindowTitle(QStringLiteral("添加用户"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 10, 16, 10);
    hl->setSpacing(2);
    for (const char *line :
         {"1.超级用户->无任何限制", "2.操作用户->只能添加不能删除", "3.浏览用户->只能查看不能编辑"})
        hl->addWidget(new QLabel(QString::fromUtf8(line), head));
    lay->addWidget(head);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 8);
    auto edit = [this](const char *name, bool password) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (password)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtUserName = edit("edtUserName", false);
    edtPassword = edit("edtPassword", true);
    edtRePassword = edit("edtRePassword", true);
    edtHelp = edit("edtHelp", false);
    cboxGrade = new QComboBox(this);
    cboxGrade->setObjectName(QStringLiteral("cboxGrade"));
    for (const char *g : kGrades)
        cboxGrade->addItem(QString::fromUtf8(g));
    spinRange = new QSpinBox(this);
    spinRange->setObjectName(QStringLiteral("spinRange"));
    spinRange->setRange(0, 9999);
    // Set by hand for the first entry, since cboxGradeChange is connected further down and the
    // filling of the combo box does not reach it.
    spinRange->setValue(kGradeRange[0]);
    chkHide = new QCheckBox(QStringLiteral("列表中隐藏"), this);
    chkHide->setObjectName(QStringLiteral("chkHide"));
    form->addRow(QStringLiteral("用 户 名："), edtUserName);
    form->addRow(QStringLiteral("密    码："), edtPassword);
    form->addRow(QStringLiteral("确认密码："), edtRePassword);
    form->addRow(QStringLiteral("密码提示："), edtHelp);
    form->addRow(QStringLiteral("用户级别："), cboxGrade);
    form->addRow(QStringLiteral("查看权限："), spinRange);
    form->addRow(QString(), chkHide);
    lay->addLayout(form);

    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    btnHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bl->addWidget(btnHelp);
    bl->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定(&A)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bl->addWidget(btnOK);
    bl->addWidget(btnClose);
    lay->addLayout(bl);
    setFixedWidth(340);

    connect(btnOK, &QPushButton::clicked, this, &TFuser_add::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TFuser_add::btnHelpClick);
    InstallHelpKey(this, QStringLiteral("LoginUserAdd.htm"));
    connect(cboxGrade, &QComboBox::currentIndexChanged, this, &TFuser_add::cboxGradeChange);
    // textEdited fires for the user's typing and not for setText, so clearing a box from code
    // brings up no warning.
    connect(edtUserName, &QLineEdit::textEdited, this,
            [this] { LimitUserText(edtUserName, QStringLiteral("用户名最大不能超过20位！")); });
    for (QLineEdit *e : {edtPassword, edtRePassword})
        connect(e, &QLineEdit::textEdited, this,
                [this, e] { LimitUserText(e, QStringLiteral("密码最大不能超过20位！")); });
}

// The box has no limit until the first text that is too long. With 21 characters the warning comes
// up, then setMaxLength cuts the text to its first 20 and holds the box there from then on.
void LimitUserText(QLineEdit *edit, const QString &message) {
    if (edit->text().trimmed().size() <= kMaxLength)
        return;
    msgBox(message, QStringLiteral("警告"), MsgIcon::Warning);
    edit->setMaxLength(kMaxLength);
}

// Replaces whatever level was set by hand, so a level of the user's own has to be entered after
// the grade is chosen.
void TFuser_add::cboxGradeChange(int index) {
    if (index >= 0 && index < 3)
        spinRange->setValue(kGradeRange[index]);
}

void TFuser_add::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("LoginUserAdd.htm"));
}

void TFuser_add::btnOKClick() {
    const QString name = edtUserName->text().trimmed();
    // Passwords lose the spaces at both ends before they are compared and hashed, so " abc" and
    // "abc" are the same password here.
    const QString password = edtPassword->text().trimmed();
    const QString confirm = edtRePassword->text().trimmed();
    // The reserved name is compared with its letter case: "Admin" is an ordinary name.
    if (name == QLatin1String("admin")) {
        msgBox(QStringLiteral("当前用户名为系统保留用户名，请使用其它用户名。"), QStringLiteral("提示"));
        return;
    }
    if (name.isEmpty() || password.isEmpty() || confirm.isEmpty()) {
        msgBox(QStringLiteral("请把用户信息填写完整！"), QStringLiteral("提醒"), MsgIcon::Warning);
        edtUserName->setFocus();
        return;
    }
    if (password != confirm) {
        msgBox(QStringLiteral("两次输入的密码不同，\r\n请重新输入！"), QStringLiteral("提醒"),
               MsgIcon::Warning);
        // Both password boxes and the hint start over; the name, grade and viewing level stay as
        // entered.
        edtPassword->clear();
        edtRePassword->clear();
        edtHelp->clear();
        edtPassword->setFocus();
        return;
    }
    const int grade = cboxGrade->currentIndex();
    db::Connection &conn = DM->ADOCM;
    int supers = 0;
    try {
        // If the count fails, supers stays 0, and then just a user of grade 0 can be added.
        supers =
            conn.scalar(QStringLiteral("SELECT count(*) AS xcount FROM SYSUSER WHERE GradeID = 0")).toInt();
    } catch (const std::exception &) {
    }
    // The first account has to be a super user: with supers at 0, grades 1 and 2 are turned away.
    if (supers == 0 && grade != 0) {
        msgBox(QStringLiteral("当前用户中没有超级用户,请先添加一个超级用户!"), QStringLiteral("提示"));
        return;
    }
    // The seven values fill the question marks in column order, while LoginCount starts at 1 and
    // RememberPassword at 0 as literals. Grade keeps the text and GradeID the number for the same
    // choice, so both come from the one index.
    const bool ok =
        ExecuteSQL(conn,
                   QStringLiteral("INSERT INTO SYSUSER(UserName,Password,Help,Grade,GradeID,LoginCount,"
                                  "RangeRefer,IsHide,RememberPassword) VALUES(?,?,?,?,?,1,?,?,0)"),
                   {name, hashPassword(password), ScrambleText(edtHelp->text().trimmed()), GradeText(grade),
                    grade, spinRange->value(), chkHide->isChecked() ? 1 : 0});
    if (ok) {
        try {
            // Runs again with the SQL text the dataset already has, the one FormShow sets in the
            // user manager.
            DM->QryUser.close();
            DM->QryUser.open();
        } catch (const std::exception &) {
        }
    } else {
        msgBox(QStringLiteral("插入用户出错,错误代码为 111"));
    }
    accept();
}

} // namespace qv
