// The record editor of the main window: current record, add empty and similar, save, undo, delete,
// the exit checks, the automatic number and the class picker.
#include "EditorFixture.h"

#include "UInputPages.h"
#include "USelectClass.h"
#include "Umanage.h"

#include <QImage>
#include <QKeyEvent>

using namespace qv;
using qvtest::AppTest;
using qvtest::EditorFixture;

namespace {

using State = db::Dataset::State;

// Works the record editor as a user would, by typing, clicking and answering queued questions,
// then compares the dataset state, globals such as CurClientID and AutoIDCount, and the tables.
// Starting an insert already writes a CLIENTMAIN row, and CLASSRECORD rows where classes apply,
// and draws an automatic number, all before CLIENTINFO has the record. BtnACKClick completes the
// insert; undo, answering No or leaving the program must take those early rows away and give the
// number back. Contacts and classes are mostly seeded before openContacts(), which makes the first
// row current.
class EditorTest : public EditorFixture {
protected:

    // The extra text goes into the UPDATE as raw SQL, so it must be a valid SET list with its own
    // quotes; only the identifier is bound as a parameter.
    void addContact(const QString &id, const QString &name, const QString &extra = {}) {
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES (?, ?, '2024-01-02', 0)",
                    {id, name});
        if (!extra.isEmpty())
            conn().exec("UPDATE CLIENTINFO SET " + extra + " WHERE ClientID = ?", {id});
    }
    void addClass(int id, const QString &caption) {
        conn().exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, 0, ?, ?, 0)", {id, caption, id});
    }
    void editMode(bool on) { Fmain->BXItemTEdit->setChecked(on); }
    // Remarks come oldest first, so last() is the most recent operation.
    QStringList logRemarks() {
        QStringList out;
        for (const auto &r : conn().rows("SELECT Remark FROM XLOG ORDER BY ID"))
            out << r[0].toString();
        return out;
    }
};

} // namespace

// KH-2 starts with a bookkeeping row and KH-1 without one, which covers both the creation and the
// reuse of that row.
TEST_F(EditorTest, CurrentRecordKeepsItsBookkeepingRow) {
    addContact("KH-1", "张三");
    addContact("KH-2", "李四");
    conn().exec("INSERT INTO CLIENTMAIN (CMID, LastModifyDate, Frequency) VALUES ('KH-2', '2023-07-08 10:11:12', 4)");
    openContacts();
    EXPECT_EQ(CurClientID, "KH-1");
    EXPECT_TRUE(Fmain->PageControlM->isEnabled());
    // KH-1 had no row, so one is made with today's date and a Frequency of 1.
    EXPECT_EQ(pages().cxLastDateView->text(), DateToStr(QDate::currentDate()) + " ");
    EXPECT_EQ(count("SELECT Frequency FROM CLIENTMAIN WHERE CMID = 'KH-1'"), 1);
    q().moveTo(1);
    EXPECT_EQ(CurClientID, "KH-2");
    EXPECT_EQ(pages().cxLastDateView->text(), "2023-07-08 ");
    // One row was created for KH-1 and the existing one of KH-2 was reused; a second row for KH-2
    // would make this 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTMAIN"), 2);
    // Closing the list must clear the current identifier and lock the pages, so that nothing can
    // be edited without a record.
    q().close();
    EXPECT_EQ(CurClientID, "");
    EXPECT_FALSE(Fmain->PageControlM->isEnabled());
}

