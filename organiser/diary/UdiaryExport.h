// TFdiaryExport: the main window's "批量导出日记文件...": all entries or those of a span of days, as
// one HTML page or one text file.
#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qv {

class TFdiaryExport : public QDialog {
    Q_OBJECT
public:
    explicit TFdiaryExport(QWidget *parent = nullptr);

    // Writes the file; true when written (the dialog then closes).
    bool btnOKClick();

    QRadioButton *rbAll, *rbRange, *rbHtml, *rbText;
    QDateEdit *dtFrom, *dtTo;
    QLineEdit *EdtFile;
    QPushButton *btnBrowse, *btnOK, *btnCancel, *btnHelp;
    int Exported = 0; // entries written by the last export
};

} // namespace qv
