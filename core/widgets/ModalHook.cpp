/*
 * Runs a dialog in one of three ways, tried in order: with the next queued handler, rejected at
 * once in test mode, or in a real blocking exec. The queue, log and mode flag are shared by the
 * whole process.
 */
#include "ModalHook.h"

#include <QDialog>

#include <deque>

namespace qv {
namespace {
std::deque<ModalHandler> &handlers() {
    static std::deque<ModalHandler> h;
    return h;
}
QStringList &modalLog() {
    static QStringList l;
    return l;
}
bool testMode = false;
} // namespace

int execModal(QDialog *dialog) {
    modalLog() << dialog->objectName();
    if (!handlers().empty()) {
        // Taken off the queue before it runs, so a dialog opened by the handler gets the next one.
        ModalHandler h = std::move(handlers().front());
        handlers().pop_front();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        const int r = h(*dialog);
        if (dialog->isVisible())
            dialog->hide();
        return r;
    }
    if (testMode)
        return QDialog::Rejected;
    return dialog->exec();
}

void pushModalHandler(ModalHandler handler) {
    handlers().push_back(std::move(handler));
}
void clearModalHandlers() {
    handlers().clear();
}
void setModalTestMode(bool on) {
    testMode = on;
}

QStringList takeModalLog() {
    QStringList out;
    out.swap(modalLog());
    return out;
}

} // namespace qv
