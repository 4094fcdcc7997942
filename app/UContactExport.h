// The contact-log export: the rows of one contact, of the selected contacts or of all, written as a
// new spreadsheet workbook (.xlsx) of text cells (the main window opens it with the default program).
#pragma once

#include "Connection.h"

#include <QStringList>

#include <vector>

namespace qv {

struct TContactExportColumn {
    const char *column; // result column
    const char *header;
};
// The 13 columns of the workbook, in order.
extern const TContactExportColumn ContactExportColumns[13];

// The contact-log rows of an export as cell texts in the order of ContactExportColumns: kind 1 the
// contact currentID, 2 the contacts selectedIDs, 3 all (kinds 2 and 3 ordered by ClientID). Empty
// texts stand for empty cells; line breaks (CR LF, or LF alone) of the remark, content and next-task
// columns become the character 0x06, dates read "yyyy-mm-dd hh:nn". Raises db::Error when the query fails.
std::vector<QStringList> ReadContactExportRows(db::Connection &conn, int kind, const QString &currentID,
                                               const QStringList &selectedIDs);

// Writes a workbook with the header row and the rows, every cell in text format. The file is written
// beside the target and moved over it when complete; false with the reason when that fails.
bool WriteContactWorkbook(const QString &path, const std::vector<QStringList> &rows, QString *error);

// A new file name for an export in the temporary folder.
QString NewContactExportPath();

} // namespace qv
