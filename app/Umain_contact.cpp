// TFmain: the contact-log page TabSheetContact: the grid of QryContact, show all, the keyword search,
// add and edit through TFContact, delete, and the workbook export.
#include "Umain.h"

#include "AutoClose.h"
#include "DatasetModel.h"
#include "Msg.h"
#include "Shell.h"
#include "UContact.h"
#include "UContactExport.h"
#include "UInputPages.h"
#include "Udm.h"
#include "Umanage.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace qv {

namespace {

// Grid columns: field and caption, in order.
const QList<QPair<QString, QString>> kContactColumns{
    {QStringLiteral("XClientName"), QStringLiteral("联系人")},
    {QStringLiteral("InputDate"), QStringLiteral("登记日期")},
    {QStringLiteral("ContactBeginTime"), QStringLiteral("联系日期")},
    {QStringLiteral("ContactType"), QStringLiteral("联系性质")},
    {QStringLiteral("ContactMode"), QStringLiteral("联系方式")},
    {QStringLiteral("ContactAddress"), QStringLiteral("联系地点")},
    {QStringLiteral("ContactContent"), QStringLiteral("联系内容")},
    {QStringLiteral("Remark"), QStringLiteral("备注")},
    {QStringLiteral("ContactCourse"), QStringLiteral("联系进程")},
    {QStringLiteral("NextContactDate"), QStringLiteral("下次联系日期")},
    {QStringLiteral("NextTaskMatter"), QStringLiteral("下次联系内容")},
};

// Double click in the search box empties it.
class ClearOnDoubleClick : public QObject {
public:
    using QObject::QObject;
    // Returning false lets the event go on to the box itself, so the double click still gets its
    // normal handling, now on an empty text.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonDblClick)
            if (auto *le = qobject_cast<QLineEdit *>(o))
                le->clear();
        return false;
    }
};

// An action is enabled when three things agree: the caller's wish, the gradeAllowed property and
// IsCommandReady. An action without that property counts as allowed, so a missing mark does not
// lock it.
void setAllowed(QAction *a, bool on) {
    const QVariant allowed = a->property("gradeAllowed");
    a->setEnabled(on && (!allowed.isValid() || allowed.toBool()) && TFmain::IsCommandReady(a));
}

} // namespace

const QList<QPair<QString, QString>> &TFmain::ContactLogColumns() {
    return kContactColumns;
}

// Builds the base statement of the log page from the columns the CONTACT table really has. Being
// an inner join, it leaves out log rows whose ClientID has no row in CLIENTINFO. It ends inside
// the WHERE clause, so a caller can append a further condition with AND, as ShowContactLog does.
QString TFmain::ContactLogSelect() {
    QStringList cols;
    for (const QString &c : DM->ADOCM.columnNames(QStringLiteral("CONTACT")))
        if (c.compare(QLatin1String("XClientName"), Qt::CaseInsensitive) != 0)
            cols << QStringLiteral("C.\"%1\"").arg(c);
    // With the columns ContactID and ClientID the list becomes C."ContactID",C."ClientID" followed
    // by the client's name as XClientName. A stored column of that name is skipped above, since
    // two result columns would otherwise share it.
    return QStringLiteral("SELECT %1, CI.ClientName AS XClientName FROM CONTACT AS C, CLIENTINFO AS CI"
                          " WHERE (C.ClientID = CI.ClientID)")
        .arg(cols.join(QLatin1Char(',')));
}

