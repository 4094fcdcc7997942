/*
 * Writes a table of text either as an .xlsx workbook or as tab-separated text, and replaces the
 * target only once the output is complete. For a workbook the calls run begin(), then row() for
 * each table row, then commit(); they build a temporary file whose name is kept in m_temp. The
 * library handle m_wb doubles as the state: it is null before begin(), after commit() and after a
 * failed step. Such a step goes through fail(), which records the reason and lets cancel() remove
 * the temporary file.
 */
#include "TableFile.h"

#include "Ufile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

// The built-in number format "@": text.
constexpr int kTextFormat = 49;
// The most characters a cell holds.
constexpr int kCellChars = 32767;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TableWorkbook::TableWorkbook(const QString &path, TableLayout layout)
    : m_target(QFileInfo(path).absoluteFilePath()), m_layout(std::move(layout)) {}

TableWorkbook::~TableWorkbook() {
    cancel();
}

// Returns false in every case, so a step can return its result directly; cancel() leaves the
// stored error in place.
bool TableWorkbook::fail(TableFileError::Step step, const QString &detail) {
    m_error = {step, detail};
    cancel();
    return false;
}

bool TableWorkbook::check(int rc) {
    return rc == LXW_NO_ERROR ||
           fail(TableFileError::Write, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(rc))));
}

bool TableWorkbook::begin(const QStringList &headers) {
    // The temporary file sits in the target's folder, so the rename in commit() stays within one
    // file system.
    QTemporaryFile tmp(QFileInfo(m_target).absolutePath() + QStringLiteral("/.qvexport-XXXXXX.xlsx"));
    // The file must outlive this QTemporaryFile, because the library opens it again by name; once
    // m_temp is set, cancel() or commit() disposes of it.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        return fail(TableFileError::TempFile, tmp.errorString());
    m_temp = tmp.fileName();
    tmp.close();
    lxw_workbook_options options{};
    options.constant_memory = m_layout.constantMemory ? LXW_TRUE : LXW_FALSE;
    m_wb = workbook_new_opt(QFile::encodeName(m_temp).constData(), &options);
    if (!m_wb)
        return fail(TableFileError::Create, {});
    m_ws = workbook_add_worksheet(m_wb, m_layout.sheet);
    m_text = workbook_add_format(m_wb);
    format_set_num_format_index(m_text, kTextFormat);
    lxw_format *head = workbook_add_format(m_wb);
    format_set_num_format_index(head, kTextFormat);
    format_set_bold(head);
    if (m_layout.headerCentered)
        format_set_align(head, LXW_ALIGN_CENTER);
    if (m_layout.headerFill) {
        format_set_bg_color(head, m_layout.headerFill);
        format_set_border(head, LXW_BORDER_THIN);
    }
    // Without headers the last column would be 0 - 1, which the unsigned column type turns into a
    // huge index.
    if (!headers.isEmpty())
        worksheet_set_column(m_ws, 0, static_cast<lxw_col_t>(headers.size() - 1), m_layout.width, m_text);
    for (const auto &[column, width] : m_layout.widths)
        worksheet_set_column(m_ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                             m_text);
    worksheet_freeze_panes(m_ws, 1, 0);
    for (int c = 0; c < headers.size(); ++c)
        if (!check(worksheet_write_string(m_ws, 0, static_cast<lxw_col_t>(c), headers[c].toUtf8().constData(),
                                          head)))
            return false;
    return true;
}

bool TableWorkbook::row(const QStringList &cells) {
    if (!m_wb)
        return false;
    // Row 0 holds the headers, so the first call writes row 1; a row of empty cells still takes up
    // its number.
    ++m_row;
    for (int c = 0; c < cells.size(); ++c) {
        const QString &cell = cells[c];
        if (cell.isEmpty())
            continue;
        const QString text = cell.contains(QLatin1Char('\r'))
                                 ? QString(cell).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                 : cell;
        if (!check(worksheet_write_string(m_ws, m_row, static_cast<lxw_col_t>(c),
                                          text.left(kCellChars).toUtf8().constData(), m_text)))
            return false;
    }
    return true;
}

bool TableWorkbook::commit() {
    if (!m_wb)
        return m_error.step == TableFileError::None ? fail(TableFileError::Create, {}) : false;
    const lxw_error rc = workbook_close(m_wb);
    // The library frees the workbook even when closing fails, so the pointer is cleared before
    // check(), whose cancel() would otherwise close it twice.
    m_wb = nullptr;
    if (!check(rc))
        return false;
    // Flushed before the rename, so that a crash can't leave the target's name on contents that
    // never reached the disk.
    if (!SyncPath(m_temp))
        return fail(TableFileError::Write, systemError());
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(TableFileError::Rename, systemError());
    m_temp.clear();
    return true;
}

void TableWorkbook::cancel() {
    if (m_wb) {
        // Closing is also how the library releases the workbook; the file it writes in doing so is
        // removed below.
        workbook_close(m_wb);
        m_wb = nullptr;
    }
    if (!m_temp.isEmpty()) {
        QFile::remove(m_temp);
        m_temp.clear();
    }
}

bool WriteTableWorkbook(const QString &path, const QStringList &headers, const std::vector<QStringList> &rows,
                        const TableLayout &layout, TableFileError *error) {
    TableWorkbook book(path, layout);
    bool ok = book.begin(headers);
    for (size_t r = 0; ok && r < rows.size(); ++r)
        ok = book.row(rows[r]);
    ok = ok && book.commit();
    if (!ok && error)
        *error = book.error();
    return ok;
}

bool WriteTableText(const QString &path, const QStringList &headers, const std::vector<QStringList> &rows,
                    TableFileError *error) {
    auto line = [](const QStringList &cells) {
        QStringList clean;
        for (QString c : cells) {
            c.replace(QLatin1Char('\t'), QLatin1Char(' '));
            // Pairs go before single line feeds, so a CR LF between two words gives one blank, not
            // two characters.
            c.replace(QLatin1String("\r\n"), QLatin1String(" "));
            c.replace(QLatin1Char('\n'), QLatin1Char(' '));
            clean << c;
        }
        return clean.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    };
    QString text = line(headers);
    for (const QStringList &r : rows)
        text += line(r);
    const QByteArray bytes = text.toUtf8();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = {TableFileError::Write, f.errorString()};
        return false;
    }
    return true;
}

} // namespace qv
