// The contact-log entry dialog, the class picker and the contact-log workbook.
#include "EditorFixture.h"
#include "UContact.h"
#include "UContactExport.h"
#include "USelectClass.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qv;

using ContactDialog = qvtest::EditorDb;

TEST_F(ContactDialog, AddsARowWithQuotesUnchanged) {
    addContact("KH-1", "O'Brien");
    // The dialog is given the data module's contact-log query, but adding doesn't need it open:
    // the new row's contact comes from ClientID and ClientName, set below before the dialog is
    // shown.
    TFContact f(conn(), &dm->QryContact);
    f.ClientID = "KH-1";
    f.ClientName = "O'Brien";
    // Mode 1 adds a row; the next test uses 2 to change the current one.
    f.Mode = 1;
    pushModalHandler([](QDialog &d) {
        auto &c = static_cast<TFContact &>(d);
        EXPECT_EQ(c.EdtXClientName->text(), "O'Brien");
        // The text mixes double quotes with a Windows line break. The quotes must arrive
        // unchanged, while the break is stored as a single \n because the edit control keeps its
        // lines that way.
        c.MemoContactContent->setPlainText("谈了 \"报价\" 的事\r\n第二行");
        c.cboContactMode->setEditText("电话");
        c.chkNextContact->setChecked(true);
        // The 42 seconds are there to be dropped: 08:15:42 is stored as 08:15:00.
        c.dtNextContactDate->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(8, 15, 42)));
        c.btnOK->click();
        return c.result();
    });
    EXPECT_EQ(f.ShowModal(), QDialog::Accepted);
    auto rows = conn().rows("SELECT ClientID, XClientName, ContactContent, ContactMode, NextContactDate, IsRemindOver,"
                            " InputDate FROM CONTACT");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "KH-1");
    EXPECT_EQ(rows[0][1].toString(), "O'Brien");
    EXPECT_EQ(rows[0][2].toString(), "谈了 \"报价\" 的事\n第二行");
    EXPECT_EQ(rows[0][3].toString(), "电话");
    EXPECT_EQ(rows[0][4].toString(), "2030-01-02 08:15:00");
    EXPECT_EQ(rows[0][5].toInt(), 0);
    // InputDate is never set by the test, so the dialog has to fill it in itself.
    EXPECT_FALSE(rows[0][6].toString().isEmpty());
}

