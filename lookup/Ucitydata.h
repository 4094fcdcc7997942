// The city-name editor's data module and its statements on table CODE of dat/city.dat. Names typed
// by the user reach the statements as bound values; row identifiers and order numbers are integers.
#pragma once

#include "Connection.h"

#include <QList>
#include <QStringList>

namespace qv::city {

// The editor's data module: its one connection to dat/city.dat (opened without a password).
class TDM {
public:
    // Opens AppPath + "dat/city.dat"; a missing file shows "省份城市数据库文件没找到!", a file that does
    // not open "数据库初始化错误". Either way the connection stays closed.
    void DataModuleCreate();
    db::Connection ADOCM;
};
extern TDM *DM;

// True when the column was added. "COUNTER..." types become the INTEGER PRIMARY KEY AUTOINCREMENT
// column that SQLite cannot add by ALTER TABLE: the table is rebuilt around it, rows and their order
// kept. False on error or when a column of exactly that name is there.
bool AddColumnIfMissing(db::Connection &conn, const QString &table, const QString &column,
                        const QString &type);

// Distinct provinces, and distinct areas of a province, in row order.
QStringList ReadProvinces(db::Connection &conn);
QStringList ReadAreas(db::Connection &conn, const QString &province);

struct TCityItem {
    qint64 id = 0;
    QString city;
};
// The cities of a province and area in Taxis order.
QList<TCityItem> ReadCities(db::Connection &conn, const QString &province, const QString &area);

struct TCityRecord {
    qint64 id = 0;
    QString shortName, province, area, city, postcode, zonecode;
};
// The row of an ID; false unless exactly one row has it.
bool ReadCityRecord(db::Connection &conn, qint64 id, TCityRecord &out);

// Adds a row unless one with the same province, area and city exists ("已经有相同内容" is shown).
// True when added.
bool InsertAreaRecord(db::Connection &conn, const QString &province, const QString &area, const QString &city,
                      const QString &postcode, const QString &zonecode);
// Adds a city to the area of the listed row firstItemID (short, province and area are copied from it)
// with Taxis = itemCount + 1; returns the new row's ID, 0 when there is no listed row or on any error.
qint64 InsertCityRecord(db::Connection &conn, qint64 firstItemID, int itemCount, const QString &city,
                        const QString &postcode, const QString &zonecode);
void DeleteCityRecord(db::Connection &conn, qint64 id);
void UpdateCityRecord(db::Connection &conn, qint64 id, const QString &area, const QString &zonecode,
                      const QString &postcode, const QString &city);
// Province: every row of the old province name; area: every row of that province and old area name.
void RenameTreeNodeRecords(db::Connection &conn, const QString &newName, const QString &oldName,
                           bool isProvince, const QString &province);
// True when a province of that name (isProvince), or an area of that name within the province, has rows:
// a rename onto it would merge two nodes' rows under one name.
bool TreeNodeNameTaken(db::Connection &conn, const QString &name, bool isProvince, const QString &province);
// Every row of the province, or of the province's area.
void DeleteNodeRecords(db::Connection &conn, bool isProvince, const QString &province, const QString &area);
// Taxis := position (from 0) for each ID in list order, all or none.
void ApplyCityOrder(db::Connection &conn, const QList<qint64> &ids);

// The new order of a list after moving its selected items ("Top", "Pre", "Next", "Bott"), as the
// former indexes in their new places; the order is unchanged when the move is not possible.
QList<int> MoveSelectedOrder(const QList<bool> &selected, const QString &direction);

} // namespace qv::city
