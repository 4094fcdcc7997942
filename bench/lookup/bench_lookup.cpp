// Look-ups on the shipped dat/city.dat and dat/mob.dat: each one opens its file, runs its query and
// closes it again, as the record editor's buttons do. Beside them: the cost of a passphrase key (key
// derivation on every open) and of the plain range query over the mobile segments.
#include "Udm.h"
#include "Ulookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kProgramDir = QStringLiteral(QV_PROGRAM_DIR "/");
const QStringList kMobiles = {QStringLiteral("1380013"), QStringLiteral("1390571"), QStringLiteral("1861234"),
                              QStringLiteral("1592345"), QStringLiteral("1400000")};

void quiet(const QString &) {}

void BM_LookupMobileNumber(benchmark::State &state) {
    qv::AppPath = kProgramDir;
    qv::db::Connection conn;
    int i = 0;
    for (auto _ : state)
        qv::LookupMobileNumber(conn, kMobiles[i++ % kMobiles.size()], quiet);
}
BENCHMARK(BM_LookupMobileNumber)->Unit(benchmark::kMicrosecond);

void BM_LookupAreaCode(benchmark::State &state) {
    qv::AppPath = kProgramDir;
    qv::db::Connection conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::LookupAreaCode(conn, QStringLiteral("0571"), quiet));
}
BENCHMARK(BM_LookupAreaCode)->Unit(benchmark::kMicrosecond);

void BM_GetPostalCode(benchmark::State &state) {
    qv::AppPath = kProgramDir;
    qv::db::Connection conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::GetPostalCode(conn, QStringLiteral("杭州市"), QStringLiteral("西湖区"), quiet));
}
BENCHMARK(BM_GetPostalCode)->Unit(benchmark::kMicrosecond);

void BM_CityListOfAnArea(benchmark::State &state) {
    qv::AppPath = kProgramDir;
    qv::db::Connection conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::ReadCityList(conn, QStringLiteral("浙江省"), QStringLiteral("杭州市"), quiet));
}
BENCHMARK(BM_CityListOfAnArea)->Unit(benchmark::kMicrosecond);

// The same open with the password as an SQLCipher passphrase: a key derivation each time.
void BM_OpenMobileWithPassphrase(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mob.dat"));
    {
        qv::db::Connection c;
        c.open(path, QString::fromLatin1(qv::kDefaultLookupPassword), false, true);
        qv::CreateMobileTable(c);
    }
    for (auto _ : state) {
        qv::db::Connection c;
        c.open(path, QString::fromLatin1(qv::kDefaultLookupPassword), true);
        benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT count(*) FROM phone")));
    }
}
BENCHMARK(BM_OpenMobileWithPassphrase)->Unit(benchmark::kMicrosecond);

// Query only, on an open connection: the segment as the last one starting at or below the prefix,
// against the plain range condition.
void mobileQuery(benchmark::State &state, const char *sql) {
    qv::db::Connection c;
    qv::OpenLookupDatabase(c, kProgramDir + QStringLiteral("dat/mob.dat"),
                           QString::fromLatin1(qv::kDefaultLookupPassword), true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.rows(QString::fromLatin1(sql), {kMobiles[i++ % kMobiles.size()].toLongLong()}));
}
void BM_MobileQueryLastSegment(benchmark::State &state) {
    mobileQuery(state, "SELECT area, type FROM phone WHERE haomaa = (SELECT max(haomaa) FROM phone WHERE "
                       "haomaa <= ?1) AND haomab >= ?1");
}
BENCHMARK(BM_MobileQueryLastSegment)->Unit(benchmark::kMicrosecond);
void BM_MobileQueryRange(benchmark::State &state) {
    mobileQuery(state, "SELECT area, type FROM phone WHERE haomaa <= ?1 AND haomab >= ?1");
}
BENCHMARK(BM_MobileQueryRange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
