// TFmain: the class tree VSTreeSort, its loader and the class commands (app/UClassTree.h does the
// work; this file wires it into the window), and "修改查看权限" of the current contact.
#include "Umain.h"

#include "AutoClose.h"
#include "Msg.h"
#include "UClassTree.h"
#include "URange.h"
#include "Udm.h"

namespace qv {

void TFmain::InitTree() {
    if (!DM)
        return;
    FClassTree = new TClassTree(VSTreeSort, &DM->ADOCM, this);
    TClassTree::Actions a;
    a.actStAdd = actStAdd;
    a.actStAddSub = actStAddSub;
    a.actStEdit = actStEdit;
    a.actStDel = actStDel;
    a.actStUp = actStUp;
    a.actStDown = actStDown;
    a.actStRefresh = actStRefresh;
    a.actStExprend = actStExprend;
    a.actStCollapse = actStCollapse;
    a.actStCollapseOne = actStCollapseOne;
    a.actStRange = actStRange;
    FClassTree->setActions(a);
    // The tree (a child made once, above) is captured itself: the sanitizer build took the window
    // pointer captured beside a member-function pointer for a broken object.
    TClassTree *tree = FClassTree;
    for (const auto &command : FClassTree->commands()) {
        const auto fn = command.second;
        OnCommand(command.first, [tree, fn] { (tree->*fn)(); });
    }
    OnToggle(actStCollapseOne, [this](bool on) {
        FCollapseOne = on;
        FClassTree->setCollapseOne(on);
    });
    OnCommand(actRange, [this] { actRangeExecute(); });

    FClassTree->statusPane = RzSP2;
    FClassTree->progress = RzPS;
    FClassTree->addressBookActive = [this] { return pgcmenu->currentWidget() == TabSheetAddress; };
    FClassTree->focusChanged = [this](TCatalogItem *node) { VSTreeSortFocusChanged(node); };
    FClassTree->contactsDropped = [this](TCatalogItem *target, bool replace) {
        AddRecordsToClass(FSelectedIDs, target->Data.ID, replace, target->Data.Caption);
    };
    FClassTree->contactSources = {ListViewM, cxGDB};
}

void TFmain::actStRefreshExecute() {
    if (FClassTree)
        FClassTree->actStRefreshExecute();
}

void TFmain::CloseTree() {
    if (FClassTree)
        FClassTree->StopTreeFill();
}

void TFmain::actRangeExecute() {
    if (UserGrade != 0) {
        SetDlgAutoClose(DlgAutoCloseTime, true);
        msgBox(QStringLiteral("非管理员不能修改\"查看权限\""), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    db::Dataset &q = DM->QryViewClient;
    if (!PageControlM->isEnabled() || !FEditMode || !q.isActive() || q.recNo() < 0 ||
        !q.hasField(QStringLiteral("RangeEdit")))
        return;
    int range = q.value(QStringLiteral("RangeEdit")).toInt();
    if (!TfRange::Edit(range, this))
        return;
    const bool browsing = q.state() == db::Dataset::State::Browse;
    try {
        q.setValue(QStringLiteral("RangeEdit"), range); // an edited or inserted row keeps its state
        if (browsing)
            q.post();
    } catch (const std::exception &e) {
        if (browsing)
            q.cancel();
        msgError(QString::fromUtf8(e.what()));
    }
}

} // namespace qv
