// The two import roads against their floor, measured in the same run: a bare prepared SQLCipher insert
// of the same rows, in one transaction, into a fresh copy of the same database (4 KiB pages, the same
// key and schema). Each round runs the floor and then the import, so their ratio holds on a busy machine;
// the counters are medians of five rounds.
//
// - BM_VCardImportVsFloor: 100,000 generated vCard 3.0 cards (Chinese names, 76 MB) through
//   ImportVCardFile with the wizard's default rules (duplicates by name) into a fresh copy of the
//   shipped database; rss_mb is the largest resident size seen by the progress callback during the
//   import, against the file's size.
// - BM_CSVWriteVsFloor: the same contacts as a 100,000-row text file through ImportTableRows (update
//   mode, duplicates by name) into a copy of a 10,000-contact database.
//
// Where the time went. Before (perf record --call-graph dwarf over this benchmark, the import at
// 10.2 s against a floor of 0.94 s in the same run, 10.8x, 206 MB resident for the 76 MB file), in
// shares of the import's time:
// - about 30% building cards: a QStringList per card, readVCardLine's QString per name, parameter
//   and value (value += QChar one at a time), QDate::fromString for every BDAY;
// - about 10% reading lines: QFile::readLine, isUtf8 and QString::fromUtf8 for each line;
// - about 18% the key index: all six keys folded as QString and kept in sorted vectors, whatever the
//   rules, and rewritten on every update;
// - about 9% identifiers: GetFreeClientID prepared and ran a SELECT on CLIENTINFO for every card;
// - about 7% binding: QVariant parameters converted to UTF-8 for each bind and copied again;
// - the rest SQLite: the inserts, and an UPDATE for each of the 24,633 repeated contacts.
// The text writer (5.6 s against 0.94 s, 5.9x): the same identifier SELECT and QVariant binding,
// the date pattern and QDate::toString for every date cell, and the unmarking UPDATE rewriting every
// stored row.
// After: cards are read and parsed as UTF-8 bytes into buffers kept from card to card and bound as
// they are; only the ticked keys are indexed; identifiers are checked in memory; the rows a file adds
// are kept until the end, so a later card of the same contact changes them in memory. Timed inside one
// import (load average about 10): reading 250 ms, parsing 450 ms, storing 300 ms, inserting 550 ms,
// commit 450 ms; the floor inserts in 560 ms and commits in 590 ms. BM_VCardReadOnly times reading
// and parsing alone (about 190 MB/s).
// Then (perf per thread, load about 7): both bind the same 21 columns and the kept rows' insert and
// commit cost about the floor, so what was left was the loop over the cards, about 540 ms: reading
// and parsing 350 ms, storing (key lookups, keeping rows) about 300 ms, all on one thread. Now three
// threads read (one batch of 256 cards after another) and parse and prepare (trimming, birthday,
// name) side by side, eight batches at most in flight, and the import stores them in the file's
// order: the loop takes 330-490 ms, bound by the storing, and the import 1.48 s against a floor of
// 1.03 s (ratio 1.31, was 1.41-1.68 in the same hour), 133 MB resident for the 76 MB file.
//
// The text writer, next (perf over BM_CSVWriteVsFloor, 2.05 s against a floor of 1.23 s, 1.61x; load
// about 2): SQLite's steps 40% and the commit 19% of the import's time, the rest on the one writing
// thread: the key index 12% (every added row indexed, and freed again), the cells and their QVariants
// 12%, UTF-8 conversion and binding 8%, and each duplicate read back before its UPDATE rewrote every
// mapped column. Timed inside: the 79,954 inserts 720-840 ms, the 20,046 duplicates 300-500 ms, the
// commit 460-580 ms.
// Now the new rows' values are converted to UTF-8 on another thread a chunk of 2048 rows ahead of the
// writing, and in update mode so are the duplicates' (while the new rows are written); a duplicate
// writes only the columns its cells change, without reading its row back; the added rows join the key
// index only when a lookup misses the stored rows, which comes after them. Inserts 460-550 ms; the
// import 1.0 s against a floor of 0.81 s in the same run, ratio 1.25 (1.32 with the inserts alone
// prepared ahead, 1.61 before).
#include "ContactGen.h"
#include "ImportMapping.h"
#include "ImportSource.h"
#include "ImportWriter.h"
#include "Udm.h"
#include "VCardDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kCards = 100000;
constexpr int kStored = 10000;
const QDate kToday(2024, 3, 5);

