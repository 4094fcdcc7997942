// Dialog "新增数据项": one city with its postal and dialling codes, for adding and editing.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv::city {

class TFAddDict : public QDialog {
    Q_OBJECT
public:
    explicit TFAddDict(QWidget *parent = nullptr);

    // In: shown in the edits when the dialog shows. Out: the trimmed texts after OK. Area is kept as
    // it came in (not shown).
    QString City, Postcode, Zonecode, Area;

    QLineEdit *edtCity, *edtZonecode, *edtPostcode;
    QPushButton *btnYes, *btnCancel;

public Q_SLOTS:
    void btnYesClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qv::city
