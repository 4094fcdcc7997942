// The contact-log page of the main window: showing, show all, search, add, edit, delete, the enabling
// rule of the row commands and the workbook export.
#include "AppFixture.h"

#include "UContact.h"
#include "UInputPages.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace qv;
using qvtest::AppTest;

namespace {

// Drives the contact-log page through the main window's own handlers and checks the result in the
// log dataset and in the CONTACT and XLOG tables. SetUp starts the program and then seeds two
// contacts: KH-1 with two log rows and KH-2 with one. The log dataset opens once contacts are
// loaded with openContacts() and the page is brought up with showPage(); after that it follows the
// current contact. Answers to questions and dialogs are queued before the command that asks, since
// the command blocks until it has them.
class ContactLogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES"
                    " ('KH-1', 'O''Neil', '2024-01-02', 0), ('KH-2', '李四', '2024-01-02', 0)");
        addLog("KH-1", "谈了报价");
        addLog("KH-1", "送了样品");
        // This row belongs to KH-2 but mentions KH-1's name, so a search for that name has to hit
        // one row by content and the others by contact name.
        addLog("KH-2", "O'Neil 介绍的");
    }
    db::Dataset &qc() { return DM->QryContact; }
    // The stored XClientName is deliberately different from the name in CLIENTINFO, so a test can
    // tell which of the two the page shows.
    void addLog(const QString &id, const QString &content) {
        conn().exec("INSERT INTO CONTACT (ClientID, ContactContent, ContactBeginTime, InputDate, XClientName)"
                    " VALUES (?, ?, '2024-03-04 09:30:00', '2024-03-04 10:00:00', 'old name')",
                    {id, content});
    }
    void showPage() { Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetContact); }
    QStringList contents() {
        QStringList out;
        for (int r = 0; r < qc().recordCount(); ++r)
            out << qc().valueAt(r, qc().fieldIndex("ContactContent")).toString();
        return out;
    }
    // The three states are folded into one result, so a failure says that some command differs but
    // not which one.
    bool rowCommands(bool edit, bool del, bool exportMenu) {
        return Fmain->actConEdit->isEnabled() == edit && Fmain->actConDelete->isEnabled() == del &&
               Fmain->BXSItemConExport->isEnabled() == exportMenu;
    }
};

} // namespace

TEST_F(ContactLogTest, FollowsTheCurrentContactWhenThePageIsShown) {
    openContacts();
    EXPECT_FALSE(qc().isActive()) << "the page is not shown";
    showPage();
    EXPECT_EQ(contents(), (QStringList{"谈了报价", "送了样品"}));
    // The row was stored with 'old name', so this value can only come from the contact's own
    // record.
    EXPECT_EQ(qc().text("XClientName"), "O'Neil") << "the contact's own name";
    EXPECT_TRUE(rowCommands(true, true, true));
    // Columns: the eleven of the page in their order, the rest hidden.
    QStringList shown;
    auto *h = Fmain->cxGridContactDB->horizontalHeader();
    // Walks the header by visual position and maps each to its logical column, because the hidden
    // flag and the caption are looked up by logical column while the expected list is in display
    // order.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!Fmain->cxGridContactDB->isColumnHidden(c))
            shown << Fmain->cxGridContactDB->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(shown, (QStringList{"联系人", "登记日期", "联系日期", "联系性质", "联系方式", "联系地点", "联系内容", "备注",
                                  "联系进程", "下次联系日期", "下次联系内容"}));
    // Rows count from 0, so this is KH-2; the log must follow without the page being shown again.
    DM->QryViewClient.moveTo(1);
    EXPECT_EQ(contents(), QStringList{"O'Neil 介绍的"});
    Fmain->actConViewAllExecute();
    EXPECT_EQ(qc().recordCount(), 3);
}

