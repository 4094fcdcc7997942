// Pieces shared by the export, print and card-design windows: the gradient header with its title,
// the help button and F1, and the save-file question that tests answer.
#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace qv {

// A gradient strip with a bold title and a line of explanation, added to the top of `root`.
void AddDialogHeader(QWidget *dialog, QBoxLayout *root, const QString &title, const QString &text);
// "帮助(&H)" (objectName btnHelp) and F1 on the dialog, both opening the help page.
QPushButton *AddHelpButton(QWidget *dialog, const QString &topic);

// The save-file and open-file questions (caption, start path, filter). Tests replace them; an empty
// answer cancels.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                             const QString &filter)>
    ExchangeSaveFileHook;
extern std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                             const QString &filter)>
    ExchangeOpenFileHook;

} // namespace qv
