// The main window opens the record tools with what they need, and only for the roles that may use them.
#include "AppFixture.h"

#include "Ubak.h"

#include <QTabWidget>

using namespace qv;
using qvtest::AppTest;

TEST_F(AppTest, RecordToolsOpenFromTheMenus) {
    ASSERT_TRUE(start());
    settle();
    takeModalLog();
    for (QAction *a : {Fmain->BXItemBackup, Fmain->BXItemRestore, Fmain->BXItemRepair, Fmain->BXItemBatch,
                       Fmain->BXItemReplace}) {
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    EXPECT_EQ(takeModalLog(), (QStringList{"Fbak", "Fbak", "FRepair", "Fbatch", "FReplace"}));

    // The restore page is the one the restore command opens.
    int page = -1;
    pushModalHandler([&](QDialog &d) {
        if (auto *tabs = d.findChild<QTabWidget *>())
            page = tabs->currentIndex();
        return QDialog::Rejected;
    });
    Fmain->BXItemRestore->trigger();
    EXPECT_EQ(page, TFbak::PageRestore);

    // Ordinary users may not run them (administrators only).
    Fmain->ApplyUserGrade(1);
    for (QAction *a : {Fmain->BXItemBackup, Fmain->BXItemRestore, Fmain->BXItemBatch, Fmain->BXItemReplace})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}
