/*
 * Dialog that drives a TRepairJob in two steps. The check creates the job, prepares it and lists
 * the findings as ticked rows; the repair passes the kinds still ticked to that same job. m_job
 * links the two steps: it is dropped when preparing fails and after every repair attempt, so a
 * further repair has to start with a new check. The work runs in the GUI thread, with log lines
 * painted in between.
 */
#include "URepair.h"

#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "Udm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

const QString kTitle = QStringLiteral("提示");
// Column 0 of each row holds its RepairKind as a number under this role; tickedKinds casts it
// back.
constexpr int kKindRole = Qt::UserRole + 1;

QPushButton *button(const char *name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFRepair::TFRepair(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRepair"));
    setWindowTitle(QStringLiteral("数据库修复"));
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(8);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(12, 10, 12, 10);
    LabelInfo = new QLabel(QStringLiteral("检查数据库中的错误并修复。修复在数据库的副本上进行，"
                                          "副本通过完整性检查后才替换原数据库。"),
                           head);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    hl->addWidget(LabelInfo, 1);
    root->addWidget(head);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    auto *checkRow = new QHBoxLayout;
    BtnCheck = button("BtnCheck", QStringLiteral("开始检查"), this);
    checkRow->addWidget(new QLabel(QStringLiteral("检查结果（勾选要修复的项目）："), this), 1);
    checkRow->addWidget(BtnCheck);
    body->addLayout(checkRow);
    ListFound = new QTreeWidget(this);
    ListFound->setObjectName(QStringLiteral("ListFound"));
    ListFound->setColumnCount(3);
    ListFound->setHeaderLabels({QStringLiteral("问题"), QStringLiteral("数量"), QStringLiteral("示例")});
    ListFound->setRootIsDecorated(false);
    ListFound->header()->resizeSection(0, 230);
    ListFound->header()->resizeSection(1, 50);
    body->addWidget(ListFound, 3);
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    body->addWidget(MemoLog, 2);
    root->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    btnHelp = button("btnHelp", QStringLiteral("帮助(&H)"), this);
    BtnRepair = button("BtnRepair", QStringLiteral("修复选中项"), this);
    // Stays disabled until a check has found something, and is disabled again when a new check
    // starts or a repair has run.
    BtnRepair->setEnabled(false);
    Bclose = button("Bclose", QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BtnRepair);
    buttons->addWidget(Bclose);
    root->addLayout(buttons);

    connect(BtnCheck, &QPushButton::clicked, this, &TFRepair::BtnCheckClick);
    connect(BtnRepair, &QPushButton::clicked, this, &TFRepair::BtnRepairClick);
    connect(btnHelp, &QPushButton::clicked, this, &TFRepair::btnHelpClick);
    connect(Bclose, &QPushButton::clicked, this, &QDialog::reject);
    InstallHelpKey(this, QStringLiteral("Repair.htm"));
    resize(620, 460);
}

// If a job is still held, its destructor closes the copy and removes the file.
TFRepair::~TFRepair() = default;

void TFRepair::addLog(const QString &line) {
    MemoLog->appendPlainText(line);
    // Lets the new line be painted before the long work that follows blocks the window. User input
    // is held back, so a click cannot start a second check or repair from inside the first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFRepair::BtnCheckClick() {
    ListFound->clear();
    MemoLog->clear();
    BtnRepair->setEnabled(false);
    // The new job exists before the old one is destroyed, and both use the same copy name. The old
    // destructor removes its file during this assignment, so Prepare must come later, as it does
    // below.
    m_job = std::make_unique<TRepairJob>(AppPath + QStringLiteral("dat/qvdata.dat"), DatabasePassword(AppPath));
    addLog(QStringLiteral("正在建立数据库副本......"));
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ready = m_job->Prepare(error);
    std::vector<TRepairItem> found;
    if (ready) {
        addLog(QStringLiteral("正在检查数据库......"));
        found = m_job->Scan();
    }
    // Restored before any message box, which would otherwise show the wait cursor. Each override
    // needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (!ready) {
        m_job.reset();
        addLog(error);
        msgBox(error, kTitle, MsgIcon::Critical);
        return;
    }
    for (const TRepairItem &i : found) {
        // Every finding starts ticked. The samples share one line in the cell and get a line each
        // in the tooltip.
        auto *row = new QTreeWidgetItem(ListFound, {i.title, QString::number(i.count), i.samples.join(QStringLiteral("；"))});
        row->setData(0, kKindRole, static_cast<int>(i.kind));
        row->setCheckState(0, Qt::Checked);
        row->setToolTip(2, i.samples.join(QLatin1Char('\n')));
    }
    // The job stays alive here, but the repair button remains disabled, so its copy just waits for
    // the next check or the closing of the dialog.
    if (found.empty()) {
        addLog(QStringLiteral("检查完毕，没有发现错误。"));
        msgBox(QStringLiteral("检查完毕，数据库没有发现错误。"), kTitle, MsgIcon::Information);
        return;
    }
    addLog(QStringLiteral("检查完毕，发现 %1 类问题。请勾选要修复的项目，然后按“修复选中项”。").arg(found.size()));
    BtnRepair->setEnabled(true);
}

QSet<RepairKind> TFRepair::tickedKinds() const {
    QSet<RepairKind> out;
    for (int i = 0; i < ListFound->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListFound->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            out.insert(static_cast<RepairKind>(row->data(0, kKindRole).toInt()));
    }
    return out;
}

void TFRepair::BtnRepairClick() {
    if (!m_job)
        return;
    const QSet<RepairKind> ticked = tickedKinds();
    // The job is kept on this return and when the question below is declined, so the user can
    // change the ticks and go on without a new check.
    if (ticked.isEmpty()) {
        msgBox(QStringLiteral("请先勾选要修复的项目。"), kTitle, MsgIcon::Information);
        return;
    }
    if (!msgYesNo(QStringLiteral("确定要修复选中的项目吗？\r\r提示：修复之前最好先执行备份操作。"), kTitle, false))
        return;
    addLog(QStringLiteral("正在修复、重建索引并压缩数据库副本，请稍候......"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = m_job->Mend(ticked, error);
    // The sizes have to be read before the job is dropped.
    const qint64 before = m_job->sizeBefore();
    const qint64 after = m_job->sizeAfter();
    QApplication::restoreOverrideCursor();
    // Mend may already have changed the copy or closed its connection, so the job is not used a
    // second time, whether it succeeded or not.
    m_job.reset();
    BtnRepair->setEnabled(false);
    if (!ok) {
        addLog(error);
        msgBox(error, QStringLiteral("错误"), MsgIcon::Critical);
        return;
    }
    ListFound->clear();
    // Sizes are rounded up to whole KB: 1025 bytes give (1025 + 1023) / 1024 = 2.
    addLog(QStringLiteral("数据库修复成功！数据库大小：%1 KB → %2 KB")
               .arg((before + 1023) / 1024)
               .arg((after + 1023) / 1024));
    // Called before the message box, which waits for the user, so the listener can react to the
    // replaced database without that delay.
    if (OnRepaired)
        OnRepaired();
    msgBox(QStringLiteral(" 数据库修复成功！"), kTitle, MsgIcon::Information);
}

void TFRepair::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Repair.htm"));
}

} // namespace qv
