// Festival rows and their look-ups by Gregorian date, lunar date and weekday of the month.
#include "HvFestival.h"

#include <algorithm>

namespace qv {
namespace {

// Built-in rows: key, a mark character ("*" public holiday), the name. A later row with the same key
// replaces an earlier one.
const char16_t *const kSolarRows[] = {u"0101*新年元旦",
                                      u"0202 世界湿地日",
                                      u"0207 国际声援南非日",
                                      u"0210 国际气象节",
                                      u"0212 国际足球比赛日",
                                      u"0214 西方情人节",
                                      u"0301 国际海豹日",
                                      u"0303 全国爱耳日",
                                      u"0308 国际妇女节",
                                      u"0312 植树节 孙中山逝世纪念日 复活节",
                                      u"0314 国际警察日",
                                      u"0315 国际消费者权益日",
                                      u"0317 中国国医节 国际航海日",
                                      u"0321 世界森林日 消除种族歧视国际日",
                                      u"0321 世界儿歌日",
                                      u"0322 世界水日",
                                      u"0323 世界气象日",
                                      u"0324 世界防治结核病日",
                                      u"0325 全国中小学生安全教育日",
                                      u"0330 巴勒斯坦国土日",
                                      u"0401 愚人节 全国爱国卫生运动月(四月) 税收宣传月(四月)",
                                      u"0407 世界卫生日",
                                      u"0422 世界地球日",
                                      u"0423 世界图书和版权日",
                                      u"0424 亚非新闻工作者日",
                                      u"0501*国际劳动节",
                                      u"0504 中国五四青年节",
                                      u"0505 碘缺乏病防治日",
                                      u"0508 世界红十字日",
                                      u"0512 国际护士节",
                                      u"0515 国际家庭日",
                                      u"0517 世界电信日",
                                      u"0518 国际博物馆日",
                                      u"0520 全国学生营养日",
                                      u"0523 国际牛奶日",
                                      u"0531 世界无烟日",
                                      u"0601*国际儿童节",
                                      u"0605 世界环境日",
                                      u"0606 全国爱眼日",
                                      u"0617 防治荒漠化和干旱日",
                                      u"0623 国际奥林匹克日",
                                      u"0625 全国土地日",
                                      u"0626 国际反毒品日",
                                      u"0701 香港回归纪念 中国共产党建党日 世界建筑日",
                                      u"0702 国际体育记者日",
                                      u"0707 七七事变 中国人民抗日战争纪念日",
                                      u"0711 世界人口日",
                                      u"0730 非洲妇女日",
                                      u"0801 中国建军节",
                                      u"0808 中国男子节(爸爸节)",
                                      u"0815 日本正式宣布无条件投降日",
                                      u"0903 抗日战争胜利纪念日",
                                      u"0908 国际扫盲日 国际新闻工作者日",
                                      u"0909 毛泽东逝世纪念日",
                                      u"0910*教师节",
                                      u"0914 世界清洁地球日",
                                      u"0916 国际臭氧层保护日",
                                      u"0917 甲午海战(1894年)",
                                      u"0918 国耻日 九·一八事变纪念日",
                                      u"0920 国际爱牙日",
                                      u"0927 世界旅游日",
                                      u"0928 孔子诞辰",
                                      u"1001*国庆节 世界音乐日 国际老人节",
                                      u"1001 国际音乐日",
                                      u"1002 国际和平与民主自由斗争日",
                                      u"1004 世界动物日",
                                      u"1008 全国高血压日",
                                      u"1008 世界视觉日",
                                      u"1009 世界邮政日 万国邮联日",
                                      u"1010 辛亥革命纪念日 世界精神卫生日",
                                      u"1013 世界保健日 国际教师节",
                                      u"1014 世界标准日",
                                      u"1015 国际盲人节(白手杖节)",
                                      u"1016 世界粮食日",
                                      u"1017 世界消除贫困日",
                                      u"1022 世界传统医药日",
                                      u"1024 联合国日 世界发展信息日",
                                      u"1031 世界勤俭日 万圣节",
                                      u"1107 十月社会主义革命纪念日",
                                      u"1108 中国记者日",
                                      u"1109 全国消防安全宣传教育日",
                                      u"1110 世界青年节",
                                      u"1111 国际科学与和平周(本日所属的一周) 光棍节",
                                      u"1112 孙中山诞辰纪念日",
                                      u"1114 世界糖尿病日",
                                      u"1117 国际大学生节 世界学生节",
                                      u"1220 澳门回归纪念日",
                                      u"1121 世界问候日 世界电视日",
                                      u"1129 国际声援巴勒斯坦人民国际日",
                                      u"1201 世界艾滋病日",
                                      u"1203 世界残疾人日",
                                      u"1205 国际经济和社会发展志愿人员日",
                                      u"1208 国际儿童电视日",
                                      u"1209 世界足球日",
                                      u"1210 世界人权日",
                                      u"1212 西安事变纪念日",
                                      u"1213 南京大屠杀(1937年)纪念日！紧记血泪史！",
                                      u"1221 国际篮球日",
                                      u"1224 平安夜",
                                      u"1225*圣诞节",
                                      u"1226 毛泽东诞辰纪念日",
                                      u"1229 国际生物多样性日"};

// Keys are lunar month and day. Day 00 stands for the eve of that month: the twelfth month ends on
// day 29 or 30, so New Year's Eve has no fixed day, and FestivalText builds 0100 from the
// following day instead.
const char16_t *const kLunarRows[] = {u"0101*春节",         u"0115*元宵节 中国情人节",
                                      u"0202 龙抬头节",     u"0323 妈祖生辰 (天上圣母诞辰)",
                                      u"0505*端午节",       u"0707 七夕中国情人节",
                                      u"0715 中元节",       u"0815*中秋节",
                                      u"0909*重阳节",       u"1208 腊八节",
                                      u"1223 灶君(祭灶)节", u"1224 小年",
                                      u"0100*除夕"};

// Keys are two digits of month, one for the week and one for the weekday with Sunday as 0. Week
// digits 1 to 5 count from the start of the month, 5 to 9 from its end: 0520 is the second Sunday
// of May, 0150 the last Sunday of January. The shared 5 is no conflict, because a fifth weekday is
// also the last.
const char16_t *const kWeekRows[] = {u"0110 黑人日",
                                     u"0150 世界麻风日",
                                     u"0520 国际母亲节",
                                     u"0530 全国助残日",
                                     u"0630 父亲节",
                                     u"0911 劳动节",
                                     u"0932 国际和平日",
                                     u"0940 国际聋人节 世界儿童日",
                                     u"0950 世界海事日",
                                     u"1011 国际住房日",
                                     u"1013 国际减轻自然灾害日(减灾日)",
                                     u"1144 感恩节"};

// These are 0x00BBGGRR values with red in the low byte, so 255 is red and 0x800000 is navy, not
// maroon.
constexpr TColor kSolarColor = 255;
constexpr TColor kLunarColor = 0x800080;
constexpr TColor kWeekColor = 0x800000;

// Orders by the whole text, name included, and ignores the colour. Both setList and AddFestival
// search with it, so a list must stay sorted this way for lower_bound to work.
bool rowLess(const TFestivalRow &a, const TFestivalRow &b) {
    return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
}

// The key of a row: the text before "=", or the whole text of a bare mark row.
QStringView rowKey(const QString &text) {
    const qsizetype eq = text.indexOf(u'=');
    // The view points into the row's own text and must not outlive it or a change to it.
    return eq < 0 ? QStringView(text) : QStringView(text).left(eq);
}

// Returns the first row with the key, or null. setList can leave several rows with one key and
// different names, and then the first in sort order counts. The pointer holds only until the list
// changes.
const TFestivalRow *findRow(const TFestivalRows &rows, const QString &key) {
    for (const TFestivalRow &row : rows)
        if (rowKey(row.text).compare(key, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

TFestival festivalOf(const TFestivalRows &rows, const QString &key) {
    const TFestivalRow *row = findRow(rows, key);
    if (!row)
        return {};
    // Skips the key and the equals sign: for 0214=西方情人节 the name starts at index 5. A bare row has
    // nothing there and gives an empty name with the row's colour.
    return {row->text.mid(key.size() + 1), row->color};
}

TColor markOf(const TFestivalRows &rows, const QString &key) {
    const TFestivalRow *row = findRow(rows, key);
    return row ? row->color : kNoColor;
}

QString twoDigits(int n) {
    // Pads with a zero, 3 becoming 03. The keys have fixed positions and are compared as text, so
    // a missing digit would never match.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString solarKey(TDateTime x) {
    const QDate d = DateOfSerial(x);
    return twoDigits(d.month()) + twoDigits(d.day());
}

// The leap flag plays no part in the key, so a day in a leap month finds the same rows as that day
// in the regular month.
QString lunarKey(const LunarDateRecord &r) {
    return twoDigits(r.month) + twoDigits(r.day);
}

// Weekday digit 0 = Sunday .. 6 = Saturday.
int weekDigit(const QDate &d) {
    // Qt numbers Monday 1 to Sunday 7; the remainder turns 7 into 0 and leaves the others alone.
    return d.dayOfWeek() % 7;
}

QString weekKeyFromStart(TDateTime x) {
    const QDate d = DateOfSerial(x);
    // Days 1 to 7 are week 1, 8 to 14 week 2, and so on. For a Sunday on 10 May, (10 - 1) / 7 + 1
    // = 2 gives the key 0520.
    return twoDigits(d.month()) + QString::number((d.day() - 1) / 7 + 1) + QString::number(weekDigit(d));
}

QString weekKeyFromEnd(TDateTime x) {
    const QDate d = DateOfSerial(x);
    // Adding 4 moves the count from the end, 1 to 5, to the digits 5 to 9. A Sunday on 28 January
    // has (31 - 28) / 7 + 1 = 1, so its key is 0150.
    return twoDigits(d.month()) + QString::number(WeeksFromMonthEnd(x) + 4) + QString::number(weekDigit(d));
}

} // namespace

TFestivalRows FestivalRows(const QStringList &texts) {
    TFestivalRows rows;
    rows.reserve(texts.size());
    // Texts are taken as they are, each with colour 0; sorting and dropping of repeats is left to
    // setList.
    for (const QString &t : texts)
        rows.append({t, 0});
    return rows;
}

TFestivalList::TFestivalList() {
    auto addRows = [this](int kind, const auto &rows, TColor color) {
        for (const char16_t *row : rows) {
            const QString text = QString::fromUtf16(row);
            // The first four characters are the key and the name starts at index 5, so the mark
            // character between them is not stored. Going through AddFestival keeps the lists
            // sorted and lets a later row replace an earlier one: for 0321 only 世界儿歌日 remains.
            AddFestival(kind, text.left(4), color, text.mid(5).trimmed());
        }
    };
    addRows(fkSolar, kSolarRows, kSolarColor);
    addRows(fkLunar, kLunarRows, kLunarColor);
    addRows(fkWeek, kWeekRows, kWeekColor);
}

// Replaces one list with a sorted copy of rows; an empty input clears it. The index must lie
// within 0 to 5, the lists that Assign copies. The copy is built apart, so passing the list's own
// rows works as well.
void TFestivalList::setList(int index, const TFestivalRows &rows) {
    TFestivalRows sorted;
    sorted.reserve(rows.size());
    // A sorted string list keeps one copy of a repeated row.
    for (const TFestivalRow &row : rows) {
        auto at = std::lower_bound(sorted.begin(), sorted.end(), row, rowLess);
        // Only a repeat of the whole text is dropped, and the first one's colour stays. Rows with
        // the same key but different names are both kept, unlike in AddFestival.
        if (at != sorted.end() && at->text.compare(row.text, Qt::CaseInsensitive) == 0)
            continue;
        sorted.insert(at, row);
    }
    m_lists[index] = sorted;
    changed();
}

bool TFestivalList::AddFestival(int kind, const QString &key, TColor color, const QString &name) {
    const QString trimmed = name.trimmed();
    // kind is used directly as an index into m_lists, so it is checked first. A refused row
    // changes nothing and sends no notification.
    if (kind < fkSolar || kind > fkWeek || key.isEmpty() || trimmed.isEmpty())
        return false;
    TFestivalRows &rows = m_lists[kind];
    // All rows with the key go before the new one is inserted. The name is part of the sort text,
    // so the replacement may belong at another place than the old row.
    rows.removeIf(
        [&key](const TFestivalRow &row) { return rowKey(row.text).compare(key, Qt::CaseInsensitive) == 0; });
    const TFestivalRow row{key + u'=' + trimmed, color};
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row, rowLess), row);
    changed();
    return true;
}

TFestival TFestivalList::SolarFestival(TDateTime x) const {
    return festivalOf(SolarFestivals(), solarKey(x));
}

TFestival TFestivalList::LunarFestival(const LunarDateRecord &r) const {
    return festivalOf(LunarFestivals(), lunarKey(r));
}

TFestival TFestivalList::WeekFestival(TDateTime x) const {
    // A day can match from both ends of the month, and then the count from the end wins. A Sunday
    // on 27 September is the fourth and also the last one: 0940 and 0950 both match, and only the
    // row of 0950 is returned.
    TFestival result = festivalOf(WeekFestivals(), weekKeyFromStart(x));
    const TFestival fromEnd = festivalOf(WeekFestivals(), weekKeyFromEnd(x));
    // A row without a name but with a colour still counts as found.
    if (fromEnd.color != kNoColor || !fromEnd.name.isEmpty())
        result = fromEnd;
    return result;
}

TColor TFestivalList::SolarMark(TDateTime x) const {
    return markOf(SolarMarks(), solarKey(x));
}

TColor TFestivalList::LunarMark(const LunarDateRecord &r) const {
    return markOf(LunarMarks(), lunarKey(r));
}

TColor TFestivalList::WeekMark(TDateTime x) const {
    // The same precedence as in WeekFestival, but decided by the row's presence: a row counted
    // from the end hides the other even if its own colour is kNoColor.
    const TFestivalRow *fromEnd = findRow(WeekMarks(), weekKeyFromEnd(x));
    if (fromEnd)
        return fromEnd->color;
    return markOf(WeekMarks(), weekKeyFromStart(x));
}

void TFestivalList::Assign(const TFestivalList &other) {
    // Assigning a list to itself ends here, without a notification. Otherwise the rows are copied,
    // while onChange stays this object's own.
    if (&other == this)
        return;
    for (int i = 0; i < 6; ++i)
        m_lists[i] = other.m_lists[i];
    changed();
}

void TFestivalList::changed() const {
    if (onChange)
        onChange();
}

int WeeksFromMonthEnd(TDateTime x) {
    const QDate d = DateOfSerial(x);
    // Gives 1 for the last seven days of the month, 2 for the seven before them, up to 5. In a
    // month of 31 days, day 25 gives 6 / 7 + 1 = 1 and day 24 gives 7 / 7 + 1 = 2.
    return (d.daysInMonth() - d.day()) / 7 + 1;
}

// Joins the names of all matching festivals with spaces, in the order eve, lunar, solar, weekday;
// the first with a colour sets the colour for all. When lunar 0815 falls on 1 October, the
// built-in rows give 中秋节 国际音乐日 in the lunar colour 0x800080, followed by a weekday festival if one
// matches.
TFestival FestivalText(TDateTime x, const TFestivalList &list) {
    TFestival result;
    QString text;
    auto add = [&](const TFestival &f) {
        if (f.name.isEmpty() && f.color == kNoColor)
            return;
        if (result.color == kNoColor)
            result.color = f.color;
        text += u' ' + f.name;
    };
    const LunarDateRecord lunar = LunarDate(x);
    const LunarDateRecord next = LunarDate(x + 1);
    // Tomorrow being the first of a lunar month makes today its eve, whether today is day 29 or
    // 30. Setting the day to 0 turns tomorrow's record into the key of the eve row, such as 0100.
    if (next.day == 1) {
        LunarDateRecord eve = next;
        eve.day = 0;
        add(list.LunarFestival(eve));
    }
    // Day 0 means that there is no lunar date, and its key would end in 00, the ending that stands
    // for an eve.
    if (lunar.day != 0)
        add(list.LunarFestival(lunar));
    add(list.SolarFestival(x));
    add(list.WeekFestival(x));
    // Every name was added with a space before it, so the leading one is removed here.
    result.name = text.trimmed();
    return result;
}

TColor MarkColor(TDateTime x, const TFestivalList &list) {
    // The first list with a colour decides, in the order lunar, solar, weekday; colours are never
    // mixed. If none has one, kNoColor is returned and paintCell leaves the cell without a mark.
    TColor c = list.LunarMark(LunarDate(x));
    if (c == kNoColor)
        c = list.SolarMark(x);
    if (c == kNoColor)
        c = list.WeekMark(x);
    return c;
}

} // namespace qv
