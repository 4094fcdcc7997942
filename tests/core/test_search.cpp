// The keyword search statement: words, fields, literal matching, class and range limits.
#include "ClassFixture.h"
#include "Uclass.h"
#include "Usearch.h"

#include <gtest/gtest.h>

using namespace qv;
using qvtest::ClassDbTest;

TEST(KeywordFilter, TwoWordsGiveTwoOrGroupsJoinedByAnd) {
    // Parameters follow the placeholders, word by word and within a word field by field: 张, 张, 北京,
    // 北京. Index 3 is thus the second word for COName.
    const SqlFilter f = BuildKeywordFilter({"ClientName", "COName"}, {"张", "北京"});
    EXPECT_EQ(f.sql, "(([ClientName] LIKE ? ESCAPE '\\') OR ([COName] LIKE ? ESCAPE '\\')) AND "
                     "(([ClientName] LIKE ? ESCAPE '\\') OR ([COName] LIKE ? ESCAPE '\\'))");
    ASSERT_EQ(f.params.size(), 4u);
    EXPECT_EQ(f.params[0].toString(), "%张%");
    EXPECT_EQ(f.params[3].toString(), "%北京%");
    EXPECT_FALSE(f.sql.contains("张"));
}

TEST(KeywordFilter, NoFieldsOrNoWordsGiveNothing) {
    EXPECT_TRUE(BuildKeywordFilter({}, {"a"}).isEmpty());
    // Blanks alone make no word. The empty result keeps such a search from running as a statement
    // without a keyword condition.
    EXPECT_TRUE(KeywordSearchSQL({"ClientName"}, "   ", {}, 100, false).isEmpty());
    EXPECT_TRUE(KeywordSearchSQL({}, "a b", {}, 100, false).isEmpty());
}

TEST(KeywordFilter, WordsAndPatterns) {
    struct Case {
        const char *name;
        QString text;
        QStringList words;
    };
    // Splitting takes any run of blanks, tabs or full-width blanks as one gap. Repeats are dropped
    // by exact text, so ab and AB both stay although the search itself ignores letter case.
    const Case cases[] = {
        {"blanks", "  张  三 ", {"张", "三"}},
        {"full-width blank and tab", QString::fromUtf8("张\u3000三\t北京 \u3000\t李"), {"张", "三", "北京", "李"}},
        {"repeated words once, first place kept", "三 张 三 张 三", {"三", "张"}},
        {"letter case makes another word", "ab AB", {"ab", "AB"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitKeywords(c.text), c.words) << c.name;
    // Each %, _ and backslash gets a backslash in front, then the whole is put between two %
    // signs. The backslash needs this too because it is the ESCAPE character of the statement.
    EXPECT_EQ(ContainsPattern("50%_a\\b"), "%50\\%\\_a\\\\b%");
}

struct SearchTest : ClassDbTest {
    // Takes the full path from typed text to contact identifiers, read from the first result
    // column. The fields are fetched anew on each call, so changes to CFIELDNAME take effect at
    // once.
    QStringList search(const QString &text, const QString &classSQL = {}, int rights = 100,
                       bool inClass = false) {
        const SqlFilter f =
            KeywordSearchSQL(SearchFields(conn), text, classSQL, rights, inClass, " ORDER BY ClientID");
        EXPECT_FALSE(f.isEmpty());
        QStringList ids;
        for (const auto &r : conn.rows(f.sql, f.params))
            ids << r[0].toString();
        return ids;
    }
};

TEST_F(SearchTest, WhatTheEngineCannotTakeIsCappedWithAMessage) {
    addContact("1", "张三");
    // Each word needs one bound value per field, so the number of words allowed depends on this.
    // With 14 fields, 72 words would need 1008 values.
    const int fields = static_cast<int>(SearchFields(conn).size());
    ASSERT_GT(fields, 1);
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("张%1").arg(i);
    const QString huge(50000, QLatin1Char('x'));
    struct Case {
        const char *name;
        QString text;
        bool capped;
    };
    // The last row is not capped because repeats are dropped before the limit is applied, leaving
    // one word of 300.
    const Case cases[] = {
        {"300 words", many.join(' '), true},
        {"72 words", many.mid(0, 72).join(' '), true},
        {"a word of 50,000 characters", huge, true},
        {"a long word among others", "张 " + huge + " 三", true},
        {"the same word 300 times", QStringList(300, "张").join(' '), false},
    };
    for (const Case &c : cases) {
        QStringList words = SplitKeywords(c.text);
        // Shortens words in place and returns the notice for the user, empty when nothing was cut.
        // It has to follow SplitKeywords.
        const QString notice = LimitKeywords(words, fields);
        EXPECT_EQ(!notice.isEmpty(), c.capped) << c.name;
        EXPECT_LE(words.size() * fields, kMaxKeywordValues) << c.name;
        // The notice may hold no Latin letters, so an English engine message passed through would
        // fail here.
        for (const QChar ch : notice)
            EXPECT_FALSE(ch.isLetter() && ch.unicode() < 0x80) << c.name << ": " << notice.toStdString();
        // The engine runs the statement of any typed text.
        const SqlFilter f = KeywordSearchSQL(SearchFields(conn), c.text, {}, 100, false);
        // Built from the raw text and not from the shortened words, so KeywordSearchSQL must keep
        // within the limits by itself.
        EXPECT_NO_THROW(conn.rows(f.sql, f.params)) << c.name;
    }
    EXPECT_EQ(search(QStringList(300, "张").join(' ')), QStringList{"1"});
}

TEST_F(SearchTest, SpecialCharactersMatchLiterally) {
    // Contacts 1 and 2, 3 and 4, and 7 and 8 are near twins: taken as a wildcard, the % in "50%"
    // would also bring up 5000.
    addContact("1", "50%折扣");
    addContact("2", "5000");
    addContact("3", "a_b");
    addContact("4", "axb");
    addContact("5", "O'Brien");
    addContact("6", "say \"hi\"");
    addContact("7", "back\\slash");
    addContact("8", "backslash");
    struct Case {
        const char *word;
        QStringList ids;
    } cases[] = {
        {"50%", {"1"}}, {"%", {"1"}},      {"a_b", {"3"}}, {"_", {"3"}},   {"O'Brien", {"5"}},
        {"'", {"5"}},   {"\"hi\"", {"6"}}, {"\\", {"7"}},  {"o'b", {"5"}}, // letter case does not matter
    };
    for (const Case &c : cases)
        EXPECT_EQ(search(c.word), c.ids) << c.word;
}

TEST_F(SearchTest, EveryWordMustMatchSomeSearchableField) {
    conn.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, COName, MobileTel) VALUES "
              "('1','张三','北京科技','13900000001'), ('2','张四','上海贸易','13900000002'), "
              "('3','李五','北京贸易','13900000003')");
    // The words may match in different fields: contact 1 has 张 in its name and 北京 in its company.
    // Contacts 2 and 3 satisfy one word each and are left out.
    EXPECT_EQ(search("张 北京"), QStringList{"1"});
    EXPECT_EQ(search("北京"), (QStringList{"1", "3"}));
    EXPECT_EQ(search("0002"), QStringList{"2"});
    EXPECT_EQ(search("贸易  李"), QStringList{"3"});
    // A field that is not searchable does not count.
    conn.exec("UPDATE CFIELDNAME SET IsSeach = 0 WHERE OldFieldName = 'COName'");
    // No other searchable field holds 北京, so switching COName off leaves no result.
    EXPECT_EQ(search("北京"), QStringList{});
}

