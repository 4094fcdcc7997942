/*
 * Keeps the class tree and the stored classes in step: a command checks the focused node, changes
 * the database and then alters just the affected items. Refresh instead clears the tree and lets a
 * TFillTreeThrd loader fill it again, one loader at a time, with a request made meanwhile kept in
 * m_refreshPending. Node text and image are computed from the item's Data when the view asks for
 * them. Focus changes leave through the focusChanged hook unless m_quiet is set while items are
 * being moved. Ctrl+Up/Down and drags arrive through eventFilter, which defers the drop commands
 * to the event loop.
 */
#include "UClassTree.h"

#include "AutoClose.h"
#include "Msg.h"
#include "URange.h"
#include "UTreeThread.h"
#include "Udm.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

namespace qv {
namespace {

const QString kHint = QStringLiteral("提示");

// A refusal: a plain box that closes itself after DlgAutoCloseTime seconds.
void refuse(const QString &text, const QString &caption = kHint) {
    // Armed before the box is opened, because msgBox returns after the box has been closed.
    SetDlgAutoClose(DlgAutoCloseTime, true);
    msgBox(text, caption, MsgIcon::Information);
}

} // namespace

// ---- nodes ----

QString CatalogText(const rCatalogData &d) {
    // A count of 0 is not shown: the caption "Friends" with 12 gives "Friends (12)", with 0 just
    // "Friends".
    return d.RCount != 0 ? QStringLiteral("%1 (%2)").arg(d.Caption).arg(d.RCount) : d.Caption;
}

QIcon CatalogImage(int index) {
    QStyle *s = QApplication::style();
    switch (index) {
    case 0:
        return s->standardIcon(QStyle::SP_DirHomeIcon);
    case 2:
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return s->standardIcon(QStyle::SP_DirClosedIcon);
    }
}

TCatalogItem::TCatalogItem(const rCatalogData &data) : QTreeWidgetItem(Type), Data(data) {
    // The flags leave out editing in place, so a caption is changed through the edit command,
    // which writes the database first.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
}

TCatalogItem::TCatalogItem(QTreeWidgetItem *parent, const rCatalogData &data)
    : QTreeWidgetItem(parent, Type), Data(data) {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
}

// Answers text and image from Data on request and stores neither in the item. After a change to
// Data, dataChanged() must be called, or the view may keep showing what it painted before.
QVariant TCatalogItem::data(int column, int role) const {
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return CatalogText(Data);
        if (role == Qt::DecorationRole) {
            const bool focused = treeWidget() && treeWidget()->currentItem() == this;
            return CatalogImage(focused ? 2 : Data.Kind);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

TCatalogItem *CatalogItem(QTreeWidgetItem *item) {
    // The type number marks the items made by TCatalogItem, so the static_cast is reached just for
    // them; null and items of another type give null.
    return item && item->type() == TCatalogItem::Type ? static_cast<TCatalogItem *>(item) : nullptr;
}

// ---- the tree ----

TClassTree::TClassTree(QTreeWidget *tree, db::Connection *conn, QObject *parent)
    : QObject(parent), m_tree(tree), m_conn(conn) {
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    // A drop never lets the view remove the dragged item: the command rearranges the tree itself.
    m_tree->setDefaultDropAction(Qt::CopyAction);
    // Key events arrive at the tree itself, but drag and drop events at its viewport, so both need
    // the filter.
    m_tree->installEventFilter(this);
    m_viewport = m_tree->viewport();
    m_viewport->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) {
                if (!m_quiet && focusChanged)
                    focusChanged(CatalogItem(current));
            });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TClassTree::expanded);
}

TClassTree::~TClassTree() {
    // The loader was given m_tree and its onFinished calls back into this object, so it has to end
    // before this object goes.
    StopTreeFill();
}

void TClassTree::setActions(const Actions &a) {
    m_actions = a;
    auto text = [](QAction *act, const QString &t) {
        if (act)
            act->setText(t);
    };
    text(a.actStAdd, QStringLiteral("添加分组"));
    text(a.actStAddSub, QStringLiteral("添加子分组"));
    text(a.actStEdit, QStringLiteral("编辑分组"));
    text(a.actStDel, QStringLiteral("删除分组"));
    text(a.actStUp, QStringLiteral("向上移动"));
    text(a.actStDown, QStringLiteral("向下移动"));
    text(a.actStRefresh, QStringLiteral("刷新分组"));
    text(a.actStExprend, QStringLiteral("全部展开"));
    text(a.actStCollapse, QStringLiteral("全部收起"));
    text(a.actStCollapseOne, QStringLiteral("只允许展开一个分组"));
    text(a.actStRange, QStringLiteral("设置权限"));
    if (a.actStCollapseOne) {
        a.actStCollapseOne->setCheckable(true);
        a.actStCollapseOne->setChecked(m_collapseOne);
    }
}

