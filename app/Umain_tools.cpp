// The main window's record tools: backup, restore and compaction, batch edit and class reassignment,
// replace (the repair is in Umain_records.cpp). The windows live in tools/; here they get what they need of the main window.
#include "Umain.h"

#include "ModalHook.h"
#include "RecordScope.h"
#include "UReplace.h"
#include "Ubak.h"
#include "Ubatch.h"
#include "Udm.h"

namespace qv {

void TFmain::InitTools() {
    OnCommand(BXItemBackup, [this] { OpenBackupWindow(TFbak::PageBackup); });
    OnCommand(BXItemRestore, [this] { OpenBackupWindow(TFbak::PageRestore); });
    OnCommand(BXItemBatch, [this] { BXItemBatchClick(); });
    OnCommand(BXItemReplace, [this] { BXItemReplaceClick(); });
}

void TFmain::OpenBackupWindow(int page) {
    TFbak w(page, this);
    // A restore of the oldest backup kind brings ClassView texts without classes.
    w.OnAutoAddSort = [this] {
        FSelectedOnly = false;
        NAutoAddsortClick();
    };
    w.OnRestored = [this] { ReloadAfterDatabaseReplaced(); };
    execModal(&w);
}

void TFmain::BXItemBatchClick() {
    TFbatch w(FSelectedIDs, ViewQueryOf(DM->QryViewClient), this);
    w.OnRecordsChanged = [this] { ReloadContacts(); };
    execModal(&w);
}

void TFmain::BXItemReplaceClick() {
    TFReplace w(FSelectedIDs, ViewQueryOf(DM->QryViewClient), this);
    w.OnRecordsChanged = [this] { ReloadContacts(); };
    execModal(&w);
}

} // namespace qv
