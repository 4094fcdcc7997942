// Mainland identity-card numbers: the 18-character form (GB 11643, ISO 7064 MOD 11-2 check
// character) and the older 15-digit form without a check character.
#pragma once

#include <QDate>
#include <QString>

namespace qv {

struct TIDNumInfo {
    enum Check { Ok = 0, CheckDigitWrong = 1, BadForm = 2, BadBirthday = 3 };
    bool Valid = false;
    int CheckResult = BadForm;
    QString AreaCode; // the first six digits (place of first registration)
    QDate Birthday;
    int Sex = 0; // 1 male (odd sequence digit), 2 female (even)
};

// Parses a number; blanks around it are ignored, a final "x" counts as "X". A birth date after
// `today` is not valid.
TIDNumInfo ParseIDNumber(const QString &text, const QDate &today = QDate::currentDate());

// The check character of the first 17 digits ('0'..'9' or 'X'); 0 when they are not 17 digits.
char IDCheckCharacter(const QString &first17);

} // namespace qv
