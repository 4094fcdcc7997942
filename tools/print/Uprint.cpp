// The print window.
#include "Uprint.h"

#include "ExchangeUi.h"
#include "ModalHook.h"
#include "Msg.h"
#include "Udm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cstdio>

namespace qv {

namespace {} // namespace

// Defined here because the header merely declares TScopeBox, and the unique_ptr needs the complete
// type to delete it.
TFprint::~TFprint() = default;

// Builds the widgets first, then loads the templates, and connects the signals last, because
// lstTemplatesChange touches the buttons, the column list, the sender box and the label, which
// must exist by then. The templates are read this once, so a file changed later shows up when the
// window is next created.
TFprint::TFprint(const ContactSource &source, QWidget *parent) : QDialog(parent), m_source(source) {
    setObjectName(QStringLiteral("Fprint"));
    setWindowTitle(QStringLiteral("打印"));
    resize(660, 520);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    AddDialogHeader(this, root, QStringLiteral("打印联系人"),
                    QStringLiteral("选择记录和报表模板，可以预览、打印或输出为 PDF 文件。"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->setSpacing(12);
    root->addLayout(body, 1);

    auto *left = new QVBoxLayout;
    body->addLayout(left, 1);
    m_scope = std::make_unique<TScopeBox>(this, QStringLiteral("打印范围"), source);
    rbSelected = m_scope->rbSelected;
    rbClass = m_scope->rbClass;
    rbAll = m_scope->rbAll;
    QGroupBox *scopeBox = m_scope->box;
    left->addWidget(scopeBox);
    auto *tplBox = new QGroupBox(QStringLiteral("报表模板"), this);
    auto *tl = new QVBoxLayout(tplBox);
    lstTemplates = new QListWidget(tplBox);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    tl->addWidget(lstTemplates);
    left->addWidget(tplBox, 1);

    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto *colBox = new QGroupBox(QStringLiteral("清单的列（不勾选时按模板）"), this);
    auto *cl = new QVBoxLayout(colBox);
    lstColumns = new QListWidget(colBox);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    lstColumns->setDragDropMode(QAbstractItemView::InternalMove);
    lstColumns->setDefaultDropAction(Qt::MoveAction);
    for (const TPrintField &f : PrintFields()) {
        auto *item = new QListWidgetItem(f.alias, lstColumns);
        // Without ItemIsDropEnabled an item cannot be dropped onto another and replace it; a drag
        // can just move it between rows. The order the user makes this way is the column order
        // printOptions reads.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    cl->addWidget(lstColumns);
    right->addWidget(colBox, 1);
    auto *senderBox = new QGroupBox(QStringLiteral("寄信人（信封）"), this);
    auto *sdl = new QVBoxLayout(senderBox);
    memSender = new QPlainTextEdit(senderBox);
    memSender->setObjectName(QStringLiteral("memSender"));
    memSender->setFixedHeight(64);
    sdl->addWidget(memSender);
    right->addWidget(senderBox);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setContentsMargins(12, 0, 12, 0);
    root->addWidget(lblInfo);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    btnHelp = AddHelpButton(this, QStringLiteral("Print.htm"));
    btnPreview = ExchangeButton(QStringLiteral("btnPreview"), QStringLiteral("预览(&V)"), this);
    btnPrint = ExchangeButton(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)..."), this);
    btnPdf = ExchangeButton(QStringLiteral("btnPdf"), QStringLiteral("输出 PDF..."), this);
    btnClose = ExchangeButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    for (QPushButton *b : {btnPreview, btnPrint, btnPdf, btnClose})
        buttons->addWidget(b);
    root->addLayout(buttons);

    QStringList problems;
    m_templates = LoadReportTemplates(ReportFolder(AppPath), &problems);
    // Items are added in the order of m_templates, so a list row is also an index into that
    // vector; currentTemplate depends on this. Sorting the list would break it.
    for (const TReportTemplate &t : m_templates) {
        auto *item = new QListWidgetItem(t.name, lstTemplates);
        item->setToolTip(t.file);
    }
    // Broken template files are reported together in one message, and the ones that did load
    // remain usable.
    if (!problems.isEmpty())
        msgWarning(problems.join(QLatin1Char('\n')));
    if (m_templates.empty())
        lblInfo->setText(QStringLiteral("文件夹“%1”中没有可用的报表模板。").arg(ReportFolder(AppPath)));
    connect(lstTemplates, &QListWidget::currentRowChanged, this, &TFprint::lstTemplatesChange);
    if (!m_templates.empty())
        lstTemplates->setCurrentRow(0);
    // With no templates there is no row change to trigger the slot, so this call is what disables
    // the output buttons, the columns and the sender box.
    lstTemplatesChange();
    connect(btnPreview, &QPushButton::clicked, this, &TFprint::btnPreviewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFprint::btnPrintClick);
    connect(btnPdf, &QPushButton::clicked, this, &TFprint::btnPdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

// Null when no row is current. The pointer goes into m_templates, which is not changed after the
// constructor, so it stays valid as long as the window.
const TReportTemplate *TFprint::currentTemplate() const {
    const int row = lstTemplates->currentRow();
    return row >= 0 && row < static_cast<int>(m_templates.size()) ? &m_templates[static_cast<size_t>(row)]
                                                                  : nullptr;
}

// An unknown name leaves the choice as it was. The loop does not stop at a match, so of several
// templates with the same name the last one ends up selected.
void TFprint::selectTemplate(const QString &name) {
    for (size_t i = 0; i < m_templates.size(); ++i)
        if (m_templates[i].name == name || QFileInfo(m_templates[i].file).fileName() == name)
            lstTemplates->setCurrentRow(static_cast<int>(i));
}

void TFprint::lstTemplatesChange() {
    const TReportTemplate *t = currentTemplate();
    for (QPushButton *b : {btnPreview, btnPrint, btnPdf})
        b->setEnabled(t != nullptr);
    lstColumns->setEnabled(t && t->kind == ReportKind::List);
    memSender->setEnabled(t && t->kind == ReportKind::Envelope);
    // The template's sender is filled in just while the box is blank, so text the user typed
    // survives a change of template.
    if (t && t->kind == ReportKind::Envelope && memSender->toPlainText().trimmed().isEmpty())
        memSender->setPlainText(t->sender.join(QLatin1Char('\n')).trimmed());
    // Without a template the label is left alone, which keeps the constructor's message about the
    // empty folder in view.
    if (t)
        lblInfo->setText(QStringLiteral("模板文件：%1").arg(QDir::toNativeSeparators(t->file)));
}

// Collects the options for every kind of report; the renderer picks what its kind needs. Columns
// are the captions of the ticked items from top to bottom, and none ticked leaves the choice to
// the template, as a blank sender does.
TPrintOptions TFprint::printOptions() const {
    TPrintOptions o;
    for (int i = 0; i < lstColumns->count(); ++i)
        if (lstColumns->item(i)->checkState() == Qt::Checked)
            o.columns << lstColumns->item(i)->text();
    o.sender = memSender->toPlainText().trimmed();
    try {
        o.groups = RecordGroups(DM->ADOCM);
    } catch (const std::exception &) {
        // If the field-name table cannot be read, a record page still prints, with the whole data
        // set under one title.
        o.groups = {{QStringLiteral("联系人"), PrintFields()}};
    }
    return o;
}

// Has to succeed before a TReportRenderer is built, since it fills the m_data the renderer refers
// to. Without a template it returns false silently; a failed read or an empty scope shows a
// message first.
bool TFprint::prepare() {
    if (!currentTemplate())
        return false;
    const ContactSource s = m_scope->chosen(m_source);
    try {
        // The access level comes from the chosen scope and is applied again when the rows are
        // read, after the IDs were collected.
        m_data = LoadPrintData(DM->ADOCM, ScopeClientIDs(DM->ADOCM, s), s.rightsLevel);
    } catch (const std::exception &e) {
        msgError(QStringLiteral("读取要打印的记录失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    if (m_data.rows.empty()) {
        msgInfo(QStringLiteral("没有要打印的记录。"));
        return false;
    }
    return true;
}

void TFprint::btnPreviewClick() {
    if (!prepare())
        return;
    // The renderer keeps references to the template and to m_data, so neither may change while it
    // lives.
    const TReportRenderer r(*currentTemplate(), m_data, printOptions());
    QPrinter printer(QPrinter::HighResolution);
    r.setupPrinter(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - ") + currentTemplate()->name);
    preview.resize(900, 700);
    // The preview may ask for painting more than once, for instance after a change of the page
    // setup, and each time the full report is drawn. The lambda holds r by reference; r is
    // declared before the dialog and so outlives it.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&r](QPrinter *p) { r.render(*p); });
    execModal(&preview);
}

void TFprint::btnPrintClick() {
    if (!prepare())
        return;
    const TReportRenderer r(*currentTemplate(), m_data, printOptions());
    QPrinter printer(QPrinter::HighResolution);
    // Done before the dialog opens, so that it starts with the template's paper and orientation.
    // Whatever the user then changes there is what render draws with.
    r.setupPrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (execModal(&dialog) != QDialog::Accepted)
        return;
    if (!r.render(printer))
        msgError(QStringLiteral("打印失败：打印机无法使用。"));
}

void TFprint::btnPdfClick() {
    const TReportTemplate *t = currentTemplate();
    if (!t)
        return;
    // Suggests the template's name in the documents folder: a template called 清单 gives 清单.pdf. The
    // records are read later, in PrintToPdf, so an empty scope is reported after the file has been
    // chosen.
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(t->name + QStringLiteral(".pdf"));
    QString path = ExchangeSaveFileHook(this, QStringLiteral("输出 PDF 文件"), start,
                                        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Just a name without any extension is completed: "list" becomes "list.pdf", while "list.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (PrintToPdf(path))
        msgInfo(QStringLiteral("PDF 文件已保存在“%1”。").arg(path));
}

// Draws into a temporary file and renames it to the target once the drawing has succeeded, so a
// failed run does not leave a half-written report under the chosen name. Shows the error messages
// itself; the success message is left to the caller.
bool TFprint::PrintToPdf(const QString &path) {
    if (!prepare())
        return false;
    const TReportRenderer r(*currentTemplate(), m_data, printOptions());
    const QFileInfo target(path);
    // Created in the target's own folder, because a rename cannot be relied on across file
    // systems. Opening it also shows early whether the folder can be written to.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.qvprint-XXXXXX.pdf"));
    if (!tmp.open()) {
        msgError(QStringLiteral("PDF 文件无法写入：%1").arg(tmp.errorString()));
        return false;
    }
    // Closing keeps the file and its unique name, which the printer then opens for itself.
    tmp.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.fileName());
    r.setupPrinter(printer);
    printer.setCreator(QStringLiteral("qvbook"));
    if (!r.render(printer) || std::rename(QFile::encodeName(tmp.fileName()).constData(),
                                          QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        msgError(QStringLiteral("PDF 文件“%1”无法写入。").arg(path));
        return false;
    }
    // Up to here each early return lets the destructor delete the temporary file. After the rename
    // that name is no longer ours to remove.
    tmp.setAutoRemove(false);
    return true;
}

} // namespace qv
