/*
 * Supplies benchmarks with contact databases of a chosen size and with a timer for plain SQL
 * statements. contactDatabase keeps one open connection per size and gets its file from
 * makeContactDatabase, which reuses a matching file in the temp directory or fills a fresh copy of
 * the program's data file. Names and other values come from generators with fixed seeds, so
 * repeated builds from the same data file hold the same contacts. rawStatementMs goes to the
 * SQLite handle directly.
 */
#include "ContactGen.h"

#include "Udm.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace qvbench {
namespace {

const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
// Used one character at a time, so neighbouring characters need not end up together in a name.
const QString kGiven = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉兰萍红梅鹏飞建华晶慧颖婷欣怡子涵浩宇文博思远俊杰雨轩嘉怡梓萱");
const QStringList kCities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("杭州"), QStringLiteral("成都"),
                             QStringLiteral("武汉"), QStringLiteral("南京"), QStringLiteral("西安")};
const QStringList kTrades = {QStringLiteral("科技"), QStringLiteral("贸易"), QStringLiteral("实业"),
                             QStringLiteral("电子"), QStringLiteral("建设"), QStringLiteral("物流")};

} // namespace

// The map owns the connections through unique_ptr, so a returned reference stays valid when other
// sizes are added later. Callers asking for the same count share one connection.
qv::db::Connection &contactDatabase(int count) {
    static std::map<int, std::unique_ptr<qv::db::Connection>> conns;
    auto &c = conns[count];
    if (!c) {
        const QString path = QDir::tempPath() + QStringLiteral("/qvbench-%1.dat").arg(count);
        const QString pw = makeContactDatabase(path, count);
        c = std::make_unique<qv::db::Connection>();
        c->open(path, pw, true);
    }
    return *c;
}

// The measured time covers preparing, stepping through all rows and finalizing, not just the
// fetch.
double rawStatementMs(qv::db::Connection &conn, const QByteArray &sql) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(conn.handle(), sql.constData(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < n; ++i) {
            // Asking for the text makes SQLite produce every column value, and DoNotOptimize keeps
            // the compiler from dropping the call. The byte count is read after the text because
            // it then refers to that same UTF-8 form.
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            bytes += static_cast<size_t>(sqlite3_column_bytes(st, i));
        }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Depends on i alone, so contact i has the same name in every database and a caller can compute it
// without a query. The unsigned product wraps modulo 2^32, which is well defined: i = 2 gives seed
// 1013904226. A name has one surname character and one or two more.
QString contactName(int i) {
    std::mt19937 rng(static_cast<unsigned>(i) * 2654435761u);
    QString n = kSurnames[static_cast<int>(rng() % kSurnames.size())];
    const int len = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < len; ++k)
        n += kGiven[static_cast<int>(rng() % kGiven.size())];
    return n;
}

