// Printing through the report templates: PDF output checked with pdftotext and pdfinfo, the print
// data set, damaged templates, and the print window with its preview.
#include "ExchangeFixture.h"
#include "ReportRender.h"
#include "Uprint.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::ExchangeTest;

namespace {

// Prints contacts through TFprint and judges the result by what outside tools find in the PDF.
// Most tests fill the database, call printPages() with a template name and compare the text page
// by page; the others check the template loader, the window's messages and the preview dialog. The
// contact source is built from the table and RightsLevel at the moment of the call, so data and
// level have to be set before printing. The PDFs stay in the temporary folder until the test ends,
// which lets a test examine one again.
struct Print : ExchangeTest {
    QTemporaryDir out;
    ContactSource all() const {
        ContactSource s;
        s.scope = ContactScope::All;
        s.orderBy = " ORDER BY rowid";
        // Copied when all() is called: a later change of RightsLevel does not reach a window built
        // earlier.
        s.rightsLevel = RightsLevel;
        return s;
    }
    // Prints the template to PDF through the window; the text of each page.
    QStringList printPages(const QString &templateFile, int *pageCount = nullptr,
                           const std::function<void(TFprint &)> &setup = {}) {
        TFprint w(all());
        w.selectTemplate(templateFile);
        EXPECT_TRUE(w.currentTemplate()) << templateFile.toStdString();
        // Runs after the template is selected and before the printing, so a test can tick columns
        // or fill in the sender for this one print.
        if (setup)
            setup(w);
        // The name comes from the template alone, so printing the same template twice in a test
        // replaces the first PDF.
        const QString pdf = out.filePath(templateFile + ".pdf");
        EXPECT_TRUE(w.PrintToPdf(pdf)) << messages().join('\n').toStdString();
        if (pageCount) {
            QProcess p;
            p.start("pdfinfo", {pdf});
            p.waitForFinished(30000);
            // Without a "Pages:" line, as when pdfinfo could not be started, the count becomes -1
            // and fails the caller's comparison instead of passing for an empty document.
            const auto m =
                QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
            *pageCount = m.hasMatch() ? m.captured(1).toInt() : -1;
        }
        // pdftotext ends a page with a form feed, so two pages "a\fb\f" split into "a", "b" and an
        // empty piece. That last piece is dropped to make the list as long as the page count.
        QStringList pages = pdfText(pdf).split('\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // pdftotext lays narrow blanks out as it likes.
    static QString squeezed(QString t) { return t.remove(QRegularExpression("\\s")); }
    // The running number appears in the ID, name and address, so the tests can count contacts with
    // a pattern and tell on which page a certain one landed.
    void addMany(int n) {
        for (int i = 1; i <= n; ++i)
            addContact(QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')),
                       {{"ClientName", QStringLiteral("联系人%1").arg(i)},
                        {"COAddress", QStringLiteral("上海市%1号").arg(i)},
                        {"COPost", "200000"}});
    }
};

} // namespace

TEST_F(Print, ShippedTemplatesReadAndTheDataSetHidesItsHiddenFields) {
    QStringList problems;
    const auto templates = LoadReportTemplates(ReportFolder(AppPath), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(templates.size(), 4u);
    // The positions 0 to 3 follow the number at the start of the file names, from 1-list.ini to
    // 4-envelope.ini.
    EXPECT_EQ(templates[0].kind, ReportKind::List);
    EXPECT_EQ(templates[1].kind, ReportKind::Record);
    EXPECT_EQ(templates[2].kind, ReportKind::Label);
    EXPECT_EQ(templates[3].kind, ReportKind::Envelope);
    // A field is found by its Chinese alias or by its column name, the latter regardless of case.
    // Hidden columns give a null pointer, just like names that do not exist.
    EXPECT_EQ(FindPrintField("姓名")->column, "ClientName");
    EXPECT_EQ(FindPrintField("homeaddress")->alias, "家庭地址");
    EXPECT_EQ(FindPrintField("COCallName"), nullptr);
    EXPECT_EQ(FindPrintField("IsSelect"), nullptr);
    EXPECT_EQ(PrintFields().size(), 68u);
    // {page} passes although it is no contact field, while the hidden COCallName is reported in
    // the same way as a name that does not exist.
    EXPECT_EQ(UnknownPlaceholders("{姓名} {page} {COCallName} {没有}"), (QStringList{"COCallName", "没有"}));
}

TEST_F(Print, DamagedTemplatesAreNamedInTheMessage) {
    // One kind of damage per file, with the word its message must contain. The binary case passes
    // its length, 8 characters and 3 control bytes, because a QByteArray made from a plain C
    // string would end at the zero byte.
    const struct {
        const char *file;
        QByteArray text;
        const char *says;
    } cases[] = {
        {"kind.ini", "[Report]\nKind=Table\n", "Kind"},
        {"field.ini", "[Report]\nKind=List\nHeader={邮政}\n", "邮政"},
        {"number.ini", "[Report]\nKind=Label\nFontSize=big\n[Label]\nLine1={姓名}\n", "FontSize"},
        {"nosection.ini", "Name=x\n", "[Report]"},
        {"binary.ini", QByteArray("[Report]\0\x01\x02", 11), "不是文本文件"},
    };
    for (const auto &c : cases) {
        // The file object goes out of scope at the end of each round, which closes it and puts the
        // text on disk before the templates are loaded.
        QFile f(dir->path(QStringLiteral("report/") + c.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
    }
    QStringList problems;
    // A broken file costs only itself: the four shipped templates still load, and the five damaged
    // ones yield one problem each.
    EXPECT_EQ(LoadReportTemplates(ReportFolder(AppPath), &problems).size(), 4u);
    ASSERT_EQ(problems.size(), 5);
    for (const auto &c : cases) {
        // value(0) gives an empty string when no problem names the file, so the check below fails
        // with the file name instead of reading past the list.
        const QString p = problems.filter(QString::fromLatin1(c.file)).value(0);
        EXPECT_TRUE(p.contains(QString::fromUtf8(c.says))) << c.file << " " << p.toStdString();
    }
    // The window still offers the sound templates and names the broken ones.
    TFprint w(all());
    // The messages arise while the window is being constructed, and the five problems are gathered
    // into a single one.
    EXPECT_EQ(w.lstTemplates->count(), 4);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("kind.ini") && shown[0].contains("binary.ini"));
}

TEST_F(Print, ContactListPrintsChosenColumnsWithPageNumbersAndDate) {
    addSampleContacts();
    int pages = 0;
    const QStringList text = printPages("1-list.ini", &pages);
    ASSERT_EQ(pages, 1);
    ASSERT_EQ(text.size(), 1);
    for (const char *want : {"通讯录清单（共 3 人）", "姓名", "单位名称", "张三", "013800138000", "星海贸易",
                             "李四", "王五", "第1页/共1页"})
        EXPECT_TRUE(squeezed(text[0]).contains(squeezed(QString::fromUtf8(want)))) << want << "\n"
                                                                                   << text[0].toStdString();
    // Compared without squeezing, as the date is expected to come out in one piece.
    EXPECT_TRUE(text[0].contains(DateToStr(QDate::currentDate())));
    // Chinese text goes out in a CJK font embedded in the file.
    QProcess fonts;
    // Examines the PDF that printPages() has just left behind, so this must come before the second
    // print of the same template.
    fonts.start("pdffonts", {out.filePath("1-list.ini.pdf")});
    fonts.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains("WenQuanYi"));

    // Ticked columns replace the template's, in their order.
    const QStringList chosen = printPages("1-list.ini", nullptr, [](TFprint &w) {
        // No column is ticked beforehand. The two ticked here push out the template's own, which
        // is why the company name seen in the first print is gone.
        for (const char *c : {"证件号码", "姓名"})
            w.lstColumns->findItems(QString::fromUtf8(c), Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    });
    EXPECT_TRUE(chosen[0].contains("110101199001011234"));
    EXPECT_FALSE(chosen[0].contains("星海贸易"));
}

TEST_F(Print, LongListsBreakIntoNumberedPages) {
    addMany(60);
    int pages = 0;
    const QStringList text = printPages("1-list.ini", &pages);
    ASSERT_GE(pages, 2);
    ASSERT_EQ(text.size(), pages);
    int names = 0;
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(squeezed(text[p]).contains(QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages))) << p;
        EXPECT_TRUE(text[p].contains("姓名")) << "column header on every page";
        // Names are added up over the pages: a row lost at a page break would bring the sum below
        // 60, one printed twice above it.
        names += text[p].count(QRegularExpression("联系人\\d+"));
    }
    EXPECT_EQ(names, 60);
    EXPECT_TRUE(text.last().contains("联系人60"));
}

TEST_F(Print, OneContactPerPageWithTheFieldsGrouped) {
    addSampleContacts();
    int pages = 0;
    const QStringList text = printPages("2-record.ini", &pages);
    ASSERT_EQ(pages, 3);
    for (const char *group : {"常用信息", "个人信息", "单位信息"})
        EXPECT_TRUE(text[0].contains(QString::fromUtf8(group))) << group;
    EXPECT_TRUE(text[0].contains("张三") && text[0].contains("110101199001011234"));
    EXPECT_TRUE(text[0].contains("明天见"));
    EXPECT_TRUE(text[1].contains("李四"));
    // A page must not carry over values from the contact before it.
    EXPECT_FALSE(text[1].contains("张三"));
    EXPECT_TRUE(text[2].contains("王五"));
    // Groups follow the input pages: common fields come before the company's.
    EXPECT_LT(text[0].indexOf("常用信息"), text[0].indexOf("单位信息"));
}

TEST_F(Print, LabelsFillASheetBeforeTheNext) {
    addMany(30);
    int pages = 0;
    const QStringList text = printPages("3-labels.ini", &pages);
    // A sheet takes 24 labels, so 30 contacts fill one and leave 6 for the second, among them
    // number 30.
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(text[0].count(QRegularExpression("联系人\\d+ 收")), 24);
    EXPECT_EQ(text[1].count(QRegularExpression("联系人\\d+ 收")), 6);
    EXPECT_TRUE(text[0].contains("200000"));
    EXPECT_TRUE(text[1].contains("上海市30号"));
}

TEST_F(Print, EnvelopesCarryRecipientAndSender) {
    addSampleContacts();
    int pages = 0;
    const QStringList text = printPages("4-envelope.ini", &pages, [](TFprint &w) {
        w.rbSelected->setEnabled(true);
        // The sender is free text of several lines; both lines have to turn up on the envelope.
        w.memSender->setPlainText("北京市朝阳区寄信人路8号\n赵六  100020");
    });
    ASSERT_EQ(pages, 3);
    EXPECT_TRUE(text[0].contains("张三") && text[0].contains("收"));
    EXPECT_TRUE(text[0].contains("北京市海淀区1号"));
    EXPECT_TRUE(text[0].contains("寄信人路8号") && text[0].contains("100020"));
    EXPECT_TRUE(text[2].contains("王五"));
}

TEST_F(Print, OnlyContactsInsideTheAccessRangePrint) {
    addSampleContacts();
    addContact("KH-secret", {{"ClientName", "机密人"}}, 60);
    // Must be set before printPages(), which takes the level over through all(). The contact added
    // with 60 lies above 50 and is left out, while the sample contacts stay visible.
    RightsLevel = 50;
    const QStringList text = printPages("1-list.ini");
    EXPECT_TRUE(text[0].contains("张三"));
    EXPECT_FALSE(text[0].contains("机密人"));
    // Nothing in the scope: a message and no file.
    conn().exec("DELETE FROM CLIENTINFO WHERE RangeEdit < 50");
    // The contact with 60 is still in the table, so this covers a scope emptied by the access
    // level and not an empty table.
    TFprint w(all());
    EXPECT_FALSE(w.PrintToPdf(out.filePath("none.pdf")));
    EXPECT_FALSE(QFile::exists(out.filePath("none.pdf")));
    EXPECT_EQ(messages(), QStringList{"没有要打印的记录。"});
}

TEST_F(Print, ScreenshotsOfTheWindowAndAPreviewPage) {
    addSampleContacts();
    TFprint w(all());
    w.show();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    ASSERT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/print_window.png")));
    w.selectTemplate("1-list.ini");
    bool shown = false;
    // Queued before the preview is opened, because the dialog is modal and btnPreviewClick() does
    // not return until it closes. The value returned here is the dialog's result.
    pushModalHandler([&](QDialog &d) {
        shown = d.objectName() == "PrintPreview";
        // Lets events run for 200 ms so that the preview can paint its page before it is grabbed.
        QTest::qWait(200);
        EXPECT_TRUE(d.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/print_preview.png")));
        return int(QDialog::Rejected);
    });
    w.btnPreviewClick();
    // Stays false if no dialog opened or a different one did, which a saved picture alone would
    // not reveal.
    EXPECT_TRUE(shown);
}
