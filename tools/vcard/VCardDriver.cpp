/*
 * Reads vCards into contact fields and writes contact fields out as vCard 3.0 lines. Reading works
 * on UTF-8 bytes: TVCardBytes::parse passes the lines to readLine, which records known properties
 * as ranges in shared tables of parameters and decoded values, and then picks the fields from
 * those tables. TVCard and readVCardLine run the same byte reader and convert its result to
 * QString, so both forms follow one set of rules. For writing, AssignVCardField fills a TnewCard,
 * FormatProperties builds its lines and GetVCardLines puts them in order; they must be called in
 * that sequence.
 */
#include "VCardDriver.h"

#include "Udm.h"

#include <QRegularExpression>

#include <array>
#include <cstring>

namespace qv {
namespace {

// BDAY in the process date format, the whole value: "1985-03-12junk" is no date. A time part in the
// standard's form ("1985-03-12T10:20:30Z", "T102030+0800") keeps its date.
QDate vCardDate(const QString &value) {
    QString t = value.trimmed();
    const qsizetype at = t.indexOf(QLatin1Char('T'));
    if (at >= 0) {
        // Minutes and seconds may be missing, and a fraction needs seconds before it: "T10",
        // "T1020" and "T10:20:30.5Z" pass. "T24:00" and "T10:60" fail, and then the whole value
        // gives a null date.
        static const QRegularExpression time(
            QStringLiteral("^([01]\\d|2[0-3])(:?[0-5]\\d(:?[0-5]\\d(\\.\\d+)?)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?$"));
        if (!time.match(t.mid(at + 1)).hasMatch())
            return {};
        t = t.left(at);
    }
    // Month and day may have one digit or two, so "1985-3-2" is read as well. Text that does not
    // fit gives a null date.
    return QDate::fromString(t, QStringLiteral("yyyy-M-d"));
}

// The names the reader knows, in the order of VCardName; any other line is dropped.
constexpr std::array<const char *, kVCardNameCount> kKnownNames = {
    "VERSION", "NICKNAME", "N",          "FN",           "EMAIL",     "URL",         "ADR",        "TEL",
    "ORG",     "NOTE",     "X-VIP",      "X-PGPID",      "X-MEMBERS", "X-DESC",      "X-TC-DWQQ",  "X-MSN",
    "BDAY",    "TITLE",    "X-TAG-LIST", "X-WAB-GENDER", "X-QQ",      "X-WDJ-GROUP", "CATEGORIES",
};

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte characters pass
// through untouched.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Only a is raised to upper case, so b must be in upper case already. Testing for the end of b
// first keeps a longer a from reading past it.
bool equalsNoCase(QByteArrayView a, const char *b) {
    qsizetype i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == 0 || upper(a[i]) != b[i])
            return false;
    // Guards against a mere prefix: "TE" agrees with "TEL" for two characters, but b[2] is "L" and
    // not the end.
    return b[i] == 0;
}

// Leaves pos on the first character that cannot be in a name. The result is empty when the line
// does not start with a name.
QByteArrayView readName(QByteArrayView line, qsizetype &pos) {
    const qsizetype start = pos;
    while (pos < line.size() && isNameChar(line[pos]))
        ++pos;
    return line.sliced(start, pos - start);
}

int knownName(QByteArrayView name) {
    // The names by length, so a line is compared with two or three of them at most.
    constexpr qsizetype kLongest = 12;
    // Built once, on first use. The array is indexed by name length, so kLongest must be at least
    // the length of the longest known name, now the 12 characters of "X-WAB-GENDER"; raise it when
    // adding a longer one.
    static const auto byLength = [] {
        std::array<std::vector<int>, kLongest + 1> l;
        for (int i = 0; i < kVCardNameCount; ++i)
            l[std::strlen(kKnownNames[i])].push_back(i);
        return l;
    }();
    // Must come before the lookup, which has no slot for longer names. An empty name passes, finds
    // the empty list for length 0 and gives -1.
    if (name.size() > kLongest)
        return -1;
    for (int i : byLength[static_cast<size_t>(name.size())])
        if (equalsNoCase(name, kKnownNames[i]))
            return i;
    return -1;
}

// These names have their values split at ";" and the others at ",", so "N:a;b" has two values
// while "URL:a;b" has one.
bool isStructured(VCardName n) {
    return n == VCardName::N || n == VCardName::Adr || n == VCardName::Org;
}

// The blanks QString::trimmed takes away (QChar::isSpace), at the start of UTF-8 bytes: their length,
// 0 when the bytes start with something else.
int spaceAt(const unsigned char *p, qsizetype n) {
    if (n < 1)
        return 0;
    const unsigned c = p[0];
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return 1;
    // U+0085 and U+00A0, each two bytes long in UTF-8.
    if (c == 0xC2 && n >= 2 && (p[1] == 0x85 || p[1] == 0xA0))
        return 2;
    if (n >= 3 && (c == 0xE1 || c == 0xE2 || c == 0xE3)) {
        // Puts the code point together from its three bytes: E3 80 80 gives 0x3000, the wide blank
        // of Chinese text. The lead bytes E1, E2 and E3 cover all the blanks tested below.
        const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
            u == 0x205F || u == 0x3000)
            return 3;
    }
    return 0;
}