void TFmain::InitContact() {
    auto *model = new db::DatasetModel(&DM->QryContact, cxGridContactDB);
    for (const auto &c : kContactColumns)
        model->setCaption(c.first, c.second);
    // The place, content and remark columns show their whole text on hover (the grid's pop-up memo).
    model->styleData = [](int row, int col, int role) -> QVariant {
        // Other roles get an invalid QVariant, so this hook supplies a value for the tooltip
        // alone.
        if (role != Qt::ToolTipRole)
            return {};
        const QString f = DM->QryContact.fieldName(col);
        if (f == QLatin1String("ContactAddress") || f == QLatin1String("ContactContent") || f == QLatin1String("Remark"))
            return DM->QryContact.valueAt(row, col).toString();
        return {};
    };
    cxGridContactDB->setModel(model);
    cxGridContactDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridContactDB->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridContactDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridContactDB->setWordWrap(false);
    cxGridContactDB->verticalHeader()->setDefaultSectionSize(22);
    cxGridContactDB->horizontalHeader()->setStretchLastSection(true);
    // Runs after every reopening of the query, when the column set may have changed. It hides all
    // columns, then shows the listed ones and moves them to the front in list order. It is
    // connected after setModel, so the view has already handled the same reset when the sections
    // are moved.
    connect(model, &QAbstractItemModel::modelReset, cxGridContactDB, [this] {
        db::Dataset &q = DM->QryContact;
        QHeaderView *h = cxGridContactDB->horizontalHeader();
        for (int c = 0; c < q.fieldCount(); ++c)
            cxGridContactDB->setColumnHidden(c, true);
        int visual = 0;
        for (const auto &col : kContactColumns) {
            const int c = q.fieldIndex(col.first);
            // A listed field the query lacks is passed over without using up a visual position, so
            // the columns after it close the gap.
            if (c < 0)
                continue;
            cxGridContactDB->setColumnHidden(c, false);
            h->moveSection(h->visualIndex(c), visual++);
        }
        if (q.recNo() >= 0)
            cxGridContactDB->selectRow(q.recNo());
    });
    // The selection model belongs to the model just set, so this connection must come after
    // setModel. It moves the dataset to the clicked row, which is the row that edit and delete
    // then work on.
    connect(cxGridContactDB->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [](const QModelIndex &current) {
                if (current.isValid() && DM->QryContact.isActive())
                    DM->QryContact.moveTo(current.row());
            });
    // A double click asks the action first, so it cannot open the editor where the edit command is
    // switched off.
    connect(cxGridContactDB, &QAbstractItemView::doubleClicked, this, [this] {
        if (actConEdit->isEnabled())
            actConEditExecute();
    });

    OnCommand(actConInsert, [this] { actConInsertExecute(); });
    OnCommand(actConEdit, [this] { actConEditExecute(); });
    OnCommand(actConDelete, [this] { actConDeleteExecute(); });
    OnCommand(actConViewAll, [this] { actConViewAllExecute(); });
    for (QAction *a : {actConExportCurrent, pmConExportCurrent})
        OnCommand(a, [this] { ExportCurrentContactLog(); });
    for (QAction *a : {actConExportSelected, pmConExportSelected})
        OnCommand(a, [this] { ExportSelectedContactLog(); });
    for (QAction *a : {actConExportAll, pmConExportAll})
        OnCommand(a, [this] { ExportContactLogToExcel(DM->ADOCM, 3); });
    btnSeach->setEnabled(true);
    connect(btnSeach, &QToolButton::clicked, this, [this] { btnSeachClick(); });
    connect(BtnEdtCon, &QLineEdit::returnPressed, this, [this] { btnSeachClick(); });
    // The box is the filter's parent, so both are destroyed together.
    BtnEdtCon->installEventFilter(new ClearOnDoubleClick(BtnEdtCon));
    BtnEdtCon->setPlaceholderText(QStringLiteral("联系记录关键字"));
}

// Sets edit, delete and export from the rows and the edit toggle. Without rows they are off. With
// rows, the toggle on and a grade other than 2 they are on, within the limits of setAllowed. In
// the remaining case they stay as they are.
void TFmain::ApplyContactCommandRule() {
    const db::Dataset &q = DM->QryContact;
    const bool rows = q.isActive() && !q.isEmpty();
    if (!rows) {
        for (QAction *a : {actConEdit, actConDelete, BXSItemConExport})
            setAllowed(a, false);
    } else if (BXItemTEdit->isChecked() && UserGrade != 2) {
        for (QAction *a : {actConEdit, actConDelete, BXSItemConExport})
            setAllowed(a, true);
        // Grade 1 may edit and export log entries but not delete them, so delete is taken back
        // after the loop enabled it.
        if (UserGrade == 1)
            setAllowed(actConDelete, false);
    }
}

