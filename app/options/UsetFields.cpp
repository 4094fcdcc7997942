// The options dialog's pages over the field-name table: the search page (how and in which fields the
// keyword search looks) and the field page (display name, shown or hidden, order, width, uses).
#include "Uset.h"

#include "Msg.h"
#include "Udm.h"
#include "Ufieldname.h"
#include "Umanage.h"
#include "Usettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <mutex>

namespace qv {
namespace {

// These values are the column indexes of GridFields. The header labels in buildFieldsPage are
// listed in the same order, and the itemChanged handler and fillFieldRow address cells by them, so
// a new column has to be added in all of these places. ColCount stays last because it sizes the
// grid.
enum Col {
    ColField,
    ColDefault,
    ColName,
    ColDisplay,
    ColWidth,
    ColFastInput,
    ColExport,
    ColDetail,
    ColCard,
    ColCount
};
// The limits are inclusive and are enforced by checkFields when saving, not while the user types:
// a width of 20 or 2000 passes, 19 or 2001 is refused.
constexpr int kMinWidth = 20, kMaxWidth = 2000, kNameLength = 50;

QTableWidgetItem *textItem(const QString &text, bool editable) {
    auto *i = new QTableWidgetItem(text);
    // A new table item is editable by default, so the flags are set for both cases; leaving them
    // alone would make the read-only columns editable.
    i->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

// A flag the user may change only where the field offers it.
QTableWidgetItem *checkItem(bool on, bool offered) {
    auto *i = new QTableWidgetItem;
    if (offered) {
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    } else {
        // No check state is set, so the cell shows no box and, without ItemIsEnabled, cannot be
        // toggled. The value of the flag is not lost: it stays in the FieldRow, and saveFields
        // writes it back as it was loaded.
        i->setFlags(Qt::ItemIsSelectable);
    }
    return i;
}

} // namespace

// Creates ListSearchFields but leaves it empty. loadFields fills it, and that is called at the end
// of buildFieldsPage, so this page has to be built first or loadFields would use a list that does
// not exist yet.
QWidget *TFset::buildSearchPage() {
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    PageSearchTabs = new QTabWidget(page);
    PageSearchTabs->setObjectName(QStringLiteral("PageSearchTabs"));
    auto *how = new QWidget;
    auto *hl = new QVBoxLayout(how);
    hl->addWidget(addCheck(how, "Find", "AtOnce", QStringLiteral("输入关键字时立即查找")));
    hl->addWidget(addCheck(how, "Others", "IsSortSeach", QStringLiteral("只在当前选中的分组中查找")));
    auto *note = new QLabel(
        QStringLiteral("关键字可以用空格分开多个词，每个词在“查找字段”页选中的字段里查找。"), how);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    hl->addWidget(note);
    hl->addStretch(1);
    PageSearchTabs->addTab(how, QStringLiteral("查找方式"));
    auto *fields = new QWidget;
    auto *fl = new QVBoxLayout(fields);
    fl->addWidget(new QLabel(QStringLiteral("关键字查找时查找这些字段："), fields));
    ListSearchFields = new QListWidget(fields);
    ListSearchFields->setObjectName(QStringLiteral("ListSearchFields"));
    fl->addWidget(ListSearchFields, 1);
    PageSearchTabs->addTab(fields, QStringLiteral("查找字段"));
    v->addWidget(PageSearchTabs);
    // The stored tab number is clamped to the two tabs that exist, so a value of 5 opens tab 1 and
    // -3 opens tab 0. The clamped number is remembered as the loaded state.
    m_searchTabLoaded = qBound(0, static_cast<int>(FindViewCode), 1);
    PageSearchTabs->setCurrentIndex(m_searchTabLoaded);
    // The list row cannot serve as an index into m_fields: the list leaves out fields without
    // searchView, and the field page may reorder m_fields while the list keeps its order. The
    // FieldID stored in Qt::UserRole finds the right row instead. m_filling blocks the signals
    // that loadFields causes itself.
    connect(ListSearchFields, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_filling)
            return;
        for (FieldRow &f : m_fields)
            if (f.id == item->data(Qt::UserRole).toLongLong())
                f.search = item->checkState() == Qt::Checked;
    });
    return page;
}

