// The viewing-level dialog: shows the current access range and returns a new one.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace qv {

class TfRange : public QDialog {
    Q_OBJECT
public:
    explicit TfRange(QWidget *parent = nullptr);

    // The value handed in by the caller: the label and the spin edit show it.
    void SetValue(int value);
    int Value() const { return SpinRange->value(); }

    // Runs the dialog for value; true (and the new value) on OK.
    static bool Edit(int &value, QWidget *parent = nullptr);

    QLabel *LblCurrent;
    QSpinBox *SpinRange;
    QPushButton *btnOK, *btnCancel;
};

} // namespace qv
