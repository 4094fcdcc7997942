/*
 * Asks for a range of contacts, a format and a start number, then has NumberContacts write the
 * numbers. The sample line follows the format and start boxes. On OK the format is checked, the
 * ids are read, the user confirms, and the numbers are written; a refusal or error at any of these
 * steps leaves the dialog open. The last number is kept in m_last for the caller to read
 * afterwards.
 */
#include "UNumber.h"

#include "DialogParts.h"
#include "Msg.h"
#include "Numbering.h"
#include "Shell.h"
#include "Udm.h"
#include "Umanage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

namespace {
const QString kTitle = QStringLiteral("批量编号");
}

// m_last starts at first - 1, so lastNumber() means "none given" for a cancelled dialog and a
// counter continued from it doesn't move.
TFNumber::TFNumber(db::Connection &conn, const QStringList &selectedIDs, const TViewQuery &view,
                   const QString &format, int first, QWidget *parent)
    : QDialog(parent), m_conn(conn), m_selected(selectedIDs), m_view(view), m_last(first - 1) {
    setObjectName(QStringLiteral("FNumber"));
    setWindowTitle(kTitle);
    AddHelpKey(this, QStringLiteral("Number.htm"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("按当前的排列顺序给记录依次编号。"));

    auto *scopeBox = new QGroupBox(QStringLiteral(" 编号范围 "), this);
    auto *sl = new QVBoxLayout(scopeBox);
    RBtnAll = new QRadioButton(QStringLiteral("全部记录"), scopeBox);
    RBtnAll->setObjectName(QStringLiteral("RBtnAll"));
    RBtnSelect =
        new QRadioButton(QStringLiteral("当前表格中选中的记录 (%1 条)").arg(selectedIDs.size()), scopeBox);
    RBtnSelect->setObjectName(QStringLiteral("RBtnSelect"));
    RBtnView = new QRadioButton(QStringLiteral("当前表格中显示的记录"), scopeBox);
    RBtnView->setObjectName(QStringLiteral("RBtnView"));
    for (QRadioButton *b : {RBtnAll, RBtnSelect, RBtnView})
        sl->addWidget(b);
    // This has to precede the preselection, which reads isEnabled(). Two or more selected rows
    // preselect the selection; otherwise the view is taken if it is open, else all records.
    RBtnView->setEnabled(view.open);
    (selectedIDs.size() > 1 ? RBtnSelect : RBtnView->isEnabled() ? RBtnView : RBtnAll)->setChecked(true);

    EdtFormat = new QLineEdit(format, this);
    EdtFormat->setObjectName(QStringLiteral("EdtFormat"));
    EdtFormat->setMaxLength(30);
    SpinFirst = new QSpinBox(this);
    SpinFirst->setObjectName(QStringLiteral("SpinFirst"));
    SpinFirst->setRange(0, 99999999);
    SpinFirst->setValue(first);
    chkOnlyEmpty = new QCheckBox(QStringLiteral("只给还没有编号的记录编号"), this);
    chkOnlyEmpty->setObjectName(QStringLiteral("chkOnlyEmpty"));
    chkOnlyEmpty->setChecked(true);
    LblSample = new QLabel(this);
    LblSample->setObjectName(QStringLiteral("LblSample"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号格式："), EdtFormat);
    form->addRow(QStringLiteral("起始编号："), SpinFirst);
    form->addRow(QStringLiteral("示例："), LblSample);
    form->addRow(QString(), chkOnlyEmpty);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 4);
    body->addWidget(scopeBox);
    body->addLayout(form);
    root->addLayout(body);

    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnOK = NamedButton(this, "btnOK", QStringLiteral("开始编号"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    AddButtonRow(root, btnHelp, {btnOK, btnCancel});
    connect(EdtFormat, &QLineEdit::textChanged, this, &TFNumber::updateSample);
    connect(SpinFirst, &QSpinBox::valueChanged, this, &TFNumber::updateSample);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Number.htm")); });
    connect(btnOK, &QPushButton::clicked, this, &TFNumber::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes got their values before the signals were connected, so the first sample has to be
    // requested here.
    updateSample();
}

// RBtnAll is the fallback: it is not tested itself.
BatchScope TFNumber::scope() const {
    return RBtnSelect->isChecked() ? ScopeSelected : RBtnView->isChecked() ? ScopeView : ScopeAll;
}

void TFNumber::updateSample() {
    const int n = SpinFirst->value();
    LblSample->setText(FormatAutoID(EdtFormat->text(), n) + QStringLiteral("，") +
                       FormatAutoID(EdtFormat->text(), n + 1) + QStringLiteral("，……"));
}

void TFNumber::btnOKClick() {
    // A format without a place for the number gives the same text for 1 and 2, and would give all
    // the contacts one and the same number.
    if (FormatAutoID(EdtFormat->text(), 1) == FormatAutoID(EdtFormat->text(), 2)) {
        msgBox(QStringLiteral("编号格式中要有一个数字位置，例如 A%.4d。"), kTitle, MsgIcon::Information);
        return;
    }
    QStringList ids;
    try {
        // The order of this list decides who gets which number, which is why the sort order is
        // passed along.
        ids = ScopeClientIDs(m_conn, scope(), m_selected, m_view, RightsLevel, OrderBySQL);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("读取记录出错：%1").arg(QString::fromUtf8(e.what())), kTitle,
               MsgIcon::Critical);
        return;
    }
    if (ids.isEmpty()) {
        msgBox(QStringLiteral("没有可以编号的记录。"), kTitle, MsgIcon::Information);
        return;
    }
    // The count is that of the whole range. With chkOnlyEmpty set, contacts that keep their number
    // are included here, so the final count can be smaller.
    QString text = QStringLiteral("将给 %1 条记录编号，从 %2 开始。")
                       .arg(ids.size())
                       .arg(FormatAutoID(EdtFormat->text(), SpinFirst->value()));
    if (!chkOnlyEmpty->isChecked())
        text += QStringLiteral("\r\n\r\n这些记录原有的编号将被替换！");
    if (!msgYesNo(text + QStringLiteral("\r\n\r\n是否继续？"), kTitle, false))
        return;
    try {
        // If this throws, m_last keeps its earlier value, since the assignment doesn't take place.
        m_last =
            NumberContacts(m_conn, ids, EdtFormat->text(), SpinFirst->value(), chkOnlyEmpty->isChecked());
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("编号出错，记录没有改变：%1").arg(QString::fromUtf8(e.what())), kTitle,
               MsgIcon::Critical);
        return;
    }
    // With start 5 and last number 6 this gives 2; when no contact was numbered, the last number
    // is 4 and the result is 0.
    const int done = m_last - SpinFirst->value() + 1;
    msgBox(QStringLiteral("已给 %1 条记录编号。").arg(done), kTitle, MsgIcon::Information);
    if (OnRecordsChanged)
        OnRecordsChanged();
    accept();
}

} // namespace qv
