// The reminder lists on 10,000 and 100,000 generated contacts (every one with a birthday and an
// anniversary): the birthday page and the start-up count of all pages, beside the bare floor of the
// same run, a plain SQLite loop reading the birthday column of every contact.
#include "ContactGen.h"
#include "URemindData.h"
#include "Udm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

qv::db::Connection &database(int count) {
    static qv::db::Connection conn;
    static int open = 0;
    if (open != count) {
        conn.close();
        const QString file = QDir::tempPath() + QStringLiteral("/qvbench-%1.dat").arg(count);
        const QString password = qvbench::makeContactDatabase(file, count);
        conn.open(file, password);
        open = count;
    }
    return conn;
}

double bareMs(qv::db::Connection &c) {
    QElapsedTimer t;
    t.start();
    qv::db::Statement st(c,
                         QStringLiteral("SELECT ClientID, ClientName, Birthday, MobileTel FROM CLIENTINFO"));
    size_t bytes = 0;
    while (sqlite3_step(st.handle()) == SQLITE_ROW)
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<size_t>(sqlite3_column_bytes(st.handle(), i));
    benchmark::DoNotOptimize(bytes);
    return t.nsecsElapsed() / 1e6;
}

void BM_BirthdayPage(benchmark::State &state) {
    qv::db::Connection &c = database(static_cast<int>(state.range(0)));
    qv::TRemindScope scope;
    scope.days = 7;
    double page = 0, bare = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = qv::BirthdayReminders(c, scope).size();
        page += t.nsecsElapsed() / 1e6;
        bare += bareMs(c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["page_ms"] = page / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = page / bare;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BirthdayPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupCount(benchmark::State &state) {
    qv::db::Connection &c = database(static_cast<int>(state.range(0)));
    qv::TRemindScope scope;
    double count = 0, bare = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(qv::CountReminders(c, scope).total());
        count += t.nsecsElapsed() / 1e6;
        bare += bareMs(c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["count_ms"] = count / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = count / bare;
}
BENCHMARK(BM_StartupCount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
