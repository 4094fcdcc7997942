/*
 * Copies a grid or table view into a plain table of strings, then writes that table as a workbook,
 * an HTML page or text. Because the copy is complete before writing starts, the writers never
 * touch a widget or the dataset. WriteGridTable chooses the writer by file extension; the workbook
 * and text writers go through the TableFile functions, while the HTML is built here and saved by
 * saveText. Each writer returns false on failure and fills the caller's error string if one was
 * passed.
 */
#include "UGridExport.h"

#include "TableFile.h"
#include "UGrid.h"
#include "Ufieldname.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QSaveFile>

namespace qv {

std::function<QString(QWidget *, const QString &, const QString &, QString *)> SaveFileNameHook =
    [](QWidget *parent, const QString &caption, const QString &filter, QString *selected) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter, selected);
    };

QString GridExportFilter() {
    return QStringLiteral("*.xlsx (*.xlsx);;*.html (*.html);;*.txt (*.txt)");
}

// Headers come from the column descriptions, not from the dataset, so an inactive dataset still
// gives a table with headers and no rows.
GridTable GridTableOf(const TcxGrid &grid) {
    GridTable t;
    TGridModel *m = grid.model();
    const std::vector<int> cols = grid.visibleColumnsInOrder();
    for (int c : cols)
        t.headers << m->columns().columns[static_cast<size_t>(c)].caption;
    db::Dataset *ds = m->dataset();
    if (!ds->isActive())
        return t;
    // Field positions are looked up once, before the row loop. A negative position becomes an
    // empty cell, which keeps each row as long as the header list.
    std::vector<int> fields;
    for (int c : cols)
        fields.push_back(ds->fieldIndex(m->columns().columns[static_cast<size_t>(c)].field));
    for (int r : m->datasetRowsInOrder()) {
        QStringList row;
        for (int f : fields)
            row << (f >= 0 ? ds->valueAt(r, f).toString() : QString());
        t.rows.push_back(std::move(row));
    }
    return t;
}

GridTable TableViewOf(const QTableView &view) {
    GridTable t;
    QAbstractItemModel *m = view.model();
    if (!m)
        return t;
    const QHeaderView *h = view.horizontalHeader();
    std::vector<int> cols;
    for (int v = 0; v < h->count(); ++v) {
        // v counts display positions and l is the model's column: with column 2 dragged to the
        // front, v = 0 gives l = 2.
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l)) {
            cols.push_back(l);
            t.headers << m->headerData(l, Qt::Horizontal).toString();
        }
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c : cols)
            row << m->index(r, c).data().toString();
        t.rows.push_back(std::move(row));
    }
    return t;
}

namespace {

// The test is isNull, not isEmpty: a call without a reason drops the colon, but an empty, non-null
// reason would keep it.
QString exportFailed(const QString &reason = {}) {
    const QString text = GridString("Can't create the export output file");
    return reason.isNull() ? text : text + QStringLiteral(": ") + reason;
}

bool saveText(const QString &path, const QByteArray &bytes, QString *error) {
    // QSaveFile replaces the target only in commit, so a failed open or a short write leaves an
    // existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = exportFailed(f.errorString());
        return false;
    }
    return true;
}

} // namespace

bool WriteGridXlsx(const QString &path, const GridTable &table, QString *error) {
    TableLayout layout;
    layout.headerCentered = true;
    TableFileError e;
    if (WriteTableWorkbook(path, table.headers, table.rows, layout, &e))
        return true;
    if (error)
        *error = e.step == TableFileError::Write ? exportFailed(e.detail) : exportFailed();
    return false;
}

bool WriteGridHtml(const QString &path, const GridTable &table, QString *error) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &c : table.headers)
        h += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    for (const QStringList &row : table.rows) {
        h += QStringLiteral("<tr>");
        for (const QString &c : row) {
            // Escaping comes before the line-break replacement; the other way round the inserted
            // break tag would be escaped and shown as text.
            QString cell = c.toHtmlEscaped();
            cell.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            h += QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : cell) +
                 QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return saveText(path, h.toUtf8(), error);
}

bool WriteGridText(const QString &path, const GridTable &table, QString *error) {
    TableFileError e;
    if (WriteTableText(path, table.headers, table.rows, &e))
        return true;
    if (error)
        *error = exportFailed(e.detail);
    return false;
}

bool WriteGridTable(const QString &path, const GridTable &table, QString *error) {
    // The lower-cased last suffix decides, so "List.XLSX" becomes a workbook and "List" without a
    // suffix becomes text.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx"))
        return WriteGridXlsx(path, table, error);
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return WriteGridHtml(path, table, error);
    return WriteGridText(path, table, error);
}

} // namespace qv
