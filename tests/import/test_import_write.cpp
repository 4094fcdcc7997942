// Mapping, duplicate rules and writing of the import on a fresh copy of the shipped database: what
// lands in CLIENTINFO for new rows, updated duplicates and vCard contacts, and that a failing import
// leaves the database as it was.
#include "ImportFixture.h"
#include "ImportMapping.h"
#include "ImportWriter.h"
#include "Udm.h"

#include <gtest/gtest.h>

using namespace qv;
using qvtest::data;

namespace {

std::string s(const QString &t) {
    return t.toStdString();
}

// A table as a source would give it: header captions, then rows.
ImportTable makeTable(const QStringList &header, const std::vector<QStringList> &rows) {
    ImportTable t;
    t.columnCount = static_cast<int>(header.size());
    // An empty caption is not offered but still uses up its column: {"A", "", "B"} gives columns 0
    // and 2, with a columnCount of 3.
    for (int c = 0; c < header.size(); ++c)
        if (!header[c].isEmpty())
            t.header.push_back({header[c], c});
    t.rows = rows;
    return t;
}

// Tests call load() first and write() after it, because write() works on the table and mapping
// that load() leaves here. The database comes from the base fixture through conn().
struct ImportWrite : qvtest::ImportDb {
    ImportMapping mapping;
    ImportTable table;

