/*
 * Parses the default pick lists from an ini-style file and reads and changes the lists stored in
 * DICT. The writers open a transaction, change rows, log through WriteXLog and commit last, so an
 * early return or an exception leaves without a commit. Order lives in Taxis, counted from 1; gaps
 * and ties do no harm because entries are read by Taxis and then ID. Resetting and first-time
 * seeding share one routine and differ in a check for existing rows and in the log text.
 */
#include "PickLists.h"

#include "Text.h"
#include "Umanage.h"

#include <QFile>

namespace qv {

QList<QPair<QString, QStringList>> ReadBoxConfig(const QString &path) {
    QFile f(path);
    QList<QPair<QString, QStringList>> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString text = decodeUtf8OrGbk(f.readAll());
    // Trimming also takes off the CR of Windows line ends, without which "[Title]\r" would fail
    // the test for the closing bracket.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            out.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // The split is at the first '=', so "3=A=B" gives the entry "A=B"; a line without '=' is
        // taken whole. Entries ahead of the first section, empty ones and repeats within a section
        // are dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString value = (eq >= 0 ? line.mid(eq + 1) : line).trimmed();
        if (!out.isEmpty() && !value.isEmpty() && !out.last().second.contains(value))
            out.last().second << value;
    }
    return out;
}

QStringList DictListNames(db::Connection &conn, const QStringList &known) {
    QStringList out = known;
    // Known names stay in front with their own order and spelling: a stored "title" is not added
    // beside a known "Title".
    for (const auto &r : conn.rows(QStringLiteral("SELECT DISTINCT SortName FROM DICT WHERE SortName <> ''"
                                                  " ORDER BY SortName")))
        if (!out.contains(r[0].toString(), Qt::CaseInsensitive))
            out << r[0].toString();
    return out;
}

QList<TDictEntry> DictEntries(db::Connection &conn, const QString &list) {
    QList<TDictEntry> out;
    for (const auto &r : conn.rows(QStringLiteral("SELECT ID, Content FROM DICT WHERE SortName = ?"
                                                  " ORDER BY Taxis, ID"),
                                   {list}))
        out.append({r[0].toLongLong(), r[1].toString()});
    return out;
}

qint64 AddDictEntry(db::Connection &conn, const QString &list, const QString &content) {
    db::Transaction t(conn);
    const int taxis =
        conn.scalar(QStringLiteral("SELECT coalesce(max(Taxis), 0) + 1 FROM DICT WHERE SortName = ?"), {list})
            .toInt();
    conn.exec(QStringLiteral("INSERT INTO DICT(SortName, Content, Taxis) VALUES(?, ?, ?)"),
              {list, content, taxis});
    // Must be read before WriteXLog, which adds a row of its own.
    const qint64 id = conn.lastInsertId();
    WriteXLog(conn, QStringLiteral("下拉列表“%1”添加了“%2”").arg(list, content));
    t.commit();
    return id;
}

bool RenameDictEntry(db::Connection &conn, qint64 id, const QString &content) {
    db::Transaction t(conn);
    const QVariant old = conn.scalar(QStringLiteral("SELECT Content FROM DICT WHERE ID = ?"), {id});
    if (!old.isValid())
        return false;
    conn.exec(QStringLiteral("UPDATE DICT SET Content = ? WHERE ID = ?"), {content, id});
    // Both texts go into one arg() call; with chained calls a "%2" inside the old entry would be
    // replaced by the new text.
    WriteXLog(conn, QStringLiteral("下拉列表项目“%1”改为“%2”").arg(old.toString(), content));
    t.commit();
    return true;
}

bool DeleteDictEntry(db::Connection &conn, qint64 id) {
    db::Transaction t(conn);
    const QVariant old = conn.scalar(QStringLiteral("SELECT Content FROM DICT WHERE ID = ?"), {id});
    if (!old.isValid())
        return false;
    conn.exec(QStringLiteral("DELETE FROM DICT WHERE ID = ?"), {id});
    WriteXLog(conn, QStringLiteral("下拉列表项目“%1”被删除").arg(old.toString()));
    t.commit();
    return true;
}

void ReorderDictEntries(db::Connection &conn, const QString &list, const QList<qint64> &ids) {
    db::Transaction t(conn);
    QList<qint64> order = ids;
    // Picks up entries the caller did not know of. With 1, 2, 3, 4 stored and ids 3, 1, 2 the
    // order becomes 3, 1, 2, 4.
    for (const TDictEntry &e : DictEntries(conn, list))
        if (!order.contains(e.id))
            order << e.id;
    // An id that is gone or belongs to another list matches no row, which merely leaves a gap in
    // the numbers.
    for (int i = 0; i < order.size(); ++i)
        conn.exec(QStringLiteral("UPDATE DICT SET Taxis = ? WHERE ID = ? AND SortName = ?"),
                  {i + 1, order[i], list});
    WriteXLog(conn, QStringLiteral("下拉列表“%1”调整了顺序").arg(list));
    t.commit();
}

namespace {

bool writeDefaults(db::Connection &conn, const QString &path, int *written, bool onlyWhenEmpty) {
    const auto lists = ReadBoxConfig(path);
    if (lists.isEmpty())
        return false;
    int n = 0;
    db::Transaction t(conn);
    // Counted inside the transaction that does the inserts, not ahead of it.
    if (onlyWhenEmpty && conn.scalar(QStringLiteral("SELECT count(*) FROM DICT")).toInt() > 0)
        return false;
    for (const auto &[list, entries] : lists) {
        // Runs even for a section without entries, which therefore empties its list.
        conn.exec(QStringLiteral("DELETE FROM DICT WHERE SortName = ?"), {list});
        for (int i = 0; i < entries.size(); ++i, ++n)
            conn.exec(QStringLiteral("INSERT INTO DICT(SortName, Content, Taxis) VALUES(?, ?, ?)"),
                      {list, entries[i], i + 1});
    }
    WriteXLog(conn, onlyWhenEmpty ? QStringLiteral("下拉列表使用默认内容")
                                  : QStringLiteral("下拉列表恢复为默认内容"));
    t.commit();
    // Set after the commit, so the caller's variable is untouched when false is returned or an
    // exception leaves.
    if (written)
        *written = n;
    return true;
}

} // namespace

bool ResetDictFromBoxConfig(db::Connection &conn, const QString &path, int *written) {
    return writeDefaults(conn, path, written, false);
}

bool SeedDictIfEmpty(db::Connection &conn, const QString &path) {
    try {
        return conn.hasTable(QStringLiteral("DICT")) && writeDefaults(conn, path, nullptr, true);
    } catch (const std::exception &) {
        return false; // another copy is writing them: its rows will do
    }
}

} // namespace qv
