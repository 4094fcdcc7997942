/*
 * Shows table CODE as a tree of provinces and areas beside a list of cities, and turns clicks into
 * database calls. Choosing a node runs tvDictChange, which sets CurrentNodeText, ParentProvince
 * and ProvinceSelected and refills the list; the menu and button handlers work from that state and
 * from the items. Tree nodes carry their kind and list items their row id. Most edits go to the
 * database first and reach the widgets only after success, but a reordering stays in the list
 * until btnApplyClick stores it. RunQvcity sets up the data module that the window's calls go
 * through.
 */
#include "UDict.h"

#include "ModalHook.h"
#include "Msg.h"
#include "QtMsg.h"
#include "QtTranslations.h"
#include "UAddDict.h"
#include "UHelp.h"
#include "ULookupUi.h"
#include "UPro.h"
#include "Ucitydata.h"
#include "Udm.h"
#include "Umanage.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::city {
namespace {

// Dereferences DM, so it may be called only while RunQvcity has DM set; FormShow tests DM before
// its first use.
db::Connection &conn() {
    return DM->ADOCM;
}

// Both roles have the same number without clashing, since the kind is stored on tree nodes and the
// row id on list items.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole;

// For the calls that report failure by their result instead of an exception: a zero id from an
// insert, or false from ExecuteSQL.
const char *const kFailed = "当前操作没有成功。";

} // namespace

// True means only that f did not throw. What f found out has to come back through a captured
// variable, as added, found and taken do in the handlers below. Exceptions not derived from
// std::exception pass through.
template <class F> bool TFDict::run(F &&f) {
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Builds and connects the widgets without touching the database; loading waits for FormShow.
TFDict::TFDict(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FDict"));
    InstallHelpKey(this, QStringLiteral("Qvcity.htm"));
    setWindowTitle(QStringLiteral("城市名称调整工具"));
    resize(660, 500);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 10);
    lay->setSpacing(8);
    lay->addWidget(
        MakeHeader(this, QStringLiteral("城市名称调整"),
                   QStringLiteral("左边为省份选择,右边为具体城市数据,可以进行增加,删除,编辑,排序等操作\n"
                                  "注：城市数据删除后查找工具将查找不到相应内容，请谨慎操作。")));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 0, 10, 0);
    middle->setSpacing(8);
    tvDict = new QTreeWidget(this);
    tvDict->setObjectName(QStringLiteral("tvDict"));
    tvDict->setHeaderHidden(true);
    tvDict->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the tree would not emit customContextMenuRequested, and pmP would never
    // open.
    tvDict->setContextMenuPolicy(Qt::CustomContextMenu);
    tvDict->setMinimumWidth(210);
    middle->addWidget(tvDict, 2);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    auto *strip = new GradientBox(this, StripFromColor(), StripToColor(), Qt::Horizontal);
    auto *sl = new QHBoxLayout(strip);
    sl->setContentsMargins(8, 5, 8, 5);
    lblName = new QLabel(strip);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nf = lblName->font();
    nf.setBold(true);
    lblName->setFont(nf);
    lblName->setStyleSheet(QStringLiteral("color: white;"));
    sl->addWidget(lblName);
    right->addWidget(strip);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSpacing(1);
    right->addWidget(ListBox, 1);
    middle->addLayout(right, 3);

    // Speed buttons take no focus, so the list stays the active control while they move its items.
    auto *speed = new QVBoxLayout;
    speed->setSpacing(4);
    auto speedButton = [this, speed](const char *name, const char *text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(72);
        speed->addWidget(b);
        return b;
    };
    speed->addSpacing(28);
    btnTop = speedButton("btnTop", "至顶", QStyle::SP_ArrowUp);
    btnUp = speedButton("btnUp", "向上", QStyle::SP_ArrowUp);
    btnDown = speedButton("btnDown", "向下", QStyle::SP_ArrowDown);
    btnBott = speedButton("btnBott", "至底", QStyle::SP_ArrowDown);
    speed->addSpacing(12);
    btnApply = speedButton("btnApply", "应用", QStyle::SP_DialogApplyButton);
    btnApply->setToolTip(QStringLiteral("保存当前顺序"));
    speed->addStretch(1);
    middle->addLayout(speed);
    lay->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    auto pushButton = [this, buttons](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnInsert = pushButton("btnInsert", "增加");
    btnEdit = pushButton("btnEdit", "修改");
    btnDelete = pushButton("btnDelete", "删除");
    buttons->addStretch(1);
    btnClose = pushButton("btnClose", "关闭");
    btnClose->setDefault(true);
    lay->addLayout(buttons);

    pmP = new QMenu(this);
    pmP->setObjectName(QStringLiteral("pmP"));
    auto item = [this](const char *name, const char *text) {
        QAction *a = pmP->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mniRefresh = item("mniRefresh", "刷新");
    pmP->addSeparator();
    mniEdit = item("mniEdit", "修改名称");
    mniAddP = item("mniAddP", "添加省");
    mniAddC = item("mniAddC", "添加市");
    pmP->addSeparator();
    mniDel = item("mniDel", "删除");
    mniDelAll = item("mniDelAll", "全部删除");

    connect(tvDict, &QTreeWidget::currentItemChanged, this, &TFDict::tvDictChange);
    // The position arrives in viewport coordinates, so the viewport, not the tree widget, maps it
    // to the screen.
    connect(tvDict, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmP->popup(tvDict->viewport()->mapToGlobal(pos)); });
    connect(mniRefresh, &QAction::triggered, this, &TFDict::mniRefreshClick);
    connect(mniEdit, &QAction::triggered, this, &TFDict::mniEditClick);
    connect(mniAddP, &QAction::triggered, this, &TFDict::mniAddPClick);
    connect(mniAddC, &QAction::triggered, this, &TFDict::mniAddCClick);
    connect(mniDel, &QAction::triggered, this, &TFDict::mniDelClick);
    connect(mniDelAll, &QAction::triggered, this, &TFDict::mniDelAllClick);
    connect(btnInsert, &QPushButton::clicked, this, &TFDict::btnInsertClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFDict::btnEditClick);
    // The clicked item is not passed on: btnEditClick works from the selection, which the double
    // click has set.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &TFDict::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFDict::btnDeleteClick);
    connect(btnTop, &QToolButton::clicked, this, &TFDict::btnTopClick);
    connect(btnUp, &QToolButton::clicked, this, &TFDict::btnUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TFDict::btnDownClick);
    connect(btnBott, &QToolButton::clicked, this, &TFDict::btnBottClick);
    connect(btnApply, &QToolButton::clicked, this, &TFDict::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &TFDict::btnCloseClick);
}