// Reloads the log of the current client, but only while its page is in front; PageControlMChange
// calls it again when the user turns to the page. If opening fails the query stays closed, which
// the rule at the end reads as having no rows.
void TFmain::ShowContactLog() {
    if (PageControlM->currentWidget() != TabSheetContact)
        return;
    db::Dataset &q = DM->QryContact;
    q.close();
    try {
        // The statement and its parameter are kept as fields because a search later wraps them.
        // The one placeholder added here must stay matched by the one value in FContactParams.
        FContactSQL = ContactLogSelect() + QStringLiteral(" AND (C.ClientID = ?)");
        FContactParams = {CurClientID};
        q.setSql(FContactSQL);
        q.setParams(FContactParams);
        q.open();
    } catch (const std::exception &) {
        q.close();
    }
    ApplyContactCommandRule();
}

// Replaces the remembered statement with one that has no client condition. The parameters are
// emptied with it, and a following search then covers the log entries of all clients.
void TFmain::actConViewAllExecute() {
    db::Dataset &q = DM->QryContact;
    try {
        q.close();
        FContactSQL = ContactLogSelect();
        FContactParams.clear();
        q.setSql(FContactSQL);
        q.setParams(FContactParams);
        q.open();
    } catch (const std::exception &) {
    }
    ApplyContactCommandRule();
}

// Narrows the remembered statement by the keyword. FContactSQL itself is not changed here, so a
// second search starts from the full set and not from the previous result, and an empty keyword
// filter brings the full set back.
void TFmain::btnSeachClick() {
    db::Dataset &q = DM->QryContact;
    q.close();
    if (FContactSQL.isEmpty())
        return;
    try {
        const SqlFilter filter = BuildContactFilter(BtnEdtCon->text().trimmed());
        if (filter.isEmpty()) {
            q.setSql(FContactSQL);
            q.setParams(FContactParams);
        } else {
            // The values must follow the order of the placeholders: the base statement stands
            // first in the text. One client ID and a filter with two values give three parameters,
            // the ID in front.
            db::Params params = FContactParams;
            params.insert(params.end(), filter.params.begin(), filter.params.end());
            // As a subquery the base exposes XClientName as an ordinary column the filter can
            // name. Both texts go into one arg call, so a percent sign with a digit inside the
            // statement is not taken for a placeholder.
            q.setSql(QStringLiteral("SELECT * FROM (%1) WHERE (%2)").arg(FContactSQL, filter.sql));
            q.setParams(params);
        }
        q.open();
    } catch (const std::exception &) {
        q.close();
    }
    ApplyContactCommandRule();
}

