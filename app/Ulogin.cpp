/*
 * Checks who logs in against the rows of SYSUSER and hands the outcome to the rest of the program
 * through globals such as UserID, UserGrade, OperatorName and RightsLevel. A change of the name
 * runs cxCBoxNameChange, which may put a placeholder into the password box; m_placeholderUserID
 * tells whether it is there and whose it is. cxBtnYesClick then accepts the dialog or counts a
 * failure, and the third failure rejects it. Edits of the box pass through eventFilter and the
 * textEdited handler, which both end the placeholder.
 */
#include "Ulogin.h"

#include "Msg.h"
#include "PaintGradient.h"
#include "PasswordHash.h"
#include "UHelp.h"
#include "UIcons.h"
#include "Udm.h"
#include "Umanage.h"
#include "Uscramble.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

// The main window tests this to avoid opening a second login; the destructor clears it.
TFlogin *Flogin = nullptr;

namespace {
// Shown (as bullets) for a remembered user; never compared with anything.
const QString kPlaceholder(8, QChar(0x2022));

db::Connection &conn() {
    return DM->ADOCM;
}
} // namespace

// A hash is checked first and its result is final, so a hash is never tried as a scrambled
// password. An empty stored value, or a text that cannot be unscrambled, counts as no match, and
// isLegacy becomes true only with a match of the old form.
bool UserPasswordMatches(const QString &typed, const QString &stored, bool *isLegacy) {
    if (isLegacy)
        *isLegacy = false;
    if (isPasswordHash(stored))
        return verifyPassword(typed, stored);
    // A database of an older version keeps the password scrambled; it matches once and is then hashed.
    try {
        if (!stored.isEmpty() && UnscrambleText(stored.trimmed()).trimmed() == typed) {
            if (isLegacy)
                *isLegacy = true;
            return true;
        }
    } catch (const std::exception &) {
    }
    return false;
}

