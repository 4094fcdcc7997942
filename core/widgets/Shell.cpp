#include "Shell.h"

#include "Msg.h"
#include "Udm.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qv {
namespace {
bool DefaultShellOpener(const QString &target) {
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                               : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}
} // namespace

std::function<bool(const QString &)> ShellOpener = DefaultShellOpener;

bool ShellOpen(const QString &fileOrUrl) {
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
