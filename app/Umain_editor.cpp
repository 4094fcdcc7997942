// TFmain: the editor pages of PageControlM, the current record, insert, save, undo and delete, the
// exit checks of the name, company and phone boxes and the bookkeeping rows in CLIENTMAIN and
// CLASSRECORD. A save writes the row and its bookkeeping in one transaction.
#include "Umain.h"

#include "AutoClose.h"
#include "DatasetModel.h"
#include "ModalHook.h"
#include "Msg.h"
#include "Pinyin.h"
#include "ShowMsg.h"
#include "UInputPages.h"
#include "UMsgDialog.h"
#include "URecordCheck.h"
#include "USelectClass.h"
#include "Udm.h"
#include "Uclass.h"
#include "Umanage.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QVBoxLayout>

namespace qv {

namespace {

using State = db::Dataset::State;

// True while the dataset holds changes that are not stored yet. Browsing and a closed query both
// give false.
bool pending(const db::Dataset &q) { return q.state() == State::Insert || q.state() == State::Edit; }

// Sets a field the query has; a query opened with fewer columns simply lacks it.
void setField(db::Dataset &q, const QString &field, const QVariant &value) {
    if (q.hasField(field))
        q.setValue(field, value);
}

// The number kept in the Sex member of a list record: 1 and 0 for the two known texts, 2 for an
// empty or any other text.
int sexIcon(const QString &sex) {
    if (sex == QLatin1String("男"))
        return 1;
    if (sex == QLatin1String("女"))
        return 0;
    return 2;
}

// The dataset row of a grid row, through any proxy models in between.
int sourceRow(QAbstractItemModel *model, QModelIndex index) {
    // The view may stack several proxies, so each round steps one model closer to the dataset. If
    // a sorted grid shows dataset row 7 on top, grid row 0 comes out as 7; an index that maps to
    // nothing gives -1.
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(model)) {
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    return index.isValid() ? index.row() : -1;
}

} // namespace

// ======== building ========

void TFmain::InitEditor() {
    // An empty field list is a valid start: the pages are built from it all the same, because the
    // rest of this method and the record commands use FInputPages.
    std::vector<TInputField> fields;
    try {
        if (DM && DM->ADOCM.isOpen())
            fields = ReadInputFields(DM->ADOCM);
    } catch (const std::exception &) {
        // No field-name table: the pages stay empty and the first show reports the connection.
    }
    FInputPages = new TInputPages(&DM->QryViewClient, std::move(fields), TInputPages::defaultCustomSlots(), this);
    FInputPages->buildCommon(TabSheetNormal);
    FInputPages->buildPersonal(TabSheetPerson);
    FInputPages->buildCompany(TabSheetCo);
    FInputPages->buildFastInput(TabSheetInput);
    FInputPages->buildCard(TabSheetCard);
    FInputPages->buildDetail(TabSheetDetail);
    FNameCaption = FInputPages->captionOf(QStringLiteral("ClientName"));
    SetEditorsReadOnly(true);
    SetEditStyle(3);

    ImagePhoto = new TPhotoView(PnlPhoto);
    PnlPhoto->layout()->addWidget(ImagePhoto);
    // The photo is loaded when the dock appears. While it is hidden, a change of record skips
    // ShowPhoto, so this call is what brings the view up to date.
    connect(BXDockPnlImage, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown)
            ShowPhoto();
    });

    auto *attach = new db::DatasetModel(&DM->qryAttach, cxGridAttachDB);
    const QList<QPair<QString, QString>> attachColumns{
        {QStringLiteral("Title"), QStringLiteral("标题")},      {QStringLiteral("ExName"), QStringLiteral("类型")},
        {QStringLiteral("FileSize"), QStringLiteral("大小")},   {QStringLiteral("CreateDate"), QStringLiteral("添加日期")},
        {QStringLiteral("Name"), QStringLiteral("文件")},       {QStringLiteral("Remark"), QStringLiteral("备注")}};
    for (const auto &c : attachColumns)
        attach->setCaption(c.first, c.second);
    cxGridAttachDB->setModel(attach);
    cxGridAttachDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridAttachDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridAttachDB->verticalHeader()->setDefaultSectionSize(22);
    cxGridAttachDB->horizontalHeader()->setStretchLastSection(true);
    // The attachment query also selects keys such as ID and ClientID, which the rows need but the
    // user does not. Whatever is not in the caption list is hidden after each reset; the columns
    // keep the order of the query.
    connect(attach, &QAbstractItemModel::modelReset, cxGridAttachDB, [this, attachColumns] {
        for (int c = 0; c < DM->qryAttach.fieldCount(); ++c) {
            bool shown = false;
            for (const auto &a : attachColumns)
                shown = shown || DM->qryAttach.fieldName(c).compare(a.first, Qt::CaseInsensitive) == 0;
            cxGridAttachDB->setColumnHidden(c, !shown);
        }
    });

    // The editors report what the user did.
    connect(FInputPages, &TInputPages::nameEdited, this, [this] {
        // FUpdatingRecord is set while a command fills the row, so values written by the program
        // do not count as typing. The flag makes SaveRecord rebuild ClientSName and lets
        // BtnACKClick correct the name in the list.
        if (!FUpdatingRecord)
            FNameChanged = pending(DM->QryViewClient);
    });
    connect(FInputPages, &TInputPages::sexEdited, this, [this] {
        // Only an edit is noted: a newly inserted record is appended to the list with its sex read
        // at that moment, so it needs no correction.
        if (!FUpdatingRecord)
            FSexChanged = DM->QryViewClient.state() == State::Edit;
    });
    connect(FInputPages, &TInputPages::lunarEdited, this, [this] {
        FLunarChanged = true;
        db::Dataset &q = DM->QryViewClient;
        if (q.state() == State::Browse && q.recNo() >= 0)
            q.edit(); // the lunar boxes are not bound: a change there is an edit of the row too
    });
    connect(FInputPages, &TInputPages::nameExited, this, [this](QWidget *e) { cxClientNameExit(e); });
    connect(FInputPages, &TInputPages::companyExited, this, [this](QWidget *e) { cxCONameExit(e); });
    connect(FInputPages, &TInputPages::phoneExited, this, [this](QWidget *e) { cxEF1Exit(e); });
    connect(FInputPages, &TInputPages::editorButtonClicked, this, [this](QWidget *e, int button) {
        if (e == FInputPages->cxClassView)
            cxClassViewPropertiesButtonClick();
        else if (e == FInputPages->btnEdtAutoID)
            btnEdtAutoIDPropertiesButtonClick(button);
    });

    // The current record follows the contact query.
    db::Dataset &q = DM->QryViewClient;
    // One move in the query can raise several of the three signals connected below, and this
    // lambda lets the handler run once for it. Moving from A to B, the first signal sees B against
    // the remembered A and runs; the next sees B again and stops.
    auto follow = [this] {
        db::Dataset &q = DM->QryViewClient;
        QString id;
        if (q.isActive() && q.recNo() >= 0 && q.hasField(QStringLiteral("ClientID")))
            id = q.text(QStringLiteral("ClientID"));
        // The same ID still passes when the dataset is browsing and CurClientID names another
        // record. That happens when a state change ends an insert or edit while the remembered ID
        // already matches the row.
        if (id == FLastClientID && !(q.state() == State::Browse && CurClientID != id))
            return;
        FLastClientID = id;
        cxClientIDPropertiesChange();
    };
    connect(&q, &db::Dataset::currentChanged, this, follow);
    connect(&q, &db::Dataset::changed, this, follow);
    connect(&q, &db::Dataset::stateChanged, this, follow);
    connect(PageControlM, &QTabWidget::currentChanged, this, [this] { PageControlMChange(); });

    // Commands.
    for (QAction *a : {BXItemEmpty, BXItemTAdd, pmListNew, pmGridEmpty})
        OnCommand(a, [this] { BtnEmptyClick(); });
    for (QAction *a : {BXItemAnalogy, BXItemTAnalogy, pmListAnalogy, pmGridAnalogy})
        OnCommand(a, [this] { BtnAnalogyClick(); });
    for (QAction *a : {BXItemACK, BXItemTSave})
        OnCommand(a, [this] { BtnACKClick(); });
    OnCommand(BXItemTUndo, [this] { BXItemTUndoClick(); });
    for (QAction *a : {BXItemDelRecord, BXItemTDel, pmListDel, pmGridDel})
        OnCommand(a, [this] { BtnDelClick(); });
    // Each toggle sets the other only when their states differ, which stops the two from calling
    // each other without end. The edit handler hangs on this one alone, so a click on either runs
    // it once.
    OnToggle(BXItemTEdit, [this](bool on) {
        if (BXItemRecordEdit->isChecked() != on)
            BXItemRecordEdit->setChecked(on);
        BXItemTEditClick();
    });
    // The menu toggle copies its state to the tool toggle, which runs the handler.
    OnToggle(BXItemRecordEdit, [this](bool on) {
        if (BXItemTEdit->isChecked() != on)
            BXItemTEdit->setChecked(on);
    });
}

