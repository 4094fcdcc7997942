// The remaining record tools as the main window opens them: the contact log's advanced filter, the
// date search, numbering, the pick-list and pinyin editors, photo capture and the picture commands,
// deleting all records or classes, the contact-log grid export, the details window's page; and a
// screenshot of each of their windows.
#include "AppFixture.h"

#include "RecordScope.h"
#include "UAdvSearch.h"
#include "UCapture.h"
#include "UDateSearch.h"
#include "UGridExport.h"
#include "UInputPages.h"
#include "UNumber.h"
#include "UPickList.h"
#include "UPyEdit.h"
#include "Uinfo.h"

#include <QComboBox>
#include <QFile>
#include <QTableWidget>

using namespace qv;
using qvtest::AppTest;

namespace {

// Starts the main window over three contacts, four contact-log rows and one class, then opens each
// tool through its command. The tools run as modal dialogs, so a test first queues a handler that
// fills in and closes the dialog, and any message answers, and only then triggers the action. KH-3
// lies outside the access range and serves as the counter-check throughout.
class MoreToolsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        settle();
        takeMsgLog();
        // The 150 of KH-3 is above the limit of 100 in openContacts, so KH-3 is in the table but
        // not in the view.
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, Birthday, RangeEdit) VALUES"
                    " ('KH-1', '张三', '1990-12-25', 0), ('KH-2', '李四', '1985-06-01', 0),"
                    " ('KH-3', '王五', '1980-12-30', 150)");
        conn().exec("INSERT INTO CLASS (ID, PID, Caption) VALUES (1, 0, '朋友')");
        conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (1, 'KH-1')");
        conn().exec("UPDATE CLIENTINFO SET ClassView = '朋友' WHERE ClientID = 'KH-1'");
        // The log text of KH-3 equals that of KH-1, so nothing but the range can keep it out of a
        // result. The percent sign, the underscore and the quotes have a meaning in LIKE patterns
        // or SQL strings and must reach the search as plain characters.
        for (const auto &[id, text] :
             std::vector<std::pair<const char *, const char *>>{{"KH-1", "报价 50% 'O_K'"},
                                                                {"KH-1", "报价 50x"},
                                                                {"KH-2", "样品"},
                                                                {"KH-3", "报价 50% 'O_K'"}})
            conn().exec(
                "INSERT INTO CONTACT (ClientID, ContactContent, InputDate) VALUES (?, ?, '2024-03-04')",
                {QString::fromLatin1(id), QString::fromUtf8(text)});
        openContacts();
    }
    // Ordered by ClientID, so KH-1 comes first and is the current contact after opening, on which
    // the photo test relies.
    void openContacts() {
        DM->QryViewClient.close();
        DM->QryViewClient.setSql("SELECT * FROM CLIENTINFO WHERE RangeEdit < 100 ORDER BY ClientID");
        DM->QryViewClient.open();
        settle();
    }
    // The window is shown and settled before the grab, so its layout is finished. Only the saving
    // is checked; the look of the picture is left to a person.
    static void shot(QWidget &w, const char *name) {
        QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
        w.show();
        settle();
        EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/") + QLatin1String(name) + ".png"));
    }
    // Gives each row as ID and text in the order shown, so one comparison covers the choice of
    // rows and their order.
    static QStringList contactLog() {
        QStringList out;
        db::Dataset &q = DM->QryContact;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.valueAt(r, q.fieldIndex("ClientID")).toString() + ":" +
                       q.valueAt(r, q.fieldIndex("ContactContent")).toString();
        return out;
    }
};

} // namespace

