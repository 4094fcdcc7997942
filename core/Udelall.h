// Removing every contact or every class at once ("删除全部记录", "删除全部分组"), within the user's
// access range: rows the user cannot see stay, and nothing is left pointing at what went.
#pragma once

#include "Connection.h"

namespace qv {

// Removes the contacts with RangeEdit below rightsLevel together with their CLASSRECORD, CLIENTMAIN,
// CONTACT and ATTACHMENT rows, in one transaction with one XLOG row. Class counts go to 0 when no
// contact is left. Returns the number of contacts removed; raises db::Error with nothing changed.
int DeleteAllClients(db::Connection &conn, int rightsLevel);

// Removes the classes with RangeRefer below rightsLevel and their CLASSRECORD rows, in one
// transaction with one XLOG row. Classes the user cannot see stay; those whose parent went move under
// the root. Each contact's ClassView is made to name the classes it still belongs to (empty for
// none). Returns the number of classes removed; raises db::Error with nothing changed.
int DeleteAllClasses(db::Connection &conn, int rightsLevel);

} // namespace qv
