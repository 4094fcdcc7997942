/*
 * Looks up places, postal codes and number locations in the city and mobile databases and hands
 * the results to lists, combos, a dataset or the status text. A look-up tests that its file
 * exists, opens the connection passed in, runs its query and closes again through CloseOnExit;
 * FillProvinceList leaves the connection open when it succeeds. NumberLocationButton,
 * PostalCodeButton and IDNumberButton sit on top: they choose the look-up or parser and, for the
 * last two, write into the record being edited. ReadAreaList and ReadCityList let database
 * exceptions through, and the two combo functions catch them.
 */
#include "Ulookup.h"

#include "AutoClose.h"
#include "Msg.h"
#include "Shell.h"
#include "UIDNumber.h"
#include "Udm.h"

#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace qv {
namespace {

const char *const kCityMissing = "省份城市数据库文件没找到!";

// An empty StatusFn is allowed; the text is then dropped.
void say(const StatusFn &status, const QString &text) {
    if (status)
        status(text);
}

// The look-ups disconnect on every path, as their finally steps do.
struct CloseOnExit {
    // Only a reference, so the connection must outlive this object. Declare it right after the
    // open, ahead of any return or query.
    db::Connection &conn;
    ~CloseOnExit() { conn.close(); }
};

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// First occurrence wins, order kept.
QStringList distinctTexts(const std::vector<std::vector<QVariant>> &rows, size_t col) {
    QStringList out;
    for (const auto &r : rows) {
        const QString v = r[col].toString();
        if (!out.contains(v))
            out << v;
    }
    return out;
}

void openCity(db::Connection &conn) {
    OpenLookupDatabase(conn, CityDbPath(), QString());
}

// Replaces the items of a bound combo; the text it shows is the record's value and stays.
void replaceItems(QComboBox *combo, const QStringList &items) {
    if (!combo)
        return;
    // Clearing and refilling emits change signals, which a slot bound to the record would take for
    // input by the user.
    const QSignalBlocker block(combo);
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // An editable combo can show a text that is not among its items. A fixed one cannot: for an
    // absent text indexOf gives -1 and nothing is selected.
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(static_cast<int>(items.indexOf(text)));
}

} // namespace

// ---- pick lists ----

bool FillProvinceList(db::Connection &conn, QStringList &target) {
    // Cleared before any test, so a false result never leaves old names behind.
    target.clear();
    if (!QFile::exists(CityDbPath()))
        return false;
    try {
        openCity(conn);
        // rowid order is the order the rows were added (ID order).
        target = distinctTexts(conn.rows(QStringLiteral("SELECT province FROM CODE ORDER BY rowid")), 0);
        return true;
    } catch (const std::exception &) {
        target.clear();
        return false;
    }
}

// No value means that the file is missing; an empty list means that the province has no rows.
// FillAreaCombo relies on this: it leaves the combo alone in the first case and empties its list
// in the second.
std::optional<QStringList> ReadAreaList(db::Connection &conn, const QString &province,
                                        const StatusFn &status) {
    if (!QFile::exists(CityDbPath())) {
        say(status, QString::fromUtf8(kCityMissing));
        return std::nullopt;
    }
    openCity(conn);
    CloseOnExit closer{conn};
    // The sort term is spliced in because a bound value in ORDER BY would be a constant and sort
    // nothing. The result is complete before closer closes the connection.
    return distinctTexts(
        conn.rows(QStringLiteral("SELECT area FROM CODE WHERE province = ? ORDER BY %1").arg(CodeRowOrder(conn)),
                  {province}),
        0);
}

std::optional<QStringList> ReadCityList(db::Connection &conn, const QString &province, const QString &area,
                                        const StatusFn &status) {
    if (!QFile::exists(CityDbPath())) {
        say(status, QString::fromUtf8(kCityMissing));
        return std::nullopt;
    }
    openCity(conn);
    CloseOnExit closer{conn};
    QStringList out;
    // Unlike the areas, cities are not made distinct: two rows of the same name give two entries.
    for (const auto &r :
         conn.rows(QStringLiteral("SELECT city FROM CODE WHERE province = ? AND area = ? ORDER BY Taxis, %1")
                       .arg(CodeRowOrder(conn)),
                   {province, area}))
        out << r[0].toString();
    return out;
}

// A null combo is allowed: the list is still read, and the result is true when the file is there.
bool FillAreaCombo(db::Connection &conn, const QString &province, QComboBox *combo, const StatusFn &status) {
    try {
        const auto items = ReadAreaList(conn, province, status);
        if (!items)
            return false;
        replaceItems(combo, *items);
        return true;
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return false;
    }
}

