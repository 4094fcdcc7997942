// Opening documents, web pages and help topics with the desktop's programs.
#pragma once

#include <QString>

#include <functional>

namespace qv {

// Opens a file or URL with the desktop's default program; a page of the program folder's help/ opens in
// the program's help viewer. Replaceable, so tests see what is opened.
extern std::function<bool(const QString &fileOrUrl)> ShellOpener;
// What ShellOpener does unless a test replaces it.
bool DefaultShellOpener(const QString &fileOrUrl);
bool ShellOpen(const QString &fileOrUrl);

// Opens a help topic (one page of folder help/ in the program folder, e.g. "LoginUserAdd.htm");
// a missing folder or page gives "帮助文件不存在！". Opened through ShellOpener.
void ShowHelpTopic(const QString &topic);

} // namespace qv
