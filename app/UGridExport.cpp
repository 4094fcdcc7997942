#include "UGridExport.h"

#include "UGrid.h"
#include "Ufieldname.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace qv {

std::function<QString(QWidget *, const QString &, const QString &, QString *)> SaveFileNameHook =
    [](QWidget *parent, const QString &caption, const QString &filter, QString *selected) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter, selected);
    };

QString GridExportFilter() {
    return QStringLiteral("*.xlsx (*.xlsx);;*.html (*.html);;*.txt (*.txt)");
}

GridTable GridTableOf(const TcxGrid &grid) {
    GridTable t;
    TGridModel *m = grid.model();
    const std::vector<int> cols = grid.visibleColumnsInOrder();
    for (int c : cols)
        t.headers << m->columns().columns[static_cast<size_t>(c)].caption;
    db::Dataset *ds = m->dataset();
    if (!ds->isActive())
        return t;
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

bool WriteGridXlsx(const QString &path, const GridTable &table, QString *error) {
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.qvexport-XXXXXX.xlsx"));
    if (!tmp.open()) {
        if (error)
            *error = GridString("Can't create the export output file");
        return false;
    }
    const QByteArray tempName = QFile::encodeName(tmp.fileName());
    tmp.close();
    lxw_workbook *wb = workbook_new(tempName.constData());
    if (!wb) {
        if (error)
            *error = GridString("Can't create the export output file");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    lxw_error rc = LXW_NO_ERROR;
    for (int c = 0; c < table.headers.size() && rc == LXW_NO_ERROR; ++c) {
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 14, text);
        rc = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), table.headers[c].toUtf8().constData(),
                                    head);
    }
    for (size_t r = 0; r < table.rows.size() && rc == LXW_NO_ERROR; ++r) {
        const QStringList &row = table.rows[r];
        for (int c = 0; c < row.size() && rc == LXW_NO_ERROR; ++c) {
            if (row[c].isEmpty())
                continue;
            // A cell holds at most 32,767 characters.
            rc = worksheet_write_string(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                        row[c].left(32767).toUtf8().constData(), text);
        }
    }
    if (rc == LXW_NO_ERROR)
        worksheet_freeze_panes(ws, 1, 0);
    const lxw_error closed = workbook_close(wb);
    if (rc != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(tmp.fileName());
        if (error)
            *error = GridString("Can't create the export output file") + QStringLiteral(": ") +
                     QString::fromUtf8(lxw_strerror(rc != LXW_NO_ERROR ? rc : closed));
        return false;
    }
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(tmp.fileName());
        if (error)
            *error = GridString("Can't create the export output file");
        return false;
    }
    return true;
}

namespace {

bool saveText(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error =
                GridString("Can't create the export output file") + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

} // namespace

bool WriteGridHtml(const QString &path, const GridTable &table, QString *error) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &c : table.headers)
        h += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n");
    for (const QStringList &row : table.rows) {
        h += QStringLiteral("<tr>");
        for (const QString &c : row) {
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
    auto clean = [](QString s) {
        s.replace(QLatin1Char('\t'), QLatin1Char(' '));
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    };
    QString t;
    QStringList head;
    for (const QString &c : table.headers)
        head << clean(c);
    t += head.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QStringList &row : table.rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << clean(c);
        t += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return saveText(path, t.toUtf8(), error);
}

bool WriteGridTable(const QString &path, const GridTable &table, QString *error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx"))
        return WriteGridXlsx(path, table, error);
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return WriteGridHtml(path, table, error);
    return WriteGridText(path, table, error);
}

} // namespace qv
