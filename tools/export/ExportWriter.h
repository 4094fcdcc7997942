// Writing contacts to exchange files, without any window: spreadsheet (.xlsx), comma- and
// tab-separated text, vCard in three dialects, and e-mail address lists.
//
// A file is written beside its target and moved over it only when complete, so a failed or stopped
// export leaves no half file and keeps an older file of that name.
#pragma once

#include "ContactRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv {

// A contact field the export offers: a CFIELDNAME row with IsExport set.
struct TExportField {
    QString column;      // CLIENTINFO column, as the table spells it
    QString caption;     // DisplayName, the header of the column
    bool checked = true; // IsExportView: ticked when the window opens
};
// The rows by ViewSort, kept only when they name a CLIENTINFO column other than IsSelect and
// RangeEdit. Raises db::Error.
std::vector<TExportField> ReadExportFields(db::Connection &conn);

enum class ExportFormat { Xlsx = 0, Csv, Tab, VCard, VCardWandoujia, VCard91, EmailList };
// The encoding of text files: GBK (what Chinese spreadsheet programs open by default) or UTF-8
// (comma- and tab-separated text with a byte-order mark, so spreadsheet programs recognise it).
enum class TextEncoding { Gbk = 0, Utf8 = 1 };

// The file name extension of a format, without the dot.
QString ExportExtension(ExportFormat format);
// The vCard writer's dialect of a format (0 plain, 5, 6).
int VCardVariantOf(ExportFormat format);

struct ExportOptions {
    ExportFormat format = ExportFormat::Xlsx;
    TextEncoding encoding = TextEncoding::Utf8;
    // Columns of spreadsheet and text files, in this order; vCard and mail lists take theirs.
    std::vector<TExportField> fields;
};

struct ExportResult {
    bool ok = false;
    bool aborted = false;   // stopped by the progress callback; no file written
    int written = 0;        // contacts written (cards, rows, mail lines' contacts)
    int lostCharacters = 0; // characters GBK cannot hold, written as "?"
    QString error;
};

// Called after each contact written (contacts written, contacts of the scope); returning false
// stops the export.
using ExportProgress = std::function<bool(int done, int total)>;

// Writes the contacts of `ids` (their order) to `path`, within the access range. Never raises.
ExportResult ExportContacts(db::Connection &conn, const QStringList &ids, int rightsLevel,
                            const ExportOptions &options, const QString &path,
                            const ExportProgress &progress = {});

// One field of delimited text as RFC 4180 quotes it: in double quotes (doubled inside) when it holds
// the delimiter, a quote, CR or LF, or begins or ends with a blank.
QString DelimitedField(const QString &value, QChar delimiter);
// One line of an address list as mail programs take it: "name" <address>, the bare address when the
// name is empty.
QString MailboxLine(const QString &name, const QString &address);

} // namespace qv
