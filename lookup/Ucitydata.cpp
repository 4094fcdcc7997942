/*
 * Runs the city editor's statements on table CODE and adds columns that a table lacks. Provinces
 * and areas have no rows of their own here: they are texts repeated in the city rows, so renaming
 * or deleting a node touches all its rows, and a node vanishes with its last row. Except for TDM,
 * which owns ADOCM, the functions work on the connection passed in and keep no state.
 * AddColumnIfMissing and InsertCityRecord turn database exceptions into false or 0, while the
 * other statements let them reach the caller.
 */
#include "Ucitydata.h"

#include "Msg.h"
#include "Udm.h"
#include "Ulookupdb.h"

#include <QFile>

namespace qv::city {

TDM *DM = nullptr;

void TDM::DataModuleCreate() {
    const QString path = CityDbPath();
    if (!QFile::exists(path)) {
        msgBox(QStringLiteral("省份城市数据库文件没找到!"));
        return;
    }
    try {
        ADOCM.close();
        OpenLookupDatabase(ADOCM, path, QString());
    } catch (const std::exception &) {
        // The open may have failed part way; closing again leaves ADOCM in one known state before
        // the message is shown.
        ADOCM.close();
        msgBox(QStringLiteral("数据库初始化错误"));
    }
}

namespace {

// Makes an SQL identifier of any column name by doubling the quotes inside it: a"b becomes "a""b".
QString quoted(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool isPlainName(const QString &s) {
    if (s.isEmpty())
        return false;
    // isLetterOrNumber also accepts Chinese characters, so the 0x7F limit is what keeps names to
    // ASCII.
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 0x7F)
            return false;
    return true;
}

// SQLite adds no key column by ALTER TABLE: make the table anew with the key in front.
void rebuildWithKey(db::Connection &conn, const QString &table, const QString &column) {
    // The commit comes only after the rename, so creating, copying, dropping and renaming belong
    // to one transaction.
    db::Transaction tx(conn);
    const QString sql =
        conn.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                    {table})
            .toString();
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    if (open < 0)
        throw db::Error(QStringLiteral("no table ") + table);
    const QString temp = table + QStringLiteral("_rebuild");
    const QStringList cols = conn.columnNames(table);
    QStringList names;
    for (const QString &c : cols)
        names << quoted(c);
    // Reuses the old column list with its closing parenthesis: from "CREATE TABLE CODE (city
    // TEXT)" the part "city TEXT)" is kept and the key goes in front of it. The arg call with
    // several texts fills all places in one pass, so a "%1" inside the old definition is not
    // replaced.
    conn.exec(QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3")
                  .arg(temp, column, sql.mid(open + 1)));
    // The key column is not in the list, so SQLite numbers the rows as they arrive; ORDER BY rowid
    // makes those numbers follow the old row order.
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                  .arg(temp, names.join(QStringLiteral(", ")), table));
    conn.exec(QStringLiteral("DROP TABLE %1").arg(table));
    conn.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, table));
    tx.commit();
}

} // namespace

