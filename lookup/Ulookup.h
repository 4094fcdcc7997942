// The look-up databases dat/city.dat (table CODE) and dat/mob.dat (table phone), and the look-ups the
// record editor runs on them: the province, area and city pick lists, the postal-code buttons, the
// number-location buttons, the area of a city for the region check, and the identity-card button.
//
// Each routine takes the connection to use (the data module's ADOCCity or conCity for the city file,
// ADOCMobile for the mobile file), opens it on the file, runs its query and closes it again, except
// FillProvinceList, which leaves it open. Values always reach the queries as bound parameters.
// Reports meant for the main window's status pane go to a StatusFn; boxes go through Msg.h.
#pragma once

#include "Dataset.h"
#include "Ulookupdb.h"

#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;

namespace qv {

using StatusFn = std::function<void(const QString &text)>;

// ---- pick lists of the three address blocks ----

// Clears target and adds every distinct province of CODE in row order. False (target left empty)
// when the file is missing or cannot be read. Leaves conn open on the city file.
bool FillProvinceList(db::Connection &conn, QStringList &target);
// The distinct areas of the province in ID order; nothing (and the status "省份城市数据库文件没找到!")
// when the file is missing. Database errors raise db::Error.
std::optional<QStringList> ReadAreaList(db::Connection &conn, const QString &province,
                                        const StatusFn &status);
// The cities of the province and area in Taxis order (not made distinct).
std::optional<QStringList> ReadCityList(db::Connection &conn, const QString &province, const QString &area,
                                        const StatusFn &status);
// Replace the combo's items by those lists; its text (the bound value) stays as it is and no change
// signal fires. A missing file leaves the items as they were. True when the items were replaced.
bool FillAreaCombo(db::Connection &conn, const QString &province, QComboBox *combo, const StatusFn &status);
bool FillCityCombo(db::Connection &conn, const QString &province, QComboBox *combo, const QString &area,
                   const StatusFn &status);

// ---- postal codes and the region check ----

// The postal code (zonecode) of the first row with that area and city, or empty. An empty city asks
// "请先选择省份!" (auto-closing box); a missing file or a city not in the table is told in the status.
QString GetPostalCode(db::Connection &conn, const QString &area, const QString &city, const StatusFn &status);
// The postal-code button of an address block: the contact query goes into Edit when browsing, and the
// target column (COPost or HomePost) always receives GetPostalCode of the trimmed area and city, so a
// failed look-up empties it. Nothing happens when the query is neither browsing nor editing.
void PostalCodeButton(db::Dataset &qry, const QString &targetColumn, db::Connection &cityConn,
                      const QString &areaText, const QString &cityText, const StatusFn &status);
// The area of the first row with that province and city, or empty (also when the file is missing).
QString GetAreaOfCity(db::Connection &conn, const QString &province, const QString &city);

// ---- number location ----

// Shows the area and card type of the segment holding a seven-digit prefix: in an auto-closing box
// when IsShowMsgMob, else in the status. Errors and unknown prefixes are told as "not found".
void LookupMobileNumber(db::Connection &conn, const QString &prefix, const StatusFn &status);
// True when CODE has rows whose telephone area code (column postcode) is the candidate; shows the
// province and the areas of those rows (box or status, as IsShowMsgMob says).
bool LookupAreaCode(db::Connection &conn, const QString &candidate, const StatusFn &status);

// What a phone text asks the number-location button for.
struct TNumberPlan {
    enum Kind { None, Mobile, AreaCode } kind = None;
    QStringList keys; // Mobile: the seven-character prefix; AreaCode: candidates, longest first
};
TNumberPlan PlanNumberLookup(const QString &text);
// The number-location button of a phone edit bound to column boundColumn: an empty text does
// nothing; a QQ column opens the messenger's link; otherwise the plan's look-ups, each area-code
// candidate only when the longer one found nothing.
void NumberLocationButton(db::Connection &mobileConn, db::Connection &cityConn, const QString &text,
                          const QString &boundColumn, const StatusFn &status);
// The link the QQ messenger opens for a number ("tencent://message/?uin=...&Menu=yes").
QString QQMessageLink(const QString &number);

// ---- identity card ----

// The identity-card button: a valid number sets Birthday and ClientSex ("男", "女", "未知") of the
// contact query (Browse goes into Edit; a record being inserted is filled too); a wrong check digit
// gives the status "身份证校验错误"; any other invalid number does nothing. True when fields were set.
bool IDNumberButton(db::Dataset &qry, const QString &idText, const StatusFn &status);

} // namespace qv