QString tempPath(const QString &name) {
    return QDir::tempPath() + QStringLiteral("/qvbench-floor-") + name;
}

// ---- the generated contacts ----

// The CLIENTINFO columns an imported contact fills, in this order.
const char *const kColumns[] = {"ClientName", "ClientSex", "COHeadship", "COName",     "COTel",  "COFax",
                                "COAddress",  "COWeb",     "MobileTel",  "Email",      "MSN",    "QQ",
                                "HomeTel",    "HomeAddress", "Birthday", "Remark",     "ClassView"};
constexpr int kColumnCount = sizeof kColumns / sizeof *kColumns;
using Contact = std::array<QString, kColumnCount>;

const QStringList kCities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("杭州"), QStringLiteral("成都")};

Contact contact(int i) {
    const QString city = kCities[i % kCities.size()];
    const QString n8 = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
    // Every other name gets one more character: about a quarter of the cards then repeat an earlier
    // name, as in a phone's export of a long-kept address book.
    static const QString more = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红梅鹏飞晶慧颖婷欣怡子涵浩宇文博思远俊雨轩嘉梓萱");
    static std::vector<QString> names(kCards);
    QString &name = names[static_cast<size_t>(i)];
    if (name.isEmpty())
        name = qvbench::contactName(i) + (i % 2 ? QString(more[(i / 2) % more.size()]) : QString());
    return {name,
            i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
            QStringLiteral("销售经理"),
            city + QStringLiteral("贸易有限公司 市场部"),
            QStringLiteral("0571-8") + n8.right(7),
            QStringLiteral("0571-6") + n8.right(7),
            city + QStringLiteral("市文三路%1号华星科技大厦%2室").arg(i % 900 + 1).arg(i % 30 + 101),
            QStringLiteral("http://www.example%1.com.cn").arg(i % 5000),
            QStringLiteral("139") + n8,
            QStringLiteral("user%1@example.com").arg(i),
            QStringLiteral("user%1@hotmail.com").arg(i),
            QString::number(100000 + i * 7),
            QStringLiteral("0571-5") + n8.right(7),
            city + QStringLiteral("市西湖区古墩路%1弄%2号").arg(i % 300 + 1).arg(i % 60 + 1),
            QDate(1960 + i % 40, 1 + i % 12, 1 + i % 28).toString(QStringLiteral("yyyy-MM-dd")),
            QStringLiteral("第%1位客户，二〇一九年在展会上认识，对新产品很感兴趣。\r\n"
                           "拜访前先电话联系，带上样品。")
                .arg(i),
            i % 3 ? QStringLiteral("同学") : QStringLiteral("客户")};
}

QString vcardText(const Contact &c) {
    QString note = c[15];
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    const QString name = c[0];
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;%2;;;\r\nFN:%3\r\n")
               .arg(name.left(1), name.mid(1), name) +
           QStringLiteral("TEL;TYPE=CELL:%1\r\nTEL;TYPE=WORK,VOICE:%2\r\nTEL;TYPE=WORK,FAX:%3\r\n"
                          "TEL;TYPE=HOME:%4\r\n")
               .arg(c[8], c[4], c[5], c[12]) +
           QStringLiteral("ADR;TYPE=WORK:;;%1;%2;浙江;310000;中国\r\nADR;TYPE=HOME:;;%3;%2;浙江;310012;中国\r\n")
               .arg(c[6], c[3].left(2), c[13]) +
           QStringLiteral("ORG:%1;%2\r\nTITLE:%3\r\nEMAIL;TYPE=INTERNET:%4\r\nURL:%5\r\n")
               .arg(c[3].section(u' ', 0, 0), c[3].section(u' ', 1), c[2], c[9], c[7]) +
           QStringLiteral("BDAY:%1\r\nNOTE:%2\r\nX-QQ:%3\r\nX-MSN:%4\r\nCATEGORIES:%5\r\nX-WAB-GENDER:%6\r\n")
               .arg(c[14], note, c[11], c[10], c[16], c[1] == QStringLiteral("男") ? "2" : "1") +
           QStringLiteral("REV:2023-11-02T08:30:00Z\r\nEND:VCARD\r\n");
}

