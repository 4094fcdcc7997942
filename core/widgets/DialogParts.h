// Parts every small dialog of the record tools shares: the gradient header with its line of text,
// named buttons, and F1 for the dialog's help page.
#pragma once

#include <QString>

#include <initializer_list>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qv {

class GradientBox;

// A header strip of the given height with one line of text, added to the top of root.
GradientBox *AddDialogHeader(QVBoxLayout *root, QWidget *dialog, const QString &text, int height = 44);
// A button with an objectName, never the default by focus alone.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text);
// The bottom row: the help button on the left, the others on the right, added to the end of root.
void AddButtonRow(QVBoxLayout *root, QPushButton *help, std::initializer_list<QPushButton *> right);
// F1 anywhere in the dialog opens its help page (ShowHelpTopic).
void AddHelpKey(QWidget *dialog, const QString &topic);

} // namespace qv
