/*
 * Writes consecutive formatted numbers to a list of contacts and logs the range, all inside one
 * transaction that is committed last.
 */
#include "Numbering.h"

#include "Umanage.h"

namespace qv {

int NumberContacts(db::Connection &conn, const QStringList &ids, const QString &format, int first,
                   bool onlyEmpty) {
    db::Transaction t(conn);
    const QString sql = onlyEmpty ? QStringLiteral("UPDATE CLIENTINFO SET AutoID = ? WHERE ClientID = ?"
                                                   " AND (AutoID IS NULL OR AutoID = '')")
                                  : QStringLiteral("UPDATE CLIENTINFO SET AutoID = ? WHERE ClientID = ?");
    int next = first;
    // A number is used up only when the UPDATE hits a row. With first = 5 and three ids whose
    // second matches nothing, the others get 5 and 6, and 6 is returned.
    for (const QString &id : ids)
        if (conn.exec(sql, {FormatAutoID(format, next), id}) > 0)
            ++next;
    if (next > first)
        WriteXLog(conn, QStringLiteral("批量编号 %1 条记录：%2 至 %3")
                            .arg(next - first)
                            .arg(FormatAutoID(format, first), FormatAutoID(format, next - 1)));
    t.commit();
    return next - 1;
}

} // namespace qv
