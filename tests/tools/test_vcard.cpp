// vCard reading and writing: line rules, field extraction, the writer's lines, golden files.
#include "Text.h"
#include "VCardDriver.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace qv;

namespace {

QString dataPath(const char *name) {
    return QStringLiteral(QV_TEST_DATA "/") + QLatin1String(name);
}

// Returns undecoded bytes: the golden files are then read as UTF-8, while card files go through
// decodeUtf8OrGbk. A file that cannot be opened is a recorded failure and an empty result.
QByteArray readData(const char *name) {
    QFile f(dataPath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The cards of a file, collected from BEGIN:VCARD to END:VCARD as the import does.
std::vector<QStringList> cardsOf(const QString &text) {
    // card points into the vector and is null between cards. Growing the vector may move its
    // elements, so the pointer is taken anew right after emplace_back.
    std::vector<QStringList> cards;
    QStringList *card = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first 11 characters are compared, in either case, so trailing text on the line
        // does no harm. A second BEGIN before an END starts a new card, and a card that is still
        // open at the end of the text is returned as well.
        if (line.left(11).compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0) {
            cards.emplace_back();
            card = &cards.back();
        }
        // The line is stored before the test for END, so a card contains both its BEGIN and its
        // END line. Lines outside a card are dropped.
        if (card)
            card->append(line);
        if (line.left(9).compare(QLatin1String("END:VCARD"), Qt::CaseInsensitive) == 0)
            card = nullptr;
    }
    return cards;
}

std::string s(const QString &t) {
    return t.toStdString();
}

// ---- one line ----

struct LineCase {
    // The name becomes the last part of the gtest test name, so it must be unique within the list
    // and made of letters and digits.
    const char *name;
    const char *line;
    VCardLine kind;
    const char *propName;
    // Parameters form one flat list without pairing names and values: TYPE=WORK,VOICE gives the
    // three entries TYPE, WORK and VOICE.
    QStringList params;
    QStringList values;
};

// gtest finds this overload through the argument's namespace and prints the case name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.name;
}

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, GivesNameParamsAndValues) {
    const LineCase &c = GetParam();
    TVProperty p;
    ASSERT_EQ(readVCardLine(QString::fromUtf8(c.line), p), c.kind);
    // For skipped lines and the end line only the kind is defined here. Whatever readVCardLine
    // left in p is not checked, which is why those cases have empty expectations.
    if (c.kind != VCardLine::Property)
        return;
    EXPECT_EQ(s(p.name), c.propName);
    EXPECT_EQ(p.params, c.params);
    EXPECT_EQ(p.values.items(), c.values);
}

