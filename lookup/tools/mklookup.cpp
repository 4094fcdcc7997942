// Build step: makes the look-up databases of the program folder from the tab-separated files under
// data/lookup/: dat/city.dat (a plain file, table CODE) and dat/mob.dat (encrypted with the default
// look-up password, table phone).
#include "Connection.h"
#include "Ulookupdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// Throws instead of exiting, so that the handler in main can print the message and remove the
// temporary file.
[[noreturn]] void die(const QString &msg) {
    throw qv::db::Error(msg);
}

// The rows of a tab-separated file with a header line, as column name -> value.
struct Table {
    QStringList header;
    QList<QStringList> rows;
    // Matches the header text exactly, case included. The makers resolve every column before they
    // create their table, so a missing one stops the build early.
    int col(const QString &name) const {
        const int i = static_cast<int>(header.indexOf(name));
        if (i < 0)
            die(QStringLiteral("column %1 missing").arg(name));
        return i;
    }
};

Table readTable(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read ") + path);
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    Table t;
    t.header = in.readLine().split(QLatin1Char('\t'));
    int line = 1;
    while (!in.atEnd()) {
        const QString l = in.readLine();
        ++line;
        if (l.isEmpty())
            continue;
        QStringList cells = l.split(QLatin1Char('\t'));
        // The makers index the cells without a check and rely on this test. Empty cells count,
        // also at the end: a line of two values and a closing tab has three cells.
        if (cells.size() != t.header.size())
            die(QStringLiteral("%1:%2: %3 cells, %4 wanted")
                    .arg(path)
                    .arg(line)
                    .arg(cells.size())
                    .arg(t.header.size()));
        t.rows << cells;
    }
    return t;
}

void makeCity(qv::db::Connection &conn, const Table &t) {
    const int cShort = t.col(QStringLiteral("short")), cProv = t.col(QStringLiteral("province")),
              cArea = t.col(QStringLiteral("area")), cCity = t.col(QStringLiteral("city")),
              cAreaCode = t.col(QStringLiteral("areacode")), cPost = t.col(QStringLiteral("postcode"));
    qv::CreateCityTable(conn);
    // Column postcode keeps the telephone area code and zonecode the postal code.
    qv::db::Statement st(conn,
                         QStringLiteral("INSERT INTO CODE (short, province, area, city, postcode, zonecode, "
                                        "Taxis) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QHash<QString, int> order; // position of each city inside its province and area
    for (const QStringList &r : t.rows) {
        if (r[cProv].isEmpty() || r[cArea].isEmpty() || r[cCity].isEmpty())
            die(QStringLiteral("place without province, area or city: ") + r.join(QLatin1Char(' ')));
        // A pair not seen before starts at 0, and n++ binds the old value: the first city of an
        // area gets Taxis 0, the next 1, even when rows of other areas stand between them. The tab
        // cannot occur in a cell, so two different pairs never share a key.
        int &n = order[r[cProv] + QLatin1Char('\t') + r[cArea]];
        st.bindAll({r[cShort], r[cProv], r[cArea], r[cCity], r[cAreaCode], r[cPost], n++});
        st.step();
        st.reset();
    }
}

// Rows must come in ascending order, as each is checked only against the one before it.
void makeMobile(qv::db::Connection &conn, const Table &t) {
    const int cFirst = t.col(QStringLiteral("first")), cLast = t.col(QStringLiteral("last")),
              cArea = t.col(QStringLiteral("area")), cType = t.col(QStringLiteral("type"));
    qv::CreateMobileTable(conn);
    qv::db::Statement st(
        conn, QStringLiteral("INSERT INTO phone (haomaa, haomab, area, type) VALUES (?, ?, ?, ?)"));
    qlonglong previous = 0;
    for (const QStringList &r : t.rows) {
        bool ok1 = false, ok2 = false;
        const qlonglong a = r[cFirst].toLongLong(&ok1), b = r[cLast].toLongLong(&ok2);
        // The look-up finds a prefix's segment as the last one starting at or below it.
        if (!ok1 || !ok2 || r[cFirst].size() != 7 || r[cLast].size() != 7 || a > b || a <= previous)
            die(QStringLiteral("segment not ascending or overlapping: ") + r.join(QLatin1Char(' ')));
        // Keeps the end of the segment, not its start. After 1300000 to 1300099 the next may start
        // at 1300100 or later, while 1300099 is refused. Gaps are allowed, and so is a segment of
        // one number.
        previous = b;
        st.bindAll({a, b, r[cArea], r[cType]});
        st.step();
        st.reset();
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Any other argument count leaves kind empty and ends in the usage message, so argv[2] and
    // argv[3] exist below.
    const QString kind = argc == 4 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind != QLatin1String("city") && kind != QLatin1String("mob")) {
        std::fprintf(stderr, "usage: qvmklookup city|mob OUTPUT.dat INPUT.tsv\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString tmp = out + QStringLiteral(".tmp");
    // A file left by an interrupted run would already hold the table, and creating it again would
    // fail.
    QFile::remove(tmp);
    try {
        // The whole input is read before the database is opened, so an unreadable or uneven file
        // fails without touching it.
        const Table table = readTable(QString::fromLocal8Bit(argv[3]));
        qv::db::Connection conn;
        const bool city = kind == QLatin1String("city");
        conn.open(tmp,
                  city ? QString() : qv::LookupCipherKey(QString::fromLatin1(qv::kDefaultLookupPassword)),
                  false, true);
        {
            // The inner block ends the transaction before the connection is closed. When a maker
            // throws, commit is not reached and the handler deletes the temporary file, so the old
            // output stays as it was.
            qv::db::Transaction tx(conn);
            city ? makeCity(conn, table) : makeMobile(conn, table);
            tx.commit();
        }
        // The database must be closed before the rename below moves its file.
        conn.close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qvmklookup: %s\n", e.what());
        QFile::remove(tmp);
        return 1;
    }
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(out).constData()) != 0) {
        std::fprintf(stderr, "qvmklookup: cannot write %s\n", argv[2]);
        QFile::remove(tmp);
        return 1;
    }
    return 0;
}
