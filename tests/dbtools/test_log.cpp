// The operation-log viewer: the filter (dates, operator, text with LIKE's wildcards as plain
// characters), newest first, export, and the deletion of old rows by administrators.
#include "RecordsFixture.h"

#include "LogView.h"
#include "Ulog.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace qv;

namespace {

// Checks the log filter, the export writer, the deletion and the log window against an XLOG table
// with known content. Every test starts from the same five rows, which SetUp puts in after
// emptying the table. The filter and deletion tests call the functions directly and read the
// result back through remarks(). The window test works the widgets instead and queues its answers
// to the message boxes, so they have to be pushed before the click that uses them.
struct LogTest : qvtest::RecordsDb {
    void SetUp() override {
        RecordsDb::SetUp();
        // Counts and order are compared exactly below, so no row of the base set-up may remain.
        conn().exec("DELETE FROM XLOG");
        // The rows sit on the filter's edges: 23:59:59 on the 2nd is followed by 00:00:00 on the
        // 3rd, and A_1 and AB1 differ just where LIKE's underscore would match any character.
        const struct {
            const char *date, *op, *remark;
        } rows[] = {
            {"2024-01-01 08:00:00", "admin", "登陆系统"},
            {"2024-01-02 09:30:00", "张三", "修改了 50% 的记录"},
            {"2024-01-02 23:59:59", "张三", "删除了记录A_1"},
            {"2024-01-03 00:00:00", "admin", "删除了记录AB1"},
            {"2024-02-01 12:00:00", "Tom's", "O'Brien 的附件"},
        };
        // Bound values let the quotes in Tom's and O'Brien through without escaping.
        for (const auto &r : rows)
            conn().exec("INSERT INTO XLOG(WriteDate, Operator, Remark) VALUES(?, ?, ?)", {r.date, r.op, r.remark});
    }
    // Keeps the query's own order, so a wrong sort fails the comparison as a wrong filter does.
    // Column 3 is the remark.
    QStringList remarks(const TLogFilter &f) {
        const SqlFilter s = BuildLogFilter(f);
        QStringList out;
        for (const auto &r : conn().rows(LogQuerySql(s), s.params))
            out << r[3].toString();
        return out;
    }
};

} // namespace

