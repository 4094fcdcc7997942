// TFexport, the export window: which contacts (the selected ones, the current class, all, always
// within the user's access range), which fields in which order, which format and encoding, and the
// file; the export runs with a progress bar and a stop button.
#pragma once

#include "ExportWriter.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

struct TScopeBox;

class TFexport : public QDialog {
    Q_OBJECT
public:
    // `source` gives the selection and the class; its scope is the window's first choice.
    explicit TFexport(const ContactSource &source, QWidget *parent = nullptr);
    ~TFexport() override;

    QRadioButton *rbSelected, *rbClass, *rbAll;
    QListWidget *lstFields;
    QPushButton *btnUp, *btnDown, *btnCheckAll, *btnCheckNone;
    QComboBox *cbFormat, *cbEncoding;
    QLineEdit *edtFile;
    QPushButton *btnBrowse;
    QProgressBar *pbExport;
    QLabel *lblStatus;
    QPushButton *btnExport, *btnStop, *btnHelp, *btnClose;

    // The choices as they stand.
    ExportOptions options() const;
    ContactSource source() const;
    // Runs the export to the file of edtFile; the result of the last run.
    void btnExportClick();
    void btnBrowseClick();
    void btnStopClick() { m_stop = true; }
    const ExportResult &lastResult() const { return m_result; }

protected:
    void reject() override;

private:
    // A new format: its fields and encoding, and the file's extension.
    void cbFormatChange();
    // Which controls the format (and a running export) leave usable.
    void updateControls();
    void moveField(int step);
    void setRunning(bool on);
    ContactSource m_source;
    std::unique_ptr<TScopeBox> m_scope;
    ExportResult m_result;
    bool m_running = false;
    bool m_stop = false;
};

} // namespace qv
