/*
 * Shows the log in a modal dialog over DM->qrylog, a dataset that lives outside the dialog and is
 * shared by the grid's model, the record count and the export. The boxes are gathered into a
 * TLogFilter, which becomes SQL plus parameters and reopens the dataset. Export works on the rows
 * that query left open, and deletion reloads the operators and queries again. The constructor runs
 * the first query itself, so its widgets and connections have to exist before that point; the
 * destructor closes the dataset.
 */
#include "Ulog.h"

#include "DatasetModel.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv {
namespace {

const QString kTitle = QStringLiteral("提示");

QPushButton *button(const char *name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The default asks with a file dialog and proposes a name ending in the current day. An empty
// std::function is also accepted by BtnExportClick and counts as a cancelled question.
std::function<QString(QWidget *)> TFlog::SaveFileChooser = [](QWidget *parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出操作日志"),
                                        QStringLiteral("操作日志_%1.xlsx").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
                                        QStringLiteral("Excel 文件 (*.xlsx);;文本文件 (*.txt)"));
};

TFlog::TFlog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Flog"));
    setWindowTitle(QStringLiteral("操作日志"));
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    root->setSpacing(6);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(10, 8, 10, 8);
    ChkDate = new QCheckBox(QStringLiteral("日期从"), head);
    ChkDate->setObjectName(QStringLiteral("ChkDate"));
    DateFrom = new QDateEdit(QDate::currentDate().addMonths(-1), head);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new QDateEdit(QDate::currentDate(), head);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    // The boxes start disabled to match the unchecked ChkDate. Its toggled signal fires on a
    // change, not for the initial state, so this has to be set by hand.
    for (QDateEdit *d : {DateFrom, DateTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    CboOperator = new QComboBox(head);
    CboOperator->setObjectName(QStringLiteral("CboOperator"));
    CboOperator->setMinimumWidth(90);
    EdtText = new QLineEdit(head);
    EdtText->setObjectName(QStringLiteral("EdtText"));
    EdtText->setPlaceholderText(QStringLiteral("内容包含的文字"));
    BtnQuery = button("BtnQuery", QStringLiteral("查询"), head);
    BtnQuery->setDefault(true);
    hl->addWidget(ChkDate);
    hl->addWidget(DateFrom);
    hl->addWidget(new QLabel(QStringLiteral("到"), head));
    hl->addWidget(DateTo);
    hl->addSpacing(8);
    hl->addWidget(new QLabel(QStringLiteral("操作员"), head));
    hl->addWidget(CboOperator);
    hl->addSpacing(8);
    hl->addWidget(new QLabel(QStringLiteral("内容"), head));
    hl->addWidget(EdtText, 1);
    hl->addWidget(BtnQuery);
    root->addWidget(head);

    cxGridLog = new QTableView(this);
    cxGridLog->setObjectName(QStringLiteral("cxGridLog"));
    // The model reads the shared dataset through a pointer and is a child of the grid, so it goes
    // when the grid goes while the dataset stays.
    auto *model = new db::DatasetModel(&DM->qrylog, cxGridLog);
    model->setCaption(QStringLiteral("WriteDate"), QStringLiteral("日期"));
    model->setCaption(QStringLiteral("Operator"), QStringLiteral("操作员"));
    model->setCaption(QStringLiteral("Remark"), QStringLiteral("内容"));
    cxGridLog->setModel(model);
    cxGridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridLog->setAlternatingRowColors(true);
    cxGridLog->verticalHeader()->setDefaultSectionSize(22);
    cxGridLog->horizontalHeader()->setStretchLastSection(true);
    // A reset can rebuild the header's sections, so the hidden column and the widths are applied
    // again after it. The connection is made after setModel, which lets the view handle the reset
    // first. Columns 1 and 2 get fixed widths and the last one takes the rest.
    connect(model, &QAbstractItemModel::modelReset, cxGridLog, [this] {
        cxGridLog->setColumnHidden(0, true);
        cxGridLog->setColumnWidth(1, 140);
        cxGridLog->setColumnWidth(2, 90);
    });
    auto *grid = new QHBoxLayout;
    grid->setContentsMargins(10, 0, 10, 0);
    grid->addWidget(cxGridLog);
    root->addLayout(grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    btnHelp = button("btnHelp", QStringLiteral("帮助(&H)"), this);
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    BtnExport = button("BtnExport", QStringLiteral("导出..."), this);
    BtnDelete = button("BtnDelete", QStringLiteral("删除旧日志..."), this);
    Bclose = button("Bclose", QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnHelp);
    buttons->addWidget(LabelCount, 1);
    buttons->addWidget(BtnExport);
    buttons->addWidget(BtnDelete);
    buttons->addWidget(Bclose);
    root->addLayout(buttons);
    // Only administrators clear the log, never from read-only media.
    BtnDelete->setEnabled(UserGrade == 0 && !ReadOnlyMedia);

    connect(ChkDate, &QCheckBox::toggled, this, [this](bool on) {
        DateFrom->setEnabled(on);
        DateTo->setEnabled(on);
    });
    connect(BtnQuery, &QPushButton::clicked, this, &TFlog::BtnQueryClick);
    connect(EdtText, &QLineEdit::returnPressed, this, &TFlog::BtnQueryClick);
    connect(BtnExport, &QPushButton::clicked, this, &TFlog::BtnExportClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFlog::BtnDeleteClick);
    connect(btnHelp, &QPushButton::clicked, this, &TFlog::btnHelpClick);
    connect(Bclose, &QPushButton::clicked, this, &QDialog::accept);
    InstallHelpKey(this, QStringLiteral("Log.htm"));

    resize(720, 460);
    // The operator box is filled first because the query that follows reads it through
    // currentFilter.
    fillOperators();
    BtnQueryClick();
}

// This body runs before QWidget deletes the children, so the grid and its model still exist while
// the dataset closes.
TFlog::~TFlog() {
    DM->qrylog.close();
}

// Reloads the names and keeps the user's choice where it still exists. Index 0 is the entry for
// all operators and means "no operator filter"; currentFilter relies on that position.
void TFlog::fillOperators() {
    const QString current = CboOperator->currentIndex() > 0 ? CboOperator->currentText() : QString();
    CboOperator->clear();
    CboOperator->addItem(QStringLiteral("全部"));
    // If the names can't be read, the box is left with the entry for all operators and the dialog
    // stays usable.
    try {
        CboOperator->addItems(LogOperators(DM->ADOCM));
    } catch (const std::exception &) {
    }
    // findText gives -1 when the chosen operator no longer has an entry, for instance after a
    // deletion; the choice then falls back to index 0.
    const int at = current.isEmpty() ? 0 : CboOperator->findText(current);
    CboOperator->setCurrentIndex(at < 0 ? 0 : at);
}

// The dates are copied just when ChkDate is checked; otherwise f.from and f.to keep the values
// TLogFilter starts with. Outer blanks in the text don't count.
TLogFilter TFlog::currentFilter() const {
    TLogFilter f;
    if (ChkDate->isChecked()) {
        f.from = DateFrom->date();
        f.to = DateTo->date();
    }
    if (CboOperator->currentIndex() > 0)
        f.operatorName = CboOperator->currentText();
    f.text = EdtText->text().trimmed();
    return f;
}

void TFlog::BtnQueryClick() {
    const SqlFilter filter = BuildLogFilter(currentFilter());
    db::Dataset &q = DM->qrylog;
    try {
        // The guard covers the whole close, set and open sequence. It is released before the catch
        // block runs, so the message box doesn't hold the lock while it waits for the user.
        std::lock_guard guard(DM->lock());
        q.close();
        q.setSql(LogQuerySql(filter));
        q.setParams(filter.params);
        q.open();
    } catch (const std::exception &e) {
        // Closing after a failure makes the label below show 0 and makes the export refuse,
        // instead of both working on a half-opened query.
        q.close();
        msgBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), MsgIcon::Critical);
    }
    LabelCount->setText(QStringLiteral("  共 %1 条记录").arg(q.isActive() ? q.recordCount() : 0));
}

// Exports the rows of the last query, not what the boxes say now: a filter changed without
// querying again has no effect on the file.
void TFlog::BtnExportClick() {
    db::Dataset &q = DM->qrylog;
    if (!q.isActive() || q.isEmpty()) {
        msgBox(QStringLiteral("没有可以导出的日志记录。"), kTitle, MsgIcon::Information);
        return;
    }
    QString path = SaveFileChooser ? SaveFileChooser(this) : QString();
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is appended, not replaced: "log.csv" becomes "log.csv.xlsx", while "LOG.TXT"
    // passes because the comparison is in lower case.
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("txt"))
        path += QStringLiteral(".xlsx");
    LogTable t;
    t.headers = QStringList{QStringLiteral("日期"), QStringLiteral("操作员"), QStringLiteral("内容")};
    // Columns 1 to 3 have to stay in step with the three headers above; column 0 is the one the
    // grid hides.
    for (int r = 0; r < q.recordCount(); ++r)
        t.rows.push_back({q.valueAt(r, 1).toString(), q.valueAt(r, 2).toString(), q.valueAt(r, 3).toString()});
    QString error;
    if (!WriteLogFile(path, t, &error)) {
        msgBox(QStringLiteral("导出失败：") + error, QStringLiteral("错误"), MsgIcon::Critical);
        return;
    }
    msgBox(QStringLiteral("成功导出 %1 条日志记录到\n%2").arg(t.rows.size()).arg(path), kTitle, MsgIcon::Information);
}

