// The export window driven as a user would: fields, order, format, encoding, file, export.
#include "ExchangeFixture.h"
#include "ExchangeUi.h"
#include "Uexport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace qv;
using qvtest::ExchangeTest;

namespace {

// Clicks through the export window as built by source() and checks the file it writes, the
// messages it shows and the state of its widgets. A test sets format, fields and target path,
// clicks btnExport, then reads messages() and the temporary folder. The click returns when the
// export has ended, so answers, hooks and timers have to be in place before it. The expectations
// count on messages() starting afresh after it has been read: two clicks in a row are compared
// with one message apiece.
struct ExportWindow : ExchangeTest {
    QTemporaryDir out;
    // An empty list means the scope All, a list with IDs means Selected. Ordering by rowid makes
    // the sequence of rows predictable.
    ContactSource source(const QStringList &selected = {}) const {
        ContactSource s;
        s.selectedIDs = selected;
        s.scope = selected.isEmpty() ? ContactScope::All : ContactScope::Selected;
        s.orderBy = " ORDER BY rowid";
        return s;
    }
    // Ticks exactly the captions given and clears the rest, so an empty list leaves no field
    // chosen. The order of captions has no effect; columns follow the rows of lstFields.
    static void onlyFields(TFexport &w, const QStringList &captions) {
        for (int i = 0; i < w.lstFields->count(); ++i)
            w.lstFields->item(i)->setCheckState(
                captions.contains(w.lstFields->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    void TearDown() override {
        // The hook is global, and the lambda a test puts there reaches into the fixture, which
        // dies with the test. This replacement holds no references and answers with an empty path.
        ExchangeSaveFileHook = [](QWidget *, const QString &, const QString &, const QString &) {
            return QString();
        };
        ExchangeTest::TearDown();
    }
};

} // namespace

TEST_F(ExportWindow, ExportsTheSelectionInTheChosenOrder) {
    addSampleContacts();
    // The IDs are passed in reverse: the file is expected to begin with 李四, though by rowid 张三
    // comes first. The order of the selection wins over orderBy.
    TFexport w(source({"KH2024010100002", "KH2024010100001"}));
    w.show();
    EXPECT_TRUE(w.rbSelected->isChecked());
    onlyFields(w, {"姓名", "手机"});
    // "手机" moved above "姓名".
    const int mobile = w.lstFields->row(w.lstFields->findItems("手机", Qt::MatchExactly)[0]);
    const int name = w.lstFields->row(w.lstFields->findItems("姓名", Qt::MatchExactly)[0]);
    w.lstFields->setCurrentRow(mobile);
    // A click lifts the current row by one and the selection moves with it. With "姓名" in row 2 and
    // "手机" in row 5, three clicks put "手机" in row 2 and push "姓名" to row 3.
    for (int i = 0; i < mobile - name; ++i)
        w.btnUp->click();
    w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(ExportFormat::Csv)));
    // Choosing CSV preselects GBK; the test then overrides it with UTF-8, and that choice has to
    // survive the export.
    EXPECT_EQ(w.cbEncoding->currentData().toInt(), int(TextEncoding::Gbk));
    w.cbEncoding->setCurrentIndex(w.cbEncoding->findData(int(TextEncoding::Utf8)));
    const QString path = out.filePath("sel.csv");
    // Stands in for the save dialog and returns a name without extension; the window has to turn
    // "sel" into "sel.csv".
    ExchangeSaveFileHook = [&](QWidget *, const QString &, const QString &, const QString &) {
        return out.filePath("sel");
    };
    w.btnBrowse->click();
    EXPECT_EQ(w.edtFile->text(), path);
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    ASSERT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/export_window.png")));
    w.btnExport->click();
    ASSERT_TRUE(w.lastResult().ok) << w.lastResult().error.toStdString();
    // readFile drops the byte-order mark.
    EXPECT_EQ(messages().value(0), QStringLiteral("导出完成，共 2 条记录，保存在“%1”。").arg(path));
    EXPECT_EQ(readFile(path), "手机,姓名\r\n13900000000,李四\r\n013800138000,张三\r\n");