TEST_F(MoreToolsTest, AdvancedFilterShowsTheMatchingLogRowsWithinTheAccessRange) {
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetContact);
    pushModalHandler([](QDialog &d) {
        // A cast to a reference throws if another dialog came up, so a wrong window cannot be
        // filled in unnoticed.
        auto &w = dynamic_cast<TFAdvSearch &>(d);
        TAdvCondition c;
        // The alias picks the table: C stands for the contact log, CI for the contact it belongs
        // to.
        c.alias = "C";
        c.column = "ContactContent";
        c.op = AdvOp::Contains;
        c.value = "50% 'O_K";
        w.setCondition(0, c);
        w.btnOK->click();
        return w.result();
    });
    Fmain->actConAdvSeach->trigger();
    EXPECT_EQ(contactLog(), QStringList{"KH-1:报价 50% 'O_K'"}) << "KH-3 lies outside the range";
    // The conditions are offered again; a contact field works too.
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFAdvSearch &>(d);
        EXPECT_EQ(w.conditions().size(), 1);
        EXPECT_EQ(w.conditions()[0].value, "50% 'O_K");
        TAdvCondition c;
        c.alias = "CI";
        c.column = "ClientName";
        c.op = AdvOp::Equals;
        c.value = "李四";
        // Replaces the condition offered from last time at position 0; the result below depends on
        // the name alone.
        w.setCondition(0, c);
        w.btnOK->click();
        return w.result();
    });
    Fmain->actConAdvSeach->trigger();
    EXPECT_EQ(contactLog(), QStringList{"KH-2:样品"});
    // No condition: a message and the dialog stays.
    TFAdvSearch empty({}, Fmain);
    // Built directly and never run modally, so an unchanged result of 0 means that OK did not
    // close it.
    empty.btnClear->click();
    empty.btnOK->click();
    EXPECT_EQ(empty.result(), 0);
    EXPECT_EQ(messages(), QStringList{"请至少添加一个查询条件。"});
}

TEST_F(MoreToolsTest, DateSearchShowsBirthdaysInTheRangeOfAnyYear) {
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFDateSearch &>(d);
        w.cboxField->setCurrentIndex(w.cboxField->findData("Birthday"));
        // The range crosses the new year. With the year ignored, 25 December 1990 falls inside and
        // 1 June 1985 outside. 30 December 1980 would fit as well, but KH-3 is out of range.
        w.dtFrom->setDate(QDate(2026, 12, 20));
        w.dtTo->setDate(QDate(2027, 1, 5));
        w.chkIgnoreYear->setChecked(true);
        w.btnOK->click();
        return w.result();
    });
    Fmain->BXItemDateSearch->trigger();
    db::Dataset &q = DM->QryViewClient;
    ASSERT_EQ(q.recordCount(), 1) << "KH-3 lies outside the range";
    EXPECT_EQ(q.valueAt(0, q.fieldIndex("ClientID")).toString(), "KH-1");
    EXPECT_TRUE(Fmain->RzSP2->text().contains("共找到 1 条记录"));
}

TEST_F(MoreToolsTest, NumberingGivesTheShownRowsNumbersAndMovesTheCounter) {
    AutoIDFormat = "A%.4d";
    // The last number given, so the dialog offers 5. KH-1 then gets A0005, KH-2 gets A0006, and
    // the counter ends at 6.
    AutoIDCount = 4;
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFNumber &>(d);
        EXPECT_EQ(w.SpinFirst->value(), 5);
        w.RBtnView->setChecked(true);
        // Has to be queued before OK, which asks for confirmation.
        pushMsgAnswer(MsgYes);
        w.btnOKClick();
        return w.result();
    });
    Fmain->BXItemNumberClick();
    EXPECT_EQ(conn().scalar("SELECT AutoID FROM CLIENTINFO WHERE ClientID = 'KH-2'").toString(), "A0006");
    // KH-3 is not among the shown rows and so gets no number.
    EXPECT_TRUE(conn().scalar("SELECT AutoID FROM CLIENTINFO WHERE ClientID = 'KH-3'").isNull());
    EXPECT_EQ(AutoIDCount, 6);
    // Ordinary users may not number many records.
    UserGrade = 1;
    Fmain->BXItemNumberClick();
    EXPECT_EQ(messages().last(), "非管理员不能进行批量编号操作");
    EXPECT_TRUE(takeModalLog().endsWith("FNumber"));
}

