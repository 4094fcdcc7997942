// The one road for running a modal dialog of the program's own. Tests queue handlers that drive the
// next dialogs (fill boxes, press buttons) instead of a blocking event loop, and read back which
// dialogs were run.
#pragma once

#include <QStringList>

#include <functional>

class QDialog;

namespace qv {

// Runs the dialog modally and returns its result (QDialog::Accepted, Rejected, or the code given to
// done()). With a test handler queued, the dialog is shown, the handler is called with it instead
// of the event loop, and the handler's answer is returned.
int execModal(QDialog *dialog);

using ModalHandler = std::function<int(QDialog &)>;
void pushModalHandler(ModalHandler handler);
void clearModalHandlers();
// In test mode a dialog with no handler queued is rejected at once instead of blocking.
void setModalTestMode(bool on);
// objectNames of the dialogs run since the last call.
QStringList takeModalLog();

} // namespace qv
