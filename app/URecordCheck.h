// Record checks and tools of the editor: the duplicate and form checks run when a name, company or
// phone box is left, the automatic record number, and the three lunar-birthday boxes (year, month,
// day) with the CnBirthday text they make.
#pragma once

#include "Connection.h"
#include "Umanage.h"

#include <QString>
#include <QStringList>

namespace qv {

class TInputPages;

// One message of an exit check: the text of its message box and of the status bar.
struct TCheckMessage {
    QString boxText;
    QString statusText;
};

// Name box left: a hit when another contact has this name (the record itself excluded when
// exceptClientID is given). Empty names are not tested.
QList<TCheckMessage> CheckSameNameMessages(db::Connection &conn, const QString &name, const QString &nameCaption,
                                           const QString &exceptClientID);
// Company box left: tested only when name and company are both non-empty.
QList<TCheckMessage> CheckSameCompanyMessages(db::Connection &conn, const QString &name, const QString &company,
                                              const QString &exceptClientID);
// Phone box left: "非有效手机号码" when checkMobile and the box holds MobileTel or MobileTel2 and the
// whole trimmed text is not 11 characters; with checkSame each part between commas is looked for in the
// seven phone columns, and the first part found ends the test.
QList<TCheckMessage> CheckPhoneMessages(db::Connection &conn, const QString &field, const QString &text,
                                        const QString &exceptClientID, bool checkMobile, bool checkSame);

// ---- lunar birthday ----

// The texts of the month and day boxes ("正月" .. "腊月", "初一" .. "三十"), an empty entry first.
QStringList LunarMonthItems();
QStringList LunarDayItems();

struct TCnBirthday {
    QString year;  // the year box, as typed ("1980")
    QString month; // "正月" .. "腊月", "闰" in front for a leap month; empty when none
    QString day;   // "初一" .. "三十"; empty when none
};
// The stored text: the trimmed year, then the month and day texts ("1980正月初一").
QString JoinCnBirthday(const TCnBirthday &parts);
// Splits a stored text back into its parts; a text in no known form goes to the year box whole.
TCnBirthday SplitCnBirthday(const QString &text);

// Fills the three boxes of the pages from a stored text, and reads the text they make.
void FillLunarBoxes(TInputPages &pages, const QString &cnBirthday);
void ClearLunarBoxes(TInputPages &pages);
QString ReadLunarBoxes(const TInputPages &pages);

// The row-indicator width of the contact grid by its record count.
int GridIndicatorWidth(int count);

} // namespace qv
