// The advanced filter and the date search turn user conditions into SQL whose values are bound and
// whose LIKE wildcards in values are taken literally; only the listed fields reach the statement.
#include "AdvFilter.h"
#include "DataModuleFixture.h"

using namespace qv;
using qvtest::DataModuleTest;

namespace {

// Executes the conditions that the two filter builders produce and compares the contacts found, so
// the tests depend on the result and not on the wording of the SQL. SetUp takes the list of
// permitted fields from the field-name table and adds names in pairs: one holds a quote, wildcard
// or backslash, and its twin would be found as well, or instead, if that character were misread.
// The date test reuses the same contacts and gives four of them a birthday.
struct AdvFilterTest : DataModuleTest {
    QList<TAdvField> fields;
    void SetUp() override {
        DataModuleTest::SetUp();
        fields = FieldNameTableFields(conn(), QStringLiteral("CLIENTINFO"), QStringLiteral("CI"));
        // The numbers run from T-1 (O'Brien) to T-10 (say hi). ClientID is sorted as text, so T-10
        // comes before T-2 in a result.
        int n = 0;
        for (const char *name : {"O'Brien", "OBrien", "50%", "50x", "a_b", "axb", "back\\slash", "backxslash",
                                 "say \"hi\"", "say hi"})
            conn().exec(
                QStringLiteral("INSERT INTO CLIENTINFO(ClientID, ClientName, RangeEdit) VALUES(?, ?, 0)"),
                {QStringLiteral("T-%1").arg(++n), QString::fromUtf8(name)});
    }
    QStringList names(const QList<TAdvCondition> &conds) {
        SqlFilter f;
        QString why;
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_TRUE(BuildAdvFilter(fields, conds, f, &why)) << why.toStdString();
        QStringList out;
        // The alias CI must be the one the fields and conditions carry, since the filter text
        // names its columns through it. The values travel apart from the text, in f.params.
        for (const auto &r : conn().rows(QStringLiteral("SELECT ClientName FROM CLIENTINFO AS CI WHERE ") +
                                             f.sql + QStringLiteral(" ORDER BY ClientID"),
                                         f.params))
            out << r[0].toString();
        return out;
    }
    // orJoin keeps its default, which joins the condition with AND; a test sets it where OR is
    // wanted.
    static TAdvCondition cond(AdvOp op, const QString &value, const char *column = "ClientName") {
        TAdvCondition c;
        c.alias = QStringLiteral("CI");
        c.column = QString::fromLatin1(column);
        c.op = op;
        c.value = value;
        return c;
    }
};

} // namespace

TEST_F(AdvFilterTest, QuotesPercentAndUnderscoreInValuesMatchThemselvesOnly) {
    struct Case {
        AdvOp op;
        const char *value;
        QStringList expected;
    };
    const Case cases[] = {
        {AdvOp::Equals, "O'Brien", {"O'Brien"}},  {AdvOp::Contains, "'Bri", {"O'Brien"}},
        {AdvOp::Contains, "%", {"50%"}},          {AdvOp::BeginsWith, "50%", {"50%"}},
        {AdvOp::Contains, "_", {"a_b"}},          {AdvOp::Equals, "a_b", {"a_b"}},
        {AdvOp::Contains, "\\", {"back\\slash"}}, {AdvOp::Contains, "\"hi\"", {"say \"hi\""}},
        {AdvOp::BeginsWith, "o'b", {"O'Brien"}}, // letter case is ignored as everywhere in the address book
    };
    // As a live wildcard, % or _ would find every name that is not empty, and 50% as a beginning
    // would find 50x too. Equals with a_b must likewise leave out axb.
    for (const Case &c : cases)
        EXPECT_EQ(names({cond(c.op, QString::fromUtf8(c.value))}), c.expected) << c.value;
}

TEST_F(AdvFilterTest, ConditionsJoinWithAndBeforeOr) {
    TAdvCondition a = cond(AdvOp::BeginsWith, "O"), b = cond(AdvOp::Contains, "'"),
                  c = cond(AdvOp::Equals, "axb");
    // The flag says how c is joined to the conditions before it. The first two leave O'Brien out
    // of O'Brien and OBrien, and axb comes in through the OR. Were OR to bind first, axb would
    // fail the test for the leading O.
    c.orJoin = true;
    // O... AND ...'... OR axb
    EXPECT_EQ(names({a, b, c}), (QStringList{"O'Brien", "axb"}));
    TAdvCondition e = cond(AdvOp::Empty, {}, "COName");
    // SetUp gives these contacts no COName, so both say rows match on NULL; the two updates below
    // then tell empty text from real text.
    EXPECT_EQ(names({cond(AdvOp::BeginsWith, "say"), e}).size(), 2);
    conn().exec(QStringLiteral("UPDATE CLIENTINFO SET COName = '' WHERE ClientName = 'say hi'"));
    conn().exec(QStringLiteral("UPDATE CLIENTINFO SET COName = 'x' WHERE ClientName = 'say \"hi\"'"));
    EXPECT_EQ(names({cond(AdvOp::BeginsWith, "say"), e}), QStringList{"say hi"})
        << "empty text counts as empty";
}