bool FillCityCombo(db::Connection &conn, const QString &province, QComboBox *combo, const QString &area,
                   const StatusFn &status) {
    try {
        const auto items = ReadCityList(conn, province, area, status);
        if (!items)
            return false;
        replaceItems(combo, *items);
        return true;
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- postal codes and the region check ----

QString GetPostalCode(db::Connection &conn, const QString &area, const QString &city,
                      const StatusFn &status) {
    if (city.isEmpty()) {
        SetDlgAutoClose(DlgAutoCloseTime);
        msgBox(QStringLiteral("请先选择省份!"), QStringLiteral("系统提示"), MsgIcon::Question);
        return {};
    }
    if (!QFile::exists(CityDbPath())) {
        say(status, QString::fromUtf8(kCityMissing));
        return {};
    }
    try {
        openCity(conn);
        CloseOnExit closer{conn};
        // The postal code is in column zonecode; postcode holds the dialling code that
        // LookupAreaCode searches. The province is not part of the condition, so of several rows
        // with the same area and city the earliest one counts.
        const auto rows = conn.rows(
            QStringLiteral("SELECT zonecode FROM CODE WHERE area = ? AND city = ? ORDER BY rowid LIMIT 1"),
            {area, city});
        if (rows.empty()) {
            say(status, QStringLiteral(" 数据库中没有此城市邮编，请自行添加! "));
            return {};
        }
        return rows[0][0].toString();
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
        return {};
    }
}

void PostalCodeButton(db::Dataset &qry, const QString &targetColumn, db::Connection &cityConn,
                      const QString &areaText, const QString &cityText, const StatusFn &status) {
    // Only a browsed record is switched to editing; one already being edited or inserted goes on
    // as it is. The state is then tested again, so nothing is looked up or written unless the
    // dataset accepts values.
    if (qry.state() == db::Dataset::State::Browse && qry.recNo() >= 0)
        qry.edit();
    if (qry.state() != db::Dataset::State::Edit && qry.state() != db::Dataset::State::Insert)
        return;
    // GetPostalCode returns an empty text on every failure, and that is written as well, so an
    // unsuccessful look-up clears the column.
    qry.setValue(targetColumn, GetPostalCode(cityConn, areaText.trimmed(), cityText.trimmed(), status));
}

// Says nothing to the user: a missing file, an error and an unknown city all give an empty text.
QString GetAreaOfCity(db::Connection &conn, const QString &province, const QString &city) {
    if (!QFile::exists(CityDbPath()))
        return {};
    try {
        openCity(conn);
        CloseOnExit closer{conn};
        return conn
            .scalar(QStringLiteral(
                        "SELECT area FROM CODE WHERE province = ? AND city = ? ORDER BY rowid LIMIT 1"),
                    {province, city})
            .toString();
    } catch (const std::exception &) {
        return {};
    }
}

// ---- number location ----

void LookupMobileNumber(db::Connection &conn, const QString &prefix, const StatusFn &status) {
    const QString notFound = QStringLiteral(" 没有查询到当前手机号码归属地!");
    const QString path = MobileDbPath();
    if (!QFile::exists(path)) {
        say(status, QStringLiteral(" 查询手机归属地的数据库文件不存在!"));
        return;
    }
    try {
        // The prefix is compared as a number; a text that is none finds no segment.
        if (prefix.isEmpty() || !std::all_of(prefix.begin(), prefix.end(), isAsciiDigit)) {
            say(status, notFound);
            return;
        }
        OpenLookupDatabase(conn, path, LookupPassword(AppPath));
        CloseOnExit closer{conn};
        const qlonglong p = prefix.toLongLong();
        // Each row covers the numbers from haomaa to haomab. The inner query picks the nearest
        // start at or below the number, the last condition checks the end. With a segment 1380000
        // to 1380009 and the next from 1380020, 1380005 is found; 1380012 picks the first segment,
        // but its end is too low, so there is no row. Both uses of ?1 share the one bound value.
        const auto rows = conn.rows(QStringLiteral("SELECT area, type FROM phone WHERE haomaa = "
                                                   "(SELECT max(haomaa) FROM phone WHERE haomaa <= ?1) "
                                                   "AND haomab >= ?1"),
                                    {p});
        if (rows.empty()) {
            say(status, notFound);
            return;
        }
        const QString area = rows[0][0].toString(), type = rows[0][1].toString();
        if (IsShowMsgMob) {
            SetDlgAutoClose(DlgAutoCloseTime);
            msgBox(QStringLiteral("当前 %1 的归属地为:\r\n%2 -> %3").arg(prefix, area, type),
                   QStringLiteral("提示"), MsgIcon::Information);
        } else {
            say(status, QStringLiteral(" 当前手机号码归属地 城市/卡型: ［%1］/ ［%2］").arg(area, type));
        }
    } catch (const std::exception &) {
        say(status, notFound);
    }
}

bool LookupAreaCode(db::Connection &conn, const QString &candidate, const StatusFn &status) {
    const QString notFound = QStringLiteral(" 没有查询到当前电话号码归属地!");
    const QString path = CityDbPath();
    if (!QFile::exists(path)) {
        say(status, QStringLiteral("查询电话号码归属地的数据库文件不存在!"));
        return false;
    }
    bool found = false;
    try {
        OpenLookupDatabase(conn, path, LookupPassword(AppPath));
        CloseOnExit closer{conn};
        const auto rows = conn.rows(
            QStringLiteral("SELECT province, city, area FROM CODE WHERE postcode = ? ORDER BY rowid"),
            {candidate});
        if (rows.empty()) {
            say(status, notFound);
            return false;
        }
        // Set before anything is shown, so an exception while reporting does not send the caller
        // on to a shorter code.
        found = true;
        const QString sep = IsShowMsgMob ? QStringLiteral("\r\n") : QStringLiteral("/");
        QString areas;
        // Every area is followed by the separator. The status text drops the last "/" with
        // chop(1); the box keeps its final line break.
        for (const QString &a : distinctTexts(rows, 2))
            areas += a + sep;
        // The areas come from all rows, the province only from the last one.
        const QString province = rows.back()[0].toString();
        if (IsShowMsgMob) {
            SetDlgAutoClose(DlgAutoCloseTime);
            msgBox(QStringLiteral("当前 %1 的归属地为:\r\n%2 -> %3").arg(candidate, province, areas),
                   QStringLiteral("提示"), MsgIcon::Information);
            say(status, QStringLiteral(" 查询成功!"));
        } else {
            areas.chop(1);
            say(status, QStringLiteral(" %1 的号码归属地 省份/城市 : ［%2］ / ［%3］")
                            .arg(candidate, province, areas));
        }
    } catch (const std::exception &) {
        say(status, notFound);
    }
    return found;
}

TNumberPlan PlanNumberLookup(const QString &text) {
    const QString t = text.trimmed();
    TNumberPlan plan;
    // Only length and first character are tested here; LookupMobileNumber turns away a key with
    // anything but digits.
    if (t.size() == 11 && t[0] == QLatin1Char('1')) {
        plan.kind = TNumberPlan::Mobile;
        plan.keys << t.left(7);
    } else if (t.size() >= 6 && t[0] == QLatin1Char('0') && t[1] >= QLatin1Char('1') &&
               t[1] <= QLatin1Char('9') && isAsciiDigit(t[2])) {
        plan.kind = TNumberPlan::AreaCode;
        // Counts the leading digits up to five; the length test above guarantees that t[3] and
        // t[4] exist. "0571-88" gives 4 and the keys "0571", "057"; "010-123" gives only "010".
        const int longest = !isAsciiDigit(t[3]) ? 3 : !isAsciiDigit(t[4]) ? 4 : 5;
        for (int n = longest; n >= 3; --n)
            plan.keys << t.left(n);
    }
    return plan;
}

QString QQMessageLink(const QString &number) {
    QUrl url(QStringLiteral("tencent://message/"));
    QUrlQuery q;
    // As a query item the number is encoded: an "&" in it becomes %26 and does not start another
    // item.
    q.addQueryItem(QStringLiteral("uin"), number);
    q.addQueryItem(QStringLiteral("Menu"), QStringLiteral("yes"));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

void NumberLocationButton(db::Connection &mobileConn, db::Connection &cityConn, const QString &text,
                          const QString &boundColumn, const StatusFn &status) {
    if (text.isEmpty())
        return;
    if (boundColumn.compare(QLatin1String("QQ"), Qt::CaseInsensitive) == 0) {
        ShellOpen(QQMessageLink(text));
        return;
    }
    const TNumberPlan plan = PlanNumberLookup(text);
    if (plan.kind == TNumberPlan::Mobile) {
        LookupMobileNumber(mobileConn, plan.keys[0], status);
    } else if (plan.kind == TNumberPlan::AreaCode) {
        // Longest code first, so the more specific one wins and the shorter ones are not tried.
        // Each miss sets the status text itself, and the next attempt replaces it.
        for (const QString &code : plan.keys)
            if (LookupAreaCode(cityConn, code, status))
                break;
    }
}

// ---- identity card ----

bool IDNumberButton(db::Dataset &qry, const QString &idText, const StatusFn &status) {
    const TIDNumInfo info = ParseIDNumber(idText);
    if (!info.Valid) {
        // Only a wrong check character is reported; a bad form or birth date ends without a
        // message.
        if (info.CheckResult == TIDNumInfo::CheckDigitWrong)
            say(status, QStringLiteral("身份证校验错误"));
        return false;
    }
    if (qry.state() == db::Dataset::State::Browse && qry.recNo() >= 0)
        qry.edit();
    // Even a valid number gives false when the dataset cannot take values.
    if (qry.state() != db::Dataset::State::Edit && qry.state() != db::Dataset::State::Insert)
        return false;
    // The values are set but not posted here; saving the record is left to the caller.
    qry.setValue(QStringLiteral("Birthday"), db::dateText(info.Birthday));
    // ParseIDNumber sets 1 or 2 for every valid number, so the last text is only a fallback.
    qry.setValue(QStringLiteral("ClientSex"), info.Sex == 1   ? QStringLiteral("男")
                                              : info.Sex == 2 ? QStringLiteral("女")
                                                              : QStringLiteral("未知"));
    return true;
}

} // namespace qv
