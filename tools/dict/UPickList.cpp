/*
 * Dialog for maintaining the pick lists: the left list chooses a list, the right one shows its
 * entries, and the buttons change them. A button handler checks its input, runs the database call
 * through guarded(), reloads the view from the table and then calls changed() to tell the owner.
 * Changes are stored at once, so closing has nothing left to save. Selection survives a reload by
 * list name and entry ID rather than by row, since rows can shift.
 */
#include "UPickList.h"

#include "DialogParts.h"
#include "Msg.h"
#include "Shell.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {
// Both roles have the same value; they don't clash because names sit on items of lstLists and ids
// on items of lstEntries.
constexpr int kNameRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole;
const QString kTitle = QStringLiteral("下拉列表维护");
constexpr int kMaxEntryLength = 50; // DICT.Content varchar(50)
} // namespace

TFPickList::TFPickList(db::Connection &conn, const QList<QPair<QString, QString>> &lists,
                       const QString &boxConfig, QWidget *parent)
    : QDialog(parent), m_conn(conn), m_lists(lists), m_boxConfig(boxConfig) {
    setObjectName(QStringLiteral("FPickList"));
    setWindowTitle(kTitle);
    AddHelpKey(this, QStringLiteral("Dict.htm"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("左边选择下拉列表，右边维护它的内容（从上到下依次显示）。"));

    lstLists = new QListWidget(this);
    lstLists->setObjectName(QStringLiteral("lstLists"));
    lstLists->setMaximumWidth(170);
    lstEntries = new QListWidget(this);
    lstEntries->setObjectName(QStringLiteral("lstEntries"));
    btnAdd = NamedButton(this, "btnAdd", QStringLiteral("添加..."));
    btnEdit = NamedButton(this, "btnEdit", QStringLiteral("修改..."));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("删除"));
    btnUp = NamedButton(this, "btnUp", QStringLiteral("上移"));
    btnDown = NamedButton(this, "btnDown", QStringLiteral("下移"));
    btnReset = NamedButton(this, "btnReset", QStringLiteral("恢复默认"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("关闭"));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(lstLists);
    body->addWidget(lstEntries, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnUp, btnDown})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(btnReset);
    side->addStretch();
    side->addWidget(btnHelp);
    side->addWidget(btnClose);
    body->addLayout(side);
    root->addLayout(body);

    // The lambda drops the row number the signal carries; connected directly, it would arrive in
    // loadEntries as an entry ID.
    connect(lstLists, &QListWidget::currentRowChanged, this, [this] { loadEntries(); });
    connect(lstEntries, &QListWidget::itemDoubleClicked, this, &TFPickList::btnEditClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFPickList::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFPickList::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFPickList::btnDeleteClick);
    connect(btnUp, &QPushButton::clicked, this, &TFPickList::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TFPickList::btnDownClick);
    connect(btnReset, &QPushButton::clicked, this, &TFPickList::btnResetClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Dict.htm")); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 380);
    loadLists();
}

// Gives the stored name, not the visible caption, which may differ; empty when no list is
// selected.
QString TFPickList::currentList() const {
    const QListWidgetItem *it = lstLists->currentItem();
    return it ? it->data(kNameRole).toString() : QString();
}

void TFPickList::loadLists() {
    const QString keep = currentList();
    QStringList known;
    for (const auto &l : m_lists)
        known << l.first;
    // Preset so that the dialog still offers the known lists when the queries below fail.
    QStringList names = known;
    QHash<QString, QString> fieldCaptions; // lists named after a contact field show its caption
    try {
        names = DictListNames(m_conn, known);
        for (const auto &r : m_conn.rows(QStringLiteral("SELECT OldFieldName, DisplayName FROM CFIELDNAME")))
            fieldCaptions.insert(r[0].toString().toLower(), r[1].toString());
    } catch (const std::exception &) {
    }
    // clear() and the selection calls would otherwise fire currentRowChanged and reload the
    // entries repeatedly while the list is half built. loadEntries() is called once at the end
    // instead.
    const QSignalBlocker block(lstLists);
    lstLists->clear();
    for (const QString &n : names) {
        // The caption is chosen in rising priority: the list name, then a non-empty DisplayName,
        // then a non-empty caption from m_lists. A list "Title" with DisplayName "Rank" and no
        // caption in m_lists shows as "Rank". Names are compared without regard to case.
        QString caption = fieldCaptions.value(n.toLower(), n);
        if (caption.isEmpty())
            caption = n;
        for (const auto &l : m_lists)
            if (l.first.compare(n, Qt::CaseInsensitive) == 0 && !l.second.isEmpty())
                caption = l.second;
        auto *it = new QListWidgetItem(caption, lstLists);
        it->setData(kNameRole, n);
        if (n == keep)
            lstLists->setCurrentItem(it);
    }
    if (!lstLists->currentItem() && lstLists->count())
        lstLists->setCurrentRow(0);
    loadEntries();
}

void TFPickList::loadEntries(qint64 select) {
    // The current ID has to be taken before clear(), which deletes the item. A select of 0 means
    // keep the current entry; after a switch to another list that ID finds no match and the first
    // row is selected.
    const QListWidgetItem *cur = lstEntries->currentItem();
    if (!select && cur)
        select = cur->data(kIdRole).toLongLong();
    lstEntries->clear();
    const QString list = currentList();
    if (list.isEmpty())
        return;
    try {
        for (const TDictEntry &e : DictEntries(m_conn, list)) {
            auto *it = new QListWidgetItem(e.content, lstEntries);
            it->setData(kIdRole, e.id);
            if (e.id == select)
                lstEntries->setCurrentItem(it);
        }
    } catch (const std::exception &) {
    }
    if (!lstEntries->currentItem() && lstEntries->count())
        lstEntries->setCurrentRow(0);
}

// Runs a database change and turns an exception into a message. The entries are reloaded on
// failure, which replaces the items, so callers must not use an item pointer afterwards. False
// tells them to skip their own reload and changed().
bool TFPickList::guarded(const std::function<void()> &change) {
    try {
        change();
        return true;
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("保存下拉列表出错：%1").arg(QString::fromUtf8(e.what())), kTitle,
               MsgIcon::Critical);
        loadEntries();
        return false;
    }
}

