// The main window's attachment page commands, the operation-log viewer and the database repair. The
// windows live in tools/attach, tools/log and tools/repair; here they get their commands and roles.
#include "Umain.h"

#include "ModalHook.h"
#include "UAttach.h"
#include "URepair.h"
#include "Udm.h"
#include "Ulog.h"

#include <QTableView>

namespace qv {

void TFmain::InitRecords() {
    // Attachment page: its tool bar, pop-up and the drops on its list.
    actAttAdd = newAction(QStringLiteral("actAttAdd"), QStringLiteral("添加附件..."), QStringLiteral("添加"));
    actAttOpen = newAction(QStringLiteral("actAttOpen"), QStringLiteral("打开附件"), QStringLiteral("打开"));
    actAttSave = newAction(QStringLiteral("actAttSave"), QStringLiteral("另存为..."));
    actAttRename = newAction(QStringLiteral("actAttRename"), QStringLiteral("重命名..."));
    actAttRemark = newAction(QStringLiteral("actAttRemark"), QStringLiteral("备注..."));
    actAttDel = newAction(QStringLiteral("actAttDel"), QStringLiteral("删除附件"), QStringLiteral("删除"));
    tbAttach->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmAttach = new QMenu(this);
    pmAttach->setObjectName(QStringLiteral("pmAttach"));
    for (QAction *a : {actAttAdd, actAttOpen, actAttSave, actAttRename, actAttRemark, actAttDel}) {
        tbAttach->addAction(a);
        pmAttach->addAction(a);
    }
    cxGridAttachDB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridAttachDB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmAttach->popup(cxGridAttachDB->viewport()->mapToGlobal(p)); });

    FAttachPage = new TAttachPage(cxGridAttachDB, &DM->qryAttach, this);
    FAttachPage->CurrentClientID = [this]() -> QString {
        // A record being inserted or edited is saved first: its attachments belong to a stored contact.
        if (DM->QryViewClient.state() != db::Dataset::State::Browse)
            return {};
        return CurClientID;
    };
    FAttachPage->ContactName = [] { return GetClientName(DM->ADOCM, CurClientID); };
    FAttachPage->Refresh = [this] { RefreshAttachments(); };
    FAttachPage->CanAdd = [this] { return actAttAdd->isEnabled(); };
    OnCommand(actAttAdd, [this] { FAttachPage->AddClick(); });
    OnCommand(actAttOpen, [this] { FAttachPage->OpenClick(); });
    OnCommand(actAttSave, [this] { FAttachPage->SaveClick(); });
    OnCommand(actAttRename, [this] { FAttachPage->RenameClick(); });
    OnCommand(actAttRemark, [this] { FAttachPage->RemarkClick(); });
    OnCommand(actAttDel, [this] { FAttachPage->DeleteClick(); });

    // "操作日志..." follows the repair in the Tools menu.
    BXItemLog = newAction(QStringLiteral("BXItemLog"), QStringLiteral("操作日志..."));
    const QList<QAction *> tools = mnuTool->actions();
    const qsizetype at = tools.indexOf(BXItemRepair);
    mnuTool->insertAction(at >= 0 && at + 1 < tools.size() ? tools[at + 1] : nullptr, BXItemLog);
    OnCommand(BXItemLog, [this] { BXItemLogClick(); });
    OnCommand(BXItemRepair, [this] { BXItemRepairClick(); });
}

void TFmain::ApplyRecordsGrade(int grade) {
    if (!FAttachPage)
        return; // before InitRecords
    const bool writer = grade <= 1;
    // Reading an attachment changes nothing: browsing (which uses the read-only rules) keeps it, a
    // read-only user does not have it, as with the photo commands.
    const bool reader = UserGrade <= 1 && !ReadOnlyMedia;
    for (QAction *a : {actAttOpen, actAttSave})
        SetCommandAllowed(a, reader);
    for (QAction *a : {actAttAdd, actAttRename, actAttRemark})
        SetCommandAllowed(a, writer);
    SetCommandAllowed(actAttDel, grade == 0);
    SetCommandAllowed(BXItemLog, writer);
}

void TFmain::BXItemRepairClick() {
    TFRepair w(this);
    w.OnRepaired = [this] { ReloadAfterDatabaseReplaced(); };
    execModal(&w);
}

void TFmain::ReloadAfterDatabaseReplaced() {
    // Every query still holds rows of the old content: the editor waits for a class to be chosen.
    CloseContactQueries();
    PageControlM->setEnabled(false);
    actStRefreshExecute();
}

void TFmain::BXItemLogClick() {
    TFlog w(this);
    execModal(&w);
}

} // namespace qv
