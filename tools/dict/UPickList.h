// TFPickList, "下拉列表维护": the entries of the editor's drop-down lists (table DICT): add, rename,
// reorder and delete entries, and put the lists back to the defaults of dat/boxcfg.ini.
#pragma once

#include "PickLists.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace qv {

class TFPickList : public QDialog {
    Q_OBJECT
public:
    // lists: (list name, caption) of the editor's drop-downs; further lists found in DICT are shown by
    // name. boxConfig: the path of boxcfg.ini.
    TFPickList(db::Connection &conn, const QList<QPair<QString, QString>> &lists, const QString &boxConfig,
               QWidget *parent = nullptr);

    // Called after every change that was written.
    std::function<void()> OnChanged;

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnUpClick();
    void btnDownClick();
    void btnResetClick();
    // The list whose entries are shown.
    QString currentList() const;

    QListWidget *lstLists, *lstEntries;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnUp, *btnDown, *btnReset, *btnHelp, *btnClose;

private:
    void loadLists();
    void loadEntries(qint64 select = 0);
    void move(int step);
    void changed();
    // Runs a change; a failed statement is reported and the entries reloaded.
    bool guarded(const std::function<void()> &change);
    db::Connection &m_conn;
    QList<QPair<QString, QString>> m_lists;
    QString m_boxConfig;
};

} // namespace qv
