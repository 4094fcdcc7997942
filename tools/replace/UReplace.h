// Replace, append and overwrite: changes one contact field in many contacts at once, on three pages
// (replace a text inside the field, add a text before or after it, overwrite it). The contacts are all
// contacts the user may see, the grid's selected rows, or the rows the grid shows. Each run changes
// all its rows in one transaction, or none of them.
//
// The main window opens it modally:
//
//     TFReplace w(FSelectedIDs, ViewQueryOf(DM->QryViewClient), this);
//     w.OnRecordsChanged = [this] { /* reopen the grid */ };
//     execModal(&w);
#pragma once

#include "Connection.h"
#include "RecordScope.h"
#include "Umanage.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qv {

enum ReplaceMode { ReplaceText = 1, AddText = 2, OverwriteText = 3 };

// The value after a run of the mode: every occurrence of `search` (case-sensitive) replaced by
// `text`; `text` put before (addBefore) or after the value; or `text` itself.
QString ReplacedValue(int mode, const QString &value, const QString &search, const QString &text,
                      bool addBefore);

class TFReplace : public QDialog {
    Q_OBJECT
public:
    TFReplace(const QStringList &selectedIDs, const TViewQuery &view, QWidget *parent = nullptr,
              db::Connection *conn = nullptr);

    // Called after records were changed, so that the main window reopens its grid.
    std::function<void()> OnRecordsChanged;

    // The query that reads ClientID and the column for the rows in scope (in mode 1 only those whose
    // column holds the search text), or an empty one when the scope is empty (after its message).
    SqlFilter BuildReplaceQuery(int mode, const QString &column, const QString &search);

    // The columns behind the combos' items, by the same index.
    const QStringList &fieldColumns() const { return m_columns; }
    void selectField(QComboBox *combo, const QString &column);

    void pgc1Change(int index);
    void btnReplaceClick();
    void btnAddClick();
    void btnEdtClick();

    QLabel *lblS, *lblsub;
    QTabWidget *pgc1;
    QWidget *ts1, *ts2, *ts3;
    QComboBox *cbbfield, *cbbAddField, *cbbEdtField;
    QLineEdit *edtseach, *edtreplace, *edtAdd, *edtEdt;
    QRadioButton *rbAddBefore, *rbAddAfter;
    QPushButton *btnReplace, *btnAdd, *btnEdt;
    QProgressBar *g1, *g2, *g3;
    QRadioButton *rb1, *rb2, *rb3;

private:
    void FormShow();
    QString columnOf(const QComboBox *combo) const;
    // Reads the rows, asks with the question (its %1 is the count), writes the new values.
    void run(int mode, const QString &column, const QString &search, const QString &text, bool addBefore,
             const QString &question, QProgressBar *gauge);

    db::Connection *m_conn;
    QStringList m_selectedIDs;
    TViewQuery m_view;
    QStringList m_columns;
};

} // namespace qv
