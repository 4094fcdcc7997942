// Opening every contact (all columns of CLIENTINFO) in a Dataset, against stepping the same raw
// statement, in the same run. Reports both times, their ratio and the bytes held per row.
#include "ContactGen.h"
#include "Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

const char *kSql = "SELECT * FROM CLIENTINFO";

void BM_OpenAllContacts(benchmark::State &state) {
    auto &c = qvbench::contactDatabase(static_cast<int>(state.range(0)));
    double raw = 0, ds = 0;
    qint64 mem = 0;
    int rows = 0;
    for (auto _ : state) {
        raw += qvbench::rawStatementMs(c, kSql);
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
