// Dialog "省市区信息": province, area and first city of a new area, with its dialling and postal codes.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv::city {

class TfPro : public QDialog {
    Q_OBJECT
public:
    explicit TfPro(QWidget *parent = nullptr);

    // In: shown in the edits when the dialog shows. Out: the trimmed texts after OK.
    QString Province, Area, City, Postcode, Zonecode;

    QLineEdit *edtPro, *edtArea, *edtCity, *edtZonecode, *edtPostcode;
    QPushButton *btnYes, *btnCancel;

public Q_SLOTS:
    void btnYesClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qv::city