void TFPickList::changed() {
    // The callback is optional; calling an empty std::function would throw.
    if (OnChanged)
        OnChanged();
}

namespace {
// The entry text from an input box: trimmed, not empty, within the column width, not in the list yet.
bool askEntry(QListWidget *entries, const QString &prompt, QString &text, qint64 selfID) {
    if (!inputBox(kTitle, prompt, text))
        return false;
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    if (text.size() > kMaxEntryLength) {
        msgBox(QStringLiteral("内容不能超过 %1 个字。").arg(kMaxEntryLength), kTitle, MsgIcon::Information);
        return false;
    }
    // Compares with the entries on display, case-sensitively. The entry being edited is skipped by
    // its ID, so confirming it unaltered raises no duplicate message; adding passes 0 as there is
    // no entry to skip.
    for (int i = 0; i < entries->count(); ++i)
        if (entries->item(i)->text() == text && entries->item(i)->data(kIdRole).toLongLong() != selfID) {
            msgBox(QStringLiteral("“%1”已经在列表中。").arg(text), kTitle, MsgIcon::Information);
            return false;
        }
    return true;
}
} // namespace

void TFPickList::btnAddClick() {
    const QString list = currentList();
    if (list.isEmpty())
        return;
    QString text;
    if (!askEntry(lstEntries, QStringLiteral("新的内容："), text, 0))
        return;
    qint64 id = 0;
    if (guarded([&] { id = AddDictEntry(m_conn, list, text); })) {
        loadEntries(id);
        changed();
    }
}

void TFPickList::btnEditClick() {
    QListWidgetItem *it = lstEntries->currentItem();
    if (!it)
        return;
    // Copied out of the item, because the reloads below delete it.
    const qint64 id = it->data(kIdRole).toLongLong();
    QString text = it->text();
    // An unaltered text ends here, without an update or a log row.
    if (!askEntry(lstEntries, QStringLiteral("修改为："), text, id) || text == it->text())
        return;
    bool found = false;
    if (!guarded([&] { found = RenameDictEntry(m_conn, id, text); }))
        return;
    // A vanished entry is no exception, so guarded() succeeded. The reload and changed() still
    // follow, since the table no longer matches what was shown.
    if (!found)
        msgBox(QStringLiteral("该项目已经被删除。"), kTitle, MsgIcon::Information);
    loadEntries(id);
    changed();
}

void TFPickList::btnDeleteClick() {
    QListWidgetItem *it = lstEntries->currentItem();
    if (!it)
        return;
    if (!msgYesNo(QStringLiteral("确定要删除“%1”吗？").arg(it->text()), kTitle, false))
        return;
    const qint64 id = it->data(kIdRole).toLongLong();
    // Remembered because the reload cannot find the deleted ID and falls back to the first row.
    // Deleting row 4 of five entries leaves four, and qMin(4, 3) selects the new last row; with
    // none left, -1 selects nothing.
    const int row = lstEntries->row(it);
    // The result is ignored: if the entry was already gone, the list ends up the same.
    if (guarded([&] { DeleteDictEntry(m_conn, id); })) {
        loadEntries();
        lstEntries->setCurrentRow(qMin(row, lstEntries->count() - 1));
        changed();
    }
}

void TFPickList::move(int step) {
    const int row = lstEntries->currentRow();
    const int to = row + step;
    // The test on row is needed besides the one on the target: with nothing selected row is -1,
    // and a step of 1 would give the valid-looking target 0.
    if (row < 0 || to < 0 || to >= lstEntries->count())
        return;
    QList<qint64> ids;
    for (int i = 0; i < lstEntries->count(); ++i)
        ids << lstEntries->item(i)->data(kIdRole).toLongLong();
    // Read before ids.move(), after which this position holds another entry. Moving row 2 of 10,
    // 20, 30 up gives 10, 30, 20, and 30 is selected again after the reload.
    const qint64 moved = ids[row];
    ids.move(row, to);
    if (guarded([&] { ReorderDictEntries(m_conn, currentList(), ids); })) {
        loadEntries(moved);
        changed();
    }
}

void TFPickList::btnUpClick() {
    move(-1);
}

void TFPickList::btnDownClick() {
    move(1);
}

void TFPickList::btnResetClick() {
    if (!msgYesNo(
            QStringLiteral("所有下拉列表将恢复为默认内容，您添加和修改的内容都会丢失。\r\n\r\n是否继续？"),
            kTitle, false))
        return;
    // Separates two outcomes: guarded() returns false after an exception it has already reported,
    // while ok stays false when the file yields no list, which gets its own message below.
    bool ok = false;
    if (!guarded([&] { ok = ResetDictFromBoxConfig(m_conn, m_boxConfig); }))
        return;
    if (!ok) {
        msgBox(QStringLiteral("默认列表文件 %1 不存在或没有内容。").arg(m_boxConfig), kTitle,
               MsgIcon::Warning);
        return;
    }
    // Reloads the left side too, as the defaults can bring in lists that were not shown before.
    loadLists();
    changed();
}

} // namespace qv
