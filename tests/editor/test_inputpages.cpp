// The input pages built from the field-name table: editors, binding, read-only state, slots.
#include "EditorFixture.h"
#include "UInputPages.h"
#include "URecordCheck.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QTest>

using namespace qv;

namespace {

// Types text as key presses, Chinese included (QTest's key clicks take Latin-1 only).
void typeText(QWidget *w, const QString &text) {
    // Each character is sent as a press of its own with key code 0, so the editor has just the
    // text to go by. sendEvent delivers at once, and the edit is done when the call returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

struct InputPages : qvtest::EditorDb {
    QWidget host;
    QWidget *pages[6] = {};
    std::unique_ptr<TInputPages> ip;

    // The pages object works on a query inside the data module, so it is released before the base
    // class tears down.
    void TearDown() override {
        ip.reset();
        EditorDb::TearDown();
    }

    void build(QStringList customSlots = {}) {
        // The host is the parent of all six pages and deletes them with itself.
        for (auto &p : pages)
            p = new QWidget(&host);
        // The names are set before building because the pages' inner widgets are looked up by them
        // later: the scroll area of TabSheetNormal is found as TabSheetNormalScroll.
        pages[0]->setObjectName("TabSheetNormal");
        pages[1]->setObjectName("TabSheetPerson");
        pages[2]->setObjectName("TabSheetCo");
        pages[3]->setObjectName("TabSheetInput");
        ip = std::make_unique<TInputPages>(&dm->QryViewClient, ReadInputFields(conn()), customSlots);
        ip->buildCommon(pages[0]);
        ip->buildPersonal(pages[1]);
        ip->buildCompany(pages[2]);
        ip->buildFastInput(pages[3]);
        ip->buildCard(pages[4]);
        ip->buildDetail(pages[5]);
    }
    // Called after build() in these tests, so the editors are already bound and fill themselves
    // when the query opens.
    void openContacts() {
        dm->QryViewClient.setSql("SELECT * FROM CLIENTINFO ORDER BY ClientID");
        dm->QryViewClient.open();
    }
    // The search runs through the whole host, so an editor is found whichever page it sits on,
    // shown or not.
    template <class T> T *find(const char *name) { return host.findChild<T *>(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(InputPages, BuildsNamedEditorsFromTheFieldNameTable) {
    build();
    for (const char *name : {"cxClientID", "cxClientName", "cxHClientName", "cxClassView", "btnEdtAutoID", "cxEF1",
                             "cxEF2", "cxEF3", "cxEF4", "cxClientSex", "cxCOName", "cxCCOProvince", "cxCCOArea",
                             "cxCCOCity", "cxCCOPost", "cxHomeProvince", "cxHomeArea", "cxHomeCity", "cxHomePost",
                             "cxIDNumber", "cxLastDateView", "EdtYearCn", "cboxCnMonth", "cboxCnDay", "Memo1", "Memo2"})
        EXPECT_NE(host.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // The members and the object names must lead to the same widgets, since code may reach an
    // editor either way.
    EXPECT_EQ(ip->cxClientName, find<TDBEdit>("cxClientName"));
    EXPECT_EQ(ip->cxHClientName, find<TDBEdit>("cxHClientName"));
    // Remarks are memos, dates date boxes, the ID box never writable.
    EXPECT_NE(find<TDBMemo>("cxRemark"), nullptr);
    EXPECT_NE(find<TDBMemo>("cxCORemark"), nullptr);
    EXPECT_NE(find<TDBDateEdit>("cxBirthday"), nullptr);
    // With no custom slots given, the first slot holds MobileTel and the fourth COFax. The array
    // counts from 0 and the object names from 1, so cxEF[0] is cxEF1.
    EXPECT_EQ(ip->linkOf(ip->cxEF[0])->field(), "MobileTel");
    EXPECT_EQ(ip->linkOf(ip->cxEF[3])->field(), "COFax");
    EXPECT_EQ(ip->captionOf("ClientName"), "姓名");
    // Hidden fields (InputClass -1) get no editor.
    EXPECT_TRUE(ip->linksOf("IsSelect").isEmpty());
    EXPECT_TRUE(ip->linksOf("CnBirthday").isEmpty());
}

TEST_F(InputPages, CustomSlotsFollowTheSettingsAndFallBack) {
    build({"QQ", "Email", "HomeTel", "NoSuchField"});
    EXPECT_EQ(ip->linkOf(ip->cxEF[0])->field(), "QQ");
    EXPECT_EQ(ip->linkOf(ip->cxEF[1])->field(), "Email");
    EXPECT_EQ(ip->linkOf(ip->cxEF[2])->field(), "HomeTel");
    // NoSuchField isn't in the field table, so the fourth slot keeps its usual COFax, while the
    // three valid names before it still take effect.
    EXPECT_EQ(ip->linkOf(ip->cxEF[3])->field(), "COFax");
}

TEST_F(InputPages, TypingPutsTheRowIntoEditAndEveryBoundEditorFollows) {
    addContact("KH-1", "张三", "13900000000");
    addContact("KH-2", "李四");
    build();
    openContacts();
    EXPECT_EQ(ip->cxClientName->text(), "张三");
    EXPECT_EQ(ip->cxEF[0]->text(), "13900000000");
    ip->setReadOnly(false);
    // A widget takes keyboard focus only in a visible window.
    host.show();
    ip->cxClientName->setFocus();
    // The cursor goes to the end without selecting, so the typed character is added to 张三 and
    // replaces nothing.
    ip->cxClientName->end(false);
    typeText(ip->cxClientName, "丰");
    EXPECT_EQ(dm->QryViewClient.state(), db::Dataset::State::Edit);
    EXPECT_EQ(dm->QryViewClient.text("ClientName"), "张三丰");
    // Both name editors are bound to ClientName, so typing in one shows in the other straight
    // away. Cancelling the edit brings the old name back in both.
    EXPECT_EQ(ip->cxHClientName->text(), "张三丰");
    dm->QryViewClient.cancel();
    EXPECT_EQ(ip->cxHClientName->text(), "张三");
    // The first key press puts the row into Edit, which reloads every editor: the typed text stays.
    ip->cxClientName->selectAll();
    typeText(ip->cxClientName, "O'Neil");
    EXPECT_EQ(ip->cxClientName->text(), "O'Neil");
    EXPECT_EQ(dm->QryViewClient.text("ClientName"), "O'Neil");
    dm->QryViewClient.cancel();
    dm->QryViewClient.moveTo(1);
    EXPECT_EQ(ip->cxClientName->text(), "李四");
    // KH-2 has no mobile number, and the box must be emptied when the row changes, not keep the
    // number of KH-1.
    EXPECT_EQ(ip->cxEF[0]->text(), "");

    // Read-only editors change nothing; the identifier box never takes typing.
    ip->setReadOnly(true);
    QTest::keyClicks(ip->cxClientName, "x");
    // The key press must neither change the text nor put the row into Edit.
    EXPECT_EQ(dm->QryViewClient.state(), db::Dataset::State::Browse);
    EXPECT_FALSE(ip->EdtYearCn->isEnabled());
    ip->setReadOnly(false);
    EXPECT_TRUE(ip->EdtYearCn->isEnabled());
    // The identifier box refuses typing even while the other editors are writable.
    QTest::keyClicks(ip->cxClientID, "9");
    EXPECT_EQ(dm->QryViewClient.state(), db::Dataset::State::Browse);
    EXPECT_EQ(ip->cxClientID->text(), "KH-2");
}

TEST_F(InputPages, DateBoxStoresWholeDatesOnly) {
    addContact("KH-1", "张三");
    build();
    openContacts();
    ip->setReadOnly(false);
    host.show();
    auto *birthday = find<TDBDateEdit>("cxBirthday");
    birthday->setFocus();
    QTest::keyClicks(birthday, "1990-05");
    EXPECT_EQ(dm->QryViewClient.state(), db::Dataset::State::Edit);
    // Half a date puts the row into Edit but stores nothing; the field gets its value only when
    // "-06" completes it to 1990-05-06.
    EXPECT_TRUE(dm->QryViewClient.value("Birthday").isNull());
    QTest::keyClicks(birthday, "-06");
    EXPECT_EQ(dm->QryViewClient.text("Birthday"), "1990-05-06");
    birthday->selectAll();
    QTest::keyClicks(birthday, "1990-02-30");
    // Focus never leaves the box here, so the signal is sent by hand. 30 February doesn't exist,
    // and the box goes back to the last stored date.
    emit birthday->editingFinished();
    EXPECT_EQ(birthday->text(), "1990-05-06");
    birthday->clear();
    // clear() changes the text without sending textEdited, which Qt keeps for changes made by the
    // user, so it is sent by hand. An empty box stores null.
    emit birthday->textEdited({});
    EXPECT_TRUE(dm->QryViewClient.value("Birthday").isNull());
}

TEST_F(InputPages, StylesAndDetail) {
    addContact("KH-1", "张三", "13900000000", "某某公司");
    build();
    openContacts();
    ip->setEditStyle(3);
    EXPECT_TRUE(pages[0]->styleSheet().contains("border-bottom"));
    ip->setEditStyle(1);
    EXPECT_TRUE(pages[0]->styleSheet().contains("border: 1px solid"));
    ip->setEditStyle(7); // no such kind: unchanged
    EXPECT_EQ(ip->editStyle(), 1);
    ip->fillDetail();
    EXPECT_TRUE(ip->Memo1->toPlainText().contains("姓名：张三"));
    EXPECT_TRUE(ip->Memo2->toPlainText().contains("单位名称：某某公司"));
    ip->fillCard();
    EXPECT_TRUE(ip->CardView->plainText().contains("张三"));
    EXPECT_TRUE(ip->CardView->plainText().contains("手机：13900000000"));
    // The text is split over the year, month and day boxes, and reading them must give the same
    // text back.
    FillLunarBoxes(*ip, "1980正月初一");
    EXPECT_EQ(ip->EdtYearCn->text(), "1980");
    EXPECT_EQ(ip->cboxCnMonth->currentText(), "正月");
    EXPECT_EQ(ReadLunarBoxes(*ip), "1980正月初一");
    // A leap month carries 闰 before its name, and that mark has to survive the way through the
    // boxes.
    FillLunarBoxes(*ip, "1990闰四月初二");
    EXPECT_EQ(ReadLunarBoxes(*ip), "1990闰四月初二");
    ClearLunarBoxes(*ip);
    // Cleared boxes read as empty text, not as a date with parts missing.
    EXPECT_EQ(ReadLunarBoxes(*ip), "");
}

TEST_F(InputPages, PairsFlowIntoAsManyColumnsAsThePageHolds) {
    build();
    auto *scroll = host.findChild<QScrollArea *>("TabSheetNormalScroll");
    ASSERT_NE(scroll, nullptr);
    auto *grid = qobject_cast<QGridLayout *>(scroll->widget()->layout());
    ASSERT_NE(grid, nullptr);
    // Gives the grid column of a widget, which shows how many pairs the layout has put side by
    // side.
    auto columnOf = [&](QWidget *w) {
        int row, col, rs, cs;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rs, &cs);
        return col;
    };
    host.resize(1000, 500);
    host.show();
    pages[0]->show();
    for (const auto &[width, columns] : {std::pair{900, 3}, std::pair{460, 2}, std::pair{250, 1}}) {
        pages[0]->resize(width, 400);
        // The layout follows the new width through events, so these have to be handled before any
        // positions are read.
        QApplication::processEvents();
        int widest = 0;
        // These four editors come early on the page, enough to fill a first row at the greatest
        // width of three pairs.
        for (const char *name : {"cxClientID", "cxClientName", "btnEdtAutoID", "cxEF1"})
            widest = std::max(widest, columnOf(host.findChild<QWidget *>(QString::fromLatin1(name))));
        // A pair takes two grid columns with the editor in the second. Three pairs put the last
        // editor in column 5, two in column 3 and one in column 1.
        EXPECT_EQ(widest, columns * 2 - 1) << "width " << width;
        // Memos span every column below the pairs.
        for (auto *memo : scroll->widget()->findChildren<TDBMemo *>(QString(), Qt::FindDirectChildrenOnly)) {
            int row, col, rs, cs;
            grid->getItemPosition(grid->indexOf(memo), &row, &col, &rs, &cs);
            // A memo leaves out one grid column and covers the rest: 5 of 6 with three pairs, 1 of
            // 2 with a single pair. The span must be set again whenever the number of pairs
            // changes.
            EXPECT_EQ(cs, columns * 2 - 1) << memo->objectName().toStdString();
        }
    }
}
