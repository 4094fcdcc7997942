// Statement routines shared by every window: runners that report failure as false, counts, value tests,
// contact identifiers and removal, and the operation-log row.
#pragma once

#include "Connection.h"

namespace qv {

// Trims the text; an empty text gives false; otherwise runs it and gives true, or false when it fails.
bool ExecuteSQL(db::Connection &conn, const QString &sql, const db::Params &params = {});
// Runs the statement as it stands; false when it fails.
bool ExecSQLQuery(db::Connection &conn, const QString &sql, const db::Params &params = {});

} // namespace qv
