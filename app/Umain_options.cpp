// The main window's options commands: the options dialog from the tool bar, the tools menu, the tray
// menu and the search settings command, and what its OK changes in the running window.
#include "Umain.h"

namespace qv {

void TFmain::InitOptions() {}

void TFmain::BXItemOptionClick(int) {}

void TFmain::ApplyOptions() {}

} // namespace qv
