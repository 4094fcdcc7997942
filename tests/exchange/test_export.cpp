// The export's files, read back by outside readers (openpyxl, Python's csv and email modules,
// vobject) and by our own import.
#include "ExchangeFixture.h"
#include "ExportWriter.h"
#include "ImportMapping.h"
#include "ImportSource.h"
#include "ImportWriter.h"
#include "Uclass.h"
#include "VCardDriver.h"

#include <QDirIterator>
#include <QTemporaryDir>

using namespace qv;
using qvtest::ExchangeTest;

namespace {

// The exports go to a folder of their own, deleted with the fixture, so whatever is found in it
// was left by the test or by an export.
struct Export : ExchangeTest {
    QTemporaryDir out;
    QString file(const QString &name) const { return out.filePath(name); }

    // Picks the fields in the order of the given names, which becomes the column order in the
    // file, not in the order of the table. A name that matches nothing is caught by the count. An
    // empty list gives no fields, as the vCard runs use it.
    std::vector<TExportField> fields(const QStringList &columns) {
        std::vector<TExportField> all = ReadExportFields(conn()), chosen;
        for (const QString &c : columns)
            for (const TExportField &f : all)
                if (f.column == c)
                    chosen.push_back(f);
        EXPECT_EQ(chosen.size(), static_cast<size_t>(columns.size()));
        return chosen;
    }
    // Exports the whole table through the same two steps throughout: first the list of IDs, then
    // the file from that list. The order by rowid lets the tests expect the sample contacts in
    // rows 1 to 3, after a header in row 0.
    ExportResult run(ExportFormat format, const QString &path, TextEncoding enc = TextEncoding::Utf8,
                     const QStringList &columns = {}, const ExportProgress &progress = {}) {
        ExportOptions o;
        o.format = format;
        o.encoding = enc;
        o.fields = fields(columns);
        // Every contact, in the order they were added.
        const QStringList ids =
            ScopeClientIDs(conn(), ContactSource{ContactScope::All, {}, {}, " ORDER BY rowid", 100});
        return ExportContacts(conn(), ids, 100, o, path, progress);
    }
    // Hidden files are listed too, so that a temporary file left by a stopped export would show.
    // The directory iterator promises no order, hence the sort.
    QStringList leftovers() const {
        QStringList l;
        for (QDirIterator it(out.path(), QDir::Files | QDir::Hidden); it.hasNext();)
            l << QFileInfo(it.next()).fileName();
        l.sort();
        return l;
    }
};

// The three values that look like numbers stand at positions 1 to 3, and the spreadsheet test
// checks the cell type at just these indexes.
const QStringList kColumns{"ClientName", "MobileTel", "IDNumber", "COPost", "COAddress", "Remark"};

} // namespace

TEST_F(Export, FieldsComeFromTheFieldNameTableWithTheirCaptions) {
    const auto all = ReadExportFields(conn());
    // This has to be an ASSERT: front() and all[2] below would read outside a list that is too
    // short.
    ASSERT_GT(all.size(), 60u);
    EXPECT_EQ(all.front().column, "ClientID");
    EXPECT_EQ(all[2].caption, "姓名");
    // These two columns exist in the contact table but are not offered for export.
    for (const TExportField &f : all)
        EXPECT_TRUE(f.column != "IsSelect" && f.column != "RangeEdit") << f.column.toStdString();
}

TEST_F(Export, SpreadsheetKeepsLeadingZerosAndEveryDigit) {
    addSampleContacts();
    const QString path = file("out.xlsx");
    const ExportResult r = run(ExportFormat::Xlsx, path, TextEncoding::Utf8, kColumns);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.written, 3);
    // The script gives the value, the data type and the number format of each cell, since the
    // value alone does not tell how a spreadsheet program will treat the cell.
    const QJsonArray rows = python(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[{"v": c.value, "t": c.data_type, "f": c.number_format} for c in row] for row in ws.iter_rows()]))
)"),
                                   {path})
                                .toArray();
    ASSERT_EQ(rows.size(), 4);
    QStringList header;
    for (const auto &c : rows[0].toArray())
        header << c.toObject()["v"].toString();
    EXPECT_EQ(header, (QStringList{"姓名", "手机", "证件号码", "邮编", "单位地址", "个人备注"}));
    const QJsonArray zhang = rows[1].toArray();
    EXPECT_EQ(s(zhang[1].toObject()["v"]), "013800138000");
    EXPECT_EQ(s(zhang[2].toObject()["v"]), "110101199001011234");
    EXPECT_EQ(s(zhang[3].toObject()["v"]), "010010");
    // A cell's line break is a line feed, as spreadsheet programs keep it.
    EXPECT_EQ(s(zhang[4].toObject()["v"]), "北京市海淀区1号\n2层");
    // Type "s" is a string and "@" the text format. As a number, 013800138000 would lose its zero,
    // and the 18 digits of 110101199001011234 exceed the 15 that spreadsheet programs keep. The
    // text format keeps a value as text when someone edits the cell later.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(s(zhang[c].toObject()["t"]), "s") << c;
        EXPECT_EQ(s(zhang[c].toObject()["f"]), "@") << c;
    }
    EXPECT_EQ(s(rows[2].toArray()[0].toObject()["v"]), "李四");
    EXPECT_EQ(s(rows[3].toArray()[0].toObject()["v"]), "王五");
}

