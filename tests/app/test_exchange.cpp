// The main window's export, print and card-layout commands, and the card page drawn through the
// layout of [CardStyle] Style.
#include "AppFixture.h"
#include "CardLayout.h"
#include "UCardDesign.h"
#include "UInputPages.h"

#include <QApplication>

using namespace qv;
using qvtest::AppTest;

namespace {

// Adds to the application fixture a log-in with a chosen grade, a card page showing one contact,
// and layout files written to the Cards folder of the test's program folder.
class ExchangeCommands : public AppTest {
protected:
    // The login answer is queued before start() because the login dialog runs inside it. Messages
    // of the start-up are dropped at the end, so a later messages() holds only what the test
    // caused.
    void startAs(int grade) {
        addUser("bob", "pw", grade, 100);
        pushModalHandler(loginAs("bob", "pw"));
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
    }
    // Looks the window up by object name among the top-level widgets. A hidden window does not
    // count, so null means that no print window is on screen.
    static QWidget *printWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "Fprint" && w->isVisible())
                return w;
        return nullptr;
    }
    // The company name is the same for each contact; the test of the default layout expects it as
    // the first line of the card.
    void addContact(const QString &id, const QString &name, const QString &qq) {
        DM->ADOCM.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, QQ, COName, RangeEdit) VALUES (?, ?, "
                       "?, '星海贸易', 0)",
                       {id, name, qq});
    }
    // Narrows the view query to one contact before the card page comes to the front, then lets
    // pending events run so that cardText() reads the finished card.
    void showCardOf(const QString &id) {
        DM->QryViewClient.setSql("SELECT * FROM CLIENTINFO WHERE ClientID = ?");
        DM->QryViewClient.setParams({id});
        DM->QryViewClient.open();
        Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetCard);
        settle();
    }
    QString cardText() const { return Fmain->FInputPages->CardView->plainText(); }
    void writeLayout(const QString &file, const TCardLayout &l) {
        QDir().mkpath(dir.path("Cards"));
        QString error;
        ASSERT_TRUE(SaveCardLayout(dir.path("Cards/" + file), l, error));
    }
    // With a single item the whole text of the card is that item's caption and value, so a test
    // can compare it exactly.
    static TCardLayout qqOnly() {
        TCardLayout l;
        l.name = "只有QQ";
        l.items.push_back(
            {"QQ", "QQ号：", QRect(20, 20, 300, 30), "", 20, true, false, QColor("#aa0000"), Qt::AlignLeft});
        return l;
    }
};

} // namespace

// Each round is a full program run under another grade: log in, look at the commands, call the
// export, shut down, and put a new database in place.
TEST_F(ExchangeCommands, ExportIsForAdministratorsPrintingForEveryone) {
    const struct {
        int grade;
        bool exportOn, designOn;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grade);
        startAs(c.grade);
        // Grade 2 is left out because that role does not set the export item; it keeps the state
        // it had before, so there is no fixed value to expect.
        if (c.grade != 2) {
            EXPECT_EQ(Fmain->BXItemExport->isEnabled(), c.exportOn);
        }
        EXPECT_TRUE(Fmain->BXItemTPrint->isEnabled());
        EXPECT_EQ(Fmain->BXItemCardDesign->isEnabled(), c.designOn);
        // The command itself also keeps to the role.
        Fmain->BXItemExportClick();
        // The dialog's name in the modal log shows that the export window really opened; a refused
        // user gets the message instead, and the two expectations are exact opposites.
        EXPECT_EQ(takeModalLog().contains("Fexport"), c.exportOn);
        EXPECT_EQ(messages().contains("只有管理员可以导出数据。"), !c.exportOn);
        FinishQvbook();
        DM = nullptr;
        // The file is removed first because QFile::copy does not overwrite. The new copy no longer
        // holds bob, whom the next round adds again with another grade.
        QFile::remove(dir.databasePath());
        QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), dir.databasePath());
        // QFile::copy also copies the permissions, so a write-protected source would otherwise
        // give a database that the next round cannot write to.
        QFile::setPermissions(dir.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
        resetGlobals();
    }
}

TEST_F(ExchangeCommands, PrintWindowOpensOnceAndClosesForTheNextUser) {
    addUser("eve", "pw2", 1, 100);
    startAs(0);
    Fmain->BXItemTPrint->trigger();
    QWidget *w = printWindow();
    ASSERT_TRUE(w);
    // A second trigger has to find the window that is already open; the loop below counts the
    // visible ones and must reach 1, not 2.
    Fmain->BXItemTPrint->trigger();
    int open = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        open += t->objectName() == "Fprint" && t->isVisible();
    EXPECT_EQ(open, 1);
    pushModalHandler(loginAs("eve", "pw2"));
    Fmain->TBtnLoginClick();
    // A widget given to deleteLater() goes only when its deferred delete is delivered. Without
    // this call the window could still exist when the pointer is checked below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OperatorName, "eve");
    EXPECT_EQ(printWindow(), nullptr);
    EXPECT_TRUE(Fmain->FPrintWindow.isNull());
}

TEST_F(ExchangeCommands, CardPageDrawsThroughTheChosenLayout) {
    writeLayout("default.ini", DefaultCardLayout());
    writeLayout("qq.ini", qqOnly());
    writeConfig("[CardStyle]\nStyle=qq.ini\n");
    startAs(0);
    addContact("KH-1", "张三", "10001");
    showCardOf("KH-1");
    // The default layout would also print the company and the name, so the exact match proves that
    // qq.ini was used.
    EXPECT_EQ(cardText(), "QQ号：10001");
    EXPECT_TRUE(messages().isEmpty());
    Fmain->resize(1000, 700);
    Fmain->show();
    settle();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    ASSERT_TRUE(Fmain->PRtop->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/card_page_layout.png")));

    // The designer's choice takes over the card page and goes into Config.ini at exit.
    pushModalHandler([](QDialog &d) {
        // The cast is to a reference, so it throws if another dialog than the card designer opens.
        auto &w = dynamic_cast<TFCardDesign &>(d);
        EXPECT_EQ(w.fileName(), "qq.ini");
        EXPECT_TRUE(w.openStyle("default.ini"));
        w.btnUseClick();
        // The choice was already taken over by btnUseClick(), so the card page changes although
        // the dialog itself ends as rejected.
        return int(QDialog::Rejected);
    });
    Fmain->BXItemCardDesign->trigger();
    EXPECT_TRUE(cardText().startsWith("星海贸易\n张三"));
    EXPECT_EQ(Fmain->FCardStyle, "default.ini");
    ASSERT_TRUE(Fmain->PRtop->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/card_page_default.png")));
    Fmain->CloseMainWindow();
    EXPECT_TRUE(configText().contains("Style=default.ini"));
}

TEST_F(ExchangeCommands, DamagedCardLayoutFallsBackWithOneMessage) {
    QDir().mkpath(dir.path("Cards"));
    QFile f(dir.path("Cards/broken.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Card]\nWidth=\n");
    f.close();
    writeConfig("[CardStyle]\nStyle=broken.ini\n");
    startAs(0);
    addContact("KH-1", "张三", "10001");
    showCardOf("KH-1");
    const QStringList shown = messages();
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("broken.ini"));
    EXPECT_TRUE(cardText().contains("张三"));
    // Moving between pages and records does not repeat it.
    Fmain->PageControlM->setCurrentIndex(0);
    showCardOf("KH-1");
    // The call to messages() above took the first message, so anything found here would be a
    // repeat.
    EXPECT_TRUE(messages().isEmpty());
}
