#include "VCardDriver.h"

#include "Udm.h"

#include <QRegularExpression>

#include <array>

namespace qv {
namespace {

// BDAY in the process date format, the whole value: "1985-03-12junk" is no date. A time part in the
// standard's form ("1985-03-12T10:20:30Z", "T102030+0800") keeps its date.
QDate vCardDate(const QString &value) {
    QString t = value.trimmed();
    const qsizetype at = t.indexOf(QLatin1Char('T'));
    if (at >= 0) {
        static const QRegularExpression time(
            QStringLiteral("^([01]\\d|2[0-3])(:?[0-5]\\d(:?[0-5]\\d(\\.\\d+)?)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?$"));
        if (!time.match(t.mid(at + 1)).hasMatch())
            return {};
        t = t.left(at);
    }
    return QDate::fromString(t, QStringLiteral("yyyy-M-d"));
}

// The names the reader knows; any other line is dropped.
constexpr std::array<const char *, 23> kKnownNames = {
    "VERSION", "NICKNAME", "N",          "FN",           "EMAIL",     "URL",         "ADR",        "TEL",
    "ORG",     "NOTE",     "X-VIP",      "X-PGPID",      "X-MEMBERS", "X-DESC",      "X-TC-DWQQ",  "X-MSN",
    "BDAY",    "TITLE",    "X-TAG-LIST", "X-WAB-GENDER", "X-QQ",      "X-WDJ-GROUP", "CATEGORIES",
};

bool isKnownName(const QString &name) {
    for (const char *known : kKnownNames)
        if (name == QLatin1String(known))
            return true;
    return false;
}

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
}

QString readName(const QString &line, qsizetype &pos) {
    const qsizetype start = pos;
    while (pos < line.size() && isNameChar(line[pos]))
        ++pos;
    return line.mid(start, pos - start).toUpper();
}

// Parameters run up to ":". A token ends at "," ":" ";" "=" or the end; "TYPE=WORK,VOICE" keeps
// TYPE, WORK and VOICE, while a token whose delimiter is followed by "=" is dropped.
void readParams(const QString &line, qsizetype &pos, QStringList &params) {
    while (pos < line.size() && line[pos] != u':') {
        const qsizetype start = pos;
        while (pos < line.size()) {
            const QChar c = line[pos];
            if (c == u',' || c == u':' || c == u';' || c == u'=')
                break;
            ++pos;
        }
        const QString token = line.mid(start, pos - start);
        if (pos < line.size() && line[pos] != u':')
            ++pos;
        const bool equalsNext = pos < line.size() && line[pos] == u'=';
        if (!token.isEmpty() && !equalsNext)
            params.append(token);
    }
}

// Values split at the delimiter; a backslash escapes the next character, "\n" and "\N" give CR LF,
// and a backslash at the very end is dropped.
void readValues(const QString &line, qsizetype pos, QChar delimiter, TValueStrings &values) {
    QString value;
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == u'\\') {
            if (pos >= line.size())
                break;
            const QChar e = line[pos++];
            if (e == u'n' || e == u'N')
                value += QLatin1String("\r\n");
            else
                value += e;
        } else if (c == delimiter) {
            values.append(value);
            value.clear();
        } else {
            value += c;
        }
    }
    values.append(value);
}

bool isStructured(const QString &name) {
    return name == QLatin1String("N") || name == QLatin1String("ADR") || name == QLatin1String("ORG");
}

void appendGroup(QString &groups, const QString &part) {
    if (part.isEmpty())
        return;
    if (!groups.isEmpty())
        groups += u'/';
    groups += part;
}

} // namespace

VCardLine readVCardLine(const QString &line, TVProperty &prop) {
    prop = TVProperty();
    qsizetype pos = 0;
    prop.name = readName(line, pos);
    // "item1.TEL;type=cell:..." — the group prefix goes.
    if (pos < line.size() && line[pos] == u'.') {
        ++pos;
        prop.name = readName(line, pos);
    }
    if (prop.name == QLatin1String("END"))
        return VCardLine::End;
    // A folded continuation line starts with a blank, so its name is empty and it is dropped here.
    if (!isKnownName(prop.name))
        return VCardLine::Skipped;
    if (pos < line.size() && line[pos] == u';') {
        ++pos;
        readParams(line, pos, prop.params);
    }
    if (pos < line.size() && line[pos] == u':')
        readValues(line, pos + 1, isStructured(prop.name) ? u';' : u',', prop.values);
    return VCardLine::Property;
}

void TVCard::clear() {
    *this = TVCard();
}