TEST_F(Export, DelimitedTextReadsBackWithPythonCsv) {
    addSampleContacts();
    // Unlike kColumns this list has COName, because the second contact's company holds the
    // character that GBK lacks.
    const QStringList columns{"ClientName", "MobileTel", "COName", "COAddress", "Remark"};
    struct Case {
        const char *name;
        ExportFormat format;
        TextEncoding enc;
        const char *pyEncoding;
        const char *delimiter;
    };
    // Python's utf-8-sig drops the byte order mark on reading. With plain utf-8 the mark would
    // stay glued to the first caption, and 姓名 would not match.
    const Case cases[] = {{"csv-gbk", ExportFormat::Csv, TextEncoding::Gbk, "gbk", ","},
                          {"csv-utf8", ExportFormat::Csv, TextEncoding::Utf8, "utf-8-sig", ","},
                          {"tab-utf8", ExportFormat::Tab, TextEncoding::Utf8, "utf-8-sig", "\t"}};
    for (const Case &c : cases) {
        const QString path = file(QString::fromLatin1(c.name) + ".txt");
        const ExportResult r = run(c.format, path, c.enc, columns);
        ASSERT_TRUE(r.ok) << c.name << r.error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The mark is required for UTF-8 and must be absent for GBK, where its three bytes would
        // be read as text.
        EXPECT_EQ(f.read(3) == "\xEF\xBB\xBF", c.enc == TextEncoding::Utf8) << c.name;
        // The empty newline argument stops Python from turning CR LF into LF, so the break inside
        // the quoted address arrives as it was written.
        const QJsonArray rows = python(QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding=sys.argv[2], newline="") as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3]))))
)"),
                                       {path, c.pyEncoding, c.delimiter})
                                    .toArray();
        ASSERT_EQ(rows.size(), 4) << c.name;
        EXPECT_EQ(rows[0].toArray().toVariantList().size(), 5);
        EXPECT_EQ(s(rows[0].toArray()[0]), "姓名") << c.name;
        const QJsonArray zhang = rows[1].toArray();
        EXPECT_EQ(s(zhang[1]), "013800138000") << c.name;
        EXPECT_EQ(s(zhang[3]), "北京市海淀区1号\r\n2层") << c.name;
        EXPECT_EQ(s(zhang[4]), "说\"好\", 明天见") << c.name;
        const bool gbk = c.enc == TextEncoding::Gbk;
        // In GBK the character becomes one question mark and counts as one lost character,
        // although a QString holds it as two UTF-16 units.
        EXPECT_EQ(s(rows[2].toArray()[2]), gbk ? "?字公司" : "𠀀字公司") << c.name;
        EXPECT_EQ(r.lostCharacters, gbk ? 1 : 0) << c.name;
        EXPECT_EQ(s(rows[3].toArray()[0]), "王五") << c.name;
    }
}

