// What a Chinese-speaking user reads and meets in the windows: Qt's own texts, the program's title,
// captions that fit, placement across restarts, counts that follow changes, help pages.
#include "ListFixture.h"

#include "QtMsg.h"
#include "UContact.h"
#include "UFloat.h"
#include "UMsgDialog.h"
#include "URange.h"
#include "USOrder.h"
#include "USelectClass.h"
#include "UUpdate.h"
#include "Uinfo.h"
#include "Urepass.h"
#include "QtTranslations.h"
#include "Uuser.h"
#include "Uuser_add.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

using namespace qv;
using qvtest::AppTest;

namespace {

// Checks what can be seen in the real windows: column captions, button texts, label widths,
// counts, placement and the tray-less start. Tests of single dialogs open only the data module,
// while those of the main window load the class tree first. Sizes are measured with the font of
// the widget concerned, so the checks do not depend on fixed pixel widths for the texts. Several
// tests also save a picture of the window into the artifact folder, which is created when needed.
QString shot(const QString &name) {
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    return QStringLiteral(QV_ARTIFACT_DIR "/") + name + QStringLiteral(".png");
}

class WindowTexts : public AppTest {};

class MainWindowBehaviour : public qvtest::ListTest {
protected:
    // Both stored counts are wrong on purpose: class 1 says 0 but has three contacts, class 2 says
    // 99 but has one. K5 belongs to no class, so just the count of all records includes it.
    void seedTwoClasses() {
        seed([](db::Connection &c) {
            addClass(c, 1, 0, "朋友", 1, 0, 0);
            addClass(c, 2, 0, "同事", 2, 0, 99); // a stale stored count
            addContact(c, "K1", "张三", 1);
            addContact(c, "K2", "李四", 1);
            addContact(c, "K3", "王五", 1);
            addContact(c, "K4", "赵六", 2);
            addContact(c, "K5", "阿明");
        });
    }
};

} // namespace

TEST_F(WindowTexts, UserGridShowsOnlyCaptionedColumnsAfterEveryReopen) {
    openDataModule();
    TFuser users;
    users.show();
    // Returns the captions of the visible columns in model order and, on the way, fails for each
    // one that is wider than its column.
    auto visibleCaptions = [&users] {
        QStringList out;
        QHeaderView *h = users.cxGridUser->horizontalHeader();
        const QFontMetrics fm(h->font());
        for (int c = 0; c < users.cxGridUser->model()->columnCount(); ++c) {
            if (users.cxGridUser->isColumnHidden(c))
                continue;
            const QString caption = users.cxGridUser->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(c), fm.horizontalAdvance(caption)) << caption.toStdString() << " is cut";
            out << caption;
        }
        return out;
    };
    const QStringList expected{"用户名", "用户级别", "登陆次数", "查看权限", "列表中隐藏"};
    EXPECT_EQ(visibleCaptions(), expected);
    for (const char *name : {"boss", "oper"}) {
        // The grade is left at its preset, the super user, since the first user added has to be
        // one.
        TFuser_add d(&users);
        d.edtUserName->setText(QString::fromLatin1(name));
        d.edtPassword->setText("pw");
        d.edtRePassword->setText("pw");
        d.edtHelp->setText("提示");
        d.btnOKClick(); // reopens the query
        // Reopening the query can reset the grid's columns, so hidden ones could come back; the
        // list is compared after each added user.
        EXPECT_EQ(visibleCaptions(), expected) << "after adding " << name;
    }
    EXPECT_EQ(users.cxGridUser->model()->rowCount(), 2);
    EXPECT_TRUE(users.grab().save(shot("app_users_after_add")));
}

