// The import wizard's work on generated files of 10,000 and 100,000 contacts into a generated database
// of 10,000 contacts, one tenth of the imported names already stored: reading the CSV file, the
// duplicate lists, writing (new rows inserted, duplicates updated), and the vCard file loop.
// Each timed run starts from a fresh copy of the database.
#include "ContactGen.h"
#include "ImportMapping.h"
#include "ImportSource.h"
#include "ImportWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Contacts in the base database, and the wrap point for the repeated names in rowName. Changing it
// changes both together.
constexpr int kStored = 10000;

QString tempPath(const QString &name) {
    return QDir::tempPath() + QStringLiteral("/qvbench-import-") + name;
}

// Row i of the generated files: every tenth one carries the name of a stored contact.
QString rowName(int i) {
    // Row 20 takes stored name 20; row 7 takes name 10007 with "7" appended, so no two new rows
    // share a name. In 100,000 rows the modulo wraps: rows 20, 10020, 20020 and so on all carry
    // stored name 20, so the file repeats names within itself too.
    return i % 10 == 0 ? qvbench::contactName(i % kStored)
                       : qvbench::contactName(kStored + i) + QString::number(i);
}

// Writes the file on the first call for a size and returns the remembered path afterwards. The
// reference stays valid because map nodes don't move when another size is added.
const QString &csvFile(int rows) {
    static std::map<int, QString> files;
    QString &path = files[rows];
    if (path.isEmpty()) {
        path = tempPath(QStringLiteral("%1.csv").arg(rows));
        QString text = QStringLiteral("姓名,手机,电子邮件,单位名称,单位地址,生日,个人备注\r\n");
        // Reserved in characters, about 110 a row, so the text isn't reallocated over and over
        // while it grows.
        text.reserve(rows * 110);
        // The number is padded to eight digits, so row 42 gets the mobile 13900000042. The \x06
        // inside the remark stands for a line break within a cell, which keeps each contact on one
        // line of the file.
        for (int i = 0; i < rows; ++i)
            text +=
                QStringLiteral(
                    "%1,139%2,user%3@example.com,杭州贸易有限公司,文三路%3号,1985-03-07,老同学\x06爱打球\r\n")
                    .arg(rowName(i))
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i);
        // Closed at the end of this block, so the whole text is on disk before a caller gets the
        // path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    return path;
}

// The vCard counterpart of csvFile, cached the same way and with the same names and mobiles per
// index.
const QString &vcardFile(int cards) {
    static std::map<int, QString> files;
    QString &path = files[cards];
    if (path.isEmpty()) {
        path = tempPath(QStringLiteral("%1.vcf").arg(cards));
        QString text;
        text.reserve(cards * 330);
        for (int i = 0; i < cards; ++i)
            text +=
                QStringLiteral(
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nTEL;TYPE=CELL:139%2\r\nTEL;TYPE=WORK:0571-8%2\r\n"
                    "ADR;TYPE=WORK:;;文三路%3号;杭州;浙江;310000;中国\r\nORG:杭州贸易有限公司\r\n"
                    "EMAIL:user%3@example.com\r\nBDAY:1985-03-07\r\nNOTE:老同学\\n爱打球\r\n"
                    "CATEGORIES:同学\r\nEND:VCARD\r\n")
                    .arg(rowName(i))
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    return path;
}

// A fresh writable copy of the generated database, opened.
struct Database {
    QString password;
    qv::db::Connection conn;
    Database() {
        // Both statics are set up by the first Database only; later ones just copy the finished
        // base file.
        static const QString base = tempPath(QStringLiteral("base.dat"));
        static const QString pw = qvbench::makeContactDatabase(base, kStored);
        password = pw;
        const QString work = tempPath(QStringLiteral("work.dat"));
        // QFile::copy refuses to overwrite, so the copy left by the previous round has to go
        // first.
        QFile::remove(work);
        QFile::copy(base, work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
        conn.open(work, password);
    }
};

void BM_ReadCSV(benchmark::State &state) {
    const QString &file = csvFile(static_cast<int>(state.range(0)));
    // The file was generated before this loop, so only parsing is timed, into an empty table each
    // round.
    for (auto _ : state) {
        qv::ImportTable t;
        qv::ParseCSVFile(file, t);
        benchmark::DoNotOptimize(t.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindDuplicates(benchmark::State &state) {
    qv::ImportTable t;
    qv::ParseCSVFile(csvFile(static_cast<int>(state.range(0))), t);
    Database db;
    qv::ImportMapping m;
    m.loadLocalFields(db.conn);
    m.setExternalFields(t.header);
    qv::DuplicateRules rules; // the name, as the wizard opens
    // Adds the mobile number to the default rules, so two keys are looked up per row.
    rules[qv::KeyMobileTel] = true;
    size_t dups = 0;
    for (auto _ : state)
        dups = qv::FindDuplicates(db.conn, t, m, rules).duplicateRows.size();
    state.counters["duplicates"] = static_cast<double>(dups);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteCSVRows(benchmark::State &state) {
    qv::ImportTable t;
    qv::ParseCSVFile(csvFile(static_cast<int>(state.range(0))), t);
    // The second argument picks the mode: 0 updates duplicates, 1 appends them.
    const auto mode = state.range(1) ? qv::DuplicateMode::Append : qv::DuplicateMode::Update;
    qv::ImportResult r;
    for (auto _ : state) {
        // The fresh copy, the mapping and the duplicate search stay off the clock, leaving only
        // the writing timed.
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        qv::ImportMapping m;
        m.loadLocalFields(db->conn);
        m.setExternalFields(t.header);
        const qv::DuplicateLists lists = qv::FindDuplicates(db->conn, t, m, {});
        state.ResumeTiming();
        r = qv::ImportTableRows(db->conn, t, m, {}, mode, lists.newRows, lists.duplicateRows);
        state.PauseTiming();
        // Closes the database while the clock is stopped, and before the next round replaces the
        // file.
        db.reset();
        state.ResumeTiming();
    }
    if (!r.ok)
        state.SkipWithError(r.error.toStdString().c_str());
    // Counts of the last round, not a sum over the rounds.
    state.counters["added"] = r.added;
    state.counters["updated"] = r.updated;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ImportVCardFile(benchmark::State &state) {
    const QString &file = vcardFile(static_cast<int>(state.range(0)));
    qv::DuplicateRules rules;
    // A second argument of 0 turns the duplicate check off.
    rules.noCheck = state.range(1) == 0;
    qv::ImportResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        state.ResumeTiming();
        // Takes the file itself, so reading and parsing are timed along with storing, unlike the
        // CSV write.
        r = qv::ImportVCardFile(db->conn, file, rules);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    if (!r.ok)
        state.SkipWithError(r.error.toStdString().c_str());
    state.counters["added"] = r.added;
    state.counters["updated"] = r.updated;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadCSV)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Two fixed rounds, as each needs a costly untimed setup that an automatic count would repeat many
// more times.
BENCHMARK(BM_WriteCSVRows)
    ->ArgNames({"rows", "append"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ImportVCardFile)
    ->ArgNames({"cards", "check"})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // base.dat is left in place, so makeContactDatabase can reuse it in the next run. Removing a
    // file that a filtered run never made does nothing.
    for (const char *f : {"10000.csv", "100000.csv", "10000.vcf", "100000.vcf", "work.dat"})
        QFile::remove(tempPath(QString::fromLatin1(f)));
    return 0;
}
