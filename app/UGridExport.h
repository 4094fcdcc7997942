// "表格内容导出到Excel": the contact grid as it is shown (visible columns in display order, rows in the
// grid's order) written as a spreadsheet (.xlsx), an HTML table (.html) or tab-separated text (.txt).
// Files are written beside the target and moved over it when complete.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTableView;
class QWidget;

namespace qv {

class TcxGrid;

struct GridTable {
    QStringList headers;
    std::vector<QStringList> rows;
};

GridTable GridTableOf(const TcxGrid &grid);
// Any table view as shown (visible columns in display order, every row of its model): the contact-log
// grid's "显示内容直接导出到Excel" writes it with WriteGridTable too.
GridTable TableViewOf(const QTableView &view);

// The save-file question of the export (caption, filter; the chosen filter comes back). Tests
// replace it; an empty answer cancels.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &filter,
                             QString *selectedFilter)>
    SaveFileNameHook;

// The filter offered: "*.xlsx|*.xlsx", "*.html|*.html", "*.txt|*.txt" as a file dialog filter.
QString GridExportFilter();

// Writes the table by the file's extension (.xlsx, .html/.htm, anything else as text); false and the
// reason when it fails.
bool WriteGridTable(const QString &path, const GridTable &table, QString *error);
bool WriteGridXlsx(const QString &path, const GridTable &table, QString *error);
bool WriteGridHtml(const QString &path, const GridTable &table, QString *error);
bool WriteGridText(const QString &path, const GridTable &table, QString *error);

} // namespace qv