// Returns the password that opens the file at path, building the file if needed. classes must be
// at least 1, since it is used as a divisor when a group is drawn.
QString makeContactDatabase(const QString &path, int count, int classes) {
    const QString password = qv::DatabasePassword(QString());
    if (QFile::exists(path)) {
        try {
            qv::db::Connection c;
            c.open(path, password, true);
            if (c.scalar(QStringLiteral("SELECT count(*) FROM CLIENTINFO")).toInt() == count)
                return password;
        } catch (const std::exception &) {
        }
        // Reached when the count differs or the file could not be opened or queried. The old file
        // has to go first because QFile::copy does not overwrite. The connection used for the
        // check is local to the try block and already destroyed here.
        QFile::remove(path);
    }
    QFile::copy(QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat"), path);
    // The copy takes over the permissions of its source, so a write-protected source would
    // otherwise give a file that cannot be filled.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qv::db::Connection c;
    c.open(path, password);
    const QStringList cols = c.columnNames(QStringLiteral("CLIENTINFO"));
    std::mt19937 rng(42);
    // A single transaction spans all inserts; without it SQLite would commit each statement
    // separately, which is far slower for large counts.
    qv::db::Transaction tx(c);
    for (int k = 1; k <= classes; ++k)
        c.exec(QStringLiteral("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, 0, ?, ?, 0)"),
               {k, QStringLiteral("分组%1").arg(k), k});
    // The column names and the placeholders come from the same list, so parameter col + 1 belongs
    // to cols[col].
    qv::db::Statement ins(c, QStringLiteral("INSERT INTO CLIENTINFO (%1) VALUES (%2)")
                                 .arg(cols.join(QLatin1Char(',')),
                                      QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    qv::db::Statement link(c, QStringLiteral("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (?, ?)"));
    qv::db::Statement main(c, QStringLiteral("INSERT INTO CLIENTMAIN (CMID, LastModifyDate) VALUES (?, ?)"));
    const QDate base(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        const QDate day = base.addDays(i / 500);
        // Each day takes 500 contacts and the number restarts at 1, which keeps the ids unique.
        // For i = 1234 the day is 2020-01-03 and the number 235, giving KH-20200103-00235.
        const QString id = QStringLiteral("KH-%1-%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i % 500 + 1, 5, 10, QLatin1Char('0'));
        const QString city = kCities[static_cast<int>(rng() % kCities.size())];
        const QString name = contactName(i);
        // Lies in 1..classes, matching the group IDs inserted above.
        const int cls = 1 + static_cast<int>(rng() % static_cast<unsigned>(classes));
        // The order of the tests matters: COName and names ending in Tel, Fax or Address must be
        // matched before the general CO and Home prefixes, which would fill them with just the
        // city. A column that no test matches gets a value in about one row of three and stays
        // null otherwise.
        for (int col = 0; col < cols.size(); ++col) {
            const QString &f = cols[col];
            QVariant v;
            if (f == QLatin1String("ClientID")) v = id;
            else if (f == QLatin1String("ClientName")) v = name;
            else if (f == QLatin1String("ClientSex")) v = rng() % 2 ? QStringLiteral("男") : QStringLiteral("女");
            else if (f == QLatin1String("COName")) v = city + kTrades[static_cast<int>(rng() % kTrades.size())] + QStringLiteral("有限公司");
            else if (f.startsWith(QLatin1String("Mobile"))) v = QStringLiteral("13%1").arg(rng() % 1000000000u, 9, 10, QLatin1Char('0'));
            else if (f.endsWith(QLatin1String("Tel")) || f.endsWith(QLatin1String("Fax"))) v = QStringLiteral("010-%1").arg(rng() % 100000000u, 8, 10, QLatin1Char('0'));
            else if (f.startsWith(QLatin1String("Email"))) v = QStringLiteral("user%1@example.com").arg(i);
            else if (f == QLatin1String("QQ")) v = QString::number(10000 + rng() % 900000000u);
            else if (f.endsWith(QLatin1String("Address"))) v = city + QStringLiteral("市中山路%1号").arg(rng() % 999);
            else if (f == QLatin1String("Birthday") || f == QLatin1String("ComDay")) v = QDate(1960 + static_cast<int>(rng() % 45), 1, 1).addDays(rng() % 365).toString(QStringLiteral("yyyy-MM-dd"));
            else if (f == QLatin1String("InputDate")) v = day.toString(QStringLiteral("yyyy-MM-dd"));
            else if (f == QLatin1String("ClassView")) v = QStringLiteral("分组%1").arg(cls);
            else if (f == QLatin1String("IsSelect") || f == QLatin1String("RangeEdit")) v = 0;
            else if (f == QLatin1String("IsRmBday") || f == QLatin1String("IsRmCnBday")) v = 1;
            else if (f == QLatin1String("TextColor")) v = QVariant();
            else if (f == QLatin1String("Remark")) v = QStringLiteral("备注：第%1位联系人，%2人。").arg(i).arg(city);
            else if (f.startsWith(QLatin1String("CO")) || f.startsWith(QLatin1String("Home"))) v = city;
            else if (rng() % 3 == 0) v = QStringLiteral("值%1").arg(rng() % 1000);
            // Parameters count from 1. Every column is bound for every contact, nulls included, so
            // no value carries over from the previous row.
            ins.bind(col + 1, v);
        }
        ins.step();
        ins.reset();
        // The group link and the CLIENTMAIN row use the same id as the contact, which ties the
        // three tables together.
        link.bind(1, cls);
        link.bind(2, id);
        link.step();
        link.reset();
        main.bind(1, id);
        main.bind(2, day.toString(QStringLiteral("yyyy-MM-dd")));
        main.step();
        main.reset();
    }
    tx.commit();
    return password;
}

} // namespace qvbench