// Replaces the bytes, keeping the buffer (the import fills the same fields 100,000 times).
void put(QByteArray &to, QByteArrayView from) {
    to.resize(from.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!from.isEmpty())
        std::memcpy(to.data(), from.data(), static_cast<size_t>(from.size()));
}

void append(QByteArray &to, const char *from, qsizetype n) {
    const qsizetype at = to.size();
    // Reserves twice the size needed, so many small appends rarely move the buffer: 28 bytes added
    // to a full one of 100 reserve 256.
    if (to.capacity() < at + n)
        to.reserve(2 * (at + n));
    to.resize(at + n);
    std::memcpy(to.data() + at, from, static_cast<size_t>(n));
}

} // namespace

// Returns a view into the same bytes, so the result is good only as long as they are. An input of
// blanks alone gives an empty view.
QByteArrayView trimmedUtf8(QByteArrayView v) {
    const auto *p = reinterpret_cast<const unsigned char *>(v.data());
    qsizetype b = 0, e = v.size();
    while (int n = spaceAt(p + b, e - b))
        b += n;
    while (e > b) {
        // Step back over one character and see whether it is a blank.
        qsizetype s = e - 1;
        // Continuation bytes have the form 10xxxxxx. Three bytes back is far enough, as no blank
        // is longer than that.
        while (s > b && (p[s] & 0xC0) == 0x80 && e - s < 3)
            --s;
        const int n = spaceAt(p + s, e - s);
        // The blank must end exactly at e. A blank followed by a stray continuation byte is
        // therefore kept, together with that byte.
        if (n == 0 || s + n != e)
            break;
        e = s;
    }
    return v.sliced(b, e - b);
}

// ---- reading UTF-8 ----

void TVCardBytes::clear() {
    m_properties.clear();
    m_params.clear();
    m_values.clear();
    m_scratch.resize(0);
    // Each field that parse fills must be in these lists. joinValues appends to what is there, and
    // extractPhones fills only empty fields, so text left from an earlier card would end up in the
    // next contact.
    for (QByteArray *f : {&formattedName, &givenName, &familyName, &nickname, &email, &organisation, &pgpKey,
                          &url, &mobilePhone, &workPhone, &homePhone, &fax, &note, &qq, &msn, &title, &gender,
                          &groups})
        f->resize(0);
    for (Address *a : {&workAddress, &homeAddress})
        for (QByteArray *f : {&a->street, &a->locality, &a->region, &a->postalCode, &a->country})
            f->resize(0);
    birthday = QDate();
}

QByteArrayView TVCardBytes::value(const Property &p, int index) const {
    // An index out of range gives an empty view, so callers may ask for a part the line lacks,
    // such as the given name of "N:Li".
    if (index < 0 || index >= p.valueCount)
        return {};
    // Values are kept as offset and length, because m_scratch may move while it grows. A view
    // returned here is good only until more lines are read or the card is cleared.
    const auto &[at, size] = m_values[static_cast<size_t>(p.firstValue + index)];
    return QByteArrayView(m_scratch.constData() + at, size);
}

