// TFmain: the export window, the print window and the business-card layouts of the card page and
// their designer.
#include "Umain.h"

#include "ModalHook.h"
#include "Msg.h"
#include "UCardDesign.h"
#include "UInputPages.h"
#include "Udm.h"
#include "Uexport.h"
#include "Uprint.h"

namespace qv {

namespace {

// What the two windows work on, as the main window stands now.
ContactSource CurrentSource(const QStringList &selected, const QString &current) {
    ContactSource s;
    s.selectedIDs = selected;
    if (s.selectedIDs.isEmpty() && !current.isEmpty())
        s.selectedIDs << current;
    s.classSQL = ClassSQL;
    s.orderBy = OrderBySQL;
    s.rightsLevel = RightsLevel;
    s.scope = selected.size() > 1 ? ContactScope::Selected
              : ClassSQL.isEmpty() ? ContactScope::All
                                   : ContactScope::CurrentClass;
    return s;
}

} // namespace

void TFmain::InitExchange() {
    BXItemCardDesign = newAction(QStringLiteral("BXItemCardDesign"), QStringLiteral("名片样式设计..."));
    mnuTool->insertAction(BXItemCapture, BXItemCardDesign);
    mnuTool->insertSeparator(BXItemCapture);
    OnCommand(BXItemExport, [this] { BXItemExportClick(); });
    OnCommand(BXItemTPrint, [this] { BXItemTPrintClick(); });
    OnCommand(BXItemCardDesign, [this] { BXItemCardDesignClick(); });
    // The card page takes the layout when it is first shown and whenever the style changes.
    connect(PageControlM, &QTabWidget::currentChanged, this, [this] {
        if (PageControlM->currentWidget() == TabSheetCard)
            ApplyCardStyle();
    });
}

void TFmain::ApplyCardStyle() {
    if (!FInputPages || !FInputPages->CardView)
        return;
    const QString style = FCardStyle.isEmpty() ? QString::fromLatin1(kDefaultCardStyle) : FCardStyle;
    if (style == FCardStyleShown)
        return;
    FCardStyleShown = style;
    QString problem;
    FInputPages->CardView->setCardLayout(CardLayoutForStyle(AppPath, style, &problem), CardsFolder(AppPath));
    if (!problem.isEmpty())
        msgWarning(problem);
}

void TFmain::BXItemExportClick() {
    if (UserGrade != 0) {
        msgWarning(QStringLiteral("只有管理员可以导出数据。"));
        return;
    }
    TFexport w(CurrentSource(FSelectedIDs, CurClientID), this);
    execModal(&w);
}

void TFmain::BXItemTPrintClick() {
    if (FPrintWindow) {
        FPrintWindow->raise();
        FPrintWindow->activateWindow();
        return;
    }
    auto *w = new TFprint(CurrentSource(FSelectedIDs, CurClientID), this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    FPrintWindow = w;
    w->show();
}

void TFmain::BXItemCardDesignClick() {
    ApplyCardStyle();
    TCardContact sample;
    if (FInputPages && FInputPages->CardView) {
        FInputPages->fillCard();
        sample = FInputPages->CardView->contact();
    }
    TFCardDesign w(sample, FCardStyle, this);
    connect(&w, &TFCardDesign::styleChosen, this, [this](const QString &file) {
        FCardStyle = file;
        FCardStyleShown.clear();
        ApplyCardStyle();
        if (FInputPages)
            FInputPages->fillCard();
    });
    execModal(&w);
    // A saved change of the layout in use shows at once.
    FCardStyleShown.clear();
    ApplyCardStyle();
}

} // namespace qv