QWidget *TFset::buildFieldsPage() {
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    GridFields = new QTableWidget(page);
    GridFields->setObjectName(QStringLiteral("GridFields"));
    GridFields->setColumnCount(ColCount);
    // The labels follow the order of Col, beginning with ColField, which needs a label although
    // its column is hidden.
    GridFields->setHorizontalHeaderLabels(
        {QStringLiteral("字段"), QStringLiteral("默认名称"), QStringLiteral("显示名称"),
         QStringLiteral("显示"), QStringLiteral("宽度"), QStringLiteral("快速输入"), QStringLiteral("导出"),
         QStringLiteral("细节"), QStringLiteral("名片")});
    // The column's own name stays in the row for saving; the user reads the Chinese names.
    GridFields->setColumnHidden(ColField, true);
    GridFields->verticalHeader()->hide();
    GridFields->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    GridFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFields->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    GridFields->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    v->addWidget(GridFields, 1);
    auto *buttons = new QHBoxLayout;
    BtnFieldUp = new QPushButton(QStringLiteral("上移"), page);
    BtnFieldUp->setObjectName(QStringLiteral("BtnFieldUp"));
    BtnFieldDown = new QPushButton(QStringLiteral("下移"), page);
    BtnFieldDown->setObjectName(QStringLiteral("BtnFieldDown"));
    BtnFieldReset = new QPushButton(QStringLiteral("恢复默认名称"), page);
    BtnFieldReset->setObjectName(QStringLiteral("BtnFieldReset"));
    for (QPushButton *b : {BtnFieldUp, BtnFieldDown, BtnFieldReset}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter
        // could move a row or reset the names.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *hint = new QLabel(QStringLiteral("顺序和宽度是联系人表格中的列"), page);
    hint->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    buttons->addWidget(hint);
    v->addLayout(buttons);
    connect(BtnFieldUp, &QPushButton::clicked, this, &TFset::BtnFieldUpClick);
    connect(BtnFieldDown, &QPushButton::clicked, this, &TFset::BtnFieldDownClick);
    connect(BtnFieldReset, &QPushButton::clicked, this, &TFset::BtnFieldResetClick);
    // Copies an edited cell into the working row. The grid row is used directly as the index into
    // m_fields, which holds because moveFieldRow changes both together and the grid is never
    // sorted on its own. Nothing is validated here: a width of "abc" becomes 0 and a name of
    // blanks becomes empty, and checkFields refuses both later.
    connect(GridFields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        FieldRow &f = m_fields[item->row()];
        switch (item->column()) {
        case ColName:
            f.name = item->text().trimmed();
            break;
        case ColWidth:
            f.width = item->text().trimmed().toInt();
            break;
        case ColDisplay:
            f.display = item->checkState() == Qt::Checked;
            break;
        case ColFastInput:
            f.fastInput = item->checkState() == Qt::Checked;
            break;
        case ColExport:
            f.exportOn = item->checkState() == Qt::Checked;
            break;
        case ColDetail:
            f.detail = item->checkState() == Qt::Checked;
            break;
        case ColCard:
            f.card = item->checkState() == Qt::Checked;
            break;
        }
    });
    // Comes last because it fills GridFields and sizes its columns, so the grid must already have
    // its column count and headers.
    loadFields();
    return page;
}

