/*
 * Builds the contact record dialog, fills it from the current dataset row when editing, and writes
 * it to the CONTACT table. Mode, ClientID and ClientName have to be set before ShowModal, which
 * loads the fields and runs the dialog; Mode 2 edits and another value adds. OK goes through
 * save(), and the dialog is accepted when that succeeds, with the record's ID left in m_savedID.
 * The next date as it was loaded stays in m_oldNextDate, so that save() can tell whether the
 * reminder must start again.
 */
#include "UContact.h"

#include "ModalHook.h"
#include "Msg.h"
#include "UHelp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char *kDateTimeForm = "yyyy-MM-dd hh:mm";

// The box takes free text: the items are suggestions, and NoInsert keeps typed text out of the
// list. Index -1 starts it empty, so a field the user leaves alone is saved as NULL and not as the
// first suggestion.
QComboBox *pickBox(QWidget *parent, const QString &name, const QStringList &items) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, int height) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    // Tab moves on to the next field instead of typing a tab character into the text.
    m->setTabChangesFocus(true);
    m->setMinimumHeight(height);
    return m;
}

QDateTimeEdit *dateTimeBox(QWidget *parent, const QString &name) {
    auto *d = new QDateTimeEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QString::fromLatin1(kDateTimeForm));
    d->setCalendarPopup(true);
    d->setDateTime(QDateTime::currentDateTime());
    return d;
}

// Blank text becomes NULL, so empty and blank fields are stored alike. Other text is kept as
// typed: "  " gives NULL, but " a " keeps its spaces.
QVariant nullable(const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }

// Tries the forms from the most exact to the least: with seconds, with minutes, and at last just
// the first ten characters as a date at midnight. A time written as 14:30:05 or 14:30 is kept,
// while one in another form becomes 00:00. Text without a readable date gives an invalid value,
// which callers must test for.
QDateTime storedDateTime(const QVariant &v) {
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d;
}

// Cuts the seconds off, since the date fields show minutes but can hold seconds from the current
// time: 14:30:45 is stored as 14:30:00.
QString minuteText(const QDateTime &d) {
    QDateTime m = d;
    m.setTime(QTime(d.time().hour(), d.time().minute()));
    return db::dateTimeText(m);
}

} // namespace

