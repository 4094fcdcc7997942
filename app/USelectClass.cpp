/*
 * Shows the class table as a tree of check boxes and hands back the classes left checked. The
 * constructor settles which IDs start checked, from the caller's list or the contact's stored
 * rows, and loadTree then nests the rows under their parents. From there on the tree items hold
 * the selection: each carries its class ID in UserRole, and the getters walk the tree afresh on
 * every call. Nothing here writes to the database.
 */
#include "USelectClass.h"

#include "UHelp.h"
#include "Udm.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace qv {

TFSelectClass::TFSelectClass(db::Connection &conn, const QString &clientID, std::optional<QList<int>> checked,
                             QWidget *parent)
    : QDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("FSelectClass"));
    InstallHelpKey(this, QStringLiteral("Class.htm"));
    setWindowTitle(QStringLiteral("选择隶属分组"));
    auto *lay = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("请勾选当前记录所属的分组（可选多个）："), this);
    lay->addWidget(hint);
    tvClass = new QTreeWidget(this);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setColumnCount(1);
    lay->addWidget(tvClass, 1);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(320, 420);

    QList<int> preset;
    // A given list wins even when it is empty, so a caller can show nothing checked for a contact
    // that has stored rows. Only an absent list leads to the query, and without a client ID
    // either, every box starts clear.
    if (checked) {
        preset = *checked;
    } else if (!clientID.isEmpty()) {
        for (const auto &r : m_conn.rows(QStringLiteral("SELECT CLASSID FROM CLASSRECORD WHERE CID = ?"), {clientID}))
            preset << r[0].toInt();
    }
    loadTree(preset);
}

void TFSelectClass::loadTree(const QList<int> &checked) {
    tvClass->clear();
    struct Node {
        int id, pid, sort;
        QString caption;
    };
    // Must be complete before children is filled: the map points into this vector, and a later
    // push_back could move its elements.
    std::vector<Node> nodes;
    // Classes at or above the user's access range are invisible, with everything below them.
    for (const auto &r : m_conn.rows(QStringLiteral("SELECT ID, PID, Caption, ClassSort FROM CLASS"
                                                    " WHERE (RangeRefer IS NULL OR RangeRefer < ?)"
                                                    " ORDER BY ClassSort, ID"),
                                     {RightsLevel}))
        nodes.push_back({r[0].toInt(), r[1].toInt(), r[3].toInt(), r[2].toString()});
    // Equal keys keep their insertion order, so siblings stay in the ClassSort, ID order of the
    // query.
    std::multimap<int, const Node *> children;
    for (const Node &n : nodes)
        children.insert({n.pid, &n});
    QHash<int, bool> placed;
    // Adds the classes under pid, then descends into each. With rows (ID 1, PID 0) and (ID 2, PID
    // 1), add(0) places 1 at the top and its inner add(1) places 2 beneath it.
    std::function<void(int, QTreeWidgetItem *)> add = [&](int pid, QTreeWidgetItem *parent) {
        auto [b, e] = children.equal_range(pid);
        for (auto it = b; it != e; ++it) {
            const Node *n = it->second;
            if (placed.value(n->id))
                continue; // a cycle in PID never loops
            placed.insert(n->id, true);
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvClass);
            item->setText(0, n->caption);
            item->setData(0, Qt::UserRole, n->id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, checked.contains(n->id) ? Qt::Checked : Qt::Unchecked);
            add(n->id, item);
        }
    };
    // Only what can be reached from parent 0 gets an item. That is how the classes below a
    // filtered-out class vanish too, although the query itself may return them.
    add(0, nullptr);
    tvClass->expandAll();
}

QTreeWidgetItem *TFSelectClass::itemOf(int id) const {
    for (QTreeWidgetItemIterator it(tvClass); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    // No item has this ID, as for a class outside the user's access range; setChecked then changes
    // nothing.
    return nullptr;
}

void TFSelectClass::setChecked(int classID, bool on) {
    if (QTreeWidgetItem *item = itemOf(classID))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QList<TClassChoice> TFSelectClass::checkedClasses() const {
    // The walk visits a parent before its children and includes collapsed branches. Checks are
    // independent: a checked parent does not imply its children.
    QList<TClassChoice> out;
    for (QTreeWidgetItemIterator it(tvClass); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            out.append({(*it)->data(0, Qt::UserRole).toInt(), (*it)->text(0)});
    return out;
}

QList<int> TFSelectClass::checkedIDs() const {
    QList<int> out;
    for (const TClassChoice &c : checkedClasses())
        out << c.id;
    return out;
}

QString TFSelectClass::classViewText() const {
    // Checked captions A and B give "A/B"; with nothing checked the text is empty.
    QStringList l;
    for (const TClassChoice &c : checkedClasses())
        l << c.caption;
    return l.join(QLatin1Char('/'));
}

} // namespace qv
