// TFNumber, "批量编号": record numbers for a range of contacts (all, the grid's selection, the rows the
// grid shows) in the automatic-number format, counting on from the last number given.
#pragma once

#include "RecordScope.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

namespace qv {

class TFNumber : public QDialog {
    Q_OBJECT
public:
    // format and first: the settings' AutoIDFormat and AutoIDCount + 1.
    TFNumber(db::Connection &conn, const QStringList &selectedIDs, const TViewQuery &view,
             const QString &format, int first, QWidget *parent = nullptr);

    // After OK: the last number given (the caller's counter goes on from it) and the format used.
    int lastNumber() const { return m_last; }
    QString format() const { return EdtFormat->text(); }
    std::function<void()> OnRecordsChanged;

    void btnOKClick();

    QRadioButton *RBtnAll, *RBtnSelect, *RBtnView;
    QLineEdit *EdtFormat;
    QSpinBox *SpinFirst;
    QCheckBox *chkOnlyEmpty;
    QLabel *LblSample;
    QPushButton *btnOK, *btnCancel, *btnHelp;

private:
    BatchScope scope() const;
    void updateSample();
    db::Connection &m_conn;
    QStringList m_selected;
    TViewQuery m_view;
    int m_last = 0;
};

} // namespace qv
