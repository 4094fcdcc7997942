// The pinyin short names (CLIENTINFO.ClientSName) of chosen contacts, read for review and written back.
#pragma once

#include "Connection.h"

#include <QList>
#include <QStringList>

namespace qv {

struct TShortName {
    QString clientID;
    QString name;      // ClientName
    QString stored;    // ClientSName as read
    QString generated; // the initials of the name through the pinyin library
    QString edited;    // what the user wants (starts as stored)
};

// The contacts of ids in that order (identifiers without a row are left out). Raises db::Error.
QList<TShortName> ReadShortNames(db::Connection &conn, const QStringList &ids);
// Writes the rows whose edited text differs from the stored one, in one transaction with one XLOG row.
// A row that another copy of the program changed since it was read is left alone and counted in
// skipped. Returns the number written; raises db::Error with nothing changed.
int WriteShortNames(db::Connection &conn, const QList<TShortName> &rows, int *skipped = nullptr);

} // namespace qv
