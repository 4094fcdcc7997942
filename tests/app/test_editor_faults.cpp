// Faults of the record editor found after it was built: what an undo, a delete or an add similar
// leaves behind when a pending insert came before, and two copies saving the same contact.
#include "AppFixture.h"

#include "UInputPages.h"
#include "Umanage.h"

#include <QKeyEvent>

using namespace qv;
using qvtest::AppTest;

namespace {

using State = db::Dataset::State;

class EditorFaultTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
        takeNoticeLog();
        IsShowMsgSort = false;
    }
    db::Connection &conn() { return DM->ADOCM; }
    db::Dataset &q() { return DM->QryViewClient; }
    TInputPages &pages() { return *Fmain->FInputPages; }
    int count(const QString &sql, const db::Params &p = {}) { return conn().scalar(sql, p).toInt(); }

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
    void openContacts() {
        q().setSql("SELECT * FROM CLIENTINFO ORDER BY ClientID");
        q().setParams({});
        q().open();
    }
    static void typeInto(QWidget *w, const QString &text) {
        w->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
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