TEST_F(LogTest, FilterCases) {
    struct Case {
        const char *name;
        TLogFilter filter;
        QStringList expected; // newest first
    };
    const QDate d1(2024, 1, 1), d2(2024, 1, 2), d3(2024, 1, 3);
    // A filter is first day, last day, operator, text; a part left empty does not restrict.
    const Case cases[] = {
        {"nothing: all, newest first", {}, {"O'Brien 的附件", "删除了记录AB1", "删除了记录A_1", "修改了 50% 的记录", "登陆系统"}},
        {"one day takes its last second", {d2, d2, {}, {}}, {"删除了记录A_1", "修改了 50% 的记录"}},
        {"from only", {d3, {}, {}, {}}, {"O'Brien 的附件", "删除了记录AB1"}},
        {"to only", {{}, d1, {}, {}}, {"登陆系统"}},
        {"operator", {{}, {}, "张三", {}}, {"删除了记录A_1", "修改了 50% 的记录"}},
        {"operator with a quote", {{}, {}, "Tom's", {}}, {"O'Brien 的附件"}},
        {"operator without letter case", {{}, {}, "ADMIN", {}}, {"删除了记录AB1", "登陆系统"}},
        {"text", {{}, {}, {}, "删除"}, {"删除了记录AB1", "删除了记录A_1"}},
        {"underscore is a character", {{}, {}, {}, "A_1"}, {"删除了记录A_1"}},
        {"percent is a character", {{}, {}, {}, "50%"}, {"修改了 50% 的记录"}},
        {"lone percent", {{}, {}, {}, "%"}, {"修改了 50% 的记录"}},
        {"quote in text", {{}, {}, {}, "O'B"}, {"O'Brien 的附件"}},
        {"all together", {d1, d3, "admin", "删除"}, {"删除了记录AB1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(remarks(c.filter), c.expected) << c.name;
    // The backslash is doubled as well, or a typed one would escape the character after it: the
    // five characters a\b%_ become the eight a\\b\%\_.
    EXPECT_EQ(EscapeLike("a\\b%_"), "a\\\\b\\%\\_");
    EXPECT_EQ(LogOperators(conn()), (QStringList{"admin", "Tom's", "张三"}));
}

TEST_F(LogTest, DeleteOlderRowsLogsItself) {
    QString error;
    // The given day itself is kept: the three rows of the 1st and 2nd go, the one at midnight on
    // the 3rd stays.
    EXPECT_EQ(DeleteLogBefore(conn(), QDate(2024, 1, 3), &error), 3);
    // The first row is skipped here because it is the deletion's own entry, checked next.
    EXPECT_EQ(remarks({}).mid(1), (QStringList{"O'Brien 的附件", "删除了记录AB1"}));
    EXPECT_EQ(remarks({}).first(), "删除了2024-01-03之前的操作日志3条");
}

TEST_F(LogTest, ExportWritesXlsxAndText) {
    QTemporaryDir out;
    LogTable t{{"日期", "操作员", "内容"}, {{"2024-01-01 08:00:00", "admin", "a\tb"}}};
    QString error;
    ASSERT_TRUE(WriteLogFile(out.filePath("log.txt"), t, &error)) << error.toStdString();
    QFile txt(out.filePath("log.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // A tab inside a cell would start a new column, so it comes out as a blank.
    EXPECT_EQ(QString::fromUtf8(txt.readAll()), "日期\t操作员\t内容\r\n2024-01-01 08:00:00\tadmin\ta b\r\n");
    ASSERT_TRUE(WriteLogFile(out.filePath("log.xlsx"), t, &error)) << error.toStdString();
    QFile xlsx(out.filePath("log.xlsx"));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP archive, and those begin with PK.
    EXPECT_EQ(xlsx.read(2), "PK");
    EXPECT_FALSE(WriteLogFile(out.filePath("no/such/dir/log.txt"), t, &error));
}

TEST_F(LogTest, WindowFiltersExportsAndDeletes) {
    TFlog w;
    EXPECT_EQ(w.cxGridLog->model()->rowCount(), 5);
    EXPECT_EQ(w.CboOperator->count(), 4); // "全部" and the three operators
    w.ChkDate->setChecked(true);
    w.DateFrom->setDate(QDate(2024, 1, 2));
    w.DateTo->setDate(QDate(2024, 1, 3));
    w.CboOperator->setCurrentText("张三");
    w.EdtText->setText("50%");
    w.BtnQueryClick();
    ASSERT_EQ(w.cxGridLog->model()->rowCount(), 1);
    EXPECT_EQ(w.LabelCount->text().trimmed(), "共 1 条记录");
    // The dates stay ticked, so the 2nd and 3rd leave three rows, the number the export reports.
    w.CboOperator->setCurrentIndex(0);
    w.EdtText->clear();
    w.BtnQueryClick();
    shot(&w, "TFlog");

    QTemporaryDir out;
    // The chooser is static and refers to a local folder, so it is reset at the end. It returns a
    // name without an extension; the export adds .xlsx.
    TFlog::SaveFileChooser = [&](QWidget *) { return out.filePath("导出"); };
    w.BtnExportClick();
    EXPECT_TRUE(QFile::exists(out.filePath("导出.xlsx")));
    EXPECT_TRUE(messages().last().contains("成功导出 3 条"));

    // Administrators delete: the date asked, then a question.
    ASSERT_TRUE(w.BtnDelete->isEnabled());
    pushMsgAnswer(MsgOk, "2024-01-02");
    pushMsgAnswer(MsgNo);
    w.BtnDeleteClick();
    EXPECT_EQ(count("SELECT count(*) FROM XLOG"), 5);
    // Three answers this time: the date, the question and the closing message.
    pushMsgAnswer(MsgOk, "2024-01-02");
    pushMsgAnswer(MsgYes);
    pushMsgAnswer(MsgOk);
    w.BtnDeleteClick();
    EXPECT_EQ(count("SELECT count(*) FROM XLOG"), 5); // four left and the deletion's own row
    EXPECT_TRUE(messages().contains("成功删除了 1 条操作日志。"));
    // One answer is enough, since a date that cannot be read stops before the question.
    pushMsgAnswer(MsgOk, "2024-13-45");
    w.BtnDeleteClick();
    EXPECT_TRUE(messages().last().contains("不是有效的日期"));

    // Not for ordinary users.
    UserGrade = 1;
    TFlog ordinary;
    EXPECT_FALSE(ordinary.BtnDelete->isEnabled());
    TFlog::SaveFileChooser = nullptr;
}
