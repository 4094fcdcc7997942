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

#include <QEvent>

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
    s.scope = selected.size() > 1  ? ContactScope::Selected
              : ClassSQL.isEmpty() ? ContactScope::All
                                   : ContactScope::CurrentClass;
    return s;
}

// Calls back each time the watched widget is shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(std::function<void()> onShow, QObject *parent)
        : QObject(parent), m_onShow(std::move(onShow)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            m_onShow();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onShow;
};

} // namespace

void TFmain::InitExchange() {
    BXItemCardDesign = newAction(QStringLiteral("BXItemCardDesign"), QStringLiteral("名片样式设计..."));
    mnuTool->insertAction(BXItemCapture, BXItemCardDesign);
    mnuTool->insertSeparator(BXItemCapture);
    OnCommand(BXItemExport, [this] { BXItemExportClick(); });
    OnCommand(BXItemTPrint, [this] { BXItemTPrintClick(); });
    OnCommand(BXItemCardDesign, [this] { BXItemCardDesignClick(); });
    // The card page takes the layout whenever it is shown (the style may have changed meanwhile).
    TabSheetCard->installEventFilter(new ShowWatcher([this] { ApplyCardStyle(); }, TabSheetCard));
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
