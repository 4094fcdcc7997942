// Backup files: header fields, scrambling, the readers' format rules, refusals, the automatic backup
// and the import of the older databases.
#include "BackupFile.h"
#include "PasswordHash.h"
#include "ProgramDir.h"
#include "Text.h"
#include "Udm.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// gtest prints a std::string as readable text, so comparing through this helper makes a failed
// check show the two texts.
std::string s(const QString &t) {
    return t.toStdString();
}

// A function that returns a value cannot use ASSERT, so a file that does not open is recorded as a
// failure and read as empty, and the calling test goes on.
QByteArray readFile(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << s(path);
    return f.readAll();
}

// An existing file is truncated, so a test can reuse one name for several contents. A failed
// ASSERT leaves this helper alone, not the test that called it. The bytes reach the disk when f is
// destroyed on return.
void writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << s(path);
    f.write(data);
}

// The same seed gives the same bytes on each run, so a failure can be repeated. Values run from 0
// to 255, which includes zero bytes and carriage returns.
QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

class BackupTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    // A stand-in database file: the backup routines copy bytes and never look inside.
    QString makeDatabase(int size = 8192) {
        const QString p = path("qvdata.dat");
        // The written bytes stay in the fixture, so a test can compare a decoded file, or the
        // source after a failed write, with what was there at the start.
        database = randomBytes(size, 7);
        writeFile(p, database);
        return p;
    }
    // Gives the header with its scrambling undone. The tests then cut it by fixed offsets: marker
    // at 0 (10 bytes), record at 10 (20), password at 30 (50) and hint at 80 (70), 150 bytes in
    // all.
    QByteArray header(const QString &file) {
        return ReadBackupHeader(file, kBackupHeaderSize, kBackupInitialKey);
    }

    QTemporaryDir dir;
    QByteArray database;
};

// An unscrambled header from raw field bytes, for the format rules.
QByteArray rawHeader(const QByteArray &marker, const QByteArray &record, const QByteArray &password = "No",
                     const QByteArray &hint = "No") {
    // Cutting comes before padding, so the count of carriage returns cannot go negative. The 22
    // bytes of "150--1234567890ABCDEFG" become the 20 bytes "150--1234567890ABCDE", with no
    // carriage return left to mark the end.
    auto pad = [](QByteArray b, int w) {
        b.truncate(w);
        return b + QByteArray(w - b.size(), '\r');
    };
    return pad(marker, 10) + pad(record, 20) + pad(password, 50) + pad(hint, 70);
}

} // namespace