void TFmain::actConInsertExecute() {
    if (!FInputPages->cxClientID || FInputPages->cxClientID->text().isEmpty()) {
        SetDlgAutoClose(DlgAutoCloseTime, true);
        msgBox(QStringLiteral("当前记录没有编号，不能添加联系记录"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    // The log statement joins CLIENTINFO, so an entry shows only once its client is stored; a
    // client still being inserted is therefore offered for saving first.
    if (DM->QryViewClient.state() == db::Dataset::State::Insert &&
        msgYesNo(QStringLiteral("当前添加的记录没有保存,是否要保存?"), QStringLiteral("提示")))
        BtnACKClick();
    TFContact f(DM->ADOCM, &DM->QryContact, this);
    f.ClientName = FInputPages->cxClientName ? FInputPages->cxClientName->text() : QString();
    f.ClientID = CurClientID;
    f.Mode = 1;
    if (f.ShowModal() == QDialog::Accepted) {
        // The new row shows in the page's current statement.
        db::Dataset &q = DM->QryContact;
        // An open query is refreshed with its own statement, so "show all" or a search stays in
        // force; a closed one is opened for the current client. The new entry is selected only if
        // locate finds it, since a search may exclude it.
        try {
            if (q.isActive())
                q.refresh();
            else
                ShowContactLog();
            if (q.isActive() && q.locate(QStringLiteral("ContactID"), f.savedContactID()))
                cxGridContactDB->selectRow(q.recNo());
        } catch (const std::exception &) {
        }
    }
    ApplyContactCommandRule();
}

void TFmain::actConEditExecute() {
    db::Dataset &q = DM->QryContact;
    if (!q.isActive() || q.isEmpty()) {
        for (QAction *a : {actConEdit, actConDelete, BXSItemConExport})
            setAllowed(a, false);
        return;
    }
    // The dialog gets the dataset itself and so works on its current row. Mode 2 stands for
    // editing here, as Mode 1 does for adding.
    TFContact f(DM->ADOCM, &q, this);
    f.Mode = 2;
    f.ShowModal();
}

void TFmain::actConDeleteExecute() {
    db::Dataset &q = DM->QryContact;
    if (q.isActive() && !q.isEmpty() && q.recNo() >= 0 && FContactGridDeleteAllowed &&
        msgYesNo(QStringLiteral("确实要删除当前记录吗？"), QStringLiteral("确认"), false)) {
        // The name of the row's own contact: in "显示全部" it need not be the current one.
        const QString id = q.text(QStringLiteral("ClientID"));
        // The client ID was read before this point because the current row is another one after
        // the removal. The log line follows the removal, so a failed delete leaves no entry saying
        // it happened.
        try {
            q.remove();
            WriteXLog(QStringLiteral("删除了一条联系记录,联系人为\"%1\"").arg(GetClientName(DM->ADOCM, id)));
        } catch (const std::exception &e) {
            msgError(QStringLiteral("删除联系记录失败：") + QString::fromUtf8(e.what()));
        }
    }
    ApplyContactCommandRule();
}

// Checks the log shown in the grid before exporting with kind 1, the current client. Kind 2 takes
// the selected contacts and kind 3 is passed by the commands that export everything.
void TFmain::ExportCurrentContactLog() {
    const db::Dataset &q = DM->QryContact;
    if (!q.isActive() || q.isEmpty()) {
        SetDlgAutoClose(DlgAutoCloseTime, true);
        msgBox(QStringLiteral("当前没有联系记录可以输出"), QStringLiteral("系统提示"), MsgIcon::Question);
        return;
    }
    ExportContactLogToExcel(DM->ADOCM, 1);
}

void TFmain::ExportSelectedContactLog() {
    if (FSelectedIDs.isEmpty()) {
        msgBox(QStringLiteral("当前没有联系人记录被选中!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    ExportContactLogToExcel(DM->ADOCM, 2);
}

// Reads the rows, writes the workbook, then opens it; a failure in the first two steps reports
// itself and ends the export.
void TFmain::ExportContactLogToExcel(db::Connection &conn, int kind) {
    std::vector<QStringList> rows;
    try {
        rows = ReadContactExportRows(conn, kind, CurClientID, FSelectedIDs);
    } catch (const std::exception &e) {
        msgError(QStringLiteral("读取联系记录失败：") + QString::fromUtf8(e.what()));
        return;
    }
    // Still needed after the checks of the callers: kind 3 comes here without one, and selected
    // contacts may have no log entries. Leaving here means no workbook is written for an empty
    // result.
    if (rows.empty()) {
        msgBox(QStringLiteral("当前没有联系记录可以输出"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    const QString path = NewContactExportPath();
    QString error;
    if (!WriteContactWorkbook(path, rows, &error)) {
        msgBox(QStringLiteral("联系记录表格文件写入失败，无法完成此功能!\r\n") + error, QStringLiteral("系统提示"),
               MsgIcon::Critical);
        return;
    }
    RzSP2->setText(QStringLiteral(" 共输出 %1 条联系记录").arg(rows.size()));
    // A missing program for the file does not undo the export: the workbook stays on disk and the
    // message gives its path.
    if (!ShellOpen(path))
        msgBox(QStringLiteral("联系记录已保存到 %1，但没有找到可以打开它的程序。").arg(path), QStringLiteral("系统提示"),
               MsgIcon::Information);
}

} // namespace qv
