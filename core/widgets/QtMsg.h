// Shows the message module's boxes as Qt dialogs.
#pragma once

namespace qv {
// Installs the Qt handler for every message box and input box of the program.
void installQtMsgHandler();
} // namespace qv