std::vector<std::pair<QAction *, void (TClassTree::*)()>> TClassTree::commands() const {
    const Actions &a = m_actions;
    // actStCollapseOne is absent because it is a switch, not a command: wireActions() listens to
    // its toggled signal, so a caller that wires this list itself has to connect that one
    // separately.
    return {{a.actStAdd, &TClassTree::actStAddExecute},
            {a.actStAddSub, &TClassTree::actStAddSubExecute},
            {a.actStEdit, &TClassTree::actStEditExecute},
            {a.actStDel, &TClassTree::actStDelExecute},
            {a.actStUp, &TClassTree::actStUpExecute},
            {a.actStDown, &TClassTree::actStDownExecute},
            {a.actStRefresh, &TClassTree::actStRefreshExecute},
            {a.actStExprend, &TClassTree::actStExprendExecute},
            {a.actStCollapse, &TClassTree::actStCollapseExecute},
            {a.actStRange, &TClassTree::actStRangeExecute}};
}

// Needs setActions() first, since it connects the pointers stored there; an action left null is
// skipped. A second call would connect again and run a command twice per click.
void TClassTree::wireActions() {
    for (const auto &[act, fn] : commands())
        if (act)
            connect(act, &QAction::triggered, this, [this, fn = fn] { (this->*fn)(); });
    if (m_actions.actStCollapseOne)
        connect(m_actions.actStCollapseOne, &QAction::toggled, this, [this](bool on) { m_collapseOne = on; });
}

void TClassTree::setCollapseOne(bool on) {
    m_collapseOne = on;
    if (m_actions.actStCollapseOne)
        m_actions.actStCollapseOne->setChecked(on);
}

TCatalogItem *TClassTree::focusedNode() const {
    return CatalogItem(m_tree->currentItem());
}

TCatalogItem *TClassTree::rootNode() const {
    return m_tree->topLevelItemCount() ? CatalogItem(m_tree->topLevelItem(0)) : nullptr;
}

TCatalogItem *TClassTree::findNode(int id) const {
    // System nodes are passed over unless id is kRootClassID, so one of them is not mistaken for a
    // class with the same number. Callers must expect null, for instance when the node has gone
    // since its ID was noted.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        TCatalogItem *n = CatalogItem(*it);
        if (n && n->Data.ID == id && !(n->Data.IsSystem && id != kRootClassID))
            return n;
    }
    return nullptr;
}

void TClassTree::setStatus(const QString &text) {
    if (statusPane)
        statusPane->setText(text);
}

// ---- loading ----

bool TClassTree::loaderRunning() const {
    // m_loader is a QPointer, so a loader that has been deleted counts as not running.
    return m_loader && !m_loader->isFinished();
}

