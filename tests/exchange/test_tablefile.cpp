// The shared table writer under every spreadsheet the program writes: cells read back by openpyxl in
// both of its modes, and failures at each step leaving the old file and no temporary one.
#include "ExchangeFixture.h"
#include "TableFile.h"

#include <QDirIterator>
#include <QTemporaryDir>

using namespace qv;
using qvtest::ExchangeTest;

namespace {

// Writes small tables with the shared writer, reads them back with openpyxl, and makes the writer
// fail at different steps to see what remains on disk. Both tests work in a temporary folder of
// their own and finish with this listing, which must show the expected files and nothing else.
// Hidden files are included so that a leftover temporary one is noticed; folders are not listed.
// Sorting makes the result independent of the order in which the directory is walked.
QStringList filesIn(const QString &folder) {
    QStringList l;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();)
        l << QFileInfo(it.next()).fileName();
    l.sort();
    return l;
}

} // namespace

// A cell longer than a workbook holds is cut rather than failing the whole file; digits stay text.
TEST(TableFile, WorkbookCellsReadBackInBothModes) {
    QTemporaryDir out;
    // Longer than the 32767 characters an Excel cell can hold; the cell must come back with
    // exactly that length.
    const QString longCell(40000, QLatin1Char('x'));
    // Both modes have to give the same cells, so the same checks run twice and the trace tells
    // which mode failed.
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "constant memory" : "in memory");
        const QString path = out.filePath(constantMemory ? "c.xlsx" : "m.xlsx");
        TableLayout layout;
        layout.sheet = "表";
        layout.constantMemory = constantMemory;
        TableFileError e;
        ASSERT_TRUE(
            WriteTableWorkbook(path, {"编号", "内容"}, {{"007", longCell}, {"", "a\r\nb"}}, layout, &e))
            << e.detail.toStdString();
        const QJsonObject book = ExchangeTest::python(QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(json.dumps({"sheet": ws.title, "frozen": ws.freeze_panes,
                  "rows": [[[c.value, c.number_format] for c in row] for row in ws.iter_rows()]}))
)"),
                                                      {path})
                                     .toObject();
        EXPECT_EQ(book["sheet"].toString(), "表");
        // A pane frozen at A2 keeps the header row in view while the rows below scroll.
        EXPECT_EQ(book["frozen"].toString(), "A2");
        const QJsonArray rows = book["rows"].toArray();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].toArray()[0].toArray()[0].toString(), "编号");
        const QJsonArray first = rows[1].toArray();
        EXPECT_EQ(first[0].toArray()[0].toString(), "007");
        // "@" is Excel's text format. Together with the string value it keeps "007" from turning
        // into the number 7.
        EXPECT_EQ(first[0].toArray()[1].toString(), "@");
        EXPECT_EQ(first[1].toArray()[0].toString().size(), 32767);
        const QJsonArray second = rows[2].toArray();
        EXPECT_TRUE(second[0].toArray()[0].isNull()) << "an empty text is an empty cell";
        // The line break inside the cell goes in as CR LF and comes back as a single LF.
        EXPECT_EQ(second[1].toArray()[0].toString(), "a\nb");
    }
    EXPECT_EQ(filesIn(out.path()), (QStringList{"c.xlsx", "m.xlsx"}));
}

TEST(TableFile, FailuresNameTheirStepAndLeaveTheOldFile) {
    QTemporaryDir out;
    // A folder bearing the target's name lets the temporary file be written and blocks just the
    // last step, the rename. The missing folder in the other case fails earlier, when the
    // temporary file is created.
    ASSERT_TRUE(QDir(out.path()).mkdir("folder.xlsx"));
    struct Case {
        const char *name;
        QString path;
        TableFileError::Step step;
    } cases[] = {
        {"no folder", out.filePath("missing/a.xlsx"), TableFileError::TempFile},
        {"a folder in the way", out.filePath("folder.xlsx"), TableFileError::Rename},
    };
    for (const Case &c : cases) {
        TableFileError e;
        EXPECT_FALSE(WriteTableWorkbook(c.path, {"a"}, {{"1"}}, {}, &e)) << c.name;
        EXPECT_EQ(e.step, c.step) << c.name;
        EXPECT_FALSE(e.detail.isEmpty()) << c.name;
    }
    // Given up half way: the target keeps its old bytes.
    const QString old = out.filePath("old.xlsx");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // The block ends with a header and one row written but the workbook not finished, so its
        // destructor has to discard the work before the old file is read again.
        TableWorkbook book(old);
        ASSERT_TRUE(book.begin({"a"}));
        ASSERT_TRUE(book.row({"1"}));
    }
    EXPECT_EQ(qvtest::ExchangeTest::readFile(old), "old");
    TableFileError e;
    EXPECT_FALSE(WriteTableText(out.filePath("missing/a.txt"), {"a"}, {}, &e));
    // For a missing folder the text writer reports Write, where the workbook writer reports
    // TempFile.
    EXPECT_EQ(e.step, TableFileError::Write);
    EXPECT_EQ(filesIn(out.path()), QStringList{"old.xlsx"});
}