bool AddColumnIfMissing(db::Connection &conn, const QString &table, const QString &column,
                        const QString &type) {
    try {
        // Table and column are program constants; refuse anything else before splicing them in.
        if (!isPlainName(table) || !isPlainName(column))
            return false;
        // SQLite ignores case in column names. With "taxis" present, "Taxis" passes this test, but
        // the statement then fails as a duplicate and the result is still false.
        if (conn.columnNames(table).contains(column, Qt::CaseSensitive))
            return false;
        // Only the start of the type is compared, and the rebuild does not use the rest of it.
        if (type.startsWith(QLatin1String("COUNTER"), Qt::CaseInsensitive))
            rebuildWithKey(conn, table, column);
        else
            conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Repeats are dropped here and not by the statement, so first appearance sets the order: rows A,
// B, A give A, B.
QStringList ReadProvinces(db::Connection &conn) {
    QStringList out;
    for (const auto &r : conn.rows(QStringLiteral("SELECT province FROM CODE ORDER BY rowid"))) {
        const QString p = r[0].toString();
        if (!out.contains(p))
            out << p;
    }
    return out;
}

QStringList ReadAreas(db::Connection &conn, const QString &province) {
    QStringList out;
    for (const auto &r :
         conn.rows(QStringLiteral("SELECT area FROM CODE WHERE province = ? ORDER BY rowid"), {province})) {
        const QString a = r[0].toString();
        if (!out.contains(a))
            out << a;
    }
    return out;
}

// Rows with the same Taxis fall back to ID order. InsertAreaRecord sets no Taxis; unless the
// column has a default, such rows hold NULL, which SQLite sorts first.
QList<TCityItem> ReadCities(db::Connection &conn, const QString &province, const QString &area) {
    QList<TCityItem> out;
    for (const auto &r : conn.rows(
             QStringLiteral("SELECT ID, city FROM CODE WHERE province = ? AND area = ? ORDER BY Taxis, ID"),
             {province, area}))
        out.push_back({r[0].toLongLong(), r[1].toString()});
    return out;
}

bool ReadCityRecord(db::Connection &conn, qint64 id, TCityRecord &out) {
    const auto rows = conn.rows(
        QStringLiteral("SELECT ID, short, province, area, city, postcode, zonecode FROM CODE WHERE (ID = ?)"),
        {id});
    // On false, out is left as it was.
    if (rows.size() != 1)
        return false;
    const auto &r = rows[0];
    out = {r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(),
           r[4].toString(),   r[5].toString(), r[6].toString()};
    return true;
}

bool InsertAreaRecord(db::Connection &conn, const QString &province, const QString &area, const QString &city,
                      const QString &postcode, const QString &zonecode) {
    const int same =
        conn.scalar(QStringLiteral("SELECT count(*) FROM CODE WHERE province = ? AND area = ? AND city = ?"),
                    {province, area, city})
            .toInt();
    if (same > 0) {
        msgBox(QStringLiteral("已经有相同内容"));
        return false;
    }
    conn.exec(
        QStringLiteral("INSERT INTO CODE (province, area, city, postcode, zonecode) VALUES (?, ?, ?, ?, ?)"),
        {province, area, city, postcode, zonecode});
    return true;
}

qint64 InsertCityRecord(db::Connection &conn, qint64 firstItemID, int itemCount, const QString &city,
                        const QString &postcode, const QString &zonecode) {
    // With no listed row there is nothing to copy short, province and area from.
    if (itemCount < 1)
        return 0;
    try {
        db::Transaction tx(conn);
        TCityRecord first;
        if (!ReadCityRecord(conn, firstItemID, first))
            return 0;
        // ApplyCityOrder numbers from 0, so three ordered cities hold 0, 1, 2 and the next gets 4.
        // The gap does not matter, because ReadCities only sorts by Taxis.
        conn.exec(QStringLiteral("INSERT INTO CODE (short, province, area, city, postcode, zonecode, Taxis) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {first.shortName, first.province, first.area, city, postcode, zonecode, itemCount + 1});
        // The new row's own key: a second row of the same name and place cannot be taken for it.
        const qint64 id = conn.lastInsertId();
        tx.commit();
        return id;
    } catch (const std::exception &) {
        return 0;
    }
}

void DeleteCityRecord(db::Connection &conn, qint64 id) {
    conn.exec(QStringLiteral("DELETE FROM CODE WHERE (ID = ?)"), {id});
}

// The texts come in the order area, zonecode, postcode, city, unlike in the insert functions. All
// are QString, so the compiler does not notice a swap at the call.
void UpdateCityRecord(db::Connection &conn, qint64 id, const QString &area, const QString &zonecode,
                      const QString &postcode, const QString &city) {
    conn.exec(QStringLiteral("UPDATE CODE SET city = ?, postcode = ?, zonecode = ?, area = ? WHERE (ID = ?)"),
              {city, postcode, zonecode, area, id});
}

// An area is matched together with its province, because another province may have an area of the
// same name. For a province node the last argument is not used.
void RenameTreeNodeRecords(db::Connection &conn, const QString &newName, const QString &oldName,
                           bool isProvince, const QString &province) {
    if (isProvince)
        conn.exec(QStringLiteral("UPDATE CODE SET province = ? WHERE (province = ?)"), {newName, oldName});
    else
        conn.exec(QStringLiteral("UPDATE CODE SET area = ? WHERE (province = ?) AND (area = ?)"),
                  {newName, province, oldName});
}

bool TreeNodeNameTaken(db::Connection &conn, const QString &name, bool isProvince, const QString &province) {
    const QVariant n =
        isProvince ? conn.scalar(QStringLiteral("SELECT count(*) FROM CODE WHERE (province = ?)"), {name})
                   : conn.scalar(QStringLiteral("SELECT count(*) FROM CODE WHERE (province = ?) AND (area = ?)"),
                                 {province, name});
    return n.toInt() > 0;
}

void DeleteNodeRecords(db::Connection &conn, bool isProvince, const QString &province, const QString &area) {
    if (isProvince)
        conn.exec(QStringLiteral("DELETE FROM CODE WHERE (province = ?)"), {province});
    else
        conn.exec(QStringLiteral("DELETE FROM CODE WHERE (province = ?) AND (area = ?)"), {province, area});
}

void ApplyCityOrder(db::Connection &conn, const QList<qint64> &ids) {
    db::Transaction tx(conn);
    db::Statement st(conn, QStringLiteral("UPDATE CODE SET Taxis = ? WHERE (ID = ?)"));
    // The IDs 7, 3, 9 get Taxis 0, 1, 2.
    for (int i = 0; i < ids.size(); ++i) {
        st.bindAll({i, ids[i]});
        st.step();
        // SQLite refuses new bindings on a stepped statement until it is reset.
        st.reset();
    }
    tx.commit();
}

// Moves all selected items by the same distance, so the gaps between them stay. With items 2 and 4
// of five selected, "Top" moves both up by 2 and gives 2, 0, 4, 1, 3.
QList<int> MoveSelectedOrder(const QList<bool> &selected, const QString &direction) {
    const int n = static_cast<int>(selected.size());
    QList<int> order;
    for (int i = 0; i < n; ++i)
        order << i;
    const int first = static_cast<int>(selected.indexOf(true));
    const int last = static_cast<int>(selected.lastIndexOf(true));
    if (first < 0)
        return order;
    QList<bool> sel = selected;
    // sel must move along with order, as the loops read the flags by current position.
    auto move = [&](int from, int to) {
        order.move(from, to);
        sel.move(from, to);
    };
    // A move from i towards the top shifts only places above i, so the scan from the top sees each
    // item in its first place (and the other way round from the bottom).
    if (direction == QLatin1String("Pre") || direction == QLatin1String("Top")) {
        // With the first selected item already at the top nothing moves, not even lower items that
        // have room. This also keeps i - by from going below 0.
        if (first == 0)
            return order;
        const int by = direction == QLatin1String("Pre") ? 1 : first;
        for (int i = 0; i < n; ++i)
            if (sel[i])
                move(i, i - by);
    } else if (direction == QLatin1String("Next") || direction == QLatin1String("Bott")) {
        if (last == n - 1)
            return order;
        const int by = direction == QLatin1String("Next") ? 1 : n - 1 - last;
        for (int i = n - 1; i >= 0; --i)
            if (sel[i])
                move(i, i + by);
    }
    return order;
}

} // namespace qv::city
