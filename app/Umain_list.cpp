// TFmain: the contacts of the focused class in the grid cxGDB (over QryViewClient) or the list view
// ListViewM, the pinyin tabs PCPYfilter, the keyword search, selection, the sort commands, refresh,
// text colours, removal of nameless contacts and the grid export.
//
// The grid opens large classes with rows on demand: the query's keys are read and sorted at once, a
// row's columns when a view first shows it. The list view reads only the three columns it shows.
#include "Umain.h"

#include "AutoClose.h"
#include "Msg.h"
#include "UClassTree.h"
#include "UGrid.h"
#include "UGridExport.h"
#include "UListRecords.h"
#include "USOrder.h"
#include "Uclass.h"
#include "Udm.h"
#include "Uinfo.h"
#include "Umanage.h"
#include "Usearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLayout>
#include <QShortcut>
#include <QSignalBlocker>

namespace qv {
namespace {

// The rows of a contact query read by rowid: CLIENTINFO's columns in table order, then the rowid.
const QString kRowSql = QStringLiteral("SELECT CI.*, CI.rowid FROM CLIENTINFO AS CI WHERE CI.rowid IN (%1)");
const QString kListColumns = QStringLiteral("CI.ClientID, CI.ClientName, CI.ClientSex");
const QString kKeyColumns = QStringLiteral("CI.rowid AS qvrowid, CI.*");

// Enables a command by this window's rule as far as the user role allows.
void allowCommand(QAction *a, bool on) {
    const QVariant allowed = a->property("gradeAllowed");
    a->setEnabled(on && (!allowed.isValid() || allowed.toBool()) && TFmain::IsCommandReady(a));
}

// Rows on demand work for queries that give CLIENTINFO's columns (the program's "CI.*").
bool onDemandColumns() {
    return ColumnList.trimmed() == QLatin1String("CI.*");
}

} // namespace

// ======== set-up ========

void TFmain::InitList() {
    if (!DM)
        return;
    LocalizeGridStrings();
    db::Dataset &q = DM->QryViewClient;
    FGrid = new TcxGrid(cxGDB, &q, this);
    FGrid->columnsMoved = [this] {
        if (DM && DM->ADOCM.isOpen() && !ReadOnlyMedia)
            SaveColumnOrder(DM->ADOCM, QStringLiteral("CLIENTINFO"), FGrid->columnPositions());
        ClientIDColumn = FGrid->model()->columnOfField(QStringLiteral("ClientID"));
        TextColorColumn = FGrid->model()->columnOfField(QStringLiteral("TextColor"));
        ClassViewColumn = FGrid->model()->columnOfField(QStringLiteral("ClassView"));
    };
    FGrid->columnsResized = [this] {
        if (DM && DM->ADOCM.isOpen() && !ReadOnlyMedia)
            SaveColumnWidths(DM->ADOCM, QStringLiteral("CLIENTINFO"), FGrid->columnWidths());
    };

    FListModel = new TListRecordsModel(&FListRecords, this);
    ListViewM->setModel(FListModel);
    ListViewM->setUniformItemSizes(true);
    ListViewM->setLayoutMode(QListView::Batched);
    ListViewM->setBatchSize(500);
    ListViewM->setDragEnabled(true);
    ListViewM->setDragDropMode(QAbstractItemView::DragOnly);
    ListViewM->setDefaultDropAction(Qt::CopyAction);
    ListViewM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnListRecordsChanged = [this] { FListModel->recordsChanged(); };

    connect(cxGDB->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { cxGDBSelectionChanged(); });
    connect(cxGDB->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { cxGDBCanFocusRecord(current); });
    connect(&q, &db::Dataset::currentChanged, this, [this](int row) {
        if (FGridLoading || row < 0 || !FGrid)
            return;
        const int g = FGrid->model()->gridRow(row);
        if (g < 0 || g == cxGDB->currentIndex().row())
            return;
        FGridSyncing = true;
        cxGDB->selectionModel()->setCurrentIndex(
            FGrid->model()->index(g, std::max(0, cxGDB->currentIndex().column())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FGridSyncing = false;
    });
    connect(cxGDB, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const int r = FGrid->model()->datasetRow(i.row());
        db::Dataset &q = DM->QryViewClient;
        if (r >= 0 && q.state() == db::Dataset::State::Browse && q.hasField(QStringLiteral("ClientID")))
            ShowRecordInfo(q.valueAt(r, q.fieldIndex(QStringLiteral("ClientID"))).toString());
    });

    connect(ListViewM->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListViewMSelectItem(); });
    connect(ListViewM, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const TCRcord *r = GetListRecord(i.row());
        if (r && DM->QryViewClient.state() != db::Dataset::State::Edit &&
            DM->QryViewClient.state() != db::Dataset::State::Insert)
            ShowRecordInfo(r->ClientID);
    });
    // The Delete key in the grid or the list runs the delete command when it is enabled.
    for (QWidget *w : {static_cast<QWidget *>(cxGDB), static_cast<QWidget *>(ListViewM)}) {
        auto *del =
            new QShortcut(QKeySequence(Qt::Key_Delete), w, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(del, &QShortcut::activated, this, [this] {
            if (BXItemTDel->isEnabled())
                BtnDelClick();
        });
    }

    connect(PCPYfilter, &QTabBar::currentChanged, this, [this](int i) { PCPYfilterChange(i); });

    // The keyword box: Enter always searches; typing searches when [Find] AtOnce is on, once the
    // typing pauses.
    FSearchTimer = new QTimer(this);
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(250);
    connect(FSearchTimer, &QTimer::timeout, this,
            [this] { KeywordSearch(DM->QryViewClient, Edtkey->text()); });
    connect(Edtkey, &QLineEdit::textEdited, this, [this] {
        if (FindAtOnce)
            FSearchTimer->start();
    });
    connect(Edtkey, &QLineEdit::returnPressed, this, [this] {
        FSearchTimer->stop();
        KeywordSearch(DM->QryViewClient, Edtkey->text());
    });

    OnCommand(BXItemSortName, [this] { SortContacts(QStringLiteral("ClientName")); });
    OnCommand(BXItemSortSex, [this] { SortContacts(QStringLiteral("ClientSex")); });
    OnCommand(BXItemSortGrade, [this] { SortContacts(QStringLiteral("ClientGrade")); });
    OnCommand(BXItemSortDate, [this] { SortContacts(QStringLiteral("InputDate")); });
    OnCommand(BXItemSortPinyin, [this] { SortContacts(QStringLiteral("ClientSName")); });
    OnCommand(BXItemSortCustom, [this] { CustomSortContacts(); });
    OnCommand(BXItemTRefresh, [this] { RefreshAllContacts(); });
    OnCommand(BXItemResetColor, [this] { ResetAllTextColors(); });
    OnCommand(pmListDelEmptyName, [this] { DeleteEmptyNameRecords(); });
    OnCommand(pmGridDelEmptyName, [this] { DeleteEmptyNameRecords(); });
    OnCommand(BXItemExcel, [this] { ExportGrid(); });
    OnCommand(BXItemSelectAll, [this] { SelectAllRecords(true); });
    OnCommand(BXItemUnSelect, [this] { SelectAllRecords(false); });
}

void TFmain::BuildListLayout() {
    if (!DM || !DM->ADOCM.isOpen())
        return;
    try {
        CreateGridColumns();
    } catch (const std::exception &) {
        // No field-name table: the grid keeps no columns; the connection check of the show reports it.
    }
    OrderBySQL = BuildOrderBy(FSortFields);
}

bool TFmain::CreateGridColumns() {
    return qv::CreateGridColumns(DM->ADOCM, *FGrid, ClientIDColumn, TextColorColumn, ClassViewColumn);
}

// The search box's own layout stretches Edtkey across the search window (width − 15, left 4 once it
// is wider than 140): nothing is left to place by hand.
void TFmain::LayoutSearchWindow() {
    if (auto *l = Edtkey->parentWidget() ? Edtkey->parentWidget()->layout() : nullptr)
        l->setContentsMargins(4, l->contentsMargins().top(), 11, l->contentsMargins().bottom());
}

void TFmain::ClearListRecords() {
    FListRecords.clear();
    if (FListModel)
        FListModel->recordsChanged();
}

bool TFmain::ListViewShown() const {
    return !ListViewM->isHidden() && cxGDB->isHidden();
}

const TCRcord *TFmain::GetListRecord(int index) const {
    return index >= 0 && index < static_cast<int>(FListRecords.size())
               ? &FListRecords[static_cast<size_t>(index)]
               : nullptr;
}

// ======== the class-focus road ========

bool TFmain::ResolvePendingEdit() {
    db::Dataset &q = DM->QryViewClient;
    const auto state = q.state();
    if (state != db::Dataset::State::Edit && state != db::Dataset::State::Insert)
        return true;
    if (msgYesNo(QStringLiteral(
                     "当前处于插入或编辑状态下，尚未保存，您要保存吗？\r\n\r\n选择\"是\"则保存当前操作!"),
                 QStringLiteral("系统提示"))) {
        // Not saved but no longer pending: the user chose to reload another copy's version instead.
        const bool saved = SaveRecord();
        const bool over = saved || (q.state() != db::Dataset::State::Edit && q.state() != db::Dataset::State::Insert);
        if (over)
            CurOperation = 0;
        return over;
    }
    if (state == db::Dataset::State::Insert) {
        try {
            DeleteClientLinks(DM->ADOCM, q.text(QStringLiteral("ClientID")));
        } catch (const std::exception &) {
        }
        ReleaseAutoID();
    }
    q.cancel();
    // The insert is over: a later undo of an edit must not take this for a new record.
    CurOperation = 0;
    return true;
}

void TFmain::VSTreeSortFocusChanged(TCatalogItem *node) {
    if (!node || !DM)
        return;
    QElapsedTimer t;
    t.start();
    FCurClassID = node->Data.ID;
    FCurClassCaption = node->Data.Caption;
    FCurClassIsSystem = node->Data.IsSystem;
    if (!ResolvePendingEdit())
        return;
    for (QAction *a : {actStDel, actStEdit, actStUp, actStDown, actStAdd})
        allowCommand(a, true);
    // "添加子分组" is off only on a system node other than the root.
    allowCommand(actStAddSub, !(node->Data.IsSystem && node->Data.SystemKind != 1));
    db::Connection &c = DM->ADOCM;
    const int id = node->Data.ID;
    const bool system = node->Data.IsSystem;
    int count = 0;
    try {
        ClassSQL = GetClassSQLEx(c, id, RightsLevel, system, ColumnList, &ClassCaptions);
        FGrid->model()->setSubClassCaptions(ClassCaptions);
        if (ListViewShown()) {
            ShowClassContacts(ListViewM,
                              GetClassSQLEx(c, id, RightsLevel, system, kListColumns) + OrderBySQL);
            count = static_cast<int>(FListRecords.size());
        } else {
            count = OpenGridQuery(ClassSQL + OrderBySQL, {},
                                  GetClassSQLEx(c, id, RightsLevel, system, QStringLiteral("CI.rowid")) +
                                      OrderBySQL);
            SetGridIndicatorWidth(count);
        }
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
        return;
    }
    if (!PCPYfilter->isHidden() && PCPYfilter->currentIndex() != 0) {
        const QSignalBlocker b(PCPYfilter);
        PCPYfilter->setCurrentIndex(0);
    }
    node->Data.RCount = count;
    node->dataChanged();
    if (UserGrade == 0)
        UpdateClassCount(c, id, count);
    RzSP2->setText(QStringLiteral(" %1 ms").arg(t.elapsed()));
}

void TFmain::ShowClassContacts(QListView *list, const QString &sql, const db::Params &params) {
    list->setUpdatesEnabled(false);
    FillListView(list, DM->ADOCM, sql, params);
    list->setUpdatesEnabled(true);
    FSelectedIDs.clear();
    if (FListRecords.empty())
        return;
    const QString id = FListRecords.front().ClientID;
    FSelectedIDs << id;
    FListLoading = true;
    list->setCurrentIndex(FListModel->index(0));
    FListLoading = false;
    db::Dataset &q = DM->QryViewClient;
    const QString shown = q.isActive() && q.recNo() >= 0 && q.hasField(QStringLiteral("ClientID"))
                              ? q.text(QStringLiteral("ClientID"))
                              : QString();
    if (shown.compare(id, Qt::CaseInsensitive) == 0)
        return;
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM CLIENTINFO WHERE ( ClientID = ?)"));
    q.setParams({id});
    try {
        q.open();
    } catch (const std::exception &) {
    }
    RzSP2->setText(id + QStringLiteral(" 被选中!"));
}

int TFmain::FillListView(QListView *list, db::Connection &conn, const QString &sql,
                         const db::Params &params) {
    FListLoading = true;
    FListRecords.clear();
    RzPS->setRange(0, 0);
    try {
        std::lock_guard guard(conn.lock());
        db::Statement st(conn, sql);
        st.bindAll(params);
        int name = -1, id = -1, sex = -1;
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString n = st.columnName(i);
            if (n.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
                name = i;
            else if (n.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0)
                id = i;
            else if (n.compare(QLatin1String("ClientSex"), Qt::CaseInsensitive) == 0)
                sex = i;
        }
        int rows = 0;
        while (st.step()) {
            if (++rows % 2000 == 0)
                RzPS->setValue(rows);
            const QString n = name >= 0 ? st.text(name) : QString();
            if (n.isEmpty())
                continue;
            FListRecords.push_back(
                {n, id >= 0 ? st.text(id) : QString(), SexIconIndex(sex >= 0 ? st.text(sex) : QString())});
        }
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
    FListModel->recordsChanged();
    if (list != ListViewM)
        list->reset();
    const int count = static_cast<int>(FListRecords.size());
    RzSP1->setText(QStringLiteral(" 记录数为: %1").arg(count));
    RzPS->setRange(0, 100);
    RzPS->reset();
    FListLoading = false;
    return count;
}

int TFmain::OpenGridQuery(const QString &sql, const db::Params &params, const QString &keySql) {
    FGridLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cxGDB->setUpdatesEnabled(false);
    db::Dataset &q = DM->QryViewClient;
    int count = 0;
    try {
        q.close();
        q.setSql(sql);
        q.setParams(params);
        if (!keySql.isEmpty() && onDemandColumns())
            q.setRowsOnDemand(keySql, kRowSql);
        q.open();
        count = q.recordCount();
    } catch (const std::exception &e) {
        count = 0;
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
    PageControlM->setEnabled(count > 0);
    if (count == 0 && BXDockPnlImage->isVisible())
        ShowPhoto(); // the record is gone: the photo view shows none
    RzSP1->setText(QStringLiteral("记录数为: %1").arg(count));
    FSelectedIDs.clear();
    if (count > 0) {
        const int g = FGrid->model()->gridRow(q.recNo());
        if (g >= 0)
            cxGDB->selectionModel()->setCurrentIndex(
                FGrid->model()->index(g, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (q.hasField(QStringLiteral("ClientID")))
            FSelectedIDs << q.text(QStringLiteral("ClientID"));
    }
    cxGDB->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    FGridLoading = false;
    return count;
}

// ======== pinyin tabs ========

void TFmain::PCPYfilterChange(int index) {
    FilterByInitial(index <= 0 ? QStringLiteral("All")
                               : QString(QLatin1Char(static_cast<char>('A' + index - 1))));
}

void TFmain::FilterByInitial(const QString &letter) {
    RzSP2->setText(QStringLiteral(" 当前显示首字为 %1 的记录!").arg(letter));
    if (ClassSQL.isEmpty() || !DM)
        return;
    db::Connection &c = DM->ADOCM;
    const bool all = letter == QLatin1String("All");
    const db::Params params = all ? db::Params{} : db::Params{letter + QLatin1Char('%')};
    const QString where = all ? QString() : QStringLiteral(" WHERE (ClientSName like ?) ");
    try {
        if (ListViewShown()) {
            ShowClassContacts(
                ListViewM,
                // Named explicitly: SQLite names a sub-query's column "tbl.ClientName" otherwise.
                QStringLiteral("SELECT tbl.ClientID AS ClientID, tbl.ClientName AS ClientName, "
                               "tbl.ClientSex AS ClientSex FROM (%1) tbl")
                        .arg(ClassSQL) +
                    where + OrderBySQL,
                params);
        } else {
            const QString keyed = GetClassSQLEx(c, FCurClassID, RightsLevel, FCurClassIsSystem, kKeyColumns);
            const int n = OpenGridQuery(
                all ? ClassSQL + OrderBySQL
                    : QStringLiteral("SELECT * FROM (%1) tbl").arg(ClassSQL) + where + OrderBySQL,
                params, QStringLiteral("SELECT tbl.qvrowid FROM (%1) tbl").arg(keyed) + where + OrderBySQL);
            SetGridIndicatorWidth(n);
        }
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
}

// ======== keyword search ========

void TFmain::KeywordSearch(db::Dataset &query, const QString &text) {
    if (text.trimmed().isEmpty() || !DM)
        return;
    db::Connection &c = DM->ADOCM;
    QStringList fields;
    try {
        fields = SearchFields(c);
    } catch (const std::exception &) {
    }
    if (fields.isEmpty()) {
        SetDlgAutoClose(DlgAutoCloseTime, true);
        msgBox(QStringLiteral("无查询字段，请检查“查找设置”"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    const bool inClass = IsSortSeach && !ClassSQL.isEmpty();
    // More words, or longer ones, than the engine takes are left out with a word, not its error.
    QStringList words = SplitKeywords(text);
    const QString notice = LimitKeywords(words, static_cast<int>(fields.size()));
    if (!notice.isEmpty())
        msgBox(notice, QStringLiteral("提示"), MsgIcon::Information);
    try {
        if (ListViewShown()) {
            const SqlFilter f = KeywordSearchSQL(fields, text, ClassSQL, RightsLevel, inClass, OrderBySQL,
                                                 QStringLiteral("ClientID, ClientName, ClientSex"));
            ShowClassContacts(ListViewM, f.sql, f.params);
            PageControlM->setEnabled(!FListRecords.empty());
            return;
        }
        const SqlFilter f = KeywordSearchSQL(fields, text, ClassSQL, RightsLevel, inClass, OrderBySQL);
        const QString keyClass =
            inClass ? GetClassSQLEx(c, FCurClassID, RightsLevel, FCurClassIsSystem, kKeyColumns) : QString();
        const SqlFilter k =
            KeywordSearchSQL(fields, text, keyClass, RightsLevel, inClass, OrderBySQL,
                             inClass ? QStringLiteral("DERIVEDTBL.qvrowid") : QStringLiteral("rowid"));
        const int page = PageControlM->currentIndex();
        int count = 0;
        if (&query == &DM->QryViewClient) {
            count = OpenGridQuery(f.sql, f.params, k.sql);
        } else {
            query.close();
            query.setSql(f.sql);
            query.setParams(f.params);
            query.open();
            count = query.recordCount();
            PageControlM->setEnabled(count > 0);
        }
        SetGridIndicatorWidth(count);
        RzSP1->setText(QStringLiteral(" 记录数为: %1").arg(count));
        RzSP2->setText(QStringLiteral(" 共找到 %1 条记录").arg(count));
        PageControlM->setCurrentIndex(page);
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
}

// ======== selection ========

void TFmain::ListViewMSelectItem() {
    if (FListLoading)
        return;
    db::Dataset &q = DM->QryViewClient;
    const auto state = q.state();
    if (state == db::Dataset::State::Edit || state == db::Dataset::State::Insert) {
        if (q.text(QStringLiteral("ClientID")).isEmpty()) {
            ReleaseAutoID();
            q.cancel();
        } else if (!ResolvePendingEdit()) {
            return;
        }
    }
    FSelectedIDs.clear();
    const QModelIndexList rows = ListViewM->selectionModel()->selectedRows();
    for (const QModelIndex &i : rows)
        if (const TCRcord *r = GetListRecord(i.row()))
            FSelectedIDs << r->ClientID;
    FMultiSelected = FSelectedIDs.size() > 1;
    if (FSelectedIDs.size() == 1) {
        q.close();
        q.setSql(QStringLiteral("SELECT * FROM CLIENTINFO WHERE ( ClientID = ?)"));
        q.setParams({FSelectedIDs.first()});
        try {
            q.open();
        } catch (const std::exception &) {
        }
        TimerAID->start();
    } else if (FSelectedIDs.size() > 1) {
        RzSP2->setText(QStringLiteral("当前操作已选择了 %1 条记录").arg(FSelectedIDs.size()));
    }
}

void TFmain::cxGDBSelectionChanged() {
    if (FGridLoading)
        return;
    db::Dataset &q = DM->QryViewClient;
    if (!q.isActive())
        return;
    const int idCol = q.fieldIndex(QStringLiteral("ClientID"));
    const int nameCol = q.fieldIndex(QStringLiteral("ClientName"));
    if (idCol < 0)
        return;
    FSelectedIDs.clear();
    int last = -1;
    for (const QModelIndex &i : cxGDB->selectionModel()->selectedRows()) {
        const int r = FGrid->model()->datasetRow(i.row());
        if (r < 0)
            continue; // group rows
        FSelectedIDs << q.valueAt(r, idCol).toString();
        last = r;
    }
    FMultiSelected = FSelectedIDs.size() > 1;
    if (FSelectedIDs.size() == 1)
        RzSP2->setText(
            QStringLiteral("%1(%2) 被选中!")
                .arg(nameCol >= 0 ? q.valueAt(last, nameCol).toString() : QString(), FSelectedIDs.first()));
    else if (FSelectedIDs.size() > 1)
        RzSP2->setText(QStringLiteral("当前操作已选择了 %1 条记录").arg(FSelectedIDs.size()));
}

// A new grid row got the focus: leaving an edited record asks first (and an edited record without a
// name may not be left); then the contact query moves to the row.
void TFmain::cxGDBCanFocusRecord(const QModelIndex &current) {
    if (FGridLoading || FGridSyncing || !current.isValid())
        return;
    db::Dataset &q = DM->QryViewClient;
    int row = FGrid->model()->datasetRow(current.row());
    if (row < 0 || row == q.recNo())
        return;
    const auto state = q.state();
    if (state == db::Dataset::State::Edit || state == db::Dataset::State::Insert) {
        auto back = [this] { // the focus goes back to the edited record
            FGridSyncing = true;
            const int g = FGrid->model()->gridRow(DM->QryViewClient.recNo());
            cxGDB->selectionModel()->setCurrentIndex(
                FGrid->model()->index(g, std::max(0, cxGDB->currentIndex().column())),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            FGridSyncing = false;
        };
        if (q.text(QStringLiteral("ClientName")).trimmed().isEmpty()) {
            SetDlgAutoClose(DlgAutoCloseTime, true);
            msgBox(QStringLiteral("添加或者编辑时，\"%1\"不能为空！")
                       .arg(FNameCaption.isEmpty() ? QStringLiteral("姓名") : FNameCaption),
                   QStringLiteral("提示"), MsgIcon::Information);
            QMetaObject::invokeMethod(this, back, Qt::QueuedConnection);
            return;
        }
        const int inserted = state == db::Dataset::State::Insert ? q.recNo() : -1;
        const int before = q.recordCount();
        if (!ResolvePendingEdit()) {
            QMetaObject::invokeMethod(this, back, Qt::QueuedConnection);
            return;
        }
        if (q.recordCount() < before && inserted >= 0 && inserted < row)
            --row; // the cancelled new row before the target has gone
    }
    if (row >= 0 && row < q.recordCount() && row != q.recNo())
        q.moveTo(row);
}

void TFmain::SelectAllRecords(bool select) {
    QAbstractItemView *v = ListViewShown() ? static_cast<QAbstractItemView *>(ListViewM) : cxGDB;
    if (select)
        v->selectAll();
    else
        v->clearSelection();
}

void TFmain::ShowRecordInfo(const QString &clientID) {
    if (clientID.isEmpty())
        return;
    TFinfo::ShowInfo(DM->ADOCM, clientID, this);
}

// ======== sorting and refresh ========

void TFmain::SortContacts(const QString &sortFields) {
    FSortFields = sortFields;
    OrderBySQL = BuildOrderBy(FSortFields);
    ReloadContacts();
}

void TFmain::CustomSortContacts() {
    QString spec = FSortFields;
    if (!TFSOrder::Edit(&DM->ADOCM, spec, this))
        return;
    SortContacts(spec);
}

void TFmain::ReloadContacts() {
    if (!DM)
        return;
    if (PCPYfilter->currentIndex() > 0 && !ClassSQL.isEmpty()) {
        PCPYfilterChange(PCPYfilter->currentIndex());
        return;
    }
    if (ClassSQL.isEmpty())
        return;
    db::Connection &c = DM->ADOCM;
    try {
        ClassSQL = GetClassSQLEx(c, FCurClassID, RightsLevel, FCurClassIsSystem, ColumnList, &ClassCaptions);
        FGrid->model()->setSubClassCaptions(ClassCaptions);
        if (ListViewShown()) {
            ShowClassContacts(ListViewM,
                              GetClassSQLEx(c, FCurClassID, RightsLevel, FCurClassIsSystem, kListColumns) +
                                  OrderBySQL);
        } else {
            SetGridIndicatorWidth(OpenGridQuery(
                ClassSQL + OrderBySQL, {},
                GetClassSQLEx(c, FCurClassID, RightsLevel, FCurClassIsSystem, QStringLiteral("CI.rowid")) +
                    OrderBySQL));
        }
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
}

void TFmain::RefreshAllContacts() {
    if (!DM)
        return;
    const QString range = QString::number(RightsLevel);
    if (ListViewShown()) {
        ShowClassContacts(
            ListViewM,
            QStringLiteral(" SELECT CI.ClientID, CI.ClientName, CI.ClientSex FROM CLIENTINFO AS CI "
                           " WHERE (CI.RangeEdit < %1) ")
                    .arg(range) +
                OrderBySQL);
        return;
    }
    SetGridIndicatorWidth(OpenGridQuery(
        QStringLiteral("SELECT * FROM CLIENTINFO WHERE (RangeEdit < %1) ").arg(range) + OrderBySQL, {},
        QStringLiteral("SELECT rowid FROM CLIENTINFO WHERE (RangeEdit < %1) ").arg(range) + OrderBySQL));
}

// ======== colours, nameless contacts, export ========

void TFmain::ResetAllTextColors() {
    if (!ExecuteSQL(DM->ADOCM, QStringLiteral("UPDATE CLIENTINFO SET TextColor = 16777215 WHERE 1=1")))
        return;
    WriteXLog(DM->ADOCM, QStringLiteral("还原所有记录的文字颜色"));
    db::Dataset &q = DM->QryViewClient;
    if (q.isActive() && q.state() == db::Dataset::State::Browse) {
        FGridLoading = true;
        try {
            q.refresh();
        } catch (const std::exception &) {
        }
        FGridLoading = false;
    }
    cxGDB->viewport()->update();
}

void TFmain::DeleteEmptyNameRecords() {
    db::Connection &c = DM->ADOCM;
    const QString caption = FNameCaption.isEmpty() ? QStringLiteral("姓名") : FNameCaption;
    RzSP2->setText(QStringLiteral("正在删除\"%1\"为为空的记录,请稍候......").arg(caption));
    QStringList ids;
    int done = 0;
    try {
        for (const auto &r :
             c.rows(QStringLiteral("SELECT CLIENTINFO.ClientID FROM CLIENTINFO WHERE ((ClientName Is NULL) "
                                   "OR (ClientName = ''))")))
            ids << r[0].toString();
        db::Transaction tx(c);
        RzPS->setRange(0, static_cast<int>(ids.size()));
        for (const QString &id : ids) {
            DeleteClient(c, id);
            RzPS->setValue(++done);
        }
        tx.commit();
    } catch (const std::exception &e) {
        RzPS->reset();
        RzSP2->setText(QString());
        msgError(QString::fromUtf8(e.what()));
        return;
    }
    RzPS->reset();
    if (done > 0) {
        WriteXLog(c, QStringLiteral("删除了%1条姓名为空的记录").arg(done));
        db::Dataset &q = DM->QryViewClient;
        if (q.isActive() && q.state() == db::Dataset::State::Browse)
            ReloadContacts();
    }
    RzSP2->setText(QStringLiteral("操作成功!"));
}

void TFmain::ExportGrid() {
    ExportTable(QStringLiteral("表格内容导出到Excel"), GridTableOf(*FGrid));
}

void TFmain::ExportTable(const QString &caption, const GridTable &table) {
    QString selected;
    QString path = SaveFileNameHook(this, caption, GridExportFilter(), &selected);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        const QString ext = selected.contains(QLatin1String("html"))  ? QStringLiteral(".html")
                            : selected.contains(QLatin1String("txt")) ? QStringLiteral(".txt")
                                                                      : QStringLiteral(".xlsx");
        path += ext;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = WriteGridTable(path, table, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        msgError(error);
        return;
    }
    RzSP2->setText(QStringLiteral(" 操作成功!"));
}

} // namespace qv
