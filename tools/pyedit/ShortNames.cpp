/*
 * Reads contacts' names with their stored and newly generated abbreviations, and writes edited
 * ones back. ReadShortNames sets stored and edited alike; the caller changes edited, and
 * WriteShortNames updates the rows where the two differ. The stored value doubles as a check that
 * nobody changed the record in between.
 */
#include "ShortNames.h"

#include "Pinyin.h"
#include "RecordScope.h"
#include "Umanage.h"

#include <QHash>

namespace qv {

QList<TShortName> ReadShortNames(db::Connection &conn, const QStringList &ids) {
    QHash<QString, TShortName> found;
    {
        db::Transaction t(conn); // the temporary table belongs to this read only
        FillScopeIDs(conn, ids);
        for (const auto &r :
             conn.rows(QStringLiteral("SELECT ClientID, ClientName, ClientSName FROM CLIENTINFO"
                                      " WHERE ClientID IN %1")
                           .arg(QLatin1String(kScopeIDsSelect)))) {
            TShortName s;
            s.clientID = r[0].toString();
            s.name = r[1].toString();
            s.stored = s.edited = r[2].toString();
            s.generated = GetPinyinCode(s.name, 3);
            found.insert(s.clientID.toLower(), s);
        }
        t.commit();
    }
    QList<TShortName> out;
    // Restores the order of ids, which the query does not promise; IDs without a record are left
    // out.
    for (const QString &id : ids) {
        const auto it = found.constFind(id.toLower());
        if (it != found.constEnd())
            out << *it;
    }
    return out;
}

int WriteShortNames(db::Connection &conn, const QList<TShortName> &rows, int *skipped) {
    int written = 0, missed = 0;
    db::Transaction t(conn);
    for (const TShortName &s : rows) {
        if (s.edited == s.stored)
            continue;
        // A row whose abbreviation has changed since it was read, or that is gone, is not updated
        // and counts as skipped. An emptied abbreviation is written as NULL.
        const int n = conn.exec(QStringLiteral("UPDATE CLIENTINFO SET ClientSName = ? WHERE ClientID = ?"
                                               " AND coalesce(ClientSName, '') = ?"),
                                {s.edited.isEmpty() ? QVariant() : QVariant(s.edited), s.clientID, s.stored});
        n > 0 ? ++written : ++missed;
    }
    if (written)
        WriteXLog(conn, QStringLiteral("修改了 %1 条记录的姓名缩写").arg(written));
    t.commit();
    if (skipped)
        *skipped = missed;
    return written;
}

} // namespace qv
