// The export window.
#include "Uexport.h"

#include "ExchangeUi.h"
#include "Msg.h"
#include "Udm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace qv {

namespace {

// The list item's data under this role is the field's column; its text is only the caption.
constexpr int kColumnRole = Qt::UserRole;

// The formats that take their columns from the field list and so need at least one checked field.
bool isTable(ExportFormat f) {
    return f == ExportFormat::Xlsx || f == ExportFormat::Csv || f == ExportFormat::Tab;
}

} // namespace

// Defined here, where TScopeBox is a complete type, as unique_ptr needs that to delete it.
TFexport::~TFexport() = default;

// Builds the controls, fills the field list from the database and connects this window's own slots
// last, so none of them runs on a half-built window.
TFexport::TFexport(const ContactSource &source, QWidget *parent) : QDialog(parent), m_source(source) {
    setObjectName(QStringLiteral("Fexport"));
    setWindowTitle(QStringLiteral("导出数据"));
    resize(640, 540);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    AddDialogHeader(this, root, QStringLiteral("导出联系人"),
                    QStringLiteral("选择要导出的记录、字段和文件格式；字段可以拖动或用按钮调整顺序。"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->setSpacing(12);
    root->addLayout(body, 1);

    // Left: the fields.
    auto *fieldsBox = new QGroupBox(QStringLiteral("导出字段"), this);
    auto *fl = new QVBoxLayout(fieldsBox);
    lstFields = new QListWidget(fieldsBox);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    // Dragging moves an item within the list, and the list's order is the order in which options()
    // hands over the fields.
    lstFields->setDragDropMode(QAbstractItemView::InternalMove);
    lstFields->setDefaultDropAction(Qt::MoveAction);
    fl->addWidget(lstFields, 1);
    auto *fb = new QGridLayout;
    btnUp = ExchangeButton(QStringLiteral("btnUp"), QStringLiteral("上移"), fieldsBox);
    btnDown = ExchangeButton(QStringLiteral("btnDown"), QStringLiteral("下移"), fieldsBox);
    btnCheckAll = ExchangeButton(QStringLiteral("btnCheckAll"), QStringLiteral("全选"), fieldsBox);
    btnCheckNone = ExchangeButton(QStringLiteral("btnCheckNone"), QStringLiteral("全不选"), fieldsBox);
    fb->addWidget(btnUp, 0, 0);
    fb->addWidget(btnDown, 0, 1);
    fb->addWidget(btnCheckAll, 1, 0);
    fb->addWidget(btnCheckNone, 1, 1);
    fl->addLayout(fb);
    body->addWidget(fieldsBox, 1);

    // Right: scope, format, file.
    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    m_scope = std::make_unique<TScopeBox>(this, QStringLiteral("导出范围"), source);
    rbSelected = m_scope->rbSelected;
    rbClass = m_scope->rbClass;
    rbAll = m_scope->rbAll;
    QGroupBox *scopeBox = m_scope->box;
    right->addWidget(scopeBox);

    auto *fmtBox = new QGroupBox(QStringLiteral("文件格式"), this);
    auto *gl = new QGridLayout(fmtBox);
    cbFormat = new QComboBox(fmtBox);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    // The caption doubles as the filter of the save dialog, so its pattern in brackets matters;
    // the item data carries the format.
    cbFormat->addItem(QStringLiteral("Excel 工作簿 (*.xlsx)"), int(ExportFormat::Xlsx));
    cbFormat->addItem(QStringLiteral("逗号分隔文本 (*.csv)"), int(ExportFormat::Csv));
    cbFormat->addItem(QStringLiteral("制表符分隔文本 (*.txt)"), int(ExportFormat::Tab));
    cbFormat->addItem(QStringLiteral("vCard 名片 (*.vcf)"), int(ExportFormat::VCard));
    cbFormat->addItem(QStringLiteral("vCard 豌豆荚手机助手 (*.vcf)"), int(ExportFormat::VCardWandoujia));
    cbFormat->addItem(QStringLiteral("vCard 91手机助手 (*.vcf)"), int(ExportFormat::VCard91));
    cbFormat->addItem(QStringLiteral("电子邮件地址列表 (*.txt)"), int(ExportFormat::EmailList));
    cbEncoding = new QComboBox(fmtBox);
    cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
    // cbFormatChange() picks the encoding by position, so GBK has to stay at index 0 and UTF-8 at
    // index 1.
    cbEncoding->addItem(QStringLiteral("GBK（中文 Excel、WPS）"), int(TextEncoding::Gbk));
    cbEncoding->addItem(QStringLiteral("UTF-8"), int(TextEncoding::Utf8));
    gl->addWidget(new QLabel(QStringLiteral("格式："), fmtBox), 0, 0);
    gl->addWidget(cbFormat, 0, 1);
    gl->addWidget(new QLabel(QStringLiteral("编码："), fmtBox), 1, 0);
    gl->addWidget(cbEncoding, 1, 1);
    gl->setColumnStretch(1, 1);
    right->addWidget(fmtBox);

    auto *fileBox = new QGroupBox(QStringLiteral("导出到文件"), this);
    auto *fileL = new QHBoxLayout(fileBox);
    edtFile = new QLineEdit(fileBox);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse = ExchangeButton(QStringLiteral("btnBrowse"), QStringLiteral("浏览..."), fileBox);
    fileL->addWidget(edtFile, 1);
    fileL->addWidget(btnBrowse);
    right->addWidget(fileBox);
    right->addStretch(1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    right->addWidget(lblStatus);

    pbExport = new QProgressBar(this);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    pbExport->setTextVisible(true);
    pbExport->setValue(0);
    auto *pl = new QHBoxLayout;
    pl->setContentsMargins(12, 0, 12, 0);
    pl->addWidget(pbExport);
    root->addLayout(pl);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    btnHelp = AddHelpButton(this, QStringLiteral("Export.htm"));
    btnExport = ExchangeButton(QStringLiteral("btnExport"), QStringLiteral("导出(&E)"), this);
    btnStop = ExchangeButton(QStringLiteral("btnStop"), QStringLiteral("停止(&S)"), this);
    btnClose = ExchangeButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    btnStop->setEnabled(false);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    // A failed read leaves the list empty and the reason in the status line; btnExportClick()
    // still lets vCard and mail-list exports through, as they need no checked field.
    try {
        for (const TExportField &f : ReadExportFields(DM->ADOCM)) {
            auto *item = new QListWidgetItem(f.caption, lstFields);
            item->setData(kColumnRole, f.column);
            // Without Qt::ItemIsDropEnabled an item can't be dropped onto another one, only
            // between items.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                           Qt::ItemIsDragEnabled);
            item->setCheckState(f.checked ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const std::exception &e) {
        lblStatus->setText(QStringLiteral("字段表读取失败：") + QString::fromUtf8(e.what()));
    }
    if (lstFields->count())
        lstFields->setCurrentRow(0);

    connect(btnUp, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveField(1); });
    auto checkAll = [this](Qt::CheckState s) {
        for (int i = 0; i < lstFields->count(); ++i)
            lstFields->item(i)->setCheckState(s);
    };
    connect(btnCheckAll, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(btnCheckNone, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
    // Connected after the entries were added, because the first addItem() already changes the
    // current index, at a time when edtFile doesn't exist yet.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TFexport::cbFormatChange);
    connect(btnBrowse, &QPushButton::clicked, this, &TFexport::btnBrowseClick);
    connect(btnExport, &QPushButton::clicked, this, &TFexport::btnExportClick);
    connect(btnStop, &QPushButton::clicked, this, &TFexport::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &TFexport::reject);
    // Sets the controls and the encoding for the format shown at the start, since no signal has
    // reached the slot so far.
    cbFormatChange();
}

ExportOptions TFexport::options() const {
    ExportOptions o;
    o.format = ExportFormat(cbFormat->currentData().toInt());
    o.encoding = TextEncoding(cbEncoding->currentData().toInt());
    // Row order is export order, and unchecked fields are left out: with A checked, B unchecked
    // and C checked the result is A, C.
    for (int i = 0; i < lstFields->count(); ++i) {
        const QListWidgetItem *item = lstFields->item(i);
        if (item->checkState() == Qt::Checked)
            o.fields.push_back({item->data(kColumnRole).toString(), item->text(), true});
    }
    return o;
}

ContactSource TFexport::source() const {
    const ContactSource s = m_scope->chosen(m_source);
    return s;
}

// Also runs once from the constructor. The workbook and the mail list keep the encoding last
// chosen, as neither branch names them.
void TFexport::cbFormatChange() {
    updateControls();
    const ExportFormat f = ExportFormat(cbFormat->currentData().toInt());
    // UTF-8 for vCard: phones and other readers expect it; GBK for text that spreadsheets open.
    if (f == ExportFormat::VCard || f == ExportFormat::VCardWandoujia || f == ExportFormat::VCard91)
        cbEncoding->setCurrentIndex(1);
    else if (f == ExportFormat::Csv || f == ExportFormat::Tab)
        cbEncoding->setCurrentIndex(0);
    const QString path = edtFile->text().trimmed();
    if (!path.isEmpty()) {
        // Only the last extension is swapped: "team.2.csv" keeps "team.2" and gets the new one. A
        // name without an extension gains one.
        const QFileInfo fi(path);
        edtFile->setText(fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + ExportExtension(f)));
    }
}

// Depends on the format alone, so setRunning() calls it after its own changes when a run ends.
void TFexport::updateControls() {
    const ExportFormat f = ExportFormat(cbFormat->currentData().toInt());
    // vCard and mail lists have fields of their own; a spreadsheet is always Unicode.
    for (QWidget *w :
         {static_cast<QWidget *>(lstFields), static_cast<QWidget *>(btnUp), static_cast<QWidget *>(btnDown),
          static_cast<QWidget *>(btnCheckAll), static_cast<QWidget *>(btnCheckNone)})
        w->setEnabled(isTable(f));
    cbEncoding->setEnabled(f != ExportFormat::Xlsx);
}

void TFexport::moveField(int step) {
    const int row = lstFields->currentRow();
    const int to = row + step;
    // currentRow() is -1 when there is no current item, and -1 + 1 would pass as row 0, hence the
    // test of row itself.
    if (row < 0 || to < 0 || to >= lstFields->count())
        return;
    // takeItem() hands the item over and closes the gap, so "to" is its final row: moving B down
    // in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    QListWidgetItem *item = lstFields->takeItem(row);
    lstFields->insertItem(to, item);
    lstFields->setCurrentRow(to);
}

void TFexport::btnBrowseClick() {
    const ExportFormat f = ExportFormat(cbFormat->currentData().toInt());
    // The path already typed is where the dialog starts; an empty one is replaced by a default
    // name in the documents folder.
    QString start = edtFile->text().trimmed();
    if (start.isEmpty())
        start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                    .filePath(QStringLiteral("通讯录.") + ExportExtension(f));
    const QString filter = cbFormat->currentText();
    const QString chosen = ExchangeSaveFileHook(this, QStringLiteral("导出到文件"), start, filter);
    // An empty answer leaves the field as it was; btnExportClick(), when it had to ask, then finds
    // it still empty and gives up.
    if (chosen.isEmpty())
        return;
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ExportExtension(f);
    edtFile->setText(path);
}

void TFexport::setRunning(bool on) {
    m_running = on;
    for (QWidget *w : {static_cast<QWidget *>(btnExport), static_cast<QWidget *>(btnBrowse),
                       static_cast<QWidget *>(btnClose), static_cast<QWidget *>(cbFormat),
                       static_cast<QWidget *>(cbEncoding), static_cast<QWidget *>(edtFile),
                       static_cast<QWidget *>(rbSelected->parentWidget())})
        w->setEnabled(!on);
    btnStop->setEnabled(on);
    // The loop has just enabled the encoding for every format; updateControls() takes it back for
    // a workbook and settles the field list.
    if (!on)
        updateControls();
    else
        lstFields->setEnabled(false);
}

void TFexport::btnExportClick() {
    // Cleared before the checks, so a run ended by one of them doesn't show the result of the run
    // before.
    m_result = ExportResult();
    if (m_running)
        return;
    // Taken once at the start: events are handled during the run, but the export goes on with this
    // copy.
    const ExportOptions opt = options();
    if (opt.fields.empty() && (opt.format == ExportFormat::Xlsx || opt.format == ExportFormat::Csv ||
                               opt.format == ExportFormat::Tab)) {
        msgWarning(QStringLiteral("请至少选择一个导出字段。"));
        return;
    }
    // Asks for a file when none is given, then reads the field again, since the dialog's answer
    // arrives through it.
    if (edtFile->text().trimmed().isEmpty())
        btnBrowseClick();
    const QString path = edtFile->text().trimmed();
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    if (fi.exists() && fi.isDir()) {
        msgWarning(QStringLiteral("“%1”是文件夹，请输入文件名。").arg(path));
        return;
    }
    if (fi.exists() &&
        !msgYesNo(QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(path), QStringLiteral("提示"), false))
        return;
    // The folder isn't created here, so a missing one ends the run before any contact is looked
    // up.
    if (!fi.absoluteDir().exists()) {
        msgError(QStringLiteral("导出失败：文件夹“%1”不存在。").arg(fi.absolutePath()));
        return;
    }
    QStringList ids;
    try {
        ids = ScopeClientIDs(DM->ADOCM, source());
    } catch (const std::exception &e) {
        msgError(QStringLiteral("导出失败：") + QString::fromUtf8(e.what()));
        return;
    }
    if (ids.isEmpty()) {
        msgInfo(QStringLiteral("没有要导出的记录。"));
        return;
    }
    // A stop left over from the last run would end this one at its first report.
    m_stop = false;
    setRunning(true);
    pbExport->setRange(0, static_cast<int>(ids.size()));
    pbExport->setValue(0);
    lblStatus->setText(QStringLiteral("正在导出......"));
    // Returning false asks the export to stop. With 120 contacts the bar moves and events are
    // handled at 50, 100 and 120; a click on the stop button handled there is seen by the return
    // that follows.
    m_result = ExportContacts(DM->ADOCM, ids, m_source.rightsLevel, opt, path, [this](int done, int total) {
        if (done % 50 == 0 || done == total) {
            pbExport->setValue(done);
            // The stop button is answered between contacts.
            QCoreApplication::processEvents();
        }
        return !m_stop;
    });
    setRunning(false);
    // Tested before ok, so a stop by the user isn't reported as a failure.
    if (m_result.aborted) {
        pbExport->setValue(0);
        lblStatus->setText(QStringLiteral("导出已停止，没有写入文件。"));
        msgInfo(QStringLiteral("导出已停止，没有写入文件。"));
    } else if (!m_result.ok) {
        lblStatus->setText(QStringLiteral("导出失败。"));
        // Both texts go in with one call, so a "%2" inside the error text isn't taken for a
        // placeholder.
        msgError(QStringLiteral("导出失败：%1\n文件“%2”没有写入。").arg(m_result.error, path));
    } else {
        QString text = QStringLiteral("导出完成，共 %1 条记录，保存在“%2”。").arg(m_result.written).arg(path);
        lblStatus->setText(text);
        // Added after the status line is set, so the loss appears in the message box only.
        if (m_result.lostCharacters > 0)
            text +=
                QStringLiteral("\n有 %1 个字符 GBK 编码无法表示，已写为“?”；要保留它们请改用 UTF-8 编码。")
                    .arg(m_result.lostCharacters);
        msgInfo(text);
    }
}

void TFexport::reject() {
    // While an export runs, closing only asks it to stop; the window stays open and has to be
    // closed again afterwards.
    if (m_running) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}

} // namespace qv
