// Record numbers (CLIENTINFO.AutoID) for many contacts at once, from the automatic-number format.
#pragma once

#include "Connection.h"

#include <QStringList>

namespace qv {

// Gives the contacts, in the order given, the numbers first, first + 1, ... formatted by format
// (FormatAutoID), in one transaction with one XLOG row. With onlyEmpty, contacts that have a number
// keep it and use none. Returns the last number used (first - 1 when none); raises db::Error with
// nothing changed.
int NumberContacts(db::Connection &conn, const QStringList &ids, const QString &format, int first,
                   bool onlyEmpty);

} // namespace qv
