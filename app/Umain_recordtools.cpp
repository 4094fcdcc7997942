// The main window's remaining record tools: the contact log's advanced filter, the date search, the
// numbering of many records, the pick-list and pinyin editors, the contact's photo (capture and the
// picture commands), deleting all records or all classes, and the contact-log grid export. The
// windows live in tools/; here they get what they need of the main window.
#include "Umain.h"

#include "ContactPhoto.h"
#include "ModalHook.h"
#include "Msg.h"
#include "PickLists.h"
#include "RecordScope.h"
#include "Shell.h"
#include "UAdvSearch.h"
#include "UCapture.h"
#include "UDateSearch.h"
#include "UGridExport.h"
#include "UInputPages.h"
#include "UNumber.h"
#include "UPickList.h"
#include "UPyEdit.h"
#include "Udelall.h"
#include "Udm.h"
#include "Umanage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qv {

namespace {

// Connects record commands to their handlers and runs them, mostly through modal windows that get
// the connection, the selection and callbacks from the main window. A typical handler checks role
// and selection, settles or cancels a pending edit, asks or shows its window, changes the
// database, then reloads what is on screen and reports in RzSP2. The searches build SQL whose
// first parameter is RightsLevel, followed by the filter's own values. Photo commands take a
// different path while the record is being edited: they change only the field, and the record's
// save stores it.
const QString kSysHint = QStringLiteral("系统提示");

// The lists of the editor's drop-downs: the pick fields that have a caption in the field-name table.
QList<QPair<QString, QString>> pickListNames(TInputPages *pages) {
    static const char *const fields[] = {"ClientGrade", "ClientSource", "COCallName", "COKind",
                                         "COIndustry",  "IDClass",      "Gov",        "Knowledge",
                                         "COCountry",   "HomeCountry"};
    QList<QPair<QString, QString>> out;
    // No field is dropped. Without pages the caption is empty, so "Gov" is paired with itself;
    // with pages it gets their caption, if there is one.
    for (const char *f : fields) {
        const QString field = QString::fromLatin1(f);
        const QString caption = pages ? pages->captionOf(field) : QString();
        out.append({field, caption.isEmpty() || caption == field ? field : caption});
    }
    return out;
}

} // namespace

// BXItemPinyinCheck, BXItemCity and the menus must exist before this runs, because the new actions
// are placed relative to them.
void TFmain::InitRecordTools() {
    // A new database gets the default pick lists before the editor's drop-downs are filled.
    if (DM && DM->ADOCM.isOpen() && !ReadOnlyMedia && !DM->ADOCM.isReadOnly())
        SeedDictIfEmpty(DM->ADOCM, AppPath + QStringLiteral("dat/boxcfg.ini"));
    OnCommand(actConAdvSeach, [this] { actConAdvSeachExecute(); });
    OnCommand(pmConExportGrid, [this] { pmConExportGridClick(); });
    OnCommand(BXItemCapture, [this] { BXItemCaptureClick(); });
    OnCommand(actPicPreview, [this] { actPicPreviewExecute(); });
    OnCommand(actPicSavePath, [this] { actPicSavePathExecute(); });
    OnCommand(actPicOpenFolder, [this] { actPicOpenFolderExecute(); });
    OnCommand(actPicDel, [this] { actPicDelExecute(); });
    OnCommand(pmPicDel, [this] { actPicDelExecute(); });
    OnCommand(BXItemDelAll, [this] { BXItemDelAllClick(); });
    OnCommand(BXItemDelAllClass, [this] { BXItemDelAllClassClick(); });

    // Commands of their own: the date search beside the sort orders, the two editors among the tools.
    BXItemDateSearch = new QAction(QStringLiteral("按日期查找..."), this);
    BXItemDateSearch->setObjectName(QStringLiteral("BXItemDateSearch"));
    mnuSort->addAction(BXItemDateSearch);
    OnCommand(BXItemDateSearch, [this] { BXItemDateSearchClick(); });
    BXItemPyEdit = new QAction(QStringLiteral("姓名缩写编辑..."), this);
    BXItemPyEdit->setObjectName(QStringLiteral("BXItemPyEdit"));
    const QList<QAction *> tools = mnuTool->actions();
    const int pinyin = tools.indexOf(BXItemPinyinCheck);
    // Placed right after the pinyin check: found at index 3 of 8, it goes before tools[4]. If the
    // check is last or missing, the null position makes Qt append the action at the end.
    mnuTool->insertAction(pinyin >= 0 && pinyin + 1 < tools.size() ? tools[pinyin + 1] : nullptr,
                          BXItemPyEdit);
    OnCommand(BXItemPyEdit, [this] { BXItemPyEditClick(); });
    BXItemDict = new QAction(QStringLiteral("下拉列表维护..."), this);
    BXItemDict->setObjectName(QStringLiteral("BXItemDict"));
    mnuTool->insertAction(BXItemCity, BXItemDict);
    OnCommand(BXItemDict, [this] { BXItemDictClick(); });
}

