// Config.ini values that must survive a write and a read: texts of any shape, and the kept-backup
// count, where 0 means that no backup is ever deleted.
#include "Udm.h"
#include "Usettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

TEST(IniValueRoundTrip, EveryWrittenTextReadsBackEqual) {
    // Most of these would be altered by the semicolon cut, the trimming or the unquoting if they
    // were written as they are.
    const char *const values[] = {
        "",      "plain",   "\"a;b\" c;d", "a\"b;c",  ";",          "\"",       "\"\"",     "  padded ",
        "\"x\"", "a\"\"b",  "; x \"",      "a;b;c",   "\"open;",     "C:\\a;b.wav", "手机;号码\"甲\"",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    {
        IniFile ini(path);
        int i = 0;
        for (const char *v : values)
            ini.writeString("Custom", QString("Key%1").arg(i++), QString::fromUtf8(v));
        ASSERT_TRUE(ini.updateFile());
    }
    IniFile ini(path);
    int i = 0;
    // The default "<missing>" tells a lost key from the empty text, which is one of the values.
    for (const char *v : values)
        EXPECT_EQ(ini.readString("Custom", QString("Key%1").arg(i++), "<missing>"), QString::fromUtf8(v)) << v;
}

TEST(IniValueRoundTrip, KeptBackupCountZeroMeansNoRotation) {
    const struct {
        const char *stored;
        // 0 is kept as it is, above 10 gives 1, a negative count gives 0, and text that is no
        // number gives the default 2.
        int loaded;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"10", 10}, {"11", 1}, {"12", 1}, {"-3", 0}, {"abc", 2}};
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    for (const auto &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // LastBakDate is included so that the load has no date to add to the file.
        f.write(QByteArray("[DBAct]\nBakNumber=") + c.stored + "\n[Others]\nLastBakDate=2024-01-01\n");
        f.close();
        IniFile ini(path);
        LoadSettingsTable(ini);
        EXPECT_EQ(BakNumber, c.loaded) << c.stored;
    }
    IniFile none(dir.filePath("none/none.ini"));
    const bool ro = ReadOnlyMedia;
    // The load below resets the globals to their defaults for later tests. The flag keeps it from
    // storing a date, and is put back afterwards.
    ReadOnlyMedia = true;
    LoadSettingsTable(none);
    ReadOnlyMedia = ro;
}
