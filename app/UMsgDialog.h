// The three-button question window: "是", "否", "取消" (mode 1) or "是", "否" (mode 2).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace qv {

class TFMsgDialog : public QDialog {
    Q_OBJECT
public:
    TFMsgDialog(int mode, const QString &text, QWidget *parent = nullptr);

    // Shows the question modally; MsgYes, MsgNo or MsgCancel (Msg.h).
    static int Ask(int mode, const QString &text, const QString &caption = QStringLiteral("系统提示"));

    QLabel *LblText;
    QPushButton *btnYes, *btnNo, *btnCancel;
};

} // namespace qv