// The separator depends on the property: N splits at semicolons and keeps empty parts, so
// "Zhang;San;;;" gives five values, while FN splits at commas and keeps ";x" as text. An escaped
// comma does not split. Both \n and \N become CR LF, and a lone backslash at the end disappears.
// Names come back in upper case without their group prefix, whereas parameters keep their case. A
// folded continuation line is skipped, not joined to the line before.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLine,
    ::testing::Values(
        LineCase{"GroupPrefixDropped",
                 "item1.TEL;type=cell:138",
                 VCardLine::Property,
                 "TEL",
                 {"type", "cell"},
                 {"138"}},
        LineCase{"TypeListKeepsEveryToken",
                 "TEL;TYPE=WORK,VOICE:1",
                 VCardLine::Property,
                 "TEL",
                 {"TYPE", "WORK", "VOICE"},
                 {"1"}},
        LineCase{"BareParameter", "TEL;CELL:1", VCardLine::Property, "TEL", {"CELL"}, {"1"}},
        LineCase{"TokenBeforeEqualsIsDropped", "TEL;A,=B:1", VCardLine::Property, "TEL", {"B"}, {"1"}},
        LineCase{"StructuredSplitsAtSemicolon",
                 "N:Zhang;San;;;",
                 VCardLine::Property,
                 "N",
                 {},
                 {"Zhang", "San", "", "", ""}},
        LineCase{"OthersSplitAtComma", "FN:Li, Lei;x", VCardLine::Property, "FN", {}, {"Li", " Lei;x"}},
        LineCase{
            "Escapes", "NOTE:a\\,b\\nc\\Nd\\\\e\\;", VCardLine::Property, "NOTE", {}, {"a,b\r\nc\r\nd\\e;"}},
        LineCase{"TrailingBackslashDropped", "NOTE:end\\", VCardLine::Property, "NOTE", {}, {"end"}},
        LineCase{"LowerCaseName", "fn:x", VCardLine::Property, "FN", {}, {"x"}},
        LineCase{"NoColonNoValues", "TEL;TYPE=HOME", VCardLine::Property, "TEL", {"TYPE", "HOME"}, {}},
        LineCase{"BlankAfterNameNoValues", "TEL 123", VCardLine::Property, "TEL", {}, {}},
        LineCase{"FoldedContinuation", " continued text", VCardLine::Skipped, "", {}, {}},
        LineCase{"UnknownName", "X-ANDROID-CUSTOM:1", VCardLine::Skipped, "", {}, {}},
        LineCase{"Begin", "BEGIN:VCARD", VCardLine::Skipped, "", {}, {}},
        LineCase{"EndAnyCase", "end:vcard", VCardLine::End, "", {}, {}},
        LineCase{"Empty", "", VCardLine::Skipped, "", {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- one card ----

struct CardCase {
    const char *name;
    QStringList lines;
    // Picks the value to compare out of the parsed card. Some cases join several fields with "|",
    // so that one text also shows which of them stayed empty.
    std::function<QString(const TVCard &)> field;
    QString expected;
};

void PrintTo(const CardCase &c, std::ostream *os) {
    *os << c.name;
}

class ReadCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(ReadCard, ExtractsField) {
    const CardCase &c = GetParam();
    TVCard card;
    // The lines go in without BEGIN:VCARD, so the parser must not wait for one.
    card.parse(c.lines);
    EXPECT_EQ(s(c.field(card)), s(c.expected));
}

const auto mobile = [](const TVCard &c) { return c.mobilePhone; };
const auto groups = [](const TVCard &c) { return c.groups; };
const auto qqOf = [](const TVCard &c) { return c.qq; };
const auto noteOf = [](const TVCard &c) { return c.note; };
const auto workStreet = [](const TVCard &c) { return c.workAddress.street; };
const auto homeStreet = [](const TVCard &c) { return c.homeAddress.street; };
// An invalid date is shown as "0", which no formatted date can equal, so a rejected birthday is
// told apart from a wrong one.
const auto birthday = [](const TVCard &c) {
    return c.birthday.isValid() ? c.birthday.toString("yyyy-MM-dd") : "0";
};

// These cases fix which line wins. The first CELL number, e-mail, note and typed address are kept,
// but a later untyped address overwrites an earlier untyped one, and after a typed address an
// untyped one is ignored. X-QQ lines are run together, with X-TC-DWQQ in front wherever it stands:
// "3" and " 9 " give "93". Groups are ordered by property, not by line: X-TAG-LIST, then
// X-WDJ-GROUP, then CATEGORIES.
INSTANTIATE_TEST_SUITE_P(
    Cards, ReadCard,
    ::testing::Values(
        CardCase{"LowerCaseCellWithGroupPrefix", {"item2.TEL;type=cell:139 1234"}, mobile, "139 1234"},
        CardCase{"FirstCellWins", {"TEL;CELL:1", "TEL;TYPE=CELL:2"}, mobile, "1"},
        CardCase{"UntypedTelIgnored", {"TEL:5"}, mobile, ""},
        CardCase{"HomeFaxFillsHomeAndFax",
                 {"TEL;TYPE=HOME,FAX: 7 "},
                 [](const TVCard &c) { return c.homePhone + "|" + c.fax + "|" + c.workPhone; },
                 "7|7|"},
        CardCase{"FnWithComma", {"FN:Smith, John"}, [](const TVCard &c) { return c.formattedName; }, "Smith"},
        CardCase{"FnNotTrimmed", {"FN: Wang "}, [](const TVCard &c) { return c.formattedName; }, " Wang "},
        CardCase{"NameFromNWhenNoFn", {"N:张;三;;;"}, [](const TVCard &c) { return c.clientName(); }, "三张"},
        CardCase{"NoteEscapes", {"NOTE:one\\, two\\nthree"}, noteOf, "one, two\r\nthree"},
        CardCase{"NoteValuesJoinedWithComma", {"NOTE:a,b", "NOTE:second"}, noteOf, "a,b"},
        CardCase{"FoldedLineIgnored", {"NOTE:first", " second"}, noteOf, "first"},
        CardCase{"TwoXQqLines", {"X-QQ:1", "X-QQ:2"}, qqOf, "12"},
        CardCase{"DwqqThenXQq", {"X-QQ:3", "X-TC-DWQQ: 9 "}, qqOf, "93"},
        CardCase{"CategoriesJoined", {"CATEGORIES:A", "CATEGORIES:B"}, groups, "A/B"},
        CardCase{"TagListFirst", {"CATEGORIES:A", "CATEGORIES:B", "X-TAG-LIST:T"}, groups, "T/A/B"},
        CardCase{"WdjGroupBeforeCategories", {"CATEGORIES:C", "X-WDJ-GROUP:W"}, groups, "W/C"},
        CardCase{"CategoriesFirstValueOnly", {"CATEGORIES:A,B"}, groups, "A"},
        CardCase{"OrgJoinedWithBlank",
                 {"ORG:公司;部门"},
                 [](const TVCard &c) { return c.organisation; },
                 "公司 部门"},
        CardCase{"FirstEmailTrimmed",
                 {"EMAIL: a@b ", "EMAIL:c@d"},
                 [](const TVCard &c) { return c.email; },
                 "a@b"},
        CardCase{"TypedAddresses",
                 {"ADR;TYPE=HOME:;;H St;City;Reg;100;CN", "ADR;TYPE=WORK:;;W St"},
                 [](const TVCard &c) {
                     // Address parts are found by position, counted from 0: in ";;H
                     // St;City;Reg;100;CN" the street is part 2, the locality part 3 and the
                     // postal code part 5.
                     return c.homeAddress.street + "|" + c.homeAddress.locality + "|" +
                            c.homeAddress.postalCode + "|" + c.workAddress.street;
                 },
                 "H St|City|100|W St"},
        CardCase{"FirstHomeAddressWins", {"ADR;HOME:;;one", "ADR;HOME:;;two"}, homeStreet, "one"},
        CardCase{"UntypedAddressIsWorkStreet", {"ADR:;;Road 1;;;;"}, workStreet, "Road 1"},
        CardCase{"UntypedAddressFallsBackToValue0", {"ADR:PO Box 9"}, workStreet, "PO Box 9"},
        CardCase{"LaterUntypedOverwrites", {"ADR:a", "ADR:b"}, workStreet, "b"},
        CardCase{"UntypedAfterTypedKept", {"ADR;HOME:;;h", "ADR:;;u"}, workStreet, ""},
        CardCase{"Birthday", {"BDAY:1990-1-2"}, birthday, "1990-01-02"},
        CardCase{"BadBirthdayIsZero", {"BDAY:19900102"}, birthday, "0"},
        CardCase{"ImpossibleBirthdayIsZero", {"BDAY:2023-02-30"}, birthday, "0"},
        CardCase{"GenderFemale", {"X-WAB-GENDER: 1"}, [](const TVCard &c) { return c.gender; }, "女"},
        CardCase{"GenderOtherIsEmpty", {"X-WAB-GENDER:3"}, [](const TVCard &c) { return c.gender; }, ""},
        CardCase{"LinesAfterEndIgnored",
                 {"FN:a", "END:VCARD", "EMAIL:late"},
                 [](const TVCard &c) { return c.email; },
                 ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The parameterised tests run under the name Cards/ReadCard, so this plain suite does not clash
// with them. A filter on "ReadCard.*" selects the plain tests alone.
TEST(ReadCard, ParseClearsThePreviousCard) {
    TVCard card;
    card.parse({"FN:first", "X-QQ:1", "CATEGORIES:A", "BDAY:2000-01-01"});
    // The second card sets none of the checked fields, so whatever they hold now would be left
    // over from the first. The same object can therefore be used for card after card.
    card.parse({"EMAIL:x@y"});
    EXPECT_TRUE(card.formattedName.isEmpty());
    EXPECT_TRUE(card.qq.isEmpty());
    EXPECT_TRUE(card.groups.isEmpty());
    EXPECT_FALSE(card.birthday.isValid());
    EXPECT_EQ(card.properties().size(), 1u);
}

// A phone export with the common dialects; the file is UTF-8 and decoded by the caller.
TEST(ReadCard, PhoneExportFile) {
    const auto cards = cardsOf(decodeUtf8OrGbk(readData("phone-export.vcf")));
    // The test stops here on a wrong count, since the indexes 0 and 1 used below would otherwise
    // reach past the vector.
    ASSERT_EQ(cards.size(), 2u);
    TVCard a;
    a.parse(cards[0]);
    EXPECT_EQ(s(a.clientName()), "张伟");
    EXPECT_EQ(s(a.mobilePhone), "138 0013 8000");
    EXPECT_EQ(s(a.workPhone), "010-62345678");
    // Home phone and fax hold the same number: a number marked as both HOME and FAX is stored in
    // both fields.
    EXPECT_EQ(s(a.homePhone), "010-87654321");
    EXPECT_EQ(s(a.fax), "010-87654321");
    EXPECT_EQ(s(a.workAddress.street), "中关村大街1号");
    EXPECT_EQ(s(a.workAddress.country), "中国");
    EXPECT_EQ(s(a.homeAddress.street), "望京西路2号");
    EXPECT_EQ(s(a.organisation), "华为技术 研发部");
    EXPECT_EQ(s(a.title), "工程师");
    EXPECT_EQ(s(a.email), "zhangwei@example.com");
    EXPECT_EQ(s(a.url), "http://example.com");
    EXPECT_EQ(a.birthday, QDate(1985, 3, 7));
    EXPECT_EQ(s(a.note), "老同学, 大学室友\r\n爱打球");
    EXPECT_EQ(s(a.qq), "12345678");
    EXPECT_EQ(s(a.groups), "同学/北京");
    EXPECT_EQ(s(a.gender), "男");

    TVCard b;
    b.parse(cards[1]);
    EXPECT_EQ(s(b.clientName()), "LeiLi");
    EXPECT_EQ(s(b.mobilePhone), "13900000000");
    EXPECT_EQ(s(b.qq), "9988");
    EXPECT_EQ(s(b.groups), "朋友/同事");
    EXPECT_EQ(s(b.workAddress.street), "Untyped Road 5");
    EXPECT_FALSE(b.birthday.isValid());
    EXPECT_EQ(s(b.gender), "女");
}

// Hostile inputs read without raising, and what can be read still is.
TEST(ReadCard, BrokenFiles) {
    {
        TVCard card;
        // at(0) throws if no card was found, which fails the test cleanly where a plain index
        // would be undefined behaviour.
        card.parse(cardsOf(decodeUtf8OrGbk(readData("broken-params.vcf"))).at(0));
        // Damaged lines still count as properties. The checks below show that they leave phones,
        // birthday and groups empty while the name is still read.
        EXPECT_EQ(card.properties().size(), 14u);
        EXPECT_EQ(s(card.formattedName), "ok");
        EXPECT_EQ(s(card.note), "\\");
        EXPECT_TRUE(card.mobilePhone.isEmpty());
        EXPECT_TRUE(card.homePhone.isEmpty());
        EXPECT_FALSE(card.birthday.isValid());
        EXPECT_TRUE(card.groups.isEmpty());
    }
    {
        const QString text = decodeUtf8OrGbk(readData("broken-gbk.vcf"));
        const auto cards = cardsOf(text);
        ASSERT_EQ(cards.size(), 1u);
        TVCard card;
        card.parse(cards[0]);
        // Only the first character is fixed, so the test does not settle how the damaged bytes
        // after it are decoded.
        EXPECT_TRUE(card.formattedName.startsWith(QStringLiteral("张")));
    }
    {
        TVCard card;
        const QString text = decodeUtf8OrGbk(readData("broken-binary.vcf"));
        // First the whole text goes in as one card, with stray carriage returns and no framing,
        // and then each framed card. Nothing is compared: the test passes if no call throws or
        // crashes.
        card.parse(text.split(u'\n'));
        for (const auto &lines : cardsOf(text))
            card.parse(lines);
    }
}

// ---- writer ----

struct Field {
    const char *name;
    // Holds a text, a date or an invalid QVariant, the last standing for a field without a value.
    QVariant value;
};

// Shared by both golden tests, the Clear test and the round trip. A changed value has to be
// changed in the golden files and in the round-trip checks too. IDNumber is given to show that a
// field without a place in the card is passed over.
const std::vector<Field> kFullContact = {
    {"ClientName", "王小明"},
    {"CODepartment", "销售部"},
    {"Email", "wxm@example.com"},
    {"COName", "星海贸易"},
    {"COHeadship", "经理"},
    {"Birthday", QDate(1980, 2, 29)},
    {"ClientSex", "男"},
    {"COTel", "021-5555 0001"},
    {"COFax", "021-5555 0002"},
    {"MobileTel", "13600000001"},
    {"MobileTel2", "13600000002"},
    {"COWeb", "http://xinghai.example.com"},
    {"Remark", "第一行\r\n第二行"},
    {"QQ", "10001"},
    {"ClassView", "客户/上海"},
    {"MSN", "wxm@hotmail.com"},
    {"COAddress", "上海市浦东新区1号"},
    {"HomeAddress", "上海市徐汇区2号"},
    {"HomeTel", "021-6666 0003"},
    {"IDNumber", "ignored"},
};

// Follows the order the writer needs: clear, assign the fields, format, then fetch the lines. The
// variant goes to both the assignment and the formatting and must be the same in each.
QStringList write(const std::vector<Field> &fields, int variant) {
    TnewCard card;
    card.Clear();
    for (const Field &f : fields)
        AssignVCardField(card, QString::fromLatin1(f.name), f.value, variant);
    card.FormatProperties(variant);
    return card.GetVCardLines();
}

// Golden output, compared line by line so a failure names the first differing line.
void expectGolden(const QStringList &lines, const char *file) {
    const QStringList want = QString::fromUtf8(readData(file)).split(QStringLiteral("\r\n"));
    // The writer's lines carry no line ends. Joining them and adding a final CR LF gives the same
    // empty last element that the file's closing CR LF produces.
    const QStringList got =
        (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    // Runs to the longer of the two lists. Past the end of the shorter one value() returns
    // "<missing>", so an extra or absent line is reported and no index goes out of range.
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
        ASSERT_EQ(s(got.value(i, "<missing>")), s(want.value(i, "<missing>"))) << file << " line " << i + 1;
}

TEST(WriteCard, FullContactWandoujia) {
    expectGolden(write(kFullContact, kVCardVariantWandoujia), "full-contact-v5.vcf");
}

TEST(WriteCard, FullContact91Assistant) {
    expectGolden(write(kFullContact, kVCardVariant91), "full-contact-v6.vcf");
}

TEST(WriteCard, EdgeCases) {
    struct Case {
        const char *name;
        std::vector<Field> fields;
        int variant;
        QStringList expected;
    };
    // FN is written even without a name; other lines appear only when they have a value. A
    // department alone keeps the empty company part in front, ";D", and a home address takes part
    // 2 of seven. Birthdays are accepted as text as well as dates. In a note the CR LF becomes \n,
    // while commas, semicolons and backslashes go out unchanged. ClassView produces no line for
    // variant 0.
    const std::vector<Case> cases = {
        {"HomeAddressOnly",
         {{"ClientName", "A"}, {"HomeAddress", "Home 1"}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:A", "ADR;TYPE=HOME:;;Home 1;;;;", "END:VCARD"}},
        {"EmptyNameNoBirthday",
         {{"ClientName", ""}, {"Birthday", QVariant()}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "END:VCARD"}},
        {"BirthdayAsText",
         {{"Birthday", "1999-12-31"}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "BDAY:1999-12-31", "END:VCARD"}},
        {"DepartmentWithoutCompany",
         {{"CODepartment", "D"}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "ORG:;D", "END:VCARD"}},
        {"NoCategoriesOutsideTheTwoDialects",
         {{"ClassView", "A/B"}, {"ClientSex", "女"}},
         0,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "X-WAB-GENDER:1", "END:VCARD"}},
        {"UnknownGenderWritesNothing",
         {{"ClientSex", "?"}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "END:VCARD"}},
        {"ValuesNotEscaped",
         {{"Remark", "a,b;c\\d\r\ne"}},
         5,
         {"BEGIN:VCARD", "VERSION:3.0", "FN:", "NOTE:a,b;c\\d\\ne", "END:VCARD"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(write(c.fields, c.variant), c.expected) << c.name;
}

TEST(WriteCard, ClearEmptiesEverySlot) {
    TnewCard card;
    for (const Field &f : kFullContact)
        AssignVCardField(card, QString::fromLatin1(f.name), f.value, 5);
    card.FormatProperties(5);
    // The result is dropped on purpose: fetching the lines once makes sure that Clear also has to
    // remove output that was already built, not just the assigned fields.
    card.GetVCardLines();
    card.Clear();
    // With one field set after Clear, each further line in the result would have to come from the
    // full contact before it.
    AssignVCardField(card, "ClientName", "B", 5);
    card.FormatProperties(5);
    EXPECT_EQ(card.GetVCardLines(), (QStringList{"BEGIN:VCARD", "VERSION:3.0", "FN:B", "END:VCARD"}));
}

// What the writer puts out, the reader takes back as the import maps it.
TEST(RoundTrip, FullContact) {
    TVCard card;
    card.parse(write(kFullContact, kVCardVariantWandoujia));
    EXPECT_EQ(s(card.clientName()), "王小明");
    // The contact has two mobile numbers. The card has one mobile field, and the test expects the
    // value of MobileTel in it, not that of MobileTel2.
    EXPECT_EQ(s(card.mobilePhone), "13600000001");
    EXPECT_EQ(s(card.workPhone), "021-5555 0001");
    EXPECT_EQ(s(card.homePhone), "021-6666 0003");
    EXPECT_EQ(s(card.fax), "021-5555 0002");
    EXPECT_EQ(s(card.workAddress.street), "上海市浦东新区1号");
    EXPECT_EQ(s(card.homeAddress.street), "上海市徐汇区2号");
    // Company and department come back as one text joined by a blank, so the round trip does not
    // restore them as two fields.
    EXPECT_EQ(s(card.organisation), "星海贸易 销售部");
    EXPECT_EQ(s(card.title), "经理");
    EXPECT_EQ(card.birthday, QDate(1980, 2, 29));
    EXPECT_EQ(s(card.url), "http://xinghai.example.com");
    // The line break survives both conversions: CR LF is written as \n, and the reader turns that
    // back into CR LF.
    EXPECT_EQ(s(card.note), "第一行\r\n第二行");
    EXPECT_EQ(s(card.qq), "10001");
    EXPECT_EQ(s(card.groups), "客户/上海");
    EXPECT_EQ(s(card.msn), "wxm@hotmail.com");
    EXPECT_EQ(s(card.gender), "男");
    EXPECT_EQ(s(card.email), "wxm@example.com");
}

} // namespace