// A window can be shown many times; m_shown lets only the first show run FormShow.
void TFDict::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFDict::FormShow() {
    if (!DM || !conn().isOpen()) {
        // The close is queued because this runs inside show(), which RunQvcity calls before
        // app.exec(). A quit before the event loop starts has no effect, so closing at once could
        // leave the program running without a window.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(QStringLiteral("城市名称调整工具 V1.2"));
    // The columns are seen to before LoadProvinceTree makes the first reads of the table.
    AddColumnIfMissing(conn(), QStringLiteral("CODE"), QStringLiteral("ID"),
                       QStringLiteral("COUNTER(1,1) PRIMARY KEY"));
    AddColumnIfMissing(conn(), QStringLiteral("CODE"), QStringLiteral("Taxis"), QStringLiteral("int"));
    LoadProvinceTree();
    // Several rows may be selected for moving and deleting; btnEditClick insists on exactly one.
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// ---- tree ----

QTreeWidgetItem *TFDict::addNode(QTreeWidgetItem *parent, const QString &text, NodeKind kind) {
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvDict);
    node->setText(0, text);
    node->setData(0, kKindRole, int(kind));
    QIcon icon;
    icon.addPixmap(
        style()->standardPixmap(kind == ProvinceNode ? QStyle::SP_DirClosedIcon : QStyle::SP_FileIcon),
        QIcon::Normal);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    node->setIcon(0, icon);
    return node;
}

// Compares the whole text, with letter case, among top-level nodes only; nullptr if no province
// has that name.
QTreeWidgetItem *TFDict::provinceNode(const QString &province) const {
    for (int i = 0; i < tvDict->topLevelItemCount(); ++i)
        if (tvDict->topLevelItem(i)->text(0) == province)
            return tvDict->topLevelItem(i);
    return nullptr;
}

// False for a null node as well, so a false result means an area only once the caller has ruled
// out null.
bool TFDict::isProvince(const QTreeWidgetItem *node) const {
    return node && node->data(0, kKindRole).toInt() == ProvinceNode;
}

void TFDict::LoadProvinceTree() {
    run([this] {
        // Read before the tree is cleared: if this throws, the old tree stays on the screen.
        const QStringList provinces = ReadProvinces(conn());
        tvDict->setUpdatesEnabled(false);
        tvDict->clear();
        for (const QString &p : provinces)
            LoadAreaNodes(addNode(nullptr, p, ProvinceNode), p);
        tvDict->setUpdatesEnabled(true);
    });
}

// Catches nothing itself; an exception from ReadAreas goes to the run() around the call in
// LoadProvinceTree.
void TFDict::LoadAreaNodes(QTreeWidgetItem *node, const QString &province) {
    for (const QString &a : ReadAreas(conn(), province))
        addNode(node, a, AreaNode);
}

// Counts the rows now in ListBox, so call it after the list has changed. An area "A" with 12 rows
// gives "A (12)"; a province shows its bare name.
void TFDict::ShowNodeCaption() {
    QTreeWidgetItem *node = tvDict->currentItem();
    if (node && !isProvince(node))
        lblName->setText(QStringLiteral("%1 (%2)").arg(CurrentNodeText).arg(ListBox->count()));
    else
        lblName->setText(CurrentNodeText);
}

// Appends the count to whatever lblName shows, so the caller must put the bare name there first,
// as tvDictChange does: "A" with 3 cities becomes "A (3)", and a second call without a reset would
// give "A (3) (3)". The list is emptied before the read, so a failed read leaves an empty list
// under the bare name.
void TFDict::LoadCityList(const QString &province, const QString &area) {
    ListBox->clear();
    run([&] {
        const QList<TCityItem> cities = ReadCities(conn(), province, area);
        lblName->setText(QStringLiteral("%1 (%2)").arg(lblName->text()).arg(cities.size()));
        for (const TCityItem &c : cities) {
            auto *item = new QListWidgetItem(c.city, ListBox);
            item->setData(kIdRole, c.id);
        }
    });
}

// Sets the selection state for the other handlers. ParentProvince is filled for an area only. With
// no current node the second branch runs and ProvinceSelected becomes false; mniAddC is enabled
// there too, so mniAddCClick makes its own checks.
void TFDict::tvDictChange() {
    QTreeWidgetItem *node = tvDict->currentItem();
    CurrentNodeText = node ? node->text(0) : QString();
    if (node && !isProvince(node)) {
        ProvinceSelected = false;
        mniAddC->setEnabled(false);
        ParentProvince = node->parent()->text(0);
        // Must come before LoadCityList, which builds the caption from this text.
        lblName->setText(node->text(0));
        LoadCityList(ParentProvince, node->text(0));
    } else {
        ProvinceSelected = node != nullptr;
        mniAddC->setEnabled(true);
        lblName->setText(CurrentNodeText);
        ParentProvince.clear();
        ListBox->clear();
    }
}

void TFDict::mniRefreshClick() {
    LoadProvinceTree();
}

void TFDict::mniAddPClick() {
    TfPro dlg(this);
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    bool added = false;
    // Two ways to stop: run() is false after an exception, already shown, and added is false when
    // InsertAreaRecord reports that nothing was added. The tree is left alone in both cases.
    if (!run([&] {
            added = InsertAreaRecord(conn(), dlg.Province, dlg.Area, dlg.City, dlg.Postcode, dlg.Zonecode);
        }) ||
        !added)
        return;
    // A province already in the tree gets the new area under its node rather than a second node.
    QTreeWidgetItem *p = provinceNode(dlg.Province);
    if (!p)
        p = addNode(nullptr, dlg.Province, ProvinceNode);
    // The area may already have a node under this province; a second one would show the same name
    // twice.
    bool hasArea = false;
    for (int i = 0; i < p->childCount(); ++i)
        hasArea = hasArea || p->child(i)->text(0) == dlg.Area;
    if (!hasArea)
        addNode(p, dlg.Area, AreaNode);
}

void TFDict::mniAddCClick() {
    QTreeWidgetItem *node = tvDict->currentItem();
    if (!ProvinceSelected || CurrentNodeText.isEmpty() || !isProvince(node))
        return;
    TfPro dlg(this);
    // The province is filled in from the chosen node and its edit disabled, so the new area
    // belongs under that node.
    dlg.Province = CurrentNodeText;
    dlg.edtPro->setEnabled(false);
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    bool added = false;
    if (!run([&] {
            added = InsertAreaRecord(conn(), dlg.Province, dlg.Area, dlg.City, dlg.Postcode, dlg.Zonecode);
        }) ||
        !added)
        return;
    // An area already in the tree keeps its single node, although the insert has taken place.
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == dlg.Area)
            return;
    addNode(node, dlg.Area, AreaNode);
    node->setExpanded(true);
}

