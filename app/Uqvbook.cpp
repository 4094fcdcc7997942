#include "Uqvbook.h"

#include "Msg.h"
#include "QtMsg.h"
#include "Udm.h"
#include "Uupgrade.h"

#include <QApplication>
#include <QMainWindow>

namespace qv {

int RunQvbook(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));
    QApplication::setApplicationName(QStringLiteral("qvbook"));
    installQtMsgHandler();

    TDM dm;
    DM = &dm;
    dm.DataModuleCreate(QApplication::applicationFilePath());
    if (!DBConnected)
        return 0;
    if (!ReadOnlyMedia) {
        try {
            DBVersion = CheckDBVersion(dm.ADOCM);
            UpgradeDatabase(dm.ADOCM, DBVersion);
        } catch (const std::exception &e) {
            msgError(QString::fromUtf8(e.what()));
            return 0;
        }
    }
    QMainWindow w;
    w.setObjectName(QStringLiteral("Fmain"));
    w.setWindowTitle(QStringLiteral(" Orlina通讯录 V5.6 "));
    w.resize(792, 554);
    w.show();
    const int rc = app.exec();
    (void)rc;
    return 0;
}

} // namespace qv