TEST_F(SearchTest, InsideTheClassAndBelowTheRange) {
    addClass(1, 0, "客户");
    addContact("1", "王一");
    addContact("2", "王二");
    // Its range of 80 lies below the default limit of 100 but not below 50, and it is also in the
    // class, so each limit can be seen on its own.
    addContact("3", "王三", {}, 80);
    link(1, "1");
    link(1, "3");
    const QString classSQL = GetClassSQLEx(conn, 1, 100, false);
    EXPECT_EQ(search("王", classSQL, 100, true), (QStringList{"1", "3"}));
    // The class statement is passed but must have no effect while the flag is false, so contact 2
    // appears too.
    EXPECT_EQ(search("王", classSQL, 100, false), (QStringList{"1", "2", "3"}));
    // Class and range apply together: 2 is not linked and 3 is over the limit.
    EXPECT_EQ(search("王", classSQL, 50, true), QStringList{"1"});
    EXPECT_EQ(search("王", {}, 50, true), (QStringList{"1", "2"})); // no class SQL: all contacts
}

TEST_F(SearchTest, SearchFieldsComeFromTheTableAndAreChecked) {
    EXPECT_EQ(SearchFields(conn).first(), "ClientName");
    EXPECT_EQ(SearchFields(conn).size(), 14);
    // Field names are placed in the statement between square brackets and cannot be bound, so a
    // name holding ] could end the bracket early. Both rows are marked searchable, yet neither
    // names a real column, and the count must stay at 14.
    conn.exec("INSERT INTO CFIELDNAME (TableName, OldFieldName, IsSeach, SeachSort) VALUES "
              "('CLIENTINFO', 'Bogus] OR 1=1 --', 1, 0), ('CLIENTINFO', 'NoSuchColumn', 1, 0)");
    const QStringList fields = SearchFields(conn);
    EXPECT_EQ(fields.size(), 14);
    EXPECT_FALSE(fields.contains("NoSuchColumn"));
    // With no searchable field the list is empty, a case for which KeywordSearchSQL gives no
    // statement.
    conn.exec("UPDATE CFIELDNAME SET IsSeach = 0");
    EXPECT_TRUE(SearchFields(conn).isEmpty());
}
