/*
 * Fills a tree widget with the CLASS rows as checkable nodes and answers which of them are
 * checked. LoadClasses copies the rows out under the connection's lock, then links them by PID
 * beneath a root it makes itself. Each node keeps its class ID under kClassIDRole, and the lookups
 * and check queries read it back from there, so the items are the one store of state and a reload
 * drops all checks.
 */
#include "CheckTree.h"

#include <QSet>
#include <QStyle>

#include <functional>
#include <map>

namespace qv {

ThvCheckTreeView::ThvCheckTreeView(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

void ThvCheckTreeView::LoadClasses(db::Connection &conn, int rightsLevel, const QString &rootCaption,
                                   bool rootCheckable) {
    struct Node {
        int id, pid;
        QString caption;
    };
    std::vector<Node> nodes;
    {
        // Held just for the query: the rows are copied into nodes, so the lock is free again
        // before the widgets are built.
        std::lock_guard guard(conn.lock());
        for (const auto &r :
             conn.rows(QStringLiteral("SELECT ID, PID, Caption FROM CLASS WHERE (RangeRefer < ?)"
                                      " ORDER BY ClassSort ASC, ID ASC"),
                       {rightsLevel}))
            nodes.push_back({r[0].toInt(), r[1].toInt(), r[2].toString()});
    }
    // Without the blocker the setCheckState and setCurrentItem calls below would reach listeners
    // as a user's change would; it lasts until the function returns.
    const QSignalBlocker block(this);
    clear();
    QStyle *st = style();
    // Images 0 (root), 1 and 2 (a class, closed and open).
    const QIcon rootIcon = st->standardIcon(QStyle::SP_DriveHDIcon);
    QIcon classIcon;
    classIcon.addPixmap(st->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
    classIcon.addPixmap(st->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);

    auto *root = new QTreeWidgetItem(this, {rootCaption});
    root->setData(0, kClassIDRole, 0);
    root->setIcon(0, rootIcon);
    if (rootCheckable) {
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, Qt::Unchecked);
    } else {
        root->setFlags(root->flags() & ~Qt::ItemIsUserCheckable);
    }

    // The map points into nodes, which must not grow from here on.
    std::multimap<int, const Node *> children; // keeps the sort order within each parent
    for (const Node &n : nodes)
        children.insert({n.pid, &n});
    QSet<int> placed; // a damaged PID chain must not loop
    // With rows 5 (PID 0) and 6 (PID 5), add(0) places 5 under the root and add(5) places 6 under
    // it; a row whose PID leads to no placed class is never reached.
    std::function<void(int, QTreeWidgetItem *)> add = [&](int pid, QTreeWidgetItem *parent) {
        auto [b, e] = children.equal_range(pid);
        for (auto it = b; it != e; ++it) {
            const Node *n = it->second;
            if (n->id == 0 || placed.contains(n->id))
                continue;
            placed.insert(n->id);
            auto *item = new QTreeWidgetItem(parent, {n->caption});
            item->setData(0, kClassIDRole, n->id);
            item->setIcon(0, classIcon);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            add(n->id, item);
        }
    };
    add(0, root);
    expandAll();
    setCurrentItem(nullptr);
}

// -1 stands for no item, since 0 is the root's own ID.
int ThvCheckTreeView::classIDOf(const QTreeWidgetItem *item) {
    return item ? item->data(0, kClassIDRole).toInt() : -1;
}

QTreeWidgetItem *ThvCheckTreeView::itemOf(int classID) const {
    for (QTreeWidgetItemIterator it(const_cast<ThvCheckTreeView *>(this)); *it; ++it)
        if (classIDOf(*it) == classID)
            return *it;
    return nullptr;
}

QList<QTreeWidgetItem *> ThvCheckTreeView::checkedItems() const {
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItemIterator it(const_cast<ThvCheckTreeView *>(this)); *it; ++it)
        if ((*it)->data(0, Qt::CheckStateRole).isValid() && (*it)->checkState(0) == Qt::Checked)
            out << *it;
    return out;
}

QList<int> ThvCheckTreeView::checkedIDs() const {
    QList<int> out;
    for (QTreeWidgetItem *i : checkedItems())
        out << classIDOf(i);
    return out;
}

// Same order as checkedIDs, so entries with equal index belong to one node.
QStringList ThvCheckTreeView::checkedCaptions() const {
    QStringList out;
    for (QTreeWidgetItem *i : checkedItems())
        out << i->text(0);
    return out;
}

bool ThvCheckTreeView::rootChecked() const {
    const QTreeWidgetItem *r = rootItem();
    return r && r->data(0, Qt::CheckStateRole).isValid() && r->checkState(0) == Qt::Checked;
}

void ThvCheckTreeView::setChecked(int classID, bool on) {
    // An unknown ID is ignored, and parent and child nodes keep their own state.
    QTreeWidgetItem *i = itemOf(classID);
    // A node without a check box (the picker's root) keeps having none.
    if (i && i->data(0, Qt::CheckStateRole).isValid())
        i->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

} // namespace qv
