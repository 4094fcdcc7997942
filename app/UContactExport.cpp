/*
 * Turns contact-log rows into an .xlsx workbook in two separate steps. ReadContactExportRows
 * builds one or more SQL statements for the chosen kind, runs them under the connection's lock and
 * turns the values into cell texts; WriteContactWorkbook hands such rows, with the headers, to
 * WriteTableWorkbook. ContactExportColumns ties the steps together: its order is the order of the
 * headers and of the cells in each row. NewContactExportPath only makes up a name, and the folder
 * is created when the workbook is written.
 */
#include "UContactExport.h"

#include "TableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace qv {

// Other code here relies on positions in this table: entry 0 (ClientID) is the sort key when a
// selection is read in parts, and entry 3 (ContactContent) gets the wide column.
const TContactExportColumn ContactExportColumns[13] = {
    {"ClientID", "编号"},           {"ClientName", "姓名"},         {"ClientType", "客户性质"},
    {"ContactContent", "联系内容"}, {"ContactBeginTime", "联系日期"}, {"ContactAddress", "联系地点"},
    {"ContactMode", "联系方式"},    {"ContactType", "联系性质"},    {"ContactCourse", "联系进程"},
    {"NextContactDate", "下次联系日期"}, {"NextTaskMatter", "下次工作内容"}, {"InputDate", "登记日期"},
    {"Remark", "备注"},
};

namespace {

enum class Cell { Plain, Memo, Date };

Cell cellKind(const char *column) {
    const QLatin1String c(column);
    if (c == QLatin1String("Remark") || c == QLatin1String("ContactContent") || c == QLatin1String("NextTaskMatter"))
        return Cell::Memo;
    if (c == QLatin1String("ContactBeginTime") || c == QLatin1String("NextContactDate") || c == QLatin1String("InputDate"))
        return Cell::Date;
    return Cell::Plain;
}

// Null gives an empty text. A date that fits none of the tried forms is passed on as it was
// stored.
QString cellText(const QVariant &v, Cell kind) {
    if (v.isNull())
        return {};
    QString t = v.toString();
    if (kind == Cell::Memo) {
        // Memos written here keep LF alone; those of older data CR LF. Either becomes one 0x06.
        t.replace(QStringLiteral("\r\n"), QString(QChar(0x06)));
        // Must follow the CR LF pass; the other way round, each pair would leave a CR before its
        // 0x06.
        t.replace(QLatin1Char('\n'), QChar(0x06));
    } else if (kind == Cell::Date) {
        // From the most to the least exact form: with seconds, with minutes, then the first ten
        // characters as a day at midnight. "2024-03-05" thus becomes "2024-03-05 00:00".
        QDateTime d = QDateTime::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(t.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!d.isValid()) {
            const QDate day = QDate::fromString(t.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
            if (day.isValid())
                d = QDateTime(day, QTime(0, 0));
        }
        if (d.isValid())
            t = d.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    return t;
}

// SQLite 3.15 binds at most 999 values in one statement.
constexpr int kIdsPerStatement = 500;

} // namespace

std::vector<QStringList> ReadContactExportRows(db::Connection &conn, int kind, const QString &currentID,
                                               const QStringList &selectedIDs) {
    const QString base = QStringLiteral(
        "SELECT CONTACT.*, CLIENTINFO.ClientName FROM CONTACT INNER JOIN CLIENTINFO"
        " ON CONTACT.ClientID = CLIENTINFO.ClientID");
    std::vector<std::pair<QString, db::Params>> queries;
    if (kind == 1) {
        queries.push_back({base + QStringLiteral(" WHERE (CONTACT.ClientID = ?) ORDER BY CONTACT.ContactID"), {currentID}});
    } else if (kind == 2) {
        // 1200 selected contacts give three statements with 500, 500 and 200 placeholders. An
        // empty selection gives no statement, so the result is empty.
        for (int at = 0; at < selectedIDs.size(); at += kIdsPerStatement) {
            const QStringList part = selectedIDs.mid(at, kIdsPerStatement);
            db::Params params(part.begin(), part.end());
            queries.push_back({base + QStringLiteral(" WHERE CONTACT.ClientID IN (%1) ORDER BY CONTACT.ClientID, CONTACT.ContactID")
                                          .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               params});
        }
    } else {
        queries.push_back({base + QStringLiteral(" ORDER BY CONTACT.ClientID, CONTACT.ContactID"), {}});
    }
    std::vector<QStringList> out;
    for (const auto &[sql, params] : queries) {
        // Taken anew for each statement and declared before it, so the statement is destroyed
        // while the lock is still held.
        std::lock_guard guard(conn.lock());
        db::Statement st(conn, sql);
        st.bindAll(params);
        std::vector<int> cols;
        // Columns are found by name once per statement. A name the result lacks stays -1 and gives
        // empty cells.
        for (const TContactExportColumn &c : ContactExportColumns) {
            int found = -1;
            for (int i = 0; i < st.columnCount(); ++i)
                if (st.columnName(i).compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            cols.push_back(found);
        }
        while (st.step()) {
            QStringList row;
            for (size_t i = 0; i < cols.size(); ++i)
                row << (cols[i] < 0 ? QString() : cellText(st.value(cols[i]), cellKind(ContactExportColumns[i].column)));
            out.push_back(row);
        }
    }
    // Each part is ordered only within itself, so several parts need a common sort by ClientID. It
    // is stable, which keeps the ContactID order within a contact.
    if (kind == 2 && queries.size() > 1)
        std::stable_sort(out.begin(), out.end(), [](const QStringList &a, const QStringList &b) {
            return a[0].compare(b[0], Qt::CaseInsensitive) < 0;
        });
    return out;
}

bool WriteContactWorkbook(const QString &path, const std::vector<QStringList> &rows, QString *error) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("无法创建文件夹 ") + target.absolutePath());
    QStringList headers;
    for (const TContactExportColumn &c : ContactExportColumns)
        headers << QString::fromUtf8(c.header);
    TableLayout layout;
    layout.sheet = "sheet1";
    layout.widths = {{3, 36}}; // the contact's content
    layout.headerFill = 0xDCE6F1;
    TableFileError e;
    if (WriteTableWorkbook(path, headers, rows, layout, &e))
        return true;
    // Only a write error carries its own detail; the other steps are reported with the target
    // path.
    switch (e.step) {
    case TableFileError::Write:
        return fail(e.detail);
    case TableFileError::Rename:
        return fail(QStringLiteral("无法写入文件 ") + path);
    default:
        return fail(QStringLiteral("无法创建文件 ") + path);
    }
}

QString NewContactExportPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/qvbook");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return dir + QStringLiteral("/联系记录-") + stamp + QStringLiteral(".xlsx");
}

} // namespace qv
