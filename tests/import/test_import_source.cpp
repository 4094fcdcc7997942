// The wizard's sources: the comma-separated parser, the first sheet of an .xls workbook, the vCard
// encoding test and the card reader, on the fixtures in data/ (bad inputs are named broken-*).
#include "ImportSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// QV_TEST_DATA has to expand to a string literal, because the compiler joins it with "/" inside
// QStringLiteral.
QString data(const char *name) {
    return QStringLiteral(QV_TEST_DATA "/") + QString::fromUtf8(name);
}
std::string s(const QString &t) {
    return t.toStdString();
}

// Drops the column numbers, so a test that cares where a caption stood has to look at
// header[i].column as well.
QStringList captions(const ImportTable &t) {
    QStringList out;
    for (const auto &f : t.header)
        out << f.caption;
    return out;
}

TEST(CSVLine, SplitsAtEveryComma) {
    struct Case {
        const char *name, *line;
        QStringList fields;
    };
    // The cut at the comma comes before any care for quotes: "Li, Wei" falls into a part with the
    // opening quote, which loses it, and a part with the closing quote, which keeps it. An empty
    // field in the middle holds its place so that later columns do not shift, while an empty one
    // at the very end is left out.
    const Case cases[] = {
        {"plain fields are trimmed", " a , b ,c", {"a", "b", "c"}},
        // Quotes do not protect a comma; the cut quoted field keeps every letter.
        {"quoted comma splits", "\"Li, Wei\",x", {"Li", "Wei\"", "x"}},
        {"doubled quote inside quotes", "\"say \"\"hi\"\"\",y", {"say \"hi\"", "y"}},
        {"empty quoted field", "\"\",z", {"", "z"}},
        {"empty middle field kept", "a,,c", {"a", "", "c"}},
        {"empty last field dropped", "a,b,", {"a", "b"}},
        {"quoted last field", "a,\" last \"", {"a", "last"}},
        {"lone quote", "\",b", {"", "b"}},
        {"empty line", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitCSVLine(QString::fromUtf8(c.line)), c.fields) << c.name;
}

TEST(CSVFile, Utf8AndGbkReadAlike) {
    for (const char *file : {"contacts-utf8.csv", "contacts-gbk.csv"}) {
        ImportTable t;
        ASSERT_TRUE(ParseCSVFile(data(file), t)) << file;
        EXPECT_EQ(captions(t),
                  QStringList({"姓名", "手机", "电子邮件", "单位名称", "生日", "个人备注", "备注二"}))
            << file;
        EXPECT_EQ(t.columnCount, 7);
        // The base differs by source, 1 here and 0 for a workbook, but cell() counts rows and
        // columns from 0 for both.
        EXPECT_EQ(t.columnBase, 1);
        ASSERT_EQ(t.rows.size(), 4u) << file; // lines minus the header
        EXPECT_EQ(t.cell(0, 0), "张三");
        EXPECT_EQ(t.cell(0, 3), "华为技术");
        EXPECT_EQ(t.cell(1, 0), "李四");
        EXPECT_EQ(t.cell(1, 3), "Li") << "the quoted comma splits the field";
        EXPECT_EQ(t.cell(1, 6), "他说\"你好\"");
        EXPECT_EQ(t.cell(2, 0), "");
        EXPECT_EQ(t.cell(3, 5), "") << "a row shorter than the header reads empty cells";
        // Column 40 lies past the header too, and must read as empty rather than reach outside the
        // row.
        EXPECT_EQ(t.cell(3, 40), "");
    }
}

TEST(CSVFile, MissingOrEmptyFileGivesEmptyTable) {
    ImportTable t;
    EXPECT_FALSE(ParseCSVFile(data("no-such-file.csv"), t));
    EXPECT_TRUE(t.header.empty());
    EXPECT_TRUE(t.rows.empty());
    // An empty file is a successful read with nothing in it; only the missing one returns false. A
    // caller therefore has to look at the header as well as the result to know whether there are
    // columns to map.
    EXPECT_TRUE(ParseCSVFile(data("broken-empty.csv"), t));
    EXPECT_TRUE(t.header.empty());
    EXPECT_TRUE(ParseCSVFile(data("broken-header-blank.csv"), t));
    EXPECT_TRUE(t.header.empty());
    EXPECT_EQ(t.rows.size(), 1u);
}

TEST(XlsFile, FirstSheetCellTexts) {
    ImportTable t;
    QString error;
    ASSERT_TRUE(LoadXlsFile(data("contacts.xls"), t, error)) << s(error);
    // The empty header cell of column 3 is not offered; the others keep their 0-based columns.
    ASSERT_EQ(t.header.size(), 6u);
    // The spaces around the second caption stay as the sheet has them; trimming is left to the
    // mapping, which compares trimmed captions.
    EXPECT_EQ(captions(t), QStringList({"姓名", " 手机 ", "电子邮件", "生日", "单位名称", "个人备注"}));
    EXPECT_EQ(t.header[1].column, 1);
    // A position in the header is not a cell column once a blank caption was skipped: header[2]
    // stands for column 3, and the birthday, header[3], is read below with cell(0, 4).
    EXPECT_EQ(t.header[2].column, 3);
    EXPECT_EQ(t.columnBase, 0);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.cell(0, 0), "张三");
    EXPECT_EQ(t.cell(0, 1), "13800138000") << "a phone typed as a number reads as its digits";
    EXPECT_EQ(t.cell(0, 4), "1980-05-17");
    EXPECT_EQ(t.cell(1, 1), "139-0000-0000");
    EXPECT_EQ(t.cell(2, 0), "");
    EXPECT_EQ(t.cell(3, 0), "O'Brien \"Bob\"");
    EXPECT_EQ(t.cell(3, 1), "12.5");
}