void TFmain::LoadPickLists() {
    if (!FInputPages || !DM)
        return;
    QStringList customSlots;
    for (const QString &s : FCustomEdit)
        customSlots << s;
    // The slots are set before the name caption is read again, since captions may depend on them.
    FInputPages->setCustomSlots(customSlots);
    FNameCaption = FInputPages->captionOf(QStringLiteral("ClientName"));
    // Pick lists of the combo editors: DICT rows named after the field or its caption.
    try {
        if (!DM->ADOCM.hasTable(QStringLiteral("DICT")))
            return;
        // ClientSex is left out and keeps its own choices. A combo for which DICT has no rows also
        // keeps the items it has.
        for (TDataLink *l : FInputPages->links()) {
            auto *combo = qobject_cast<TDBComboBox *>(l->editor());
            if (!combo || l->field().compare(QLatin1String("ClientSex"), Qt::CaseInsensitive) == 0)
                continue;
            const auto rows = DM->ADOCM.rows(QStringLiteral("SELECT Content FROM DICT WHERE SortName = ? OR SortName = ?"
                                                            " ORDER BY Taxis, ID"),
                                             {l->field(), FInputPages->captionOf(l->field())});
            if (rows.empty())
                continue;
            // Clearing the combo would wipe the text of the record on screen, so it is kept and
            // put back. Signals are blocked meanwhile, otherwise refilling the list could pass for
            // an edit by the user.
            const QString text = combo->currentText();
            const QSignalBlocker block(combo);
            combo->clear();
            for (const auto &r : rows)
                if (!r[0].toString().isEmpty())
                    combo->addItem(r[0].toString());
            combo->setEditText(text);
        }
    } catch (const std::exception &) {
    }
}

// ======== small routines ========

bool TFmain::AddressBookActive(int kind) {
    // Without the menu pages there is nothing to switch to, so the command may run. Elsewhere the
    // user is told to change pages; kind 1 and kind 2 add the shortcut hints for adding and
    // saving.
    if (!pgcmenu || pgcmenu->currentWidget() == TabSheetAddress)
        return true;
    QString text = QStringLiteral("请切换到“通讯录”状态下运行此命令。");
    if (kind == 1)
        text += QStringLiteral("\r\n\r\n日记中添加的快捷键是   “ Alt  + N ”\r\n通讯录中添加的快捷键是 “ Ctrl + N ”");
    else if (kind == 2)
        text += QStringLiteral("\r\n\r\n日记中保存的快捷键是   “ Alt  + S ”\r\n通讯录中保存的快捷键是 “ Ctrl + S ”");
    SetDlgAutoClose(DlgAutoCloseTime, true);
    msgBox(text, QStringLiteral("系统提示"), MsgIcon::Information);
    return false;
}

QString TFmain::PinyinInitials(const QString &text) { return GetPinyinCode(text, 3).toUpper(); }

// Returns an empty text when the lookup fails, so a log line can still be written. The delete
// commands call it before DeleteClient, while the name can still be read.
QString TFmain::GetClientName(db::Connection &conn, const QString &clientID) {
    try {
        return conn.scalar(QStringLiteral("SELECT ClientName FROM CLIENTINFO WHERE ClientID = ?"), {clientID}).toString();
    } catch (const std::exception &) {
        return {};
    }
}

// Kinds 1 to 3 are the values the commands put in CurOperation, and 4 is passed for a saved edit.
// Both texts go into one arg call: a name that contains "%2" is then inserted as it is, not
// replaced by the ID.
QString TFmain::OperationLogText(int kind, const QString &clientID, const QString &name) {
    switch (kind) {
    case 1:
    case 2:
        return QStringLiteral("添加了一条新的记录\"%1\",%2").arg(name, clientID);
    case 3:
        return QStringLiteral("删除了一条记录\"%1\",%2").arg(name, clientID);
    case 4:
        return QStringLiteral("编辑了一条记录\"%1\",%2").arg(name, clientID);
    default:
        return QStringLiteral("未知操作");
    }
}

void TFmain::SetEditorsReadOnly(bool readOnly) {
    if (FInputPages)
        FInputPages->setReadOnly(readOnly);
}

void TFmain::SetEditStyle(int kind) {
    if (FInputPages)
        FInputPages->setEditStyle(kind);
}

void TFmain::SetGridIndicatorWidth(int count) {
    cxGDB->verticalHeader()->setFixedWidth(GridIndicatorWidth(count));
}

// Takes back a drawn number. The flag makes a second call harmless, so failure paths can call it
// freely without counting down twice. With the counter at 42, the text for 42 is kept in
// FReleasedAutoID and the counter returns to 41; SaveRecord may take that number again. The text
// must be formatted before the counter drops.
void TFmain::ReleaseAutoID() {
    if (!FAutoIDTaken)
        return;
    FAutoIDTaken = false;
    FReleasedAutoID = FormatAutoID(AutoIDFormat, AutoIDCount);
    --AutoIDCount;
}

