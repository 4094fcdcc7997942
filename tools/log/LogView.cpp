/*
 * Builds the log viewer's SQL, exports its rows and trims old ones. A TLogFilter becomes a
 * condition with `?` marks plus a value list, which LogQuerySql wraps into the full statement;
 * running that statement with the values is left to the caller. Export and deletion report failure
 * through the return value and an optional `error` string.
 */
#include "LogView.h"

#include "TableFile.h"

#include <QFileInfo>

namespace qv {

// Each condition is added together with its value, because the values bind to the `?` marks by
// position.
SqlFilter BuildLogFilter(const TLogFilter &f) {
    SqlFilter out;
    QStringList parts;
    if (f.from.isValid()) {
        parts << QStringLiteral("(WriteDate >= ?)");
        out.params.push_back(db::dateText(f.from));
    }
    if (f.to.isValid()) {
        parts << QStringLiteral("(WriteDate < ?)");
        // Comparing below the next day keeps the whole last day: `to` = 31 March gives `< 1
        // April`, so an entry from 31 March at 17:00 still matches.
        out.params.push_back(db::dateText(f.to.addDays(1)));
    }
    if (!f.operatorName.isEmpty()) {
        parts << QStringLiteral("(Operator = ?)");
        out.params.push_back(f.operatorName);
    }
    if (!f.text.isEmpty()) {
        // The C++ literal `'\\'` reaches SQL as one backslash, which has to be the character
        // EscapeLike puts before wildcards.
        parts << QStringLiteral("(Remark LIKE ? ESCAPE '\\')");
        out.params.push_back(QLatin1Char('%') + EscapeLike(f.text) + QLatin1Char('%'));
    }
    out.sql = parts.join(QStringLiteral(" AND "));
    return out;
}

QString LogQuerySql(const SqlFilter &filter) {
    // ID settles the order of rows with an equal WriteDate.
    return QStringLiteral("SELECT ID, WriteDate, Operator, Remark FROM XLOG") +
           (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.sql) +
           QStringLiteral(" ORDER BY WriteDate DESC, ID DESC");
}

QStringList LogOperators(db::Connection &conn) {
    QStringList out;
    for (const auto &r : conn.rows(QStringLiteral(
             "SELECT DISTINCT Operator FROM XLOG WHERE Operator IS NOT NULL AND Operator <> '' ORDER BY Operator")))
        out << r[0].toString();
    return out;
}

bool WriteLogFile(const QString &path, const LogTable &table, QString *error) {
    TableFileError e;
    // Only the last suffix counts, in any case: `a.XLSX` is a workbook, `a.xlsx.txt` is text.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        if (WriteTableText(path, table.headers, table.rows, &e))
            return true;
        if (error)
            *error = e.detail;
        return false;
    }
    TableLayout layout;
    layout.sheet = "XLOG";
    layout.widths = {{0, 20}, {1, 20}, {2, 60}};
    if (WriteTableWorkbook(path, table.headers, table.rows, layout, &e))
        return true;
    if (error)
        *error = e.step == TableFileError::TempFile ? e.detail
                 : e.step == TableFileError::Create ? QStringLiteral("不能建立文件：") + path
                                                    : QStringLiteral("不能写入文件：") + path;
    return false;
}

int DeleteLogBefore(db::Connection &conn, const QDate &before, QString *error) {
    int n = 0;
    try {
        db::Transaction t(conn);
        n = conn.exec(QStringLiteral("DELETE FROM XLOG WHERE (WriteDate < ?)"), {db::dateText(before)});
        t.commit();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return -1;
    }
    // Reached only after the commit, so a failed deletion logs nothing here, while one that
    // matched no rows is logged with 0.
    WriteXLog(conn, QStringLiteral("删除了%1之前的操作日志%2条").arg(db::dateText(before)).arg(n));
    return n;
}

} // namespace qv
