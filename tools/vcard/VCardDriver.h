// vCard 3.0 reading and writing for the import and export of contacts.
//
// Reading works in three layers: one text line becomes a TVProperty (readVCardLine), the lines of one
// card become a list of properties, and the card's contact fields are extracted from that list
// (TVCard). Writing fills TnewCard from a CLIENTINFO row (AssignVCardField) and emits the card's
// lines. Both sides work on decoded text: the caller decides whether a file is UTF-8 or GBK.
//
// Deliberate limits, which the import is built around: no unfolding of continuation lines, no
// quoted-printable, no CHARSET parameter. Nothing raises out of the reader.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QVariant>

#include <vector>

namespace qv {

// A list of values whose item access gives an empty text at or past the end, so the extraction rules
// can ask for "value 2" of any line.
class TValueStrings {
public:
    QString operator[](qsizetype index) const {
        return index >= 0 && index < m_items.size() ? m_items[index] : QString();
    }
    qsizetype count() const { return m_items.size(); }
    void append(const QString &value) { m_items.append(value); }
    void clear() { m_items.clear(); }
    QString join(const QString &separator) const { return m_items.join(separator); }
    const QStringList &items() const { return m_items; }

private:
    QStringList m_items;
};

// One parsed line: name upper-cased without its group prefix, parameter tokens, values.
struct TVProperty {
    QString name;
    QStringList params;
    TValueStrings values;

    // Parameters compare without letter case ("type=cell" has CELL).
    bool hasParam(const QString &param) const { return params.contains(param, Qt::CaseInsensitive); }
};

enum class VCardLine {
    Property, // a line with one of the known names
    Skipped,  // an unknown name, a blank line, a continuation line
    End,      // END: the card is over
};

// Reads one line into `prop` (only meaningful when the result is Property).
VCardLine readVCardLine(const QString &line, TVProperty &prop);

// The 23 names the reader knows, in table order.
enum class VCardName : quint8 {
    Version, Nickname, N, FN, Email, Url, Adr, Tel, Org, Note, XVip, XPgpid, XMembers, XDesc, XTcDwqq, XMsn,
    Bday, Title, XTagList, XWabGender, XQq, XWdjGroup, Categories
};
constexpr int kVCardNameCount = 23;

// The bytes without the blanks QString::trimmed would take from either end.
QByteArrayView trimmedUtf8(QByteArrayView v);

// One card read from its UTF-8 lines, with the fields of TVCard as UTF-8 bytes. This is the reader
// itself: TVCard converts its results to text. The import reads 100,000 cards through one object, so
// the fields and buffers keep their memory from card to card and nothing is converted to QString.
class TVCardBytes {
public:
    struct Address {
        QByteArray street, locality, region, postalCode, country;
    };
    struct Property {
        VCardName name;
        int firstParam, paramCount, firstValue, valueCount;
    };

    // Clears every field, reads the lines up to END, then extracts the fields.
    void parse(const QByteArrayView *lines, qsizetype count);
    // Reads one more line into the properties (the layer under parse).
    VCardLine readLine(QByteArrayView line);

    const std::vector<Property> &properties() const { return m_properties; }
    QByteArrayView param(const Property &p, int index) const {
        return m_params[static_cast<size_t>(p.firstParam + index)];
    }
    // Empty at or past the end of the values.
    QByteArrayView value(const Property &p, int index) const;
    // The formatted name, else the given name followed by the family name.
    void clientName(QByteArray &out) const;

    QByteArray formattedName, givenName, familyName, nickname;
    QByteArray email, organisation, pgpKey, url;
    QByteArray mobilePhone, workPhone, homePhone, fax;
    Address workAddress, homeAddress;
    QByteArray note, qq, msn, title;
    QByteArray gender; // "男", "女" or empty
    QByteArray groups; // class path joined with "/"
    QDate birthday;

private:
    void clear();
    bool hasParam(const Property &p, const char *upperName) const;
    const Property *first(VCardName name) const;
    QByteArrayView firstValue(VCardName name) const;
    void joinValues(const Property &p, char separator, QByteArray &out) const;
    static QDate readBirthday(QByteArrayView text);
    void extractAddresses();
    void extractPhones();
    void extractGroups();

    std::vector<Property> m_properties;
    std::vector<QByteArrayView> m_params;                 // into the lines
    std::vector<std::pair<qsizetype, qsizetype>> m_values; // offset and size in m_scratch
    QByteArray m_scratch;                                 // the decoded values
};

// One card read from its lines, with the contact fields the import takes.
class TVCard {
public:
    struct Address {
        QString street, locality, region, postalCode, country;
    };

    // Clears every field, reads the lines up to END, then extracts the fields.
    void parse(const QStringList &lines);

    const std::vector<TVProperty> &properties() const { return m_properties; }

    // The formatted name, else the given name followed by the family name.
    QString clientName() const { return formattedName.isEmpty() ? givenName + familyName : formattedName; }

    QString formattedName, givenName, familyName, nickname;
    QString email, organisation, pgpKey, url;
    QString mobilePhone, workPhone, homePhone, fax;
    Address workAddress, homeAddress;
    QString note, qq, msn, title;
    QString gender; // "男", "女" or empty
    QString groups; // class path joined with "/"
    QDate birthday; // null when the card has none or it does not read as a date

    // The fields of a card read from bytes.
    void assign(const TVCardBytes &card);

private:
    std::vector<TVProperty> m_properties;
};

// The writer: one slot per output property, filled by AssignVCardField, turned into lines by
// FormatProperties and emitted in a fixed order by GetVCardLines.
class TnewCard {
public:
    void Clear();
    void FormatProperties(int variant);
    // The card's lines; owned by the writer and valid until the next call.
    const QStringList &GetVCardLines();

    // Contact values.
    QString name, email, workAddress, company, title;
    QDate birthday;
    QString workPhone, fax, mobilePhone, mobilePhone2, url, note, qq, groups, msn, gender, department;
    QString homeAddress, homePhone;

private:
    struct Lines {
        QString fn, email, adrWork, org, title, bday, telWork, telFax, telCell, telCell2, url, note, qq, msn,
            gender, adrHome, telHome;
    };
    Lines m_formatted;
    QStringList m_categories;
    QStringList m_lines;
};

// Copies one CLIENTINFO value into the writer's slot for that column; other columns are ignored.
void AssignVCardField(TnewCard &card, const QString &fieldName, const QVariant &value, int variant);

// Export dialects: 5 for the Wandoujia phone assistant, 6 for the 91 Assistant.
constexpr int kVCardVariantWandoujia = 5;
constexpr int kVCardVariant91 = 6;

} // namespace qv