TEST_F(MoreToolsTest, PickListEditorFillsTheEditorsDropDown) {
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFPickList &>(d);
        // The list is found by its stored column name, so the test does not depend on caption or
        // position.
        for (int i = 0; i < w.lstLists->count(); ++i)
            if (w.lstLists->item(i)->data(Qt::UserRole).toString() == "ClientGrade")
                w.lstLists->setCurrentRow(i);
        // Stands in for the text prompt that adding an entry opens: the button and the typed text.
        pushMsgAnswer(MsgOk, "贵宾");
        w.btnAddClick();
        return QDialog::Accepted;
    });
    Fmain->BXItemDict->trigger();
    auto *combo = Fmain->findChild<QComboBox *>("cxClientGrade");
    ASSERT_TRUE(combo);
    // The main window's own combo has the new entry without a restart.
    EXPECT_GE(combo->findText("贵宾"), 0);
    EXPECT_EQ(xlogRows("下拉列表“ClientGrade”添加了“贵宾”"), 1);
}

TEST_F(MoreToolsTest, PinyinEditorWritesTheCorrectedShortNames) {
    // Limits the editor to these two contacts, in place of the whole view.
    Fmain->FSelectedIDs = QStringList{"KH-1", "KH-2"};
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFPyEdit &>(d);
        EXPECT_EQ(w.rows().size(), 2);
        // Regenerating comes first, since it fills the short names anew and would overwrite the
        // hand-typed one.
        w.btnRegenerateClick();
        w.gridPy->item(1, 1)->setText("lsi");
        w.btnSaveClick();
        return QDialog::Accepted;
    });
    Fmain->BXItemPyEdit->trigger();
    EXPECT_EQ(conn().scalar("SELECT ClientSName FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(), "ZS");
    // Typed as "lsi" and stored in capitals.
    EXPECT_EQ(conn().scalar("SELECT ClientSName FROM CLIENTINFO WHERE ClientID = 'KH-2'").toString(), "LSI");
}

TEST_F(MoreToolsTest, CaptureStoresADraggedRegionAsTheContactsPhoto) {
    QPixmap screen(400, 300);
    screen.fill(Qt::darkGreen);
    const auto grab = TFCapture::GrabScreen;
    // A fixed picture replaces the real screen, so the test works the same on every machine. The
    // hook is static and is put back further down.
    TFCapture::GrabScreen = [screen] { return screen; };
    ASSERT_EQ(CurClientID, "KH-1");
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFCapture &>(d);
        // Queued from inside the outer handler, because the region window opens while the capture
        // window is still up, during btnGrabClick.
        pushModalHandler([](QDialog &r) {
            dynamic_cast<TFCaptureRegion &>(r).takeRegion(QRect(20, 10, 100, 80));
            return r.result();
        });
        w.RBtnScreen->setChecked(true);
        w.btnGrabClick();
        // The size of the dragged rectangle, not of the 400 by 300 screen.
        EXPECT_EQ(w.image().size(), QSize(100, 80));
        w.btnOK->click();
        return w.result();
    });
    Fmain->BXItemCapture->trigger();
    EXPECT_EQ(conn().scalar("SELECT PhotoPath FROM CLIENTINFO WHERE ClientID = 'KH-1'").toString(),
              "picture/KH-1.jpg");
    EXPECT_TRUE(Fmain->CurrentPhotoFile().endsWith("picture/KH-1.jpg"));
    // Preview and folder open with the desktop; the delete asks, then the photo is gone.
    opened.clear(); // the product page of the first run
    Fmain->actPicPreview->trigger();
    Fmain->actPicOpenFolder->trigger();
    ASSERT_EQ(opened.size(), 2) << opened.join(", ").toStdString();
    EXPECT_TRUE(opened[0].endsWith("picture/KH-1.jpg"));
    EXPECT_TRUE(opened[1].endsWith("/picture"));
    pushMsgAnswer(MsgNo);
    Fmain->pmPicDel->trigger();
    // After No the file must still be there; the next answer, Yes, goes to the second delete
    // command.
    EXPECT_TRUE(QFile::exists(dir.path("picture/KH-1.jpg")));
    pushMsgAnswer(MsgYes);
    Fmain->actPicDel->trigger();
    EXPECT_FALSE(QFile::exists(dir.path("picture/KH-1.jpg")));
    EXPECT_TRUE(Fmain->CurrentPhotoFile().isEmpty());
    TFCapture::GrabScreen = grab;

    // While the record is edited the photo goes with the record: cancelling leaves none.
    db::Dataset &q = DM->QryViewClient;
    q.edit();
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFCapture &>(d);
        QImage img(30, 40, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        w.setImage(img);
        w.btnOK->click();
        return w.result();
    });
    Fmain->BXItemCapture->trigger();
    // The name goes on after "KH-1-", unlike the plain picture/KH-1.jpg used outside an edit.
    EXPECT_TRUE(q.text("PhotoPath").startsWith("picture/KH-1-")) << q.text("PhotoPath").toStdString();
    q.cancel();
    // The column was emptied by the delete above and the cancelled edit must not fill it.
    EXPECT_TRUE(conn().scalar("SELECT PhotoPath FROM CLIENTINFO WHERE ClientID = 'KH-1'").isNull());
}

