// TFPyEdit, "姓名缩写编辑": the pinyin short names of chosen contacts beside the initials the pinyin
// library makes of their names; the user corrects them by hand or takes the library's, then saves.
#pragma once

#include "RecordScope.h"
#include "ShortNames.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

namespace qv {

class TFPyEdit : public QDialog {
    Q_OBJECT
public:
    TFPyEdit(db::Connection &conn, const QStringList &selectedIDs, const TViewQuery &view,
             QWidget *parent = nullptr);

    std::function<void()> OnRecordsChanged;

    void btnLoadClick();
    // The library's initials into the chosen rows (all rows when none is chosen).
    void btnRegenerateClick();
    void btnSaveClick();
    const QList<TShortName> &rows() const { return m_rows; }

    QRadioButton *RBtnSelect, *RBtnView, *RBtnAll;
    QCheckBox *chkDiffOnly;
    QTableWidget *gridPy;
    QLabel *LblCount;
    QPushButton *btnLoad, *btnRegenerate, *btnSave, *btnClose, *btnHelp;

protected:
    void reject() override;

private:
    void fillGrid();
    void cellEdited(int row, int column);
    int pendingCount() const;
    db::Connection &m_conn;
    QStringList m_selected;
    TViewQuery m_view;
    QList<TShortName> m_rows;
    bool m_filling = false;
};

} // namespace qv