void TClassTree::actStRefreshExecute() {
    if (loaderRunning()) {
        // One loader at a time. A refresh asked for meanwhile (a change made while the loader read)
        // runs when it is done, so the tree does not stay at what the running loader read.
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    {
        // Blocked signals keep the clearing from reporting focus changes for items that are being
        // destroyed; a single focusChanged(nullptr) follows instead.
        const QSignalBlocker block(m_tree);
        m_tree->clear();
    }
    if (focusChanged)
        focusChanged(nullptr);
    StartTreeFill();
}

void TClassTree::StartTreeFill() {
    if (m_actions.actStRefresh)
        m_actions.actStRefresh->setEnabled(false);
    auto *t = new TFillTreeThrd(m_conn, m_tree, m_actions.actStRefresh, UserGrade == 0, RightsLevel);
    t->onFinished = [this] {
        if (loaded)
            loaded();
    };
    // Recorded before start(), so loaderRunning() and StopTreeFill() see the loader from its first
    // moment.
    m_loader = t;
    connect(t, &QThread::finished, this, &TClassTree::runPendingRefresh, Qt::QueuedConnection);
    t->start();
}

void TClassTree::runPendingRefresh() {
    if (!m_refreshPending)
        return;
    // If a loader is still running here, whether it has not quite ended or a new one was started,
    // the refresh is tried again 10 ms later.
    if (loaderRunning()) {
        QTimer::singleShot(10, this, &TClassTree::runPendingRefresh);
        return;
    }
    actStRefreshExecute();
}

void TClassTree::StopTreeFill() {
    m_refreshPending = false; // the window is closing: no loader after this one
    if (m_loader)
        m_loader->cancelAndWait();
}

// ---- commands ----

bool TClassTree::refuseWithoutNode(TCatalogItem *node) {
    // The result is the refusal itself: true tells the calling command to stop, and the box has
    // been shown by then.
    if (node)
        return false;
    refuse(QStringLiteral("当前没有选中任何分组!"));
    return true;
}

bool TClassTree::refuseOffAddressBook() {
    // Without a hook the test passes, so the commands also work in a window that has no other
    // pages.
    if (!addressBookActive || addressBookActive())
        return false;
    refuse(QStringLiteral("请切换到“通讯录”状态下运行此命令。"), QStringLiteral("系统提示"));
    return true;
}

// The caption of a new class; false when the user cancels or gives only blanks.
static bool askNewCaption(const QString &prompt, QString &caption) {
    caption = QStringLiteral("新分组");
    return inputBox(QStringLiteral("添加新分组输入窗口"), prompt, caption) && !caption.trimmed().isEmpty();
}

void TClassTree::actStAddExecute() {
    if (refuseOffAddressBook())
        return;
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (node->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能添加子分组"));
        return;
    }
    QString caption;
    if (!askNewCaption(QStringLiteral("请输入新的分组名称"), caption))
        return;
    int id = 0;
    QString message;
    if (!AddClassSibling(*m_conn, node->Data.ID, caption, id, message)) {
        refuse(message);
        return;
    }
    // The sibling starts as a copy of the focused node's data, and what belongs to that node alone
    // is replaced. The new ID is the one AddClassSibling handed back, so this must come after its
    // success.
    rCatalogData d = node->Data;
    d.ID = id;
    d.Caption = caption.trimmed();
    d.RCount = 0;
    d.RangeRefer = 0;
    new TCatalogItem(node->parent(), d);
}

void TClassTree::actStAddSubExecute() {
    if (refuseOffAddressBook())
        return;
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (node->Data.IsSystem && node->Data.SystemKind != 1) {
        refuse(QStringLiteral("系统分组不能添加子分组"));
        return;
    }
    QString caption;
    if (!askNewCaption(QStringLiteral("请输入新的子分组名称"), caption))
        return;
    int id = 0;
    QString message;
    // On the root this makes a top-level class (parent 0).
    if (!AddClassChild(*m_conn, node->Data.IsSystem ? kRootClassID : node->Data.ID, caption, id, message)) {
        refuse(message);
        return;
    }
    rCatalogData d;
    d.ID = id;
    d.Caption = caption.trimmed();
    d.Kind = 1;
    d.IsClass = true;
    new TCatalogItem(node, d);
    // Opening a closed node also runs expanded(), which can close other branches when just one may
    // be open.
    node->setExpanded(true);
}

void TClassTree::actStEditExecute() {
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (node->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能进行编辑操作"));
        return;
    }
    QString caption = node->Data.Caption;
    if (!inputBox(QStringLiteral("编辑分组"), QStringLiteral("请输入新的分组名称"), caption))
        return;
    caption = caption.trimmed();
    // A blank or unchanged name ends here, before RenameClass starts its work with the progress
    // bar.
    if (caption.isEmpty() || caption == node->Data.Caption)
        return;
    setStatus(QStringLiteral("正在更新记录中的分组显示信息,请稍候......"));
    QString message;
    const bool ok = RenameClass(*m_conn, node->Data.ID, caption, message, [this](int done, int total) {
        if (progress) {
            progress->setMaximum(total);
            progress->setValue(done);
        }
    });
    if (progress)
        progress->reset();
    if (!ok) {
        setStatus(QString());
        refuse(message);
        return;
    }
    // The node is changed after RenameClass has succeeded, so a failed rename leaves the old
    // caption on show.
    node->Data.Caption = caption;
    node->dataChanged();
    setStatus(QStringLiteral(" 操作完成!"));
}

void TClassTree::actStDelExecute() {
    if (refuseOffAddressBook())
        return;
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (UserGrade != 0) {
        refuse(QStringLiteral("非管理员不能进行删除操作"), QStringLiteral("系统提示"));
        return;
    }
    if (node->childCount() > 0) {
        refuse(QStringLiteral("当前分组下有子分组,请先删除子分组再进行删除操作."), QString());
        return;
    }
    if (node->Data.IsSystem || node->Data.SystemKind == 3) {
        refuse(QStringLiteral("系统分组不能进行删除操作!"));
        return;
    }
    if (!msgYesNo(QStringLiteral("你确认要删除 ") + node->Data.Caption, kHint))
        return;
    QString message;
    // The database goes first: if it refuses, the node stays in the tree and still matches what is
    // stored.
    if (!DeleteClassNode(*m_conn, node->Data.ID, message)) {
        refuse(message);
        return;
    }
    delete node; // the focus moves on, and the contact list follows it
}

void TClassTree::move(int direction) {
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (node->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能进行移动操作"));
        return;
    }
    QString message;
    int other = 0;
    if (!MoveClassNode(*m_conn, node->Data.ID, direction, RightsLevel, message, &other)) {
        if (!message.isEmpty())
            refuse(message);
        return;
    }
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    const int at = parent->indexOfChild(node);
    // Direction 1 is up and 3 is down. At index 2 of four siblings, up gives 1 and down gives 3;
    // up from 0 gives -1 and down from 3 gives 4, and both of these leave the items as they are.
    const int to = direction == 1 ? at - 1 : at + 1;
    if (to < 0 || to >= parent->childCount())
        return;
    // Rearranging the items moves the focus for a moment; that is not a new class focus.
    m_quiet = true;
    // Taking an item out of the tree loses its expanded state, so it is noted here and restored
    // after the insertion.
    const bool open = node->isExpanded();
    parent->takeChild(at);
    // After takeChild the later siblings have moved up by one, so the same index serves both
    // directions: going from 2 to 3, the old neighbour now sits at 2 and the node lands behind it.
    parent->insertChild(to, node);
    node->setExpanded(open);
    m_tree->setCurrentItem(node);
    m_quiet = false;
}

void TClassTree::actStUpExecute() {
    move(1);
}
void TClassTree::actStDownExecute() {
    move(3);
}
void TClassTree::actStExprendExecute() {
    m_tree->expandAll();
}
void TClassTree::actStCollapseExecute() {
    m_tree->collapseAll();
}

void TClassTree::actStRangeExecute() {
    TCatalogItem *node = focusedNode();
    if (refuseWithoutNode(node))
        return;
    if (node->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能进行编辑操作"));
        return;
    }
    int range = 0;
    try {
        // The range is read from CLASS and not from the node's Data, so the dialog starts from
        // what is stored now.
        const QVariant v =
            m_conn->scalar(QStringLiteral("select RangeRefer from CLASS where ID = ? "), {node->Data.ID});
        if (!v.isValid())
            return;
        range = v.toInt();
    } catch (const std::exception &e) {
        refuse(QString::fromUtf8(e.what()));
        return;
    }
    if (!TfRange::Edit(range, m_tree->window()))
        return;
    QString message;
    if (!SetClassRange(*m_conn, node->Data.ID, range, message)) {
        refuse(message);
        return;
    }
    node->Data.RangeRefer = range;
    // Evaluated from left to right: Yes starts the update of the records, and the box appears if
    // that fails. The range of the class itself has been saved by then and stays.
    if (msgYesNo(QStringLiteral("是否同时修改本分组内所有记录的查阅权限?(不包含子分组)"), kHint, false) &&
        !SetClassMembersRange(*m_conn, node->Data.ID, range, message))
        refuse(message);
}

void TClassTree::expanded(QTreeWidgetItem *item) {
    if (!m_collapseOne)
        return;
    // The opened item and its ancestors stay open and the rest is closed, open nodes below the
    // item included. With A and B under the root and A open, opening B keeps the root and B and
    // closes A.
    QSet<QTreeWidgetItem *> keep{item};
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        keep.insert(p);
    // Collected first and closed afterwards, so that the tree is not changed while the iterator
    // walks it.
    QList<QTreeWidgetItem *> close;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded() && !keep.contains(*it))
            close << *it;
    for (QTreeWidgetItem *c : close)
        c->setExpanded(false);
}

