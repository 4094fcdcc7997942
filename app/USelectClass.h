// The class picker for one contact: the class tree with a check box per class. The caller gets the
// checked classes back and writes them with the record.
#pragma once

#include "Connection.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace qv {

struct TClassChoice {
    int id = 0;
    QString caption;
};

class TFSelectClass : public QDialog {
    Q_OBJECT
public:
    // checked: the classes to show checked; none given means the contact's CLASSRECORD rows.
    TFSelectClass(db::Connection &conn, const QString &clientID, std::optional<QList<int>> checked = std::nullopt,
                  QWidget *parent = nullptr);

    void setChecked(int classID, bool on);
    // The checked classes in tree order.
    QList<TClassChoice> checkedClasses() const;
    QList<int> checkedIDs() const;
    // The captions joined by "/", as CLIENTINFO.ClassView keeps them.
    QString classViewText() const;

    QTreeWidget *tvClass;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void loadTree(const QList<int> &checked);
    QTreeWidgetItem *itemOf(int id) const;

    db::Connection &m_conn;
};

} // namespace qv
