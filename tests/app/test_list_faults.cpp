// Faults of the contact list found after it was built: the pinyin tabs over the list view.
#include "ListFixture.h"

using namespace qv;
using qvtest::ListTest;

// Clicks through four pinyin tabs over three contacts of one class and checks, after each, the
// rows left in FListRecords and the count shown in RzSP1. The tab must work on the list view,
// hence view style 2 and a focused class first.
TEST_F(ListTest, PinyinTabsFilterTheListView) {
    seed([](db::Connection &c) {
        addClass(c, 1, 0, "朋友");
        addContact(c, "K1", "张三", 1, "朋友", "ZS", "男");
        addContact(c, "K2", "李四", 1, "朋友", "LS", "女");
        addContact(c, "K3", "张飞", 1, "朋友", "ZF", "男");
    });
    startAndLoad();
    Fmain->SetViewStyle(2);
    focus(node(1));
    ASSERT_EQ(Fmain->FListRecords.size(), 3u);
    // Tab 0 shows everyone; a letter's tab is its distance from 'A' plus one, so L is 12 and Z is
    // 26.
    const struct {
        int tab;
        QStringList names;
    } cases[] = {
        {0, {"李四", "张飞", "张三"}},
        {'Z' - 'A' + 1, {"张飞", "张三"}},
        {'L' - 'A' + 1, {"李四"}},
        {'Q' - 'A' + 1, {}},
    };
    for (const auto &c : cases) {
        Fmain->PCPYfilterChange(c.tab);
        QStringList names;
        for (const auto &r : Fmain->FListRecords)
            names << r.Name;
        // Both sides are sorted because only membership counts here, not row order.
        names.sort();
        QStringList want = c.names;
        want.sort();
        EXPECT_EQ(names, want) << c.tab;
        EXPECT_EQ(Fmain->RzSP1->text(), QStringLiteral(" 记录数为: %1").arg(want.size())) << c.tab;
    }
}
