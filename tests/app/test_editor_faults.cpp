// Faults of the record editor found after it was built: what an undo, a delete or an add similar
// leaves behind when a pending insert came before, and two copies saving the same contact.
#include "EditorFixture.h"

#include "UInputPages.h"
#include "Umanage.h"

#include <QKeyEvent>

using namespace qv;
using qvtest::EditorFixture;

namespace {

using State = db::Dataset::State;

class EditorFaultTest : public EditorFixture {
protected:

    // A stored contact with a class row, a bookkeeping row and a contact-log row.
    void addLinkedContact(const QString &id, const QString &name) {
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES (?, ?, '2024-01-02', 0)",
                    {id, name});
        conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, ?)", {id});
        conn().exec("INSERT INTO CLIENTMAIN (CMID, Frequency) VALUES (?, 3)", {id});
        conn().exec("INSERT INTO CONTACT (ClientID, ContactContent) VALUES (?, '见面')", {id});
    }
    int links(const QString &id) {
        return count("SELECT (SELECT COUNT(*) FROM CLASSRECORD WHERE CID = ?) + (SELECT COUNT(*) FROM CLIENTMAIN "
                     "WHERE CMID = ?) + (SELECT COUNT(*) FROM CONTACT WHERE ClientID = ?)",
                     {id, id, id});
    }
};

} // namespace

// A pending insert ended by the save question (either answer), then an ordinary edit undone: the
// existing contact keeps its class, bookkeeping and contact-log rows.
TEST_F(EditorFaultTest, UndoOfAnEditAfterAnEndedInsertKeepsTheContactsLinks) {
    conn().exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (1, 0, '朋友', 1, 0)");
    addLinkedContact("KH-1", "张三");
    for (int answer : {MsgNo, MsgYes}) {
        openContacts();
        Fmain->BXItemTEdit->setChecked(true);
        Fmain->BtnEmptyClick();
        ASSERT_EQ(q().state(), State::Insert);
        typeInto(pages().cxClientName, "新人");
        pushMsgAnswer(answer);
        ASSERT_TRUE(Fmain->ResolvePendingEdit());
        EXPECT_EQ(CurOperation, 0) << answer;

        ASSERT_TRUE(q().locate("ClientID", "KH-1"));
        pages().cxClientName->selectAll();
        typeInto(pages().cxClientName, "张三丰");
        ASSERT_EQ(q().state(), State::Edit);
        pushMsgAnswer(MsgYes);
        Fmain->BXItemTUndoClick();
        EXPECT_EQ(q().state(), State::Browse);
        EXPECT_EQ(links("KH-1"), 3) << answer;
        EXPECT_EQ(conn().scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "张三");
        takeMsgLog();
    }
}

