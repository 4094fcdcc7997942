// TFSOrder, "选择排序窗口": the user's sort order of the contact list as "/"-separated sort items
// ("COName DESC/ClientName ASC"), chosen from the sortable columns under their field-name captions.
#pragma once

#include "Connection.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace qv {

class TFSOrder : public QDialog {
    Q_OBJECT
public:
    // Captions come from CFIELDNAME when conn is given, else the column names are shown.
    explicit TFSOrder(db::Connection *conn, QWidget *parent = nullptr);

    void SetSortFields(const QString &spec);
    QString SortFields() const;
    // Runs the dialog on spec; true (and the new spec) on OK with at least one column chosen.
    static bool Edit(db::Connection *conn, QString &spec, QWidget *parent = nullptr);

    QListWidget *lstFields; // sortable columns not chosen yet
    QListWidget *lstOrder;  // chosen columns, first sorts first
    QPushButton *btnAdd, *btnRemove, *btnUp, *btnDown, *btnAsc, *btnDesc, *btnOK, *btnCancel;

private:
    QListWidgetItem *makeItem(const QString &field, bool descending) const;
    void setDirection(QListWidgetItem *item, bool descending) const;
    void moveCurrent(int step);
    QHash<QString, QString> m_captions;
};

} // namespace qv