TEST_F(EditorTest, SaveWithBothNamesEmptyKeepsTheRowOpenAndGivesTheNumberBack) {
    openContacts();
    editMode(true);
    Fmain->BtnEmptyClick();
    ASSERT_EQ(q().state(), State::Insert);
    // The number is drawn when the insert begins, not when it is saved: the counter goes from 0 to
    // 1 and the box shows A0001.
    EXPECT_EQ(AutoIDCount, 1);
    EXPECT_EQ(pages().btnEdtAutoID->text(), "A0001");
    const QString id = CurClientID;
    EXPECT_TRUE(id.startsWith("KH-" + QDate::currentDate().toString("yyyyMMdd") + "-"));
    EXPECT_EQ(Fmain->RzSP2->text(), "插入一条空的记录");

    Fmain->BtnACKClick();
    EXPECT_EQ(messages(), QStringList{"添加或者编辑时，\"姓名\"不能为空！"});
    EXPECT_EQ(q().state(), State::Insert);
    // The refused save returns the number, taking the counter from 1 back to 0 although the row
    // stays open.
    EXPECT_EQ(AutoIDCount, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 0);

    // Mended, the save keeps the number the row shows, so the next record does not draw it again.
    typeInto(pages().cxClientName, "张三");
    Fmain->BtnACKClick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(AutoIDCount, 1);
    EXPECT_EQ(conn().scalar("SELECT AutoID FROM CLIENTINFO WHERE ClientID = ?", {id}).toString(), "A0001");
    // The short name is derived from the full name on saving; 张三 gives the initials ZS.
    EXPECT_EQ(conn().scalar("SELECT ClientSName FROM CLIENTINFO WHERE ClientID = ?", {id}).toString(), "ZS");
    EXPECT_EQ(count("SELECT RangeEdit FROM CLIENTINFO WHERE ClientID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT Frequency FROM CLIENTMAIN WHERE CMID = ? AND LastModifyDate IS NOT NULL", {id}), 1);
    EXPECT_EQ(logRemarks().last(), QString("添加了一条新的记录\"张三\",%1").arg(id));
    EXPECT_EQ(Fmain->RzSP2->text(), " 操作成功!");
    auto notices = takeNoticeLog();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, " 操作成功!");
    EXPECT_EQ(notices[0].kind, 3);
    EXPECT_EQ(notices[0].seconds, 2);
    // The counter stands at 1 after the save, so this insert draws 2. Had the save left it at 0,
    // A0001 would be handed out twice.
    Fmain->BtnEmptyClick();
    EXPECT_EQ(pages().btnEdtAutoID->text(), "A0002");
}

