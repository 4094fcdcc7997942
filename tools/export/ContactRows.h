// The contacts an export or a printout works on, read without any window: the identifiers of the
// chosen scope (the selected contacts, the current class, all contacts), always within the user's
// access range, and their rows read in small batches.
//
// Reading by batches of identifiers keeps every statement short: another copy of the program that
// shares the database file can write between two batches, where one long read would hold the
// file's read lock (and make its writes wait or fail) for the whole export.
#pragma once

#include "Connection.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qv {

enum class ContactScope { Selected = 0, CurrentClass = 1, All = 2 };

struct ContactSource {
    ContactScope scope = ContactScope::All;
    QStringList selectedIDs; // Selected: the main window's selection, in its order
    QString classSQL;        // CurrentClass: ClassSQL (gives a ClientID column)
    QString orderBy;         // OrderBySQL, applied to the current class and to all contacts
    int rightsLevel = 100;   // only rows whose RangeEdit is below it
};

// The identifiers of the scope in list order. The statement runs under the connection lock.
// Raises db::Error.
QStringList ScopeClientIDs(db::Connection &conn, const ContactSource &source);

// The CLIENTINFO columns of `wanted` that the table has, spelled as the table spells them; other
// names are dropped (they would be spliced into a statement).
QStringList CheckedClientColumns(db::Connection &conn, const QStringList &wanted);

// Reads the rows of the identifiers, in their order, a batch at a time under the connection lock.
// Rows that went (deleted by another copy meanwhile) or left the access range are skipped.
class ContactRowReader {
public:
    // `columns` must come from CheckedClientColumns.
    ContactRowReader(db::Connection &conn, QStringList ids, QStringList columns, int rightsLevel,
                     int batch = 200);
    // The next row's values by column; false at the end. Raises db::Error.
    bool next(std::vector<QVariant> &row);
    int total() const { return static_cast<int>(m_ids.size()); }
    // Identifiers handled so far (read or skipped).
    int done() const { return m_pos; }
    const QStringList &columns() const { return m_columns; }

private:
    void fetchBatch();
    db::Connection &m_conn;
    QStringList m_ids, m_columns;
    int m_rights;
    int m_batch;
    int m_pos = 0;    // identifiers fetched so far
    int m_handed = 0; // rows of the batch handed out
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace qv
