// File, path and process routines of the main program (Qt Core only; opening documents and help
// pages through the desktop lives with the widgets, in Shell.h).
#pragma once

#include <QString>

#include <functional>

namespace qv {

// The folder with exactly one trailing "/".
QString IncludeTrailingPathDelimiter(const QString &folder);
// A path kept in the settings: absolute paths as they are, others relative to the program folder.
QString ProgramRelativePath(const QString &path, const QString &appPath);
// Removes the file when it exists; true when it is gone afterwards.
bool DeleteFileIfExists(const QString &path);

// Starts a program as a separate process without arguments, in its own folder. Replaceable, so
// that tests see what would be started.
extern std::function<bool(const QString &program)> ProgramStarter;
bool StartProgram(const QString &program);
// Starts a companion program of the program folder (qvfind, qvcity, ...); false when it is missing.
bool StartCompanionProgram(const QString &appPath, const QString &name);

// Start-up update markers: a file "*.qvp" in the program folder names, on its first line, a
// program of the program folder that must run before qvbook does (the database tool after an
// update). The first marker that names an existing program is removed, that program started, and
// the answer is true: the main window then closes at once. Markers naming nothing usable stay.
bool CheckUpdateMarkers(const QString &appPath);

// True when the machine has a default network route (a cheap test for "connected to the internet").
bool IsConnectedToInternet();

// The user's message for a file that cannot be written because the disk under `folder` is full.
QString DiskFullMessage(const QString &folder);
// True when a system error, or less free space left in `folder` than `needed` bytes, says the disk is full.
bool IsDiskFull(int error, const QString &folder, qint64 needed = 1);
// The message for a database file that another copy of the program has open.
QString DatabaseInUseMessage();

// Flushes a file, or a folder's entries, to the disk; true when it could.
bool SyncPath(const QString &path, bool directory = false);

} // namespace qv
