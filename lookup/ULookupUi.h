// Look shared by the city editor's windows: the gradient header from white to $DCCDC7 and the strip
// from $74321A to $F0F0F0 (Delphi colours are $BBGGRR).
#pragma once

#include "PaintGradient.h"

#include <QColor>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;

#include <initializer_list>

namespace qv::city {

inline QColor HeaderFromColor() {
    return QColor(Qt::white);
}
inline QColor HeaderToColor() {
    return QColor(0xC7, 0xCD, 0xDC);
}
inline QColor StripFromColor() {
    return QColor(0x1A, 0x32, 0x74);
}
inline QColor StripToColor() {
    return QColor(0xF0, 0xF0, 0xF0);
}

// A header box with a bold title and an optional line of explanation under it.
GradientBox *MakeHeader(QWidget *parent, const QString &title, const QString &text = {});
// A red "*" for the fields that must be filled.
QLabel *MakeRequiredMark(QWidget *parent);

// One line of a dialog's form: caption, edit, and whether it must be filled (a red "*" beside it).
struct FormRow {
    const char *caption;
    QLineEdit *edit;
    bool required;
};
// An edit of the form width, named for tests.
QLineEdit *MakeFormEdit(QWidget *parent, const char *objectName);
// The caption/edit grid of the city editor's dialogs.
QGridLayout *MakeFormGrid(QWidget *parent, std::initializer_list<FormRow> rows);

} // namespace qv::city
