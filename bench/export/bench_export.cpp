// Exporting every contact (all export fields) to .xlsx, .csv and .vcf, against the floor of stepping
// one raw statement over the same columns, in the same run. Reports both times and their ratio.
#include "ContactGen.h"
#include "ExportWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The floor: one statement over the exported columns.
double rawLoopMs(qv::db::Connection &c, const std::vector<qv::TExportField> &fields) {
    QStringList cols;
    for (const auto &f : fields)
        cols << QLatin1Char('"') + f.column + QLatin1Char('"');
    return qvbench::rawStatementMs(c,
                                   ("SELECT " + cols.join(QLatin1Char(',')) + " FROM CLIENTINFO").toUtf8());
}

void BM_ExportAllContacts(benchmark::State &state) {
    auto &c = qvbench::contactDatabase(static_cast<int>(state.range(0)));
    const auto format = static_cast<qv::ExportFormat>(state.range(1));
    qv::ExportOptions o;
    o.format = format;
    o.encoding = qv::TextEncoding::Utf8;
    o.fields = qv::ReadExportFields(c);
    const QStringList ids = qv::ScopeClientIDs(c, qv::ContactSource{});
    QTemporaryDir out;
    double raw = 0, exp = 0;
    for (auto _ : state) {
        raw += rawLoopMs(c, o.fields);
        QElapsedTimer t;
        t.start();
        const qv::ExportResult r = qv::ExportContacts(
            c, ids, 100, o, out.filePath(QStringLiteral("all.") + qv::ExportExtension(format)));
        exp += static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = raw / n;
    state.counters["export_ms"] = exp / n;
    state.counters["ratio"] = exp / raw;
}
BENCHMARK(BM_ExportAllContacts)
    ->ArgsProduct({{10000},
                   {int(qv::ExportFormat::Xlsx), int(qv::ExportFormat::Csv), int(qv::ExportFormat::VCard)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
