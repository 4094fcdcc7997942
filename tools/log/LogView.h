// The operation log (table XLOG) as the log viewer reads it: the filter of its rows, the export to a
// spreadsheet or a text file, and the deletion of old rows. Values reach SQL as bound parameters.
#pragma once

#include "Connection.h"
#include "Umanage.h"
#include "Usearch.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

struct TLogFilter {
    QDate from, to;       // either may be invalid: no limit on that side; both days included
    QString operatorName; // empty: every operator
    QString text;         // empty: any remark; else the remark contains it (% and _ are plain characters)
};

// The WHERE condition (without the word) and its values; empty when nothing limits the rows.
SqlFilter BuildLogFilter(const TLogFilter &filter);
// The statement of the viewer: ID, WriteDate, Operator, Remark, newest first.
QString LogQuerySql(const SqlFilter &filter);
// The operators that wrote log rows, by name.
QStringList LogOperators(db::Connection &conn);

struct LogTable {
    QStringList headers;
    std::vector<QStringList> rows;
};
// By the file's extension: ".xlsx" a workbook, anything else tab-separated UTF-8 text. The file is
// written beside the target and moved over it when complete; false and the reason when it fails.
bool WriteLogFile(const QString &path, const LogTable &table, QString *error);

// Deletes the rows written before the day `before` in one transaction, then logs that; the number
// deleted, or -1 with the reason in `error`.
int DeleteLogBefore(db::Connection &conn, const QDate &before, QString *error = nullptr);

} // namespace qv