// A refused file must leave the header empty besides giving a message, so that no half-read sheet
// is offered for mapping.
TEST(XlsFile, BrokenFilesAreRefusedWithAMessage) {
    for (const char *file : {"broken-not-xls.xls", "broken-truncated.xls", "no-such-file.xls"}) {
        ImportTable t;
        QString error;
        EXPECT_FALSE(LoadXlsFile(data(file), t, error)) << file;
        EXPECT_FALSE(error.isEmpty()) << file;
        EXPECT_TRUE(t.header.empty()) << file;
    }
}

TEST(VCardEncoding, DetectFileEncoding) {
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before the path reaches
    // the function under test.
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    QByteArray asciiThenGbk;
    // Twenty-one plain lines fill the part that is examined. With fewer, the GBK name that follows
    // would be seen and the answer would turn to false, as in the "gbk" case.
    for (int i = 0; i < 21; ++i)
        asciiThenGbk += "TEL;CELL:1\r\n";
    asciiThenGbk += "FN:\xD5\xC5\xC8\xFD\r\n"; // GBK on line 22 is not looked at
    struct Case {
        const char *name;
        QByteArray bytes;
        bool bom, unicode;
    };
    // Some literals are split because a hex escape swallows the hex digits after it, and the B of
    // BEGIN is one. In "gbk-lead-c0" the two bytes have the shape of a UTF-8 pair, but C0 is never
    // legal there; in "utf8-cut-at-end" E5 announces three bytes and two are present. Plain ASCII
    // and an empty file count as Unicode.
    const Case cases[] = {
        {"utf8-bom",
         "\xEF\xBB\xBF"
         "BEGIN:VCARD\r\n",
         true, true},
        {"utf16le",
         "\xFF\xFE"
         "B\0",
         true, true},
        {"utf16be",
         "\xFE\xFF"
         "\0B",
         true, true},
        {"utf8-plain", "FN:\xE5\xBC\xA0\xE4\xB8\x89\r\n", false, true},
        {"utf8-emoji", "FN:\xF0\x9F\x98\x80\r\n", false, true},
        {"gbk", "FN:\xD5\xC5\xC8\xFD\r\n", false, false},
        {"gbk-lead-c0", "FN:\xC0\xB4\r\n", false, false},
        {"utf8-cut-at-end", "FN:\xE5\xBC", false, false},
        {"ascii-21-lines", asciiThenGbk, false, true},
        {"empty", "", false, true},
    };
    for (const Case &c : cases) {
        // Both flags start as the opposite of what is expected, so a flag the function fails to
        // set shows up as an error.
        bool bom = !c.bom, unicode = !c.unicode;
        EXPECT_TRUE(DetectFileEncoding(write(c.name, c.bytes), bom, unicode)) << c.name;
        EXPECT_EQ(bom, c.bom) << c.name;
        EXPECT_EQ(unicode, c.unicode) << c.name;
    }
    EXPECT_FALSE(IsUTF8File(dir.filePath("missing.vcf")));
}