const TVProperty *TVCard::first(const QString &name) const {
    for (const TVProperty &p : m_properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString TVCard::firstValue(const QString &name) const {
    const TVProperty *p = first(name);
    return p ? p->values[0] : QString();
}

void TVCard::parse(const QStringList &lines) {
    clear();
    for (const QString &line : lines) {
        TVProperty prop;
        const VCardLine kind = readVCardLine(line, prop);
        if (kind == VCardLine::End)
            break;
        if (kind == VCardLine::Property)
            m_properties.push_back(std::move(prop));
    }

    if (const TVProperty *n = first(QStringLiteral("N"))) {
        givenName = n->values[1];
        familyName = n->values[0];
    }
    nickname = firstValue(QStringLiteral("NICKNAME"));
    formattedName = firstValue(QStringLiteral("FN"));
    email = firstValue(QStringLiteral("EMAIL")).trimmed();
    if (const TVProperty *org = first(QStringLiteral("ORG")))
        organisation = org->values.join(QStringLiteral(" "));
    pgpKey = firstValue(QStringLiteral("X-PGPID")).trimmed();
    url = firstValue(QStringLiteral("URL")).trimmed();
    extractAddresses();
    extractPhones();
    qq = firstValue(QStringLiteral("X-TC-DWQQ")).trimmed();
    msn = firstValue(QStringLiteral("X-MSN")).trimmed();
    const QString wabGender = firstValue(QStringLiteral("X-WAB-GENDER")).trimmed();
    if (wabGender == QLatin1String("1"))
        gender = QStringLiteral("女");
    else if (wabGender == QLatin1String("2"))
        gender = QStringLiteral("男");
    title = firstValue(QStringLiteral("TITLE")).trimmed();
    birthday = vCardDate(firstValue(QStringLiteral("BDAY")));
    if (const TVProperty *n = first(QStringLiteral("NOTE")))
        note = n->values.join(QStringLiteral(","));
    for (const TVProperty &p : m_properties)
        if (p.name == QLatin1String("X-QQ"))
            qq += p.values[0];
    extractGroups();
}

void TVCard::extractAddresses() {
    bool homeTaken = false, workTaken = false;
    auto take = [](const TVProperty &p, Address &a) {
        a.street = p.values[2];
        a.locality = p.values[3];
        a.region = p.values[4];
        a.postalCode = p.values[5];
        a.country = p.values[6];
    };
    for (const TVProperty &p : m_properties) {
        if (p.name != QLatin1String("ADR"))
            continue;
        if (!homeTaken && p.hasParam(QStringLiteral("HOME"))) {
            take(p, homeAddress);
            homeTaken = true;
        }
        if (!workTaken && p.hasParam(QStringLiteral("WORK"))) {
            take(p, workAddress);
            workTaken = true;
        }
        // An untyped address counts as the work street until a typed line is seen.
        if (!homeTaken && !workTaken)
            workAddress.street = p.values[2].isEmpty() ? p.values[0] : p.values[2];
    }
}

void TVCard::extractPhones() {
    for (const TVProperty &p : m_properties) {
        if (p.name != QLatin1String("TEL"))
            continue;
        const QString number = p.values[0].trimmed();
        if (mobilePhone.isEmpty() && p.hasParam(QStringLiteral("CELL")))
            mobilePhone = number;
        if (fax.isEmpty() && p.hasParam(QStringLiteral("FAX")))
            fax = number;
        if (homePhone.isEmpty() && p.hasParam(QStringLiteral("HOME")))
            homePhone = number;
        if (workPhone.isEmpty() && p.hasParam(QStringLiteral("WORK")))
            workPhone = number;
    }
}

void TVCard::extractGroups() {
    groups = firstValue(QStringLiteral("X-TAG-LIST")).trimmed();
    for (const char *name : {"X-WDJ-GROUP", "CATEGORIES"})
        for (const TVProperty &p : m_properties)
            if (p.name == QLatin1String(name))
                appendGroup(groups, p.values[0]);
}

void TnewCard::Clear() {
    *this = TnewCard();
}

void TnewCard::FormatProperties(int variant) {
    Lines &f = m_formatted;
    f = Lines();
    auto line = [](const char *head, const QString &value) {
        return value.isEmpty() ? QString() : QLatin1String(head) + value;
    };
    auto address = [variant](const char *head, const QString &value) {
        if (value.isEmpty())
            return QString();
        if (variant == kVCardVariant91)
            return QLatin1String(head) + value;
        return QLatin1String(head) + QLatin1String(";;") + value + QLatin1String(";;;;");
    };

    f.fn = QStringLiteral("FN:") + name;
    f.email = line("EMAIL:", email);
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
    if (variant != kVCardVariant91) {
        if (gender == QStringLiteral("男"))
            f.gender = QStringLiteral("X-WAB-GENDER:2");
        else if (gender == QStringLiteral("女"))
            f.gender = QStringLiteral("X-WAB-GENDER:1");
    }
    m_categories.clear();
    if ((variant == kVCardVariantWandoujia || variant == kVCardVariant91) && !groups.isEmpty())
        for (const QString &part : groups.split(u'/'))
            m_categories.append(QStringLiteral("CATEGORIES:") + part);
}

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

void AssignVCardField(TnewCard &card, const QString &fieldName, const QVariant &value, int variant) {
    auto is = [&fieldName](const char *name) {
        return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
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
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    struct Slot {
        const char *field;
        QString TnewCard::*slot;
    };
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