// A lower grade means more rights. Read-only media forces grade 2, which fails each "<= 1" test
// below; the date search stays allowed because it only reads.
void TFmain::ApplyRecordToolGrade(int grade) {
    if (ReadOnlyMedia)
        grade = 2;
    // The editors write like the other tool commands: administrators and ordinary users.
    SetCommandAllowed(BXItemPyEdit, grade <= 1);
    SetCommandAllowed(BXItemDict, grade <= 1);
    SetCommandAllowed(BXItemDateSearch, true);
    // The contact-log grid export as the other contact-log exports.
    SetCommandAllowed(pmConExportGrid, grade <= 1);
}

// ======== advanced filter of the contact log ========

void TFmain::actConAdvSeachExecute() {
    // Log columns are addressed through alias C and contact columns through CI. The same aliases
    // must appear in ContactLogSelect, since the filter's SQL is appended to it.
    QList<TAdvField> fields;
    try {
        db::Connection &c = DM->ADOCM;
        fields = ConstantFields(c, QStringLiteral("CONTACT"), QStringLiteral("C"), ContactLogColumns());
        // XClientName is the contact's current name, a column of CLIENTINFO.
        fields.removeIf([](const TAdvField &f) {
            return f.column.compare(QLatin1String("XClientName"), Qt::CaseInsensitive) == 0;
        });
        // The loop variable is a copy because its caption is changed. The prefix tells the
        // contact's fields apart from the log's own in one list.
        for (TAdvField f : FieldNameTableFields(c, QStringLiteral("CLIENTINFO"), QStringLiteral("CI"))) {
            f.caption = QStringLiteral("联系人") + f.caption;
            fields << f;
        }
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return;
    }
    TFAdvSearch w(fields, this);
    // The conditions of the last accepted filter are put back. The first uses row 0 and each
    // further one a new row, so three conditions fill row 0 and two added rows.
    for (int i = 0; i < FAdvConditions.size(); ++i)
        w.setCondition(i == 0 ? 0 : w.addCondition(), FAdvConditions[i]);
    if (execModal(&w) != QDialog::Accepted)
        return;
    // Stored only after OK, so a cancelled window leaves both the remembered conditions and the
    // log shown as they were.
    FAdvConditions = w.conditions();
    db::Dataset &q = DM->QryContact;
    try {
        q.close();
        // ContactLogSelect must already end inside a WHERE clause, as this text starts with AND.
        // Parameters are bound by position: the RangeEdit mark comes first, so a filter with
        // values a and b needs {RightsLevel, a, b}.
        FContactSQL = ContactLogSelect() + QStringLiteral(" AND (CI.RangeEdit < ?) AND ") + w.filter().sql;
        FContactParams = {RightsLevel};
        FContactParams.insert(FContactParams.end(), w.filter().params.begin(), w.filter().params.end());
        q.setSql(FContactSQL);
        q.setParams(FContactParams);
        q.open();
        RzSP2->setText(QStringLiteral(" 共找到 %1 条联系记录").arg(q.recordCount()));
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
    // Runs after a failure too: the query was closed before the new one was opened, so the
    // commands must follow whatever state it is in now.
    ApplyContactCommandRule();
}

void TFmain::pmConExportGridClick() {
    ExportTable(QStringLiteral("显示内容直接导出到Excel"), TableViewOf(*cxGridContactDB));
}

// ======== date search ========

void TFmain::BXItemDateSearchClick() {
    // A pending edit is settled first, because the result replaces the contacts shown.
    if (!AddressBookActive() || !ResolvePendingEdit())
        return;
    QList<TAdvField> fields;
    try {
        fields = FieldNameTableFields(DM->ADOCM, QStringLiteral("CLIENTINFO"), QStringLiteral("CI"));
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return;
    }
    TFDateSearch w(fields, this);
    if (execModal(&w) != QDialog::Accepted)
        return;
    // The rights limit precedes the filter here as well, so RightsLevel is the first parameter in
    // both the list and the grid query.
    const QString where = QStringLiteral(" WHERE (CI.RangeEdit < ?) AND ") + w.filter().sql;
    db::Params params{RightsLevel};
    params.insert(params.end(), w.filter().params.begin(), w.filter().params.end());
    int count = 0;
    // The list view needs three columns and its count is read from FListRecords afterwards; the
    // grid takes whole records and OpenGridQuery returns the count.
    if (ListViewShown()) {
        ShowClassContacts(
            ListViewM,
            QStringLiteral("SELECT CI.ClientID, CI.ClientName, CI.ClientSex FROM CLIENTINFO AS CI") + where +
                OrderBySQL,
            params);
        count = int(FListRecords.size());
    } else {
        count =
            OpenGridQuery(QStringLiteral("SELECT CI.* FROM CLIENTINFO AS CI") + where + OrderBySQL, params);
        SetGridIndicatorWidth(count);
    }
    RzSP2->setText(QStringLiteral(" %1：共找到 %2 条记录").arg(w.description()).arg(count));
}

// ======== numbering ========

void TFmain::BXItemNumberClick() {
    if (UserGrade != 0 || ReadOnlyMedia) {
        msgBox(QStringLiteral("非管理员不能进行批量编号操作"), kSysHint, MsgIcon::Information);
        return;
    }
    if (!ResolvePendingEdit())
        return;
    // The window starts from the number after the last one used: with AutoIDCount at 120 it is
    // given 121.
    TFNumber w(DM->ADOCM, FSelectedIDs, ViewQueryOf(DM->QryViewClient), AutoIDFormat, AutoIDCount + 1, this);
    w.OnRecordsChanged = [this] { ReloadContacts(); };
    if (execModal(&w) != QDialog::Accepted)
        return;
    // The editor's next number follows the last one given.
    if (w.format() == AutoIDFormat)
        AutoIDCount = qMax(AutoIDCount, w.lastNumber());
}

// ======== pick lists, pinyin editor ========

void TFmain::BXItemDictClick() {
    // This is the same file that fills an empty database in InitRecordTools. Changes made in the
    // window reload the pick lists through OnChanged.
    TFPickList w(DM->ADOCM, pickListNames(FInputPages), AppPath + QStringLiteral("dat/boxcfg.ini"), this);
    w.OnChanged = [this] { LoadPickLists(); };
    execModal(&w);
}

void TFmain::BXItemPyEditClick() {
    // The edit is settled before the window opens, since OnRecordsChanged reloads the contacts
    // underneath it.
    if (!ResolvePendingEdit())
        return;
    TFPyEdit w(DM->ADOCM, FSelectedIDs, ViewQueryOf(DM->QryViewClient), this);
    w.OnRecordsChanged = [this] { ReloadContacts(); };
    execModal(&w);
}

// ======== photo ========

QString TFmain::CurrentPhotoFile() const {
    // An empty result means no photo is shown. Preview and save stop on it, while the folder
    // command falls back to the general picture folder.
    return ImagePhoto ? ImagePhoto->shownFile() : QString();
}

void TFmain::BXItemCaptureClick() {
    db::Dataset &q = DM->QryViewClient;
    if (CurClientID.isEmpty() || !q.isActive() || q.recNo() < 0) {
        msgBox(QStringLiteral("当前没有联系人记录被选中!"), kSysHint, MsgIcon::Information);
        return;
    }
    // The ID is copied before the modal window runs, so the picture goes to the contact it was
    // opened for even if CurClientID changes meanwhile.
    const QString id = CurClientID;
    TFCapture w(GetClientName(DM->ADOCM, id), this);
    if (execModal(&w) != QDialog::Accepted || w.image().isNull())
        return;
    QString error;
    if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert) {
        // The record is being edited: the path is saved with it.
        QString rel;
        // The stamp goes down to milliseconds, so repeated captures within one edit get different
        // stamps. If writing fails, PhotoPath keeps its old value.
        if (!WritePhotoFile(AppPath, id, w.image(), rel, &error,
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")))) {
            msgError(error);
            return;
        }
        q.setValue(QStringLiteral("PhotoPath"), rel);
    } else {
        if (!StoreContactPhoto(DM->ADOCM, AppPath, id, w.image(), &error)) {
            msgError(error);
            return;
        }
        // The photo is already stored here, so a failed refresh is ignored and the command still
        // reports success.
        try {
            q.refresh();
        } catch (const std::exception &) {
        }
    }
    ShowPhoto();
    RzSP2->setText(QStringLiteral(" 照片已保存"));
}

void TFmain::actPicPreviewExecute() {
    const QString file = CurrentPhotoFile();
    if (file.isEmpty()) {
        msgBox(QStringLiteral("当前记录没有照片。"), kSysHint, MsgIcon::Information);
        return;
    }
    ShellOpen(file);
}

void TFmain::actPicSavePathExecute() {
    const QString file = CurrentPhotoFile();
    if (file.isEmpty()) {
        msgBox(QStringLiteral("当前记录没有照片。"), kSysHint, MsgIcon::Information);
        return;
    }
    // Both %1 marks are filled by the one arg call: a jpg photo gives "*.jpg|*.jpg".
    QString path = SaveFileNameHook(this, QStringLiteral("保存照片"),
                                    QStringLiteral("*.%1|*.%1").arg(QFileInfo(file).suffix()), nullptr);
    if (path.isEmpty())
        return;
    // A name typed without a suffix takes the photo's: "anna" becomes "anna.jpg". This must
    // precede the comparison below, which needs the final path.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".") + QFileInfo(file).suffix();
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
        return;
    // The copy is written beside the target and moved over it only when complete.
    const QString part = path + QStringLiteral(".part");
    // QFile::copy and QFile::rename do not overwrite, so a leftover part file and the old target
    // have to be removed first. The conditions run left to right: a failed copy ends them before
    // the old target is touched.
    QFile::remove(part);
    if (!QFile::copy(file, part) || (QFile::exists(path) && !QFile::remove(path)) ||
        !QFile::rename(part, path)) {
        QFile::remove(part);
        msgError(QStringLiteral("不能保存到 %1").arg(path));
        return;
    }
    RzSP2->setText(QStringLiteral(" 照片已保存到 %1").arg(path));
}

void TFmain::actPicOpenFolderExecute() {
    const QString file = CurrentPhotoFile();
    const QString folder =
        file.isEmpty() ? AppPath + QStringLiteral("picture") : QFileInfo(file).absolutePath();
    // The folder may not exist yet, for instance before the first photo; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(folder);
    ShellOpen(QUrl::fromLocalFile(folder).toString());
}

void TFmain::actPicDelExecute() {
    if (UserGrade != 0) {
        msgBox(QStringLiteral("非管理员不能进行删除操作"), kSysHint, MsgIcon::Information);
        return;
    }
    db::Dataset &q = DM->QryViewClient;
    // The order matters: the field is read only once the query is active, has a current row and
    // contains PhotoPath. A path of blanks counts as no photo.
    if (CurClientID.isEmpty() || !q.isActive() || q.recNo() < 0 || !q.hasField(QStringLiteral("PhotoPath")) ||
        q.text(QStringLiteral("PhotoPath")).trimmed().isEmpty()) {
        msgBox(QStringLiteral("当前记录没有照片。"), kSysHint, MsgIcon::Information);
        return;
    }
    if (!msgYesNo(QStringLiteral("确定要删除当前记录的照片吗？"), kSysHint, false))
        return;
    // During an edit only the field is emptied and no file is touched here; the change is stored
    // with the record.
    if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert) {
        q.setValue(QStringLiteral("PhotoPath"), QVariant());
    } else {
        // An error from the deletion or from the refresh is shown and ends the command before the
        // photo display is updated.
        try {
            DeleteContactPhoto(DM->ADOCM, AppPath, CurClientID);
            q.refresh();
        } catch (const std::exception &e) {
            msgError(QString::fromUtf8(e.what()));
            return;
        }
    }
    ShowPhoto();
}

