// Schema version check and the step-by-step upgrade of older contact databases to version "1.8".
#pragma once

#include "Connection.h"

namespace qv {

constexpr const char *kSchemaVersion = "1.8";

// Creates DBVER (with "1.8", answering "0" so the whole upgrade runs) and the five program tables when
// missing; returns the version text. Failures raise db::Error.
QString CheckDBVersion(db::Connection &conn);
// Upgrades a database below 1.8; a newer one is left as it is. A version text that is not a decimal
// number raises db::Error with a clear message.
void UpgradeDatabase(db::Connection &conn, const QString &version);

bool AddColumnIfMissing(db::Connection &conn, const QString &table, const QString &column, const QString &type,
                        bool setDefault, int defaultValue);
bool AlterColumn(db::Connection &conn, const QString &table, const QString &column, const QString &typeName,
                 const QString &nullText, int size);
void AlterColumnsOfType(db::Connection &conn, const QString &table, const QString &typeName, int size,
                        const QString &fieldKind, const QString &nullText);
// Adds a CFIELDNAME row for the column when none exists; insertSql binds (table, column, caption, caption).
bool AddFieldNameRow(db::Connection &conn, const QString &table, const QString &column, const QString &insertSql,
                     const QString &caption);

} // namespace qv