TEST_F(MoreToolsTest, DeleteAllRecordsAsksTwiceAndDeletesWithinTheRange) {
    pushMsgAnswer(MsgYes);
    // Yes to the first question and No to the second: one refusal is enough to keep everything.
    pushMsgAnswer(MsgNo);
    Fmain->BXItemDelAll->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 3);
    pushMsgAnswer(MsgYes);
    pushMsgAnswer(MsgYes);
    Fmain->BXItemDelAll->trigger();
    // KH-3 remains with its single log row, because the deletion stops at the access range. The
    // log entry therefore speaks of two records.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT"), 1);
    EXPECT_EQ(xlogRows("删除全部记录，共 2 条"), 1);
    // The view is closed and not left showing rows that no longer exist.
    EXPECT_FALSE(DM->QryViewClient.isActive());
    Fmain->ApplyUserGrade(1);
    EXPECT_FALSE(Fmain->BXItemDelAll->isEnabled());
    EXPECT_FALSE(Fmain->BXItemDelAllClass->isEnabled());
}

TEST_F(MoreToolsTest, DeleteAllClassesKeepsTheContacts) {
    pushMsgAnswer(MsgNo);
    Fmain->BXItemDelAllClass->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 1);
    pushMsgAnswer(MsgYes);
    Fmain->BXItemDelAllClass->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM CLASS"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD"), 0);
    // ClassView holds the class names as text in each contact, so it has to be cleared along with
    // the two class tables.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClassView IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 3);
}

TEST_F(MoreToolsTest, ContactLogGridExportWritesTheShownRows) {
    Fmain->PageControlM->setCurrentWidget(Fmain->TabSheetContact);
    Fmain->actConViewAll->trigger();
    const QString file = dir.path("log.txt");
    const auto ask = SaveFileNameHook;
    SaveFileNameHook = [&](QWidget *, const QString &caption, const QString &, QString *) {
        // The caption tells which command asked for the file name.
        EXPECT_EQ(caption, "显示内容直接导出到Excel");
        return file;
    };
    Fmain->pmConExportGrid->trigger();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("联系内容"));
    EXPECT_TRUE(text.contains("样品"));
    SaveFileNameHook = ask;
}

TEST_F(MoreToolsTest, DetailsWindowOpensOnThePageShownLast) {
    InfoPageIndex = 0;
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFinfo &>(d);
        EXPECT_EQ(w.PageControl->currentIndex(), 0);
        w.PageControl->setCurrentIndex(w.PageControl->count() - 1);
        w.accept();
        return QDialog::Accepted;
    });
    Fmain->ShowRecordInfo("KH-1");
    // Copied because the second run of the window may write InfoPageIndex again.
    const int last = InfoPageIndex;
    // The page count is not fixed here, but the last page must differ from the first or the test
    // would prove nothing.
    EXPECT_GT(last, 0);
    pushModalHandler([last](QDialog &d) {
        EXPECT_EQ(dynamic_cast<TFinfo &>(d).PageControl->currentIndex(), last);
        return QDialog::Rejected;
    });
    Fmain->ShowRecordInfo("KH-1");
}