    // The order matters: setExternalFields() already pairs equal captions, so the local fields
    // have to be there before it. Since both are loaded anew on each call, a test can change
    // CFIELDNAME beforehand, or call load() in a loop, without pairs left from the previous case.
    void load(const QStringList &header, const std::vector<QStringList> &rows) {
        table = makeTable(header, rows);
        mapping.loadLocalFields(conn());
        mapping.setExternalFields(table.header);
    }
    // Row numbers count from 0 and leave out the header. Passing them all as new rows goes round
    // FindDuplicates(), so the writer has to cope by itself with rows that function would have
    // dropped.
    std::vector<int> allRows() const {
        std::vector<int> r;
        for (int i = 0; i < static_cast<int>(table.rows.size()); ++i)
            r.push_back(i);
        return r;
    }
    // Without other arguments, duplicates are updated under the default rules, and no progress
    // function is given.
    ImportResult write(const DuplicateLists &lists, DuplicateMode mode = DuplicateMode::Update,
                       const DuplicateRules &rules = {}) {
        return ImportTableRows(conn(), table, mapping, rules, mode, lists.newRows, lists.duplicateRows, {},
                               today);
    }
    // A fixed day makes the identifiers (KH-20240305-...) and the default InputDate predictable.
    QDate today{2024, 3, 5};
};

// ---- mapping ----

TEST_F(ImportWrite, LocalFieldsAreTheLoadableClientInfoColumns) {
    // A field-name row naming no column never reaches a statement.
    conn().exec("INSERT INTO CFIELDNAME (OldFieldName, DisplayName, ViewSort, IsLoad) VALUES ('x\"; DROP "
                "TABLE CLASS; --', '坏', 1, 0)");
    // Loaded after the insert above, so that the bad row is among those the mapping has to judge.
    mapping.loadLocalFields(conn());
    QStringList fields;
    for (const auto &l : mapping.locals())
        fields << l.field;
    EXPECT_EQ(fields.first(), "AutoID");
    EXPECT_TRUE(fields.contains("ClientName"));
    // Like is also an SQL keyword, and the column must be offered all the same.
    EXPECT_TRUE(fields.contains("Like"));
    for (const char *notLoadable : {"ClientID", "IsSelect", "RangeEdit", "TextColor"})
        EXPECT_FALSE(fields.contains(notLoadable)) << notLoadable;
    EXPECT_TRUE(fields.contains("ClassView"));
    EXPECT_TRUE(fields.contains("InputDate"));
    // The exact number catches the bad row without spelling its name: had it been let through,
    // there would be 69.
    EXPECT_EQ(fields.size(), 68);
}

TEST_F(ImportWrite, ShippedMappingTakesGroupsAndDates) {
    // The group column of a file feeds ClassView, where the automatic classes look for it.
    load({"姓名", "隶属分组", "登记日期"}, {{"张三", "同事/老乡", "2021-03-04"}, {"李四", "", ""}});
    EXPECT_GE(mapping.columnOf("ClassView"), 0);
    EXPECT_GE(mapping.columnOf("InputDate"), 0);
    const ImportResult r = write({allRows(), {}});
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(field("张三", "ClassView"), "同事/老乡");
    EXPECT_EQ(field("张三", "InputDate"), "2021-03-04");
    // Blank cells of mapped columns do not stay blank here: the group falls back to the text for
    // ungrouped records and the date to the day of the import.
    EXPECT_EQ(field("李四", "ClassView"), "未分组记录");
    EXPECT_EQ(field("李四", "InputDate"), "2024-03-05");
}

TEST_F(ImportWrite, AutoMapComparesTrimmedCaptionsExactly) {
    struct Case {
        const char *caption;
        bool maps;
    };
    for (const Case c :
         {Case{"姓名", true}, Case{"  姓名 ", true}, Case{"姓 名", false}, Case{"姓名:", false}}) {
        load({QString::fromUtf8(c.caption)}, {});
        // Both sides are checked. A caption that maps takes column 0 and leaves nothing on offer;
        // one that does not map has to stay on offer so that the user can still drag it.
        EXPECT_EQ(mapping.keyColumn(KeyClientName) == 0, c.maps) << c.caption;
        EXPECT_EQ(mapping.unmappedExternals().empty(), c.maps) << c.caption;
    }
    // The second of two equal captions finds its field taken and stays offered.
    load({"姓名", "手机", "姓名"}, {});
    EXPECT_EQ(mapping.keyColumn(KeyClientName), 0);
    EXPECT_EQ(mapping.keyColumn(KeyMobileTel), 1);
    EXPECT_EQ(mapping.unmappedExternals(), std::vector<int>({2}));
}

TEST_F(ImportWrite, DragsMapAndGiveFieldsBack) {
    load({"名字", "电话", "手机"}, {});
    // 名字 and 电话 are near to local captions but not equal to them, so only 手机, external field 2, is
    // paired by load().
    EXPECT_EQ(mapping.unmappedExternals(), std::vector<int>({0, 1}));
    // map() and unmap() take positions in locals(), not field names, so the position of ClientName
    // is looked up first.
    int nameLocal = -1;
    for (int i = 0; i < static_cast<int>(mapping.locals().size()); ++i)
        if (mapping.locals()[i].field == "ClientName")
            nameLocal = i;
    ASSERT_GE(nameLocal, 0);
    ASSERT_TRUE(mapping.map(1, nameLocal));
    EXPECT_EQ(mapping.keyColumn(KeyClientName), 1);
    // Another external field onto the same local field: the former one comes back.
    ASSERT_TRUE(mapping.map(0, nameLocal));
    EXPECT_EQ(mapping.keyColumn(KeyClientName), 0);
    EXPECT_EQ(mapping.unmappedExternals(), std::vector<int>({1}));
    mapping.unmap(nameLocal);
    EXPECT_EQ(mapping.keyColumn(KeyClientName), -1);
    EXPECT_EQ(mapping.unmappedExternals(), std::vector<int>({0, 1}));
    mapping.unmapAll();
    // The pair that load() made for 手机 goes too, and is not made again: all three external fields
    // are back on offer.
    EXPECT_EQ(mapping.unmappedExternals(), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(mapping.mappedColumns().empty());
    // There are three external fields, so 7 names none of them and must be refused.
    EXPECT_FALSE(mapping.map(7, nameLocal));
}

// ---- duplicate rules ----

TEST_F(ImportWrite, DuplicateListsFollowTheTickedRules) {
    addContact("A1", "Li Lei", "13800138000");
    addContact("A2", "张三", {}, "zs@example.com");
    load({"姓名", "手机", "电子邮件"}, {
                                           {"li lei", "", ""},             // 0: name differs by case only
                                           {"", "13800138000", ""},        // 1: no name: in neither list
                                           {"王五", " 13800138000 ", ""},  // 2: mobile of A1
                                           {"赵六", "", "ZS@example.com"}, // 3: e-mail of A2
                                           {"  ", "", ""},                 // 4: blank name
                                       });
    struct Case {
        const char *name;
        std::vector<KeyField> ticked;
        bool noCheck;
        std::vector<int> fresh, dups;
    };
    // With name and mobile ticked, row 0 meets A1 by name and row 2 meets it by number once the
    // spaces around the number are gone; row 3 is new because only its e-mail is known. Rows 1 and
    // 4 have no usable name and are missing from both lists in every case, even with no checking
    // at all.
    const Case cases[] = {
        {"name only", {KeyClientName}, false, {2, 3}, {0}},
        {"name and mobile", {KeyClientName, KeyMobileTel}, false, {3}, {0, 2}},
        {"e-mail only", {KeyEmail}, false, {0, 2}, {3}},
        {"no rule", {}, false, {0, 2, 3}, {}},
        {"no check", {KeyClientName, KeyMobileTel, KeyEmail}, true, {0, 2, 3}, {}},
    };
    for (const Case &c : cases) {
        DuplicateRules rules;
        // Default rules already match by name, which other tests rely on when they pass {}. Left
        // in place, that tick would make row 0 a duplicate in the "e-mail only" and "no rule"
        // cases.
        rules.check.fill(false);
        for (KeyField k : c.ticked)
            rules[k] = true;
        // noCheck outweighs the ticks: the last case ticks all three keys and still finds no
        // duplicate.
        rules.noCheck = c.noCheck;
        const DuplicateLists lists = FindDuplicates(conn(), table, mapping, rules);
        EXPECT_EQ(lists.newRows, c.fresh) << c.name;
        EXPECT_EQ(lists.duplicateRows, c.dups) << c.name;
    }
}

TEST(MergeFieldText, AppendMode) {
    struct Case {
        const char *existing, *imported, *result;
    };
    // The stored parts come first, and an imported part is added only if no equal one is there
    // yet, so "C,C" adds a single C. Empty parts are skipped. Letter case does not count, and the
    // stored spelling wins. A number written with a comma is two parts like any other text: 0571
    // is found again and only 8888 is added.
    const Case cases[] = {
        {"A,B", "A,C", "A,B,C"},
        {"", "C", "C"},
        {"A,B", "", "A,B"},
        {"A,B", "A,B", "A,B"},
        {"0571,6666", "0571,8888", "0571,6666,8888"},
        {"A", "A,,C", "A,C"},
        {"A", "C,C", "A,C"},
        {"Li", "LI", "Li"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MergeFieldText(QString::fromUtf8(c.existing), QString::fromUtf8(c.imported)),
                  QString::fromUtf8(c.result))
            << c.existing << " + " << c.imported;
}

TEST(ImportDateText, DatesTheColumnAccepts) {
    struct Case {
        const char *text, *date;
    };
    // The year comes first with any of the separators, and a time after the date is dropped. A day
    // that does not exist, such as 30 February, gives empty text instead of moving on into March,
    // and a month-first date is not reinterpreted.
    const Case cases[] = {
        {"1980-05-17", "1980-05-17"},
        {" 1990/2/3 ", "1990-02-03"},
        {"2001.12.1", "2001-12-01"},
        {"19991231", "1999-12-31"},
        {"2024年3月5日", "2024-03-05"},
        {"2024-03-05 08:30:00", "2024-03-05"},
        {"1999-02-30", ""},
        {"not a date", ""},
        {"", ""},
        {"12/31/1999", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImportDateText(QString::fromUtf8(c.text)), QString::fromUtf8(c.date)) << c.text;
}

TEST(ClientIDSequence, StepsTheWholeTrailingNumber) {
    struct Case {
        const char *id, *next;
    };
    // The width of the number is a minimum: 09999 becomes 10000 in five digits, while 99999 grows
    // to six instead of starting again at zero. The hyphen ends the number, so the date before it
    // never changes. An identifier without digits at its end gets 0001 appended.
    const Case cases[] = {
        {"KH-20240305-00001", "KH-20240305-00002"},
        {"KH-20240305-09999", "KH-20240305-10000"},
        {"KH-20240305-99999", "KH-20240305-100000"},
        {"X0007", "X0008"},
        {"ABCD", "ABCD0001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClientIDSequence::stepped(QString::fromUtf8(c.id)), QString::fromUtf8(c.next)) << c.id;
}

// ---- writing new rows ----

TEST_F(ImportWrite, NewRowsTakeTheirCellsByKind) {
    // This has to run before load(), which reads the field list. The checks below still expect the
    // file's cells in these four columns, so taking them cannot depend on IsLoad being set.
    conn().exec("UPDATE CFIELDNAME SET IsLoad = 0 WHERE OldFieldName IN "
                "('ClassView','TextColor','RangeEdit','InputDate')");
    addContact("OLD", "老朋友");
    addContact("KH-20240305-00001", "今天的"); // today's first identifier is taken
    load({"姓名", "生日", "个人备注", "隶属分组", "颜色标志", "查看权限", "登记日期", "单位名称"},
         {
             {"张三", "1980-5-17", "一\x06二", "同事", "255", "3", "2021-3-4",
              "O'Brien \"Bob\"; DROP TABLE CLASS"},
             {"李四", "not a date", "", "", "red", "x", "bad", ""},
         });
    const ImportResult r = write({allRows(), {}});
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(field("张三", "Birthday"), "1980-05-17");
    // The character 0x06 inside a cell stands for a line break and is stored as CR LF.
    EXPECT_EQ(field("张三", "Remark"), "一\r\n二");
    EXPECT_EQ(field("张三", "ClassView"), "同事");
    EXPECT_EQ(field("张三", "TextColor").toInt(), 255);
    EXPECT_EQ(field("张三", "RangeEdit").toInt(), 3);
    EXPECT_EQ(field("张三", "InputDate"), "2021-03-04");
    // Quotes and the semicolon arrive unchanged as part of the value, and the CLASS table checked
    // further down must still exist: cell text is data and never part of a statement.
    EXPECT_EQ(field("张三", "COName"), "O'Brien \"Bob\"; DROP TABLE CLASS");
    // What an unreadable cell becomes depends on the column. A birthday or colour turns to NULL,
    // whereas the view right becomes 0 and the entry date becomes the day of the import.
    EXPECT_TRUE(field("李四", "Birthday").isNull());
    EXPECT_TRUE(field("李四", "Remark").isNull());
    EXPECT_EQ(field("李四", "ClassView"), "未分组记录");
    EXPECT_TRUE(field("李四", "TextColor").isNull());
    EXPECT_EQ(field("李四", "RangeEdit").toInt(), 0);
    EXPECT_EQ(field("李四", "InputDate"), "2024-03-05");
    EXPECT_TRUE(conn().hasTable("CLASS"));

    // Two consecutive rows get free identifiers of today, one apart.
    const QString a = field("张三", "ClientID").toString(), b = field("李四", "ClientID").toString();
    EXPECT_EQ(a, "KH-20240305-00002");
    EXPECT_EQ(b, "KH-20240305-00003");
    // Exactly the imported rows carry IsSelect.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 2);
    // Contacts added by the fixture start out marked, so a 0 here shows that the import cleared
    // the old mark and did not merely leave it alone.
    EXPECT_EQ(field("老朋友", "IsSelect").toInt(), 0);
}

TEST_F(ImportWrite, UnmappedClassViewAndDefaults) {
    // The nameless row is passed on as a new one on purpose, to show that the writer itself leaves
    // it out.
    load({"姓名"}, {{"张三"}, {""}});
    const ImportResult r = write({allRows(), {}});
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.added, 1) << "a row without a name is not imported";
    EXPECT_EQ(field("张三", "ClassView"), "未分组记录");
    EXPECT_EQ(field("张三", "RangeEdit").toInt(), 0);
    EXPECT_EQ(field("张三", "InputDate"), "2024-03-05");
    EXPECT_TRUE(field("张三", "ClientID").toString().startsWith("KH-20240305-"));
}

// ---- updating duplicates ----

TEST_F(ImportWrite, DuplicatesUpdateOrAppend) {
    struct Case {
        const char *name;
        DuplicateMode mode;
        const char *storedRemark, *importedEmail, *importedRemark, *email, *remark;
    };
    const Case cases[] = {
        {"update", DuplicateMode::Update, "旧", "b@x.com", "新", "b@x.com", "新"},
        {"append", DuplicateMode::Append, "旧", "a@x.com,b@x.com", "新", "a@x.com,b@x.com", "旧,新"},
        {"append same note", DuplicateMode::Append, "旧", "", "旧", "a@x.com", "旧"},
        {"update with blanks keeps", DuplicateMode::Update, "旧", "", "  ", "a@x.com", "旧"},
        {"append onto empty note", DuplicateMode::Append, "", "c@x.com", "新", "a@x.com,c@x.com", "新"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the contact of the previous case would still be there, and being the
        // earlier row of the same name it would be the one updated.
        conn().exec("DELETE FROM CLIENTINFO");
        addContact("A1", "张三", "138", "a@x.com", QString::fromUtf8(c.storedRemark));
        load({"姓名", "电子邮件", "个人备注"},
             {{"张三", QString::fromUtf8(c.importedEmail), QString::fromUtf8(c.importedRemark)}});
        const DuplicateLists lists = FindDuplicates(conn(), table, mapping, {});
        ASSERT_EQ(lists.duplicateRows.size(), 1u);
        const ImportResult r = write(lists, c.mode);
        ASSERT_TRUE(r.ok) << s(r.error);
        EXPECT_EQ(r.updated, 1);
        // The stored row is changed in place; a second row for 张三 would mean that the duplicate
        // had been added as new.
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
        EXPECT_EQ(field("张三", "Email").toString(), QString::fromUtf8(c.email));
        EXPECT_EQ(field("张三", "Remark").toString(), QString::fromUtf8(c.remark));
        EXPECT_EQ(field("张三", "MobileTel"), "138") << "an unmapped column is left alone";
        EXPECT_EQ(field("张三", "IsSelect").toInt(), 1);
    }
}

TEST_F(ImportWrite, DuplicateLookupUsesTheTickedRules) {
    addContact("A1", "张三", "13800138000");
    addContact("A2", "张三", "13900000000");
    addContact("A3", "李四", "13700000000");
    // The name rule is ticked by default, so from here on both name and mobile count.
    DuplicateRules rules;
    rules[KeyMobileTel] = true;
    // Row 0 has no mobile: matched by its name only, the earliest 张三. Row 1 matches A3 by its mobile,
    // whatever its name says.
    load({"姓名", "手机", "单位名称"}, {{"张三", "", "甲公司"}, {"张小三", "13700000000", "乙公司"}});
    const DuplicateLists lists = FindDuplicates(conn(), table, mapping, rules);
    ASSERT_EQ(lists.duplicateRows, std::vector<int>({0, 1}));
    // The same rules go in again, because duplicateRows holds row numbers of the file and not the
    // contacts they matched; the writer looks for the stored row once more. With other rules it
    // could pick another contact, or none for row 1, whose name is not stored.
    const ImportResult r = write(lists, DuplicateMode::Update, rules);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(value("SELECT COName FROM CLIENTINFO WHERE ClientID = 'A1'"), "甲公司");
    EXPECT_TRUE(value("SELECT COName FROM CLIENTINFO WHERE ClientID = 'A2'").isNull());
    EXPECT_EQ(value("SELECT COName FROM CLIENTINFO WHERE ClientID = 'A3'"), "乙公司");
    // The name is a mapped column like the others, so a match by mobile number also renames the
    // stored contact.
    EXPECT_EQ(value("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'A3'"), "张小三");
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 2);
}

TEST_F(ImportWrite, DuplicateGoneBeforeWritingIsNotWritten) {
    addContact("A1", "张三");
    load({"姓名", "手机"}, {{"张三", "138"}});
    const DuplicateLists lists = FindDuplicates(conn(), table, mapping, {});
    // Deleted between the check and the writing, as can happen while the wizard is open.
    conn().exec("DELETE FROM CLIENTINFO");
    const ImportResult r = write(lists);
    ASSERT_TRUE(r.ok);
    // A duplicate whose contact has gone is counted on its own and is not turned into a new row;
    // the import as a whole still succeeds.
    EXPECT_EQ(r.notFound, 1);
    EXPECT_EQ(r.updated, 0);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 0);
}

TEST_F(ImportWrite, DuplicateMatchesARowTheSameImportAdds) {
    // The wizard's lists are older than the database: the stored 张三 is gone, so row 1 takes the
    // 张三 this import adds from row 0; 李四 still matches the stored row, not the one row 2 adds.
    addContact("A1", "张三");
    addContact("A2", "李四");
    // The lists to go with these rows are written by hand further down: 0 and 2 as new, 1 and 3 as
    // duplicates.
    load({"姓名", "手机"}, {{"张三", "138"}, {"张三", "139"}, {"李四", "137"}, {"李四", "136"}});
    conn().exec("DELETE FROM CLIENTINFO WHERE ClientID = 'A1'");
    for (DuplicateMode mode : {DuplicateMode::Update, DuplicateMode::Append}) {
        SCOPED_TRACE(mode == DuplicateMode::Update ? "update" : "append");
        // Removes what the previous mode added, so that both modes start from A2 alone.
        conn().exec("DELETE FROM CLIENTINFO WHERE ClientID <> 'A2'");
        // Otherwise the append pass would find 136 already stored by the update pass, and merging
        // an equal part changes nothing, so the check on A2 would pass without any writing.
        conn().exec("UPDATE CLIENTINFO SET MobileTel = NULL");
        const ImportResult r = write({{0, 2}, {1, 3}}, mode);
        ASSERT_TRUE(r.ok) << s(r.error);
        EXPECT_EQ(r.added, 2);
        EXPECT_EQ(r.updated, 2);
        EXPECT_EQ(r.notFound, 0);
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE ClientName = '张三'"), 1);
        // Row 0 brings 138 and row 1 then meets that new contact: update replaces the number with
        // 139, append joins the two.
        EXPECT_EQ(field("张三", "MobileTel").toString(), mode == DuplicateMode::Update ? "139" : "138,139");
        EXPECT_EQ(value("SELECT MobileTel FROM CLIENTINFO WHERE ClientID = 'A2'"), "136");
        EXPECT_EQ(value("SELECT MobileTel FROM CLIENTINFO WHERE ClientName = '李四' AND ClientID <> 'A2'"),
                  "137");
    }
}

// ---- failure and abort ----

TEST_F(ImportWrite, FailingImportLeavesTheDatabaseAsItWas) {
    addContact("A1", "张三", "138", "a@x.com");
    // The trigger refuses a single row by its name, which makes the import fail although the other
    // two rows are acceptable.
    conn().exec("CREATE TRIGGER boom BEFORE INSERT ON CLIENTINFO WHEN NEW.ClientName = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    load({"姓名", "电子邮件"}, {{"张三", "b@x.com"}, {"李四", ""}, {"boom", ""}});
    const DuplicateLists lists = FindDuplicates(conn(), table, mapping, {});
    const ImportResult r = write(lists);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("refused by test")) << s(r.error);
    // 李四 was acceptable and still must not stay: one refused row undoes the whole import,
    // including the new e-mail of 张三.
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    EXPECT_EQ(field("张三", "Email"), "a@x.com");
    EXPECT_EQ(field("张三", "IsSelect").toInt(), 1) << "IsSelect flags are rolled back too";
}

TEST_F(ImportWrite, AbortKeepsTheRowsWritten) {
    load({"姓名"}, {{"一"}, {"二"}, {"三"}, {"四"}});
    // The progress function gets the number of rows done and stops the import by returning false.
    // Here it does so at 2, and the two rows written by then are kept. A stop is no failure: ok
    // stays true and aborted tells the difference.
    const ImportResult r = ImportTableRows(
        conn(), table, mapping, {}, DuplicateMode::Update, allRows(), {},
        [](int done, int) { return done < 2; }, today);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 2);
}

// ---- vCard ----

TEST_F(ImportWrite, VCardFileAddsTwoAndUpdatesOne) {
    // 王五 is the contact that the file updates by name; A2 is not in the file and shows what
    // happens to the others.
    addContact("A1", "王五", "13000000000", {}, "旧的");
    addContact("A2", "别人");
    for (const char *file : {"three.vcf", "three-gbk.vcf"}) {
        SCOPED_TRACE(file);
        // A1 is not put back between the files, so the second one updates a contact that already
        // holds the values of the first. Its result has to be the same.
        conn().exec("DELETE FROM CLIENTINFO WHERE ClientID NOT IN ('A1','A2')");
        const ImportResult r = ImportVCardFile(conn(), data(file), {}, {}, today);
        ASSERT_TRUE(r.ok) << s(r.error);
        EXPECT_EQ(r.added, 2);
        EXPECT_EQ(r.updated, 1);
        EXPECT_EQ(field("张三", "MobileTel"), "13800138000");
        EXPECT_EQ(field("张三", "Email"), "zs@example.com");
        EXPECT_EQ(field("张三", "Birthday"), "1980-05-17");
        EXPECT_EQ(field("张三", "ClientSex"), "男");
        EXPECT_EQ(field("张三", "InputDate"), "2024-03-05");
        EXPECT_EQ(field("张三", "RangeEdit").toInt(), 0);
        EXPECT_EQ(field("四李", "COName"), "华为技术 研发部") << "given name followed by family name";
        EXPECT_EQ(field("四李", "COTel"), "010-1234");
        EXPECT_EQ(field("四李", "ClassView"), "同事");
        EXPECT_EQ(field("王五", "ClientID"), "A1");
        // The stored note 旧的 is gone: a value from a card replaces the stored one and is not
        // appended to it.
        EXPECT_EQ(field("王五", "Remark"), "记得\r\n回电");
        EXPECT_EQ(field("王五", "MobileTel"), "13000000000") << "what the card lacks stays";
        EXPECT_TRUE(field("王五", "Birthday").isNull()) << "a birthday the column refuses is skipped";
        EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 3);
        // The contact was marked when it was added, and loses the mark because no card of the file
        // concerns it.
        EXPECT_EQ(field("别人", "IsSelect").toInt(), 0);
        EXPECT_NE(field("张三", "ClientID"), field("四李", "ClientID"));
    }
}

TEST_F(ImportWrite, VCardRulesDecideWhatIsADuplicate) {
    addContact("A1", "王五", "13800138000");
    struct Case {
        const char *name;
        std::vector<KeyField> ticked;
        bool noCheck;
        int added, updated;
    };
    // Added and updated sum to the three cards of the file in each case. With mobile alone ticked,
    // the card of 张三 takes A1 by its number, and the card of 王五 is then added as new, since equal
    // names no longer count.
    const Case cases[] = {
        {"name", {KeyClientName}, false, 2, 1},
        {"mobile matches 张三 to 王五's row", {KeyMobileTel}, false, 2, 1},
        {"no rule", {}, false, 3, 0},
        {"no check", {KeyClientName}, true, 3, 0},
    };
    for (const Case &c : cases) {
        conn().exec("DELETE FROM CLIENTINFO WHERE ClientID <> 'A1'");
        // A card that matches by mobile can rename A1, so its name and number are put back before
        // each case. The delete above has left no other row, which is why no condition is needed.
        conn().exec("UPDATE CLIENTINFO SET ClientName = '王五', MobileTel = '13800138000'");
        DuplicateRules rules;
        rules.check.fill(false);
        for (KeyField k : c.ticked)
            rules[k] = true;
        rules.noCheck = c.noCheck;
        const ImportResult r = ImportVCardFile(conn(), data("three.vcf"), rules, {}, today);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.added, c.added) << c.name;
        EXPECT_EQ(r.updated, c.updated) << c.name;
    }
}

TEST_F(ImportWrite, VCardEmptyValuesNeverEraseStoredOnes) {
    // A card without a name matched by its mobile number keeps the stored name.
    addContact("A1", "张三", "13800138000", "old@example.com", "备注");
    DuplicateRules rules;
    // Adds mobile to the default name rule; the nameless card can be matched by nothing else.
    rules[KeyMobileTel] = true;
    const ImportResult r = ImportVCardFile(conn(), data("nameless.vcf"), rules, {}, today);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(value("SELECT ClientName FROM CLIENTINFO WHERE ClientID = 'A1'"), "张三");
    // The e-mail does change, which shows that the card was written and that the name and note
    // survived for being absent from it.
    EXPECT_EQ(field("张三", "Email"), "new@example.com");
    EXPECT_EQ(field("张三", "Remark"), "备注");
    EXPECT_EQ(field("张三", "IsSelect").toInt(), 1);
    // The stored name still finds the row afterwards.
    const ImportResult again = ImportVCardFile(conn(), data("three.vcf"), rules, {}, today);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(field("张三", "ClientID"), "A1");
}

TEST_F(ImportWrite, VCardCardsOfOneFileMatchEachOther) {
    // The second card of the same name updates the row the first one added.
    const ImportResult r = ImportVCardFile(conn(), data("broken-no-end.vcf"), {}, {}, today);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.added, 3);
    // Reading the file again finds the three names stored by the first run, so it updates three
    // contacts and the table does not grow.
    const ImportResult again = ImportVCardFile(conn(), data("broken-no-end.vcf"), {}, {}, today);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.updated, 3);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 3);
}