TEST_F(ContactLogTest, SearchWrapsTheShownRows) {
    // Before the page was ever shown the search leaves the grid empty.
    Fmain->BtnEdtCon->setText("报价");
    Fmain->btnSeachClick();
    EXPECT_FALSE(qc().isActive());

    openContacts();
    showPage();
    Fmain->BtnEdtCon->setText("   ");
    Fmain->btnSeachClick();
    EXPECT_EQ(qc().recordCount(), 2) << "blanks only match every shown row";
    // The surrounding blanks are trimmed before matching; taken literally, " 样品 " would not be
    // found in "送了样品".
    Fmain->BtnEdtCon->setText(" 样品 ");
    Fmain->btnSeachClick();
    EXPECT_EQ(contents(), QStringList{"送了样品"});
    EXPECT_TRUE(rowCommands(true, true, true));
    Fmain->BtnEdtCon->setText("没有的词");
    Fmain->btnSeachClick();
    EXPECT_EQ(qc().recordCount(), 0);
    EXPECT_TRUE(rowCommands(false, false, false));
    // The shown rows are those of all contacts after "显示全部"; an apostrophe is a plain character.
    Fmain->actConViewAllExecute();
    Fmain->BtnEdtCon->setText("O'Neil");
    Fmain->btnSeachClick();
    EXPECT_EQ(qc().recordCount(), 3) << "matches the name of KH-1's rows and the content of KH-2's";
    // An apostrophe pasted into SQL text would end the literal. Here it must match all three rows:
    // two through the name O'Neil and one through the content.
    Fmain->BtnEdtCon->setText("'");
    Fmain->btnSeachClick();
    EXPECT_EQ(qc().recordCount(), 3);
}

TEST_F(ContactLogTest, AContactWithoutARecordNumberGetsNoRowAndNoDialog) {
    // No contact list has been opened, so there is no current record number to attach a log row
    // to.
    Fmain->actConInsertExecute();
    EXPECT_EQ(messages(), QStringList{"当前记录没有编号，不能添加联系记录"});
    EXPECT_TRUE(takeModalLog().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONTACT"), 3);
}

TEST_F(ContactLogTest, AddAndEditThroughTheEntryDialog) {
    openContacts();
    showPage();
    // The handler plays the user inside the modal dialog. The cast to a reference throws if a
    // different dialog opens, so the wrong form cannot pass unnoticed.
    pushModalHandler([](QDialog &d) {
        auto &f = dynamic_cast<TFContact &>(d);
        EXPECT_EQ(f.Mode, 1);
        EXPECT_EQ(f.ClientID, "KH-1");
        EXPECT_EQ(f.EdtXClientName->text(), "O'Neil");
        f.MemoContactContent->setPlainText("第三次");
        f.btnOK->click();
        return f.result();
    });
    Fmain->actConInsertExecute();
    EXPECT_EQ(contents(), (QStringList{"谈了报价", "送了样品", "第三次"}));
    EXPECT_EQ(qc().text("ContactContent"), "第三次") << "the new row is focused";

    pushModalHandler([](QDialog &d) {
        auto &f = dynamic_cast<TFContact &>(d);
        EXPECT_EQ(f.Mode, 2);
        EXPECT_EQ(f.MemoContactContent->toPlainText(), "第三次");
        f.MemoContactContent->setPlainText("第三次，改过");
        f.btnOK->click();
        return f.result();
    });
    Fmain->actConEditExecute();
    // The three seeded rows come first, so the row added above has ContactID 4.
    EXPECT_EQ(conn().scalar("SELECT ContactContent FROM CONTACT WHERE ContactID = 4").toString(), "第三次，改过");

    // While a new contact is unsaved the page asks first; "否" goes on with the row unsaved.
    Fmain->BtnEmptyClick();
    // Kept now because the unsaved contact's identifier is needed for the count after the command
    // has run.
    const QString fresh = CurClientID;
    pushMsgAnswer(MsgNo);
    pushModalHandler([](QDialog &d) {
        dynamic_cast<TFContact &>(d).btnOK->click();
        return d.result();
    });
    Fmain->actConInsertExecute();
    EXPECT_EQ(messages(), QStringList{"当前添加的记录没有保存,是否要保存?"});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CONTACT WHERE ClientID = ?", {fresh}).toInt(), 1);
}

TEST_F(ContactLogTest, DeleteLogsOnlyWhatWasDeleted) {
    openContacts();
    showPage();
    pushMsgAnswer(MsgNo);
    Fmain->actConDeleteExecute();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONTACT"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XLOG WHERE Remark LIKE '删除了一条联系记录%'"), 0);

    // In "显示全部" the row of another contact names that contact.
    Fmain->actConViewAllExecute();
    // Third of the three rows, KH-2's, while the current contact is still KH-1. The log text must
    // therefore take the name from the row being deleted, not from the current contact.
    qc().moveTo(2);
    ASSERT_EQ(qc().text("ClientID"), "KH-2");
    pushMsgAnswer(MsgYes);
    Fmain->actConDeleteExecute();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONTACT"), 2);
    EXPECT_EQ(conn().scalar("SELECT Remark FROM XLOG ORDER BY ID DESC LIMIT 1").toString(),
              "删除了一条联系记录,联系人为\"李四\"");

    // Goes back from all contacts to the rows of KH-1, so the next deletion must be logged under
    // O'Neil.
    Fmain->ShowContactLog();
    pushMsgAnswer(MsgYes);
    Fmain->actConDeleteExecute();
    EXPECT_EQ(conn().scalar("SELECT Remark FROM XLOG ORDER BY ID DESC LIMIT 1").toString(),
              "删除了一条联系记录,联系人为\"O'Neil\"");
}

