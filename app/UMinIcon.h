// The close prompt: exit the program, or go to the notification area instead.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace qv {

class TFMinIcon : public QDialog {
    Q_OBJECT
public:
    // Results: exit (the close goes on), tray (hide instead); anything else does nothing.
    enum Result { ResultExit = 1, ResultTray = 6 };

    explicit TFMinIcon(QWidget *parent = nullptr);

    QCheckBox *chkNoAsk; // do not ask again
    QPushButton *btnExit, *btnTray, *btnCancel;
};

} // namespace qv
