#include "Umanage.h"

namespace qv {

bool ExecuteSQL(db::Connection &conn, const QString &sql, const db::Params &params) {
    const QString text = sql.trimmed();
    if (text.isEmpty())
        return false;
    return ExecSQLQuery(conn, text, params);
}

bool ExecSQLQuery(db::Connection &conn, const QString &sql, const db::Params &params) {
    try {
        conn.exec(sql, params);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace qv
