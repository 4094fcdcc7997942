// The contact list on 10,000 and 100,000 generated contacts, measured through the main window's own
// code: focusing "所有记录" until the grid has painted its first screen, and a two-word keyword search
// until its rows are painted. In the same run, the same rows read by a bare SQLite loop (every column
// of every row, as a plain open must) and the bare key query the window's rows-on-demand open rests on.
#include "ContactGen.h"
#include "ModalHook.h"
#include "Msg.h"
#include "UClassTree.h"
#include "Udm.h"
#include "Umain.h"
#include "Uqvbook.h"
#include "Usearch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const char *kSearch = "张 北京";

// A program folder holding the generated database; the main window started on it once per size.
void startWindow(int count) {
    static int running = 0;
    if (running == count)
        return;
    if (running)
        qv::FinishQvbook();
    const QString folder = QDir::tempPath() + QStringLiteral("/qvbench-contactlist-%1/").arg(count);
    QDir().mkpath(folder + QStringLiteral("dat"));
    const QString source = QDir::tempPath() + QStringLiteral("/qvbench-%1.dat").arg(count);
    qvbench::makeContactDatabase(source, count);
    QFile::remove(folder + QStringLiteral("dat/qvdata.dat"));
    QFile::copy(source, folder + QStringLiteral("dat/qvdata.dat"));
    QFile::setPermissions(folder + QStringLiteral("dat/qvdata.dat"), QFile::ReadOwner | QFile::WriteOwner);
    QFile ini(folder + QStringLiteral("Config.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write("[Others]\nIsViewSplash=0\n");
    ini.close();
    qv::ReadOnlyMediaProbe = [](const QString &) { return false; };
    qv::setModalTestMode(true);
    if (!qv::StartQvbook(folder + QStringLiteral("qvbook")))
        qFatal("the program did not start");
    qv::Fmain->resize(1200, 800);
    qv::Fmain->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (!QTest::qWaitFor([] { return !qv::Fmain->FClassTree->loaderRunning(); }, 20000))
        qFatal("the class tree did not load");
    running = count;
}

// Paints the grid now (the rows on screen are read on the way).
void paintGrid() {
    qv::Fmain->cxGDB->viewport()->repaint();
    qv::Fmain->cxGDB->verticalHeader()->viewport()->repaint();
}

// Steps a statement over every row reading every column, as any consumer of all rows must.
double bareMs(const QString &sql, const qv::db::Params &params, int *rows = nullptr) {
    qv::db::Connection &c = qv::DM->ADOCM;
    QElapsedTimer t;
    t.start();
    qv::db::Statement st(c, sql);
    st.bindAll(params);
    sqlite3_stmt *h = st.handle();
    const int n = sqlite3_column_count(h);
    size_t bytes = 0;
    int count = 0;
    while (sqlite3_step(h) == SQLITE_ROW) {
        ++count;
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(h, i));
            bytes += static_cast<size_t>(sqlite3_column_bytes(h, i));
        }
    }
    benchmark::DoNotOptimize(bytes);
    if (rows)
        *rows = count;
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void report(benchmark::State &state, double window, double bare, double keys, int rows) {
    const double n = static_cast<double>(state.iterations());
    state.counters["window_ms"] = window / n;
    state.counters["bare_all_columns_ms"] = bare / n;
    state.counters["bare_keys_ms"] = keys / n;
    state.counters["rows"] = rows;
}

void BM_FocusAllRecords(benchmark::State &state) {
    startWindow(static_cast<int>(state.range(0)));
    qv::TCatalogItem *root = qv::Fmain->FClassTree->rootNode();
    double window = 0, bare = 0, keys = 0, paint = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qv::Fmain->VSTreeSortFocusChanged(root);
        const qint64 opened = t.nsecsElapsed();
        paintGrid();
        window += static_cast<double>(t.nsecsElapsed()) / 1e6;
        paint += static_cast<double>(t.nsecsElapsed() - opened) / 1e6;
        rows = qv::DM->QryViewClient.recordCount();
        bare += bareMs(qv::ClassSQL + qv::OrderBySQL, {});
        keys +=
            bareMs(qv::GetClassSQLEx(qv::DM->ADOCM, 0, qv::RightsLevel, true, QStringLiteral("CI.rowid")) +
                       qv::OrderBySQL,
                   {});
    }
    report(state, window, bare, keys, rows);
    state.counters["paint_ms"] = paint / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FocusAllRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KeywordSearchTwoWords(benchmark::State &state) {
    startWindow(static_cast<int>(state.range(0)));
    qv::db::Connection &c = qv::DM->ADOCM;
    const QStringList fields = qv::SearchFields(c);
    const qv::SqlFilter all =
        qv::KeywordSearchSQL(fields, QString::fromUtf8(kSearch), {}, qv::RightsLevel, false, qv::OrderBySQL);
    const qv::SqlFilter keys = qv::KeywordSearchSQL(fields, QString::fromUtf8(kSearch), {}, qv::RightsLevel,
                                                    false, qv::OrderBySQL, QStringLiteral("rowid"));
    double window = 0, bare = 0, key = 0;
    int rows = 0;
    // One search before the rounds: the first scan after the start reads and decrypts every page, which
    // would be charged to the window alone since the bare queries run after it.
    qv::Fmain->KeywordSearch(qv::DM->QryViewClient, QString::fromUtf8(kSearch));
    paintGrid();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qv::Fmain->KeywordSearch(qv::DM->QryViewClient, QString::fromUtf8(kSearch));
        paintGrid();
        window += static_cast<double>(t.nsecsElapsed()) / 1e6;
        bare += bareMs(all.sql, all.params, &rows);
        key += bareMs(keys.sql, keys.params);
    }
    if (rows != qv::DM->QryViewClient.recordCount())
        state.SkipWithError("the window found other rows than the bare query");
    report(state, window, bare, key, rows);
}
BENCHMARK(BM_KeywordSearchTwoWords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    qv::pushMsgAnswer(qv::MsgNo); // a backup question at the end, should one come
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::FinishQvbook();
    return 0;
}