TEST_F(ImportWrite, VCardFailuresChangeNothing) {
    addContact("A1", "别人");
    const ImportResult missing = ImportVCardFile(conn(), data("no-such-file.vcf"), {}, {}, today);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    // 王五 stands on the last card of the file, so the two before it have been read without trouble
    // when the row is refused, and they must vanish with it.
    conn().exec("CREATE TRIGGER boom BEFORE INSERT ON CLIENTINFO WHEN NEW.ClientName = '王五' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const ImportResult r = ImportVCardFile(conn(), data("three.vcf"), {}, {}, today);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 1);
    // Still marked as at the start: clearing the old marks belongs to the same transaction as the
    // rows and is undone with them.
    EXPECT_EQ(field("别人", "IsSelect").toInt(), 1);
}

// ---- classes ----

TEST_F(ImportWrite, AssignClassToSelectedLinksTheMarkedRows) {
    addClass(5, 0, "同事");
    addContact("A1", "新来的");
    addContact("A2", "老同学");
    addContact("A3", "已在组");
    addContact("A4", "没选中");
    // The marked contacts start in three different states. The text for ungrouped records is
    // replaced by the class name, another class keeps its place and gets the new one after a
    // slash, and a contact already in the class keeps its text as it is.
    conn().exec("UPDATE CLIENTINFO SET ClassView = '未分组记录' WHERE ClientID = 'A1'");
    conn().exec("UPDATE CLIENTINFO SET ClassView = '朋友' WHERE ClientID = 'A2'");
    conn().exec("UPDATE CLIENTINFO SET ClassView = '同事' WHERE ClientID = 'A3'");
    // A3 is linked beforehand, to show that assigning the class again adds no second link.
    conn().exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (5, 'A3')");
    conn().exec("UPDATE CLIENTINFO SET IsSelect = 0 WHERE ClientID = 'A4'");
    QString message;
    ASSERT_TRUE(AssignClassToSelected(conn(), 5, message)) << s(message);
    EXPECT_EQ(field("新来的", "ClassView"), "同事");
    EXPECT_EQ(field("老同学", "ClassView"), "朋友/同事");
    EXPECT_EQ(field("已在组", "ClassView"), "同事");
    // Two new links for A1 and A2 plus the one A3 already had; a repeated link would make it 4.
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = 5"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CID = 'A4'"), 0);

    // No class 99 exists, so the call has to return false and explain itself in message.
    EXPECT_FALSE(AssignClassToSelected(conn(), 99, message));
    EXPECT_FALSE(message.isEmpty());
    // Stopped half way: nothing of it stays.
    addClass(6, 0, "客户");
    // Three contacts are marked and the function stops at the second. Unlike a stopped import,
    // which keeps its rows, a stopped assignment returns false and takes back the links already
    // made.
    EXPECT_FALSE(AssignClassToSelected(conn(), 6, message, [](int done, int) { return done < 2; }));
    EXPECT_EQ(count("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = 6"), 0);
}

} // namespace