// ======== deleting everything ========

void TFmain::BXItemDelAllClick() {
    if (UserGrade != 0) {
        msgBox(QStringLiteral("非管理员不能进行删除操作"), kSysHint, MsgIcon::Information);
        return;
    }
    if (!AddressBookActive())
        return;
    // The second question appears only after a yes to the first, and a no to either leaves
    // everything unchanged, including an edit under way.
    if (!msgYesNo(QStringLiteral(
                      "你确认要删除全部记录吗？\r\n\r\n所有联系人及其联系记录、附件和分组信息都将被删除！"),
                  kSysHint, false) ||
        !msgYesNo(QStringLiteral("删除后不能恢复，建议先备份数据库。\r\n\r\n真的要删除全部记录吗？"),
                  kSysHint, false))
        return;
    // An edit under way belongs to a record that is about to go.
    db::Dataset &q = DM->QryViewClient;
    if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert) {
        q.cancel();
        ReleaseAutoID();
    }
    RzSP2->setText(QStringLiteral("正在删除全部记录,请稍候......"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // -1 marks a failure, because 0 is a valid result when there was nothing to delete.
    int n = -1;
    QString error;
    try {
        n = DeleteAllClients(DM->ADOCM, RightsLevel);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // Placed after the catch so that it runs on both paths. Qt stacks override cursors, so each
    // one set needs its own restore.
    QApplication::restoreOverrideCursor();
    if (n < 0) {
        msgError(QStringLiteral("删除失败，记录没有改变：") + error);
        return;
    }
    // The queries, selection and list still refer to deleted contacts. They are emptied before the
    // refresh, and the editor is disabled as it has no record left.
    CloseContactQueries();
    FSelectedIDs.clear();
    ClearListRecords();
    PageControlM->setEnabled(false);
    ShowPhoto();
    actStRefreshExecute();
    RzSP1->setText(QStringLiteral("记录数为: 0"));
    RzSP2->setText(QStringLiteral(" 已删除 %1 条记录").arg(n));
}

void TFmain::BXItemDelAllClassClick() {
    if (UserGrade != 0) {
        msgBox(QStringLiteral("非管理员不能进行删除操作"), kSysHint, MsgIcon::Information);
        return;
    }
    // Contacts survive this command, so a pending edit is settled here and not cancelled as when
    // all records are deleted.
    if (!AddressBookActive() || !ResolvePendingEdit())
        return;
    if (!msgYesNo(QStringLiteral(
                      "你确认要删除全部分组吗？\r\n\r\n联系人记录不会被删除，但它们的分组信息都将被清除！"),
                  kSysHint, false))
        return;
    int n = -1;
    QString error;
    try {
        n = DeleteAllClasses(DM->ADOCM, RightsLevel);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // As above, only -1 is a failure; deleting 0 classes still refreshes and reports the count.
    if (n < 0) {
        msgError(QStringLiteral("删除失败，分组没有改变：") + error);
        return;
    }
    actStRefreshExecute();
    RzSP2->setText(QStringLiteral(" 已删除 %1 个分组").arg(n));
}

} // namespace qv
