// TFDateSearch, "按日期查找": the contacts whose birthday, anniversary, registration or other date field
// lies in a range, optionally by month and day only (birthdays of any year).
#pragma once

#include "AdvFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

namespace qv {

class TFDateSearch : public QDialog {
    Q_OBJECT
public:
    // fields: the date fields that may be searched (the others are left out).
    TFDateSearch(const QList<TAdvField> &fields, QWidget *parent = nullptr);

    const SqlFilter &filter() const { return m_filter; }
    // The caption of the chosen field and the range, for the status bar.
    QString description() const;

    QComboBox *cboxField;
    QDateEdit *dtFrom, *dtTo;
    QCheckBox *chkIgnoreYear;
    QPushButton *btnOK, *btnCancel, *btnHelp;

private:
    void btnOKClick();
    QList<TAdvField> m_fields;
    SqlFilter m_filter;
};

} // namespace qv
