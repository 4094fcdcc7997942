// A fresh program folder per test, the program's test hooks set so nothing blocks or leaves the
// folder, and helpers to start the program up to its main window without the message loop.
#pragma once

#include "ModalHook.h"
#include "Msg.h"
#include "PasswordHash.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "UCheckIn.h"
#include "USingleInstance.h"
#include "ShowMsg.h"
#include "USplash.h"
#include "Udm.h"
#include "Ufile.h"
#include "Ujobs.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Uqvbook.h"
#include "Usettings.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace qvtest {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        qv::CheckInEnabled = false;
        qv::SingleInstanceScope = dir.folder();
        qv::ReadOnlyMediaProbe = [this](const QString &) { return readOnly; };
        qv::setModalTestMode(true);
        qv::clearModalHandlers();
        qv::clearMsgAnswers();
        qv::takeMsgLog();
        qv::takeModalLog();
        qv::takeNoticeLog();
        qv::TFSplash::takeStepLog();
        qv::TrayAvailable = [] { return true; };
        qv::ShellOpener = [this](const QString &target) {
            opened << target;
            return true;
        };
        qv::ProgramStarter = [this](const QString &program) {
            started << program;
            return true;
        };
        resetGlobals();
    }

    void TearDown() override {
        qv::FinishQvbook();
        qv::clearModalHandlers();
        qv::ReadOnlyMediaProbe = qv::DefaultReadOnlyMediaProbe;
        qv::setModalTestMode(false);
        QDir::setCurrent(QDir::tempPath());
    }

    // The program-wide state as a fresh run has it.
    void resetGlobals() {
        qv::IniFile none(dir.path(QStringLiteral("no-such-dir/none.ini")));
        const bool ro = qv::ReadOnlyMedia;
        qv::ReadOnlyMedia = true; // no LastBakDate write into a folder that is not there
        qv::LoadSettingsTable(none);
        qv::ReadOnlyMedia = ro;
        qv::UserID = qv::UserGrade = 0;
        qv::RightsLevel = 100;
        qv::OperatorName.clear();
        qv::StartMinimized = false;
        qv::LoginOwed = false;
        qv::MainFormShown = false;
        qv::CurClientID.clear();
        qv::DBVersion.clear();
    }

    void writeConfig(const QString &text) {
        QFile f(dir.path(QStringLiteral("Config.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QString configText() {
        QFile f(dir.path(QStringLiteral("Config.ini")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    // Adds a user straight into the shipped database (before the start).
    void addUser(const QString &name, const QString &password, int grade = 0, int range = 100,
                 bool hidden = false, bool remember = false, const QString &storedPassword = {}) {
        qv::db::Connection c;
        c.open(dir.databasePath(), qv::DatabasePassword(dir.folder()));
        c.exec(QStringLiteral(
                   "INSERT INTO SYSUSER(UserName,Password,Help,Grade,GradeID,LoginCount,RangeRefer,IsHide,"
                   "RememberPassword) VALUES(?,?,?,?,?,0,?,?,?)"),
               {name, storedPassword.isEmpty() ? qv::hashPassword(password) : storedPassword, QString(),
                QStringLiteral("g"), grade, range, hidden ? 1 : 0, remember ? 1 : 0});
    }

    // A login handler for the next TFlogin: types name and password and presses "确认".
    static qv::ModalHandler loginAs(const QString &name, const QString &password) {
        return [name, password](QDialog &d) {
            auto &l = dynamic_cast<qv::TFlogin &>(d);
            l.cxCBoxName->setEditText(name);
            l.cxEditPassword->setText(password);
            l.cxBtnYesClick();
            return l.result();
        };
    }

    bool start() { return qv::StartQvbook(dir.programFile()); }
    // XLOG rows with the remark in the folder's database (the shipped file may hold some already).
    int xlogRows(const QString &remark) {
        if (qv::DM && qv::DM->ADOCM.isOpen())
            return qv::DM->ADOCM
                .scalar(QStringLiteral("SELECT count(*) FROM XLOG WHERE Remark = ?"), {remark})
                .toInt();
        qv::db::Connection c;
        c.open(dir.databasePath(), qv::DatabasePassword(dir.folder()), true);
        return c.scalar(QStringLiteral("SELECT count(*) FROM XLOG WHERE Remark = ?"), {remark}).toInt();
    }
    // The data module alone, for the dialogs.
    void openDataModule() {
        qv::DM = new qv::TDM;
        qv::DM->DataModuleCreate(dir.programFile());
        ASSERT_TRUE(qv::DBConnected);
    }

    // Lets the posted start-up jobs of the main thread run.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    static qv::db::Connection &conn() { return qv::DM->ADOCM; }
    static int count(const QString &sql, const qv::db::Params &p = {}) { return conn().scalar(sql, p).toInt(); }
    // The main window's contacts: those the condition keeps (all without one), by ClientID.
    static void openContacts(const QString &where = {}) {
        qv::DM->QryViewClient.setSql(QStringLiteral("SELECT * FROM CLIENTINFO ") + where +
                                     QStringLiteral(" ORDER BY ClientID"));
        qv::DM->QryViewClient.setParams({});
        qv::DM->QryViewClient.open();
    }
    // Types text into an editor as key presses (Chinese included: QTest's key clicks take Latin-1 only).
    static void typeInto(QWidget *w, const QString &text) {
        w->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    QStringList messages() {
        QStringList out;
        for (const auto &m : qv::takeMsgLog())
            out << m.text;
        return out;
    }

    ProgramDir dir;
    bool readOnly = false;
    QStringList opened, started;
};

} // namespace qvtest
