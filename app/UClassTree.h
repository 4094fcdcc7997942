// The class tree VSTreeSort: its nodes (rCatalogData behind each item), texts and images, the class
// commands with their refusals, Ctrl+Up/Down, expanding with "只允许展开一个分组", the range command,
// and dropping classes and contacts onto classes. The window owns the tree widget and the actions and
// hands them over; the contact list and the record editor meet it through the hooks.
#pragma once

#include "Connection.h"
#include "Uclass.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>

#include <functional>
#include <utility>
#include <vector>

namespace qv {

class TFillTreeThrd;

// A tree node: the node data, shown as "caption (count)" with the image of its kind (2 when focused).
class TCatalogItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 107;
    explicit TCatalogItem(const rCatalogData &data);
    TCatalogItem(QTreeWidgetItem *parent, const rCatalogData &data);

    rCatalogData Data;

    QVariant data(int column, int role) const override;
    // Repaints after Data changed.
    void dataChanged() { emitDataChanged(); }
};

// The text a node shows: "%s (%d)" with a count, else the caption.
QString CatalogText(const rCatalogData &data);
// The image list of the tree: 0 root, 1 class, 2 focused node.
QIcon CatalogImage(int index);

TCatalogItem *CatalogItem(QTreeWidgetItem *item);

class TClassTree : public QObject {
    Q_OBJECT
public:
    TClassTree(QTreeWidget *tree, db::Connection *conn, QObject *parent = nullptr);
    ~TClassTree() override;

    struct Actions {
        QAction *actStAdd = nullptr, *actStAddSub = nullptr, *actStEdit = nullptr, *actStDel = nullptr,
                *actStUp = nullptr, *actStDown = nullptr, *actStRefresh = nullptr, *actStExprend = nullptr,
                *actStCollapse = nullptr, *actStCollapseOne = nullptr, *actStRange = nullptr;
    };
    // Takes the commands (and sets their texts); wireActions() connects them to the commands here
    // (the main window wires them through its own command road instead).
    void setActions(const Actions &actions);
    void wireActions();
    // Each command with its handler.
    std::vector<std::pair<QAction *, void (TClassTree::*)()>> commands() const;
    const Actions &actions() const { return m_actions; }

    // ---- the window's parts ----
    QPointer<QLabel> statusPane;     // RzSP2
    QPointer<QProgressBar> progress; // RzPS
    // False while the diary or message page is active: the add and delete commands refuse.
    std::function<bool()> addressBookActive;
    // A node got the focus (null: none).
    std::function<void(TCatalogItem *node)> focusChanged;
    // Contacts were dropped on a class and the question answered (replace: Yes).
    std::function<void(TCatalogItem *target, bool replace)> contactsDropped;
    // The widgets contacts are dragged from (list view, grid).
    QList<QPointer<QWidget>> contactSources;
    // Called after the loader has filled the tree.
    std::function<void()> loaded;

    QTreeWidget *tree() const { return m_tree; }
    TCatalogItem *focusedNode() const;
    TCatalogItem *findNode(int id) const;
    TCatalogItem *rootNode() const;
    bool loaderRunning() const;

    // actStRefreshExecute: clears the tree and starts a loader (show counts for administrators, range
    // limit RightsLevel).
    void actStRefreshExecute();
    void StartTreeFill();
    // Stops a running loader and waits for it (window close).
    void StopTreeFill();

    // The class commands.
    void actStAddExecute();
    void actStAddSubExecute();
    void actStEditExecute();
    void actStDelExecute();
    void actStUpExecute();
    void actStDownExecute();
    void actStExprendExecute();
    void actStCollapseExecute();
    void actStRangeExecute();
    bool collapseOne() const { return m_collapseOne; }
    void setCollapseOne(bool on);

    // Drops (also what the drag and drop events end in).
    void DropClass(TCatalogItem *source, TCatalogItem *target);
    void DropContacts(TCatalogItem *target);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuseWithoutNode(TCatalogItem *node);
    bool refuseOffAddressBook();
    void move(int direction);
    void expanded(QTreeWidgetItem *item);
    void setStatus(const QString &text);

    QTreeWidget *m_tree;
    // Compared, never called: events still arrive while the tree is being destroyed.
    QObject *m_viewport = nullptr;
    db::Connection *m_conn;
    Actions m_actions;
    QPointer<TFillTreeThrd> m_loader;
    void runPendingRefresh();
    bool m_collapseOne = false;
    bool m_refreshPending = false; // a refresh was asked for while the loader ran
    bool m_quiet = false; // the tree is rearranged by a command: no focus road
};

} // namespace qv