// Returns true when the name is missing, so callers stop on true. The name has a box on each of
// the first two pages and one filled box is enough. The focus goes to the box of the page in
// front, or to the page control when that page has none.
bool TFmain::CheckNameMissing() {
    const QString a = FInputPages && FInputPages->cxClientName ? FInputPages->cxClientName->text() : QString();
    const QString b = FInputPages && FInputPages->cxHClientName ? FInputPages->cxHClientName->text() : QString();
    if (!a.isEmpty() || !b.isEmpty())
        return false;
    SetDlgAutoClose(DlgAutoCloseTime, true);
    msgBox(QStringLiteral("添加或者编辑时，\"%1\"不能为空！").arg(FNameCaption), QStringLiteral("提示"),
           MsgIcon::Information);
    if (PageControlM->currentIndex() == 0 && FInputPages && FInputPages->cxClientName)
        FInputPages->cxClientName->setFocus();
    else if (PageControlM->currentIndex() == 1 && FInputPages && FInputPages->cxHClientName)
        FInputPages->cxHClientName->setFocus();
    else
        PageControlM->setFocus();
    return true;
}

// ======== current record ========

void TFmain::cxClientIDPropertiesChange() {
    // Brings everything that hangs on the current record in line with the query: CurClientID, the
    // visible page, log, photo, lunar boxes, attachments and the last-modified box. BtnACKClick
    // also calls it directly after a save.
    db::Dataset &q = DM->QryViewClient;
    QString id;
    if (q.isActive() && q.recNo() >= 0 && q.hasField(QStringLiteral("ClientID")))
        id = q.text(QStringLiteral("ClientID"));
    FLastClientID = id;
    // While a row is inserted or edited, the dependent queries are closed and CurClientID is left
    // alone, because the insert commands set it themselves. Only an empty ID outside an insert
    // means there is no record, and then the pages are disabled.
    if (q.state() != State::Browse || id.isEmpty()) {
        DM->qryAttach.close();
        DM->QryContact.close();
        if (id.isEmpty() && q.state() != State::Insert) {
            CurClientID.clear();
            PageControlM->setEnabled(false);
            if (FInputPages && FInputPages->cxLastDateView)
                FInputPages->cxLastDateView->clear();
        }
        return;
    }
    // CurClientID must be set before the calls below, since the log, the attachments and the
    // bookkeeping queries all take it as their parameter.
    CurClientID = id;
    PageControlM->setEnabled(true);
    if (PageControlM->currentWidget() == TabSheetDetail)
        FInputPages->fillDetail();
    if (PageControlM->currentWidget() == TabSheetCard)
        FInputPages->fillCard();
    ShowContactLog();
    if (!BXDockPnlImage->isHidden())
        ShowPhoto();
    // The lunar boxes are not bound to a field and have to be filled by hand. The flag is cleared
    // after filling, so the boxes start as unchanged for this record.
    FillLunarBoxes(*FInputPages, q.text(QStringLiteral("CnBirthday")));
    FLunarChanged = false;
    RefreshAttachments();

    // The bookkeeping row and the last-modified box.
    QLineEdit *box = FInputPages->cxLastDateView;
    if (box)
        box->clear();
    // Just browsing to a client can write to the database: one without a bookkeeping row gets it
    // here, with Frequency 1. A failure is ignored and leaves the box as it was cleared above.
    const QString insert = QStringLiteral("INSERT INTO CLIENTMAIN(CMID,LastModifyDate,Frequency) VALUES(?,Now(),?)");
    try {
        const auto rows =
            DM->ADOCM.rows(QStringLiteral("SELECT LastModifyDate FROM CLIENTMAIN WHERE CMID = ?"), {CurClientID});
        const QString today = DateToStr(QDate::currentDate()) + QLatin1Char(' ');
        if (rows.empty()) {
            ExecuteSQL(DM->ADOCM, insert, {CurClientID, 1});
            if (box)
                box->setText(today);
        } else if (rows.size() == 1) {
            // The box shows the first ten characters, the date part of a year-month-day text,
            // without the time. The date is empty for a row that InsertRecord wrote and no save
            // has completed yet.
            const QString d = rows[0][0].toString();
            if (d.isEmpty())
                ExecuteSQL(DM->ADOCM, insert, {CurClientID, 1}); // refused by the key: the box stays empty
            else if (box)
                box->setText(d.left(10) + QLatin1Char(' '));
        } else {
            // Several rows for one client are replaced by a single fresh one, so Frequency starts
            // again at 1.
            ExecuteSQL(DM->ADOCM, QStringLiteral("DELETE FROM CLIENTMAIN WHERE CMID = ?"), {CurClientID});
            ExecuteSQL(DM->ADOCM, insert, {CurClientID, 1});
            if (box)
                box->setText(today);
        }
    } catch (const std::exception &) {
    }
}

// The detail and card pages are filled only when they come to the front, which keeps moving
// through records cheap. The two calls at the end need no check of the page here, as both test for
// their own page.
void TFmain::PageControlMChange() {
    if (!FInputPages || !FInputPages->cxClientID || FInputPages->cxClientID->text().isEmpty())
        return;
    if (PageControlM->currentWidget() == TabSheetDetail)
        FInputPages->fillDetail();
    if (PageControlM->currentWidget() == TabSheetCard)
        FInputPages->fillCard();
    ShowContactLog();
    RefreshAttachments();
}

// Without a current row, or with a query that lacks the column, the path becomes empty, and the
// view is given that empty path in place of the previous client's photo.
void TFmain::ShowPhoto() {
    db::Dataset &q = DM->QryViewClient;
    FPhotoPath = q.isActive() && q.recNo() >= 0 && q.hasField(QStringLiteral("PhotoPath"))
                     ? q.text(QStringLiteral("PhotoPath"))
                     : QString();
    if (ImagePhoto)
        ImagePhoto->showPhoto(FPhotoPath);
}

// Closes first, so the files of the previous client cannot stay in the grid when the page is not
// in front or the new query fails.
void TFmain::RefreshAttachments() {
    db::Dataset &a = DM->qryAttach;
    a.close();
    if (CurClientID.isEmpty() || PageControlM->currentWidget() != TabSheetAttach)
        return;
    try {
        a.setSql(QStringLiteral("SELECT ID, Title, ExName, FileSize, CreateDate, Name, Remark, Mode, ClientID"
                                " FROM ATTACHMENT WHERE ClientID = ? ORDER BY ID"));
        a.setParams({CurClientID});
        a.open();
    } catch (const std::exception &) {
        a.close();
    }
}

// ======== edit mode ========

void TFmain::BXItemTEditClick() {
    // The handler for both edit toggles. Editors and style change first and the role is applied
    // after them, so that its limits have the last word. Style 2 goes with editing, 3 with
    // browsing, and InsertRecord uses 1.
    if (BXItemTEdit->isChecked()) {
        FEditMode = true;
        SetEditorsReadOnly(false);
        SetEditStyle(2);
        RzSP2->setText(QStringLiteral("当前模式在编辑状态下。要退出编辑状态请按编辑键!"));
        ApplyUserGrade(UserGrade); // a read-only role switches editing off again from here
    } else {
        FEditMode = false;
        SetEditorsReadOnly(true);
        SetEditStyle(3);
        RzSP2->setText(QStringLiteral("当前模式在浏览状态下。要修改记录请按编辑键!"));
        ApplyUserGrade(2);
        // Browsing uses the read-only rules, but the toggle must stay usable to switch editing on again.
        SetCommandAllowed(BXItemTEdit, UserGrade != 2 && !ReadOnlyMedia);
    }
    // Comes last because the rule reads the toggle and the grade, and the calls above may have
    // changed either the toggle or the commands.
    ApplyContactCommandRule();
}

