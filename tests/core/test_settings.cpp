// Config.ini: the value rule, reading and writing, and the typed key table over the Udm switches.
#include "Text.h"
#include "Udm.h"
#include "Usettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Points the global AppPath at a fresh temporary folder for each test, so that loads and saves
// which find their file through ConfigFilePath() work on a Config.ini the test controls. The
// settings are plain globals shared by the whole test process, so the fixture has to put back the
// path, the read-only flag and the setting values as well.
struct SettingsTest : ::testing::Test {
    QTemporaryDir dir;
    QString savedAppPath;
    bool savedReadOnly = false;

    void SetUp() override {
        savedAppPath = AppPath;
        savedReadOnly = ReadOnlyMedia;
        // QTemporaryDir::path() comes without a trailing slash, while AppPath is kept with one.
        AppPath = dir.path() + QLatin1Char('/');
        // With ReadOnlyMedia set, a load does not store LastBakDate, so the tests must not inherit
        // that state from an earlier one.
        ReadOnlyMedia = false;
    }
    void TearDown() override {
        // Back to the table's defaults for the tests that follow.
        IniFile none(dir.filePath("defaults.ini"));
        // No test creates defaults.ini, so each key falls back to its default. This runs while
        // AppPath still names the temporary folder, so that a date the load may store cannot land
        // in the folder of the saved path.
        LoadSettingsTable(none);
        AppPath = savedAppPath;
        ReadOnlyMedia = savedReadOnly;
    }
    QString file(const char *name = "Config.ini") { return dir.filePath(QString::fromLatin1(name)); }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this helper,
    // not the calling test. The QFile destructor flushes and closes the file before the caller
    // reads it.
    void put(const QByteArray &bytes, const char *name = "Config.ini") {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, so a test on its content fails as an
    // ordinary expectation.
    QByteArray bytesOf(const char *name = "Config.ini") {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

// The order of the steps shows in a"b;c"d;e: the quotes shield the first semicolon, the cut falls
// at the second, and a"b;c"d keeps its quotes because they do not enclose the whole value. ""x""
// loses one outer pair and becomes "x", while a lone quote stays, since a pair needs two
// characters.
TEST(IniValueRule, CutAtSemicolonOutsideQuotesTrimAndUnquote) {
    const struct {
        const char *raw, *value;
    } cases[] = {
        {"abc", "abc"},
        {"  abc  ", "abc"},
        {"abc ; comment", "abc"},
        {"abc;comment", "abc"},
        {"; only a comment", ""},
        {"\"a;b\" ; comment", "a;b"},
        {"  \"  padded  \"  ", "  padded  "},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"open", "\"open"},
        {"\"\"x\"\"", "\"x\""},
        {"a\"b;c\"d;e", "a\"b;c\"d"},
        {"sound\\remind.wav", "sound\\remind.wav"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IniFile::decodeValue(QString::fromUtf8(c.raw)), QString::fromUtf8(c.value)) << c.raw;
}

TEST_F(SettingsTest, ReadsTypedValuesAndFallsBackToDefaults) {
    put("; settings\n"
        "[Path]\n"
        "WindowState = wsMaximized ; set by the window\n"
        "Top=-25\n"
        "Left= 12abc\n"
        "Height=\n"
        "[others]\n"
        "isWav=2\n"
        "IsRemind=0\n"
        "IsRunOne=yes\n"
        "WavPath=\"C:\\a;b.wav\"\n"
        "LastBakDate=2025-02-03\n"
        "BadDate=2025-13-40\n"
        "Top=99\n");
    IniFile ini(file());
    EXPECT_EQ(ini.readString("Path", "WindowState", "x"), "wsMaximized");
    EXPECT_EQ(ini.readInteger("PATH", "top", 10), -25);
    // "12abc" is not cut down to 12: text that is not wholly a number counts as no number, and the
    // default 10 comes back.
    EXPECT_EQ(ini.readInteger("Path", "Left", 10), 10);
    // Height= is present but empty. As an integer it gives the default 554, as a string it gives
    // the empty text, because readString falls back just for a missing key.
    EXPECT_EQ(ini.readInteger("Path", "Height", 554), 554);
    EXPECT_EQ(ini.readString("Path", "Height", "d"), "");
    EXPECT_EQ(ini.readInteger("Path", "Width", 792), 792);
    // The stored 2 counts as true. The file spells the names [others] and isWav, so this also
    // relies on lookups that ignore case.
    EXPECT_TRUE(ini.readBool("Others", "IsWav", false));
    EXPECT_FALSE(ini.readBool("Others", "IsRemind", true));
    // "yes" is not a number. Reading the same key with opposite defaults shows that the default is
    // returned both times, not a fixed answer.
    EXPECT_TRUE(ini.readBool("Others", "IsRunOne", true));
    EXPECT_FALSE(ini.readBool("Others", "IsRunOne", false));
    EXPECT_EQ(ini.readString("Others", "WavPath"), "C:\\a;b.wav");
    EXPECT_EQ(ini.readDate("Others", "LastBakDate", {}), QDate(2025, 2, 3));
    // Month 13 and day 40 make no valid date, so the default is returned instead of an invalid
    // QDate.
    EXPECT_EQ(ini.readDate("Others", "BadDate", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(ini.readInteger("Others", "Top", 0), 99); // a key belongs to its own section
    EXPECT_EQ(ini.readString("Missing", "Key", "def"), "def");
    EXPECT_TRUE(ini.sectionExists("OTHERS"));
    EXPECT_FALSE(ini.sectionExists("View"));

    // A file that does not exist behaves like an empty one: opening it is no error, and each read
    // gives its default.
    IniFile missing(file("none.ini"));
    EXPECT_EQ(missing.readInteger("Path", "Top", 10), 10);
    EXPECT_FALSE(missing.valueExists("Path", "Top"));
}

TEST_F(SettingsTest, GbkFileIsReadAndWrittenBackAsUtf8) {
    put(toGbk(QStringLiteral("[Custom]\nEdit1=手机 ; 号码\n")));
    IniFile ini(file());
    EXPECT_EQ(ini.readString("Custom", "Edit1"), QStringLiteral("手机"));
    ini.writeString("Custom", "Edit2", QStringLiteral("电话"));
    ASSERT_TRUE(ini.updateFile());
    const QByteArray bytes = bytesOf();
    // One line left in GBK would make the whole file invalid UTF-8, so this covers the old lines
    // as well as the new one. Reading Edit1 from a new IniFile then shows that its text survived
    // the conversion.
    EXPECT_TRUE(isUtf8(bytes));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Edit2=电话").toUtf8()));
    EXPECT_EQ(IniFile(file()).readString("Custom", "Edit1"), QStringLiteral("手机"));
}

TEST_F(SettingsTest, WritesReadBackExactlyAndKeepTheRestOfTheFile) {
    put("; keep me\n[Path]\nTop=1\n\n[Line]\nRank=ClientSName\n");
    // Written bare, several of these would be changed by the read rule: "a;b" would be cut to "a",
    // the outer spaces trimmed and the outer quotes removed. The writer has to quote them so that
    // decoding gives the same text back.
    const QStringList texts{"plain", "a;b", " lead and trail ", "\"quoted\"", "张三;李四", "", "A%.4d"};
    {
        IniFile ini(file());
        for (int i = 0; i < texts.size(); ++i)
            ini.writeString("Texts", QStringLiteral("t%1").arg(i), texts[i]);
        ini.writeBool("Path", "Flag", true);
        ini.writeBool("Path", "Off", false);
        ini.writeInteger("Path", "Top", -7);
        ini.writeDate("Path", "Day", QDate(2026, 1, 5));
        // A value occupies one line of the file, so a line break cannot be stored. The pair \r\n
        // turns into a single space and the text reads back as "one two".
        ini.writeString("Path", "Multi", "one\r\ntwo");
        EXPECT_EQ(ini.readInteger("Path", "Top", 0), -7); // the copy sees its writes at once
        ASSERT_TRUE(ini.updateFile());
        EXPECT_FALSE(ini.isModified());
    }
    // A new IniFile reads from the disk, so these checks do not rest on what the writing object
    // still holds in memory.
    IniFile back(file());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back.readString("Texts", QStringLiteral("t%1").arg(i), "?"), texts[i]) << i;
    EXPECT_TRUE(back.readBool("Path", "Flag", false));
    EXPECT_FALSE(back.readBool("Path", "Off", true));
    EXPECT_EQ(back.readInteger("Path", "Top", 0), -7);
    EXPECT_EQ(back.readDate("Path", "Day", {}), QDate(2026, 1, 5));
    EXPECT_EQ(back.readString("Path", "Multi"), "one two");
    EXPECT_EQ(back.readString("Line", "Rank"), "ClientSName");
    const QByteArray bytes = bytesOf();
    // Top is replaced on its own line, and the comment above the section keeps its place. The new
    // keys join the existing [Path], which is why the header is counted once below.
    EXPECT_TRUE(bytes.startsWith("; keep me\n[Path]\nTop=-7\n"));
    EXPECT_TRUE(bytes.contains("Flag=1\n"));
    EXPECT_TRUE(bytes.contains("Day=2026-01-05\n"));
    EXPECT_EQ(bytes.count("[Path]"), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"}); // no temporary left
}

TEST_F(SettingsTest, UpdateKeepsKeysWrittenMeanwhileAndReportsFailure) {
    // Both objects are opened before the file exists, so second knows nothing of the Top that
    // first stores. Its updateFile() must apply its own change to the file as it is now; writing
    // out its whole old copy would lose Top=5.
    IniFile first(file());
    IniFile second(file());
    first.writeInteger("FPath", "Top", 5);
    ASSERT_TRUE(first.updateFile());
    second.writeInteger("FPath", "Left", 6);
    ASSERT_TRUE(second.updateFile());
    IniFile back(file());
    EXPECT_EQ(back.readInteger("FPath", "Top", 0), 5);
    EXPECT_EQ(back.readInteger("FPath", "Left", 0), 6);

    IniFile nowhere(dir.filePath("no/such/folder/Config.ini"));
    EXPECT_TRUE(nowhere.updateFile()); // nothing to store
    nowhere.writeInteger("Path", "Top", 1);
    // The same call succeeded without changes; with one pending, the absent folder makes it fail.
    EXPECT_FALSE(nowhere.updateFile());
}

TEST_F(SettingsTest, FirstStartGivesTheTableDefaultsAndWritesLastBakDate) {
    // Values that differ from the defaults are set first, so the checks below pass only if the
    // load really assigns each of these settings.
    FontSize = 11, BakNumber = 7, DlgAutoCloseTime = 3, IsRunOne = false, WavPath = "x", DefaultViewPage = 4;
    LoadSettingsTable();
    EXPECT_EQ(FontSize, 9);
    EXPECT_EQ(BakNumber, 2);
    EXPECT_EQ(BakPath, "DatBak");
    EXPECT_EQ(DlgAutoCloseTime, 10);
    EXPECT_TRUE(IsRunOne);
    EXPECT_EQ(WavPath, "sound/remind.wav");
    EXPECT_EQ(DefaultViewPage, 0);
    EXPECT_EQ(AutoIDFormat, "A%.4d");
    EXPECT_EQ(RemindDays, 7);
    EXPECT_EQ(RemindMinutes, 5);
    // No date is stored yet, so the load takes today's and writes it to Config.ini at once, which
    // the next check reads from the disk.
    EXPECT_EQ(LastBakDate, QDate::currentDate());
    EXPECT_EQ(IniFile(ConfigFilePath()).readString("Others", "LastBakDate"), DateToStr(QDate::currentDate()));

    // The window's own keys by name, with their defaults.
    IniFile ini(ConfigFilePath());
    EXPECT_EQ(ReadSetting(ini, "Path", "WindowState").toString(), "wsNormal");
    EXPECT_EQ(ReadSetting(ini, "Path", "Top").toInt(), 10);
    EXPECT_EQ(ReadSetting(ini, "Path", "Height").toInt(), 554);
    EXPECT_EQ(ReadSetting(ini, "Path", "Width").toInt(), 792);
    EXPECT_EQ(SkinName(ReadSetting(ini, "View", "Skin").toInt()), "Office11Adaptive");
    EXPECT_EQ(ReadSetting(ini, "View", "PageStyle").toInt(), 6);
    EXPECT_TRUE(ReadSetting(ini, "FloatForm", "Enable").toBool());
    EXPECT_FALSE(ReadSetting(ini, "CalendarBar", "Enable").toBool());
    EXPECT_TRUE(ReadSetting(ini, "View", "TabAttachment").toBool());
    EXPECT_EQ(ReadSetting(ini, "Custom", "Edit4").toString(), "COFax");
    // An unknown key is an error of the caller and throws, unlike FindSetting, which returns
    // nullptr for one.
    EXPECT_THROW(ReadSetting(ini, "View", "NoSuchKey"), std::out_of_range);
}

TEST_F(SettingsTest, SpecialCases) {
    put("[View]\nsFont=14\nSkin=8\nDefaultViewPage=70000\n[DBAct]\nBakNumber=12\n[Others]\nDlgAutoCloseTime="
        "abc\n"
        "LastBakDate=2024-06-01\n");
    const QByteArray before = bytesOf();
    LoadSettingsTable();
    // A value outside its range is replaced, not moved to the nearest limit: sFont=14 gives 9 and
    // not 12, BakNumber=12 gives 1 and not 10.
    EXPECT_EQ(FontSize, 9);
    EXPECT_EQ(BakNumber, 1);
    EXPECT_EQ(DefaultViewPage, 0);
    EXPECT_EQ(DlgAutoCloseTime, 10);
    EXPECT_EQ(LastBakDate, QDate(2024, 6, 1));
    EXPECT_EQ(bytesOf(), before); // LastBakDate present: nothing written
    IniFile ini(ConfigFilePath());
    EXPECT_EQ(SkinName(ReadSetting(ini, "View", "Skin").toInt()), "Default");

    // Pairs around the limits: font sizes 9 and 12 are kept, 8 and 13 give 9. A backup count of 10
    // is kept, 11 gives 1, and -3 gives 0.
    const struct {
        const char *font;
        int size;
        const char *bak;
        int number;
    } rows[] = {
        {"9", 9, "1", 1}, {"12", 12, "10", 10}, {"8", 9, "11", 1}, {"13", 9, "0", 0}, {"x", 9, "-3", 0}};
    for (const auto &r : rows) {
        // t is not stored with updateFile(), so each row works on values held in memory.
        IniFile t(file("t.ini"));
        t.writeString("View", "sFont", r.font);
        t.writeString("DBAct", "BakNumber", r.bak);
        EXPECT_EQ(ReadSetting(t, "View", "sFont").toInt(), r.size) << r.font;
        EXPECT_EQ(ReadSetting(t, "DBAct", "BakNumber").toInt(), r.number) << r.bak;
    }
    EXPECT_EQ(SkinName(0), "OfficeXP");
    EXPECT_EQ(SkinName(6), "Office2007");
    EXPECT_EQ(SkinName(10), "Default");
    // With 800 as the second argument, 900 is reduced to 160, a fifth of 800, while 200 is kept.
    EXPECT_EQ(TreeWidthFor(900, 800), 160);
    EXPECT_EQ(TreeWidthFor(200, 800), 200);
}

TEST_F(SettingsTest, ReadOnlyMediaWritesNothingAtLoad) {
    ReadOnlyMedia = true;
    // The date is still set in memory; just the write is left out, so not even an empty Config.ini
    // appears.
    LoadSettingsTable();
    EXPECT_EQ(LastBakDate, QDate::currentDate());
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
}

TEST_F(SettingsTest, OptionsRoundTripLeavesTheLayoutKeysAlone) {
    put("[Others]\nisConColor=0\n");
    LoadSettingsTable();
    DlgAutoCloseTime = 3, BakPath = "备份;目录", IsRunOne = false, FindViewCode = 2, RemindDays = 30;
    isConColor = true; // a key of the window's save, not of the options
    ASSERT_TRUE(SaveOptionsTable());
    // The globals are changed again before the load, otherwise the checks would pass on values
    // that had not left memory.
    DlgAutoCloseTime = 0, BakPath.clear(), IsRunOne = true, FindViewCode = 0, RemindDays = 0;
    LoadSettingsTable();
    EXPECT_EQ(DlgAutoCloseTime, 3);
    EXPECT_EQ(BakPath, "备份;目录");
    EXPECT_FALSE(IsRunOne);
    EXPECT_EQ(FindViewCode, 2);
    EXPECT_EQ(RemindDays, 30);
    // The file still holds isConColor=0. Had the options save written the true set above, this
    // load would bring it back as true.
    EXPECT_FALSE(isConColor);

    IniFile ini(ConfigFilePath());
    WriteBackupFiles(ini, {"/b/2.pim", "/b/1.pim"}, 3);
    ASSERT_TRUE(ini.updateFile());
    // Two names are written for three places: the order is kept, and the unused third place reads
    // as an empty string.
    EXPECT_EQ(ReadBackupFiles(IniFile(ConfigFilePath()), 3), (QStringList{"/b/2.pim", "/b/1.pim", ""}));
}

TEST(SettingsTable, KeysAreUniqueAndTypedDefaultsMatch) {
    QStringList seen;
    for (const SettingKey &k : SettingsTable()) {
        // Lookups ignore case, so two keys that differ just in case would be duplicates.
        const QString id = (k.section + "/" + k.key).toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen << id;
        // Comparing addresses shows that the lookup returns this very entry, so SettingsTable()
        // must hand out the same lasting table at each call.
        EXPECT_EQ(FindSetting(k.section, k.key), &k);
        if (k.type == SettingType::Text) {
            EXPECT_EQ(k.defaultValue.typeId(), QMetaType::QString) << id.toStdString();
        }
    }
    EXPECT_EQ(FindSetting("others", "dlgautoclosetime")->defaultValue.toInt(), 10);
    EXPECT_EQ(FindSetting("Nope", "Top"), nullptr);
}
