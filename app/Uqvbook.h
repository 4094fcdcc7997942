// Program entry of qvbook: settings switches, optional splash, data module, schema check, login, main
// window, message loop. No command line is read.
#pragma once

#include <QString>

namespace qv {

// The start up to the main window (steps before the message loop), for the program folder of
// programFile. True when the main window exists (Fmain, shown or hidden in the tray); false when
// the start was refused (no database, a failed schema check, login not given), with DM freed.
bool StartQvbook(const QString &programFile);
// Frees the main window and the data module (the end of the run).
void FinishQvbook();

// The whole program; the exit code is 0.
int RunQvbook(int argc, char **argv);

} // namespace qv