TEST(PadBackupField, PadsWithCrOrCuts) {
    struct Case {
        const char *name;
        QString text;
        int width;
        QByteArray expected;
    };
    const QString chinese25 = QString(25, QChar(0x4E2D)); // 中: two GBK bytes each
    // Widths count GBK bytes, not characters. In NoHalfCharacter the text takes 1 + 25 * 2 = 51
    // bytes; a cut at 50 would split the last character, so that character goes as a whole and one
    // carriage return fills the field: 1 + 48 + 1 = 50.
    const Case cases[] = {
        {"Short", "No", 50, "No" + QByteArray(48, '\r')},
        {"Exact", QString(50, u'x'), 50, QByteArray(50, 'x')},
        {"Long", QString(60, u'y'), 50, QByteArray(50, 'y')},
        {"ExactChinese", chinese25, 50, toGbk(chinese25)},
        {"LongChinese", chinese25 + "中", 50, toGbk(chinese25)},
        {"NoHalfCharacter", "a" + chinese25, 50, "a" + toGbk(QString(24, QChar(0x4E2D))) + "\r"},
        {"Empty", "", 3, "\r\r\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PadBackupField(c.text, c.width), c.expected) << c.name;
}

TEST_F(BackupTest, WriteThenReadGivesTheDatabaseBack) {
    const QString db = makeDatabase();
    WriteBackupFile(db, path("a.pim"), "No", kBackupInitialKey, "No");
    const QByteArray backup = readFile(path("a.pim"));
    ASSERT_EQ(backup.size(), database.size() + kBackupHeaderSize);
    // Past the scrambled part the backup is a plain copy. The two offsets differ by the header
    // size, because the header stands in front of the database bytes.
    EXPECT_EQ(backup.mid(kBackupScrambledSize), database.mid(kBackupScrambledDataSize));
    // Header and the first 400 bytes are scrambled.
    EXPECT_NE(backup.left(10), QByteArray("loveqvbook"));
    EXPECT_NE(backup.mid(kBackupHeaderSize, 400), database.left(400));

    // Decoding has to drop the header and restore the scrambled start, so the result equals the
    // source in both length and content.
    UnscrambleBackupFile(path("a.pim"), path("out.dat"), kBackupInitialKey);
    EXPECT_EQ(readFile(path("out.dat")), database);

    const QByteArray h = header(path("a.pim"));
    // The first 30 bytes are the marker, which fills its 10, and the record: "148--qvbook V5.6" is
    // 16 bytes, so four carriage returns bring it to 20.
    EXPECT_EQ(h.left(30), QByteArray("loveqvbook148--qvbook V5.6\r\r\r\r"));

    // Another initial key reads garbage: writer and reader share it.
    EXPECT_NE(ReadBackupHeader(path("a.pim"), kBackupHeaderSize, kBackupInitialKey ^ 0x0100).left(10),
              QByteArray("loveqvbook"));
}

TEST_F(BackupTest, UnprotectedBackup) {
    const QString db = makeDatabase();
    // "No" typed as the password is the same as no password.
    WriteBackupFile(db, path("a.pim"), "No", kBackupInitialKey, "No");
    const TBackupInfo info = ReadBackupInfo(path("a.pim"));
    EXPECT_EQ(info.format, 148);
    EXPECT_EQ(s(info.label), "qvbook V5.6");
    EXPECT_FALSE(info.hasPassword);
    EXPECT_EQ(s(info.hint), "No");
    // Without a password there is nothing to compare, so both an empty and an arbitrary typed text
    // are accepted.
    EXPECT_TRUE(BackupPasswordMatches(info, ""));
    EXPECT_TRUE(BackupPasswordMatches(info, "anything"));
}

TEST_F(BackupTest, PasswordIsStoredAsAHashNeverAsText) {
    const QString db = makeDatabase();
    // 60 letters and two Chinese characters make 64 GBK bytes, more than the 50 of the password
    // field. Stored as text, this password would lose its end.
    const QString longPassword = QString(60, u'p') + "末尾";
    struct Case {
        const char *name;
        QString password;
    };
    // An empty password still protects the backup here: hasPassword is true and a hash is stored.
    // The word "No" is what gives an unprotected file.
    for (const Case &c :
         {Case{"Plain", "秘密pass"}, Case{"Empty", ""}, Case{"LongerThanTheField", longPassword}}) {
        WriteBackupFile(db, path("p.pim"), c.password, kBackupInitialKey, "提示");
        const QByteArray h = header(path("p.pim"));
        const QByteArray field = h.mid(30, 50);
        // An empty pattern is found in any byte array, so the search for password text makes sense
        // only when there is some.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(field.contains(toGbk(c.password).left(4))) << c.name;
        }
        const TBackupInfo info = ReadBackupInfo(path("p.pim"));
        EXPECT_TRUE(info.hasPassword) << c.name;
        EXPECT_TRUE(isPasswordHash(info.passwordHash)) << c.name;
        EXPECT_TRUE(BackupPasswordMatches(info, c.password)) << c.name;
        // For the long password the added letter lies beyond the 50th byte, so this check fails if
        // the password is cut to the field width before it is hashed.
        EXPECT_FALSE(BackupPasswordMatches(info, c.password + "x")) << c.name;
        // "No" means unprotected only when it is given to the writer. Typed against a protected
        // backup it is a wrong password like another.
        EXPECT_FALSE(BackupPasswordMatches(info, "No")) << c.name;
    }
}

TEST_F(BackupTest, HintReadsBackByteForByte) {
    const QString db = makeDatabase();
    const QString hint70 = QString(35, QChar(0x751F)); // 生: 70 GBK bytes
    struct Case {
        const char *name;
        QString hint;
        QString expected;
    };
    // The Chinese hint has 10 characters, so 20 bytes and 50 carriage returns. Exactly70 leaves no
    // room for padding and must still be read to its end, while Longer loses its last letter. An
    // empty hint comes back empty and does not turn into "No".
    const Case cases[] = {
        {"Chinese", "我的生日，加上宠物名", "我的生日，加上宠物名"},
        {"Exactly70", hint70, hint70},
        {"Longer", QString(71, u'h'), QString(70, u'h')},
        {"Empty", "", ""},
    };
    for (const Case &c : cases) {
        WriteBackupFile(db, path("h.pim"), "pw", kBackupInitialKey, c.hint);
        const QByteArray h = header(path("h.pim"));
        // The raw field at 10 + 20 + 50 = 80 is checked apart from the parsed hint below, so a
        // fault in padding and a fault in stripping it show up separately.
        EXPECT_EQ(h.mid(80, 70), PadBackupField(c.expected, 70)) << c.name;
        EXPECT_EQ(s(ReadBackupInfo(path("h.pim")).hint), s(c.expected)) << c.name;
    }
}

TEST(ParseBackupHeader, FormatRules) {
    struct Case {
        const char *name;
        QByteArray header;
        int format;
        const char *label;
        bool known;
    };
    // The parser reports a number even when the format is refused: 143 and 161 keep number and
    // label, and IsKnownBackupFormat turns them down. Format 0 means that no format could be read.
    // A record without a number is format 100 if it is 11 characters long, as "qvbook V4.0" is.
    // Without the product word in the marker the record is not consulted: it says 148, yet the
    // result is 99 with a fixed label. A header of 149 bytes is one short.
    const Case cases[] = {
        {"Current", rawHeader("loveqvbook", "148--qvbook V5.6"), 148, "qvbook V5.6", true},
        {"ElevenCharactersIsFormat100", rawHeader("loveqvbook", "qvbook V4.0"), 100, "qvbook V4.0", true},
        {"Format101", rawHeader("loveqvbook", "101--qvbook V5.0"), 101, "qvbook V5.0", true},
        {"Format160", rawHeader("loveqvbook", "160--qvbook V9.9"), 160, "qvbook V9.9", true},
        {"Format143Refused", rawHeader("loveqvbook", "143--qvbook V5.0"), 143, "qvbook V5.0", false},
        {"Format161Refused", rawHeader("loveqvbook", "161--qvbook V5.0"), 161, "qvbook V5.0", false},
        {"NoNumber", rawHeader("loveqvbook", "abc--qvbook V5.6"), 0, "", false},
        {"RecordWithoutCrIsWholeWidth", rawHeader("loveqvbook", "150--1234567890ABCDEFG"), 150,
         "1234567890ABCDE", true},
        {"OnlyProductWordTested", rawHeader("xxxxqvbookzz", "148--qvbook V5.6"), 148, "qvbook V5.6", true},
        {"NoMarkerIsOldest", rawHeader("loveqvbooc", "148--qvbook V5.6"), 99, "qvbook V3.6", true},
        {"Short", QByteArray(149, 'x'), 0, "", false},
    };
    for (const Case &c : cases) {
        const TBackupInfo info = ParseBackupHeader(c.header);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(s(info.label), c.label) << c.name;
        EXPECT_EQ(IsKnownBackupFormat(info.format), c.known) << c.name;
    }
    // The default password field "No" must read as unprotected in the older format 100 too, not
    // just in the current one.
    EXPECT_FALSE(ParseBackupHeader(rawHeader("loveqvbook", "qvbook V4.0")).hasPassword);
    // The password is 10 bytes in a field of 50 and the hint 4 in a field of 70, so both come back
    // right only if the trailing carriage returns are stripped.
    const TBackupInfo withPassword =
        ParseBackupHeader(rawHeader("loveqvbook", "qvbook V4.0", "p2$1$aa$bb", "hint"));
    EXPECT_TRUE(withPassword.hasPassword);
    EXPECT_EQ(s(withPassword.passwordHash), "p2$1$aa$bb");
    EXPECT_EQ(s(withPassword.hint), "hint");
}

TEST_F(BackupTest, TruncatedAndRandomFilesAreRefused) {
    const QString db = makeDatabase();
    WriteBackupFile(db, path("good.pim"), "No", kBackupInitialKey, "No");
    const QByteArray good = readFile(path("good.pim"));

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // HeaderOnly holds a complete, valid header and is refused all the same, because the scrambled
    // database start must follow it: 150 + 400 = 550 bytes. The next case misses that by one.
    const Case cases[] = {
        {"Empty", {}},
        {"HeaderOnly", good.left(150)},
        {"OneShortOf550", good.left(549)},
        {"RandomShort", randomBytes(400, 3)},
    };
    for (const Case &c : cases) {
        writeFile(path("bad.pim"), c.bytes);
        // A file left by an earlier round would make the existence check at the end of the loop
        // fail for the wrong case.
        QFile::remove(path("out.dat"));
        EXPECT_EQ(ReadBackupInfo(path("bad.pim")).format, 0) << c.name;
        // EXPECT_THROW shows that an exception came but not its text, so the message is checked in
        // a catch block. ADD_FAILURE is reached only when nothing was thrown.
        try {
            UnscrambleBackupFile(path("bad.pim"), path("out.dat"), kBackupInitialKey);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const BackupError &e) {
            EXPECT_EQ(s(e.message()), s(UnknownBackupMessage())) << c.name;
        }
        EXPECT_THROW(UnscrambleWholeBackup(path("bad.pim"), path("out.dat"), kBackupInitialKey), BackupError);
        EXPECT_FALSE(QFile::exists(path("out.dat"))) << c.name;
    }
    // A file that does not exist gives format 0 like an unreadable one; the reader does not throw.
    EXPECT_EQ(ReadBackupInfo(path("missing.pim")).format, 0);

    // A long random file has no marker and so reads as the oldest format, but it is no database:
    // the database layer refuses to open what it decodes to.
    writeFile(path("random.pim"), randomBytes(16384, 11));
    EXPECT_EQ(ReadBackupInfo(path("random.pim")).format, 99);
    // The whole-file decoder has no marker to check and accepts these bytes, so a successful call
    // here says nothing about the result being a database.
    UnscrambleWholeBackup(path("random.pim"), path("random.dat"), kBackupInitialKey);
    db::Connection conn;
    EXPECT_THROW(conn.open(path("random.dat"), DatabasePassword(dir.path() + "/")), db::Error);
}

TEST_F(BackupTest, OldestFormatIsScrambledWhole) {
    const QByteArray old = randomBytes(2000, 5);
    // The copy shares its bytes with old until data() is called for writing; it detaches then, and
    // old keeps the plain bytes for the comparison.
    QByteArray scrambled = old;
    // One scrambler runs over all 2000 bytes in a single call because its key moves on with each
    // byte. There is no header and no plain tail in this format.
    BackupScrambler(kBackupInitialKey).scramble(scrambled.data(), scrambled.size());
    writeFile(path("old.pim"), scrambled);
    UnscrambleWholeBackup(path("old.pim"), path("old.dat"), kBackupInitialKey);
    EXPECT_EQ(readFile(path("old.dat")), old);
}

TEST_F(BackupTest, FailedWriteKeepsTheOlderFile) {
    const QString db = makeDatabase();
    WriteBackupFile(db, path("keep.pim"), "No", kBackupInitialKey, "No");
    const QByteArray before = readFile(path("keep.pim"));

    // Three refusals in turn must leave keep.pim alone: a source that is missing, a source of 400
    // bytes, and a source that is also the target.
    EXPECT_THROW(WriteBackupFile(path("no-such.dat"), path("keep.pim"), "No", kBackupInitialKey, "No"),
                 BackupError);
    writeFile(path("tiny.dat"), QByteArray(400, 'x'));
    EXPECT_THROW(WriteBackupFile(path("tiny.dat"), path("keep.pim"), "No", kBackupInitialKey, "No"),
                 BackupError);
    // The database itself as the target would be replaced by its backup.
    EXPECT_THROW(WriteBackupFile(db, db, "No", kBackupInitialKey, "No"), BackupError);

    EXPECT_EQ(readFile(path("keep.pim")), before);
    EXPECT_EQ(readFile(db), database);
    // The three are qvdata.dat, keep.pim and tiny.dat. Hidden files are counted as well, so a
    // temporary file whose name starts with a dot is noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "temporary files left";
}

TEST_F(BackupTest, BackupToFolderNamesAndReturnedTexts) {
    const QString app = dir.path() + "/prog/";
    // Only dat is created here. DatBak and the two levels of abs/deep do not exist yet, so
    // BackupToFolder has to make them.
    QDir().mkpath(app + "dat");
    writeFile(app + "dat/qvdata.dat", randomBytes(4096, 9));
    const QDateTime clock(QDate(2026, 12, 25), QTime(10, 5, 9));
    const QString absolute = dir.path() + "/abs/deep";

    struct Case {
        const char *name;
        QString folder;
        QString returned;
        QString file;
    };
    // The clock 2026-12-25 10:05:09 becomes 261225100509 in the name. A relative folder is
    // resolved against the program folder, but the returned text stays relative as it was given. A
    // closing slash is not doubled, and an empty folder puts the file straight into the program
    // folder.
    const Case cases[] = {
        {"Relative", "DatBak", "DatBak/qvbak261225100509.pim", app + "DatBak/qvbak261225100509.pim"},
        {"RelativeWithSlash", "DatBak/", "DatBak/qvbak261225100509.pim",
         app + "DatBak/qvbak261225100509.pim"},
        {"AbsoluteWithSlash", absolute + "/", absolute + "/qvbak261225100509.pim",
         absolute + "/qvbak261225100509.pim"},
        {"Absolute", absolute, absolute + "/qvbak261225100509.pim", absolute + "/qvbak261225100509.pim"},
        {"Empty", "", "qvbak261225100509.pim", app + "qvbak261225100509.pim"},
    };
    for (const Case &c : cases) {
        // With a fixed clock, two spellings of one folder give the same file name. Without the
        // removal the second case would pass on the file of the first.
        QFile::remove(c.file);
        db::Connection conn;
        // The connection is opened on a separate file just so that the check after the call can
        // see that BackupToFolder closed it.
        conn.open(dir.path() + "/open.db", "", false, true);
        EXPECT_EQ(s(BackupToFolder(c.folder, app, conn, clock)), s(c.returned)) << c.name;
        EXPECT_FALSE(conn.isOpen()) << c.name;
        ASSERT_TRUE(QFile::exists(c.file)) << c.name;
        const TBackupInfo info = ReadBackupInfo(c.file);
        EXPECT_EQ(info.format, 148) << c.name;
        EXPECT_FALSE(info.hasPassword) << c.name;
    }

    db::Connection closed;
    // A file where the folder should be, or no database: the empty text.
    writeFile(app + "blocked", "x");
    // The database still exists at this point, so the empty result comes from the blocked folder.
    // It is removed only afterwards, which leaves the last call with a usable folder and no
    // source.
    EXPECT_EQ(s(BackupToFolder("blocked", app, closed, clock)), "");
    QFile::remove(app + "dat/qvdata.dat");
    EXPECT_EQ(s(BackupToFolder("DatBak2", app, closed, clock)), "");
}

// ---- import of the older databases ----

namespace {

class ImportOldTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.open(program.databasePath(), DatabasePassword(program.folder()));
        // One row goes into each table that the import empties, and one into SYSUSER, which it
        // must leave alone. The tests tell from these rows what was cleared, kept or restored.
        target.execScript(
            "INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES ('KH-20000101-00001', '老联系人');"
            "INSERT INTO CLASS (ID, PID, Caption) VALUES (5, 0, '朋友');"
            "INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (5, 'KH-20000101-00001');"
            "INSERT INTO CLIENTMAIN (CMID) VALUES ('KH-20000101-00001');"
            "INSERT INTO CONTACT (ClientID, Remark) VALUES ('KH-20000101-00001', 'x');"
            "INSERT INTO SYSUSER (UserName) VALUES ('u1');");
        fieldNames = target.scalar("SELECT count(*) FROM CFIELDNAME").toInt();
        source.open(program.path("dat/datatemp.dat"), "", false, true);
    }

    // The old table with the given columns (all text) and rows.
    void makeOld(const QStringList &columns, const std::vector<QStringList> &rows) {
        // Column names are quoted because they are taken as given, many of them in Chinese. The
        // values are bound through one "?" per column, so each row needs as many entries as there
        // are columns.
        QStringList defs;
        for (const QString &c : columns)
            defs << '"' + c + "\" text";
        source.exec("CREATE TABLE dkv_record (" + defs.join(',') + ")");
        const QString marks = QStringList(columns.size(), "?").join(',');
        for (const QStringList &r : rows) {
            db::Params p;
            for (const QString &v : r)
                p.push_back(v);
            source.exec("INSERT INTO dkv_record VALUES (" + marks + ")", p);
        }
    }

    // The table name is pasted into the SQL text, so it must be a fixed name from the test itself.
    int count(const char *table) { return target.scalar(QString("SELECT count(*) FROM ") + table).toInt(); }
    QString today(const char *format) const { return QDate::currentDate().toString(format); }

    // Members are destroyed in reverse order: the datasets before the connections they were built
    // on, and the connections before the temporary folder is deleted. Keep this order when adding
    // members.
    qvtest::ProgramDir program;
    db::Connection target, source;
    // The names mislead: qryOld works on the target, the program's current database, and qryBak on
    // the source with the old table. ImportOldDatabase takes them in this order.
    db::Dataset qryOld{&target}, qryBak{&source};
    int fieldNames = 0;
};

} // namespace

