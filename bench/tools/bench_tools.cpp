// vCard import parsing of generated files and backup write + read of a generated database.
#include "BackupFile.h"
#include "Connection.h"
#include "Text.h"
#include "VCardDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QByteArray makeVCardFile(int cards) {
    QString text;
    text.reserve(cards * 420);
    for (int i = 0; i < cards; ++i) {
        const QString n = QString::number(i);
        text += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;伟%1;;;\r\nFN:张伟%1\r\n").arg(n);
        text += QStringLiteral("item1.TEL;type=CELL;type=VOICE:138%1\r\nTEL;TYPE=WORK,VOICE:010-6%1\r\n")
                    .arg(i, 8, 10, QLatin1Char('0'));
        text +=
            QStringLiteral("ADR;TYPE=WORK:;;中关村大街%1号;北京;北京;100080;中国\r\nORG:华为技术;研发部\r\n")
                .arg(n);
        text += QStringLiteral("EMAIL;TYPE=INTERNET:user%1@example.com\r\nBDAY:1985-03-07\r\n").arg(n);
        text +=
            QStringLiteral("NOTE:老同学\\, 大学室友\\n爱打球\r\nX-QQ:%1\r\nCATEGORIES:同学\r\nEND:VCARD\r\n")
                .arg(n);
    }
    return text.toUtf8();
}

const QByteArray &vcardFile(int cards) {
    static std::map<int, QByteArray> files;
    auto it = files.find(cards);
    if (it == files.end())
        it = files.emplace(cards, makeVCardFile(cards)).first;
    return it->second;
}

// What the import does with a file: decode, cut into cards, read each card.
void BM_VCardImportParse(benchmark::State &state) {
    const QByteArray &file = vcardFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QString text = qv::decodeUtf8OrGbk(file);
        QStringList card;
        qv::TVCard vcard;
        int read = 0;
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive))
                card.clear();
            card.append(line.toString());
            if (line.startsWith(QLatin1String("END:VCARD"), Qt::CaseInsensitive)) {
                vcard.parse(card);
                ++read;
            }
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_VCardImportParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A contact database of `contacts` rows of 75 text columns, made once per size.
QString generatedDatabase(QTemporaryDir &dir, int contacts) {
    static std::map<int, QString> made;
    if (auto it = made.find(contacts); it != made.end())
        return it->second;
    const QString path = dir.path() + QStringLiteral("/db%1.dat").arg(contacts);
    qv::db::Connection conn;
    conn.open(path, QStringLiteral("pemric=solvag"), false, true);
    QStringList cols, marks;
    for (int c = 0; c < 75; ++c) {
        cols << QStringLiteral("C%1 text").arg(c);
        marks << QStringLiteral("?");
    }
    conn.exec(QStringLiteral("CREATE TABLE CLIENTINFO (ClientID text PRIMARY KEY, %1)").arg(cols.join(u',')));
    qv::db::Transaction tx(conn);
    qv::db::Statement st(conn, QStringLiteral("INSERT INTO CLIENTINFO VALUES (?,%1)").arg(marks.join(u',')));
    for (int i = 0; i < contacts; ++i) {
        st.reset();
        st.bind(1, QStringLiteral("KH-20260101-%1").arg(i, 5, 10, QLatin1Char('0')));
        for (int c = 0; c < 75; ++c)
            st.bind(c + 2, c % 5 == 0 ? QStringLiteral("联系人%1字段%2").arg(i).arg(c) : QString());
        st.step();
    }
    tx.commit();
    conn.close();
    made[contacts] = path;
    return path;
}

void BM_BackupWriteRead(benchmark::State &state) {
    static QTemporaryDir dir;
    const QString db = generatedDatabase(dir, static_cast<int>(state.range(0)));
    const QString pim = dir.path() + QStringLiteral("/b.pim"), out = dir.path() + QStringLiteral("/out.dat");
    for (auto _ : state) {
        qv::WriteBackupFile(db, pim, QStringLiteral("No"), qv::kBackupInitialKey, QStringLiteral("No"));
        const qv::TBackupInfo info = qv::ReadBackupInfo(pim);
        benchmark::DoNotOptimize(info.format);
        qv::UnscrambleBackupFile(pim, out, qv::kBackupInitialKey);
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(db).size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * QFileInfo(db).size() * 2);
}
BENCHMARK(BM_BackupWriteRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