QString csvText(const Contact &c) {
    QStringList cells;
    for (int k = 0; k < kColumnCount; ++k) {
        QString v = c[k];
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\x06"));
        cells << v;
    }
    return cells.join(u',') + QStringLiteral("\r\n");
}

const QString &generatedFile(bool vcard) {
    static QString paths[2];
    QString &path = paths[vcard];
    if (path.isEmpty()) {
        path = tempPath(vcard ? QStringLiteral("cards.vcf") : QStringLiteral("rows.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!vcard) {
            QStringList header;
            QHash<QString, QString> captions{{"ClientName", "姓名"},  {"ClientSex", "性别"},
                                             {"COHeadship", "职务"},  {"COName", "单位名称"},
                                             {"COTel", "办公电话"},   {"COFax", "办公传真"},
                                             {"COAddress", "单位地址"}, {"COWeb", "网址"},
                                             {"MobileTel", "手机"},   {"Email", "电子邮件"},
                                             {"MSN", "MSN"},          {"QQ", "QQ"},
                                             {"HomeTel", "家庭电话"}, {"HomeAddress", "家庭地址"},
                                             {"Birthday", "生日"},    {"Remark", "个人备注"},
                                             {"ClassView", "隶属分组"}};
            for (const char *col : kColumns)
                header << captions.value(QLatin1String(col));
            f.write((header.join(u',') + QStringLiteral("\r\n")).toUtf8());
        }
        QString chunk;
        for (int i = 0; i < kCards; ++i) {
            const Contact c = contact(i);
            chunk += vcard ? vcardText(c) : csvText(c);
            if (i % 1000 == 999 || i + 1 == kCards) {
                f.write(chunk.toUtf8());
                chunk.clear();
            }
        }
    }
    return path;
}

// ---- the floor ----

// The rows the floor inserts, as UTF-8 in one buffer: kColumnCount + 1 (the identifier) values a row.
struct FloorRows {
    QByteArray bytes;
    std::vector<std::pair<int, int>> cells; // offset, size; size -1: NULL
    static constexpr int kWidth = kColumnCount + 1;
};

FloorRows floorRows() {
    FloorRows r;
    r.cells.reserve(static_cast<size_t>(kCards) * FloorRows::kWidth);
    r.bytes.reserve(kCards * 560);
    auto put = [&](const QString &s) {
        const QByteArray b = s.toUtf8();
        r.cells.emplace_back(static_cast<int>(r.bytes.size()), s.isEmpty() ? -1 : static_cast<int>(b.size()));
        r.bytes += b;
    };
    for (int i = 0; i < kCards; ++i) {
        put(QStringLiteral("KH-20240305-%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        for (const QString &v : contact(i))
            put(v);
    }
    return r;
}

struct Database {
    qv::db::Connection conn;
    Database(const QString &base, const QString &password) {
        const QString work = tempPath(QStringLiteral("work.dat"));
        QFile::remove(work);
        QFile::copy(base, work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
        conn.open(work, password);
    }
};

// The bare insert: one statement prepared once, values bound in place, one transaction.
double floorMs(Database &db, const FloorRows &rows) {
    QString sql = QStringLiteral("INSERT INTO CLIENTINFO (ClientID, InputDate, IsSelect, RangeEdit");
    for (const char *c : kColumns)
        sql += QLatin1Char(',') + QLatin1String(c);
    sql += QStringLiteral(") VALUES (?,?,1,0") + QStringLiteral(",?").repeated(kColumnCount) + u')';
    const QByteArray utf8 = sql.toUtf8();
    sqlite3 *h = db.conn.handle();
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, utf8.constData(), -1, &st, nullptr);
    const char *data = rows.bytes.constData();
    for (int i = 0; i < kCards; ++i) {
        const auto *cell = &rows.cells[static_cast<size_t>(i) * FloorRows::kWidth];
        sqlite3_bind_text(st, 1, data + cell[0].first, cell[0].second, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2024-03-05", 10, SQLITE_STATIC);
        for (int k = 1; k < FloorRows::kWidth; ++k) {
            if (cell[k].second < 0)
                sqlite3_bind_null(st, k + 2);
            else
                sqlite3_bind_text(st, k + 2, data + cell[k].first, cell[k].second, SQLITE_STATIC);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            qFatal("floor insert failed: %s", sqlite3_errmsg(h));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// One round of the floor on a fresh copy of `base`; its rows are built first and freed after.
double floorRound(const QString &base, const QString &password) {
    const FloorRows rows = floorRows();
    Database db(base, password);
    return floorMs(db, rows);
}

qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(benchmark::State &state, const std::vector<double> &subject, const std::vector<double> &floor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < subject.size(); ++i)
        ratios.push_back(subject[i] / floor[i]);
    state.counters["import_ms"] = median(subject);
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(ratios);
}

const QString &shippedBase(QString &password) {
    static const QString base = [] {
        const QString p = tempPath(QStringLiteral("shipped.dat"));
        QFile::remove(p);
        QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), p);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        return p;
    }();
    password = qv::DatabasePassword(QString());
    return base;
}

void BM_VCardImportVsFloor(benchmark::State &state) {
    const QString &file = generatedFile(true);
    QString password;
    const QString &base = shippedBase(password);
    std::vector<double> subject, floor;
    qint64 peak = 0;
    qv::ImportResult r;
    for (auto _ : state) {
        floor.push_back(floorRound(base, password));
        Database db(base, password);
        const qint64 before = residentBytes();
        QElapsedTimer t;
        t.start();
        r = qv::ImportVCardFile(
            db.conn, file, qv::DuplicateRules{},
            [&](int done, int) {
                if (done % 4096 == 0)
                    peak = std::max(peak, residentBytes());
                return true;
            },
            kToday);
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        subject.push_back(ms);
        state.SetIterationTime(ms / 1000);
        benchmark::DoNotOptimize(before);
    }
    if (!r.ok)
        state.SkipWithError(r.error.toStdString().c_str());
    report(state, subject, floor);
    state.counters["added"] = r.added;
    state.counters["updated"] = r.updated;
    state.counters["file_mb"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
    state.counters["rss_mb"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_VCardImportVsFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CSVWriteVsFloor(benchmark::State &state) {
    qv::ImportTable table;
    qv::ParseCSVFile(generatedFile(false), table);
    const QString base = tempPath(QStringLiteral("stored.dat"));
    const QString password = qvbench::makeContactDatabase(base, kStored);
    std::vector<double> subject, floor;
    qv::ImportResult r;
    for (auto _ : state) {
        floor.push_back(floorRound(base, password));
        Database db(base, password);
        qv::ImportMapping m;
        m.loadLocalFields(db.conn);
        m.setExternalFields(table.header);
        const qv::DuplicateLists lists = qv::FindDuplicates(db.conn, table, m, {});
        QElapsedTimer t;
        t.start();
        r = qv::ImportTableRows(db.conn, table, m, {}, qv::DuplicateMode::Update, lists.newRows,
                                lists.duplicateRows, {}, kToday);
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        subject.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    if (!r.ok)
        state.SkipWithError(r.error.toStdString().c_str());
    report(state, subject, floor);
    state.counters["added"] = r.added;
    state.counters["updated"] = r.updated;
}
BENCHMARK(BM_CSVWriteVsFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same file read and parsed card by card, nothing stored: what the import's own reading costs.
void BM_VCardReadOnly(benchmark::State &state) {
    const QString &file = generatedFile(true);
    qint64 cards = 0;
    for (auto _ : state) {
        qv::VCardFileReader reader;
        reader.open(file);
        qv::VCardCardLines lines;
        qv::TVCardBytes card;
        cards = 0;
        while (reader.nextCard(lines)) {
            card.parse(lines.lines.data(), static_cast<qsizetype>(lines.lines.size()));
            benchmark::DoNotOptimize(card.mobilePhone.size());
            ++cards;
        }
    }
    state.counters["cards"] = static_cast<double>(cards);
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}
BENCHMARK(BM_VCardReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *f : {"cards.vcf", "rows.csv", "work.dat", "shipped.dat"})
        QFile::remove(tempPath(QString::fromLatin1(f)));
    return 0;
}