void TFDict::mniDelClick() {
    QTreeWidgetItem *node = tvDict->currentItem();
    if (!node)
        return;
    const bool province = isProvince(node);
    // DeleteNodeRecords gets the province name in p for both kinds: a province's own text, or the
    // text of the area's parent.
    const QString p = province ? node->text(0) : node->parent()->text(0);
    // The node goes only after its rows have been deleted without an exception. Deleting a tree
    // item also removes its child nodes.
    if (run([&] { DeleteNodeRecords(conn(), province, p, node->text(0)); }))
        delete node;
}

void TFDict::mniDelAllClick() {
    // The last argument makes No the default button, so a hasty Enter deletes nothing.
    if (msgBox(QStringLiteral("当前操作会删除所有内容，此操作不可恢复！\r\n\r\n是否要进行删除操作？"),
               QString(), MsgIcon::Question, MsgYes | MsgNo, MsgNo) != MsgYes)
        return;
    // The statement has no condition: it empties the table whichever node is chosen. On failure
    // the tree and list stay as they are.
    if (!ExecuteSQL(conn(), QStringLiteral("DELETE FROM CODE"))) {
        msgBox(QString::fromUtf8(kFailed));
        return;
    }
    tvDict->clear();
    ListBox->clear();
}

void TFDict::mniEditClick() {
    QTreeWidgetItem *node = tvDict->currentItem();
    if (!node)
        return;
    const QString old = node->text(0);
    QString answer = old;
    if (!inputBox(QStringLiteral("输入窗口标题"), QStringLiteral("请修改"), answer))
        return;
    // Trimmed before the comparison, so adding blanks around the old name counts as no change and
    // reaches no database call.
    answer = answer.trimmed();
    if (answer.isEmpty() || answer == old)
        return;
    const bool province = isProvince(node);
    // An area is checked and renamed within its province, so its parent's name goes along; a
    // province has no parent node to ask.
    const QString parent = province ? QString() : node->parent()->text(0);
    // A name that is taken would join two nodes' rows under one name while both nodes stay; deleting
    // one of them would then delete the other's rows too.
    bool taken = false;
    if (!run([&] { taken = TreeNodeNameTaken(conn(), answer, province, parent); }))
        return;
    if (taken) {
        msgBox(QStringLiteral("名称“%1”已经存在，请使用其它名称。").arg(answer), QStringLiteral("提示"),
               MsgIcon::Information);
        return;
    }
    // The rows are renamed first; after a failure the node still shows the old name.
    if (!run([&] { RenameTreeNodeRecords(conn(), answer, old, province, parent); }))
        return;
    node->setText(0, answer);
    // Changing a node's text does not change the current item, so tvDictChange does not run and
    // CurrentNodeText and the caption are brought up to date here.
    if (node == tvDict->currentItem()) {
        CurrentNodeText = answer;
        ShowNodeCaption();
    }
}

