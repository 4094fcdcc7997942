// The organiser pages of the main window's top page control: the diary (organiser/diary) and the text
// messages (organiser/sms) beside "通讯录", and the Diary menu's export and delete-all commands.
#include "Umain.h"

#include "DiaryStore.h"
#include "ModalHook.h"
#include "Msg.h"
#include "Udiary.h"
#include "UdiaryExport.h"
#include "Udm.h"
#include "Usms.h"

#include <QVBoxLayout>

namespace qv {

// Embeds a diary page and a text-message page in two tabs of pgcmenu, enables those tabs, and
// handles two diary commands. Later tab changes go through the currentChanged handler: it settles
// a pending diary edit, records the new page in FOrganiserPage, then reloads that page if the
// database is open. FOrganiserPage thus names the page last accepted, which the export command
// also consults before it opens its dialog.
void TFmain::InitOrganiserPages() {
    auto place = [](QWidget *sheet, QWidget *page) {
        auto *l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
    };
    FDiary = new TFdiary(TabSheetDiary);
    place(TabSheetDiary, FDiary);
    FSms = new TFsms(TabSheetSms);
    place(TabSheetSms, FSms);
    // Selected contacts come first, then the current one. With neither, the list is empty.
    FSms->SelectedClientIDs = [this] {
        if (!FSelectedIDs.isEmpty())
            return FSelectedIDs;
        return CurClientID.isEmpty() ? QStringList() : QStringList{CurClientID};
    };
    pgcmenu->setTabEnabled(pgcmenu->indexOf(TabSheetDiary), true);
    pgcmenu->setTabEnabled(pgcmenu->indexOf(TabSheetSms), true);

    // Each show reads the pages again: another copy of the program may have written meanwhile.
    connect(pgcmenu, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = pgcmenu->widget(index);
        // The signal arrives after the tab has changed, so FOrganiserPage still names the page
        // being left. If the diary edit stays unresolved the tab is put back, with signals blocked
        // so that this does not run the handler again.
        if (page != TabSheetDiary && FOrganiserPage == TabSheetDiary && !FDiary->ResolvePending()) {
            const QSignalBlocker block(pgcmenu);
            pgcmenu->setCurrentWidget(TabSheetDiary);
            return;
        }
        FOrganiserPage = page;
        if (!DM || !DM->ADOCM.isOpen())
            return;
        if (page == TabSheetDiary) {
            FDiary->ApplyUserGrade(UserGrade);
            FDiary->RefreshDiary();
        } else if (page == TabSheetSms) {
            FSms->RefreshSms();
        }
    });
    FOrganiserPage = pgcmenu->currentWidget();

    OnCommand(BXItemDiaryExport, [this] { BXItemDiaryExportClick(); });
    OnCommand(BXItemDiaryDelAll, [this] { BXItemDiaryDelAllClick(); });
}

void TFmain::BXItemDiaryExportClick() {
    // An unsettled diary edit stops the export before its dialog opens. On other tabs this was
    // already settled on leaving the diary.
    if (FDiary && FOrganiserPage == TabSheetDiary && !FDiary->ResolvePending())
        return;
    TFdiaryExport w(this);
    execModal(&w);
}

void TFmain::BXItemDiaryDelAllClick() {
    if (UserGrade != 0 || ReadOnlyMedia)
        return;
    if (!msgYesNo(QStringLiteral("你确定要删除全部日记吗？"), QStringLiteral("提示"), false))
        return;
    if (!msgYesNo(QStringLiteral("删除后将不能恢复，真的要删除全部日记吗？"), QStringLiteral("警告"), false))
        return;
    try {
        const int n = DeleteAllDiary(DM->ADOCM);
        msgBox(QStringLiteral("已删除全部日记，共 %1 篇。").arg(n), QStringLiteral("提示"),
               MsgIcon::Information);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("删除日记出错，日记未作改动：") + QString::fromUtf8(e.what()),
               QStringLiteral("提示"), MsgIcon::Critical);
        return;
    }
    if (FDiary) {
        // Reached only after a successful deletion. Discard comes before the refresh, since an
        // entry still being edited belongs to the deleted diary.
        FDiary->Discard();
        FDiary->RefreshDiary();
    }
}

} // namespace qv
