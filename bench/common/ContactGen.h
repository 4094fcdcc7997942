// Generates contact databases of a given size from the shipped database, for benchmarks.
#pragma once

#include "Connection.h"

#include <QString>

namespace qvbench {

// A copy of the shipped database at `path` with `count` synthetic contacts (all CLIENTINFO columns
// filled as a real address book would be), spread over `classes` classes. Reuses the file when it
// exists with the same count. Returns the database password.
QString makeContactDatabase(const QString &path, int count, int classes = 20);

// The generated database of `count` contacts in the temporary folder, opened read-only once per run.
qv::db::Connection &contactDatabase(int count);

// The floor of the benchmarks that read contacts: stepping one raw statement and reading each
// column's bytes as any consumer must; milliseconds.
double rawStatementMs(qv::db::Connection &conn, const QByteArray &sql);

// A Chinese name for contact number i (deterministic).
QString contactName(int i);

} // namespace qvbench