TEST_F(ImportOldTest, Mode2CopiesRowsWithNewIdentifiers) {
    makeOld({"姓名", "生日", "纪念日期", "更新日期", "QQ", "备用手机", "特长", "其它联系方法", "证件号码"},
            {{"张三", "1980-05-06", "2001-1-2", "2005-06-07", "111", "139", "钢琴", "ignored", "110"},
             {"李四", "不是日期", "", "bad", "222", "", "", "", ""},
             {"王五", "", "2010-10-10", "", "333", "", "", "", ""}});
    // In mode 2 生日 goes to Birthday, 纪念日期 to ComDay, 更新日期 to InputDate, 备用手机 to MobileTel2 and
    // 证件号码 to IDNumber. Dates are stored with two-digit months and days, so 2001-1-2 becomes
    // 2001-01-02.
    ImportOldDatabase(qryOld, qryBak, "dkv_record", 2);
    EXPECT_FALSE(qryOld.isActive());
    EXPECT_FALSE(qryBak.isActive());

    const auto rows = target.rows(
        "SELECT ClientID, ClientName, Birthday, ComDay, InputDate, QQ, MobileTel2, Item7, IDNumber, "
        "(SELECT count(*) FROM CLIENTINFO) FROM CLIENTINFO ORDER BY ClientID");
    ASSERT_EQ(rows.size(), 3u);
    // Identifiers carry today's date and a five-digit number that follows the source order, here
    // 00002 to 00004. The zero padding makes ORDER BY ClientID return the rows in that order.
    const QString head = "KH-" + today("yyyyMMdd") + "-";
    EXPECT_EQ(s(rows[0][0].toString()), s(head + "00002"));
    EXPECT_EQ(s(rows[0][1].toString()), "张三");
    EXPECT_EQ(s(rows[0][2].toString()), "1980-05-06");
    EXPECT_EQ(s(rows[0][3].toString()), "2001-01-02");
    EXPECT_EQ(s(rows[0][4].toString()), "2005-06-07");
    EXPECT_EQ(s(rows[0][5].toString()), "111");
    EXPECT_EQ(s(rows[0][6].toString()), "139");
    EXPECT_TRUE(rows[0][7].isNull()) << "Item7 has no source in mode 2";
    EXPECT_EQ(s(rows[0][8].toString()), "110");

    EXPECT_EQ(s(rows[1][0].toString()), s(head + "00003"));
    EXPECT_EQ(s(rows[1][1].toString()), "李四");
    EXPECT_TRUE(rows[1][2].isNull()) << "a bad 生日 gives an empty Birthday";
    EXPECT_TRUE(rows[1][3].isNull());
    EXPECT_EQ(s(rows[1][4].toString()), s(today("yyyy-MM-dd"))) << "a bad 更新日期 keeps today";
    EXPECT_EQ(s(rows[2][0].toString()), s(head + "00004"));
    EXPECT_EQ(s(rows[2][1].toString()), "王五");

    // The groups, their links and the contact records belong to the replaced contacts and are
    // emptied with them. The user and the field names are not contact data and keep their counts.
    EXPECT_EQ(count("CLASS"), 0);
    EXPECT_EQ(count("CLASSRECORD"), 0);
    EXPECT_EQ(count("CLIENTMAIN"), 0);
    EXPECT_EQ(count("CONTACT"), 0);
    EXPECT_EQ(count("SYSUSER"), 1);
    EXPECT_EQ(count("CFIELDNAME"), fieldNames);
}

