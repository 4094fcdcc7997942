// TFprint, the print window: which contacts (selected, current class, all; within the access range),
// which report template of folder "report", the columns of a list and the sender of an envelope;
// preview, print, or write a PDF file. Open to every role; it closes at logout and login.
#pragma once

#include "ContactRows.h"
#include "ReportRender.h"

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace qv {

struct TScopeBox;

class TFprint : public QDialog {
    Q_OBJECT
public:
    explicit TFprint(const ContactSource &source, QWidget *parent = nullptr);
    ~TFprint() override;

    QRadioButton *rbSelected, *rbClass, *rbAll;
    QListWidget *lstTemplates;
    QListWidget *lstColumns;
    QPlainTextEdit *memSender;
    QLabel *lblInfo;
    QPushButton *btnPreview, *btnPrint, *btnPdf, *btnHelp, *btnClose;

    const std::vector<TReportTemplate> &templates() const { return m_templates; }
    void selectTemplate(const QString &name); // by template name or file name
    const TReportTemplate *currentTemplate() const;

    void btnPreviewClick();
    void btnPrintClick();
    void btnPdfClick();
    // Writes the report of the current choices as a PDF (written beside, moved over); false with a
    // message when there is nothing to print or the file cannot be written.
    bool PrintToPdf(const QString &path);

private:
    void lstTemplatesChange();
    // Reads the data of the scope; false (after the message) when there is nothing to print.
    bool prepare();
    TPrintOptions printOptions() const;
    ContactSource m_source;
    std::unique_ptr<TScopeBox> m_scope;
    std::vector<TReportTemplate> m_templates;
    TPrintData m_data;
};

} // namespace qv
