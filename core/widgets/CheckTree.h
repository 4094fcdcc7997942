// The class tree with a check box per class: the record tools choose classes with it. A root node
// (class ID 0) carries every CLASS row by PID, children by ClassSort, fully expanded; classes at or
// above the user's access range are left out with everything below them.
#pragma once

#include "Connection.h"

#include <QList>
#include <QStringList>
#include <QTreeWidget>

namespace qv {

class ThvCheckTreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kClassIDRole = Qt::UserRole;

    explicit ThvCheckTreeView(QWidget *parent = nullptr);

    // Fills the tree: the root captioned rootCaption (with a check box only when rootCheckable) and the
    // classes whose RangeRefer is below rightsLevel. Raises db::Error when CLASS cannot be read.
    void LoadClasses(db::Connection &conn, int rightsLevel, const QString &rootCaption, bool rootCheckable);

    QTreeWidgetItem *rootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    QTreeWidgetItem *itemOf(int classID) const;
    static int classIDOf(const QTreeWidgetItem *item);

    // Checked nodes in tree order (pre-order, the root first when it is checked).
    QList<QTreeWidgetItem *> checkedItems() const;
    QList<int> checkedIDs() const;
    QStringList checkedCaptions() const;
    bool rootChecked() const;
    void setChecked(int classID, bool on);
};

} // namespace qv