// Two copies edit the same contact: the second save is told that the stored row changed, and the
// user's answer decides (overwrite, reload the other copy's edit, or go on editing). Nothing else
// than the answer's result is written, and a row nobody else touched saves without a question.
TEST_F(EditorFaultTest, ASaveOverAnotherCopysEditAsksFirst) {
    const QString question = QStringLiteral(
        "该记录在您编辑期间已被其他用户修改。\r\n\r\n选择\"是\"用您的修改覆盖，选择\"否\"放弃您的修改并重新读取该记录，"
        "选择\"取消\"继续编辑。");
    conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES ('KH-1', '张三', "
                "'2024-01-02', 0)");
    db::Connection other; // the other copy
    other.setHoldFileInUse(true);
    other.open(AppPath + "dat/qvdata.dat", DatabasePassword(AppPath));
    const struct {
        int answer;
        const char *stored;
        State after;
        const char *shown;
    } cases[] = {
        {MsgYes, "我的", State::Browse, "我的"},
        {MsgNo, "对方", State::Browse, "对方"},
        {MsgCancel, "对方", State::Edit, "我的"},
        {-1, "我的", State::Browse, "我的"}, // the other copy did not save: no question
    };
    for (const auto &c : cases) {
        conn().exec("UPDATE CLIENTINFO SET ClientName = '张三' WHERE ClientID = 'KH-1'");
        openContacts();
        Fmain->BXItemTEdit->setChecked(true);
        pages().cxClientName->selectAll();
        typeInto(pages().cxClientName, "我的");
        ASSERT_EQ(q().state(), State::Edit);
        if (c.answer >= 0) {
            other.exec("UPDATE CLIENTINFO SET ClientName = '对方' WHERE ClientID = 'KH-1'");
            pushMsgAnswer(c.answer);
        }
        Fmain->RzSP2->clear();
        Fmain->BtnACKClick();
        const QStringList shown = messages();
        EXPECT_EQ(shown.contains(question), c.answer >= 0) << c.answer;
        EXPECT_EQ(Fmain->RzSP2->text() == " 操作成功!", QString(c.stored) == "我的") << c.answer;
        EXPECT_EQ(other.scalar("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), c.stored)
            << c.answer;
        EXPECT_EQ(q().state(), c.after) << c.answer;
        EXPECT_EQ(q().text("ClientName"), c.shown) << c.answer;
        if (q().state() == State::Edit)
            q().cancel();
        q().close();
    }

    // Through the save question of a class change: reloading the other copy's version ends the edit,
    // so the class change goes on.
    conn().exec("UPDATE CLIENTINFO SET ClientName = '张三' WHERE ClientID = 'KH-1'");
    openContacts();
    pages().cxClientName->selectAll();
    typeInto(pages().cxClientName, "我的");
    other.exec("UPDATE CLIENTINFO SET ClientName = '对方' WHERE ClientID = 'KH-1'");
    pushMsgAnswer(MsgYes); // save
    pushMsgAnswer(MsgNo);  // reload
    EXPECT_TRUE(Fmain->ResolvePendingEdit());
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(q().text("ClientName"), "对方");
}

// Add similar copies the source's classes and shows them in the class box, so the save does not ask
// for a class the record already has.
TEST_F(EditorFaultTest, AddSimilarShowsTheCopiedClasses) {
    conn().exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (1, 0, '客户', 1, 0), "
                "(2, 0, '北京', 2, 0), (3, 0, '朋友', 3, 0)");
    conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES ('KH-1', '张三', "
                "'2024-01-02', 0)");
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1'), (2, 'KH-1')");
    openContacts();
    Fmain->FCurClassID = 3;
    Fmain->FCurClassCaption = "朋友";
    Fmain->FCurClassIsSystem = false;
    Fmain->BtnAnalogyClick();
    ASSERT_EQ(q().state(), State::Insert);
    EXPECT_EQ(q().text("ClassView"), "客户/北京");
    EXPECT_EQ(pages().cxClassView->text(), "客户/北京");
    typeInto(pages().cxClientName, "张三丰");
    IsShowMsgSort = true;
    Fmain->BtnACKClick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(q().state(), State::Browse);
    EXPECT_EQ(conn().scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientName = '张三丰'").toString(), "客户/北京");
}

// Deleting a record that was never saved gives its number back and writes no log row, in the grid
// and in the list view; answered no, the insert stays.
TEST_F(EditorFaultTest, DeletingAPendingInsertLeavesNoTrace) {
    conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate, RangeEdit) VALUES ('KH-1', '张三', "
                "'2024-01-02', 0)");
    for (int style : {1, 2}) {
        Fmain->SetViewStyle(style);
        openContacts();
        const int numbers = AutoIDCount;
        const int logRows = count("SELECT COUNT(*) FROM XLOG");
        Fmain->BtnEmptyClick();
        ASSERT_EQ(q().state(), State::Insert);
        const QString id = CurClientID;
        EXPECT_EQ(AutoIDCount, numbers + 1);

        pushMsgAnswer(MsgNo);
        Fmain->BtnDelClick();
        EXPECT_EQ(q().state(), State::Insert) << style;

        pushMsgAnswer(MsgYes);
        Fmain->BtnDelClick();
        EXPECT_EQ(q().state(), State::Browse) << style;
        EXPECT_EQ(AutoIDCount, numbers) << style;
        EXPECT_EQ(count("SELECT COUNT(*) FROM XLOG"), logRows) << style;
        EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTMAIN WHERE CMID = ?", {id}), 0) << style;
        EXPECT_EQ(count("SELECT COUNT(*) FROM CLIENTINFO"), 1) << style;
        takeMsgLog();
        q().close();
    }
}
