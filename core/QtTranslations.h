// Qt's own texts (the standard buttons, the file and colour dialogs, the context menus of the edit
// fields) in Chinese, so they read like the program's own boxes: 是/否/取消/确定.
#pragma once

#include <QString>

namespace qv {

// Loads Qt's Chinese translation of qtbase (the Debian package qt6-translations-l10n) into the running
// application. Looks in folder translations/ of the program folder first, then in Qt's own folder.
// False when no translation was found: Qt's texts then stay English.
bool InstallQtTranslations(const QString &programFolder = {});

} // namespace qv