void TFlog::BtnDeleteClick() {
    // The method is public and can be called without the button, so the condition that enables
    // BtnDelete is tested again here.
    if (UserGrade != 0 || ReadOnlyMedia)
        return;
    QString text = DateToStr(QDate::currentDate().addMonths(-3));
    if (!inputBox(QStringLiteral("删除旧日志"), QStringLiteral("删除此日期之前的操作日志（yyyy-MM-dd）："), text))
        return;
    const QDate before = StrToDate(text.trimmed());
    if (!before.isValid()) {
        msgBox(QStringLiteral("“%1”不是有效的日期。").arg(text), kTitle, MsgIcon::Warning);
        return;
    }
    int n = 0;
    try {
        // The comparison is strict, so rows of the entered day itself are not counted.
        n = DM->ADOCM.scalar(QStringLiteral("SELECT count(*) FROM XLOG WHERE (WriteDate < ?)"), {db::dateText(before)})
                .toInt();
    } catch (const std::exception &) {
    }
    if (n == 0) {
        msgBox(QStringLiteral("%1 之前没有操作日志。").arg(DateToStr(before)), kTitle, MsgIcon::Information);
        return;
    }
    if (!msgYesNo(QStringLiteral("确定要删除 %1 之前的 %2 条操作日志吗？此操作不能恢复！").arg(DateToStr(before)).arg(n),
                  QStringLiteral("系统提示"), false))
        return;
    QString error;
    // A negative result means failure, with the reason in error. On success it is the number
    // reported at the end, which need not equal the n counted before the question.
    const int done = DeleteLogBefore(DM->ADOCM, before, &error);
    if (done < 0) {
        msgBox(QStringLiteral("删除失败：") + error, QStringLiteral("错误"), MsgIcon::Critical);
        return;
    }
    // The operators come first: if the chosen one lost all rows, the box falls back to index 0 and
    // the query then isn't filtered by a name that is gone.
    fillOperators();
    BtnQueryClick();
    msgBox(QStringLiteral("成功删除了 %1 条操作日志。").arg(done), kTitle, MsgIcon::Information);
}

void TFlog::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Log.htm"));
}

} // namespace qv
