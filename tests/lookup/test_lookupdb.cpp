// The shipped look-up files, how they open, and the generator that makes them.
#include "LookupFixture.h"

#include "Ulookup.h"

#include <QProcess>
#include <QSettings>
#include <QTextStream>

using namespace qvtest;

// Checks the look-up databases from three sides: the shipped files against known row counts and
// passwords, the look-up functions against real numbers, and the generator program run as a child
// process. The look-up tests share the fixture's directory, status log and path helpers, and put
// their database files in place before opening them. GeneratorTest writes tab-separated text,
// hands its path to the program and judges the exit code, the error text and the file left behind.
TEST_F(LookupTest, ShippedFilesHoldTheDataAndOpenAsThePartsSay) {
    copyShipped();
    qv::db::Connection c;
    // city.dat has no password: it opens without one and with the look-up password.
    qv::OpenLookupDatabase(c, cityPath(), QString());
    EXPECT_FALSE(c.isEncrypted());
    // The connection is still open from the call before, so this also covers opening over an open
    // connection.
    qv::OpenLookupDatabase(c, cityPath(), qv::LookupPassword(qv::AppPath));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM CODE")).toInt(), 2850);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(DISTINCT province) FROM CODE")).toInt(), 31);
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT province, area FROM CODE)")).toInt(),
        369);
    // postcode is the dialling code, zonecode the postal code.
    const auto r =
        c.rows(QStringLiteral("SELECT short, area, postcode, zonecode, Taxis FROM CODE WHERE city = '西湖区' "
                              "AND province = '浙江省'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("浙"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("杭州市"));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("0571"));
    EXPECT_EQ(r[0][3].toString(), QStringLiteral("310013"));
    EXPECT_EQ(r[0][4].toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT min(Taxis) FROM CODE")).toInt(), 0);

    // mob.dat carries the look-up password.
    EXPECT_THROW(qv::OpenLookupDatabase(c, mobPath(), QString()), qv::db::Error);
    EXPECT_THROW(qv::OpenLookupDatabase(c, mobPath(), QStringLiteral("wrong")), qv::db::Error);
    // The same connection is used again after two failed opens, which must not leave it unusable.
    qv::OpenLookupDatabase(c, mobPath(), qv::LookupPassword(qv::AppPath), true);
    EXPECT_TRUE(c.isEncrypted());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM phone")).toInt(), 79692);
}

TEST_F(LookupTest, ShippedFilesAnswerRealLookups) {
    copyShipped();
    qv::db::Connection mobile, city;
    const struct {
        const char *number, *status;
    } cases[] = {
        {"13800138000", " 当前手机号码归属地 城市/卡型: ［北京市］/ ［中国移动］"},
        {"13000001234", " 当前手机号码归属地 城市/卡型: ［山东省济南市］/ ［中国联通］"},
        {"13905710000", " 当前手机号码归属地 城市/卡型: ［浙江省杭州市］/ ［中国移动］"},
        {"14000000000", " 没有查询到当前手机号码归属地!"}, // no 140 block
        {"0755-83330000", " 0755 的号码归属地 省份/城市 : ［广东省］ / ［深圳市］"},
        {"0769-22221111", " 0769 的号码归属地 省份/城市 : ［广东省］ / ［东莞市］"},
    };
    for (const auto &c : cases) {
        // Emptied for each number, so that the last entry read below belongs to this case and not
        // to an earlier one.
        statusLog.clear();
        qv::NumberLocationButton(mobile, city, QString::fromLatin1(c.number), QStringLiteral("MobileTel"),
                                 status);
        // value() gives an empty string for index -1, so a look-up that reports nothing fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(statusLog.value(statusLog.size() - 1), QString::fromUtf8(c.status)) << c.number;
    }
    QStringList provinces;
    ASSERT_TRUE(qv::FillProvinceList(city, provinces));
    EXPECT_EQ(provinces.size(), 31);
    EXPECT_EQ(provinces.first(), QStringLiteral("北京市"));
}

TEST_F(LookupTest, LookupPasswordIsASetting) {
    EXPECT_EQ(qv::LookupPassword(qv::AppPath), QStringLiteral("quilbarnote"));
    {
        // The inner scope destroys the settings object, which writes the change to disk before the
        // password is read again.
        QSettings s(dir.path(QStringLiteral("dat/database.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Lookup/Password"), QStringLiteral("other"));
    }
    EXPECT_EQ(qv::LookupPassword(qv::AppPath), QStringLiteral("other"));
    // A file made with that password opens with it only.
    makeSmallMobile();
    qv::db::Connection c;
    qv::OpenLookupDatabase(c, mobPath(), QStringLiteral("other"));
    EXPECT_THROW(qv::OpenLookupDatabase(c, mobPath(), QStringLiteral("quilbarnote")), qv::db::Error);
}

class GeneratorTest : public LookupTest {
protected:
    // Waits up to 60 seconds for the generator. The result is its exit code, or -1 when it
    // crashed, so a crash cannot pass for the refusal code 1.
    int run(const QString &kind, const QString &out, const QString &tsv) {
        QProcess p;
        p.start(QStringLiteral(QV_MKLOOKUP), {kind, out, tsv});
        p.waitForFinished(60000);
        error = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // The local QFile is closed when the function returns, so the whole text is on disk before the
    // generator reads it.
    QString write(const QString &name, const QString &text) {
        QFile f(dir.path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    }
    // Standard error of the latest run; each run replaces it.
    QString error;
};

TEST_F(GeneratorTest, RefusesOverlappingSegmentsAndKeepsTheOldFile) {
    const QString out = dir.path(QStringLiteral("mob.dat"));
    // The second segment starts at 1300010, right after 1300009: touching is no overlap. Its
    // single number and its empty area are accepted as well.
    const QString good =
        write(QStringLiteral("good.tsv"), QStringLiteral("first\tlast\tarea\ttype\n"
                                                         "1300000\t1300009\t北京市\t中国联通\n"
                                                         "1300010\t1300010\t\t中国联通\n"));
    ASSERT_EQ(run(QStringLiteral("mob"), out, good), 0) << error.toStdString();
    // 1300005 lies inside 1300000 to 1300009, so the second segment must be refused.
    const QString bad =
        write(QStringLiteral("bad.tsv"), QStringLiteral("first\tlast\tarea\ttype\n"
                                                        "1300000\t1300009\t北京市\t中国联通\n"
                                                        "1300005\t1300020\t上海市\t中国联通\n"));
    EXPECT_EQ(run(QStringLiteral("mob"), out, bad), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("overlapping"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".tmp")));
    qv::db::Connection c;
    qv::OpenLookupDatabase(c, out, QString::fromLatin1(qv::kDefaultLookupPassword));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM phone")).toInt(), 2);
}

TEST_F(GeneratorTest, RefusesRowsWithMissingCells) {
    // The header names six columns but the row has five cells, so 010 falls under city and
    // postcode is left without a value.
    const QString bad =
        write(QStringLiteral("bad.tsv"), QStringLiteral("short\tprovince\tarea\tcity\tareacode\tpostcode\n"
                                                        "京\t北京市\t北京市\t010\t100010\n"));
    EXPECT_EQ(run(QStringLiteral("city"), dir.path(QStringLiteral("city.dat")), bad), 1);
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("city.dat"))));
}
