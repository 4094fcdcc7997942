// A fresh program folder with the shipped database open in a data module, and a few helpers to put
// contacts, classes and contact-log rows into it.
#pragma once

#include "ModalHook.h"
#include "Msg.h"
#include "ProgramDir.h"
#include "Udm.h"
#include "Uupgrade.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

struct EditorDb : ::testing::Test {
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<qv::TDM> dm;

    void SetUp() override {
        qv::takeMsgLog();
        qv::clearMsgAnswers();
        qv::clearModalHandlers();
        qv::setModalTestMode(true);
        qv::takeModalLog();
        qv::ReadOnlyMediaProbe = [](const QString &) { return false; };
        dir = std::make_unique<ProgramDir>();
        dm = std::make_unique<qv::TDM>();
        qv::DM = dm.get();
        dm->DataModuleCreate(dir->programFile());
        ASSERT_TRUE(qv::DBConnected);
        qv::CheckDBVersion(dm->ADOCM); // ATTACHMENT, XLOG
        qv::OperatorName = QStringLiteral("admin");
        qv::RightsLevel = 100;
        qv::UserGrade = 0;
    }
    void TearDown() override {
        qv::clearMsgAnswers();
        qv::clearModalHandlers();
        qv::setModalTestMode(false);
        dm.reset();
        qv::DM = nullptr;
        qv::ReadOnlyMediaProbe = qv::DefaultReadOnlyMediaProbe;
        QDir::setCurrent(QDir::tempPath());
    }
    qv::db::Connection &conn() { return dm->ADOCM; }

    void addContact(const QString &id, const QString &name, const QString &mobile = {}, const QString &company = {}) {
        conn().exec(QStringLiteral("INSERT INTO CLIENTINFO (ClientID, ClientName, MobileTel, COName, InputDate, RangeEdit)"
                                   " VALUES (?, ?, ?, ?, '2024-01-02', 0)"),
                    {id, name, mobile.isEmpty() ? QVariant() : QVariant(mobile),
                     company.isEmpty() ? QVariant() : QVariant(company)});
    }
    void addClass(int id, int pid, const QString &caption, int range = 0) {
        conn().exec(QStringLiteral("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, ?, ?, ?, ?)"),
                    {id, pid, caption, id, range});
    }
    void addContactLog(const QString &id, const QString &content, const QString &begin = QStringLiteral("2024-03-04 09:30:00")) {
        conn().exec(QStringLiteral("INSERT INTO CONTACT (ClientID, ContactContent, ContactBeginTime, InputDate, XClientName)"
                                   " VALUES (?, ?, ?, '2024-03-04 10:00:00', ?)"),
                    {id, content, begin, id});
    }
    int count(const QString &sql, const qv::db::Params &p = {}) { return conn().scalar(sql, p).toInt(); }
    QStringList messages() {
        QStringList out;
        for (const auto &m : qv::takeMsgLog())
            out << m.text;
        return out;
    }
};

} // namespace qvtest
