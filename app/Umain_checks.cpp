// The record checks of the tools menu: lunar birthdays from the solar ones, the area of each
// address from its province and city, and the contacts that share a name or a mobile number.
#include "Umain.h"

#include "HvLunar.h"
#include "Msg.h"
#include "URecordCheck.h"
#include "Udm.h"
#include "Ulookup.h"
#include "Umanage.h"

#include <QHash>

namespace qv {
namespace {

// The stored lunar-birthday text of a solar date; empty outside the lunar table.
QString lunarBirthdayOf(const QDate &d) {
    if (!d.isValid())
        return {};
    const LunarDateRecord l = LunarDate(EncodeDate(d.year(), d.month(), d.day()));
    if (l.year == 0)
        return {};
    const QString month = (l.leap ? QStringLiteral("闰") : QString()) + LunarMonthItems().value(l.month);
    return JoinCnBirthday({QString::number(l.year), month, LunarDayItems().value(l.day)});
}

} // namespace

void TFmain::InitChecks() {
    OnCommand(BXItemCnBirthdayCheck, [this] { BXItemCnBirthdayCheckClick(); });
    OnCommand(BXItemAreaCheck, [this] { BXItemAreaCheckClick(); });
    OnCommand(BXItemSameName, [this] { ShowSharedValues(QStringLiteral("ClientName")); });
    OnCommand(BXItemSameNumber, [this] { ShowSharedValues(QStringLiteral("MobileTel")); });
}

// Runs one check over the contacts the user may see, in one transaction; `update` returns the
// changes of one row as column -> value. Reports the count, logs it and refreshes the shown rows.
void TFmain::RunRecordCheck(const QString &title, const QString &columns,
                            const std::function<QHash<QString, QString>(const std::vector<QVariant> &)> &update) {
    if (!DM || !DM->ADOCM.isOpen())
        return;
    db::Connection &c = DM->ADOCM;
    RzSP2->setText(QStringLiteral(" 正在%1......").arg(title));
    int changed = 0;
    try {
        db::Transaction tr(c);
        const auto rows = c.rows(QStringLiteral("SELECT ClientID, %1 FROM CLIENTINFO WHERE RangeEdit < ?").arg(columns),
                                 {RightsLevel});
        RzPS->setRange(0, static_cast<int>(rows.size()));
        int done = 0;
        for (const auto &r : rows) {
            const QHash<QString, QString> set = update(r);
            for (auto it = set.begin(); it != set.end(); ++it)
                c.exec(QStringLiteral("UPDATE CLIENTINFO SET %1 = ? WHERE ClientID = ?").arg(it.key()),
                       {it.value(), r[0]});
            changed += set.isEmpty() ? 0 : 1;
            RzPS->setValue(++done);
        }
        tr.commit();
    } catch (const std::exception &e) {
        RzPS->reset();
        RzSP2->setText(QStringLiteral(" %1失败!").arg(title));
        msgError(QStringLiteral("%1失败：").arg(title) + QString::fromUtf8(e.what()));
        return;
    }
    RzPS->reset();
    WriteXLog(c, QStringLiteral("%1: 更新了 %2 条记录").arg(title).arg(changed));
    db::Dataset &q = DM->QryViewClient;
    if (changed > 0 && q.isActive() && q.state() == db::Dataset::State::Browse) {
        try {
            q.refresh();
        } catch (const std::exception &) {
        }
    }
    RzSP2->setText(QStringLiteral(" 操作完成! 更新了 %1 条记录。").arg(changed));
}

void TFmain::BXItemCnBirthdayCheckClick() {
    // Only empty lunar birthdays are filled: a typed one may be the customary date of a family.
    RunRecordCheck(QStringLiteral("检查农历生日"), QStringLiteral("Birthday, CnBirthday"),
                   [](const std::vector<QVariant> &r) {
                       QHash<QString, QString> set;
                       if (r[2].toString().trimmed().isEmpty()) {
                           const QString text = lunarBirthdayOf(StrToDate(r[1].toString()));
                           if (!text.isEmpty())
                               set.insert(QStringLiteral("CnBirthday"), text);
                       }
                       return set;
                   });
}

void TFmain::BXItemAreaCheckClick() {
    // Many contacts share a city: each province and city is looked up once.
    QHash<QString, QString> cache;
    auto areaOf = [&](const QString &province, const QString &city) {
        const QString key = province + QLatin1Char('\n') + city;
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.insert(key, qv::GetAreaOfCity(DM->conCity, province, city));
        return *it;
    };
    RunRecordCheck(QStringLiteral("检查所在区域"),
                   QStringLiteral("COProvince, COCountry, COCity, HomeProvince, HomeCountry, HomeCity"),
                   [&](const std::vector<QVariant> &r) {
                       QHash<QString, QString> set;
                       const char *areaColumns[2] = {"COCountry", "HomeCountry"};
                       for (int b = 0; b < 2; ++b) {
                           const QString province = r[1 + 3 * b].toString().trimmed();
                           const QString area = r[2 + 3 * b].toString().trimmed();
                           const QString city = r[3 + 3 * b].toString().trimmed();
                           if (province.isEmpty() || city.isEmpty())
                               continue;
                           const QString found = areaOf(province, city);
                           if (!found.isEmpty() && found != area)
                               set.insert(QString::fromLatin1(areaColumns[b]), found);
                       }
                       return set;
                   });
}

// Shows in the grid the contacts whose value of the column is shared by another visible contact.
void TFmain::ShowSharedValues(const QString &column) {
    if (!DM || !DM->ADOCM.isOpen())
        return;
    const QString where =
        QStringLiteral(" FROM CLIENTINFO AS CI WHERE (CI.RangeEdit < %1) AND (TRIM(CI.%2) <> '') AND TRIM(CI.%2) IN "
                       "(SELECT TRIM(%2) FROM CLIENTINFO WHERE RangeEdit < %1 GROUP BY TRIM(%2) HAVING count(*) > 1)"
                       " ORDER BY TRIM(CI.%2) COLLATE GBK, CI.ClientID")
            .arg(RightsLevel)
            .arg(column);
    try {
        const int n = OpenGridQuery(QStringLiteral("SELECT CI.*") + where, {}, QStringLiteral("SELECT CI.rowid") + where);
        SetGridIndicatorWidth(n);
        RzSP1->setText(QStringLiteral("记录数为: %1").arg(n));
        RzSP2->setText(n ? QStringLiteral(" 找到 %1 条重复的记录。").arg(n) : QStringLiteral(" 没有重复的记录。"));
    } catch (const std::exception &e) {
        RzSP2->setText(QString::fromUtf8(e.what()));
    }
}

} // namespace qv
