// The two look-up database files and how they are opened and laid out. Qt Core only, so that the
// build's generator can use it.
#pragma once

#include "Connection.h"

namespace qv {

QString CityDbPath();   // AppPath + "dat/city.dat"
QString MobileDbPath(); // AppPath + "dat/mob.dat"

constexpr const char *kDefaultLookupPassword = "quilbarnote";
// The look-up database password: [Lookup] Password of "dat/database.ini" in the program folder when
// an administrator has set one there, else the installation default.
QString LookupPassword(const QString &appPath);

// Opens a look-up file. A plain SQLite file (city.dat) opens whatever password is given, without the
// cost of a key; an encrypted one (mob.dat) opens with the cipher key made from the password (a raw
// key, so a per-look-up open costs no key derivation). Raises db::Error when the file cannot be opened.
void OpenLookupDatabase(db::Connection &conn, const QString &path, const QString &password,
                        bool readOnly = false);
// The raw SQLCipher key text ("x'<64 hex digits>'") of a password; the generator makes mob.dat with it.
QString LookupCipherKey(const QString &password);

// Table layouts, used by the generator and by tests that make their own files.
// The column that keeps CODE's rows in their stored order: the counter ID, or the row number of a
// table made without it (allowed; the city editor adds ID when it first opens such a table).
QString CodeRowOrder(db::Connection &conn);
void CreateCityTable(db::Connection &conn);   // CODE
void CreateMobileTable(db::Connection &conn); // phone

} // namespace qv
