/*
 * Turns a choice of contacts into either marks in CLIENTINFO.IsSelect or a plain list of
 * identifiers. The marking functions differ only in the WHERE condition they build; markWhere runs
 * it, clearing the old marks and setting the new ones in one transaction. ScopeClientIDs reads
 * identifiers and leaves the marks alone. Explicit identifiers travel through a temporary table,
 * which each use empties and refills, so its content belongs to the latest call on that
 * connection.
 */
#include "RecordScope.h"

#include <QHash>
#include <QSet>

namespace qv {
namespace {

// NULL needs its own test, since NULL <> 0 is not true in SQL. Of rows holding 1, 0 and NULL, the
// first and third are written and the second is left alone.
const QString kClearMarks =
    QStringLiteral("UPDATE CLIENTINFO SET IsSelect = 0 WHERE (IsSelect IS NULL OR IsSelect <> 0)");

// The access range as a number of the program (never a user's text).
QString rangeCondition(int rightsLevel) {
    return QStringLiteral("(RangeEdit < %1)").arg(rightsLevel);
}

int markWhere(db::Connection &conn, const QString &condition, const db::Params &params,
              const QStringList *ids = nullptr) {
    // The identifiers go in before the UPDATE whose condition reads them, and the commit comes
    // last, so an exception on the way leaves the former marks. The count returned is that of the
    // second UPDATE, not of the clearing.
    db::Transaction t(conn);
    if (ids)
        FillScopeIDs(conn, *ids);
    conn.exec(kClearMarks);
    const int n = conn.exec(QStringLiteral("UPDATE CLIENTINFO SET IsSelect = 1 WHERE ") + condition, params);
    t.commit();
    return n;
}

} // namespace

const char *const kScopeIDsSelect = "(SELECT ClientID FROM temp.qv_scope_ids)";

TViewQuery ViewQueryOf(const db::Dataset &query) {
    return {query.isActive(), query.sql(), query.params()};
}

void FillScopeIDs(db::Connection &conn, const QStringList &ids) {
    // ScopeClientIDs already holds this lock when it calls here, so the lock has to be one that
    // the same thread can take twice.
    std::lock_guard guard(conn.lock());
    conn.exec(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS qv_scope_ids (ClientID TEXT PRIMARY KEY COLLATE NOCASE)"));
    conn.exec(QStringLiteral("DELETE FROM temp.qv_scope_ids"));
    // With the NOCASE key, "ab1" and "AB1" are one identifier; OR IGNORE skips the second instead
    // of failing.
    db::Statement st(conn, QStringLiteral("INSERT OR IGNORE INTO temp.qv_scope_ids (ClientID) VALUES (?)"));
    for (const QString &id : ids) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        st.reset();
        st.bind(1, id);
        st.step();
    }
}

int MarkAllRows(db::Connection &conn, int rightsLevel) {
    return markWhere(conn, rangeCondition(rightsLevel), {});
}

int MarkRowsByIDs(db::Connection &conn, const QStringList &ids, int rightsLevel) {
    return markWhere(conn,
                     rangeCondition(rightsLevel) +
                         QStringLiteral(" AND (ClientID IN %1)").arg(QLatin1String(kScopeIDsSelect)),
                     {}, &ids);
}

QStringList ScopeClientIDs(db::Connection &conn, BatchScope scope, const QStringList &selected,
                           const TViewQuery &view, int rightsLevel, const QString &orderBy) {
    std::lock_guard guard(conn.lock());
    QStringList out;
    if (scope == ScopeView) {
        if (!view.open || view.sql.isEmpty())
            return out;
        db::Statement st(conn, view.sql);
        st.bindAll(view.params);
        // Stays -1 when the view has no ClientID column; the loop below then reads nothing and the
        // list comes back empty.
        int col = -1;
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0)
                col = i;
        // A view may give a contact more than once. The first occurrence fixes its place: A, B, A
        // becomes A, B.
        QSet<QString> seen;
        while (col >= 0 && st.step()) {
            const QString id = st.text(col);
            if (!seen.contains(id)) {
                seen.insert(id);
                out << id;
            }
        }
        return out;
    }
    QString sql = QStringLiteral("SELECT ClientID FROM CLIENTINFO WHERE ") + rangeCondition(rightsLevel);
    if (scope == ScopeSelected) {
        FillScopeIDs(conn, selected);
        sql += QStringLiteral(" AND (ClientID IN %1)").arg(QLatin1String(kScopeIDsSelect));
    }
    for (const auto &r : conn.rows(sql + orderBy))
        out << r[0].toString();
    return out;
}

int MarkRowsOfView(db::Connection &conn, const TViewQuery &view, int rightsLevel) {
    // Raised before the transaction starts, so the existing marks survive.
    if (view.sql.trimmed().isEmpty())
        throw db::Error(QStringLiteral("当前数据表没有打开。"));
    // The view's own values are the only placeholders, so they bind in their order.
    return markWhere(conn,
                     QStringLiteral("(ClientID IN (SELECT ClientID FROM (%1))) AND %2")
                         .arg(view.sql, rangeCondition(rightsLevel)),
                     view.params);
}

int MarkRowsOfClasses(db::Connection &conn, const QList<int> &classIDs, int rightsLevel) {
    QStringList numbers;
    for (int id : classIDs)
        numbers << QString::number(id);
    // Keeps the IN list from being empty: no classes gives IN (0), while classes 3 and 7 give IN
    // (3,7). The old marks are cleared either way.
    if (numbers.isEmpty())
        numbers << QStringLiteral("0");
    return markWhere(
        conn,
        QStringLiteral("%1 AND (ClientID IN (SELECT CID FROM CLASSRECORD WHERE CLASSID IN (%2)))")
            .arg(rangeCondition(rightsLevel), numbers.join(QLatin1Char(','))),
        {});
}

int CountMarkedRows(db::Connection &conn) {
    return conn.scalar(QStringLiteral("SELECT count(*) AS xcount FROM CLIENTINFO WHERE IsSelect = 1"))
        .toInt();
}

std::vector<TEditableField> ReadEditableFields(db::Connection &conn) {
    std::lock_guard guard(conn.lock());
    QHash<QString, QString> columns; // lower-case name -> the table's spelling
    for (const QString &c : conn.columnNames(QStringLiteral("CLIENTINFO")))
        columns.insert(c.toLower(), c);
    static const QSet<QString> kNever = {QStringLiteral("clientid"), QStringLiteral("isselect"),
                                         QStringLiteral("rangeedit")};
    std::vector<TEditableField> out;
    QSet<QString> seen;
    for (const auto &r : conn.rows(QStringLiteral("SELECT FieldID,OldFieldName,DisplayName FROM CFIELDNAME "
                                                  "WHERE (IsModify = 0) ORDER BY ViewSort"))) {
        // Names are compared trimmed and in lower case, but the table's spelling is returned: "
        // MOBILE " finds a column Mobile and yields "Mobile". Of duplicates, the row with the
        // lowest ViewSort wins.
        const QString key = r[1].toString().trimmed().toLower();
        if (!columns.contains(key) || kNever.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back({r[0].toInt(), columns.value(key), r[2].toString()});
    }
    return out;
}

// Inner quotes are doubled, so a"b becomes "a""b". The copy is needed because replace changes its
// string in place.
QString QuoteColumn(const QString &column) {
    QString c = column;
    return QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace qv