// Parameter names and values share one list, so "CELL" is found in "TEL;CELL:" as well as in
// "TEL;TYPE=CELL:". upperName must be in upper case.
bool TVCardBytes::hasParam(const Property &p, const char *upperName) const {
    for (int i = 0; i < p.paramCount; ++i) {
        const QByteArrayView t = param(p, i);
        bool ascii = true;
        for (char c : t)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // A non-ASCII token compares as text does (Unicode letter case), as the text reader always did.
        if (ascii ? equalsNoCase(t, upperName)
                  : QString::fromUtf8(t).compare(QLatin1String(upperName), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Parameters run up to ":". A token ends at "," ":" ";" "=" or the end; "TYPE=WORK,VOICE" keeps TYPE,
// WORK and VOICE, while a token whose delimiter is followed by "=" is dropped. Values are split at the
// delimiter; a backslash escapes the next character, "\n" and "\N" give CR LF, and a backslash at the
// very end is dropped.
VCardLine TVCardBytes::readLine(QByteArrayView line) {
    qsizetype pos = 0;
    QByteArrayView name = readName(line, pos);
    // "item1.TEL;type=cell:..." — the group prefix goes.
    if (pos < line.size() && line[pos] == '.') {
        ++pos;
        name = readName(line, pos);
    }
    // Tested before the table lookup, since END is not among the known names and would be skipped
    // like any other unknown line.
    if (equalsNoCase(name, "END"))
        return VCardLine::End;
    // A folded continuation line starts with a blank, so its name is empty and it is dropped here.
    const int known = knownName(name);
    if (known < 0)
        return VCardLine::Skipped;
    // The property stores where its parameters and values start in the shared tables and counts
    // them as they are added. This works because one line is finished before the next is begun.
    Property prop{static_cast<VCardName>(known), static_cast<int>(m_params.size()), 0,
                  static_cast<int>(m_values.size()), 0};
    const qsizetype n = line.size();
    if (pos < n && line[pos] == ';') {
        ++pos;
        while (pos < n && line[pos] != ':') {
            const qsizetype start = pos;
            while (pos < n) {
                const char c = line[pos];
                if (c == ',' || c == ':' || c == ';' || c == '=')
                    break;
                ++pos;
            }
            const QByteArrayView token = line.sliced(start, pos - start);
            // Steps over the delimiter, but stays on ":" so that the outer loop ends and the value
            // part finds it.
            if (pos < n && line[pos] != ':')
                ++pos;
            // With "TYPE==WORK", TYPE is dropped here, the empty token between the two signs is
            // passed over, and WORK is kept.
            const bool equalsNext = pos < n && line[pos] == '=';
            if (!token.isEmpty() && !equalsNext) {
                m_params.push_back(token);
                ++prop.paramCount;
            }
        }
    }
    // A line without ":" is still recorded, but with no values, and value() then gives an empty
    // view.
    if (pos < n && line[pos] == ':') {
        ++pos;
        const char delimiter = isStructured(prop.name) ? ';' : ',';
        // Decoded values go to the card's scratch bytes; never longer than the line.
        if (m_scratch.capacity() < m_scratch.size() + n)
            m_scratch.reserve(2 * (m_scratch.size() + n));
        qsizetype valueStart = m_scratch.size();
        // A value is whatever was added to the scratch bytes since the last one ended.
        auto endValue = [&] {
            m_values.emplace_back(valueStart, m_scratch.size() - valueStart);
            ++prop.valueCount;
            valueStart = m_scratch.size();
        };
        const char *data = line.data();
        // Gives the end of the range when the character is not there, so the results can be used
        // as limits without a further test.
        auto find = [&](char c, qsizetype from, qsizetype to) {
            const void *p = std::memchr(data + from, c, static_cast<size_t>(to - from));
            return p ? static_cast<const char *>(p) - data : to;
        };
        // The next backslash is remembered and looked for again only once pos has passed it, so a
        // line without escapes is searched for it once.
        qsizetype backslash = find('\\', pos, n);
        while (pos < n) {
            // Copy the run up to the next backslash or delimiter in one go.
            if (backslash < pos)
                backslash = find('\\', pos, n);
            // The search for a delimiter stops at the backslash, so an escaped one is not taken
            // for a split. In a NOTE, "a\,b,c" copies "a", adds the escaped comma as text, copies
            // "b", ends the value "a,b" at the next comma, and leaves "c" for the last value.
            const qsizetype run = find(delimiter, pos, backslash);
            append(m_scratch, data + pos, run - pos);
            pos = run;
            if (pos >= n)
                break;
            const char c = line[pos++];
            if (c == '\\') {
                if (pos >= n)
                    break;
                const char e = line[pos++];
                if (e == 'n' || e == 'N')
                    append(m_scratch, "\r\n", 2);
                else
                    append(m_scratch, &e, 1);
            } else {
                endValue();
            }
        }
        // Closes the last value, which no delimiter follows. "NOTE:" thus has one empty value, and
        // "N:Li;" has two, the second empty.
        endValue();
    }
    m_properties.push_back(prop);
    return VCardLine::Property;
}

// The pointer leads into m_properties, so it must not be kept while further lines are read.
const TVCardBytes::Property *TVCardBytes::first(VCardName name) const {
    for (const Property &p : m_properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Only the first line of a name counts, even when its value is empty and a later line has one.
QByteArrayView TVCardBytes::firstValue(VCardName name) const {
    const Property *p = first(name);
    return p ? value(*p, 0) : QByteArrayView();
}

// Adds to out without emptying it first; parse relies on clear having done that. "ORG:A;B" joined
// with a blank gives "A B".
void TVCardBytes::joinValues(const Property &p, char separator, QByteArray &out) const {
    for (int i = 0; i < p.valueCount; ++i) {
        if (i)
            out += separator;
        out += value(p, i);
    }
}

void TVCardBytes::parse(const QByteArrayView *lines, qsizetype count) {
    clear();
    // Lines after END are not read, so of several cards in the list only the first is taken.
    for (qsizetype i = 0; i < count; ++i)
        if (readLine(lines[i]) == VCardLine::End)
            break;

    // The family name comes first in N: "N:Li;Ming" gives the family name "Li" and the given name
    // "Ming".
    if (const Property *n = first(VCardName::N)) {
        put(givenName, value(*n, 1));
        put(familyName, value(*n, 0));
    }
    put(nickname, firstValue(VCardName::Nickname));
    put(formattedName, firstValue(VCardName::FN));
    put(email, trimmedUtf8(firstValue(VCardName::Email)));
    if (const Property *org = first(VCardName::Org))
        joinValues(*org, ' ', organisation);
    put(pgpKey, trimmedUtf8(firstValue(VCardName::XPgpid)));
    put(url, trimmedUtf8(firstValue(VCardName::Url)));
    extractAddresses();
    extractPhones();
    put(qq, trimmedUtf8(firstValue(VCardName::XTcDwqq)));
    put(msn, trimmedUtf8(firstValue(VCardName::XMsn)));
    const QByteArrayView wabGender = trimmedUtf8(firstValue(VCardName::XWabGender));
    // The same codes as FormatProperties writes, 1 for 女 and 2 for 男. Any other value leaves the
    // gender empty.
    if (wabGender == "1")
        put(gender, "女");
    else if (wabGender == "2")
        put(gender, "男");
    put(title, trimmedUtf8(firstValue(VCardName::Title)));
    birthday = readBirthday(firstValue(VCardName::Bday));
    // readLine split the note at its plain commas, and joining with a comma puts the text together
    // again.
    if (const Property *n = first(VCardName::Note))
        joinValues(*n, ',', note);
    // Must follow the put into qq above, which replaces the field, while these values are added to
    // it.
    for (const Property &p : m_properties)
        if (p.name == VCardName::XQq)
            qq += value(p, 0);
    extractGroups();
}

QDate TVCardBytes::readBirthday(QByteArrayView text) {
    // The common "yyyy-MM-dd" is read here; anything else goes through the strict vCard date rule.
    const QByteArrayView t = trimmedUtf8(text);
    // Gives -1 as soon as a character is not a digit, so a sign or a blank inside the date is not
    // accepted.
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    // The size is tested first, which makes the fixed positions used here and in digits valid.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        // "1985-02-30" has the right shape but fails isValid; it falls through to vCardDate, which
        // gives a null date for it.
        if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d))
            return QDate(y, m, d);
    }
    return t.isEmpty() ? QDate() : vCardDate(QString::fromUtf8(text));
}

void TVCardBytes::extractAddresses() {
    // The flags and not the fields tell that a kind is taken, so a HOME line with empty values
    // still shuts out a later HOME line.
    bool homeTaken = false, workTaken = false;
    auto take = [this](const Property &p, Address &a) {
        put(a.street, value(p, 2));
        put(a.locality, value(p, 3));
        put(a.region, value(p, 4));
        put(a.postalCode, value(p, 5));
        put(a.country, value(p, 6));
    };
    for (const Property &p : m_properties) {
        if (p.name != VCardName::Adr)
            continue;
        // The two kinds are tested independently: a line typed both HOME and WORK fills both
        // addresses.
        if (!homeTaken && hasParam(p, "HOME")) {
            take(p, homeAddress);
            homeTaken = true;
        }
        if (!workTaken && hasParam(p, "WORK")) {
            take(p, workAddress);
            workTaken = true;
        }
        // An untyped address counts as the work street until a typed line is seen.
        if (!homeTaken && !workTaken)
            put(workAddress.street, value(p, 2).isEmpty() ? value(p, 0) : value(p, 2));
    }
}

// The first number of each kind wins, but an empty one leaves the field open for a later line. One
// line can fill several fields: "TEL;TYPE=WORK,FAX:1" sets fax and workPhone. A number with none
// of the four types is dropped.
void TVCardBytes::extractPhones() {
    for (const Property &p : m_properties) {
        if (p.name != VCardName::Tel)
            continue;
        const QByteArrayView number = trimmedUtf8(value(p, 0));
        if (mobilePhone.isEmpty() && hasParam(p, "CELL"))
            put(mobilePhone, number);
        if (fax.isEmpty() && hasParam(p, "FAX"))
            put(fax, number);
        if (homePhone.isEmpty() && hasParam(p, "HOME"))
            put(homePhone, number);
        if (workPhone.isEmpty() && hasParam(p, "WORK"))
            put(workPhone, number);
    }
}

// The order is fixed whatever the card's own order: the tag list, then the X-WDJ-GROUP lines, then
// CATEGORIES. With the values "A", "B" and "C" the result is "A/B/C"; "/" is also where
// FormatProperties splits.
void TVCardBytes::extractGroups() {
    put(groups, trimmedUtf8(firstValue(VCardName::XTagList)));
    for (VCardName name : {VCardName::XWdjGroup, VCardName::Categories})
        for (const Property &p : m_properties)
            if (p.name == name) {
                const QByteArrayView part = value(p, 0);
                if (part.isEmpty())
                    continue;
                if (!groups.isEmpty())
                    groups += '/';
                groups += part;
            }
}

// Without a formatted name, the given name is followed directly by the family name. The result is
// empty when the card has none of them.
void TVCardBytes::clientName(QByteArray &out) const {
    if (!formattedName.isEmpty()) {
        put(out, formattedName);
        return;
    }
    out.resize(0);
    out += givenName;
    out += familyName;
}

// ---- reading text ----

namespace {

TVProperty textProperty(const TVCardBytes &card, const TVCardBytes::Property &p) {
    TVProperty prop;
    // Taken from the table and not from the line, so the name is in upper case and without a group
    // prefix: "item1.tel" gives "TEL".
    prop.name = QLatin1String(kKnownNames[static_cast<size_t>(p.name)]);
    for (int i = 0; i < p.paramCount; ++i)
        prop.params.append(QString::fromUtf8(card.param(p, i)));
    for (int i = 0; i < p.valueCount; ++i)
        prop.values.append(QString::fromUtf8(card.value(p, i)));
    return prop;
}

} // namespace

VCardLine readVCardLine(const QString &line, TVProperty &prop) {
    // Emptied first, so that a skipped line or END leaves nothing of an earlier property behind.
    prop = TVProperty();
    TVCardBytes card;
    const QByteArray utf8 = line.toUtf8();
    const VCardLine kind = card.readLine(utf8);
    // The card is new and has read one line, so its only property is at the front.
    if (kind == VCardLine::Property)
        prop = textProperty(card, card.properties().front());
    return kind;
}

void TVCard::parse(const QStringList &lines) {
    std::vector<QByteArray> utf8;
    utf8.reserve(static_cast<size_t>(lines.size()));
    for (const QString &l : lines)
        utf8.push_back(l.toUtf8());
    // The views point into the strings of utf8, so that list must be complete before they are made
    // and must not change until the card has been read.
    std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
    TVCardBytes card;
    card.parse(views.data(), static_cast<qsizetype>(views.size()));
    assign(card);
}

// Replaces all the fields, empty ones included, so nothing of an earlier card remains. A field
// added to TVCardBytes has to be copied here too.
void TVCard::assign(const TVCardBytes &c) {
    auto t = [](const QByteArray &b) { return QString::fromUtf8(b); };
    m_properties.clear();
    for (const TVCardBytes::Property &p : c.properties())
        m_properties.push_back(textProperty(c, p));
    formattedName = t(c.formattedName);
    givenName = t(c.givenName);
    familyName = t(c.familyName);
    nickname = t(c.nickname);
    email = t(c.email);
    organisation = t(c.organisation);
    pgpKey = t(c.pgpKey);
    url = t(c.url);
    mobilePhone = t(c.mobilePhone);
    workPhone = t(c.workPhone);
    homePhone = t(c.homePhone);
    fax = t(c.fax);
    for (auto [to, from] : {std::pair{&workAddress, &c.workAddress}, std::pair{&homeAddress, &c.homeAddress}}) {
        to->street = t(from->street);
        to->locality = t(from->locality);
        to->region = t(from->region);
        to->postalCode = t(from->postalCode);
        to->country = t(from->country);
    }
    note = t(c.note);
    qq = t(c.qq);
    msn = t(c.msn);
    title = t(c.title);
    gender = t(c.gender);
    groups = t(c.groups);
    birthday = c.birthday;
}

// Drops the formatted lines along with the fields, so GetVCardLines then gives no properties until
// FormatProperties has run again.
void TnewCard::Clear() {
    *this = TnewCard();
}

void TnewCard::FormatProperties(int variant) {
    Lines &f = m_formatted;
    // Starts from empty lines, so that a field emptied since the last call leaves no old line
    // behind.
    f = Lines();
    // An empty value gives an empty line, which GetVCardLines leaves out of the card.
    auto line = [](const char *head, const QString &value) {
        return value.isEmpty() ? QString() : QLatin1String(head) + value;
    };
    auto address = [variant](const char *head, const QString &value) {
        if (value.isEmpty())
            return QString();
        if (variant == kVCardVariant91)
            return QLatin1String(head) + value;
        // Puts the whole address in the third of seven parts: "X" becomes ";;X;;;;". That is index
        // 2, where extractAddresses looks for the street.
        return QLatin1String(head) + QLatin1String(";;") + value + QLatin1String(";;;;");
    };

    // The one property written even when its value is empty.
    f.fn = QStringLiteral("FN:") + name;
    f.email = line("EMAIL:", email);
    // The department is the second part, so without a company the line is "ORG:;Sales" and the
    // company's place stays empty.
    if (!company.isEmpty() || !department.isEmpty())
        f.org = QStringLiteral("ORG:") + company + (department.isEmpty() ? QString() : u';' + department);
    f.title = line("TITLE:", title);
    if (birthday.isValid())
        f.bday = QStringLiteral("BDAY:") + birthday.toString(QStringLiteral("yyyy-MM-dd"));
    f.telWork = line("TEL;TYPE=WORK:", workPhone);
    f.telHome = line("TEL;TYPE=HOME:", homePhone);
    f.telFax = line("TEL;TYPE=FAX:", fax);
    f.telCell = line("TEL;TYPE=CELL:", mobilePhone);
    f.telCell2 = line("TEL;TYPE=CELL:", mobilePhone2);
    f.url = line("URL:", url);
    f.note = line("NOTE:", note);
    f.msn = line("X-MSN:", msn);
    f.qq = line("X-QQ:", qq);
    f.adrWork = address("ADR;TYPE=WORK:", workAddress);
    f.adrHome = address("ADR;TYPE=HOME:", homeAddress);
    // The gender is left out for this one variant. In the others, text that is neither 男 nor 女
    // gives no line.
    if (variant != kVCardVariant91) {
        if (gender == QStringLiteral("男"))
            f.gender = QStringLiteral("X-WAB-GENDER:2");
        else if (gender == QStringLiteral("女"))
            f.gender = QStringLiteral("X-WAB-GENDER:1");
    }
    // The categories are kept outside Lines, so the reset at the top does not empty them.
    m_categories.clear();
    // One line for each group: "A/B" gives "CATEGORIES:A" and "CATEGORIES:B", which extractGroups
    // joins to "A/B" again.
    if ((variant == kVCardVariantWandoujia || variant == kVCardVariant91) && !groups.isEmpty())
        for (const QString &part : groups.split(u'/'))
            m_categories.append(QStringLiteral("CATEGORIES:") + part);
}

// Uses what FormatProperties last built, so fields changed since then do not show. The list is
// rebuilt on each call, and the reference returned leads to that same list.
const QStringList &TnewCard::GetVCardLines() {
    const Lines &f = m_formatted;
    m_lines = {QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")};
    auto add = [this](const QString &line) {
        if (!line.isEmpty())
            m_lines.append(line);
    };
    for (const QString *l : {&f.fn, &f.telCell, &f.telCell2, &f.telWork, &f.telHome, &f.telFax, &f.adrWork,
                             &f.adrHome, &f.org, &f.title, &f.bday, &f.url, &f.note, &f.qq})
        add(*l);
    m_lines.append(m_categories);
    add(f.msn);
    add(f.gender);
    add(f.email);
    m_lines.append(QStringLiteral("END:VCARD"));
    return m_lines;
}

// Field names are compared without regard to letter case. A name that matches nothing leaves the
// card as it was, and the caller is not told.
void AssignVCardField(TnewCard &card, const QString &fieldName, const QVariant &value, int variant) {
    auto is = [&fieldName](const char *name) {
        return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Handled before the text conversion below, because the card holds the birthday as a date.
    // Values of other types are read from their text by StrToDate.
    if (is("Birthday")) {
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            card.birthday = value.toDate();
        else
            card.birthday = StrToDate(value.toString());
        return;
    }
    // Every value goes out on one line: a CR, LF or CR LF left in a value would end the property
    // there and let the rest of the text (an address typed with a line break) read as lines of its
    // own, or even close the card. The reader turns "\n" back into CR LF.
    QString text = value.isNull() ? QString() : value.toString();
    // CR LF must be replaced first. Otherwise its two characters would be replaced one by one, and
    // a single line break would come out as two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    struct Slot {
        const char *field;
        QString TnewCard::*slot;
    };
    // Ties each database field to the card member that takes it. A new text field needs a row here
    // and a line in FormatProperties.
    static const Slot kSlots[] = {
        {"ClientName", &TnewCard::name},
        {"CODepartment", &TnewCard::department},
        {"Email", &TnewCard::email},
        {"COName", &TnewCard::company},
        {"COHeadship", &TnewCard::title},
        {"ClientSex", &TnewCard::gender},
        {"COTel", &TnewCard::workPhone},
        {"COFax", &TnewCard::fax},
        {"MobileTel", &TnewCard::mobilePhone},
        {"MobileTel2", &TnewCard::mobilePhone2},
        {"COWeb", &TnewCard::url},
        {"QQ", &TnewCard::qq},
        {"ClassView", &TnewCard::groups},
        {"MSN", &TnewCard::msn},
        {"COAddress", &TnewCard::workAddress},
        {"HomeAddress", &TnewCard::homeAddress},
        {"HomeTel", &TnewCard::homePhone},
    };
    if (is("Remark")) {
        card.note = text;
        return;
    }
    for (const Slot &s : kSlots)
        if (is(s.field)) {
            card.*s.slot = text;
            return;
        }
}

} // namespace qv