// ---- drops ----

void TClassTree::DropClass(TCatalogItem *source, TCatalogItem *target) {
    if (!source || !target)
        return;
    if (source->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能进行移动操作"));
        return;
    }
    if (target->Data.IsSystem && target->Data.SystemKind != 1) {
        refuse(QStringLiteral("不能移动到系统分组中"));
        return;
    }
    if (target == source)
        return; // a slip of the mouse
    if (!msgYesNo(QStringLiteral("您确认要移动目录吗？"), kHint, false))
        return;
    QString message;
    // A drop on the root makes the class a top-level one.
    const int parentID = target->Data.IsSystem ? kRootClassID : target->Data.ID;
    if (!SetClassParent(*m_conn, source->Data.ID, parentID, message)) {
        refuse(message);
        return;
    }
    m_quiet = true;
    // Taking out the current item makes the tree choose another, so the focus is noted and given
    // back while m_quiet still holds the hook.
    const bool wasCurrent = m_tree->currentItem() == source;
    QTreeWidgetItem *from = source->parent();
    from->takeChild(from->indexOfChild(source));
    target->addChild(source);
    target->setExpanded(true);
    if (wasCurrent)
        m_tree->setCurrentItem(source);
    m_quiet = false;
}

void TClassTree::DropContacts(TCatalogItem *target) {
    if (!target)
        return;
    // The root is refused here too, unlike in DropClass: a class may be placed directly under it,
    // but contacts may not be dropped there.
    if (target->Data.IsSystem) {
        refuse(QStringLiteral("系统分组不能进行移动操作"));
        return;
    }
    const int answer =
        msgBox(QStringLiteral("您确定要把当前选中的记录移动到此目录下并删除原来分组信息？\r\n\r\n"
                              "“是”     删除原来的分组信息，替换成现分组名\r\n"
                              "“否”     保留原来的分组信息，增加现分组名\r\n"
                              "“取消”   则退出"),
               QStringLiteral("请确认是否要进行分组移动操作"), MsgIcon::Question, MsgYes | MsgNo | MsgCancel,
               MsgCancel);
    // Yes passes true (replace the old classes) and No passes false (add this one); Cancel leaves
    // the records alone.
    if ((answer == MsgYes || answer == MsgNo) && contactsDropped)
        contactsDropped(target, answer == MsgYes);
}