TEST_F(EditorTest, EditSaveCountsAndApostrophesStayUnchanged) {
    addContact("KH-1", "张三");
    openContacts();
    editMode(true);
    // Selecting everything first makes the typed text replace the old name instead of adding to
    // it.
    pages().cxClientName->selectAll();
    typeInto(pages().cxClientName, "O'Neil");
    EXPECT_EQ(q().state(), State::Edit);
    Fmain->BtnACKClick();
    EXPECT_EQ(conn().scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "O'Neil");
    // The short name is put in capitals and loses the apostrophe, while the name itself keeps it.
    EXPECT_EQ(conn().scalar("SELECT ClientSName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "ONEIL");
    EXPECT_EQ(logRemarks().last(), "编辑了一条记录\"O'Neil\",KH-1");
    // Opening the contact created the row with 1 and the save added one.
    EXPECT_EQ(count("SELECT Frequency FROM CLIENTMAIN WHERE CMID = 'KH-1'"), 2);

    // Found again by the same-name check of a new record.
    Fmain->BtnEmptyClick();
    typeInto(pages().cxClientName, "O'Neil");
    // The exit handler is called directly, so the check does not depend on real focus changes.
    Fmain->cxClientNameExit(pages().cxClientName);
    EXPECT_EQ(messages(), QStringList{"提示: 当前\"姓名\"在数据库中已存在!!"});
    // In the status bar when IsVMessage is off.
    IsVMessage = false;
    Fmain->cxClientNameExit(pages().cxClientName);
    EXPECT_TRUE(messages().isEmpty());
    // The status bar text differs from the message box text: it has a leading space and one
    // exclamation mark instead of two.
    EXPECT_EQ(Fmain->RzSP2->text(), " 提示: 当前\"姓名\"在数据库中已存在!");
}

TEST_F(EditorTest, LunarBoxesMakeTheLunarBirthdayText) {
    addContact("KH-1", "张三", "CnBirthday = '1980正月初一'");
    openContacts();
    EXPECT_EQ(pages().EdtYearCn->text(), "1980");
    EXPECT_EQ(pages().cboxCnDay->currentText(), "初一");
    editMode(true);
    pages().cboxCnMonth->setCurrentIndex(pages().cboxCnMonth->findText("腊月"));
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is raised by hand to reach the editor.
    emit pages().cboxCnMonth->activated(pages().cboxCnMonth->currentIndex());
    EXPECT_EQ(q().state(), State::Edit);
    Fmain->BtnACKClick();
    // Only the month was changed, so year and day must survive when the text is put together
    // again: 1980 + 腊月 + 初一.
    EXPECT_EQ(conn().scalar("SELECT CnBirthday FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "1980腊月初一");
}

TEST_F(EditorTest, AddSimilarCopiesTheAgainFieldsAndTheSourcesClasses) {
    addClass(1, "客户");
    addClass(2, "北京");
    addClass(3, "朋友");
    addContact("KH-1", "张三", "COName = '某某公司', ClientGrade = 'A', MobileTel = '13900000000', ClassView = '客户/北京'");
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1'), (2, 'KH-1')");
    openContacts();
    // Class 3 is selected in the tree although the source contact is in 1 and 2; the copy must
    // take the source's classes and ignore the selection.
    Fmain->FCurClassID = 3;
    Fmain->FCurClassCaption = "朋友";
    Fmain->FCurClassIsSystem = false;
    Fmain->BtnAnalogyClick();
    ASSERT_EQ(q().state(), State::Insert);
    const QString id = CurClientID;
    EXPECT_NE(id, "KH-1");
    EXPECT_EQ(CurOperation, 2);
    EXPECT_EQ(q().text("COName"), "某某公司"); // IsAgain fields
    EXPECT_EQ(q().text("ClientGrade"), "A");
    EXPECT_EQ(q().text("ClientName"), "");    // not an IsAgain field
    EXPECT_EQ(q().text("MobileTel"), "");
    QList<int> classes;
    for (const auto &r : conn().rows("SELECT CLASSID FROM CLASSRECORD WHERE CID = ? ORDER BY CLASSID", {id}))
        classes << r[0].toInt();
    EXPECT_EQ(classes, (QList<int>{1, 2}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?", {id}), 1);

    // Without a source row or with the list closed the command refuses.
    q().cancel();
    // Cancelling the dataset directly bypasses the editor's undo, so the link rows of the unsaved
    // contact are cleared here.
    DeleteClientLinks(conn(), id);
    q().close();
    Fmain->BtnAnalogyClick();
    EXPECT_EQ(messages(), QStringList{"请先选择一条记录，再进行相似记录增加。"});
}

TEST_F(EditorTest, AnsweringNoDiscardsThePendingEditOrInsert) {
    addClass(3, "朋友");
    addContact("KH-1", "张三");
    openContacts();
    editMode(true);
    // A selected class that is not a system one is given to every new contact, which is what
    // creates the CLASSRECORD row checked below.
    Fmain->FCurClassID = 3;
    Fmain->FCurClassCaption = "朋友";
    Fmain->FCurClassIsSystem = false;
    pages().cxClientName->selectAll();
    typeInto(pages().cxClientName, "改了");
    ASSERT_EQ(q().state(), State::Edit);
    pushMsgAnswer(MsgNo);
    Fmain->BtnEmptyClick();
    EXPECT_EQ(messages(), QStringList{"当前处于插入或编辑状态下，尚未保存，您要保存吗？\r\r选择\"是\"则保存当前操作!"});
    // No means the pending edit is thrown away, not that the command stops: the old name stays and
    // the insert still goes ahead.
    EXPECT_EQ(conn().scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "张三");
    ASSERT_EQ(q().state(), State::Insert);
    // Kept for comparison, because the next insert is expected to arrive at the same identifier.
    const QString first = CurClientID;
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = ? AND CLASSID = 3", {first}), 1);
    EXPECT_EQ(q().text("ClassView"), "朋友");
    EXPECT_EQ(AutoIDCount, 1);

    // The next insert (no class selected now) gets the same free identifier again: the class row
    // of the discarded one must be gone, and one bookkeeping row left.
    typeInto(pages().cxClientName, "王五");
    // With a system class selected the next insert gets no class, so any class row found under the
    // reused identifier would be a leftover.
    Fmain->FCurClassIsSystem = true;
    pushMsgAnswer(MsgNo);
    Fmain->BtnEmptyClick();
    EXPECT_EQ(CurClientID, first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = ?", {first}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?", {first}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO WHERE ClientID = ?", {first}), 0);
    EXPECT_EQ(q().text("ClassView"), "");
    EXPECT_EQ(AutoIDCount, 1) << "the first number was given back, the second drawn";
    EXPECT_EQ(q().state(), State::Insert);

    // Undo of an insert removes its rows too.
    const QString second = CurClientID;
    // Undo asks for confirmation, and Yes carries it out.
    pushMsgAnswer(MsgYes);
    Fmain->BXItemTUndoClick();
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?", {second}), 0);
    EXPECT_EQ(AutoIDCount, 0);
    // After the undo the editor returns to the saved contact that is left.
    EXPECT_EQ(CurClientID, "KH-1");
}

TEST_F(EditorTest, ExitAnsweredNoDropsAPendingInsertsRows) {
    addClass(3, "朋友");
    addContact("KH-1", "张三");
    openContacts();
    editMode(true);
    Fmain->FCurClassID = 3;
    Fmain->FCurClassCaption = "朋友";
    Fmain->FCurClassIsSystem = false;
    Fmain->BtnEmptyClick();
    ASSERT_EQ(q().state(), State::Insert);
    const QString id = CurClientID;
    ASSERT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = ?", {id}), 1);
    ASSERT_EQ(AutoIDCount, 1);
    // Empties the message log before the closing question is answered.
    takeMsgLog();
    pushMsgAnswer(MsgNo);
    // True lets the window close; the pending insert must be cleaned up before that answer is
    // given.
    EXPECT_TRUE(Fmain->FormCloseQuery());
    EXPECT_EQ(AutoIDCount, 0);
    db::Connection after; // the exit sequence has released the program's connection
    // Reads the database file through a connection of its own, so the counts show what was really
    // stored on disk.
    after.open(AppPath + "dat/qvdata.dat", DatabasePassword(AppPath), true);
    EXPECT_EQ(after.scalar("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = ?", {id}).toInt(), 0);
    EXPECT_EQ(after.scalar("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?", {id}).toInt(), 0);
}

TEST_F(EditorTest, SaveAsksAboutAMissingClass) {
    IsShowMsgSort = true;
    openContacts();
    Fmain->BtnEmptyClick();
    typeInto(pages().cxClientName, "赵六");
    // This question comes as a dialog of its own rather than a message box, so it is answered by a
    // modal handler and not by pushMsgAnswer.
    pushModalHandler([](QDialog &d) {
        EXPECT_EQ(d.objectName(), "FMsgDialog");
        return int(MsgNo);
    });
    Fmain->BtnACKClick();
    EXPECT_EQ(q().state(), State::Insert) << "any answer but Yes keeps the row open";
    // Handlers are used up one per dialog, so the second save needs its own.
    pushModalHandler([](QDialog &) { return int(MsgYes); });
    Fmain->BtnACKClick();
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO WHERE ClientName = '赵六'"), 1);
}

TEST_F(EditorTest, ClassPickerChoiceIsWrittenWithTheRecord) {
    addClass(1, "客户");
    addClass(2, "北京");
    addContact("KH-1", "张三", "ClassView = '客户'");
    // The link row and the ClassView text must describe the same class, as the picker is expected
    // to open with class 1 ticked.
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1')");
    openContacts();
    editMode(false);
    // Emptied so that the next check sees only what this click opened.
    takeModalLog();
    Fmain->cxClassViewPropertiesButtonClick();
    EXPECT_TRUE(takeModalLog().isEmpty()) << "only in edit mode";
    editMode(true);
    pushModalHandler([](QDialog &d) {
        auto &f = dynamic_cast<TFSelectClass &>(d);
        EXPECT_EQ(f.checkedIDs(), QList<int>{1});
        f.setChecked(2, true);
        return int(QDialog::Accepted);
    });
    Fmain->cxClassViewPropertiesButtonClick();
    EXPECT_EQ(pages().cxClassView->text(), "客户/北京");
    // The picker changes the text on the page at once, but the link table keeps its single row
    // until the record is saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = 'KH-1'"), 1) << "written with the record";
    Fmain->BtnACKClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD WHERE CID = 'KH-1'"), 2);
    EXPECT_EQ(conn().scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "客户/北京");
}

TEST_F(EditorTest, AutomaticNumberButton) {
    addContact("KH-1", "张三");
    // A printf-style pattern: the counter goes from 6 to 7, and %03d pads it to 007.
    AutoIDFormat = "NO.%03d";
    AutoIDCount = 6;
    openContacts();
    editMode(true);
    Fmain->btnEdtAutoIDPropertiesButtonClick(0);
    EXPECT_EQ(q().state(), State::Edit);
    EXPECT_EQ(pages().btnEdtAutoID->text(), "NO.007");
    // A second click in the same edit must not draw again, otherwise the counter would reach 8 and
    // the undo would leave a gap.
    Fmain->btnEdtAutoIDPropertiesButtonClick(0); // drawn once per edit
    EXPECT_EQ(AutoIDCount, 7);
    pushMsgAnswer(MsgYes);
    Fmain->BXItemTUndoClick();
    EXPECT_EQ(AutoIDCount, 6);
}

TEST_F(EditorTest, PhoneExitChecks) {
    addContact("KH-1", "张三", "MobileTel = '13900000000'");
    addContact("KH-2", "李四");
    openContacts();
    // Moves to KH-2, because the number typed below has to belong to another contact for the
    // duplicate check to report it.
    q().moveTo(1);
    editMode(true);
    TDBEdit *mobile = pages().cxEF[0];
    ASSERT_EQ(pages().linkOf(mobile)->field(), "MobileTel");
    // One box may hold several numbers separated by commas; the duplicate message names just the
    // second one, which KH-1 already has.
    typeInto(mobile, "13700000000,13900000000");
    Fmain->cxEF1Exit(mobile);
    EXPECT_EQ(messages(), (QStringList{"非有效手机号码", "提示: 当前号码 13900000000 在数据库中已存在!"}));
    // Validity and duplicates have separate switches; with both off the same text must pass
    // without a message.
    CheckMobileValid = false;
    CheckSameNumber = false;
    Fmain->cxEF1Exit(mobile);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EditorTest, DeletingInTheGrid) {
    addContact("KH-1", "O'Neil");
    addContact("KH-2", "李四");
    openContacts();
    editMode(true);
    // Refused in the grid's own confirmation: nothing deleted, nothing logged.
    pushMsgAnswer(MsgNo);
    Fmain->BtnDelClick();
    EXPECT_EQ(Fmain->RzSP2->text(), " 删除操作被取消!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 2);
    EXPECT_TRUE(logRemarks().filter("删除").isEmpty());

    // A class link for the contact about to go, to show that deleting a contact also removes its
    // links.
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1')");
    pushMsgAnswer(MsgYes);
    Fmain->BtnDelClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD"), 0);
    EXPECT_EQ(logRemarks().last(), "删除了一条记录\"O'Neil\",KH-1");
    // The next row becomes current, and edit mode stays on as long as a contact is left.
    EXPECT_EQ(CurClientID, "KH-2");
    EXPECT_TRUE(Fmain->BXItemTEdit->isChecked());

    // The last contact gone: edit mode goes off.
    pushMsgAnswer(MsgYes);
    Fmain->BtnDelClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 0);
    EXPECT_FALSE(Fmain->BXItemTEdit->isChecked());
    EXPECT_FALSE(Fmain->BXItemRecordEdit->isChecked());
    // The two check marks, the flag and the read-only boxes must change together, or the window
    // would show one mode and behave as the other.
    EXPECT_FALSE(Fmain->FEditMode);
    EXPECT_TRUE(pages().cxClientName->isReadOnly());
    EXPECT_EQ(pages().editStyle(), 3);
    EXPECT_TRUE(Fmain->BXItemTEdit->isEnabled()) << "editing can be switched on again";
}

TEST_F(EditorTest, DeletingSeveralGridRowsAndInTheListView) {
    for (int i = 1; i <= 4; ++i)
        addContact(QString("KH-%1").arg(i), QString("人%1").arg(i));
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1'), (1, 'KH-2')");
    openContacts();
    // Selects all four rows and then takes out rows 2 and 3, counted from 0, which leaves KH-1 and
    // KH-2 selected.
    Fmain->cxGDB->selectAll();
    Fmain->cxGDB->selectionModel()->select(Fmain->cxGDB->model()->index(2, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    Fmain->cxGDB->selectionModel()->select(Fmain->cxGDB->model()->index(3, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    pushMsgAnswer(MsgNo);
    Fmain->BtnDelClick();
    EXPECT_EQ(messages(), QStringList{"确实要删除所有选中的记录吗？"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 4);
    EXPECT_EQ(Fmain->RzSP2->text(), " 删除操作被取消!");
    pushMsgAnswer(MsgYes);
    Fmain->BtnDelClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLASSRECORD"), 0);
    // Deleting several rows writes one entry with the count instead of one entry per contact.
    EXPECT_EQ(logRemarks().last(), "删除了2条记录");
    EXPECT_EQ(messages(), QStringList{"确实要删除所有选中的记录吗？"});
    EXPECT_EQ(q().recordCount(), 2);
    EXPECT_FALSE(Fmain->FMultiSelected);

    // The list view: the item goes from the list too.
    Fmain->SetViewStyle(3);
    ASSERT_TRUE(Fmain->ListViewShown());
    Fmain->ShowClassContacts(Fmain->ListViewM, "SELECT * FROM CLIENTINFO ORDER BY ClientID");
    ASSERT_EQ(Fmain->FListRecords.size(), 2u);
    // Filling the list makes its first item current, here KH-3 as the lowest identifier left.
    ASSERT_EQ(CurClientID, "KH-3");
    pushMsgAnswer(MsgYes);
    Fmain->BtnDelClick();
    EXPECT_EQ(messages(), QStringList{"你确定要删除当前选中的记录吗？此操作不能恢复！"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 1);
    // The record list and the view's model must shrink together, since the view would otherwise
    // show an item without a record behind it.
    ASSERT_EQ(Fmain->FListRecords.size(), 1u);
    EXPECT_EQ(Fmain->FListRecords[0].ClientID, "KH-4");
    EXPECT_EQ(Fmain->ListViewM->model()->rowCount(), 1);
    EXPECT_EQ(logRemarks().last(), "删除了一条记录\"人3\",KH-3");
}

TEST_F(EditorTest, CommandsWaitWhileTheDiaryPageIsActive) {
    addContact("KH-1", "张三");
    openContacts();
    // The diary tab is enabled first, because a disabled tab is not one a user could have switched
    // to.
    Fmain->pgcmenu->setTabEnabled(1, true);
    Fmain->pgcmenu->setCurrentWidget(Fmain->TabSheetDiary);
    Fmain->BtnEmptyClick();
    Fmain->BtnACKClick();
    Fmain->BtnDelClick();
    const QString head = "请切换到“通讯录”状态下运行此命令。";
    // Add and save also name the shortcut keys of both pages, whereas delete gives only the first
    // sentence.
    EXPECT_EQ(messages(), (QStringList{head + "\r\n\r\n日记中添加的快捷键是   “ Alt  + N ”\r\n通讯录中添加的快捷键是 “ Ctrl + N ”",
                                       head + "\r\n\r\n日记中保存的快捷键是   “ Alt  + S ”\r\n通讯录中保存的快捷键是 “ Ctrl + S ”",
                                       head}));
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 1);
}

TEST_F(EditorTest, OperationLogTexts) {
    // Codes 1 and 2 share one text, so an added similar record reads in the log like an empty one;
    // a code outside the known ones gives a fallback text.
    EXPECT_EQ(TFmain::OperationLogText(1, "KH-1", "张三"), "添加了一条新的记录\"张三\",KH-1");
    EXPECT_EQ(TFmain::OperationLogText(2, "KH-1", "张三"), "添加了一条新的记录\"张三\",KH-1");
    EXPECT_EQ(TFmain::OperationLogText(3, "KH-1", "张三"), "删除了一条记录\"张三\",KH-1");
    EXPECT_EQ(TFmain::OperationLogText(4, "KH-1", "张三"), "编辑了一条记录\"张三\",KH-1");
    EXPECT_EQ(TFmain::OperationLogText(9, "KH-1", "张三"), "未知操作");
}

TEST_F(EditorTest, ScreenshotOfAContactInTheEditor) {
    addClass(1, "客户");
    addContact("KH-20240102-00001", "张三丰",
               "ClientSex = '男', MobileTel = '13912345678', COTel = '010-62345678', COName = '武当山文化传播有限公司',"
               " COHeadship = '总经理', Email = 'zhang@example.com', ClassView = '客户', AutoID = 'A0001',"
               " ClientSName = 'ZSF', ClientGrade = 'A', ClientSource = '朋友介绍', Remark = '太极拳爱好者'");
    addContact("KH-20240102-00002", "李四", "MobileTel = '13800001111'");
    openContacts();
    editMode(true);
    // A fixed size keeps the pictures comparable from run to run.
    Fmain->resize(1100, 760);
    Fmain->show();
    Fmain->PageControlM->setCurrentIndex(0);
    settle();
    QDir().mkpath(QV_ARTIFACT_DIR);
    const QString file = QStringLiteral(QV_ARTIFACT_DIR "/editor-main.png");
    // Only this first picture is checked; the later ones are written for viewing and a failed save
    // there does not fail the test.
    ASSERT_TRUE(Fmain->grab().save(file));
    EXPECT_FALSE(QImage(file).isNull());
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetPerson);
    settle();
    Fmain->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/editor-person.png"));
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetCard);
    settle();
    Fmain->PRtop->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/editor-card.png"));
    editMode(false);
    Fmain->PageControlM->setCurrentIndex(0);
    settle();
    Fmain->PRtop->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/editor-readonly.png"));
}

TEST_F(AppTest, NumberSlotsFollowTheSettingsFile) {
    // Written before start(), so the settings are in place when the program builds its pages.
    writeConfig("[Custom]\nEdit1=QQ\nEdit2=Email\nEdit3=NoSuchColumn\n");
    ASSERT_TRUE(start());
    settle();
    TInputPages &p = *Fmain->FInputPages;
    EXPECT_EQ(p.linkOf(p.cxEF[0])->field(), "QQ");
    EXPECT_EQ(p.linkOf(p.cxEF[1])->field(), "Email");
    EXPECT_EQ(p.linkOf(p.cxEF[2])->field(), "COTel") << "an unknown column keeps the default";
    // The file says nothing about the fourth slot, so it keeps its default column as the rejected
    // third one does.
    EXPECT_EQ(p.linkOf(p.cxEF[3])->field(), "COFax");
    EXPECT_EQ(Fmain->FNameCaption, "姓名");
}
