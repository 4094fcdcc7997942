// The text-message page: its three pages, the recipient rules on the contacts, the live count, the
// sender thread's progress, the history and the settings files.
#include "Usms.h"

#include "Msg.h"
#include "Shell.h"
#include "Uclass.h"
#include "Udm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

namespace qv {
namespace {

QPushButton *newButton(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Selecting whole rows matters to btnRemoveClick: selectedRows reports a row only when all its
// cells are selected.
QTableWidget *newGrid(QWidget *parent, const char *name, const QStringList &headers) {
    auto *g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The table takes ownership of the item and deletes the one that was in the cell, so a row can be
// refilled at will. The tooltip shows text that the column width cuts off.
void setCell(QTableWidget *g, int row, int col, const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setToolTip(text);
    g->setItem(row, col, item);
}

} // namespace

// Builds and connects the widgets of all three tabs but reads no file and no database; groups,
// settings and history come in through RefreshSms. The widgets belong to their Qt parents and are
// deleted with the page. The sender thread does not exist yet: btnSendClick makes a new one for
// each send.
TFsms::TFsms(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fsms"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageSms = new QTabWidget(this);
    PageSms->setObjectName(QStringLiteral("PageSms"));
    layout->addWidget(PageSms);

    // ---- send ----
    TabSheetSend = new QWidget(PageSms);
    TabSheetSend->setObjectName(QStringLiteral("TabSheetSend"));
    PageSms->addTab(TabSheetSend, QStringLiteral("发送短信"));
    auto *sendLayout = new QHBoxLayout(TabSheetSend);
    auto *split = new QSplitter(Qt::Horizontal, TabSheetSend);
    sendLayout->addWidget(split);

    auto *to = new QGroupBox(QStringLiteral("收件人"), split);
    auto *tl = new QVBoxLayout(to);
    auto *r1 = new QHBoxLayout;
    r1->addWidget(new QLabel(QStringLiteral("分组："), to));
    cbClass = new QComboBox(to);
    cbClass->setObjectName(QStringLiteral("cbClass"));
    r1->addWidget(cbClass, 1);
    btnAddClass = newButton(to, "btnAddClass", QStringLiteral("添加该组"));
    r1->addWidget(btnAddClass);
    tl->addLayout(r1);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(new QLabel(QStringLiteral("号码："), to));
    EdtMobile = new QLineEdit(to);
    EdtMobile->setObjectName(QStringLiteral("EdtMobile"));
    EdtMobile->setPlaceholderText(QStringLiteral("多个号码用逗号分隔"));
    r2->addWidget(EdtMobile, 1);
    btnAddMobile = newButton(to, "btnAddMobile", QStringLiteral("添加号码"));
    r2->addWidget(btnAddMobile);
    tl->addLayout(r2);
    btnAddSelected = newButton(to, "btnAddSelected", QStringLiteral("添加通讯录中选中的联系人"));
    tl->addWidget(btnAddSelected);
    gridRecipients = newGrid(to, "gridRecipients",
                             {QStringLiteral("姓名"), QStringLiteral("手机号码"), QStringLiteral("状态")});
    gridRecipients->setColumnWidth(0, 90);
    gridRecipients->setColumnWidth(1, 110);
    tl->addWidget(gridRecipients, 3);
    auto *r3 = new QHBoxLayout;
    LblRecipients = new QLabel(to);
    LblRecipients->setObjectName(QStringLiteral("LblRecipients"));
    r3->addWidget(LblRecipients, 1);
    btnRemove = newButton(to, "btnRemove", QStringLiteral("移除"));
    btnClear = newButton(to, "btnClear", QStringLiteral("清空"));
    r3->addWidget(btnRemove);
    r3->addWidget(btnClear);
    tl->addLayout(r3);
    tl->addWidget(new QLabel(QStringLiteral("以下联系人没有有效的手机号码，未加入："), to));
    lstInvalid = new QListWidget(to);
    lstInvalid->setObjectName(QStringLiteral("lstInvalid"));
    tl->addWidget(lstInvalid, 1);

    auto *msg = new QGroupBox(QStringLiteral("短信内容"), split);
    auto *ml = new QVBoxLayout(msg);
    MemoText = new QPlainTextEdit(msg);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    ml->addWidget(MemoText, 1);
    LblCount = new QLabel(msg);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    ml->addWidget(LblCount);
    chkName = new QCheckBox(QStringLiteral("在短信开头加上联系人的姓名"), msg);
    chkName->setObjectName(QStringLiteral("chkName"));
    ml->addWidget(chkName);
    auto *r4 = new QHBoxLayout;
    btnSend = newButton(msg, "btnSend", QStringLiteral("发送(&S)"));
    btnStop = newButton(msg, "btnStop", QStringLiteral("停止(&T)"));
    btnHelp = newButton(msg, "btnHelp", QStringLiteral("帮助(&H)"));
    btnStop->setEnabled(false);
    r4->addWidget(btnSend);
    r4->addWidget(btnStop);
    r4->addStretch();
    r4->addWidget(btnHelp);
    ml->addLayout(r4);
    PBSend = new QProgressBar(msg);
    PBSend->setObjectName(QStringLiteral("PBSend"));
    PBSend->setValue(0);
    ml->addWidget(PBSend);
    LblStatus = new QLabel(msg);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    // After a failed save the status contains a file path and a system error; as plain text these
    // are shown literally and not interpreted as rich text.
    LblStatus->setTextFormat(Qt::PlainText);
    LblStatus->setWordWrap(true);
    ml->addWidget(LblStatus);
    split->setSizes({330, 420});

    // ---- history ----
    TabSheetRecord = new QWidget(PageSms);
    TabSheetRecord->setObjectName(QStringLiteral("TabSheetRecord"));
    PageSms->addTab(TabSheetRecord, QStringLiteral("发送记录"));
    auto *rl = new QVBoxLayout(TabSheetRecord);
    auto *r5 = new QHBoxLayout;
    r5->addWidget(new QLabel(QStringLiteral("查找："), TabSheetRecord));
    EdtRecordSeach = new QLineEdit(TabSheetRecord);
    EdtRecordSeach->setObjectName(QStringLiteral("EdtRecordSeach"));
    EdtRecordSeach->setPlaceholderText(QStringLiteral("姓名、号码或内容"));
    EdtRecordSeach->setClearButtonEnabled(true);
    r5->addWidget(EdtRecordSeach, 1);
    chkFailedOnly = new QCheckBox(QStringLiteral("只重发失败的号码"), TabSheetRecord);
    chkFailedOnly->setObjectName(QStringLiteral("chkFailedOnly"));
    chkFailedOnly->setChecked(true);
    r5->addWidget(chkFailedOnly);
    btnResend = newButton(TabSheetRecord, "btnResend", QStringLiteral("重新发送"));
    r5->addWidget(btnResend);
    rl->addLayout(r5);
    gridRecord = newGrid(
        TabSheetRecord, "gridRecord",
        {QStringLiteral("时间"), QStringLiteral("收件人"), QStringLiteral("结果"), QStringLiteral("内容")});
    gridRecord->setColumnWidth(0, 140);
    gridRecord->setColumnWidth(1, 200);
    gridRecord->setColumnWidth(2, 120);
    rl->addWidget(gridRecord, 1);

    // ---- settings ----
    TabSheetConfig = new QWidget(PageSms);
    TabSheetConfig->setObjectName(QStringLiteral("TabSheetConfig"));
    PageSms->addTab(TabSheetConfig, QStringLiteral("短信设置"));
    auto *cl = new QVBoxLayout(TabSheetConfig);
    auto *form = new QFormLayout;
    EdtUrl = new QLineEdit(TabSheetConfig);
    EdtUrl->setObjectName(QStringLiteral("EdtUrl"));
    EdtUrl->setPlaceholderText(QStringLiteral("http:// 或 https:// 开头的地址"));
    EdtAccount = new QLineEdit(TabSheetConfig);
    EdtAccount->setObjectName(QStringLiteral("EdtAccount"));
    EdtSmsPass = new QLineEdit(TabSheetConfig);
    EdtSmsPass->setObjectName(QStringLiteral("EdtSmsPass"));
    EdtSmsPass->setEchoMode(QLineEdit::Password);
    EdtSign = new QLineEdit(TabSheetConfig);
    EdtSign->setObjectName(QStringLiteral("EdtSign"));
    form->addRow(QStringLiteral("服务地址："), EdtUrl);
    form->addRow(QStringLiteral("帐    号："), EdtAccount);
    form->addRow(QStringLiteral("密    码："), EdtSmsPass);
    form->addRow(QStringLiteral("短信签名："), EdtSign);
    cl->addLayout(form);
    auto *r6 = new QHBoxLayout;
    r6->addStretch();
    btnSaveConfig = newButton(TabSheetConfig, "btnSaveConfig", QStringLiteral("保存设置"));
    r6->addWidget(btnSaveConfig);
    cl->addLayout(r6);
    cl->addStretch();

    connect(btnAddClass, &QPushButton::clicked, this, [this] { btnAddClassClick(); });
    connect(btnAddSelected, &QPushButton::clicked, this, [this] { btnAddSelectedClick(); });
    connect(btnAddMobile, &QPushButton::clicked, this, [this] { btnAddMobileClick(); });
    connect(EdtMobile, &QLineEdit::returnPressed, this, [this] { btnAddMobileClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(MemoText, &QPlainTextEdit::textChanged, this, [this] { UpdateCount(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Sms.htm")); });
    connect(EdtRecordSeach, &QLineEdit::textChanged, this, [this](const QString &t) { ShowRecords(t); });
    connect(btnResend, &QPushButton::clicked, this, [this] { btnResendClick(); });
    // The double click stays live during a send, when btnResend itself is disabled, so
    // btnResendClick has to test IsSending.
    connect(gridRecord, &QTableWidget::cellDoubleClicked, this, [this] { btnResendClick(); });
    connect(btnSaveConfig, &QPushButton::clicked, this, [this] { btnSaveConfigClick(); });
    auto *help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // Limits F1 to this page and the widgets in it, so that other parts of the window can have an
    // F1 of their own.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Sms.htm")); });

    showRecipients();
    UpdateCount();
}

TFsms::~TFsms() {
    // The thread must have ended before it is deleted as a child of this page, because destroying
    // a running QThread ends the program. Stop comes first so that wait does not have to sit
    // through the remaining messages.
    if (m_sender) {
        m_sender->Stop();
        m_sender->wait();
    }
}

void TFsms::RefreshSms() {
    FillClasses();
    // Settings are read only while address and account are both empty, so a later call leaves
    // edits in progress on the settings tab alone. Groups and history are read afresh on each
    // call.
    if (m_config.url.isEmpty() && m_config.account.isEmpty())
        LoadConfig();
    LoadRecords();
}

// ======== recipients ========

void TFsms::FillClasses() {
    // The chosen group is remembered by its ID, since its position can shift when the list is
    // rebuilt. An empty list, as on the first call, starts from the root group, and a group that
    // has gone falls back to the first entry.
    const int keep = cbClass->currentIndex() >= 0 ? cbClass->currentData().toInt() : kRootClassID;
    cbClass->clear();
    cbClass->addItem(QStringLiteral("所有记录"), kRootClassID);
    cbClass->addItem(QStringLiteral("未分组"), kUnclassifiedClassID);
    // A std::function, because a lambda held in auto cannot refer to itself in order to recurse.
    // Each level is indented by two blanks, so depth 2 gets four.
    std::function<void(int, int)> add = [&](int pid, int depth) {
        for (const ClassRow &r : ReadClassChildren(DM->ADOCM, pid, RightsLevel)) {
            // A group that is its own parent would otherwise be listed under itself again and
            // again. Longer cycles are ended by the depth limit: levels 0 to 20 are shown and
            // nothing below them.
            if (r.ID == pid)
                continue;
            cbClass->addItem(QString(depth * 2, QLatin1Char(' ')) + r.Caption, r.ID);
            if (depth < 20)
                add(r.ID, depth + 1);
        }
    };
    // A failed read is passed over: the two fixed entries, and the groups added before the error,
    // can still be chosen.
    try {
        add(kRootClassID, 0);
    } catch (const std::exception &) {
    }
    const int at = cbClass->findData(keep);
    cbClass->setCurrentIndex(at < 0 ? 0 : at);
}

void TFsms::AddContactsOf(const QString &sql, const std::vector<QVariant> &params) {
    // The query must deliver ClientName, MobileTel and MobileTel2. This dataset is shared through
    // DM, so it is closed before new SQL is set and again on both ways out. MobileTel is offered
    // first, and MobileTel2 counts only when the first is not valid. Recipients added before an
    // error stay in the list, which is why showRecipients runs in either case.
    db::Dataset &q = DM->qrySelect;
    try {
        q.close();
        q.setSql(sql);
        q.setParams(params);
        q.open();
        const int name = q.fieldIndex(QStringLiteral("ClientName"));
        const int m1 = q.fieldIndex(QStringLiteral("MobileTel"));
        const int m2 = q.fieldIndex(QStringLiteral("MobileTel2"));
        for (int row = 0; row < q.recordCount(); ++row)
            m_recipients.add(q.valueAt(row, name).toString(),
                             QStringList{q.valueAt(row, m1).toString(), q.valueAt(row, m2).toString()});
        q.close();
    } catch (const std::exception &e) {
        q.close();
        msgBox(QStringLiteral("读取联系人出错：") + QString::fromUtf8(e.what()), QStringLiteral("提示"),
               MsgIcon::Critical);
    }
    showRecipients();
}

void TFsms::btnAddClassClick() {
    const int id = cbClass->currentData().toInt();
    const bool system = id == kRootClassID || id == kUnclassifiedClassID;
    // AddContactsOf reports its own errors, so this handler is there for GetClassSQLEx.
    try {
        AddContactsOf(
            GetClassSQLEx(DM->ADOCM, id, RightsLevel, system,
                          QStringLiteral("CI.ClientID, CI.ClientName, CI.MobileTel, CI.MobileTel2")));
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("读取分组出错：") + QString::fromUtf8(e.what()), QStringLiteral("提示"),
               MsgIcon::Critical);
    }
}

void TFsms::btnAddSelectedClick() {
    const QStringList ids = SelectedClientIDs ? SelectedClientIDs() : QStringList();
    if (ids.isEmpty()) {
        msgBox(QStringLiteral("请先在“通讯录”中选择联系人。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    QStringList marks;
    std::vector<QVariant> params;
    // One marker per ID keeps the values out of the SQL text: three IDs give "IN (?,?,?)".
    // Parameters are matched by position, so RightsLevel has to be appended after the IDs.
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        params.emplace_back(id);
    }
    params.emplace_back(RightsLevel);
    // Contacts whose RangeEdit is equal to or above RightsLevel are left out even when selected; a
    // NULL there counts as 0.
    AddContactsOf(
        QStringLiteral(
            "SELECT ClientID, ClientName, MobileTel, MobileTel2 FROM CLIENTINFO WHERE ClientID IN (") +
            marks.join(QLatin1Char(',')) +
            QStringLiteral(") AND COALESCE(RangeEdit, 0) < ? ORDER BY ClientID"),
        params);
}

void TFsms::btnAddMobileClick() {
    // Each number is added by a call of its own, so all the numbers typed can become recipients.
    // Handed to add as one text, they would yield only the first valid one.
    for (const QString &n : SplitNumbers(EdtMobile->text()))
        m_recipients.add(QString(), n);
    EdtMobile->clear();
    showRecipients();
}

void TFsms::btnRemoveClick() {
    QList<int> rows;
    for (const QModelIndex &i : gridRecipients->selectionModel()->selectedRows())
        rows << i.row();
    // Highest row first: removing row 1 before row 3 would move the latter to row 2, and the wrong
    // recipient would go. Grid rows can serve as list positions because showRecipients fills the
    // grid in list order.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        m_recipients.remove(r);
    showRecipients();
}

void TFsms::btnClearClick() {
    if (IsSending())
        return;
    m_recipients.clear();
    showRecipients();
}

void TFsms::showRecipients() {
    // The widgets hold copies of m_recipients, so a change to the list becomes visible only
    // through this call. Grid, rejected contacts and totals are redrawn together and therefore
    // agree.
    const auto &items = m_recipients.items();
    gridRecipients->setRowCount(static_cast<int>(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        setCell(gridRecipients, i, 0, items[i].name);
        setCell(gridRecipients, i, 1, items[i].mobile);
        setCell(gridRecipients, i, 2, items[i].status);
    }
    lstInvalid->clear();
    lstInvalid->addItems(m_recipients.invalid());
    QString text = QStringLiteral("共 %1 个号码").arg(items.size());
    if (m_recipients.duplicates() > 0)
        text += QStringLiteral("，去掉重复 %1 个").arg(m_recipients.duplicates());
    if (!m_recipients.invalid().isEmpty())
        text += QStringLiteral("，无效 %1 个").arg(m_recipients.invalid().size());
    LblRecipients->setText(text);
}

// ======== text ========

void TFsms::UpdateCount() {
    // The signature is the one last loaded or saved, not the one being typed, so LoadConfig and
    // btnSaveConfigClick call this again. A text of 68 characters with a signature of 4 makes 72
    // and is shown as 2 messages.
    const QString full = MemoText->toPlainText() + m_config.signature;
    LblCount->setText(
        QStringLiteral("已输入 %1 个字（含签名），将分 %2 条发送").arg(SmsLength(full)).arg(SmsParts(full)));
}

// ======== sending ========

bool TFsms::btnSendClick() {
    // The answer is true only when a thread was started. A refusal before that point, the user's
    // own "no" included, leaves the recipients and their status as they were.
    if (IsSending())
        return false;
    if (m_recipients.items().isEmpty()) {
        msgBox(QStringLiteral("请先添加收件人！"), QStringLiteral("提示"), MsgIcon::Warning);
        return false;
    }
    const QString text = MemoText->toPlainText();
    if (text.trimmed().isEmpty()) {
        msgBox(QStringLiteral("请输入短信内容！"), QStringLiteral("提示"), MsgIcon::Warning);
        MemoText->setFocus();
        return false;
    }
    // Tests the settings in force, so an address typed on the settings tab but not yet saved does
    // not count.
    if (!IsServiceAddress(m_config.url)) {
        msgBox(QStringLiteral("请先在“短信设置”中填写短信服务地址（以 http:// 或 https:// 开头）。"),
               QStringLiteral("提示"), MsgIcon::Warning);
        PageSms->setCurrentWidget(TabSheetConfig);
        return false;
    }
    if (!msgYesNo(QStringLiteral("确定要向 %1 个号码发送短信吗？").arg(m_recipients.items().size()),
                  QStringLiteral("提示")))
        return false;
    QList<TSmsJob> jobs;
    // Jobs are made in list order, and senderProgress relies on that to find the row again. Each
    // job carries its finished text, so typing in MemoText during the send does not alter messages
    // still waiting.
    for (TSmsRecipient &r : m_recipients.items()) {
        r.status = QStringLiteral("等待发送");
        jobs.append({r.name, r.mobile, PersonalText(text, r.name, chkName->isChecked(), m_config.signature)});
    }
    showRecipients();
    // Kept for the record that senderFinished writes, because MemoText can be edited in the
    // meantime. It is the text as typed, without name or signature.
    m_sendingText = text;
    m_sendTime = QDateTime::currentDateTime();
    // The history file holds whole seconds; dropping the milliseconds here makes the time in
    // memory equal to the one read back later.
    m_sendTime = m_sendTime.addMSecs(-m_sendTime.time().msec());
    auto *sender = new TSmsSender(m_config, jobs, TimeoutMs, this);
    m_sender = sender;
    // Connected before start, so that no signal is missed. With this page as the context object
    // the lambdas run in its thread, where widgets may be touched.
    connect(sender, &TSmsSender::progress, this,
            [this](int done, int total, const TSmsResult &r) { senderProgress(done, total, r); });
    connect(sender, &QThread::finished, this, [this] { senderFinished(); });
    PBSend->setRange(0, static_cast<int>(jobs.size()));
    PBSend->setValue(0);
    LblStatus->setText(QStringLiteral("正在发送......"));
    setSending(true);
    sender->start();
    return true;
}

void TFsms::btnStopClick() {
    if (m_sender) {
        // This only asks: the page stays in its sending state until the thread has ended and
        // senderFinished runs.
        m_sender->Stop();
        LblStatus->setText(QStringLiteral("正在停止......"));
    }
}

void TFsms::setSending(bool on) {
    btnSend->setEnabled(!on);
    btnStop->setEnabled(on);
    // Removing or replacing recipients during a send would break the match between rows and jobs,
    // and a second send must not start.
    for (QWidget *w : std::initializer_list<QWidget *>{btnAddClass, btnAddSelected, btnAddMobile, btnRemove,
                                                       btnClear, btnResend, btnSaveConfig})
        w->setEnabled(!on);
}

void TFsms::senderProgress(int done, int total, const TSmsResult &result) {
    PBSend->setValue(done);
    auto &items = m_recipients.items();
    // done counts from 1, so the first report belongs to row 0. Comparing the number as well keeps
    // a result from being shown beside another recipient should the list no longer match the jobs.
    if (done - 1 < items.size() && items[done - 1].mobile == result.mobile) {
        items[done - 1].status =
            result.ok ? QStringLiteral("发送成功") : QStringLiteral("失败：") + result.reason;
        setCell(gridRecipients, done - 1, 2, items[done - 1].status);
    }
    LblStatus->setText(QStringLiteral("正在发送 %1/%2 ......").arg(done).arg(total));
}

void TFsms::senderFinished() {
    TSmsSender *sender = m_sender;
    // Cleared at once, so that btnStopClick and the destructor no longer reach an object that is
    // about to be deleted.
    m_sender = nullptr;
    if (!sender)
        return;
    TSmsRecord record;
    record.time = m_sendTime;
    record.text = m_sendingText;
    // The thread has ended, so the results no longer change; they are copied before the sender
    // goes. deleteLater is used because this code runs in answer to the sender's own signal.
    record.results = sender->results();
    sender->deleteLater();
    setSending(false);
    const int ok = record.sent();
    const int failed = static_cast<int>(record.results.size()) - ok;
    QString status = QStringLiteral("发送完成：成功 %1 条，失败 %2 条。").arg(ok).arg(failed);
    if (!ReadOnlyMedia) {
        QString error;
        // There are three outcomes: not stored, and the reason joins the status line; stored with
        // a message, because the old file was damaged; or stored without a word. The sending
        // itself counts as done in each case.
        if (!AppendSmsRecord(SmsRecordPath(), record, error))
            status += QStringLiteral("\n发送记录未能保存：") + error;
        else if (!error.isEmpty())
            msgBox(error, QStringLiteral("提示"), MsgIcon::Warning);
    }
    LblStatus->setText(status);
    LoadRecords();
    Q_EMIT sendFinished();
}

// ======== history ========

void TFsms::LoadRecords() {
    QString error;
    // After a failure m_records is empty and the grid is cleared to match. Once the damaged file
    // has been renamed the next call finds none, so the warning is not repeated.
    if (!LoadSmsRecords(SmsRecordPath(), m_records, error))
        msgBox(error, QStringLiteral("提示"), MsgIcon::Warning);
    ShowRecords(EdtRecordSeach->text());
}

void TFsms::ShowRecords(const QString &filter) {
    const QString f = filter.trimmed();
    // Maps a grid row to its index in m_records, as the filter and the reversed order make the two
    // differ: three unfiltered records give 2, 1, 0. It must be rebuilt together with the grid,
    // because btnResendClick picks the record through it.
    m_shownRecords.clear();
    gridRecord->setRowCount(0);
    // Newest first.
    for (int i = static_cast<int>(m_records.size()) - 1; i >= 0; --i) {
        const TSmsRecord &r = m_records[i];
        QStringList to;
        for (const TSmsResult &res : r.results)
            to << (res.name.isEmpty() ? res.mobile
                                      : res.name + QLatin1Char('(') + res.mobile + QLatin1Char(')'));
        const QString toText = to.join(QLatin1Char(','));
        if (!f.isEmpty() && !r.text.contains(f, Qt::CaseInsensitive) &&
            !toText.contains(f, Qt::CaseInsensitive))
            continue;
        const int row = gridRecord->rowCount();
        gridRecord->insertRow(row);
        setCell(gridRecord, row, 0, r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        setCell(gridRecord, row, 1, toText);
        const int failed = static_cast<int>(r.results.size()) - r.sent();
        setCell(gridRecord, row, 2, QStringLiteral("成功 %1，失败 %2").arg(r.sent()).arg(failed));
        setCell(gridRecord, row, 3, r.text);
        m_shownRecords << i;
    }
}

void TFsms::btnResendClick() {
    if (IsSending())
        return;
    const int row = gridRecord->currentRow();
    if (row < 0 || row >= m_shownRecords.size()) {
        msgBox(QStringLiteral("请先选择一条发送记录。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    const TSmsRecord &r = m_records[m_shownRecords[row]];
    // Nothing is sent from here; the send tab is filled and the user starts the send there. add
    // checks the stored numbers anew, so repeated ones are dropped and invalid ones are listed.
    m_recipients.clear();
    for (const TSmsResult &res : r.results)
        if (!chkFailedOnly->isChecked() || !res.ok)
            m_recipients.add(res.name, res.mobile);
    // The record holds the text without name and signature, so btnSendClick adds them afresh, with
    // the signature now in force.
    MemoText->setPlainText(r.text);
    showRecipients();
    PageSms->setCurrentWidget(TabSheetSend);
    LblStatus->setText(m_recipients.items().isEmpty() ? QStringLiteral("这条记录没有需要重发的号码。")
                                                      : QStringLiteral("请检查收件人和内容后按“发送”。"));
}

// ======== settings ========

void TFsms::LoadConfig() {
    QString error;
    // m_config is reset before the file is read, so after a failure the fields below are emptied
    // as well.
    if (!LoadSmsConfig(SmsConfigPath(), m_config, error))
        msgBox(error, QStringLiteral("提示"), MsgIcon::Warning);
    EdtUrl->setText(m_config.url);
    EdtAccount->setText(m_config.account);
    EdtSmsPass->setText(m_config.password);
    EdtSign->setText(m_config.signature);
    UpdateCount();
}

bool TFsms::btnSaveConfigClick() {
    // Collected in a separate object that replaces m_config only after the file was written: when
    // saving fails, sending goes on with the earlier settings. Password and signature are not
    // trimmed, as blanks can be part of them.
    TSmsConfig c;
    c.url = EdtUrl->text().trimmed();
    c.account = EdtAccount->text().trimmed();
    c.password = EdtSmsPass->text();
    c.signature = EdtSign->text();
    // An empty address may be saved; btnSendClick then refuses to send.
    if (!c.url.isEmpty() && !IsServiceAddress(c.url)) {
        msgBox(QStringLiteral("短信服务地址必须以 http:// 或 https:// 开头。"), QStringLiteral("提示"),
               MsgIcon::Warning);
        EdtUrl->setFocus();
        return false;
    }
    if (ReadOnlyMedia) {
        msgBox(QStringLiteral("程序运行在只读介质上，设置无法保存。"), QStringLiteral("提示"),
               MsgIcon::Warning);
        return false;
    }
    QString error;
    if (!SaveSmsConfig(SmsConfigPath(), c, error)) {
        msgBox(error, QStringLiteral("提示"), MsgIcon::Critical);
        return false;
    }
    m_config = c;
    UpdateCount();
    msgBox(QStringLiteral("短信设置已保存。"), QStringLiteral("提示"), MsgIcon::Information);
    return true;
}

} // namespace qv