bool TClassTree::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl must be the sole modifier. The key is consumed, so the tree does not also act on
        // it.
        if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            move(k->key() == Qt::Key_Up ? 1 : 3);
            return true;
        }
        return false;
    }
    if (watched != m_viewport)
        return false;
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *e = static_cast<QDropEvent *>(event);
    QObject *src = e->source();
    bool known = src == m_tree;
    // A drag from another program has a null source; testing w first keeps a destroyed source
    // widget, whose pointer is null too, from matching it.
    for (const auto &w : contactSources)
        known = known || (w && src == w.data());
    if (!known) {
        // Ignored and still consumed: returning true keeps the event from the view's own drag
        // handling.
        e->ignore();
        return true;
    }
    TCatalogItem *target = CatalogItem(m_tree->itemAt(e->position().toPoint()));
    // Accepted wherever the pointer enters, because Qt sends no move events after a refused enter;
    // the place is judged in DragMove.
    if (type == QEvent::DragEnter) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    if (type == QEvent::DragMove) {
        if (target) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (src == m_tree) {
        const auto sel = m_tree->selectedItems();
        TCatalogItem *dragged = CatalogItem(sel.isEmpty() ? m_tree->currentItem() : sel.first());
        if (!dragged || !target)
            return true;
        // The drop's questions must not run inside the drag's own event loop; the nodes are found
        // again by ID in case the tree changed meanwhile.
        const int from = dragged->Data.ID, to = target->Data.ID;
        QMetaObject::invokeMethod(
            this, [this, from, to] { DropClass(findNode(from), findNode(to)); }, Qt::QueuedConnection);
    } else if (target) {
        const int to = target->Data.ID;
        QMetaObject::invokeMethod(
            this, [this, to] { DropContacts(findNode(to)); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace qv
