#include "LogView.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace qv {

SqlFilter BuildLogFilter(const TLogFilter &f) {
    SqlFilter out;
    QStringList parts;
    if (f.from.isValid()) {
        parts << QStringLiteral("(WriteDate >= ?)");
        out.params.push_back(db::dateText(f.from));
    }
    if (f.to.isValid()) {
        parts << QStringLiteral("(WriteDate < ?)");
        out.params.push_back(db::dateText(f.to.addDays(1)));
    }
    if (!f.operatorName.isEmpty()) {
        parts << QStringLiteral("(Operator = ?)");
        out.params.push_back(f.operatorName);
    }
    if (!f.text.isEmpty()) {
        parts << QStringLiteral("(Remark LIKE ? ESCAPE '\\')");
        out.params.push_back(QLatin1Char('%') + EscapeLike(f.text) + QLatin1Char('%'));
    }
    out.sql = parts.join(QStringLiteral(" AND "));
    return out;
}

QString LogQuerySql(const SqlFilter &filter) {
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

namespace {

bool writeXlsx(const QString &path, const LogTable &t, QString *error) {
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.qvlog-XXXXXX.xlsx"));
    if (!tmp.open()) {
        if (error)
            *error = tmp.errorString();
        return false;
    }
    const QByteArray name = QFile::encodeName(tmp.fileName());
    tmp.close();
    lxw_workbook *wb = workbook_new(name.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("不能建立文件：") + path;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "XLOG");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    for (int c = 0; c < t.headers.size(); ++c)
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), t.headers[c].toUtf8().constData(), bold);
    for (size_t r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.rows[r].size(); ++c)
            worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                   t.rows[r][c].toUtf8().constData(), nullptr);
    worksheet_set_column(ws, 0, 1, 20, nullptr);
    worksheet_set_column(ws, 2, 2, 60, nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("不能写入文件：") + path;
        return false;
    }
    if (std::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("不能写入文件：") + path;
        return false;
    }
    tmp.setAutoRemove(false);
    return true;
}

bool writeText(const QString &path, const LogTable &t, QString *error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    auto line = [&f](const QStringList &cells) {
        QStringList clean;
        for (QString c : cells)
            clean << c.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        f.write((clean.join(QLatin1Char('\t')) + QStringLiteral("\r\n")).toUtf8());
    };
    line(t.headers);
    for (const QStringList &r : t.rows)
        line(r);
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

bool WriteLogFile(const QString &path, const LogTable &table, QString *error) {
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
               ? writeXlsx(path, table, error)
               : writeText(path, table, error);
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
    WriteXLog(conn, QStringLiteral("删除了%1之前的操作日志%2条").arg(db::dateText(before)).arg(n));
    return n;
}

} // namespace qv
