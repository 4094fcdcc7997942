#include "QtMsg.h"

#include "Msg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <memory>

namespace qv {
namespace {

QMessageBox::StandardButton toQt(int b) {
    switch (b) {
    case MsgOk: return QMessageBox::Ok;
    case MsgCancel: return QMessageBox::Cancel;
    case MsgYes: return QMessageBox::Yes;
    case MsgNo: return QMessageBox::No;
    case MsgAbort: return QMessageBox::Abort;
    case MsgRetry: return QMessageBox::Retry;
    case MsgIgnore: return QMessageBox::Ignore;
    default: return QMessageBox::NoButton;
    }
}

int fromQt(int b) {
    for (int m = 1; m <= MsgIgnore; m <<= 1)
        if (toQt(m) == b)
            return m;
    return MsgCancel;
}

MsgAnswer show(const MsgRequest &r) {
    QWidget *parent = QApplication::activeWindow();
    if (r.isInput) {
        std::unique_ptr<QInputDialog> box(CreateInputBox(r, parent));
        const bool ok = box->exec() == QDialog::Accepted;
        return {ok ? MsgOk : MsgCancel, box->textValue()};
    }
    QMessageBox box(parent);
    box.setWindowTitle(r.caption.isEmpty() ? (ApplicationTitle.isEmpty() ? QApplication::applicationDisplayName()
                                                                          : ApplicationTitle)
                                            : r.caption);
    box.setText(r.text);
    switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons buttons;
    for (int m = 1; m <= MsgIgnore; m <<= 1)
        if (r.buttons & m)
            buttons |= toQt(m);
    box.setStandardButtons(buttons);
    box.setDefaultButton(toQt(r.defaultButton));
    // The cancel answer of a box closed with its title-bar button or Escape.
    const int result = box.exec();
    return {fromQt(result), {}};
}

} // namespace

QInputDialog *CreateInputBox(const MsgRequest &r, QWidget *parent) {
    auto *box = new QInputDialog(parent);
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(r.caption);
    box->setLabelText(r.text);
    box->setTextValue(r.inputValue);
    // The window system cuts a title wider than the window ("添加新分… 入窗口"): leave room for the
    // title and the title bar's buttons.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    const int titleRoom = fm.horizontalAdvance(r.caption) + 160;
    // The dialog takes its width from its layout: widen the edit (less the layout's margins).
    if (auto *edit = box->findChild<QLineEdit *>())
        edit->setMinimumWidth(qMax(300, titleRoom) - 24);
    return box;
}

void installQtMsgHandler() { setMsgHandler(show); }

} // namespace qv
