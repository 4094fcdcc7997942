/*
 * Tests a card number in steps (form, check character, birth date) and stops at the first that
 * fails. AreaCode, Birthday and Sex are filled only after every test has passed, so a failed
 * result carries just its CheckResult.
 */
#include "UIDNumber.h"

namespace qv {
namespace {

bool allDigits(const QString &s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

} // namespace

char IDCheckCharacter(const QString &first17) {
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    if (first17.size() != 17 || !allDigits(first17))
        return 0;
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i].unicode() - '0') * weights[i];
    // A 1 followed by sixteen zeros sums to 7 and gives checks[7], '5'; remainder 2 gives 'X'.
    return checks[sum % 11];
}

TIDNumInfo ParseIDNumber(const QString &text, const QDate &today) {
    TIDNumInfo info;
    const QString t = text.trimmed().toUpper();
    QString birth;
    QChar sexDigit;
    if (t.size() == 18) {
        const QString body = t.left(17);
        const char check = IDCheckCharacter(body);
        const QChar last = t[17];
        // info still holds its default BadForm, which is what both plain returns report.
        if (!check || !(last.isDigit() || last == QLatin1Char('X')))
            return info;
        if (last != QLatin1Char(check)) {
            info.CheckResult = TIDNumInfo::CheckDigitWrong;
            return info;
        }
        birth = t.mid(6, 8);
        sexDigit = t[16];
    } else if (t.size() == 15 && allDigits(t)) {
        // The short form has a two-digit year: "850307" becomes "19850307", so both forms share
        // the date test below.
        birth = QStringLiteral("19") + t.mid(6, 6);
        sexDigit = t[14];
    } else {
        return info;
    }
    const QDate d = QDate::fromString(birth, QStringLiteral("yyyyMMdd"));
    if (!d.isValid() || d > today) {
        info.CheckResult = TIDNumInfo::BadBirthday;
        return info;
    }
    info.Valid = true;
    info.CheckResult = TIDNumInfo::Ok;
    info.AreaCode = t.left(6);
    info.Birthday = d;
    info.Sex = (sexDigit.unicode() - '0') % 2 == 1 ? 1 : 2;
    return info;
}

} // namespace qv
