// What the record tools work on: the contacts of a scope (all, the grid's selection, the grid's
// current view, the checked classes) and the contact fields they may change.
//
// A multi-record command marks its rows in CLIENTINFO.IsSelect (cleared, then set for the scope) and
// then runs one statement over the marked rows. Every scope keeps to the user's access range
// (RangeEdit below RightsLevel), as every contact query does.
#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace qv {

// The scopes, numbered as the windows' radio buttons are tagged.
enum BatchScope { ScopeAll = 1, ScopeSelected = 2, ScopeView = 3, ScopeClasses = 4 };

// The rows the main grid shows: the SQL text of its query and the values bound to it.
struct TViewQuery {
    bool open = false;
    QString sql;
    db::Params params;
};
// The query as it stands now (the data module's QryViewClient, as a rule).
TViewQuery ViewQueryOf(const db::Dataset &query);

// The connection's temporary table of identifiers that statements name as
// "(SELECT ClientID FROM temp.qv_scope_ids)", so a selection of any size needs no long IN list.
extern const char *const kScopeIDsSelect;
// Empties the table (making it when missing) and puts the identifiers in. Call it inside the
// transaction of the statement that uses them. Raises db::Error.
void FillScopeIDs(db::Connection &conn, const QStringList &ids);

// Clear IsSelect on every contact and set it on the scope's contacts whose RangeEdit is below
// rightsLevel, in one transaction; the number marked is returned. Raise db::Error with nothing changed.
int MarkAllRows(db::Connection &conn, int rightsLevel);
int MarkRowsByIDs(db::Connection &conn, const QStringList &ids, int rightsLevel);
// The view's SQL must give a ClientID column.
int MarkRowsOfView(db::Connection &conn, const TViewQuery &view, int rightsLevel);
// Contacts linked to any of the classes through CLASSRECORD (the classes themselves, not their
// sub-classes; the root ID 0 links none).
int MarkRowsOfClasses(db::Connection &conn, const QList<int> &classIDs, int rightsLevel);
// The identifiers of a scope's contacts within the access range, without marking IsSelect (so two
// copies of the program on one file never meet in that column): all and the selection in the order of
// orderBy (an ORDER BY suffix of the program), the view in its own order. Raises db::Error.
QStringList ScopeClientIDs(db::Connection &conn, BatchScope scope, const QStringList &selected,
                           const TViewQuery &view, int rightsLevel, const QString &orderBy);
// "SELECT count(*) AS xcount FROM CLIENTINFO WHERE IsSelect = 1". Raises db::Error.
int CountMarkedRows(db::Connection &conn);

// A contact field the record tools may change: a CFIELDNAME row with IsModify false.
struct TEditableField {
    int fieldID = 0;
    QString column;  // the CLIENTINFO column, as the table spells it
    QString caption; // DisplayName
};
// The rows by ViewSort. Only names of CLIENTINFO's own columns are kept (they are spliced into
// statements), and never the key ClientID, the marking column IsSelect or the access range
// RangeEdit, whatever the table says. Raises db::Error.
std::vector<TEditableField> ReadEditableFields(db::Connection &conn);

// A column name quoted for SQL ("Like" is a key word).
QString QuoteColumn(const QString &column);

} // namespace qv