TEST_F(ContactLogTest, RowCommandsNeverGoBeyondTheUsersGrade) {
    openContacts();
    showPage();
    // Grade 0 may do everything, grade 1 may edit and export but not delete, and grade 2 gets none
    // of the three.
    struct Case {
        int grade;
        bool edit, del, exportMenu;
    } cases[] = {{0, true, true, true}, {1, true, false, true}, {2, false, false, false}};
    for (const Case &c : cases) {
        UserGrade = c.grade;
        Fmain->ApplyUserGrade(c.grade);
        // Must come after ApplyUserGrade, so that edit mode is requested under the new grade, and
        // before ShowContactLog, after which the commands are checked.
        Fmain->BXItemTEdit->setChecked(true); // a read-only role switches it off again
        Fmain->ShowContactLog();
        EXPECT_TRUE(rowCommands(c.edit, c.del, c.exportMenu)) << "grade " << c.grade;
        Fmain->actConViewAllExecute();
        EXPECT_TRUE(rowCommands(c.edit, c.del, c.exportMenu)) << "grade " << c.grade << " show all";
    }
    // No rows: all three off whatever the role.
    UserGrade = 0;
    // Back to the grade that allows everything, so that the empty table is the only reason left
    // for the commands to be off.
    Fmain->ApplyUserGrade(0);
    Fmain->BXItemTEdit->setChecked(true);
    conn().exec("DELETE FROM CONTACT");
    Fmain->ShowContactLog();
    EXPECT_TRUE(rowCommands(false, false, false));
}

TEST_F(ContactLogTest, ExportWritesAWorkbookAndOpensIt) {
    conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES ('KH-3', '没有记录')");
    openContacts("WHERE ClientID = 'KH-3'");
    showPage();
    // Forgets files opened earlier, so the sizes checked below count this test's exports alone.
    opened.clear();
    Fmain->ExportCurrentContactLog();
    EXPECT_EQ(messages(), QStringList{"当前没有联系记录可以输出"});
    Fmain->FSelectedIDs.clear();
    Fmain->ExportSelectedContactLog();
    EXPECT_EQ(messages(), QStringList{"当前没有联系人记录被选中!"});
    Fmain->FSelectedIDs = QStringList{"KH-3"};
    // KH-3 is selected but has no log rows, which gives the message for an empty result rather
    // than the one for an empty selection.
    Fmain->ExportContactLogToExcel(conn(), 2);
    EXPECT_EQ(messages(), QStringList{"当前没有联系记录可以输出"});
    EXPECT_TRUE(opened.isEmpty()) << "an export without rows starts nothing";

    Fmain->FSelectedIDs = QStringList{"KH-2", "KH-1"};
    Fmain->ExportContactLogToExcel(conn(), 2);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(".xlsx"));
    QFile f(opened[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK; this shows a real
    // workbook was written, not just a file with the right ending.
    EXPECT_EQ(f.read(2), "PK");
    // Closed before removal, since Windows does not delete a file that is still open.
    f.close();
    QFile::remove(opened[0]);
    Fmain->ExportContactLogToExcel(conn(), 3);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(Fmain->RzSP2->text(), " 共输出 3 条联系记录");
    QFile::remove(opened[1]);
}
