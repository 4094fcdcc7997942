// Build step: makes the shipped contact database from data/schema.sql and data/cfieldname.tsv,
// encrypted with the installation's database password.
#include "Connection.h"
#include "Udm.h"
#include "Uupgrade.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

// Builds the database under a temporary name and renames it at the end, so a failed build leaves
// an existing output as it was. Returns 2 for wrong arguments, 1 for a failure and 0 on success.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: qvmkdb OUTPUT.dat schema.sql cfieldname.tsv\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString tmp = out + QStringLiteral(".tmp");
    // A leftover from an interrupted run would otherwise be opened with its tables already in it.
    QFile::remove(tmp);
    try {
        QFile schema(QString::fromLocal8Bit(argv[2]));
        QFile fields(QString::fromLocal8Bit(argv[3]));
        if (!schema.open(QIODevice::ReadOnly) || !fields.open(QIODevice::ReadOnly))
            throw qv::db::Error(QStringLiteral("cannot read the schema files"));
        qv::db::Connection conn;
        conn.open(tmp, qv::DatabasePassword(QString()), false, true);
        {
            qv::db::Transaction tx(conn);
            conn.execScript(QString::fromUtf8(schema.readAll()));
            QTextStream in(&fields);
            in.setEncoding(QStringConverter::Utf8);
            const QStringList header = in.readLine().split(QLatin1Char('\t'));
            // One mark more than the header has columns, for the leading TableName: 3 columns give
            // 4 marks.
            QStringList marks(header.size() + 1, QStringLiteral("?"));
            const QString sql = QStringLiteral("INSERT INTO CFIELDNAME (TableName,%1) VALUES (%2)")
                                    .arg(header.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            const int captionCol = static_cast<int>(header.indexOf(QStringLiteral("DisplayName")));
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (line.trimmed().isEmpty())
                    continue;
                const QStringList cells = line.split(QLatin1Char('\t'));
                // The first value fills TableName; the cells follow in header order.
                qv::db::Params p{QStringLiteral("CLIENTINFO")};
                for (int i = 0; i < header.size(); ++i) {
                    // A line with too few cells yields empty strings here, so the number of values
                    // still matches the marks.
                    const QString c = cells.value(i);
                    bool isNum = false;
                    const int n = c.toInt(&isNum);
                    // Whole numbers are stored as integers, but a caption stays text: "12" under
                    // DisplayName remains "12", elsewhere it becomes 12.
                    p.push_back(isNum && i != captionCol ? QVariant(n) : QVariant(c));
                }
                conn.exec(sql, p);
            }
            // Runs after the last insert so that it covers all the rows.
            conn.exec(QStringLiteral("UPDATE CFIELDNAME SET DefaultDisplayName = DisplayName"));
            tx.commit();
        }
        qv::CheckDBVersion(conn);
        // Closed before the rename below, which needs the finished file.
        conn.close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qvmkdb: %s\n", e.what());
        QFile::remove(tmp);
        return 1;
    }
    // QFile::rename does not overwrite, so an earlier output has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "qvmkdb: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
