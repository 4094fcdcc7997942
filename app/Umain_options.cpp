// The main window's options commands: the options dialog from the tool bar, the tools menu, the tray
// menu and the search settings command, and what its OK changes in the running window.
#include "Umain.h"

#include "ModalHook.h"
#include "USingleInstance.h"
#include "Udm.h"
#include "Uremind.h"
#include "Uset.h"

namespace qv {

void TFmain::InitOptions() {
    OnCommand(BXItemTOption, [this] { BXItemOptionClick(TFset::PageGeneral); });
    OnCommand(BXItemOption, [this] { BXItemOptionClick(TFset::PageGeneral); });
    OnCommand(pmMinOption, [this] { BXItemOptionClick(TFset::PageGeneral); });
    OnCommand(BXItemFindSet, [this] { BXItemOptionClick(TFset::PageSearch); });
}

void TFmain::BXItemOptionClick(int page) {
    const bool sysNodes = IsViewSysNode;
    TFset w(page, this);
    if (execModal(&w) != QDialog::Accepted)
        return;
    if (w.fieldsChanged()) {
        CreateGridColumns();
        ReloadContacts();
    }
    if (IsViewSysNode != sysNodes)
        actStRefreshExecute();
    ApplyOptions();
}

void TFmain::ApplyOptions() {
    if (hvOne && hvOne->Enabled() != IsRunOne)
        hvOne->SetEnabled(IsRunOne);
    if (FRemind)
        FRemind->SettingsChanged();
}

} // namespace qv
