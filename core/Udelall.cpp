/*
 * Deletes contacts or classes in bulk, each time inside one transaction. Dependent rows are found
 * through a subquery on the owner table, so they must go before the owner rows. Afterwards the
 * leftovers are repaired: class counts, parent links and ClassView texts. The log row is written
 * before the commit and so stands or falls with the deletion.
 */
#include "Udelall.h"

#include "Uclass.h"
#include "Umanage.h"

namespace qv {

int DeleteAllClients(db::Connection &conn, int rightsLevel) {
    db::Transaction t(conn);
    // With rightsLevel 3, a RangeEdit of 2 is chosen and 3 stays; a NULL RangeEdit fails the
    // comparison and stays too.
    const QString chosen = QStringLiteral("(SELECT ClientID FROM CLIENTINFO WHERE RangeEdit < ?)");
    conn.exec(QStringLiteral("DELETE FROM CLASSRECORD WHERE CID IN ") + chosen, {rightsLevel});
    conn.exec(QStringLiteral("DELETE FROM CLIENTMAIN WHERE CMID IN ") + chosen, {rightsLevel});
    conn.exec(QStringLiteral("DELETE FROM CONTACT WHERE ClientID IN ") + chosen, {rightsLevel});
    if (conn.hasTable(QStringLiteral("ATTACHMENT")))
        conn.exec(QStringLiteral("DELETE FROM ATTACHMENT WHERE ClientID IN ") + chosen, {rightsLevel});
    const int n = conn.exec(QStringLiteral("DELETE FROM CLIENTINFO WHERE RangeEdit < ?"), {rightsLevel});
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM CLIENTINFO")).toInt() == 0)
        conn.exec(QStringLiteral("UPDATE CLASS SET RCount = 0"));
    WriteXLog(conn, QStringLiteral("删除全部记录，共 %1 条").arg(n));
    t.commit();
    return n;
}

int DeleteAllClasses(db::Connection &conn, int rightsLevel) {
    db::Transaction t(conn);
    conn.exec(QStringLiteral(
                  "DELETE FROM CLASSRECORD WHERE CLASSID IN (SELECT ID FROM CLASS WHERE RangeRefer < ?)"),
              {rightsLevel});
    const int n = conn.exec(QStringLiteral("DELETE FROM CLASS WHERE RangeRefer < ?"), {rightsLevel});
    // If class 2 is gone, its surviving child 5 gets PID 0, while the children of 5 keep PID 5.
    conn.exec(QStringLiteral("UPDATE CLASS SET PID = ? WHERE PID <> ? AND PID NOT IN (SELECT ID FROM CLASS)"),
              {kRootClassID, kRootClassID});
    conn.exec(QStringLiteral("UPDATE CLIENTINFO SET ClassView = NULL WHERE ClassView IS NOT NULL"
                             " AND ClientID NOT IN (SELECT CID FROM CLASSRECORD)"));
    // Rebuilt from the remaining memberships: captions A and B give "A/B", in no guaranteed order.
    conn.exec(QStringLiteral("UPDATE CLIENTINFO SET ClassView = (SELECT group_concat(C.Caption, '/') FROM "
                             "CLASSRECORD AS R, CLASS AS C"
                             " WHERE R.CLASSID = C.ID AND R.CID = CLIENTINFO.ClientID) WHERE ClientID IN "
                             "(SELECT CID FROM CLASSRECORD)"));
    WriteXLog(conn, QStringLiteral("删除全部分组，共 %1 个").arg(n));
    t.commit();
    return n;
}

} // namespace qv
