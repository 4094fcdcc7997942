// The operation-log viewer "操作日志": the XLOG rows newest first (date, operator, remark), filtered
// by a date range, the operator and a text; export of the rows shown to .xlsx or .txt; administrators
// delete the rows older than a date (with a question and a log row of its own).
#pragma once

#include "LogView.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv {

class TFlog : public QDialog {
    Q_OBJECT
public:
    explicit TFlog(QWidget *parent = nullptr);
    ~TFlog() override;

    // The file question of the export; replaceable for tests. An empty answer cancels.
    static std::function<QString(QWidget *parent)> SaveFileChooser;

    // The filter as the boxes give it.
    TLogFilter currentFilter() const;
    void BtnQueryClick();
    void BtnExportClick();
    void BtnDeleteClick();
    void btnHelpClick();

    QCheckBox *ChkDate;
    QDateEdit *DateFrom, *DateTo;
    QComboBox *CboOperator;
    QLineEdit *EdtText;
    QPushButton *BtnQuery;
    QTableView *cxGridLog;
    QLabel *LabelCount;
    QPushButton *btnHelp, *BtnExport, *BtnDelete, *Bclose;

private:
    void fillOperators();
};

} // namespace qv