TEST_F(MoreToolsTest, ScreenshotsOfTheWindows) {
    QList<TAdvField> fields{{"C", "ContactContent", "联系内容", false},
                            {"CI", "Birthday", "联系人生日", true}};
    TFAdvSearch adv(fields, Fmain);
    TAdvCondition c;
    c.alias = "CI";
    c.column = "Birthday";
    c.op = AdvOp::DateRange;
    c.from = QDate(2026, 1, 1);
    adv.setCondition(0, c);
    // Resets the operator and the dates, which would otherwise carry over from the birthday
    // condition.
    c = {};
    c.alias = "C";
    c.column = "ContactContent";
    c.value = "报价";
    c.orJoin = true;
    // addCondition gives back the position of the new row, which is filled at once. The first
    // condition stays in place.
    adv.setCondition(adv.addCondition(), c);
    shot(adv, "tools_advsearch");
    TFDateSearch date(FieldNameTableFields(DM->ADOCM, "CLIENTINFO", "CI"), Fmain);
    shot(date, "tools_datesearch");
    TFNumber number(DM->ADOCM, {"KH-1", "KH-2"}, ViewQueryOf(DM->QryViewClient), "A%.4d", 12, Fmain);
    shot(number, "tools_number");
    QFile::copy(QV_PROGRAM_DIR "/dat/boxcfg.ini", dir.path("dat/boxcfg.ini"));
    QList<QPair<QString, QString>> lists{{"ClientGrade", "等级"}, {"COKind", "单位性质"}};
    TFPickList pick(DM->ADOCM, lists, AppPath + "dat/boxcfg.ini", Fmain);
    // Answers the question the reset asks; it must be queued before the click.
    pushMsgAnswer(MsgYes);
    pick.btnResetClick();
    shot(pick, "tools_picklist");
    TFPyEdit py(DM->ADOCM, {"KH-1", "KH-2"}, ViewQueryOf(DM->QryViewClient), Fmain);
    shot(py, "tools_pyedit");
    TFCapture cap("张三", Fmain);
    QImage img(240, 320, QImage::Format_RGB32);
    img.fill(QColor(0x9C, 0xC3, 0xE6));
    cap.setImage(img);
    shot(cap, "tools_capture");
    QPixmap screen(480, 300);
    screen.fill(QColor(0x55, 0x77, 0x99));
    TFCaptureRegion region(screen, Fmain);
    shot(region, "tools_capture_region");
    // Each window's help button opens its page (none in this folder: the message says so).
    takeMsgLog();
    for (QPushButton *help :
         {adv.btnHelp, date.btnHelp, number.btnHelp, pick.btnHelp, py.btnHelp, cap.btnHelp})
        help->click();
    // One message for each of the six help buttons.
    EXPECT_EQ(messages(), QStringList(6, "帮助文件不存在！"));
    // F1 does the same.
    QTest::keyClick(adv.btnOK, Qt::Key_F1);
    EXPECT_EQ(messages(), QStringList{"帮助文件不存在！"});
}

TEST_F(MoreToolsTest, TheToolsFollowTheUserRoles) {
    struct Row {
        QAction *action;
        bool admin, ordinary, readOnly;
    };
    const Row rows[] = {
        {Fmain->actConAdvSeach, true, true, false},  {Fmain->BXItemDateSearch, true, true, true},
        {Fmain->BXItemDict, true, true, false},      {Fmain->BXItemPyEdit, true, true, false},
        {Fmain->BXItemCapture, true, true, false},   {Fmain->actPicPreview, true, true, false},
        {Fmain->actPicDel, true, false, false},      {Fmain->pmPicDel, true, false, false},
        {Fmain->BXItemDelAll, true, false, false},   {Fmain->BXItemDelAllClass, true, false, false},
        {Fmain->pmConExportGrid, true, true, false},
    };
    // The order 0, 1, 2 matters: grade 2 leaves the two delete-all commands as the previous grade
    // set them, so they are skipped in its check.
    for (int grade : {0, 1, 2}) {
        Fmain->ApplyUserGrade(grade);
        for (const Row &r : rows) {
            // Grade 0 is the administrator, 1 the ordinary user and 2 the read-only user.
            const bool expected = grade == 0 ? r.admin : grade == 1 ? r.ordinary : r.readOnly;
            // "-" of the table of roles: read-only keeps what the grade before allowed.
            if (grade == 2 && (r.action == Fmain->BXItemDelAll || r.action == Fmain->BXItemDelAllClass))
                continue;
            EXPECT_EQ(r.action->isEnabled(), expected)
                << r.action->objectName().toStdString() << " grade " << grade;
        }
    }
}