    EXPECT_EQ(w.cbEncoding->currentData().toInt(), int(TextEncoding::Utf8)) << "the choice stays";
    // Again on the same file: the question, answered no, keeps the file.
    pushMsgAnswer(MsgNo);
    // Switching to all contacts would give the file a third record, so unchanged contents show
    // that the refusal was respected and not just that the same rows were written again.
    w.rbAll->setChecked(true);
    w.btnExport->click();
    EXPECT_EQ(readFile(path), "手机,姓名\r\n13900000000,李四\r\n013800138000,张三\r\n");
    EXPECT_TRUE(messages().value(0).contains("已经存在"));
}

TEST_F(ExportWindow, FormatSwitchesFieldsEncodingAndExtension) {
    TFexport w(source());
    EXPECT_FALSE(w.rbSelected->isEnabled());
    EXPECT_FALSE(w.rbClass->isEnabled());
    EXPECT_TRUE(w.rbAll->isChecked());
    w.edtFile->setText(out.filePath("a.xlsx"));
    EXPECT_FALSE(w.cbEncoding->isEnabled());
    w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(ExportFormat::VCardWandoujia)));
    EXPECT_FALSE(w.lstFields->isEnabled());
    EXPECT_EQ(w.cbEncoding->currentData().toInt(), int(TextEncoding::Utf8));
    EXPECT_EQ(w.edtFile->text(), out.filePath("a.vcf"));
    w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(ExportFormat::EmailList)));
    EXPECT_EQ(w.edtFile->text(), out.filePath("a.txt"));
    EXPECT_TRUE(w.cbEncoding->isEnabled());
}

TEST_F(ExportWindow, NothingToExportOrNoFieldsSaySoAndWriteNothing) {
    TFexport w(source());
    w.edtFile->setText(out.filePath("none.csv"));
    w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(ExportFormat::Csv)));
    w.btnExport->click();
    EXPECT_EQ(messages(), QStringList{"没有要导出的记录。"});
    // The table is still empty here, so getting the message about fields proves that they are
    // checked before the records are looked for.
    onlyFields(w, {});
    w.btnExport->click();
    EXPECT_EQ(messages(), QStringList{"请至少选择一个导出字段。"});
    w.edtFile->setText(out.filePath("no-dir/x.csv"));
    onlyFields(w, {"姓名"});
    // Contacts are added after the window was built and are still found, as the records are read
    // on the click. With a record and a field present, the missing folder is what stops the
    // export.
    addSampleContacts();
    w.btnExport->click();
    EXPECT_TRUE(messages().value(0).startsWith("导出失败"));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(ExportWindow, StopButtonEndsTheExportWithoutAFile) {
    for (int i = 0; i < 300; ++i)
        addContact(QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')),
                   {{"ClientName", QString::number(i)}});
    TFexport w(source());
    w.show();
    w.edtFile->setText(out.filePath("stopped.xlsx"));
    bool enabledWhileRunning = false;
    // Pressed while the export runs: the window answers it between contacts.
    QTimer::singleShot(0, &w, [&] {
        // A zero timer fires when events are next processed. Since click() on btnExport blocks
        // until the export ends, this runs from inside the export, where the two buttons must have
        // swapped their states.
        enabledWhileRunning = w.btnStop->isEnabled() && !w.btnExport->isEnabled();
        w.btnStop->click();
    });
    w.btnExport->click();
    EXPECT_TRUE(enabledWhileRunning);
    EXPECT_TRUE(w.lastResult().aborted);
    EXPECT_LT(w.lastResult().written, 300);
    EXPECT_EQ(messages(), QStringList{"导出已停止，没有写入文件。"});
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // fail the test.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(w.btnExport->isEnabled());
    EXPECT_FALSE(w.btnStop->isEnabled());
}