TEST_F(AdvFilterTest, OnlyListedFieldsReachTheStatement) {
    SqlFilter f;
    QString why;
    for (const char *column : {"ClientName) OR (1=1", "NoSuchColumn", "IsSelect\""}) {
        // A column is accepted only if it is found in the list of fields, so text that would alter
        // the statement fails in the same way as a plain unknown name.
        EXPECT_FALSE(BuildAdvFilter(fields, {cond(AdvOp::Equals, "x", column)}, f, &why)) << column;
        // The filter must be empty after a refusal, so that a caller who goes on regardless has no
        // partial condition to run.
        EXPECT_TRUE(f.isEmpty());
    }
    // ClientName is a listed column, but under CI: alias and column have to match together.
    TAdvCondition wrongAlias = cond(AdvOp::Equals, "x");
    wrongAlias.alias = QStringLiteral("C");
    EXPECT_FALSE(BuildAdvFilter(fields, {wrongAlias}, f, &why));
    // A column the field-name table names but the table lacks is not offered.
    conn().exec(QStringLiteral(
        "INSERT INTO CFIELDNAME(TableName, OldFieldName, DisplayName) VALUES('CLIENTINFO', 'Ghost', 'g')"));
    // The list is read afresh because fields was filled in SetUp, before the Ghost row existed.
    const auto again = FieldNameTableFields(conn(), QStringLiteral("CLIENTINFO"), QStringLiteral("CI"));
    EXPECT_FALSE(
        std::any_of(again.begin(), again.end(), [](const TAdvField &x) { return x.column == "Ghost"; }));
}

TEST_F(AdvFilterTest, DateRangesIncludeBothEndsAndMayIgnoreTheYear) {
    for (const auto &[id, birthday] : std::vector<std::pair<const char *, const char *>>{
             {"T-1", "1990-12-25"}, {"T-2", "1985-01-05"}, {"T-3", "1970-06-01 08:30:00"}, {"T-4", ""}})
        conn().exec(QStringLiteral("UPDATE CLIENTINFO SET Birthday = ? WHERE ClientID = ?"),
                    {QString::fromLatin1(birthday), QString::fromLatin1(id)});
    // Works like names(), but returns IDs and takes a finished filter.
    auto run = [&](const SqlFilter &f) {
        QStringList out;
        for (const auto &r : conn().rows(QStringLiteral("SELECT ClientID FROM CLIENTINFO AS CI WHERE ") +
                                             f.sql + QStringLiteral(" ORDER BY ClientID"),
                                         f.params))
            out << r[0].toString();
        return out;
    };
    SqlFilter f;
    // The last day counts even with a time of day.
    ASSERT_TRUE(BuildDateFilter(fields, "CI", "Birthday", QDate(1970, 6, 1), QDate(1970, 6, 1), false, f));
    // Compared as text, 1970-06-01 08:30:00 sorts after 1970-06-01, so a plain comparison with the
    // last day would lose T-3.
    EXPECT_EQ(run(f), QStringList{"T-3"});
    // A null QDate leaves that end open. T-3 of 1970 lies before the start, and the empty birthday
    // of T-4 must not count as a date.
    ASSERT_TRUE(BuildDateFilter(fields, "CI", "Birthday", QDate(1980, 1, 1), QDate(), false, f));
    EXPECT_EQ(run(f), (QStringList{"T-1", "T-2"})) << "open upper end; empty dates never match";
    // Month and day only, over the turn of the year.
    ASSERT_TRUE(BuildDateFilter(fields, "CI", "Birthday", QDate(2026, 12, 20), QDate(2027, 1, 10), true, f));
    // As month and day the start 12-20 is greater than the end 01-10, so a date has to match
    // either side: 12-25 is after the start, 01-05 before the end. Asking for both at once would
    // find nothing.
    EXPECT_EQ(run(f), (QStringList{"T-1", "T-2"}));
    ASSERT_TRUE(BuildDateFilter(fields, "CI", "Birthday", QDate(2026, 5, 1), QDate(2026, 6, 30), true, f));
    // Here the start is the smaller one and both limits apply together; 06-01 lies between 05-01
    // and 06-30 although its year is 1970.
    EXPECT_EQ(run(f), QStringList{"T-3"});
    EXPECT_FALSE(BuildDateFilter(fields, "CI", "ClientName", QDate(2026, 1, 1), QDate(2026, 2, 1), false, f))
        << "no date field";
    EXPECT_FALSE(BuildDateFilter(fields, "CI", "Birthday", QDate(), QDate(), false, f)) << "both ends open";
}
