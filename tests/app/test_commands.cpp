// Every command of the main window works for an administrator: walking the menus, tool bars and
// pop-up menus after start-up finds none disabled except where the window's state says so.
#include "AppFixture.h"
#include "Udiary.h"

#include <QMenuBar>
#include <QToolBar>

#include <map>

using namespace qv;
using qvtest::AppTest;

namespace {

void collect(QMenu *menu, QList<QAction *> &out) {
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || out.contains(a))
            continue;
        out << a;
        if (a->menu())
            collect(a->menu(), out);
    }
}

QList<QAction *> allCommands(TFmain &w) {
    QList<QAction *> all;
    for (QAction *a : w.menuBar()->actions()) {
        all << a;
        if (a->menu())
            collect(a->menu(), all);
    }
    for (QToolBar *tb : w.findChildren<QToolBar *>())
        for (QAction *a : tb->actions())
            if (!a->isSeparator() && !all.contains(a))
                all << a;
    for (QMenu *m : w.findChildren<QMenu *>())
        collect(m, all);
    return all;
}

bool noDiaryEntry() {
    return !Fmain->FDiary || !Fmain->FDiary->CurrentEntry().has_value();
}

bool noContactLogRows() {
    return !DM->QryContact.isActive() || DM->QryContact.isEmpty();
}

// Commands that the window's state disables, with the state that explains it.
const std::map<QString, std::function<bool()>> kStateRules{
    {"actConEdit", noContactLogRows},
    {"actConDelete", noContactLogRows},
    {"BXSItemConExport", noContactLogRows},
    {"actDiarySave", noDiaryEntry},
    {"actDiaryDelete", noDiaryEntry},
    {"actDiarySafe", noDiaryEntry},
    {"actDiaryRange", noDiaryEntry},
};


} // namespace

TEST_F(AppTest, EveryCommandIsEnabledForAnAdministrator) {
    addUser("root", "pw", 0, 100);
    pushModalHandler(loginAs("root", "pw"));
    ASSERT_TRUE(start());
    settle();
    takeMsgLog();
    ASSERT_EQ(UserGrade, 0);
    // The class tree's refresh waits for its loader thread.
    EXPECT_TRUE(QTest::qWaitFor([] { return Fmain->actStRefresh->isEnabled(); }, 10000));
    const QList<QAction *> all = allCommands(*Fmain);
    ASSERT_GT(all.size(), 100);
    QStringList off;
    for (QAction *a : all) {
        if (a->isEnabled())
            continue;
        const auto rule = kStateRules.find(a->objectName());
        if (rule != kStateRules.end() && rule->second())
            continue;
        off << a->objectName() + " " + a->text();
    }
    EXPECT_TRUE(off.isEmpty()) << "disabled without a reason of state: " << off.join(", ").toStdString();
}
