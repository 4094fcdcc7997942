/*
 * Lets the user pick a date field and a range, and turns the choice into a SqlFilter. The
 * constructor keeps the date fields in m_fields and fills the combo from that list in the same
 * order, so a combo index is also an index into m_fields. btnOKClick checks the input, has
 * BuildDateFilter write m_filter and closes the dialog only when that succeeded, so filter() is to
 * be read after the dialog was accepted.
 */
#include "UDateSearch.h"

#include "DialogParts.h"
#include "Msg.h"
#include "Shell.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

TFDateSearch::TFDateSearch(const QList<TAdvField> &fields, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDateSearch"));
    setWindowTitle(QStringLiteral("按日期查找"));
    AddHelpKey(this, QStringLiteral("DateSearch.htm"));
    for (const TAdvField &f : fields)
        if (f.isDate)
            m_fields << f;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("查找日期在下面范围内的记录"));

    cboxField = new QComboBox(this);
    cboxField->setObjectName(QStringLiteral("cboxField"));
    for (const TAdvField &f : m_fields)
        cboxField->addItem(f.caption, f.column);
    // findData compares the column name stored with each item, not the caption. It gives -1 when
    // there is no such field, and the combo then stays on its first item.
    const int birthday = cboxField->findData(QStringLiteral("Birthday"));
    if (birthday >= 0)
        cboxField->setCurrentIndex(birthday);
    auto date = [this](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    const QDate today = QDate::currentDate();
    dtFrom = date("dtFrom", today);
    dtTo = date("dtTo", today.addDays(30));
    chkIgnoreYear = new QCheckBox(QStringLiteral("只比较月和日（不论哪一年）"), this);
    chkIgnoreYear->setObjectName(QStringLiteral("chkIgnoreYear"));
    chkIgnoreYear->setChecked(true);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 10, 16, 4);
    form->addRow(QStringLiteral("日期字段："), cboxField);
    form->addRow(QStringLiteral("从："), dtFrom);
    form->addRow(QStringLiteral("到："), dtTo);
    form->addRow(QString(), chkIgnoreYear);
    root->addLayout(form);

    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnOK = NamedButton(this, "btnOK", QStringLiteral("查找"));
    btnOK->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    AddButtonRow(root, btnHelp, {btnOK, btnCancel});
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("DateSearch.htm")); });
    connect(btnOK, &QPushButton::clicked, this, &TFDateSearch::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFDateSearch::btnOKClick() {
    const int i = cboxField->currentIndex();
    if (i < 0) {
        msgBox(QStringLiteral("没有可以查找的日期字段。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    // Whole dates have to be in order. With the year ignored the check is skipped, because such a
    // range may run over the new year: 12-20 to 01-10 passes here even when both dates carry the
    // same year.
    if (!chkIgnoreYear->isChecked() && dtFrom->date() > dtTo->date()) {
        msgBox(QStringLiteral("开始日期不能晚于结束日期。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    QString why;
    if (!BuildDateFilter(m_fields, m_fields[i].alias, m_fields[i].column, dtFrom->date(), dtTo->date(),
                         chkIgnoreYear->isChecked(), m_filter, &why)) {
        msgBox(why, QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    accept();
}

// Reads the widgets as they stand, so it has to be called while the dialog exists. One arg() call
// fills the three places in a single pass, so a "%2" inside a caption stays plain text.
QString TFDateSearch::description() const {
    const QString fmt = chkIgnoreYear->isChecked() ? QStringLiteral("MM-dd") : QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("%1 从 %2 到 %3")
        .arg(cboxField->currentText(), dtFrom->date().toString(fmt), dtTo->date().toString(fmt));
}

} // namespace qv
