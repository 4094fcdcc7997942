// Shows the message module's boxes as Qt dialogs.
#pragma once

class QInputDialog;
class QWidget;

namespace qv {

struct MsgRequest;

// Installs the Qt handler for every message box and input box of the program.
void installQtMsgHandler();

// The input box of a request, wide enough for its whole title and prompt (the caller owns it).
QInputDialog *CreateInputBox(const MsgRequest &r, QWidget *parent);

} // namespace qv
