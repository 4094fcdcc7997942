// Compaction of a database file: the whole database is copied into a fresh temporary file beside it
// (dat/datatemp.dat for the contact database), which then replaces the original in one rename. A
// failure at any step leaves the original as it was and removes the temporary file.
#pragma once

#include <QString>

namespace qv {

// Compacts the closed database `dbFile` (opened with `password`) through `tempFile`. True when the
// compacted copy has replaced the original; false with the reason in `error` otherwise. The file's
// FileUseLock is held exclusive from the copy to the rename: while another connection holds the file
// in use nothing is done. `userMessage` gets a sentence for the user when the cause is one the user
// can mend (the file in use, a full disk), and stays empty otherwise.
bool CompactDatabase(const QString &dbFile, const QString &tempFile, const QString &password,
                     QString *error = nullptr, QString *userMessage = nullptr);

} // namespace qv
