// A fresh program folder with the shipped database open in a data module, logged in as "admin",
// message boxes and modal dialogs answered by the test. Window and tool tests derive from it.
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

struct DataModuleTest : ::testing::Test {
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
        qv::DBVersion = qv::CheckDBVersion(dm->ADOCM);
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
        qv::ADOConn = nullptr;
        qv::ReadOnlyMediaProbe = qv::DefaultReadOnlyMediaProbe;
        qv::RightsLevel = 100;
        qv::UserGrade = 0;
        QDir::setCurrent(QDir::tempPath());
    }
    qv::db::Connection &conn() { return dm->ADOCM; }
    int count(const QString &sql, const qv::db::Params &p = {}) { return conn().scalar(sql, p).toInt(); }
    QStringList messages() {
        QStringList out;
        for (const auto &m : qv::takeMsgLog())
            out << m.text;
        return out;
    }
};

} // namespace qvtest
