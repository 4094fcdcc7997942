// TFAdvSearch, "高级查询": conditions on any field of a grid (equals, contains, begins with, empty, a
// date range), joined by AND/OR, turned into a bound SQL condition (AdvFilter.h) for the caller to
// apply within the user's access range.
#pragma once

#include "AdvFilter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace qv {

class TFAdvSearch : public QDialog {
    Q_OBJECT
public:
    TFAdvSearch(const QList<TAdvField> &fields, QWidget *parent = nullptr);

    // One row more; returns its index. The row starts on the first field with "包含".
    int addCondition();
    // Fills row `row` (tests and the caller's last conditions).
    void setCondition(int row, const TAdvCondition &c);
    QList<TAdvCondition> conditions() const;
    // The built filter after OK.
    const SqlFilter &filter() const { return m_filter; }

    QTableWidget *gridCond;
    QPushButton *btnAdd, *btnDelete, *btnClear, *btnOK, *btnCancel, *btnHelp;

private:
    void btnOKClick();
    void opChanged(int row);
    QList<TAdvField> m_fields;
    SqlFilter m_filter;
};

} // namespace qv
