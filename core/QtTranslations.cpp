#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qv {

bool InstallQtTranslations(const QString &programFolder) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Parented to the application, so it lives as long as the texts it translates.
    auto *translator = new QTranslator(app);
    QStringList folders;
    if (!programFolder.isEmpty())
        folders << programFolder + QStringLiteral("/translations");
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder) && QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    return false;
}

} // namespace qv