TEST_F(ContactDialog, EditsTheCurrentRowAndADueDateChangeIsDueAgain) {
    addContact("KH-1", "张三");
    addContactLog("KH-1", "first");
    addContactLog("KH-1", "second");
    // Both rows get the same due date and are marked as reminded, so a reset of the mark can be
    // told from a row that never had it.
    conn().exec("UPDATE CONTACT SET IsRemindOver = 1, NextContactDate = '2024-05-01 09:00:00'");
    dm->QryContact.setSql("SELECT C.*, CI.ClientName AS XClientName FROM CONTACT AS C, CLIENTINFO AS CI"
                          " WHERE (C.ClientID = CI.ClientID) ORDER BY C.ContactID");
    dm->QryContact.open();
    // Rows count from 0, so with the order by ContactID this is the second row, ContactID 2.
    dm->QryContact.moveTo(1);
    TFContact f(conn(), &dm->QryContact);
    // Mode 2 works on the query's current row, so ClientID and ClientName are left unset here.
    f.Mode = 2;
    pushModalHandler([](QDialog &d) {
        auto &c = static_cast<TFContact &>(d);
        EXPECT_EQ(c.MemoContactContent->toPlainText(), "second");
        EXPECT_TRUE(c.chkNextContact->isChecked());
        EXPECT_EQ(c.dtNextContactDate->date(), QDate(2024, 5, 1));
        c.MemoContactContent->setPlainText("second, edited");
        c.btnOK->click();
        return c.result();
    });
    EXPECT_EQ(f.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(conn().scalar("SELECT ContactContent FROM CONTACT WHERE ContactID = 2").toString(), "second, edited");
    EXPECT_EQ(conn().scalar("SELECT ContactContent FROM CONTACT WHERE ContactID = 1").toString(), "first");
    EXPECT_EQ(count("SELECT IsRemindOver FROM CONTACT WHERE ContactID = 2"), 1); // same due date: still reminded
    // The query shows the new text without the test opening it again, and it is still on the
    // edited row. The second dialog below relies on that.
    EXPECT_EQ(dm->QryContact.text("ContactContent"), "second, edited");

    pushModalHandler([](QDialog &d) {
        auto &c = static_cast<TFContact &>(d);
        // Taking the tick away stores null as the due date. That is a change of date, so
        // IsRemindOver goes from 1 back to 0.
        c.chkNextContact->setChecked(false);
        c.btnOK->click();
        return c.result();
    });
    TFContact g(conn(), &dm->QryContact);
    g.Mode = 2;
    g.ShowModal();
    EXPECT_TRUE(conn().scalar("SELECT NextContactDate FROM CONTACT WHERE ContactID = 2").isNull());
    EXPECT_EQ(count("SELECT IsRemindOver FROM CONTACT WHERE ContactID = 2"), 0);
}

TEST_F(ContactDialog, CancelWritesNothing) {
    addContact("KH-1", "张三");
    TFContact f(conn(), &dm->QryContact);
    f.ClientID = "KH-1";
    pushModalHandler([](QDialog &d) {
        static_cast<TFContact &>(d).btnCancel->click();
        return d.result();
    });
    EXPECT_EQ(f.ShowModal(), QDialog::Rejected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONTACT"), 0);
}

using SelectClass = qvtest::EditorDb;

TEST_F(SelectClass, ShowsTheVisibleTreeWithTheContactsClassesChecked) {
    addClass(1, 0, "客户");
    addClass(2, 1, "北京");
    addClass(3, 0, "机密", 50);
    addClass(4, 3, "机密下级");
    addClass(5, 0, "朋友");
    addContact("KH-1", "张三");
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (2, 'KH-1'), (5, 'KH-1')");
    // At this level class 3, with RangeRefer 50, is not shown. Class 4 has a range of 0 but goes
    // with its parent, so three of the five classes remain.
    RightsLevel = 50;
    TFSelectClass f(conn(), "KH-1");
    QStringList shown;
    // The iterator walks depth first, so a child follows its parent directly: 北京 comes between 客户
    // and 朋友.
    for (QTreeWidgetItemIterator it(f.tvClass); *it; ++it)
        shown << (*it)->text(0);
    EXPECT_EQ(shown, (QStringList{"客户", "北京", "朋友"}));
    EXPECT_EQ(f.checkedIDs(), (QList<int>{2, 5}));
    // The text joins the captions of the checked classes in tree order. A checked child doesn't
    // bring in its parent: 客户 appears only once it is checked itself.
    EXPECT_EQ(f.classViewText(), "北京/朋友");
    f.setChecked(1, true);
    f.setChecked(5, false);
    EXPECT_EQ(f.classViewText(), "客户/北京");

    // A list passed in replaces the stored classes: the table still has 2 and 5 for this contact,
    // yet only 1 is checked.
    TFSelectClass g(conn(), "KH-1", QList<int>{1});
    EXPECT_EQ(g.checkedIDs(), QList<int>{1});
}

using ContactExport = qvtest::EditorDb;

TEST_F(ContactExport, RowsOfEachKindInTextForm) {
    addContact("KH-2", "李四");
    addContact("KH-1", "张三");
    addContactLog("KH-2", "line one\r\nline two");
    // A begin time without a clock part, which is exported as 2024-03-05 00:00.
    addContactLog("KH-1", "hello", "2024-03-05");
    conn().exec("UPDATE CONTACT SET Remark = 'a\r\nb\nc', NextContactDate = '2024-06-07 18:05:09' WHERE ClientID = 'KH-2'");
    // The second argument picks the rows: 1 takes those of the one contact named, 2 those of the
    // contacts in the list, and 3 takes all.
    auto one = ReadContactExportRows(conn(), 1, "KH-2", {});
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].size(), 13);
    EXPECT_EQ(one[0][0], "KH-2");
    EXPECT_EQ(one[0][1], "李四");
    // Each line break becomes one character 6, whether it was \r\n or a bare \n. The remark
    // "a\r\nb\nc" below has one of each and gets exactly two marks.
    EXPECT_EQ(one[0][3], QString("line one") + QChar(6) + "line two");
    EXPECT_EQ(one[0][4], "2024-03-04 09:30");
    EXPECT_EQ(one[0][9], "2024-06-07 18:05");
    EXPECT_EQ(one[0][11], "2024-03-04 10:00");
    EXPECT_EQ(one[0][12], QString("a") + QChar(6) + "b" + QChar(6) + "c");
    EXPECT_EQ(one[0][2], ""); // null: an empty cell
    auto all = ReadContactExportRows(conn(), 3, {}, {});
    ASSERT_EQ(all.size(), 2u);
    // KH-1 comes first although its contact and its log row were both inserted second, so the
    // order is not that of insertion.
    EXPECT_EQ(all[0][0], "KH-1");
    EXPECT_EQ(all[0][4], "2024-03-05 00:00");
    // KH-9 has no rows; in a list it adds nothing and causes no error.
    EXPECT_EQ(ReadContactExportRows(conn(), 2, {}, {"KH-2", "KH-9"}).size(), 1u);
    EXPECT_TRUE(ReadContactExportRows(conn(), 1, "KH-9", {}).empty());

    // More selected contacts than one statement binds.
    QStringList many;
    for (int i = 0; i < 1500; ++i)
        many << QStringLiteral("X-%1").arg(i);
    many << "KH-2" << "KH-1";
    auto sel = ReadContactExportRows(conn(), 2, {}, many);
    ASSERT_EQ(sel.size(), 2u);
    // The list has 1502 identifiers with KH-2 ahead of KH-1, and the result still starts with
    // KH-1. The order must hold across the whole selection, not follow the list or the way it is
    // split up.
    EXPECT_EQ(sel[0][0], "KH-1");
}