TEST_F(WindowTexts, QtOwnButtonsReadChinese) {
    // Must come before the boxes are made, as their standard buttons get their texts on creation.
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n missing";
    QMessageBox box(QMessageBox::Question, "提示", "是否要备份数据库?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Only the beginning is compared, because a translated button may carry a shortcut letter
    // after the word.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith("是")) << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith("否"));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith("取消"));
    QMessageBox ok(QMessageBox::Information, "提示", "完成", QMessageBox::Ok);
    EXPECT_TRUE(ok.button(QMessageBox::Ok)->text().startsWith("确定"));
    box.show();
    EXPECT_TRUE(box.grab().save(shot("qt_box_chinese")));
}

TEST_F(MainWindowBehaviour, CountsFollowADeleteAndAnImport) {
    seedTwoClasses();
    startAndLoad();
    // The root is focused first so that its own count is worked out too; the 5 includes K5, which
    // has no class.
    focus(root());
    focus(node(1));
    EXPECT_EQ(Fmain->RzSP1->text(), "记录数为: 3");
    EXPECT_EQ(root()->text(0), "所有记录 (5)");
    pushMsgAnswer(MsgYes);
    Fmain->BtnDelClick();
    ASSERT_EQ(query().recordCount(), 2);
    EXPECT_EQ(Fmain->RzSP1->text(), "记录数为: 2");
    // A deletion must lower the count of the class from 3 to 2 and that of all records from 5 to 4
    // without a reload.
    EXPECT_EQ(node(1)->text(0), "朋友 (2)");
    EXPECT_EQ(root()->text(0), "所有记录 (4)");

    // An import's classes: every stored count is counted again before the tree reloads.
    EXPECT_EQ(node(2)->text(0), "同事 (99)");
    // The order matters: the refresh shows the stored counts, so they must be corrected first or
    // 99 would be shown again.
    Fmain->RecountClasses();
    Fmain->actStRefreshExecute();
    waitForTree();
    EXPECT_EQ(node(2)->text(0), "同事 (1)");
    EXPECT_EQ(node(1)->text(0), "朋友 (2)");
}

TEST_F(MainWindowBehaviour, PlacementReadsBackAsSavedAndStaysOnTheScreen) {
    startAndLoad();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    Fmain->show();
    Fmain->setGeometry(QRect(avail.topLeft() + QPoint(100, 120), QSize(700, 500)));
    settle();
    // Read only after events have settled, because the window system may adjust the requested
    // place.
    const QRect placed = Fmain->geometry();
    Fmain->SaveSettings();
    // Restarts: the window comes back where it was, however often.
    for (int run = 0; run < 2; ++run) {
        // Moved away first, so that LoadSettings has something to restore. Saving again in each
        // round would let a small offset, such as the height of a title bar, add up and show in
        // the second run.
        Fmain->setGeometry(QRect(avail.topLeft() + QPoint(300, 300), QSize(400, 300)));
        Fmain->LoadSettings();
        EXPECT_EQ(Fmain->geometry(), placed) << "run " << run;
        Fmain->SaveSettings();
    }
    struct Case {
        const char *name;
        QRect saved;
    } cases[] = {{"far above and left", QRect(-5000, -4000, 700, 500)},
                 {"below the screen", QRect(avail.left() + 10, avail.bottom() + 900, 700, 500)},
                 {"at the very top", QRect(avail.left() + 10, avail.top(), 700, 500)},
                 {"larger than the screen", QRect(0, 0, avail.width() * 2, avail.height() * 2)}};
    for (const Case &c : cases) {
        // The result must lie wholly inside the available area, so a window twice the screen's
        // size has to shrink as well as move. Its top must be below the upper edge, which is why a
        // place exactly at the edge is changed too.
        const QRect r = TFmain::VisiblePlacement(c.saved);
        EXPECT_TRUE(avail.contains(r)) << c.name;
        EXPECT_GT(r.top(), avail.top()) << c.name << ": room for the title bar";
    }
}

TEST_F(MainWindowBehaviour, HiddenMenuBarComesBackAndItsShortcutsLive) {
    startAndLoad();
    Fmain->show();
    Fmain->activateWindow();
    // Shortcuts reach only an active window, so the key press further down depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Fmain));
    Fmain->BXItemMainClick();
    ASSERT_FALSE(Fmain->menuBar()->isVisible());
    // Shortcuts of actions that live only in a hidden menu bar do not fire; the actions must
    // belong to the window itself as well.
    EXPECT_TRUE(Fmain->actions().contains(Fmain->BXItemEmpty)) << "Ctrl+N outlives the hidden bar";
    EXPECT_TRUE(Fmain->actions().contains(Fmain->BXItemHelp));
    QTest::keyClick(Fmain, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Fmain->menuBar()->isVisible());
}

TEST_F(MainWindowBehaviour, HiddenStartWithoutATrayWaitsForTheUsersRestore) {
    // Replaced before the start, which then has no tray to hide in and minimizes the window
    // instead.
    TrayAvailable = [] { return false; };
    writeConfig("[Others]\nIsMinToTaskbar=1\n");
    addUser("bob", "pw");
    ASSERT_TRUE(start());
    settle();
    EXPECT_TRUE(Fmain->isMinimized());
    // The window manager maps the new window normal for a moment: no login, back to the task bar.
    Fmain->windowHandle()->setWindowState(Qt::WindowNoState);
    settle();
    EXPECT_TRUE(takeModalLog().isEmpty());
    EXPECT_TRUE(Fmain->isMinimized());
    EXPECT_FALSE(MainFormShown);

    // Until this deadline a restore is taken for the window manager's doing and undone. A timer of
    // zero has already expired, so the next restore counts as the user's and asks for the login.
    Fmain->FQuietUntil = QDeadlineTimer(0); // later: the user restores it
    Fmain->windowHandle()->setWindowState(Qt::WindowNoState);
    settle();
    EXPECT_EQ(takeModalLog(), QStringList{"Flogin"});
    EXPECT_TRUE(Fmain->isMinimized()) << "the cancelled login leaves it on the task bar";
}

TEST_F(WindowTexts, InputBoxIsWideEnoughForItsTitle) {
    MsgRequest r;
    r.isInput = true;
    r.caption = "添加新分组输入窗口";
    r.text = "请输入新的分组名称";
    // The box has no parent that would delete it, so the test owns it.
    std::unique_ptr<QInputDialog> box(CreateInputBox(r, nullptr));
    box->show();
    // Measured with the title bar's font, which can differ from the font of the box. The extra 120
    // pixels leave space for the buttons beside the title.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(box->width(), fm.horizontalAdvance(r.caption) + 120) << "room for the title and its buttons";
    EXPECT_EQ(box->windowTitle(), r.caption);
    EXPECT_TRUE(box->grab().save(shot("app_input_box")));
}

TEST_F(MainWindowBehaviour, CompanyAddressBlockNamesWhatItsListsHold) {
    seed([](db::Connection &c) {
        addContact(c, "K1", "张三");
        // The column called COCountry holds a city and COCity a district, so the labels must
        // follow the contents and not the column names.
        c.exec("UPDATE CLIENTINFO SET COProvince = '浙江省', COCountry = '杭州市', COCity = '西湖区' WHERE ClientID = 'K1'");
    });
    startAndLoad();
    focus(root());
    Fmain->resize(1100, 760);
    Fmain->show();
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetCo);
    settle();
    QHash<QString, QString> captionOf; // editor name -> its label
    for (QLabel *l : Fmain->TabSheetCo->findChildren<QLabel *>())
        if (l->buddy())
            captionOf.insert(l->buddy()->objectName(), l->text());
    // The area list holds cities (CODE.area such as 杭州市), the city list districts.
    EXPECT_EQ(captionOf.value("cxCCOArea"), "城市：");
    EXPECT_EQ(captionOf.value("cxCCOCity"), "区域：");
    // Since the field holds cities, a caption speaking of a country would mislead the user.
    for (const QString &caption : captionOf)
        EXPECT_FALSE(caption.contains("国家")) << caption.toStdString();
    EXPECT_TRUE(Fmain->grab().save(shot("editor-company")));
}

