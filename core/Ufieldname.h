// The field-name table CFIELDNAME as the contact grid uses it: the grid's column description, the
// user's widths and order written back, the sort clauses of the contact queries, and the Chinese texts
// of the grid's own menus.
#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qv {

// The 66 column names allowed in sort clauses (five are empty texts, which never match).
extern const char *const ClientFields[66];

// True when a sort item ("ClientName", "COName DESC", "ClientSName ASC") names one of ClientFields
// (case-sensitive).
bool IsClientField(const QString &sortItem);

// The ORDER BY suffix of sort items separated by "/": " ORDER BY " and the items
// joined by ","; a list naming an unlisted column gives no clause, a single unlisted item gives
// " ORDER BY ClientName ASC". Each column carries COLLATE GBK, so Chinese texts sort by pinyin.
QString BuildOrderBy(const QString &sortSpec);

// One column of the contact grid.
struct GridColumnDesc {
    QString name;  // "cxGDB" + field
    QString field; // column of the contact query
    QString caption;
    int width = 80;
    bool visible = true;
    bool memo = false; // Remark and CORemark get a memo editor
};

struct GridColumnsDesc {
    std::vector<GridColumnDesc> columns;
    int clientIDIndex = -1;
    int textColorIndex = -1;
    int classViewIndex = -1;
};

// The grid's columns: the displayed CFIELDNAME rows by DisplaySort, then hidden ClassView, TextColor
// and ClientID columns for those not displayed, so the three indexes are always valid. Raises db::Error.
GridColumnsDesc ReadGridColumns(db::Connection &conn);

// (field, width) or (field, position) of every column of the grid in display order.
using ColumnValues = std::vector<std::pair<QString, int>>;
// Write the widths (DisplayWidth) or the positions (DisplaySort, counted from 0) into CFIELDNAME, all in
// one transaction: true when written, false (and nothing written) when a statement fails. The table
// name is not used.
bool SaveColumnWidths(db::Connection &conn, const QString &tableName, const ColumnValues &widths);
bool SaveColumnOrder(db::Connection &conn, const QString &tableName, const ColumnValues &positions);

// Chinese texts of the grid, its header and footer menus, the field chooser and the navigator.
// LocalizeGridStrings installs them (once at start); GridString gives the text of a key ("Sort
// Ascending"), the key itself before they are installed or for an unknown key.
void LocalizeGridStrings();
QString GridString(const char *key);
// The whole table, in order (for tests and the field chooser's captions).
const std::vector<std::pair<const char *, const char *>> &GridStringTable();

} // namespace qv