// ---- city list ----

void TFDict::btnInsertClick() {
    TFAddDict dlg(this);
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    // The insert is told the id of the top row, or 0 for an empty list, and the number of rows.
    // With three cities listed it gets the first one's id and 3.
    const qint64 first = ListBox->count() > 0 ? ListBox->item(0)->data(kIdRole).toLongLong() : 0;
    const qint64 id = InsertCityRecord(conn(), first, ListBox->count(), dlg.City, dlg.Postcode, dlg.Zonecode);
    if (id == 0) {
        msgBox(QString::fromUtf8(kFailed));
        return;
    }
    // The new city goes to the end of the list with its new id, which later edits, deletions and
    // reorderings need. The caption follows, so that it counts the new row.
    auto *item = new QListWidgetItem(dlg.City, ListBox);
    item->setData(kIdRole, id);
    ShowNodeCaption();
}

void TFDict::btnEditClick() {
    const QList<QListWidgetItem *> sel = ListBox->selectedItems();
    if (sel.size() != 1)
        return;
    QListWidgetItem *item = sel.first();
    const qint64 id = item->data(kIdRole).toLongLong();
    // The list holds just names and ids, so the other values are read afresh by id; if no record
    // is found, nothing opens.
    TCityRecord rec;
    bool found = false;
    if (!run([&] { found = ReadCityRecord(conn(), id, rec); }) || !found)
        return;
    TFAddDict dlg(this);
    dlg.City = rec.city;
    dlg.Postcode = rec.postcode;
    dlg.Zonecode = rec.zonecode;
    // The dialog does not show the area, but UpdateCityRecord writes it back; without this line
    // the update would get an empty area.
    dlg.Area = rec.area;
    if (execModal(&dlg) != QDialog::Accepted)
        return;
    if (run([&] { UpdateCityRecord(conn(), id, dlg.Area, dlg.Zonecode, dlg.Postcode, dlg.City); }))
        item->setText(dlg.City);
}

