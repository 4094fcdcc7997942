// A fresh program folder per test with look-up files (the shipped ones or small hand-made ones), the
// message module answering, and the settings the look-ups read reset.
#pragma once

#include "ModalHook.h"
#include "Msg.h"
#include "ProgramDir.h"
#include "Shell.h"
#include "Udm.h"
#include "Ulookup.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace qvtest {

struct CityRow {
    const char *shortName, *province, *area, *city, *areaCode, *postCode;
    int taxis;
};

// Rows of the small city file: two areas of one province with a repeated city, a municipality, a
// prefecture without counties, and names holding a quote and a percent sign.
inline const std::vector<CityRow> &smallCityRows() {
    static const std::vector<CityRow> rows = {
        {"京", "北京市", "北京市", "东城区", "010", "100010", 0},
        {"浙", "浙江省", "杭州市", "上城区", "0571", "310002", 0},
        {"浙", "浙江省", "宁波市", "海曙区", "0574", "315000", 0},
        {"浙", "浙江省", "杭州市", "西湖区", "0571", "310013", 2},
        {"浙", "浙江省", "杭州市", "滨江区", "0571", "310051", 1},
        {"浙", "浙江省", "杭州市", "西湖区", "0571", "310099", 3},
        {"粤", "广东省", "东莞市", "东莞市", "0769", "523000", 0},
        {"测", "测\"试%省", "a\"b%", "c%d\"e", "0999", "999999", 0},
    };
    return rows;
}

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::AppPath = dir.folder();
        qv::IsShowMsgMob = false;
        qv::DlgAutoCloseTime = 10;
        qv::setModalTestMode(true);
        qv::clearModalHandlers();
        qv::clearMsgAnswers();
        qv::takeMsgLog();
        qv::takeModalLog();
        opened.clear();
        savedOpener = qv::ShellOpener;
        qv::ShellOpener = [this](const QString &target) {
            opened << target;
            return true;
        };
    }
    void TearDown() override {
        qv::ShellOpener = savedOpener;
        qv::setModalTestMode(false);
        qv::IsShowMsgMob = false;
        qv::AppPath.clear();
    }

    QString cityPath() const { return dir.path(QStringLiteral("dat/city.dat")); }
    QString mobPath() const { return dir.path(QStringLiteral("dat/mob.dat")); }

    void copyShipped() {
        for (const char *f : {"city.dat", "mob.dat"}) {
            const QString name = QStringLiteral("dat/") + QString::fromLatin1(f);
            ASSERT_TRUE(QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/") + name, dir.path(name))) << f;
            QFile::setPermissions(dir.path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    void makeSmallCity() {
        qv::db::Connection c;
        c.open(cityPath(), QString(), false, true);
        qv::CreateCityTable(c);
        for (const CityRow &r : smallCityRows())
            c.exec(QStringLiteral("INSERT INTO CODE (short, province, area, city, postcode, zonecode, Taxis) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(r.shortName), QString::fromUtf8(r.province), QString::fromUtf8(r.area),
                    QString::fromUtf8(r.city), QString::fromUtf8(r.areaCode), QString::fromUtf8(r.postCode),
                    r.taxis});
    }

    // Segments as in mob.dat, encrypted with the look-up password of the folder.
    void makeSmallMobile() {
        qv::db::Connection c;
        c.open(mobPath(), qv::LookupCipherKey(qv::LookupPassword(qv::AppPath)), false, true);
        qv::CreateMobileTable(c);
        const struct {
            qlonglong a, b;
            const char *area, *type;
        } rows[] = {{1380000, 1380099, "北京市", "中国移动"},
                    {1380100, 1380100, "浙江省杭州市", "中国移动"},
                    {1390000, 1399999, "", "中国联通"}};
        for (const auto &r : rows)
            c.exec(QStringLiteral("INSERT INTO phone VALUES (?, ?, ?, ?)"),
                   {r.a, r.b, QString::fromUtf8(r.area), QString::fromUtf8(r.type)});
    }

    // The texts of the boxes asked since the last call.
    static QStringList boxTexts() {
        QStringList out;
        for (const qv::MsgRequest &r : qv::takeMsgLog())
            out << r.text;
        return out;
    }

    qvtest::ProgramDir dir{false};
    QStringList opened;
    std::function<bool(const QString &)> savedOpener;
    QStringList statusLog;
    qv::StatusFn status = [this](const QString &s) { statusLog << s; };
};

} // namespace qvtest
