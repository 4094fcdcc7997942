// Generates contact databases of a given size from the shipped database, for benchmarks.
#pragma once

#include "Connection.h"

#include <QString>

namespace qvbench {

// A copy of the shipped database at `path` with `count` synthetic contacts (all CLIENTINFO columns
// filled as a real address book would be), spread over `classes` classes. Reuses the file when it
// exists with the same count. Returns the database password.
QString makeContactDatabase(const QString &path, int count, int classes = 20);

// A Chinese name for contact number i (deterministic).
QString contactName(int i);

} // namespace qvbench