TFContact::TFContact(db::Connection &conn, db::Dataset *contacts, QWidget *parent)
    : QDialog(parent), m_conn(conn), m_contacts(contacts) {
    setObjectName(QStringLiteral("FContact"));
    InstallHelpKey(this, QStringLiteral("ContactLog.htm"));
    setWindowTitle(QStringLiteral("联系记录"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    // Places a label and its field in one half of the current row: col 0 uses grid columns 0 and
    // 1, col 1 uses 2 and 3. It does not advance row, so that two calls can share it; the caller
    // steps on afterwards.
    auto pair = [&](int col, const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    // The field spans the three columns beside its label, which fills the row, so row is advanced
    // here and the caller must not do it again.
    auto wide = [&](const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setContentsMargins(0, 4, 0, 0);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1, 1, 3);
        ++row;
    };

    EdtXClientName = new QLineEdit(this);
    EdtXClientName->setObjectName(QStringLiteral("EdtXClientName"));
    EdtXClientName->setReadOnly(true);
    cboClientType = pickBox(this, QStringLiteral("cboClientType"),
                            {QStringLiteral("潜在客户"), QStringLiteral("意向客户"), QStringLiteral("成交客户"),
                             QStringLiteral("合作伙伴"), QStringLiteral("朋友")});
    pair(0, QStringLiteral("联系人："), EdtXClientName);
    pair(1, QStringLiteral("客户性质："), cboClientType);
    ++row;
    dtContactBeginTime = dateTimeBox(this, QStringLiteral("dtContactBeginTime"));
    EdtContactTime = new QLineEdit(this);
    EdtContactTime->setObjectName(QStringLiteral("EdtContactTime"));
    pair(0, QStringLiteral("联系日期："), dtContactBeginTime);
    pair(1, QStringLiteral("联系时长："), EdtContactTime);
    ++row;
    cboContactMode = pickBox(this, QStringLiteral("cboContactMode"),
                             {QStringLiteral("电话"), QStringLiteral("拜访"), QStringLiteral("来访"),
                              QStringLiteral("电子邮件"), QStringLiteral("短信"), QStringLiteral("传真"),
                              QStringLiteral("QQ")});
    cboContactType = pickBox(this, QStringLiteral("cboContactType"),
                             {QStringLiteral("业务联系"), QStringLiteral("售后服务"), QStringLiteral("回访"),
                              QStringLiteral("问候"), QStringLiteral("其他")});
    pair(0, QStringLiteral("联系方式："), cboContactMode);
    pair(1, QStringLiteral("联系性质："), cboContactType);
    ++row;
    EdtContactAddress = new QLineEdit(this);
    EdtContactAddress->setObjectName(QStringLiteral("EdtContactAddress"));
    EdtProjectName = new QLineEdit(this);
    EdtProjectName->setObjectName(QStringLiteral("EdtProjectName"));
    pair(0, QStringLiteral("联系地点："), EdtContactAddress);
    pair(1, QStringLiteral("项目名称："), EdtProjectName);
    ++row;
    EdtContactName = new QLineEdit(this);
    EdtContactName->setObjectName(QStringLiteral("EdtContactName"));
    EdtSalesName = new QLineEdit(this);
    EdtSalesName->setObjectName(QStringLiteral("EdtSalesName"));
    pair(0, QStringLiteral("对方人员："), EdtContactName);
    pair(1, QStringLiteral("业务员："), EdtSalesName);
    ++row;
    EdtContactResult = new QLineEdit(this);
    EdtContactResult->setObjectName(QStringLiteral("EdtContactResult"));
    wide(QStringLiteral("联系结果："), EdtContactResult);
    MemoContactContent = memo(this, QStringLiteral("MemoContactContent"), 72);
    wide(QStringLiteral("联系内容："), MemoContactContent);
    MemoContactCourse = memo(this, QStringLiteral("MemoContactCourse"), 44);
    wide(QStringLiteral("联系进程："), MemoContactCourse);

    chkNextContact = new QCheckBox(QStringLiteral("下次联系日期："), this);
    chkNextContact->setObjectName(QStringLiteral("chkNextContact"));
    chkNextContact->setLayoutDirection(Qt::RightToLeft);
    dtNextContactDate = dateTimeBox(this, QStringLiteral("dtNextContactDate"));
    dtNextContactDate->setDateTime(QDateTime::currentDateTime().addDays(7));
    // Set by hand to match the unticked box, because toggled is emitted on a change and not for
    // the starting state.
    dtNextContactDate->setEnabled(false);
    connect(chkNextContact, &QCheckBox::toggled, dtNextContactDate, &QWidget::setEnabled);
    grid->addWidget(chkNextContact, row, 0, Qt::AlignRight);
    grid->addWidget(dtNextContactDate, row, 1);
    ++row;
    MemoNextTaskMatter = memo(this, QStringLiteral("MemoNextTaskMatter"), 44);
    wide(QStringLiteral("下次联系内容："), MemoNextTaskMatter);
    MemoRemark = memo(this, QStringLiteral("MemoRemark"), 44);
    wide(QStringLiteral("备注："), MemoRemark);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Connected to btnOKClick and not to accept, so that a failed save keeps the dialog and its
    // input open.
    connect(btnOK, &QPushButton::clicked, this, &TFContact::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
    resize(600, 560);
}

int TFContact::ShowModal() {
    setWindowTitle(Mode == 2 ? QStringLiteral("编辑联系记录") : QStringLiteral("添加联系记录"));
    loadRow();
    return execModal(this);
}

void TFContact::loadRow() {
    EdtXClientName->setText(ClientName);
    // Adding stops here with the fields at their defaults. Editing needs an active dataset with a
    // current row, which a negative recNo() denies.
    if (Mode != 2 || !m_contacts || !m_contacts->isActive() || m_contacts->recNo() < 0)
        return;
    // A column the dataset does not have reads as an empty value, so a query with fewer columns
    // leaves the matching fields blank.
    auto val = [&](const char *f) {
        const QString name = QString::fromLatin1(f);
        return m_contacts->hasField(name) ? m_contacts->value(name) : QVariant();
    };
    if (ClientID.isEmpty())
        ClientID = val("ClientID").toString();
    const QString shownName = val("XClientName").toString();
    if (!shownName.isEmpty())
        EdtXClientName->setText(shownName);
    cboClientType->setEditText(val("ClientType").toString());
    EdtProjectName->setText(val("ProjectName").toString());
    const QDateTime begin = storedDateTime(val("ContactBeginTime"));
    // A start time that cannot be read leaves the field at the moment the dialog was built.
    if (begin.isValid())
        dtContactBeginTime->setDateTime(begin);
    EdtContactTime->setText(val("ContactTime").toString());
    cboContactMode->setEditText(val("ContactMode").toString());
    cboContactType->setEditText(val("ContactType").toString());
    EdtContactAddress->setText(val("ContactAddress").toString());
    EdtContactName->setText(val("ContactName").toString());
    EdtSalesName->setText(val("SalesName").toString());
    EdtContactResult->setText(val("ContactResult").toString());
    MemoContactContent->setPlainText(val("ContactContent").toString());
    MemoContactCourse->setPlainText(val("ContactCourse").toString());
    // Kept as the stored text and not as a date, because save() compares it with the text it is
    // about to write.
    m_oldNextDate = val("NextContactDate").toString();
    const QDateTime next = storedDateTime(val("NextContactDate"));
    // Ticking the box enables the date field through the toggled connection; without a readable
    // date it stays unticked and the field keeps its proposal of seven days ahead.
    chkNextContact->setChecked(next.isValid());
    if (next.isValid())
        dtNextContactDate->setDateTime(next);
    MemoNextTaskMatter->setPlainText(val("NextTaskMatter").toString());
    MemoRemark->setPlainText(val("Remark").toString());
}

bool TFContact::save() {
    // An unticked box writes NULL, whatever the disabled date field still holds.
    const QVariant nextDate =
        chkNextContact->isChecked() ? QVariant(minuteText(dtNextContactDate->dateTime())) : QVariant();
    // The order must match columns below entry for entry, because the statements bind by position;
    // a new field has to be added at the same place in both lists. The client name comes from
    // ClientName when that is set, else from the shown text.
    const db::Params values{
        ClientName.isEmpty() ? QVariant(EdtXClientName->text()) : QVariant(ClientName),
        nullable(cboClientType->currentText()),
        nullable(EdtProjectName->text()),
        minuteText(dtContactBeginTime->dateTime()),
        nullable(EdtContactTime->text()),
        nullable(cboContactMode->currentText()),
        nullable(cboContactType->currentText()),
        nullable(EdtContactAddress->text()),
        nullable(EdtContactName->text()),
        nullable(EdtSalesName->text()),
        nullable(EdtContactResult->text()),
        nullable(MemoContactContent->toPlainText()),
        nullable(MemoContactCourse->toPlainText()),
        nextDate,
        nullable(MemoNextTaskMatter->toPlainText()),
        nullable(MemoRemark->toPlainText()),
    };
    static const QStringList columns{QStringLiteral("XClientName"),    QStringLiteral("ClientType"),
                                     QStringLiteral("ProjectName"),    QStringLiteral("ContactBeginTime"),
                                     QStringLiteral("ContactTime"),    QStringLiteral("ContactMode"),
                                     QStringLiteral("ContactType"),    QStringLiteral("ContactAddress"),
                                     QStringLiteral("ContactName"),    QStringLiteral("SalesName"),
                                     QStringLiteral("ContactResult"),  QStringLiteral("ContactContent"),
                                     QStringLiteral("ContactCourse"),  QStringLiteral("NextContactDate"),
                                     QStringLiteral("NextTaskMatter"), QStringLiteral("Remark")};
    try {
        if (Mode == 2) {
            // The row is checked again here, since ContactID is what limits the UPDATE to one
            // record.
            if (!m_contacts || !m_contacts->isActive() || m_contacts->recNo() < 0 ||
                !m_contacts->hasField(QStringLiteral("ContactID")))
                return false;
            const QVariant id = m_contacts->value(QStringLiteral("ContactID"));
            QStringList sets;
            for (const QString &c : columns)
                sets << c + QStringLiteral(" = ?");
            db::Params params = values;
            // A changed next date is due again.
            const bool nextChanged = nextDate.toString() != m_oldNextDate;
            QString sql = QStringLiteral("UPDATE CONTACT SET ") + sets.join(QLatin1Char(','));
            if (nextChanged)
                sql += QStringLiteral(", IsRemindOver = 0");
            sql += QStringLiteral(" WHERE ContactID = ?");
            // The ID goes last, because its placeholder in the WHERE clause follows those of the
            // SET list.
            params.push_back(id);
            m_conn.exec(sql, params);
            m_savedID = id.toLongLong();
            // Reloads the dataset so that it shows the saved values; the ID was read from the row
            // before this.
            m_contacts->refresh();
        } else {
            // A new record must belong to a client: without ClientID nothing is written and the
            // dialog stays open.
            if (ClientID.isEmpty())
                return false;
            // These two fill the first two placeholders, and the 16 values follow, 18 in all;
            // IsRemindOver is written as a literal 0 and takes none.
            db::Params params{ClientID, db::dateTimeText(QDateTime::currentDateTime())};
            params.insert(params.end(), values.begin(), values.end());
            // Held until the new ID has been read, so that another thread using the same lock
            // cannot insert in between and change what lastInsertId() returns.
            std::lock_guard guard(m_conn.lock());
            // Both lists are made from columns: the names joined by commas, and one "?" for each,
            // so three columns would give "?,?,?".
            m_conn.exec(QStringLiteral("INSERT INTO CONTACT (ClientID, InputDate, IsRemindOver, %1) VALUES (?, ?, 0, %2)")
                            .arg(columns.join(QLatin1Char(',')),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                        params);
            m_savedID = m_conn.lastInsertId();
        }
    } catch (const std::exception &e) {
        // A database error is shown and reported as false, so the user can correct the input or
        // try again without typing it anew.
        msgBox(QStringLiteral("联系记录保存失败：") + QString::fromUtf8(e.what()), QStringLiteral("错误"),
               MsgIcon::Critical);
        return false;
    }
    return true;
}

void TFContact::btnOKClick() {
    if (save())
        accept();
}

} // namespace qv