TEST_F(ImportOldTest, Mode1TakesTheOldestColumns) {
    makeOld({"姓名", "Oicq", "QQ", "备用手机", "其它联系方法"}, {{"赵六", "555", "666", "137", "传呼 123"}});
    // Mode 1 differs from mode 2 in three columns: QQ is taken from Oicq (555, not 666), 备用手机 is
    // not imported, and 其它联系方法 fills Item7.
    ImportOldDatabase(qryOld, qryBak, "dkv_record", 1);
    const auto rows = target.rows("SELECT ClientName, QQ, MobileTel2, Item7 FROM CLIENTINFO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(s(rows[0][1].toString()), "555");
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(s(rows[0][3].toString()), "传呼 123");
}

TEST_F(ImportOldTest, FailedImportLeavesTheDatabaseAsItWas) {
    // The refused row is the second, so by then the old rows are deleted and 甲 is inserted. Both
    // steps have to be undone for the test to pass.
    makeOld({"姓名"}, {{"甲"}, {"boom"}, {"乙"}});
    target.exec("CREATE TRIGGER refuse BEFORE INSERT ON CLIENTINFO WHEN NEW.ClientName = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(ImportOldDatabase(qryOld, qryBak, "dkv_record", 2), db::Error);
    EXPECT_FALSE(qryOld.isActive());
    EXPECT_FALSE(qryBak.isActive());
    // group_concat lists all names in one text, so a single comparison shows that the old contact
    // is back and that 甲 did not stay.
    EXPECT_EQ(s(target.scalar("SELECT group_concat(ClientName) FROM CLIENTINFO").toString()), "老联系人");
    EXPECT_EQ(count("CLASS"), 1);
    EXPECT_EQ(count("CLASSRECORD"), 1);
    EXPECT_EQ(count("CLIENTMAIN"), 1);
    EXPECT_EQ(count("CONTACT"), 1);
}

TEST_F(ImportOldTest, SourceWithoutTheOldTableChangesNothing) {
    source.exec("CREATE TABLE other (x text)");
    EXPECT_THROW(ImportOldDatabase(qryOld, qryBak, "dkv_record", 2), db::Error);
    // A table name with a further statement attached must be refused as well. The counts below
    // show that CLASS still exists with its row and that no contact was deleted before the error.
    EXPECT_THROW(ImportOldDatabase(qryOld, qryBak, "dkv_record; DROP TABLE CLASS", 2), db::Error);
    EXPECT_EQ(count("CLIENTINFO"), 1);
    EXPECT_EQ(count("CLASS"), 1);
}
