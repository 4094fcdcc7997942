// One table of text (a header row, then rows) written to a file: the spreadsheet behind the contact
// grid's export, the contact-log workbook, the log viewer's export and the contact export, and the
// tab-separated text of the first three. A file is written beside its target and moved over it only
// when complete, so a failure leaves no half file and keeps an older file of that name.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qv {

// What failed, so that each window words it in its own way; `detail` is the system's or the
// library's reason (empty when the library gives none).
struct TableFileError {
    enum Step { None, TempFile, Create, Write, Rename } step = None;
    QString detail;
};

// How a workbook looks beyond what every table shares.
struct TableLayout {
    const char *sheet = nullptr;                // nullptr: the library's "Sheet1"
    double width = 14;                          // of every column
    std::vector<std::pair<int, double>> widths; // columns of another width
    bool headerCentered = false;
    unsigned headerFill = 0; // background of the header cells as 0xRRGGBB, with a thin border; 0: none
    // Rows go to the file as they come, so a large table takes little memory (cells are then
    // written inline rather than as shared strings).
    bool constantMemory = false;
};

// A workbook of one sheet, written row by row: the header row bold and frozen, every cell in the text
// format ("@"), so phone and identity-card numbers keep their leading zeros and every digit. Empty
// texts stay empty cells, a cell keeps at most 32,767 characters, and a CR LF inside one becomes a
// line feed (a CR would show as "_x000D_" in some readers). A failed step drops the unfinished file.
class TableWorkbook {
public:
    explicit TableWorkbook(const QString &path, TableLayout layout = {});
    ~TableWorkbook(); // an unfinished workbook is dropped
    TableWorkbook(const TableWorkbook &) = delete;
    TableWorkbook &operator=(const TableWorkbook &) = delete;

    bool begin(const QStringList &headers);
    bool row(const QStringList &cells);
    // Closes the workbook, flushes it to the disk and moves it over the target.
    bool commit();
    // Drops the unfinished workbook; the target stays as it was.
    void cancel();
    const TableFileError &error() const { return m_error; }

private:
    bool fail(TableFileError::Step step, const QString &detail);
    bool check(int rc);

    QString m_target, m_temp;
    TableLayout m_layout;
    TableFileError m_error;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    lxw_format *m_text = nullptr;
    unsigned m_row = 0;
};

// The whole table at once as a workbook; false with what failed in `error`.
bool WriteTableWorkbook(const QString &path, const QStringList &headers, const std::vector<QStringList> &rows,
                        const TableLayout &layout, TableFileError *error);

// Tab-separated UTF-8 text, every line ending in CR LF; tabs and line breaks inside a cell become
// blanks. False with the reason (step Write) in `error`.
bool WriteTableText(const QString &path, const QStringList &headers, const std::vector<QStringList> &rows,
                    TableFileError *error);

} // namespace qv
