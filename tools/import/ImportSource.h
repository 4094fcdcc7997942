// The import wizard's sources, read without any window: comma-separated text files, the first sheet
// of an .xls workbook (FreeXL), and the cards of a vCard file with its encoding detected.
//
// A spreadsheet or text source becomes an ImportTable: the captions of the header row with their
// columns, and the cells of every data row. A vCard file is read card by card (VCardFileReader), so a
// large file never sits in memory as parsed cards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv {

enum class ImportKind { Sheet = 0, Text = 1, VCard = 2 };

// One non-empty header cell: its caption and the column (0-based index into a row's cells).
struct ImportField {
    QString caption;
    int column = -1;
};

struct ImportTable {
    std::vector<ImportField> header; // non-empty header cells, left to right
    int columnCount = 0;             // columns of the header row
    std::vector<QStringList> rows;   // data rows after the header, cells by column
    int columnBase = 0;              // how the source numbers its columns (sheet 0, text grid 1)

    // The cell text, empty for a column the row does not have.
    QString cell(int row, int column) const {
        const QStringList &r = rows[static_cast<size_t>(row)];
        return column >= 0 && column < r.size() ? r[column] : QString();
    }
    void clear() { *this = ImportTable(); }
};

// ---- comma-separated text ----

// One line split at every "," (quotes do not protect a comma). Each field is trimmed; a leading
// double quote is dropped together with a closing one; doubled quotes become one; trimmed again.
// An empty text after the last comma is no field.
QStringList SplitCSVLine(const QString &line);
// The parser over a whole text: line 1 is the header, the column count is its number of fields,
// every later line is a data row.
ImportTable ParseCSVText(const QString &text);
// The file, decoded as UTF-8 when it is valid UTF-8, else as GBK. A missing or unreadable file gives
// an empty table and false.
bool ParseCSVFile(const QString &path, ImportTable &table);

// ---- spreadsheet ----

// The cell texts of the first sheet of an .xls file (BIFF5/BIFF8 through FreeXL). Row 0 is the
// header. False with a message when the file is no workbook FreeXL can read.
bool LoadXlsFile(const QString &path, ImportTable &table, QString &error);

// ---- vCard ----

// True when the first 21 lines of the file, joined, are well-formed UTF-8 (an empty text counts);
// false for a file that cannot be read.
bool IsUTF8File(const QString &path);
// hasBOM: the file starts with a UTF-16 or UTF-8 byte-order mark (then isUnicode too); else
// isUnicode is IsUTF8File. Always true.
bool DetectFileEncoding(const QString &path, bool &hasBOM, bool &isUnicode);

// Reads the cards of a vCard file one at a time: a line starting with "BEGIN:VCARD" (any case) opens a
// card, which runs to a line starting with "END:VCARD". Lines of a Unicode file are UTF-8 (a line that
// is not valid UTF-8 is read as GBK, so one stray line is not lost); other files are GBK; a UTF-16 file
// (by its mark) is decoded as UTF-16.
// The lines of one card as UTF-8, whatever the file's encoding.
struct VCardCardLines {
    QByteArray bytes;                   // every line, one after the other
    std::vector<QByteArrayView> lines;  // into bytes
};

class VCardFileReader {
public:
    VCardFileReader();
    ~VCardFileReader();
    // False when the file cannot be opened.
    bool open(const QString &path);
    // The lines of the next card, its BEGIN line first (END is not included); false at the end.
    bool nextCard(QStringList &lines);
    // The same as UTF-8; `card` keeps its buffers from call to call.
    bool nextCard(VCardCardLines &card);
    bool hasBOM() const { return m_hasBOM; }
    bool isUnicode() const { return m_isUnicode; }

private:
    bool nextLine(QByteArrayView &line);
    struct Impl;
    std::unique_ptr<Impl> d;
    bool m_hasBOM = false;
    bool m_isUnicode = false;
};

} // namespace qv