// ======== insert ========

void TFmain::InsertRecord(db::Dataset &query, db::Connection &conn, QString &newID, const QString &sourceID,
                          bool copyClasses) {
    // Prepares a new row in the dataset but does not store it: that is left to SaveRecord. The
    // rows in CLIENTMAIN and CLASSRECORD are written at once under the new ID, so an insert that
    // is given up must go through discardPending, which removes them.
    SetEditorsReadOnly(false);
    SetEditStyle(1);
    query.insert();
    newID = NewClientID(conn, QStringLiteral("KH"));
    query.setValue(QStringLiteral("ClientID"), newID);
    setField(query, QStringLiteral("InputDate"), DateToStr(QDate::currentDate()));
    // Draws the next number: a counter at 41 becomes 42 and the row shows 42. The flag lets
    // ReleaseAutoID give it back later. A number released earlier is forgotten, so that SaveRecord
    // does not take it up for this row.
    ++AutoIDCount;
    FAutoIDTaken = true;
    FReleasedAutoID.clear();
    setField(query, QStringLiteral("AutoID"), FormatAutoID(AutoIDFormat, AutoIDCount));
    ClearLunarBoxes(*FInputPages);
    FLunarChanged = false;
    // No choice from the class picker is waiting, so SaveRecord leaves the class rows written
    // below as they are.
    FPendingClasses.reset();
    // SaveRecord relies on this row: for an insert it only updates CLIENTMAIN and does not add to
    // it.
    ExecuteSQL(conn, QStringLiteral("INSERT INTO CLIENTMAIN(CMID) VALUES(?)"), {newID});
    bool copied = false;
    if (copyClasses) {
        QStringList captions;
        try {
            for (const auto &r : conn.rows(QStringLiteral("SELECT CLASSID FROM CLASSRECORD WHERE CID = ?"), {sourceID})) {
                // Set even when the class turns out to have no caption: a copied class row is
                // enough to keep the selected class below from being added. An error here ends the
                // copying but not the insert.
                ExecuteSQL(conn, QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"), {r[0], newID});
                copied = true;
                const QString caption =
                    conn.scalar(QStringLiteral("SELECT Caption FROM CLASS WHERE ID = ?"), {r[0]}).toString();
                if (!caption.isEmpty())
                    captions << caption;
            }
        } catch (const std::exception &) {
        }
        // The class box shows the copied classes, as the class picker writes them.
        if (copied && !captions.isEmpty())
            setField(query, QStringLiteral("ClassView"), captions.join(QLatin1Char('/')));
    }
    // A record that copied no classes joins the class selected at the moment, if there is one and
    // it is not a system class. Its link row and the text in ClassView are set together so they
    // agree.
    if (!copied && !FCurClassCaption.isEmpty() && !FCurClassIsSystem) {
        ExecuteSQL(conn, QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"), {FCurClassID, newID});
        setField(query, QStringLiteral("ClassView"), FCurClassCaption);
    }
    FPhotoPath.clear();
    if (ImagePhoto)
        ImagePhoto->showPhoto(QString());
    // An insert allows editing even with the toggle off. Saving and undoing set this flag back to
    // the state of the toggle.
    FEditMode = true;
}

namespace {

// The name box of the active page takes the focus; other pages switch to "常用信息".
void focusName(TFmain &w) {
    if (w.PageControlM->currentIndex() > 1)
        w.PageControlM->setCurrentIndex(0);
    TDBEdit *box = w.PageControlM->currentIndex() == 1 ? w.FInputPages->cxHClientName : w.FInputPages->cxClientName;
    if (box)
        box->setFocus();
}

} // namespace

// Drops the pending insert or edit; only a record never saved has bookkeeping rows of its own to drop,
// and its drawn number goes back.
static void discardPending(TFmain &w) {
    db::Dataset &q = DM->QryViewClient;
    // The state is tested before cancel, which ends the insert. CurClientID is the new ID here,
    // set by the add commands. For an edit the link rows belong to a stored client and must stay.
    if (q.state() == State::Insert) {
        try {
            DeleteClientLinks(DM->ADOCM, CurClientID);
        } catch (const std::exception &) {
        }
    }
    w.ReleaseAutoID();
    w.FPendingClasses.reset();
    // The change flags are cleared before cancel, because its state change can run the handler
    // that shows the record again.
    w.FLunarChanged = w.FNameChanged = w.FSexChanged = false;
    q.cancel();
}

// The pending insert or edit before an add: false when the command must end.
static bool resolvePendingForAdd(TFmain &w) {
    db::Dataset &q = DM->QryViewClient;
    if (!pending(q))
        return true;
    // A pending row without a client ID cannot be saved, so it is dropped without a question and
    // the add command ends.
    if (!w.FInputPages->cxClientID || w.FInputPages->cxClientID->text().isEmpty()) {
        w.ReleaseAutoID();
        q.cancel();
        return false;
    }
    const int r = msgBox(QStringLiteral("当前处于插入或编辑状态下，尚未保存，您要保存吗？\r\r选择\"是\"则保存当前操作!"),
                         QStringLiteral("系统提示"), MsgIcon::Question, MsgYes | MsgNo, MsgYes);
    if (r == MsgYes) {
        // A failed save keeps the row pending and ends the add. FSaveError is empty when the name
        // check or the question about a changed record stopped the save; the user has then already
        // seen a message, and no second one follows.
        if (!w.SaveRecord()) {
            w.ReleaseAutoID();
            if (!w.FSaveError.isEmpty())
                msgError(QStringLiteral("记录保存失败：") + w.FSaveError);
            return false;
        }
        w.FAutoIDTaken = false;
        return true;
    }
    discardPending(w);
    return true;
}

// Adds an empty record once a pending one has been saved or dropped. FUpdatingRecord covers the
// whole command, so each way out, including the early return, has to clear it or later typing in
// the name box would go unnoticed.
void TFmain::BtnEmptyClick() {
    if (!AddressBookActive(1))
        return;
    db::Dataset &q = DM->QryViewClient;
    FUpdatingRecord = true;
    PRtop->setVisible(true);
    try {
        // An insert needs an open query; without one the contact table is opened first.
        if (!q.isActive()) {
            q.setSql(QStringLiteral("SELECT * FROM CLIENTINFO"));
            q.setParams({});
            q.open();
        }
        if (!resolvePendingForAdd(*this)) {
            FUpdatingRecord = false;
            return;
        }
        QString newID;
        InsertRecord(q, DM->ADOCM, newID, QString(), false);
        // The handler that follows the query does not set CurClientID during an insert, so it is
        // done here. discardPending needs it to find the link rows of this record.
        CurClientID = newID;
        FNameChanged = FSexChanged = false;
        PageControlM->setEnabled(true);
        focusName(*this);
        CurOperation = 1;
        RzSP2->setText(QStringLiteral("插入一条空的记录"));
    } catch (const std::exception &e) {
        msgError(QStringLiteral("添加记录失败：") + QString::fromUtf8(e.what()));
    }
    FUpdatingRecord = false;
}

void TFmain::BtnAnalogyClick() {
    if (!AddressBookActive())
        return;
    db::Dataset &q = DM->QryViewClient;
    if (!q.isActive()) {
        msgBox(QStringLiteral("请先选择一条记录，再进行相似记录增加。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    FUpdatingRecord = true;
    PRtop->setVisible(true);
    // Shared by the two cases without a usable source: no current ID, and an ID that does not
    // match exactly one stored row.
    auto noSource = [] {
        SetDlgAutoClose(DlgAutoCloseTime, true);
        msgBox(QStringLiteral("当前记录编号为空不能添加类似记录，请按添加空白记录按钮！"), QStringLiteral("错误"),
               MsgIcon::Critical);
    };
    try {
        if (!resolvePendingForAdd(*this)) {
            FUpdatingRecord = false;
            return;
        }
        // Read after the pending record is settled, since saving or dropping it can change the
        // current record. The copy is then made from the record that is current now.
        const QString sourceID = CurClientID;
        if (sourceID.isEmpty()) {
            noSource();
            FUpdatingRecord = false;
            return;
        }
        QStringList again;
        std::vector<std::pair<QString, QVariant>> values;
        int found = 0;
        {
            // The statement lives across several steps on the shared connection.
            std::lock_guard guard(DM->lock());
            for (const auto &r : DM->ADOCM.rows(QStringLiteral("SELECT OldFieldName FROM CFIELDNAME WHERE IsAgain = 1")))
                again << r[0].toString();
            db::Statement src(DM->ADOCM, QStringLiteral("SELECT CLIENTINFO.* FROM CLIENTINFO WHERE ClientID = ?"));
            src.bind(1, sourceID);
            // Stops at the second row, so the count ends as 0, 1 or 2 and only 1 is accepted. The
            // fields to copy are those marked IsAgain in CFIELDNAME, compared without regard to
            // case.
            while (src.step()) {
                if (++found > 1)
                    break;
                for (int c = 0; c < src.columnCount(); ++c)
                    if (again.contains(src.columnName(c), Qt::CaseInsensitive))
                        values.push_back({src.columnName(c), src.value(c)});
            }
        }
        // Tested after the block, when the lock is released, so the message box does not hold up
        // other users of the connection.
        if (found != 1) {
            noSource();
            FUpdatingRecord = false;
            return;
        }
        QString newID;
        InsertRecord(q, DM->ADOCM, newID, sourceID, true);
        CurClientID = newID;
        FNameChanged = FSexChanged = false;
        // The values are written after InsertRecord because they need the new row to be there. A
        // field the open query does not have is skipped.
        for (const auto &[field, value] : values) {
            // The record's own keys and numbers are never copied.
            if (field.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0 ||
                field.compare(QLatin1String("AutoID"), Qt::CaseInsensitive) == 0 || !q.hasField(field))
                continue;
            q.setValue(field, value);
        }
        FPhotoPath.clear();
        if (ImagePhoto)
            ImagePhoto->showPhoto(QString());
        PageControlM->setEnabled(true);
        focusName(*this);
        RzSP2->setText(QStringLiteral("插入一条类似记录"));
        CurOperation = 2;
    } catch (const std::exception &e) {
        msgError(QStringLiteral("添加记录失败：") + QString::fromUtf8(e.what()));
    }
    FUpdatingRecord = false;
}

// ======== save and undo ========

namespace {
// Thrown by SaveRecord to leave its try block, which ends the transaction before the user is
// asked. It is not a std::exception, so it cannot end up among the database errors reported
// through FSaveError.
struct StoredRowChanged {};
} // namespace

// Stores the pending row with its classes and its bookkeeping, or nothing at all. False with an
// empty FSaveError means there was nothing to save or the user has already been asked or told; a
// text there is a database error for the caller to show. Only the method's own retry passes true.
bool TFmain::SaveRecord(bool overwriteChanged) {
    FSaveError.clear();
    db::Dataset &q = DM->QryViewClient;
    const State st = q.state();
    if (st != State::Insert && st != State::Edit)
        return false;
    // Done before the transaction starts, so its message box does not keep the write lock while it
    // waits.
    if (CheckNameMissing())
        return false;
    db::Connection &c = DM->ADOCM;
    try {
        db::Transaction tr(c);
        // Checked inside the write transaction, so no other copy can change the row between the check and the write.
        if (st == State::Edit && !overwriteChanged && q.storedRowDiffers())
            throw StoredRowChanged{};
        if (FNameChanged && q.hasField(QStringLiteral("ClientName")))
            setField(q, QStringLiteral("ClientSName"), PinyinInitials(q.text(QStringLiteral("ClientName"))));
        // The text goes into the pending row, so the flag is not needed again if a later step
        // fails and the save is repeated. Empty boxes are stored as null.
        if (FLunarChanged) {
            FLunarChanged = false;
            const QString lunar = ReadLunarBoxes(*FInputPages);
            setField(q, QStringLiteral("CnBirthday"), lunar.isEmpty() ? QVariant() : QVariant(lunar));
        }
        // A new row gets 0, and an edited one gets it only where the value is null. Queries that
        // select with RangeEdit < level, such as the record checks, would not find a row with
        // null, because such a comparison is not true in SQL.
        if (q.hasField(QStringLiteral("RangeEdit")) &&
            (st == State::Insert || q.value(QStringLiteral("RangeEdit")).isNull()))
            q.setValue(QStringLiteral("RangeEdit"), 0);
        // A number given back by a failed save is still on the row: it is taken again.
        if (!FAutoIDTaken && !FReleasedAutoID.isEmpty() && q.text(QStringLiteral("AutoID")) == FReleasedAutoID &&
            FormatAutoID(AutoIDFormat, AutoIDCount + 1) == FReleasedAutoID) {
            // For example, a failed save returned 42 and left the counter at 41 while the row
            // still shows 42. The next number would be 42 again, so the counter moves back up. If
            // the row's number was changed or the counter has moved on, nothing is taken.
            ++AutoIDCount;
            FAutoIDTaken = true;
        }
        FReleasedAutoID.clear();
        const QString id = q.text(QStringLiteral("ClientID"));
        // An unset value means the picker was not confirmed and the stored classes stay. A set but
        // empty list removes the client from all classes.
        if (FPendingClasses) {
            c.exec(QStringLiteral("DELETE FROM CLASSRECORD WHERE CID = ?"), {id});
            for (int classID : *FPendingClasses)
                c.exec(QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"), {classID, id});
        }
        // An inserted record already has its row from InsertRecord. An edited one may lack it, so
        // that is checked and a row is added if needed.
        if (st == State::Insert) {
            c.exec(QStringLiteral("UPDATE CLIENTMAIN SET LastModifyDate = Now(), Frequency = 1 WHERE CMID = ?"), {id});
        } else if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?"), {id}).toInt() > 0) {
            // Frequency goes up by one with each saved edit. A null counts as 0, so it becomes 1,
            // and 4 becomes 5.
            c.exec(QStringLiteral("UPDATE CLIENTMAIN SET LastModifyDate = Now(), Frequency = IFNULL(Frequency, 0) + 1"
                                  " WHERE CMID = ?"),
                   {id});
        } else {
            c.exec(QStringLiteral("INSERT INTO CLIENTMAIN(CMID,LastModifyDate,Frequency) VALUES(?,Now(),?)"), {id, 1});
        }
        // The row is posted inside the same transaction and committed last, so a refused row takes
        // the class and bookkeeping changes back with it.
        q.post();
        tr.commit();
    } catch (const StoredRowChanged &) {
        // Asked with nothing written and the write lock released.
        const int r = msgBox(QStringLiteral("该记录在您编辑期间已被其他用户修改。\r\n\r\n选择\"是\"用您的修改覆盖，"
                                            "选择\"否\"放弃您的修改并重新读取该记录，选择\"取消\"继续编辑。"),
                             QStringLiteral("系统提示"), MsgIcon::Warning, MsgYes | MsgNo | MsgCancel, MsgCancel);
        // The second run skips the comparison with the stored row, so the question is not asked
        // again.
        if (r == MsgYes)
            return SaveRecord(true);
        // The user's changes are dropped before the refresh reads the stored row. The method still
        // returns false, as nothing was saved, and the callers then give a drawn number back.
        if (r == MsgNo) {
            FPendingClasses.reset();
            FLunarChanged = FNameChanged = FSexChanged = false;
            q.cancel();
            q.refresh();
        }
        return false;
    } catch (const std::exception &e) {
        FSaveError = QString::fromUtf8(e.what());
        return false;
    }
    // After the commit the number belongs to the stored record, so it can no longer be released.
    FAutoIDTaken = false;
    FPendingClasses.reset();
    return true;
}

void TFmain::BtnACKClick() {
    if (!AddressBookActive(2))
        return;
    db::Dataset &q = DM->QryViewClient;
    FUpdatingRecord = true;
    // Name, kind and insert state are read before the save, because posting ends the insert or
    // edit and the difference would be lost.
    const QString name = FInputPages->cxClientName ? FInputPages->cxClientName->text() : QString();
    const int kind = q.state() == State::Insert ? 1 : 4;
    const bool wasInsert = q.state() == State::Insert;
    if (pending(q)) {
        if (!FInputPages->cxClientID || FInputPages->cxClientID->text().isEmpty()) {
            ReleaseAutoID();
            q.cancel();
            FUpdatingRecord = false;
            return;
        }
        // Asked only if the message is switched on and the class box is empty. Any answer other
        // than yes leaves the record pending, so a class can be chosen and the save repeated.
        if (FInputPages->cxClassView && FInputPages->cxClassView->text().isEmpty() && IsShowMsgSort &&
            TFMsgDialog::Ask(1, QStringLiteral("当前记录没有选择分组名称，是否要直接保存记录。\r\n\"是\" 保存，\"否\" 选择隶属分组？")) !=
                MsgYes) {
            FUpdatingRecord = false;
            return;
        }
        if (!SaveRecord()) {
            // The row keeps showing the number that is given back here; SaveRecord takes it again
            // if the next try finds it still free.
            ReleaseAutoID();
            if (!FSaveError.isEmpty())
                msgError(QStringLiteral("记录保存失败：") + FSaveError);
            FUpdatingRecord = false;
            return;
        }
        RzSP2->setText(QStringLiteral(" 操作成功!"));
        WriteXLog(OperationLogText(kind, CurClientID, name));
        ShowMsg(QStringLiteral(" 操作成功!"), NoticeSystem, EdgeBottom, 2);
        if (ListViewShown()) {
            const QString sex = q.text(QStringLiteral("ClientSex"));
            // The list view draws from FListRecords and not from the query, so a save has to be
            // carried over. A new record is appended.
            if (wasInsert && !name.isEmpty()) {
                FListRecords.push_back({name, CurClientID, sexIcon(sex)});
                if (OnListRecordsChanged)
                    OnListRecordsChanged();
                else
                    ListViewM->reset();
                if (ListViewM->model()) {
                    // The new entry is the last one: with five records after the append it is row
                    // 4.
                    const QModelIndex last = ListViewM->model()->index(static_cast<int>(FListRecords.size()) - 1, 0);
                    ListViewM->setCurrentIndex(last);
                }
            } else if (!wasInsert && (FNameChanged || FSexChanged)) {
                // An edit needs this only if the name or sex changed; the entry is found by its
                // ID.
                for (TCRcord &r : FListRecords)
                    if (r.ClientID.compare(CurClientID, Qt::CaseInsensitive) == 0) {
                        r.Name = name;
                        r.Sex = sexIcon(sex);
                    }
                ListViewM->viewport()->update();
            }
        }
        FNameChanged = FSexChanged = false;
        // The row is browsed again: the handler shows its bookkeeping.
        FLastClientID.clear();
        // Clearing the remembered ID and calling the handler directly makes it run although the ID
        // is the same as before.
        cxClientIDPropertiesChange();
        if (wasInsert)
            RefreshCounts();
    }
    // Reached also when nothing was pending, so the editors match the toggle after this command in
    // that case too.
    if (!BXItemTEdit->isChecked()) {
        SetEditorsReadOnly(true);
        SetEditStyle(3);
    }
    // An insert switched editing on for itself; afterwards the toggle says again.
    FEditMode = BXItemTEdit->isChecked();
    CurOperation = 0;
    FUpdatingRecord = false;
}

void TFmain::BXItemTUndoClick() {
    if (!AddressBookActive())
        return;
    db::Dataset &q = DM->QryViewClient;
    if (!pending(q))
        return;
    // Asked before anything is touched: a refusal leaves the pending changes complete.
    if (!msgYesNo(QStringLiteral("确认是否要进行撤消操作,执行后原来的修改的内容将不被保存。"), QStringLiteral("提示")))
        return;
    discardPending(*this);
    // An edit stays on its row: the lunar boxes show the stored text again.
    if (q.isActive() && q.recNo() >= 0 && q.hasField(QStringLiteral("CnBirthday")))
        FillLunarBoxes(*FInputPages, q.text(QStringLiteral("CnBirthday")));
    CurOperation = 0;
    // With the toggle off, editing was open only for the dropped insert, so the boxes are locked
    // again.
    if (!BXItemTEdit->isChecked()) {
        SetEditorsReadOnly(true);
        SetEditStyle(3);
    }
    FEditMode = BXItemTEdit->isChecked();
}

// ======== class box and record number ========

void TFmain::cxClassViewPropertiesButtonClick() {
    // The picker opens for a current row only, in edit mode or during an insert, since its result
    // changes the record.
    db::Dataset &q = DM->QryViewClient;
    if (!(FEditMode || q.state() == State::Insert) || !q.isActive() || q.recNo() < 0)
        return;
    const QString id = q.text(QStringLiteral("ClientID"));
    TFSelectClass f(DM->ADOCM, id, FPendingClasses, this);
    if (execModal(&f) != QDialog::Accepted)
        return;
    // The choice is only remembered. SaveRecord writes it to CLASSRECORD with the row, and undo
    // drops it, so a cancelled change leaves the stored classes alone.
    FPendingClasses = f.checkedIDs();
    const QString view = f.classViewText();
    setField(q, QStringLiteral("ClassView"), view.isEmpty() ? QVariant() : QVariant(view));
}

void TFmain::btnEdtAutoIDPropertiesButtonClick(int button) {
    db::Dataset &q = DM->QryViewClient;
    if (!q.isActive() || q.recNo() < 0)
        return;
    // Button 1 opens the menu. Its "next number" entry calls this method again with button 0 and
    // so passes the edit-mode check further down. Closing the menu without a choice matches none
    // of the entries and changes nothing.
    if (button == 1) {
        // The numbering pop-up: the number of the counter, or none.
        QMenu menu(this);
        QAction *take = menu.addAction(QStringLiteral("取下一个编号"));
        QAction *clear = menu.addAction(QStringLiteral("清除编号"));
        menu.addSeparator();
        QAction *many = menu.addAction(QStringLiteral("批量编号..."));
        QAction *chosen = menu.exec(QCursor::pos());
        if (chosen == many)
            BXItemNumberClick();
        else if (chosen == take)
            btnEdtAutoIDPropertiesButtonClick(0);
        else if (chosen == clear && (FEditMode || pending(q))) {
            // The field is emptied and a number drawn for this record goes back to the counter. If
            // none was drawn, ReleaseAutoID does nothing.
            setField(q, QStringLiteral("AutoID"), QVariant());
            ReleaseAutoID();
        }
        return;
    }
    if (!FEditMode && !pending(q))
        return; // browsing without edit mode changes nothing
    if (q.state() == State::Browse)
        q.edit();
    // While a stored record is edited the counter moves once: with 41 the first click draws 42,
    // and further clicks write 42 again.
    if (q.state() != State::Insert && !FAutoIDTaken) {
        ++AutoIDCount;
        FAutoIDTaken = true;
    }
    setField(q, QStringLiteral("AutoID"), FormatAutoID(AutoIDFormat, AutoIDCount));
}

// ======== exit checks ========

namespace {

// Shows the results of a check as message boxes or in the status bar, depending on IsVMessage.
// Each message carries a text for either place.
void report(TFmain &w, const QList<TCheckMessage> &messages) {
    for (const TCheckMessage &m : messages) {
        if (IsVMessage) {
            SetDlgAutoClose(DlgAutoCloseTime, true);
            msgBox(m.boxText, QStringLiteral("提示"), MsgIcon::Information);
        } else {
            w.RzSP2->setText(m.statusText);
        }
    }
}

// The record itself is excluded while it is edited, none while it is inserted.
QString exceptID() {
    // Without the exclusion an edited record would be reported as a duplicate of itself. A record
    // being inserted is not stored yet, so there is nothing to leave out.
    const db::Dataset &q = DM->QryViewClient;
    return q.state() == State::Insert ? QString() : CurClientID;
}

} // namespace

void TFmain::cxClientNameExit(QWidget *editor) {
    auto *le = qobject_cast<QLineEdit *>(editor);
    if (!le || !CheckSameName)
        return;
    // These checks only inform. An error in the query is swallowed, so leaving the box goes on as
    // usual.
    try {
        report(*this, CheckSameNameMessages(DM->ADOCM, le->text(), FNameCaption, exceptID()));
    } catch (const std::exception &) {
    }
}

void TFmain::cxCONameExit(QWidget *editor) {
    auto *le = qobject_cast<QLineEdit *>(editor);
    if (!le || !CheckSameName)
        return;
    // The company check also gets the person's name, taken from the name box because the record
    // may not be saved yet.
    const QString name = FInputPages->cxClientName ? FInputPages->cxClientName->text() : QString();
    try {
        report(*this, CheckSameCompanyMessages(DM->ADOCM, name, le->text(), exceptID()));
    } catch (const std::exception &) {
    }
}

void TFmain::cxEF1Exit(QWidget *editor) {
    auto *le = qobject_cast<QLineEdit *>(editor);
    // The bound field tells which kind of number was typed. An editor without a link, or linked to
    // a field that is not a phone number, is ignored.
    TDataLink *link = FInputPages->linkOf(editor);
    if (!le || !link || !TInputPages::isPhoneField(link->field()))
        return;
    try {
        report(*this, CheckPhoneMessages(DM->ADOCM, link->field(), le->text(), exceptID(), CheckMobileValid,
                                         CheckSameNumber));
    } catch (const std::exception &) {
    }
}

// ======== delete ========

namespace {

// The grid's own delete confirmation.
bool confirmGridDelete(int count) {
    return msgYesNo(count > 1 ? QStringLiteral("确实要删除所有选中的记录吗？") : QStringLiteral("确实要删除当前记录吗？"),
                    QStringLiteral("确认"), false);
}

} // namespace

// Three cases with their own confirmation: a record still being inserted, the entries selected in
// the list view, and the rows selected in the grid. FUpdatingRecord and CurOperation are reset on
// each way out after they are set.
void TFmain::BtnDelClick() {
    if (!AddressBookActive())
        return;
    db::Dataset &q = DM->QryViewClient;
    CurOperation = 3;
    FUpdatingRecord = true;
    if (q.isActive() && q.state() == State::Insert) {
        // A record never saved: dropping it gives its number back and leaves no log row behind.
        const bool confirmed = ListViewShown()
                                   ? msgBox(QStringLiteral("你确定要删除当前选中的记录吗？此操作不能恢复！"),
                                            QStringLiteral("系统提示"), MsgIcon::Question, MsgYes | MsgNo, MsgNo) == MsgYes
                                   : FGridDeleteAllowed && confirmGridDelete(1);
        if (confirmed) {
            discardPending(*this);
            RzSP2->setText(QStringLiteral(" 操作成功! 成功删除了记录。"));
        } else {
            RzSP2->setText(QStringLiteral(" 删除操作被取消!"));
        }
        CurOperation = 0;
        FUpdatingRecord = false;
        return;
    }
    if (q.isActive()) {
        if (ListViewShown()) {
            if (FSelectedIDs.isEmpty()) {
                // nothing selected
            } else if (FMultiSelected || FSelectedIDs.size() > 1) {
                // Counted before the deletion because DeleteSelectedRecords empties FSelectedIDs.
                const int n = static_cast<int>(FSelectedIDs.size());
                if (msgBox(QStringLiteral("你确定要删除当前选中的  %1  条记录吗？此操作不能恢复！").arg(n),
                           QStringLiteral("系统提示"), MsgIcon::Question, MsgYes | MsgNo, MsgNo) == MsgYes) {
                    WriteXLog(QStringLiteral("删除了%1条记录").arg(n));
                    DeleteSelectedRecords();
                    if (ListViewM->model() && ListViewM->model()->rowCount() > 0)
                        ListViewM->setCurrentIndex(ListViewM->model()->index(0, 0));
                }
            } else if (msgBox(QStringLiteral("你确定要删除当前选中的记录吗？此操作不能恢复！"), QStringLiteral("系统提示"),
                              MsgIcon::Question, MsgYes | MsgNo, MsgNo) == MsgYes) {
                const QString id = CurClientID.isEmpty() ? FSelectedIDs.first() : CurClientID;
                // The name has to be read before DeleteClient, as the log line below still needs
                // it.
                const QString name = GetClientName(DM->ADOCM, id);
                try {
                    DeleteClient(DM->ADOCM, id);
                    WriteXLog(OperationLogText(3, id, name));
                    RemoveListRecords();
                    // DeleteClient works on the database, while the open query still holds the
                    // row; removing it here keeps the two in step.
                    if (q.locate(QStringLiteral("ClientID"), id))
                        q.remove();
                    RzSP2->setText(QStringLiteral(" 操作成功! 成功删除了记录。"));
                } catch (const std::exception &e) {
                    msgError(QStringLiteral("删除记录失败：") + QString::fromUtf8(e.what()));
                }
                // Cleared after RemoveListRecords, which takes the entries to drop from this list.
                FSelectedIDs.clear();
                if (ListViewM->model() && ListViewM->model()->rowCount() > 0)
                    ListViewM->setCurrentIndex(ListViewM->model()->index(0, 0));
            }
        } else if (q.recNo() >= 0) {
            // The grid: the selected data rows by their ClientID.
            FSelectedIDs.clear();
            const int idCol = q.fieldIndex(QStringLiteral("ClientID"));
            std::vector<int> rows;
            if (cxGDB->selectionModel() && idCol >= 0) {
                // Grid rows are translated to dataset rows, since a sorted view has another order.
                // Each row is taken once, and without a selection the current row is used.
                for (const QModelIndex &i : cxGDB->selectionModel()->selectedRows()) {
                    const int r = sourceRow(cxGDB->model(), i);
                    if (r >= 0 && std::find(rows.begin(), rows.end(), r) == rows.end())
                        rows.push_back(r);
                }
            }
            if (rows.empty())
                rows.push_back(q.recNo());
            for (int r : rows)
                FSelectedIDs << q.valueAt(r, idCol).toString();
            // Kept to see afterwards whether the query really lost a row. That comparison, not the
            // confirmation alone, decides whether the delete is reported and logged.
            const int before = q.recordCount();
            if (FSelectedIDs.size() > 1) {
                FMultiSelected = true;
                if (!FGridDeleteAllowed || !confirmGridDelete(static_cast<int>(FSelectedIDs.size()))) {
                    RzSP2->setText(QStringLiteral(" 删除操作被取消!"));
                } else {
                    WriteXLog(QStringLiteral("删除了%1条记录").arg(FSelectedIDs.size()));
                    DeleteSelectedRecords();
                    // The rows were deleted directly in the database, so the query is read again
                    // to drop them from the grid.
                    try {
                        q.refresh();
                    } catch (const std::exception &) {
                    }
                }
            } else if (FSelectedIDs.first().compare(CurClientID, Qt::CaseInsensitive) == 0 || CurClientID.isEmpty()) {
                const QString id = FSelectedIDs.first();
                const QString name = GetClientName(DM->ADOCM, id);
                bool done = false;
                // The permission is tested first, so a user who may not delete in the grid is not
                // asked to confirm.
                if (FGridDeleteAllowed && confirmGridDelete(1)) {
                    try {
                        DeleteClient(DM->ADOCM, id);
                        if (q.locate(QStringLiteral("ClientID"), id))
                            q.remove(); // the row is gone already; the grid drops it
                        done = q.recordCount() != before;
                    } catch (const std::exception &e) {
                        msgError(QStringLiteral("删除记录失败：") + QString::fromUtf8(e.what()));
                    }
                }
                if (!done) {
                    RzSP2->setText(QStringLiteral(" 删除操作被取消!"));
                } else {
                    WriteXLog(OperationLogText(3, id, name));
                    FSelectedIDs.clear();
                    RzSP2->setText(QStringLiteral(" 操作成功! 成功删除了记录。"));
                }
            }
        }
        try {
            // With no client left there is nothing to edit, so editing is switched off in both
            // toggles and in the editors.
            if (GetClientCount(DM->ADOCM) == 0 && BXItemTEdit->isChecked()) {
                BXItemTEdit->setChecked(false); // the toggle's handler: read-only, style 3
                BXItemRecordEdit->setChecked(false);
                FEditMode = false;
                SetEditorsReadOnly(true);
                SetEditStyle(3);
            }
        } catch (const std::exception &) {
        }
        RefreshCounts();
    }
    CurOperation = 0;
    FUpdatingRecord = false;
}

// Deletes the clients in FSelectedIDs one after another. The first error ends the loop, and done
// then holds the number that was finished.
void TFmain::DeleteSelectedRecords() {
    RzSP2->setText(QStringLiteral(" 正在删除记录相关的内容,请稍候......"));
    RzPS->setRange(0, static_cast<int>(FSelectedIDs.size()));
    int done = 0;
    try {
        for (const QString &id : FSelectedIDs) {
            DeleteClient(DM->ADOCM, id);
            ++done;
            RzPS->setValue(done);
        }
        // Must run before the IDs are cleared at the end, because RemoveListRecords reads the same
        // list.
        if (ListViewShown())
            RemoveListRecords();
    } catch (const std::exception &e) {
        msgError(QStringLiteral("删除记录失败：") + QString::fromUtf8(e.what()));
    }
    RzSP2->setText(QStringLiteral(" 操作成功! 成功删除了 %1 条记录。").arg(done));
    RzPS->reset();
    FMultiSelected = false;
    FSelectedIDs.clear();
}

// Takes the selected IDs out of FListRecords; the database is not touched. A view with its own
// handler is told through OnListRecordsChanged, otherwise the list view is reset.
void TFmain::RemoveListRecords() {
    RzSP2->setText(QStringLiteral("正在删除窗口的记录......"));
    RzPS->setRange(0, static_cast<int>(FSelectedIDs.size()));
    int n = 0;
    for (const QString &id : FSelectedIDs) {
        std::erase_if(FListRecords, [&](const TCRcord &r) { return r.ClientID.compare(id, Qt::CaseInsensitive) == 0; });
        RzPS->setValue(++n);
    }
    if (OnListRecordsChanged)
        OnListRecordsChanged();
    else
        ListViewM->reset();
    ListViewM->viewport()->update();
    RzPS->reset();
    RzSP2->setText(QStringLiteral("操作完成!"));
}

void TFmain::AddRecordsToClass(const QStringList &ids, int classID, bool replace, const QString &caption) {
    RzSP2->setText(QStringLiteral(" 正在添加记录到分组中......"));
    RzPS->setRange(0, static_cast<int>(ids.size()));
    // Filled by the free function of the same name; its text is shown only when that call reports
    // failure. The qv prefix there is needed, because inside this method the plain name means the
    // member.
    QString message;
    // One transaction: all contacts join the class or none does.
    const bool ok = qv::AddRecordsToClass(DM->ADOCM, ids, classID, replace, caption, message,
                                          [this](int done, int) { RzPS->setValue(done); });
    RzSP2->setText(ok ? QStringLiteral(" 操作完成!") : message);
    RzPS->reset();
    if (!ok)
        msgError(message);
    RemoveListRecords();
}

} // namespace qv