// A field is quoted when it has the delimiter, a quote, a line break or a leading blank, and
// otherwise left bare, the empty one too. Quotes inside are doubled: say "hi" becomes "say
// ""hi""".
TEST_F(Export, DelimitedFieldsQuoteAsRfc4180) {
    const struct {
        const char *in, *out;
    } cases[] = {{"plain", "plain"},       {"a,b", "\"a,b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"a\r\nb", "\"a\r\nb\""}, {" lead", "\" lead\""}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(DelimitedField(QString::fromUtf8(c.in), QLatin1Char(',')), QString::fromUtf8(c.out))
            << c.in;
    // Only the delimiter in use counts: a comma needs no quotes in a tab-separated file, a tab
    // does.
    EXPECT_EQ(DelimitedField("a,b", QLatin1Char('\t')), "a,b");
    EXPECT_EQ(DelimitedField("a\tb", QLatin1Char('\t')), "\"a\tb\"");
}

// An address typed with a line break must not end its property and start lines of its own.
TEST_F(Export, VCardValuesWithLineBreaksStayInTheirCard) {
    addSampleContacts();
    for (ExportFormat f : {ExportFormat::VCard, ExportFormat::VCardWandoujia, ExportFormat::VCard91}) {
        const QString path = file(QStringLiteral("out%1.vcf").arg(int(f)));
        // No columns are passed, yet names, addresses and phones are checked below: the vCard
        // formats choose their fields themselves.
        ASSERT_TRUE(run(f, path).ok);
        // The seven address parts are joined, so the checks hold in whichever part a dialect puts
        // the text. If vobject cannot parse a line, the script ends with an error and python()
        // reports it.
        const QJsonArray cards = python(QStringLiteral(R"(
import json, sys, vobject
out = []
for c in vobject.readComponents(open(sys.argv[1], encoding="utf-8").read()):
    adr = ["|".join(str(getattr(a.value, k)) for k in ("box", "extended", "street", "city", "region", "code", "country"))
           for a in c.contents.get("adr", [])]
    out.append({"fn": c.fn.value, "adr": adr, "names": sorted(c.contents.keys()),
                "tel": [t.value for t in c.contents.get("tel", [])]})
print(json.dumps(out))
)"),
                                        {path})
                                     .toArray();
        ASSERT_EQ(cards.size(), 3) << int(f);
        const QJsonObject zhang = cards[0].toObject();
        EXPECT_EQ(s(zhang["fn"]), "张三");
        ASSERT_EQ(zhang["adr"].toArray().size(), 1) << int(f);
        EXPECT_TRUE(s(zhang["adr"].toArray()[0]).contains("北京市海淀区1号")) << int(f);
        EXPECT_TRUE(s(zhang["adr"].toArray()[0]).contains("2层")) << int(f);
        EXPECT_TRUE(zhang["tel"].toArray().contains(QJsonValue("013800138000")));
        EXPECT_EQ(s(cards[2].toObject()["fn"]), "王五");

        // Our own reader gives the line break back (the 91 dialect puts the address where the reader
        // takes no street from).
        if (f == ExportFormat::VCard91)
            continue;
        // The reader hands out the lines of one card at a time and TVCard parses them. The break
        // has to come back as the CR LF that was stored, not as a bare line feed.
        VCardFileReader reader;
        ASSERT_TRUE(reader.open(path));
        QStringList lines;
        ASSERT_TRUE(reader.nextCard(lines));
        TVCard card;
        card.parse(lines);
        EXPECT_EQ(card.workAddress.street, "北京市海淀区1号\r\n2层") << int(f);
    }
}

TEST_F(Export, MailListLinesAsMailProgramsTakeThem) {
    addSampleContacts();
    addContact("KH-quote", {{"ClientName", "A \"B\""}, {"Email", "ab@example.com"}});
    ExportOptions o;
    o.format = ExportFormat::EmailList;
    const QString path = file("mail.txt");
    // The lines follow the order of the IDs passed, so the contact with quotes in its name comes
    // last.
    ASSERT_TRUE(ExportContacts(conn(), sampleIDs() << "KH-quote", 100, o, path).ok);
    // A line belongs to an address, not to a contact: 李四 has two and gives two lines, 王五 has none
    // and gives none, so four contacts still make four lines. Quotes in a name are escaped with a
    // backslash. The empty part after the last line end is skipped.
    EXPECT_EQ(readFile(path).split("\r\n", Qt::SkipEmptyParts),
              (QStringList{"\"张三\" <zhang@example.com>", "\"李四\" <li@example.com>",
                           "\"李四\" <si@example.com>", "\"A \\\"B\\\"\" <ab@example.com>"}));
    const QJsonArray parsed = python(QStringLiteral(R"(
import json, sys, email.utils
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
print(json.dumps(email.utils.getaddresses(lines)))
)"),
                                     {path})
                                  .toArray();
    // getaddresses gives pairs of name and address, with the quoting undone, so the name must be
    // back to A "B".
    ASSERT_EQ(parsed.size(), 4);
    EXPECT_EQ(s(parsed[1].toArray()[0]), "李四");
    EXPECT_EQ(s(parsed[2].toArray()[1]), "si@example.com");
    EXPECT_EQ(s(parsed[3].toArray()[0]), "A \"B\"");
}

TEST_F(Export, ScopesKeepToTheAccessRange) {
    // The names run against the IDs, so a list sorted by ClientName cannot be confused with one
    // sorted by ClientID. The third contact has range 60, above the level 50 used below.
    addContact("KH-a", {{"ClientName", "b"}}, 0);
    addContact("KH-b", {{"ClientName", "a"}}, 0);
    addContact("KH-hidden", {{"ClientName", "c"}}, 60);
    ContactSource src;
    src.rightsLevel = 50;
    src.orderBy = " ORDER BY ClientName";
    EXPECT_EQ(ScopeClientIDs(conn(), src), (QStringList{"KH-b", "KH-a"}));
    // The class's SQL as the main window builds it, members of a sub-class included.
    conn().exec("INSERT INTO CLASS(ID, PID, Caption, ClassSort, RangeRefer) VALUES(7, 0, '客户', 1, 0)");
    conn().exec("INSERT INTO CLASS(ID, PID, Caption, ClassSort, RangeRefer) VALUES(8, 7, '上海', 1, 0)");
    conn().exec("INSERT INTO CLASSRECORD(CLASSID, CID) VALUES(7, 'KH-a'), (8, 'KH-b'), (7, 'KH-hidden')");
    src.scope = ContactScope::CurrentClass;
    src.classSQL = GetClassSQLEx(conn(), 7, 50, false);
    // KH-b is a member of class 8 only and gets in through its parent 7. KH-hidden is a member of
    // 7 itself and is still left out by its range.
    EXPECT_EQ(ScopeClientIDs(conn(), src), (QStringList{"KH-b", "KH-a"}));
    src.classSQL = GetClassSQLEx(conn(), 8, 50, false);
    EXPECT_EQ(ScopeClientIDs(conn(), src), (QStringList{"KH-b"}));
    // A selection may name a contact outside the range: its row is not read.
    src.scope = ContactScope::Selected;
    src.selectedIDs = {"KH-hidden", "KH-a", "KH-a", "KH-gone"};
    const QStringList ids = ScopeClientIDs(conn(), src);
    ContactRowReader reader(conn(), ids, {"ClientName"}, 50, 1);
    std::vector<QVariant> row;
    QStringList names;
    while (reader.next(row))
        names << row[0].toString();
    EXPECT_EQ(names, QStringList{"b"});
    // Of the four selected IDs KH-a counts once, which leaves three. done() counts IDs worked
    // through, not rows delivered, so progress reaches its end even though only one contact could
    // be read.
    EXPECT_EQ(reader.done(), 3);
}

TEST_F(Export, FailedOrStoppedExportLeavesNoFileAndKeepsTheOld) {
    addSampleContacts();
    // The folder does not exist, so the file cannot be created; the failure must come back as a
    // result with a text.
    const ExportResult missing =
        run(ExportFormat::Csv, file("no-such-dir/out.csv"), TextEncoding::Utf8, kColumns);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    for (ExportFormat f : {ExportFormat::Xlsx, ExportFormat::Csv, ExportFormat::VCard}) {
        const QString path = file(QStringLiteral("old.") + ExportExtension(f));
        {
            // The inner block closes the old file, so its content is on disk before the export
            // starts.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // A callback that returns false stops the export, here once done reaches 2. A stop also
        // leaves ok false; aborted is what tells it from a failure.
        const ExportResult r =
            run(f, path, TextEncoding::Utf8, kColumns, [](int done, int) { return done < 2; });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.aborted);
        // An export that wrote straight into path would have emptied the old file before the stop,
        // so the name may only be taken over once the output is complete.
        EXPECT_EQ(readFile(path), "old") << int(f);
        // Each round adds its own old file, so 1, 2 and 3 files are expected for Xlsx, Csv and
        // VCard. The sum depends on the order of the loop, and any extra file is a remnant.
        EXPECT_EQ(leftovers().size(), 1 + int(f == ExportFormat::Csv) + int(f == ExportFormat::VCard) * 2)
            << leftovers().join(' ').toStdString();
    }
    EXPECT_EQ(leftovers(), (QStringList{"old.csv", "old.vcf", "old.xlsx"}));
}

// A second copy of the program on the same file is not kept from writing while this one exports.
TEST_F(Export, AnotherCopyWritesWhileTheExportRuns) {
    // The IDs are padded to five digits, 42 giving KH00042, so they sort as text in the order of
    // their numbers.
    for (int i = 0; i < 450; ++i)
        addContact(QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')),
                   {{"ClientName", QString::number(i)}});
    ContactSource src;
    const QStringList ids = ScopeClientIDs(conn(), src);
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    bool wrote = false;
    ExportOptions o;
    o.format = ExportFormat::Csv;
    o.fields = fields({"ClientName"});
    const QString path = file("big.csv");
    // The callback runs in the middle of the export, on the same thread, so the write through the
    // second connection happens while rows are still to be read. A read left open across the
    // callback could block it.
    const ExportResult r = ExportContacts(conn(), ids, 100, o, path, [&](int done, int) {
        if (done == 100) {
            // Rows of a later batch: the other copy's change shows in the file.
            other.exec("UPDATE CLIENTINFO SET ClientName = '改过' WHERE ClientID = 'KH00400'");
            wrote = true;
        }
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // If progress never reported exactly 100, the write would be skipped without notice; this line
    // catches that.
    EXPECT_TRUE(wrote);
    EXPECT_EQ(r.written, 450);
    const QStringList lines = readFile(path).split("\r\n", Qt::SkipEmptyParts);
    // The 450 contacts and the header line. With a single column a line is the bare name, so the
    // search for the changed name can compare whole lines.
    ASSERT_EQ(lines.size(), 451);
    EXPECT_TRUE(lines.contains("改过"));
}

TEST_F(Export, CsvAndVCardImportBackWithTheSameValues) {
    addSampleContacts();
    const QStringList columns{"ClientName", "ClientSex", "MobileTel", "COTel",
                              "COName",     "Email",     "IDNumber",  "COPost"};
    // Gives the table as comparable text. Rows are ordered by MobileTel, since the ID is not among
    // the exported columns and cannot be relied on after an import. toString() makes NULL and
    // empty text equal, so an import may store either.
    auto snapshot = [&] {
        QStringList cols;
        for (const QString &c : columns)
            cols << '"' + c + '"';
        QStringList out;
        for (const auto &r :
             conn().rows("SELECT " + cols.join(',') + " FROM CLIENTINFO ORDER BY MobileTel")) {
            QStringList v;
            for (const QVariant &x : r)
                v << x.toString();
            out << v.join('|');
        }
        return out;
    };
    const QStringList before = snapshot();

    const QString csv = file("round.csv");
    ASSERT_TRUE(run(ExportFormat::Csv, csv, TextEncoding::Utf8, columns).ok);
    // With the table emptied, whatever the next snapshot finds can only come from the import.
    conn().exec("DELETE FROM CLIENTINFO");
    ImportTable table;
    ASSERT_TRUE(ParseCSVFile(csv, table));
    ImportMapping mapping;
    // The local fields are loaded first, so that the captions in the file's header have something
    // to be matched with. All eight columns must find their field without help from a user.
    mapping.loadLocalFields(conn());
    mapping.setExternalFields(table.header);
    EXPECT_EQ(mapping.mappedColumns().size(), static_cast<size_t>(columns.size()));
    DuplicateRules rules;
    rules.noCheck = true;
    // The indexes count data rows from 0; the header is kept apart in the table.
    std::vector<int> rows{0, 1, 2};
    ASSERT_TRUE(ImportTableRows(conn(), table, mapping, rules, DuplicateMode::Append, rows, {}).ok);
    EXPECT_EQ(snapshot(), before);

    const QString vcf = file("round.vcf");
    ASSERT_TRUE(run(ExportFormat::VCardWandoujia, vcf).ok);
    const auto addressBefore = conn().scalar("SELECT COAddress FROM CLIENTINFO WHERE ClientName = '张三'");
    conn().exec("DELETE FROM CLIENTINFO");
    ASSERT_TRUE(ImportVCardFile(conn(), vcf, rules).ok);
    // vCard carries no identity-card number or post code.
    const QStringList vcardColumns{"ClientName", "ClientSex", "MobileTel", "COTel", "COName", "Email"};
    // Cuts each row to its first six values. This works because vcardColumns lists the same
    // columns as the start of columns, in the same order; a change to one list must keep that.
    auto cut = [&](const QStringList &rowsIn) {
        QStringList out;
        for (const QString &r : rowsIn)
            out << r.split('|').mid(0, vcardColumns.size()).join('|');
        return out;
    };
    EXPECT_EQ(cut(snapshot()), cut(before));
    EXPECT_EQ(conn().scalar("SELECT COAddress FROM CLIENTINFO WHERE ClientName = '张三'"), addressBefore);
}