TEST_F(ContactExport, WritesAWorkbookOfTextCells) {
    QTemporaryDir out;
    // The 导出 folder doesn't exist yet, so the writer has to create it.
    const QString path = out.filePath("导出/联系记录.xlsx");
    std::vector<QStringList> rows{{"KH-1", "O'Brien", "", QString("x") + QChar(6) + "y", "2024-03-04 09:30", "", "", "",
                                   "", "", "", "", ""}};
    QString error;
    ASSERT_TRUE(WriteContactWorkbook(path, rows, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and those start with the letters PK.
    EXPECT_EQ(f.read(2), "PK");
    // Hidden files are listed as well, so a temporary file left beside the workbook would show up.
    EXPECT_EQ(QDir(out.filePath("导出")).entryList(QDir::Files | QDir::Hidden), QStringList{"联系记录.xlsx"});
    QProcess unzip;
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/styles.xml"});
    // Without an unzip program on the machine the wait fails and the checks of the content are
    // skipped, not failed.
    if (unzip.waitForFinished(10000) && unzip.exitCode() == 0) {
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        EXPECT_TRUE(xml.contains("下次工作内容"));
        EXPECT_TRUE(xml.contains("O&apos;Brien") || xml.contains("O'Brien"));
        // XML 1.0 doesn't allow character 6, so the workbook format spells it as _x0006_ within
        // the text.
        EXPECT_TRUE(xml.contains("x_x0006_y"));
        EXPECT_TRUE(xml.contains("numFmtId=\"49\"")); // "@", the text format
    }
    // A folder that cannot be made: false with a reason, nothing left behind.
    EXPECT_FALSE(WriteContactWorkbook("/proc/no-such/x.xlsx", rows, &error));
    // On Linux /proc accepts no new folders, even from root, so this failure doesn't depend on who
    // runs the tests.
    EXPECT_FALSE(error.isEmpty());
}
