// The batch edit "批量修改": sets chosen contact fields to one value in every contact of a scope, and
// can replace the classes of those contacts. The scope is marked in CLIENTINFO.IsSelect first; each
// change is then one statement (or one transaction) over the marked rows.
//
// The main window opens it modally:
//
//     TFbatch w(FSelectedIDs, ViewQueryOf(DM->QryViewClient), this);
//     w.OnRecordsChanged = [this] { /* reopen the grid */ };
//     execModal(&w);
#pragma once

#include "Connection.h"
#include "RecordScope.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace qv {

class ThvCheckTreeView;

// One column assignment of the batch statement.
using TBatchAssignment = std::pair<QString, QVariant>;

class TFbatch : public QDialog {
    Q_OBJECT
public:
    enum class EditorKind { Text, Date, Memo, ClassView };

    // selectedIDs: the main window's FSelectedIDs; view: the rows its grid shows. conn: the contact
    // database (the data module's when none is given).
    TFbatch(const QStringList &selectedIDs, const TViewQuery &view, QWidget *parent = nullptr,
            db::Connection *conn = nullptr);
    ~TFbatch() override;

    // Called after records were changed, so that the main window reopens its grid.
    std::function<void()> OnRecordsChanged;

    int Scope = ScopeSelected;
    bool ClassesChanged = false;
    QStringList NewClassIDs;

    // The rows of the property grid, by the CLIENTINFO column they edit.
    int rowOf(const QString &column) const;
    EditorKind rowKind(int row) const;
    QString rowColumn(int row) const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // A row's value as text ("yyyy-MM-dd" for dates, empty when unset).
    QString rowValue(int row) const;
    void setRowValue(int row, const QString &text);

    // The routines of the confirm command.
    bool MarkBatchScope(int scope);
    std::vector<TBatchAssignment> BuildBatchAssignments();
    bool ReassignClasses(const QStringList &classIDs);

    void RBtnAllClick();
    void btnYesClick();
    void btnHelpClick();
    // The ClassView row's button: the class picker.
    void ClassViewButtonClick();

    QTableWidget *vGridB;
    QRadioButton *RBtnAll, *RBtnSelect, *RBtnView, *RBtnTree;
    ThvCheckTreeView *CTree;
    QProgressBar *Gauge;
    QPushButton *btnYes, *btnClose, *btnHelp;

private:
    struct Row {
        TEditableField field;
        EditorKind kind;
        QWidget *editor;
    };
    void FormShow();
    void buildGrid();
    bool checkDateRows();
    void closeWith(bool changed);

    db::Connection *m_conn;
    QStringList m_selectedIDs;
    TViewQuery m_view;
    std::vector<Row> m_rows;
    QStringList m_newClassCaptions;
    bool m_changed = false;
};

} // namespace qv
