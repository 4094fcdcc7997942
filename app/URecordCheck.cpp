/*
 * Checks what was typed into name, company and phone boxes, and converts lunar birthdays between
 * one stored text and three boxes. The checks return messages instead of showing them, and an
 * empty list means there is nothing to report. For birthdays, the month and day texts made here
 * serve both as box entries and as the patterns that SplitCnBirthday() looks for, so a changed
 * wording would no longer split texts stored earlier.
 */
#include "URecordCheck.h"

#include "UInputPages.h"
#include "Umanage.h"

#include <QRegularExpression>

namespace qv {

QList<TCheckMessage> CheckSameNameMessages(db::Connection &conn, const QString &name, const QString &nameCaption,
                                           const QString &exceptClientID) {
    const QString n = name.trimmed();
    // The empty test comes first, so no query runs for a blank name.
    if (n.isEmpty() || !FieldValueExists(conn, QStringLiteral("CLIENTINFO"), QStringLiteral("ClientName"), n, exceptClientID))
        return {};
    return {{QStringLiteral("提示: 当前\"%1\"在数据库中已存在!!").arg(nameCaption),
             QStringLiteral(" 提示: 当前\"%1\"在数据库中已存在!").arg(nameCaption)}};
}

QList<TCheckMessage> CheckSameCompanyMessages(db::Connection &conn, const QString &name, const QString &company,
                                              const QString &exceptClientID) {
    const QString c = company.trimmed();
    if (name.trimmed().isEmpty() || c.isEmpty() ||
        !FieldValueExists(conn, QStringLiteral("CLIENTINFO"), QStringLiteral("COName"), c, exceptClientID))
        return {};
    const QString t = QStringLiteral(" 提示: 当前单位名称在数据库中已存在!");
    return {{t, t}};
}

QList<TCheckMessage> CheckPhoneMessages(db::Connection &conn, const QString &field, const QString &text,
                                        const QString &exceptClientID, bool checkMobile, bool checkSame) {
    QList<TCheckMessage> out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    const bool mobile = field.compare(QLatin1String("MobileTel"), Qt::CaseInsensitive) == 0 ||
                        field.compare(QLatin1String("MobileTel2"), Qt::CaseInsensitive) == 0;
    // This test does not end the check: a number of the wrong length that is also stored gives two
    // messages, the length one first.
    if (checkMobile && mobile && t.size() != 11)
        out.append({QStringLiteral("非有效手机号码"), QStringLiteral("非有效手机号码")});
    if (checkSame) {
        for (const QString &part : t.split(QLatin1Char(','))) {
            const QString p = part.trimmed();
            if (p.isEmpty())
                continue; // "%%" would match every stored number
            if (PhoneNumberUsed(conn, QStringLiteral("CLIENTINFO"), p, exceptClientID)) {
                const QString m = QStringLiteral("提示: 当前号码 %1 在数据库中已存在!").arg(p);
                out.append({m, m});
                break;
            }
        }
    }
    return out;
}

// ---- lunar birthday ----

namespace {

// The empty first entry makes the index equal to the number: kNumerals[3] is "三".
const char *const kNumerals[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

// Takes 1 to 12. Months 11 and 12 must be caught before the table, which ends at 10.
QString monthText(int m) {
    if (m == 1)
        return QStringLiteral("正月");
    if (m == 11)
        return QStringLiteral("十一月");
    if (m == 12)
        return QStringLiteral("腊月");
    return QString::fromUtf8(kNumerals[m]) + QStringLiteral("月");
}

// Takes 1 to 30: 10 gives "初十", 15 "十五" and 21 "廿一". 20 and 30 have their own branches because the
// pattern of the twenties would give "廿" and "廿十".
QString dayText(int d) {
    if (d <= 10)
        return QStringLiteral("初") + QString::fromUtf8(kNumerals[d]);
    if (d < 20)
        return QStringLiteral("十") + QString::fromUtf8(kNumerals[d - 10]);
    if (d == 20)
        return QStringLiteral("二十");
    if (d < 30)
        return QStringLiteral("廿") + QString::fromUtf8(kNumerals[d - 20]);
    return QStringLiteral("三十");
}

} // namespace

QStringList LunarMonthItems() {
    // With the empty entry in front, the position in the list is the month number.
    QStringList l{QString()};
    for (int m = 1; m <= 12; ++m)
        l << monthText(m);
    return l;
}

QStringList LunarDayItems() {
    QStringList l{QString()};
    for (int d = 1; d <= 30; ++d)
        l << dayText(d);
    return l;
}

QString JoinCnBirthday(const TCnBirthday &p) { return p.year.trimmed() + p.month + p.day; }

// "1980闰四月初一" first matches at position 5 with "四月", and the rest "初一" is a day. The sign at
// position 4 marks a leap month, so it moves from the year to the month: "1980", "闰四月", "初一".
TCnBirthday SplitCnBirthday(const QString &text) {
    TCnBirthday out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    // The longest month text that is followed by a day text or the end; "十一月" before "一月".
    QStringList months = LunarMonthItems().mid(1);
    std::sort(months.begin(), months.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QStringList days = LunarDayItems().mid(1);
    for (int at = 0; at < t.size(); ++at) {
        for (const QString &m : months) {
            if (!QStringView(t).mid(at).startsWith(m))
                continue;
            const QString rest = t.mid(at + m.size());
            // The rest must be a day text as a whole; with anything more behind it, the search
            // goes on.
            if (!rest.isEmpty() && !days.contains(rest))
                continue;
            int yearEnd = at;
            QString month = m;
            if (at > 0 && t[at - 1] == QChar(0x95F0)) { // 闰
                --yearEnd;
                month.prepend(QChar(0x95F0));
            }
            out.year = t.left(yearEnd);
            out.month = month;
            out.day = rest;
            return out;
        }
    }
    out.year = t;
    return out;
}

namespace {

void selectText(TDBComboBox *box, const QString &text) {
    if (!box)
        return;
    int i = box->findText(text);
    // An unlisted text is added instead of dropped, so ReadLunarBoxes() gives it back unchanged.
    // The next call with the same text finds that entry and adds no second one.
    if (i < 0) {
        box->addItem(text); // a leap month keeps its own entry
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

} // namespace

void FillLunarBoxes(TInputPages &pages, const QString &cnBirthday) {
    const TCnBirthday p = SplitCnBirthday(cnBirthday);
    if (pages.EdtYearCn)
        pages.EdtYearCn->setText(p.year);
    selectText(pages.cboxCnMonth, p.month);
    selectText(pages.cboxCnDay, p.day);
}

// An empty text splits into three empty parts, which blanks the year and selects the empty
// entries.
void ClearLunarBoxes(TInputPages &pages) { FillLunarBoxes(pages, QString()); }

// A box that the pages do not have counts as empty.
QString ReadLunarBoxes(const TInputPages &pages) {
    TCnBirthday p;
    if (pages.EdtYearCn)
        p.year = pages.EdtYearCn->text();
    if (pages.cboxCnMonth)
        p.month = pages.cboxCnMonth->currentText();
    if (pages.cboxCnDay)
        p.day = pages.cboxCnDay->currentText();
    return JoinCnBirthday(p);
}

// The limits belong to the narrower step: 100 records give 25, 101 give 35.
int GridIndicatorWidth(int count) {
    if (count <= 10)
        return 12;
    if (count <= 100)
        return 25;
    if (count <= 1000)
        return 35;
    if (count <= 10000)
        return 45;
    return 55;
}

} // namespace qv