void TFDict::btnDeleteClick() {
    // Collected by row number, so sel is in the order of the screen. The ids below are then taken
    // from the bottom up: rows 0, 2 and 5 are deleted as 5, 2, 0.
    QList<QListWidgetItem *> sel;
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected())
            sel << ListBox->item(i);
    if (sel.isEmpty())
        return;
    if (msgBox(QStringLiteral("真的要执行删除操作吗？此操作不可恢复！"), QStringLiteral("提示"),
               MsgIcon::Question, MsgYes | MsgNo) != MsgYes)
        return;
    QList<qint64> ids;
    for (auto it = sel.crbegin(); it != sel.crend(); ++it)
        ids << (*it)->data(kIdRole).toLongLong();
    // All or none, so the list never shows a row that is gone or hides one that is still there.
    if (!run([&] {
            // commit() is reached only if no deletion threw; otherwise run() returns false and the
            // items stay in the list.
            db::Transaction tx(conn());
            for (qint64 id : ids)
                DeleteCityRecord(conn(), id);
            tx.commit();
        }))
        return;
    // Deleting a QListWidgetItem also takes it out of its list, so the count in the caption is
    // right only after this.
    qDeleteAll(sel);
    ShowNodeCaption();
}

// Rearranges the list on the screen only; btnApplyClick stores the result.
void TFDict::MoveSelectedItems(const QString &direction) {
    // A click on a move button does not take the focus, so this holds as long as the user was last
    // in the list.
    if (focusWidget() != ListBox) {
        msgBox(QStringLiteral("请选择列表框"), QStringLiteral("提示"));
        return;
    }
    QList<bool> selected;
    for (int i = 0; i < ListBox->count(); ++i)
        selected << ListBox->item(i)->isSelected();
    // order[i] is the old row that moves to row i: {0, 2, 1, 3} puts old row 2 at row 1 and old
    // row 1 at row 2. It must name each old row once, because the items are put back from it
    // alone.
    const QList<int> order = MoveSelectedOrder(selected, direction);
    bool changed = false;
    for (int i = 0; i < order.size(); ++i)
        changed = changed || order[i] != i;
    if (!changed)
        return;
    // Kept as a pointer, since the row number of the current item may change in the move.
    QListWidgetItem *current = ListBox->currentItem();
    // takeItem hands the items over to this function, and addItem below gives them back to the
    // list. The same objects return, so their row ids stay with them.
    QList<QListWidgetItem *> items;
    while (ListBox->count() > 0)
        items << ListBox->takeItem(0);
    for (int from : order)
        ListBox->addItem(items[from]);
    // Taking an item out loses its selection, so it is set again from the old row's flag. The
    // moved rows stay selected and can be moved again at once.
    for (int i = 0; i < order.size(); ++i)
        ListBox->item(i)->setSelected(selected[order[i]]);
    // NoUpdate moves just the current item; the plain call would change the selection restored
    // above.
    if (current)
        ListBox->setCurrentItem(current, QItemSelectionModel::NoUpdate);
}

void TFDict::btnApplyClick() {
    // Takes the whole list from top to bottom, not just the selected rows; the position of an id
    // in ids is its new place.
    QList<qint64> ids;
    for (int i = 0; i < ListBox->count(); ++i)
        ids << ListBox->item(i)->data(kIdRole).toLongLong();
    run([&] { ApplyCityOrder(conn(), ids); });
}

void TFDict::btnCloseClick() {
    close();
}

// The application object comes first because applicationDirPath needs it. AppPath, the current
// directory and DM are set before DataModuleCreate runs.
int RunQvcity(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvcity"));
    ApplicationTitle = QStringLiteral("城市名称调整工具");
    installQtMsgHandler();
    // The program folder is the current directory and the root of every path.
    const QString folder = QCoreApplication::applicationDirPath();
    InstallQtTranslations(folder);
    QDir::setCurrent(folder);
    // AppPath ends in one slash: "C:/qv" becomes "C:/qv/", while a drive root such as "C:/" is
    // kept as it is.
    AppPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    TDM dm;
    DM = &dm;
    dm.DataModuleCreate();
    int rc = 0;
    {
        // The inner block destroys the window while DM still points to a live data module; DM is
        // cleared after that, and dm itself goes at the end of the function.
        TFDict w;
        w.show();
        rc = app.exec();
    }
    DM = nullptr;
    AppPath.clear();
    return rc;
}

} // namespace qv::city