// Reads the rows of the contact table into m_fieldsLoaded, the state saveFields compares against,
// and copies them to m_fields, which the controls edit. Without an open database both lists are
// empty and the pages show no fields.
void TFset::loadFields() {
    m_fieldsLoaded.clear();
    if (DM && DM->ADOCM.isOpen()) {
        db::Dataset &q = DM->QrySet;
        try {
            // QrySet belongs to DM and is shared, so the lock covers the whole read. It is
            // released when the try block is left, which means the error message below is shown
            // without holding it.
            std::lock_guard lock(DM->lock());
            q.close();
            q.setSql(QStringLiteral("SELECT * FROM CFIELDNAME"));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                const QString table = q.text(QStringLiteral("TableName"));
                // A row with an empty TableName counts as a contact field; a row naming another
                // table is skipped. The comparison ignores case.
                if (!table.isEmpty() && table.compare(QLatin1String("CLIENTINFO"), Qt::CaseInsensitive) != 0)
                    continue;
                FieldRow f;
                f.id = q.value(QStringLiteral("FieldID")).toLongLong();
                f.field = q.text(QStringLiteral("OldFieldName"));
                f.name = q.text(QStringLiteral("DisplayName"));
                f.defaultName = q.text(QStringLiteral("DefaultDisplayName"));
                f.width = q.value(QStringLiteral("DisplayWidth")).toInt();
                f.sort = q.value(QStringLiteral("DisplaySort")).toInt();
                // Any nonzero number counts as set, and a null reads as 0 and so as not set.
                auto flag = [&q](const char *name) {
                    return q.value(QString::fromLatin1(name)).toInt() != 0;
                };
                f.display = flag("IsDisplay");
                f.fastInput = flag("IsFastInput");
                f.fastInputView = flag("IsFastInputView");
                f.exportOn = flag("IsExport");
                f.exportView = flag("IsExportView");
                f.detail = flag("IsDetail");
                f.card = flag("IsCard");
                f.search = flag("IsSeach");
                f.searchView = flag("IsSeachView");
                m_fieldsLoaded.push_back(f);
            }
            q.close();
        } catch (const std::exception &e) {
            msgError(QStringLiteral("不能读取字段设置：") + QString::fromUtf8(e.what()),
                     QStringLiteral("选项"));
        }
    }
    // The sort is stable, so rows with equal DisplaySort keep the order in which the query
    // returned them: sort values 2, 0, 2 become 0, 2, 2 with the first 2 still ahead of the
    // second.
    std::stable_sort(m_fieldsLoaded.begin(), m_fieldsLoaded.end(),
                     [](const FieldRow &a, const FieldRow &b) { return a.sort < b.sort; });
    // From here on the order of m_fields is the order shown. Moving a row does not touch its sort
    // member; saveFields works out the new order from the positions.
    m_fields = m_fieldsLoaded;
    // Setting items, texts and check states emits itemChanged, and the handlers would take these
    // for edits by the user.
    m_filling = true;
    GridFields->setRowCount(static_cast<int>(m_fields.size()));
    for (int r = 0; r < GridFields->rowCount(); ++r)
        fillFieldRow(r);
    ListSearchFields->clear();
    for (const FieldRow &f : m_fields) {
        if (!f.searchView)
            continue;
        // A field without a display name is listed under its column name, so no entry is blank.
        auto *item = new QListWidgetItem(f.name.isEmpty() ? f.field : f.name, ListSearchFields);
        item->setData(Qt::UserRole, f.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable |
                       (m_viewOnly ? Qt::NoItemFlags : Qt::ItemIsSelectable));
        item->setCheckState(f.search ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    GridFields->resizeColumnsToContents();
    // The name column gets at least 110 pixels even when the names are short, leaving room for
    // editing.
    GridFields->setColumnWidth(ColName, qMax(GridFields->columnWidth(ColName), 110));
}

// Rebuilds all cells of one grid row from m_fields[r]; setItem deletes the items it replaces. The
// earlier value of m_filling is restored rather than set to false, because loadFields calls this
// in a loop and needs the flag to stay set until its own filling is done.
void TFset::fillFieldRow(int r) {
    const bool wasFilling = m_filling;
    m_filling = true;
    const FieldRow &f = m_fields[r];
    GridFields->setItem(r, ColField, textItem(f.field, false));
    GridFields->setItem(r, ColDefault, textItem(f.defaultName, false));
    GridFields->setItem(r, ColName, textItem(f.name, !m_viewOnly));
    GridFields->setItem(r, ColDisplay, checkItem(f.display, !m_viewOnly));
    auto *w = textItem(QString::number(f.width), !m_viewOnly);
    w->setTextAlignment(Qt::AlignCenter);
    GridFields->setItem(r, ColWidth, w);
    // Quick input and export can be ticked only where the field's matching view flag allows it;
    // the other flags depend on viewOnly alone.
    GridFields->setItem(r, ColFastInput, checkItem(f.fastInput, f.fastInputView && !m_viewOnly));
    GridFields->setItem(r, ColExport, checkItem(f.exportOn, f.exportView && !m_viewOnly));
    GridFields->setItem(r, ColDetail, checkItem(f.detail, !m_viewOnly));
    GridFields->setItem(r, ColCard, checkItem(f.card, !m_viewOnly));
    m_filling = wasFilling;
}

// Swaps two rows and redraws both, so grid and m_fields stay in step. The range check also serves
// the buttons: moving the first row up gives to = -1, and with no current row from is -1, so both
// calls do nothing. Selecting the target row lets repeated clicks carry the same field further.
void TFset::moveFieldRow(int from, int to) {
    if (m_viewOnly || from < 0 || to < 0 || from >= static_cast<int>(m_fields.size()) ||
        to >= static_cast<int>(m_fields.size()))
        return;
    std::swap(m_fields[from], m_fields[to]);
    fillFieldRow(from);
    fillFieldRow(to);
    GridFields->selectRow(to);
}

void TFset::BtnFieldUpClick() {
    const int r = GridFields->currentRow();
    moveFieldRow(r, r - 1);
}

void TFset::BtnFieldDownClick() {
    const int r = GridFields->currentRow();
    moveFieldRow(r, r + 1);
}

// Restores only the names; order, widths and flags keep their edited values, and a field without a
// default name keeps its current one. The name is set in m_fields directly because fillFieldRow
// suppresses the itemChanged handler.
void TFset::BtnFieldResetClick() {
    if (m_viewOnly)
        return;
    for (int r = 0; r < static_cast<int>(m_fields.size()); ++r)
        if (!m_fields[r].defaultName.isEmpty()) {
            m_fields[r].name = m_fields[r].defaultName;
            fillFieldRow(r);
        }
}

// Returns the message for the first offending row in the order shown, or an empty string when all
// pass. Untouched rows are checked too. The name messages identify the field by its column name,
// since the display name is what failed; the width message can use the display name, which has
// passed by then.
QString TFset::checkFields() const {
    for (const FieldRow &f : m_fields) {
        if (f.name.isEmpty())
            return QStringLiteral("字段“%1”的显示名称不能为空。").arg(f.field);
        if (f.name.size() > kNameLength)
            return QStringLiteral("字段“%1”的显示名称太长，最多 %2 个字。").arg(f.field).arg(kNameLength);
        if (f.width < kMinWidth || f.width > kMaxWidth)
            return QStringLiteral("字段“%1”的宽度 %2 超出范围，只能是 %3 到 %4。")
                .arg(f.name)
                .arg(f.width)
                .arg(kMinWidth)
                .arg(kMaxWidth);
    }
    return {};
}

// Compares m_fields with m_fieldsLoaded and writes the differences. Returns true also when there
// was nothing to write; fieldsChanged() tells the two cases apart. On failure it returns false
// with the reason in error.
bool TFset::saveFields(QString &error) {
    m_fieldsChanged = false;
    if (!DM || m_fields.size() != m_fieldsLoaded.size())
        return true;
    // Only what the user changed is written: another copy of the program may have changed other rows
    // or the column widths meanwhile.
    std::vector<const FieldRow *> changedRows;
    ColumnValues widths, order;
    bool reordered = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const FieldRow &f = m_fields[i];
        // A differing id at the same position means the order changed. Loaded ids 7, 8, 9 shown as
        // 8, 7, 9 differ at positions 0 and 1; a row moved away and back again leaves no
        // difference.
        if (f.id != m_fieldsLoaded[i].id)
            reordered = true;
        // The loaded row is looked up by id because a moved row no longer has the same index in
        // both lists.
        const auto old = std::find_if(m_fieldsLoaded.begin(), m_fieldsLoaded.end(),
                                      [&f](const FieldRow &o) { return o.id == f.id; });
        if (old == m_fieldsLoaded.end())
            continue;
        if (f.name != old->name || f.display != old->display || f.fastInput != old->fastInput ||
            f.exportOn != old->exportOn || f.detail != old->detail || f.card != old->card ||
            f.search != old->search)
            changedRows.push_back(&f);
        // Widths are collected apart from the other columns, so a row with only a new width is not
        // part of the UPDATE below.
        if (f.width != old->width)
            widths.emplace_back(f.field, f.width);
        // The order holds every row with its position from 0, not just the moved ones, but is
        // written only if reordered is set.
        order.emplace_back(f.field, static_cast<int>(i));
    }
    if (changedRows.empty() && widths.empty() && !reordered)
        return true;
    try {
        db::Transaction t(DM->ADOCM);
        for (const FieldRow *f : changedRows)
            DM->ADOCM.exec(
                QStringLiteral("UPDATE CFIELDNAME SET DisplayName = ?, IsDisplay = ?, IsFastInput = ?, "
                               "IsExport = ?, IsDetail = ?, IsCard = ?, IsSeach = ? WHERE FieldID = ?"),
                {f->name, f->display ? 1 : 0, f->fastInput ? 1 : 0, f->exportOn ? 1 : 0, f->detail ? 1 : 0,
                 f->card ? 1 : 0, f->search ? 1 : 0, f->id});
        // A false result is turned into an exception so that the commit below is skipped, like
        // after a failed UPDATE. The caller gets the column name as the error text.
        if (!widths.empty() && !SaveColumnWidths(DM->ADOCM, QStringLiteral("CLIENTINFO"), widths))
            throw std::runtime_error("DisplayWidth");
        if (reordered && !SaveColumnOrder(DM->ADOCM, QStringLiteral("CLIENTINFO"), order))
            throw std::runtime_error("DisplaySort");
        t.commit();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    // Reached only after the commit, so a failed or empty save leaves no log entry.
    WriteXLog(DM->ADOCM, QStringLiteral("修改字段设置"));
    m_fieldsChanged = true;
    return true;
}

} // namespace qv