namespace {

// Labels and buttons of a shown window whose text does not fit their width.
QStringList cutTexts(QWidget &w) {
    QStringList out;
    for (QLabel *l : w.findChildren<QLabel *>()) {
        // Wrapped, marked-up and picture labels are left out, because the width of their raw text
        // says nothing about the space they need.
        if (!l->isVisible() || l->wordWrap() || l->text().isEmpty() || l->text().startsWith('<') ||
            !l->pixmap().isNull())
            continue;
        // Only the first line of a label is measured, with one pixel allowed for rounding.
        if (l->width() < l->fontMetrics().horizontalAdvance(l->text().split('\n').first()) - 1)
            out << l->text();
    }
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        QString t = b->text();
        // An ampersand marks the shortcut letter and is not drawn, so it must not add to the
        // width. The list still reports the text with it.
        t.remove('&');
        if (b->width() < b->fontMetrics().horizontalAdvance(t))
            out << b->text();
    }
    return out;
}

} // namespace

TEST_F(WindowTexts, SmallDialogsShowTheirWholeTexts) {
    openDataModule();
    struct Case {
        const char *name;
        // Functions instead of finished windows: each dialog is made when its turn comes and
        // destroyed before the next one.
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"app_repass", [] { return std::make_unique<TFrepass>(); }},
        {"app_range", [] { return std::make_unique<TfRange>(); }},
        {"app_sort_order", [] { return std::make_unique<TFSOrder>(&DM->ADOCM); }},
        {"app_select_class", [] { return std::make_unique<TFSelectClass>(DM->ADOCM, QString()); }},
        {"app_msg_dialog",
         [] { return std::make_unique<TFMsgDialog>(1, "当前记录没有选择分组名称，是否要直接保存记录。"); }},
        {"app_upgrade", [] { return std::make_unique<TFupgrade>(); }},
        {"app_contact_entry", [] { return std::make_unique<TFContact>(DM->ADOCM, &DM->QryContact); }},
        {"app_info", [] { return std::make_unique<TFinfo>(DM->ADOCM, QString()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make();
        // Needed before the check, as cutTexts skips whatever is not visible; processing events
        // then lets the layout settle.
        w->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(cutTexts(*w), QStringList{});
        EXPECT_TRUE(w->grab().save(shot(QString::fromLatin1(c.name))));
    }
}

TEST_F(MainWindowBehaviour, FloatingWindowStartsClearOfTheMenusAndKeepsItsPlaceAfterwards) {
    startAndLoad();
    ASSERT_TRUE(Fmain->FFloat);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect f = Fmain->FFloat->frameGeometry();
    EXPECT_TRUE(avail.contains(f));
    // The left edge must lie beyond the middle of the screen, which keeps the whole window in the
    // right half.
    EXPECT_GT(f.left(), avail.center().x()) << "the menus are at the top left";
    // Once placed by the user, the saved place wins.
    Fmain->FFloat->move(avail.topLeft() + QPoint(200, 300));
    Fmain->FFloat->SavePosition();
    // A second window reads the saved place on construction, without being shown, which stands for
    // the next program run.
    TFFloat again;
    EXPECT_EQ(again.pos(), avail.topLeft() + QPoint(200, 300));
}

TEST_F(WindowTexts, FirstRunOpensTheProductPageOfTheSettings) {
    if (!IsConnectedToInternet())
        GTEST_SKIP() << "the first-run page opens only when the machine is online";
    // The page is opened only at a first run, which First=1 imitates. The configured page must
    // replace the built-in one and not open beside it.
    writeConfig("[View]\nFirst=1\n[Update]\nProductPage=https://example.org/qv-product\n");
    ASSERT_TRUE(start());
    settle();
    EXPECT_TRUE(opened.contains("https://example.org/qv-product")) << opened.join(",").toStdString();
    EXPECT_FALSE(opened.contains("https://www.halvorn.com/qvbook/"));
}

TEST_F(MainWindowBehaviour, RefreshAskedForWhileTheTreeLoadsRunsAfterIt) {
    seedTwoClasses();
    startAndLoad();
    const auto before = tree().loaded;
    int loads = 0;
    // The handler already set is kept and called from the new one, so that the work it does after
    // a load still happens.
    tree().loaded = [&] {
        ++loads;
        if (before)
            before();
    };
    Fmain->actStRefreshExecute();
    // A change while the loader reads (an import's new classes), and the refresh that follows it.
    DM->ADOCM.exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer, RCount) VALUES (7, 0, '新分组', 9, 0, 0)");
    // This refresh comes while the first may still be reading, so it has to be remembered and run
    // afterwards. Dropping it could leave class 7 out of the tree, as the first load may already
    // have passed that point.
    Fmain->actStRefreshExecute();
    // Two loads and an idle loader together mean that the remembered refresh has finished too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads == 2 && !tree().loaderRunning(); }, 10000)) << loads;
    EXPECT_TRUE(node(7));
    // Put back before the test ends, because the replacement refers to local variables that are
    // then gone.
    tree().loaded = before;
}
