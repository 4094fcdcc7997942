/*
 * Sends help pages to the program's own viewer and other targets to the desktop, through the
 * replaceable ShellOpener.
 */
#include "Shell.h"

#include "Msg.h"
#include "UHelp.h"
#include "Udm.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qv {

bool DefaultShellOpener(const QString &target) {
    // The program's own help pages open in its help viewer, with contents and search.
    const QFileInfo fi(target);
    // The slash after help keeps a sibling such as helper/a.htm from matching. AppPath is joined
    // without a separator, so it must end with one.
    if (!AppPath.isEmpty() && fi.isFile() &&
        fi.absoluteFilePath().startsWith(QFileInfo(AppPath + QStringLiteral("help")).absoluteFilePath() + u'/') &&
        fi.suffix().compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0) {
        OpenHelpViewer(fi.absoluteFilePath());
        return true;
    }
    // A path that exists wins over reading the text as an address.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                               : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QString &)> ShellOpener = DefaultShellOpener;

bool ShellOpen(const QString &fileOrUrl) {
    // An empty ShellOpener gives false instead of a bad_function_call.
    return ShellOpener && ShellOpener(fileOrUrl);
}

void ShowHelpTopic(const QString &topic) {
    const QString page = AppPath + QStringLiteral("help/") + topic;
    if (!QFileInfo(page).isFile()) {
        msgBox(QStringLiteral("帮助文件不存在！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    ShellOpen(page);
}

} // namespace qv
