// Scopes and batched reading of contact rows for the export and the printing.
#include "ContactRows.h"

#include <iterator>
#include <mutex>

namespace qv {

// Turns a contact scope into a list of identifiers and then reads the rows behind that list in
// batches. ScopeClientIDs fixes the list and its order; a ContactRowReader built from it walks the
// list with next, which calls fetchBatch whenever the rows in hand run out. CheckedClientColumns
// has to vet the column names first, because fetchBatch puts them into its SELECT as text. The
// access range is tested again in each batch, so an identifier listed earlier can still yield no
// row.
QStringList ScopeClientIDs(db::Connection &conn, const ContactSource &source) {
    std::lock_guard<std::recursive_mutex> hold(conn.lock());
    QStringList ids;
    if (source.scope == ContactScope::Selected) {
        // The range is checked again when the rows are read.
        for (const QString &id : source.selectedIDs)
            if (!id.isEmpty() && !ids.contains(id))
                ids << id;
        return ids;
    }
    QString sql;
    db::Params params;
    if (source.scope == ContactScope::CurrentClass && !source.classSQL.trimmed().isEmpty()) {
        // ClassSQL keeps to the range already; it is a program-made text without placeholders.
        sql =
            QStringLiteral("SELECT ClientID FROM (") + source.classSQL + QStringLiteral(")") + source.orderBy;
    } else {
        sql = QStringLiteral("SELECT ClientID FROM CLIENTINFO WHERE RangeEdit < ?") + source.orderBy;
        params = {source.rightsLevel};
    }
    for (const auto &r : conn.rows(sql, params))
        ids << r[0].toString();
    return ids;
}

QStringList CheckedClientColumns(db::Connection &conn, const QStringList &wanted) {
    QStringList table;
    {
        std::lock_guard<std::recursive_mutex> hold(conn.lock());
        table = conn.columnNames(QStringLiteral("CLIENTINFO"));
    }
    // The result follows the order of `wanted`, not of the table, and a name asked for twice comes
    // out twice. Callers can therefore compare the sizes to learn whether a name was dropped.
    QStringList out;
    for (const QString &w : wanted)
        for (const QString &c : table)
            if (c.compare(w, Qt::CaseInsensitive) == 0) {
                out << c;
                break;
            }
    return out;
}

ContactRowReader::ContactRowReader(db::Connection &conn, QStringList ids, QStringList columns,
                                   int rightsLevel, int batch)
    : m_conn(conn), m_ids(std::move(ids)), m_columns(std::move(columns)), m_rights(rightsLevel),
      m_batch(qMax(1, batch)) {}

void ContactRowReader::fetchBatch() {
    m_rows.clear();
    m_handed = 0;
    // The last batch may be short: 450 identifiers with a batch of 200 are fetched as 200, 200 and
    // 50.
    const int n = qMin(m_batch, static_cast<int>(m_ids.size()) - m_pos);
    if (n <= 0)
        return;
    QStringList quoted;
    for (const QString &c : m_columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    QString marks;
    db::Params params;
    for (int i = 0; i < n; ++i) {
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        params.push_back(m_ids[m_pos + i]);
    }
    // The rights level goes in last because its placeholder stands after those of the IN list.
    params.push_back(m_rights);
    const QString sql = QStringLiteral("SELECT ClientID, ") + quoted.join(QLatin1Char(',')) +
                        QStringLiteral(" FROM CLIENTINFO WHERE ClientID IN (") + marks +
                        QStringLiteral(") AND RangeEdit < ?");
    std::vector<std::vector<QVariant>> got;
    {
        std::lock_guard<std::recursive_mutex> hold(m_conn.lock());
        got = m_conn.rows(sql, params);
    }
    // An IN list promises no row order, so the rows are indexed by identifier and then picked in
    // the order of m_ids.
    QHash<QString, size_t> byID;
    for (size_t i = 0; i < got.size(); ++i)
        byID.insert(got[i][0].toString(), i);
    for (int i = 0; i < n; ++i) {
        const auto it = byID.constFind(m_ids[m_pos + i]);
        if (it == byID.constEnd())
            continue;
        std::vector<QVariant> &r = got[*it];
        // Column 0 is the ClientID used for the lookup and is left out. The values are moved, not
        // copied, so an identifier must not occur twice in a batch.
        m_rows.emplace_back(std::make_move_iterator(r.begin() + 1), std::make_move_iterator(r.end()));
    }
    m_pos += n;
}

bool ContactRowReader::next(std::vector<QVariant> &row) {
    // A loop rather than a single test: if all rows of a batch were skipped, the next batch is
    // fetched at once instead of reporting the end.
    while (m_handed >= static_cast<int>(m_rows.size())) {
        if (m_pos >= static_cast<int>(m_ids.size()))
            return false;
        fetchBatch();
    }
    row = std::move(m_rows[static_cast<size_t>(m_handed++)]);
    return true;
}

} // namespace qv