TFlogin::TFlogin(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Flogin"));
    InstallHelpKey(this, QStringLiteral("Login.htm"));
    setWindowTitle(QStringLiteral("用户登陆"));
    setWindowIcon(ProgramIcon());
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 14);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(18, 12, 18, 12);
    auto *logo = new QLabel(head);
    logo->setPixmap(ProgramIcon().pixmap(40, 40));
    hl->addWidget(logo);
    auto *title = new QLabel(QStringLiteral("Orlina通讯录"), head);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 5);
    tf.setBold(true);
    title->setFont(tf);
    hl->addWidget(title, 1);
    lay->addWidget(head);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(22, 12, 22, 6);
    grid->setHorizontalSpacing(10);
    cxCBoxName = new QComboBox(this);
    cxCBoxName->setObjectName(QStringLiteral("cxCBoxName"));
    cxCBoxName->setEditable(true);
    // Enter must not add the typed name to the list.
    cxCBoxName->setInsertPolicy(QComboBox::NoInsert);
    cxCBoxName->setMinimumWidth(180);
    cxEditPassword = new QLineEdit(this);
    cxEditPassword->setObjectName(QStringLiteral("cxEditPassword"));
    cxEditPassword->setEchoMode(QLineEdit::Password);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setToolTip(QStringLiteral("密码提示"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(cxCBoxName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    grid->addWidget(cxEditPassword, 1, 1);
    grid->addWidget(Image2, 1, 2);
    cxCBoxSavePassword = new QCheckBox(QStringLiteral("记住密码"), this);
    cxCBoxSavePassword->setObjectName(QStringLiteral("cxCBoxSavePassword"));
    grid->addWidget(cxCBoxSavePassword, 2, 1);
    lay->addLayout(grid);

    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(22, 4, 22, 0);
    bl->addStretch(1);
    cxBtnYes = new QPushButton(QStringLiteral("确认"), this);
    cxBtnYes->setObjectName(QStringLiteral("cxBtnYes"));
    cxBtnNo = new QPushButton(QStringLiteral("取消"), this);
    cxBtnNo->setObjectName(QStringLiteral("cxBtnNo"));
    // Enter is handled by the two boxes themselves, so that it never presses a button twice.
    cxBtnYes->setAutoDefault(false);
    cxBtnNo->setAutoDefault(false);
    bl->addWidget(cxBtnYes);
    bl->addWidget(cxBtnNo);
    lay->addLayout(bl);
    setFixedWidth(340);

    connect(cxBtnYes, &QPushButton::clicked, this, &TFlogin::cxBtnYesClick);
    connect(cxBtnNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxCBoxName, &QComboBox::editTextChanged, this, &TFlogin::cxCBoxNameChange);
    connect(cxCBoxName->lineEdit(), &QLineEdit::returnPressed, this, &TFlogin::cxBtnYesClick);
    connect(cxEditPassword, &QLineEdit::returnPressed, this, &TFlogin::cxBtnYesClick);
    cxEditPassword->installEventFilter(this);
    // Pasting or any other change of the box also ends the placeholder.
    connect(cxEditPassword, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited is sent for edits by the user, not for setText, so filling in the placeholder
        // does not end it. Pasting abc among the bullets leaves abc.
        if (!PlaceholderActive())
            return;
        m_placeholderUserID = 0;
        QString typed = text;
        typed.remove(QChar(0x2022));
        cxEditPassword->setText(typed);
    });
    FormShow();
}

TFlogin::~TFlogin() {
    if (Flogin == this)
        Flogin = nullptr;
}

void TFlogin::FormShow() {
    const QString current = cxCBoxName->currentText();
    // Refilling the list changes the edit text; with signals on, that would run cxCBoxNameChange
    // and its query and could drop a typed password.
    cxCBoxName->blockSignals(true);
    cxCBoxName->clear();
    try {
        const auto rows = conn().rows(
            QStringLiteral("SELECT UserName FROM SYSUSER WHERE (COALESCE(IsHide, 0) = 0) ORDER BY UserName"));
        for (const auto &r : rows) {
            const QString name = r[0].toString();
            if (!name.isEmpty())
                cxCBoxName->addItem(name);
        }
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
    cxCBoxName->setEditText(current);
    cxCBoxName->blockSignals(false);
}

void TFlogin::clearPlaceholder() {
    if (!PlaceholderActive())
        return;
    m_placeholderUserID = 0;
    cxEditPassword->clear();
}

// The old placeholder ends first, since it belongs to the previous name. A new one needs exactly
// one remembered user of that name; with none or two the password box is emptied.
void TFlogin::cxCBoxNameChange() {
    const QString name = cxCBoxName->currentText().trimmed();
    m_placeholderUserID = 0;
    try {
        const auto rows = conn().rows(
            QStringLiteral(
                "SELECT ID FROM SYSUSER WHERE (UserName = ?) AND (COALESCE(RememberPassword, 0) <> 0)"),
            {name});
        if (!name.isEmpty() && rows.size() == 1) {
            cxEditPassword->setText(kPlaceholder);
            m_placeholderUserID = rows[0][0].toInt();
            cxCBoxSavePassword->setChecked(true);
            return;
        }
    } catch (const std::exception &) {
    }
    cxEditPassword->clear();
    cxCBoxSavePassword->setChecked(false);
}

void TFlogin::failedAttempt() {
    ++m_failCount;
    msgBox(QStringLiteral("你输入的用户或密码有误,请核对后再输入！"), QStringLiteral("错误"),
           MsgIcon::Critical);
    // If this changes the text it runs cxCBoxNameChange, which empties the password box too; the
    // lines below also cover a name that was already empty.
    cxCBoxName->setEditText(QString());
    cxEditPassword->clear();
    m_placeholderUserID = 0;
    cxCBoxName->setFocus();
    // A successful login sets the count back to 0, so it takes three failures in a row to get
    // here.
    if (m_failCount >= 3) {
        msgBox(QStringLiteral("输入三次用户或密码错误 , 系统将自动退出！"), QStringLiteral("错误"),
               MsgIcon::Critical);
        reject();
    }
}

void TFlogin::cxBtnYesClick() {
    const QString name = cxCBoxName->currentText().trimmed();
    try {
        if (name.isEmpty()) {
            if (conn().scalar(QStringLiteral("SELECT count(*) AS xcount FROM SYSUSER")).toInt() > 0) {
                msgBox(QStringLiteral("用户名不能为空！"), QStringLiteral("错误"), MsgIcon::Warning);
                cxCBoxName->setFocus();
                return;
            }
            m_failCount = 0;
            // With no users in SYSUSER the dialog is accepted as user 0 with grade 0;
            // TFmain::FormShow then sets the operator name and the rights.
            UserID = 0;
            UserGrade = 0;
            msgBox(QStringLiteral("当前没有设置安全用户，请设置一个用户用于安全登陆。"),
                   QStringLiteral("提示"), MsgIcon::Information);
            accept();
            return;
        }
        const auto rows =
            conn().rows(QStringLiteral("SELECT ID, Password, GradeID, LoginCount, RangeRefer, "
                                       "RememberPassword FROM SYSUSER WHERE (UserName = ?) ORDER BY ID"),
                        {name});
        const QString typed = cxEditPassword->text().trimmed();
        for (const auto &r : rows) {
            const int id = r[0].toInt();
            bool legacy = false;
            // The flag is read again from the row, so a placeholder shown earlier does not log in
            // a user whose remembering has been switched off since.
            const bool remembered = PlaceholderActive() && id == m_placeholderUserID && r[5].toInt() != 0;
            // While the placeholder is active the box holds bullets, so no password is compared
            // and only the remembered row can pass. A remembered login also skips
            // UserPasswordMatches, which leaves legacy false, so the bullets are never hashed into
            // the table.
            if (!remembered && (PlaceholderActive() || !UserPasswordMatches(typed, r[1].toString(), &legacy)))
                continue;
            m_failCount = 0;
            UserID = id;
            UserGrade = r[2].toInt();
            OperatorName = name;
            // Grade 0 gets the full 100; other grades take RangeRefer, where null reads as 0.
            RightsLevel = UserGrade == 0 ? 100 : r[4].toInt();
            if (!ReadOnlyMedia) {
                const int count = r[3].toInt();
                // A null or 0 LoginCount becomes 1, and 4 becomes 5. The check box is stored with
                // each login, so clearing it ends the remembering.
                ExecuteSQL(
                    conn(),
                    QStringLiteral("UPDATE SYSUSER SET LoginCount = ?, RememberPassword = ? WHERE ID = ?"),
                    {count == 0 ? 1 : count + 1, cxCBoxSavePassword->isChecked() ? 1 : 0, id});
                if (legacy)
                    ExecuteSQL(conn(), QStringLiteral("UPDATE SYSUSER SET Password = ? WHERE ID = ?"),
                               {hashPassword(typed), id});
            }
            accept();
            return;
        }
        failedAttempt();
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

void TFlogin::Image2Click() {
    const QString name = cxCBoxName->currentText().trimmed();
    if (name.isEmpty())
        return;
    QString hint;
    try {
        const auto rows =
            conn().rows(QStringLiteral("SELECT Help FROM SYSUSER WHERE (UserName = ?)"), {name});
        // A hint is shown only if exactly one user has this name. One that cannot be unscrambled
        // is treated as no hint.
        if (rows.size() == 1 && !rows[0][0].toString().trimmed().isEmpty())
            hint = UnscrambleText(rows[0][0].toString().trimmed());
    } catch (const std::exception &) {
        hint.clear();
    }
    if (!hint.isEmpty())
        msgBox(QStringLiteral("当前用户的密码提示为:\r\n\r\n   %1").arg(hint), QStringLiteral("提示"),
               MsgIcon::Information);
    else
        msgBox(QStringLiteral("没有提示内容,或者没有这个用户名"), QStringLiteral("提示"),
               MsgIcon::Information);
}

bool TFlogin::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Image2Click();
        // The release is consumed for every button, though only the left one opens the hint.
        return true;
    }
    // A printable key empties the box and is then passed on, so it becomes the first character.
    // Backspace and Delete are swallowed, as nothing is left to erase. Other keys, such as the
    // arrows, leave the placeholder alone.
    if (watched == cxEditPassword && event->type() == QEvent::KeyPress && PlaceholderActive()) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // A typed character or an erase key replaces the placeholder as a whole.
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint())
            clearPlaceholder();
        else if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete) {
            clearPlaceholder();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qv
