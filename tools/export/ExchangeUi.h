// Pieces shared by the export, print and card-design windows: the gradient header with its title,
// the help button and F1, and the save-file question that tests answer.
#pragma once

#include "ContactRows.h"

#include <QString>

#include <functional>

class QBoxLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qv {

// A gradient strip with a bold title and a line of explanation, added to the top of `root`.
void AddDialogHeader(QWidget *dialog, QBoxLayout *root, const QString &title, const QString &text);
// "帮助(&H)" (objectName btnHelp) and F1 on the dialog, both opening the help page.
QPushButton *AddHelpButton(QWidget *dialog, const QString &topic);

// A push button that is no default button, with its objectName.
QPushButton *ExchangeButton(const QString &name, const QString &text, QWidget *parent);

// The three scope choices of the export and print windows (rbSelected, rbClass, rbAll): a choice
// without contacts is off; the source's scope is ticked when it can be.
struct TScopeBox {
    QGroupBox *box = nullptr;
    QRadioButton *rbSelected = nullptr, *rbClass = nullptr, *rbAll = nullptr;
    TScopeBox(QWidget *parent, const QString &title, const ContactSource &source);
    // The source with the ticked scope.
    ContactSource chosen(ContactSource source) const;
};

// The save-file and open-file questions (caption, start path, filter). Tests replace them; an empty
// answer cancels.
extern std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                             const QString &filter)>
    ExchangeSaveFileHook;
extern std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                             const QString &filter)>
    ExchangeOpenFileHook;

} // namespace qv
