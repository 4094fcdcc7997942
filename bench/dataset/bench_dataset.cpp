// Opening every contact (all columns of CLIENTINFO) in a Dataset, against stepping the same raw
// statement, in the same run. Reports both times, their ratio and the bytes held per row.
#include "ContactGen.h"
#include "Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

const char *kSql = "SELECT * FROM CLIENTINFO";

qv::db::Connection &database(int count) {
    static std::map<int, std::unique_ptr<qv::db::Connection>> conns;
    auto &c = conns[count];
    if (!c) {
        const QString path = QDir::tempPath() + QStringLiteral("/qvbench-%1.dat").arg(count);
        const QString pw = qvbench::makeContactDatabase(path, count);
        c = std::make_unique<qv::db::Connection>();
        c->open(path, pw, true);
    }
    return *c;
}

// The floor: stepping the statement, reading each column's bytes as any consumer must.
double rawLoopMs(qv::db::Connection &c) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(c.handle(), kSql, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            bytes += static_cast<size_t>(sqlite3_column_bytes(st, i));
        }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void BM_OpenAllContacts(benchmark::State &state) {
    auto &c = database(static_cast<int>(state.range(0)));
    double raw = 0, ds = 0;
    qint64 mem = 0;
    int rows = 0;
    for (auto _ : state) {
        raw += rawLoopMs(c);
        QElapsedTimer t;
        t.start();
        qv::db::Dataset d(&c);
        d.setSql(QString::fromLatin1(kSql));
        d.open();
        ds += static_cast<double>(t.nsecsElapsed()) / 1e6;
        rows = d.recordCount();
        mem = d.memoryUsed();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = raw / n;
    state.counters["dataset_ms"] = ds / n;
    state.counters["ratio"] = ds / raw;
    state.counters["bytes_per_row"] = rows ? static_cast<double>(mem) / rows : 0;
}
BENCHMARK(BM_OpenAllContacts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