QList<QStringList> readCards(const char *file, bool *opened = nullptr) {
    VCardFileReader r;
    QList<QStringList> cards;
    const bool ok = r.open(data(file));
    if (opened)
        *opened = ok;
    // The same list is handed to each call, so nextCard() has to replace its contents; if it
    // appended, a card would begin with the lines of the one before. The loop also runs after a
    // failed open, where nextCard() must return false at once.
    QStringList lines;
    while (r.nextCard(lines))
        cards << lines;
    return cards;
}

TEST(VCardReader, DecodesEveryEncoding) {
    struct Case {
        const char *file, *lastName;
        int cards;
    };
    const Case cases[] = {
        {"three.vcf", "FN:王五", 3},     {"three-gbk.vcf", "FN:王五", 3},      {"bom-utf8.vcf", "FN:赵六", 1},
        {"bom-utf16.vcf", "FN:钱七", 1}, {"ascii-then-gbk.vcf", "FN:孙八", 6},
    };
    for (const Case &c : cases) {
        const auto cards = readCards(c.file);
        ASSERT_EQ(cards.size(), c.cards) << c.file;
        EXPECT_EQ(cards.first().first(), "BEGIN:VCARD")
            << c.file << ": the mark is no part of the first line";
        EXPECT_TRUE(cards.last().contains(QString::fromUtf8(c.lastName)))
            << c.file << ": " << s(cards.last().join('|'));
    }
}

TEST(VCardReader, CardsWithoutEndAreKeptApart) {
    const auto cards = readCards("broken-no-end.vcf");
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0], QStringList({"BEGIN:VCARD", "FN:周九", "TEL;CELL:131"}));
    // A new BEGIN closes the card before it, in whatever letter case, and the line is kept as it
    // was written.
    EXPECT_EQ(cards[1], QStringList({"begin:vcard", "FN:吴十"}));
    EXPECT_EQ(cards[2], QStringList({"BEGIN:VCARD", "FN:郑十一"}));
}

TEST(VCardReader, CRLFAndCRAloneEndLinesAlike) {
    QTemporaryDir dir;
    // The BEGIN line is part of what the reader returns, the END line is not.
    const QList<QStringList> expected{{"BEGIN:VCARD", "FN:张三", "TEL;CELL:131"}, {"BEGIN:VCARD", "FN:李四"}};
    struct Case {
        const char *name, *end;
    };
    for (const Case &c : {Case{"lf", "\n"}, Case{"crlf", "\r\n"}, Case{"cr", "\r"}}) {
        const QByteArray e(c.end);
        // Nothing follows the last END:VCARD, so the reader also has to accept a final line
        // without a line end.
        const QByteArray bytes = "BEGIN:VCARD" + e + "FN:\xE5\xBC\xA0\xE4\xB8\x89" + e + "TEL;CELL:131" + e +
                                 "END:VCARD" + e + "BEGIN:VCARD" + e + "FN:\xE6\x9D\x8E\xE5\x9B\x9B" + e +
                                 "END:VCARD";
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".vcf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // f stays in scope while the reader works, so it is closed here by hand; otherwise the
        // bytes could still sit in its buffer.
        f.close();
        VCardFileReader r;
        ASSERT_TRUE(r.open(path));
        EXPECT_TRUE(r.isUnicode()) << c.name;
        QList<QStringList> cards;
        QStringList lines;
        while (r.nextCard(lines))
            cards << lines;
        EXPECT_EQ(cards, expected) << c.name;
    }
}

TEST(VCardReader, BadFilesGiveNoCards) {
    bool opened = true;
    EXPECT_TRUE(readCards("no-such-file.vcf", &opened).isEmpty());
    EXPECT_FALSE(opened);
    // A file can open well and still hold no card: opened turns true again while the list stays
    // empty.
    EXPECT_TRUE(readCards("broken-binary.vcf", &opened).isEmpty());
    EXPECT_TRUE(opened);
}

} // namespace
