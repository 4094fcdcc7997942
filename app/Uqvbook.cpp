#include "Uqvbook.h"

#include "USingleInstance.h"

#include "ModalHook.h"
#include "Msg.h"
#include "QtMsg.h"
#include "QtTranslations.h"
#include "USplash.h"
#include "Udm.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Usettings.h"
#include "Uupgrade.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <memory>

namespace qv {

namespace {

void freeDataModule() {
    delete DM;
    DM = nullptr;
}

// Schema check and upgrade; false (after the error's text) when the check fails.
bool checkSchema() {
    if (ReadOnlyMedia)
        return true;
    try {
        DBVersion = CheckDBVersion(DM->ADOCM);
        UpgradeDatabase(DM->ADOCM, DBVersion);
        return true;
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

bool StartQvbook(const QString &programFile) {
    // 2. the two switches of the start
    const QString folder = QFileInfo(programFile).absolutePath() + QLatin1Char('/');
    {
        IniFile ini(folder + QStringLiteral("Config.ini"));
        IsViewSplash = ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("IsViewSplash")).toBool();
        IsMinToTaskbar =
            ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("IsMinToTaskbar")).toBool();
        StartMinimized = IsMinToTaskbar;
        IsRunOne = ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("IsRunOne")).toBool();
    }
    LoginOwed = false;
    // A second copy wakes the running one and ends before the splash, the database and the login.
    if (IsRunOne && !StartSingleInstance(folder))
        return false;

    // 3. one of three roads
    DM = new TDM;
    if (!StartMinimized && IsViewSplash) {
        auto splash = std::make_unique<TFSplash>();
        splash->StartStep();
        splash->Step(QStringLiteral("读取配置文件..."), 10);
        splash->Step(QStringLiteral("配置数据库..."), 30);
        DM->DataModuleCreate(programFile);
        if (!DBConnected) {
            freeDataModule();
            return false;
        }
        splash->Step(QStringLiteral("检查数据库版本..."), 80);
        if (!checkSchema()) {
            freeDataModule();
            return false;
        }
        splash->Step(QStringLiteral("读入其它窗口..."), 90);
        splash->FinishStep();
        splash->close();
    } else {
        DM->DataModuleCreate(programFile);
        if (!DBConnected) {
            freeDataModule();
            return false;
        }
        if (!checkSchema()) {
            freeDataModule();
            return false;
        }
    }

    // 4.-6. the users and the login
    int users = 0;
    try {
        users = DM->ADOCM.scalar(QStringLiteral("SELECT count(*) as xcount FROM SYSUSER ")).toInt();
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()));
        freeDataModule();
        return false;
    }
    if (users > 0) {
        if (StartMinimized) {
            // Owed to the first restore, whatever the IsShowLogin preference says later.
            LoginOwed = true;
            IsShowLogin = true;
        } else {
            auto login = std::make_unique<TFlogin>();
            Flogin = login.get();
            const int r = execModal(login.get());
            login.reset();
            if (r != QDialog::Accepted) {
                freeDataModule();
                return false;
            }
        }
    }

    // 7. the main window
    auto *main = new TFmain;
    if (!StartMinimized) {
        main->show();
    } else if (TrayAvailable && TrayAvailable()) {
        main->StartHidden();
    } else {
        // No notification area to start in: the window starts minimised on the task bar, and the login
        // owed waits for the user's first restore from there.
        main->FQuietUntil = QDeadlineTimer(TFmain::HiddenStartQuietMs);
        main->showMinimized();
        MainFormShown = false;
    }
    return true;
}

void FinishQvbook() {
    delete Fmain;
    Fmain = nullptr;
    freeDataModule();
    FinishSingleInstance();
}

int RunQvbook(int argc, char **argv) {
    // 1. the application
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halvorn"));
    // The name keys the user's own settings; the title is what the user reads.
    QApplication::setApplicationName(QStringLiteral("qvbook"));
    ApplicationTitle = QStringLiteral("Orlina通讯录");
    // Hidden in the tray the program has no window; it ends when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei"))) {
        QFont f(QStringLiteral("WenQuanYi Zen Hei"));
        f.setPointSize(9);
        QApplication::setFont(f);
    }
    installQtMsgHandler();
    InstallQtTranslations(QCoreApplication::applicationDirPath());

    if (StartQvbook(QApplication::applicationFilePath())) {
        QuitOnMainClose = true;
        app.exec();
        QuitOnMainClose = false;
    }
    FinishQvbook();
    return 0;
}

} // namespace qv
