// Text messages without the network: the number rules, recipients from the contacts, the message
// count, the envelope, reading replies as data, and the two XML files.
#include "DataModuleFixture.h"
#include "SmsData.h"
#include "Text.h"
#include "Usms.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace qv;

namespace {

// Checks the message code at two levels. The plain tests feed the rule functions with tables of
// values and need no fixture, while those on SmsTest work with the settings file, the history
// file, the contact tables and the TFsms page. SmsTest switches ReadOnlyMedia off because its
// tests write files, and its helpers move raw bytes, so that a test can plant a broken file and
// later compare the copy set aside with it. No message goes out here: the page tests end before
// sending or are refused.
struct SmsTest : qvtest::DataModuleTest {
    void SetUp() override {
        DataModuleTest::SetUp();
        ReadOnlyMedia = false;
    }
    // The folder is made first, since opening a file does not create it. A failed ASSERT leaves
    // just this helper, and the calling test goes on.
    void write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads the same as an empty one.
    QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Finds the files that the loaders have renamed; the part after "damaged-" varies, so the
    // pattern leaves it open.
    QStringList damagedCopies() {
        return QDir(dir->path("sms")).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    }
};

} // namespace

TEST(SmsRules, MobileNumbers) {
    struct Row {
        const char *text;
        bool valid;
    } rows[] = {
        {"13912345678", true},     {"+86 139-1234-5678", true},
        {"008615000001111", true}, {"19912345678", true},
        {"1391234567", false},     {"139123456789", false},
        {"12012345678", false},    {"15412345678", false},
        {"1391234567a", false},    {"", false},
        {"23912345678", false},    {"１３９１２３４５６７８", false},
    };
    // Both steps are tested together: "+86 139-1234-5678" loses its prefix and separators and
    // becomes 13912345678. Eleven digits alone are not enough, as the rows starting with 120, 154
    // and 239 show, and full-width digits are refused rather than converted.
    for (const Row &r : rows)
        EXPECT_EQ(IsValidMobile(NormalizeMobile(QString::fromUtf8(r.text))), r.valid) << r.text;
}

TEST(SmsRules, RecipientsDropDoublesAndListInvalidOnes) {
    TRecipientList list;
    EXPECT_EQ(list.add(QStringLiteral("张三"), QStringLiteral("139 1234 5678")), TRecipientList::Added);
    // Doubles are found by the normalized number and not by the name: both entries come down to
    // 13912345678, and the first one stays.
    EXPECT_EQ(list.add(QStringLiteral("张三（重复）"), QStringLiteral("+8613912345678")),
              TRecipientList::Duplicate);
    // A field with two numbers: the first valid one.
    EXPECT_EQ(list.add(QStringLiteral("李四"), QStringLiteral("010-62345678,15000001111")),
              TRecipientList::Added);
    // The second mobile field when the first holds none.
    EXPECT_EQ(list.add(QStringLiteral("王五"),
                       QStringList{QStringLiteral("1380000"), QStringLiteral("18600002222")}),
              TRecipientList::Added);
    EXPECT_EQ(list.add(QStringLiteral("赵六"), QStringList{QStringLiteral("1380000"), QString()}),
              TRecipientList::Invalid);
    EXPECT_EQ(list.add(QStringLiteral("孙七"), QStringList{QString(), QString()}), TRecipientList::Invalid);
    ASSERT_EQ(list.items().size(), 3);
    EXPECT_EQ(list.items()[1].mobile, QStringLiteral("15000001111"));
    EXPECT_EQ(list.items()[2].name, QStringLiteral("王五"));
    // An invalid entry is listed with the text that was found, or with a fixed remark when both
    // fields are empty, so the user can see which contact to correct.
    EXPECT_EQ(list.invalid(),
              (QStringList{QStringLiteral("赵六：1380000"), QStringLiteral("孙七：没有手机号码")}));
    // Doubles are only counted; they do not appear among the invalid ones.
    EXPECT_EQ(list.duplicates(), 1);
    // Western and Chinese separators, the slash and the line break all split, and blanks around a
    // number are dropped.
    EXPECT_EQ(SplitNumbers(QStringLiteral("139，150;186 / 187\n188、189")),
              (QStringList{"139", "150", "186", "187", "188", "189"}));
}

TEST(SmsRules, CountsAndPersonalText) {
    struct Row {
        // A single message holds 70 characters, but a longer text is split into parts of 67: 134
        // is 2 x 67 and still two parts, and 135 needs a third.
        int length, parts;
    } rows[] = {{0, 0}, {1, 1}, {70, 1}, {71, 2}, {134, 2}, {135, 3}};
    for (const Row &r : rows)
        EXPECT_EQ(SmsParts(QString(r.length, QChar(0x4E2D))), r.parts) << r.length;
    // The emoji takes two QChars, so the string's size is 4, but it counts as one character.
    EXPECT_EQ(SmsLength(QStringLiteral("a😀b")), 3);
    // The name is trimmed and joined with a full-width comma, and the signature comes last.
    EXPECT_EQ(
        PersonalText(QStringLiteral("新年好"), QStringLiteral(" 张三 "), true, QStringLiteral("【小王】")),
        QStringLiteral("张三，新年好【小王】"));
    // Without a name the comma goes too, so the text does not start with punctuation.
    EXPECT_EQ(PersonalText(QStringLiteral("新年好"), QString(), true, QString()), QStringLiteral("新年好"));
    EXPECT_EQ(PersonalText(QStringLiteral("新年好"), QStringLiteral("张三"), false, QString()),
              QStringLiteral("新年好"));
}

TEST(SmsRules, OnlyWebAddressesAreServices) {
    for (const char *ok : {"http://127.0.0.1:8080/sms", "https://sms.example.com/ws"})
        EXPECT_TRUE(IsServiceAddress(QString::fromLatin1(ok))) << ok;
    for (const char *bad :
         {"", "ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "http://", "example.com"})
        EXPECT_FALSE(IsServiceAddress(QString::fromLatin1(bad))) << bad;
}

TEST(SmsRules, EnvelopeIsGb2312SoapInTheServerNamespace) {
    // The account holds markup characters on purpose: unless they are escaped, the envelope no
    // longer parses or gives back another account.
    const TSmsConfig c{QStringLiteral("http://x/"), QStringLiteral("acc<&>"), QStringLiteral("pw"),
                       QString()};
    const QByteArray bytes =
        BuildSmsEnvelope(c, QStringLiteral("13912345678"), QStringLiteral("你好，世界 😀镕"));
    // U+9555 is in GBK but not in GB2312.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    // The emoji and U+9555 each become one question mark, although the emoji is two QChars long;
    // the blank before them stays.
    EXPECT_TRUE(bytes.contains(toGbk(QStringLiteral("你好，世界 ??"))));
    EXPECT_FALSE(bytes.contains(QStringLiteral("你好").toUtf8()));
    // The declaration names an encoding for bytes, but the text is already decoded here, so it is
    // cut off before parsing.
    QXmlStreamReader x(fromGbk(bytes.mid(bytes.indexOf("?>") + 2)));
    QStringList path;
    QString account;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Namespaces are compared by their address, so the prefixes chosen in the envelope do not
        // matter to this check.
        path << x.namespaceUri().toString() + QLatin1Char('|') + x.name().toString();
        // Reads on to the end tag and resolves the entities, which is why the result can be
        // compared with the plain account.
        if (x.name() == QLatin1String("account"))
            account = x.readElementText();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(path.mid(0, 3),
              (QStringList{"http://schemas.xmlsoap.org/soap/envelope/|Envelope",
                           "http://schemas.xmlsoap.org/soap/envelope/|Body", "urn:server|sendSms"}));
    EXPECT_EQ(account, QStringLiteral("acc<&>"));
}

TEST(SmsRules, RepliesAreReadAsData) {
    // The prefix and encoding differ from those the test server uses, so the parser cannot depend
    // on either.
    const QByteArray env = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope "
                           "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
    const QByteArray end = "</s:Body></s:Envelope>";
    struct Row {
        const char *name;
        int status;
        QByteArray body;
        bool ok;
        QString reason;
    } rows[] = {
        {"success", 200, env + "<r><return>0</return></r>" + end, true, {}},
        {"rejected", 200, env + "<r><return>-3</return></r>" + end, false,
         QStringLiteral("服务拒绝发送，返回代码 -3")},
        {"fault keeps its markup as text", 500,
         env + "<s:Fault><faultstring>&lt;script&gt;x&lt;/script&gt;</faultstring></s:Fault>" + end, false,
         QStringLiteral("服务返回错误：<script>x</script>")},
        {"http error", 503, "busy", false, QStringLiteral("HTTP 错误 503")},
        {"not xml", 200, "<html><body>hello", false, QStringLiteral("无法识别的服务应答")},
        {"no value", 200, env + end, false, QStringLiteral("服务应答中没有发送结果")},
        {"empty", 200, {}, false, QStringLiteral("无法识别的服务应答")},
    };
    for (const Row &r : rows) {
        // The body is looked at even with an error status: the fault sent with 500 gives its own
        // text, while 503 with a body that is no envelope falls back to the status. With status
        // 200, a body that is not XML and an envelope without a return value have separate
        // reasons.
        const TSmsReply reply = ParseSmsReply(r.status, r.body);
        EXPECT_EQ(reply.ok, r.ok) << r.name;
        EXPECT_EQ(reply.reason, r.reason) << r.name;
    }
}

TEST_F(SmsTest, SettingsFileKeepsThePasswordScrambled) {
    const TSmsConfig c{QStringLiteral("https://sms.example.com/ws"), QStringLiteral("qvbook"),
                       QStringLiteral("秘密pw"), QStringLiteral("【Orlina】")};
    QString error;
    ASSERT_TRUE(SaveSmsConfig(SmsConfigPath(), c, error)) << error.toStdString();
    const QByteArray bytes = read(SmsConfigPath());
    // Searches the whole file, so "pw" must not occur in the other values or the element names
    // either.
    EXPECT_FALSE(bytes.contains("pw"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("秘密").toUtf8()));
    TSmsConfig back;
    ASSERT_TRUE(LoadSmsConfig(SmsConfigPath(), back, error));
    EXPECT_EQ(back.url, c.url);
    EXPECT_EQ(back.account, c.account);
    EXPECT_EQ(back.password, c.password);
    EXPECT_EQ(back.signature, c.signature);
    // A missing file gives the defaults without a word.
    EXPECT_TRUE(LoadSmsConfig(dir->path("sms/none.xml"), back, error));
    // The variable still held the address loaded above, so an empty one proves that loading a
    // missing file resets it.
    EXPECT_TRUE(back.url.isEmpty());
}

TEST_F(SmsTest, DamagedFilesAreKeptAsideAndReported) {
    const QByteArray broken = "<smsRecord><record time=\"2024-01-01 10:00:00\"><text>半截";
    for (const QString &path : {SmsConfigPath(), SmsRecordPath()}) {
        // Two kinds of damage: the settings are well-formed XML with content that cannot be used,
        // while the history breaks off inside an element.
        write(path, path == SmsConfigPath()
                        ? QByteArray("<smsConfig><url>http://x/</url><password>ZZ</password></smsConfig>")
                        : broken);
        QString error;
        TSmsConfig c;
        QList<TSmsRecord> records;
        const bool ok =
            path == SmsConfigPath() ? LoadSmsConfig(path, c, error) : LoadSmsRecords(path, records, error);
        EXPECT_FALSE(ok) << path.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
        // The file is moved away and not copied, so the next load finds none and starts from the
        // defaults.
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(damagedCopies().size(), 1);
        const QString aside = dir->path("sms/") + damagedCopies()[0];
        EXPECT_TRUE(error.contains(QFileInfo(aside).fileName()));
        // Removed so that the second pass again finds exactly one copy.
        QFile::remove(aside);
    }

    // Appending to a damaged history starts a new file with the record; the old one is kept aside.
    write(SmsRecordPath(), broken);
    TSmsRecord r{QDateTime(QDate(2024, 2, 1), QTime(9, 0)),
                 QStringLiteral("通知"),
                 {{QStringLiteral("张三"), "13912345678", true, {}}}};
    QString error;
    EXPECT_TRUE(AppendSmsRecord(SmsRecordPath(), r, error));
    // Success and a message come together here: the record is written, yet the caller still has to
    // show the text about the damaged file.
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(damagedCopies().size(), 1);
    EXPECT_EQ(read(dir->path("sms/") + damagedCopies()[0]), broken);
    QList<TSmsRecord> records;
    ASSERT_TRUE(LoadSmsRecords(SmsRecordPath(), records, error));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].text, QStringLiteral("通知"));
}

TEST_F(SmsTest, TwoCopiesAppendToOneHistory) {
    // Each copy read the history before the other wrote: both records stay.
    TSmsRecord a{QDateTime(QDate(2024, 2, 1), QTime(9, 0)),
                 QStringLiteral("甲的短信\n第二行 <&>"),
                 {{QStringLiteral("张三"), "13912345678", true, {}},
                  {QString(), "15000001111", false, QStringLiteral("HTTP 错误 500")}}};
    // A record without results must survive the round trip too, next to one with a line break,
    // markup characters and an empty name.
    TSmsRecord b{QDateTime(QDate(2024, 2, 1), QTime(9, 5)), QStringLiteral("乙的短信"), {}};
    QString error;
    ASSERT_TRUE(AppendSmsRecord(SmsRecordPath(), a, error));
    // The second append has to read what the first one wrote and add to it; writing only its own
    // list would lose the first record.
    ASSERT_TRUE(AppendSmsRecord(SmsRecordPath(), b, error));
    QList<TSmsRecord> records;
    ASSERT_TRUE(LoadSmsRecords(SmsRecordPath(), records, error));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].text, a.text);
    EXPECT_EQ(records[0].time, a.time);
    ASSERT_EQ(records[0].results.size(), 2);
    EXPECT_FALSE(records[0].results[1].ok);
    EXPECT_EQ(records[0].results[1].reason, QStringLiteral("HTTP 错误 500"));
    // Counts the successful results only, here one of two.
    EXPECT_EQ(records[0].sent(), 1);
    EXPECT_EQ(records[1].text, b.text);
    // The lock file may exist during an append but must be gone afterwards.
    EXPECT_FALSE(QFile::exists(SmsRecordPath() + ".lock"));
}

TEST_F(SmsTest, RecipientsFromAClassAndFromTheSelection) {
    // Class 2 is a child of class 1, so choosing class 1 must also bring in the contacts of class
    // 2.
    conn().exec("INSERT INTO CLASS(ID, PID, Caption, ClassSort, RangeRefer) VALUES(1, 0, '客户', 1, 0), "
                "(2, 1, '重要客户', 1, 0)");
    // Each contact stands for one case: a number in the first field, one in the second field only,
    // one too short, a double, one outside the user's range (RangeEdit 100) and one in no class.
    conn().exec("INSERT INTO CLIENTINFO(ClientID, ClientName, MobileTel, MobileTel2, RangeEdit) VALUES"
                "('KH-1', '张三', '13912345678', '', 0), ('KH-2', '李四', '', '15000001111', 0),"
                "('KH-3', '王五', '12345', '', 0), ('KH-4', '赵六', '13912345678', '', 0),"
                "('KH-5', '机密', '18600002222', '', 100), ('KH-6', '钱七', '18800003333', '', 0)");
    conn().exec(
        "INSERT INTO CLASSRECORD(CLASSID, CID) VALUES(1, 'KH-1'), (1, 'KH-2'), (2, 'KH-3'), (2, 'KH-4'),"
        "(2, 'KH-5')");
    TFsms page;
    // Fills the combo box with the class IDs as item data, which findData needs below.
    page.FillClasses();
    ASSERT_GE(page.cbClass->findData(2), 0);
    page.cbClass->setCurrentIndex(page.cbClass->findData(1)); // with its sub-class
    page.btnAddClassClick();
    QStringList names;
    for (const TSmsRecipient &r : page.Recipients().items())
        names << r.name + QLatin1Char(':') + r.mobile;
    // Sorted because the order in which the contacts arrive is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三:13912345678"), QStringLiteral("李四:15000001111")}));
    EXPECT_EQ(page.Recipients().invalid(), QStringList{QStringLiteral("王五：12345")});
    EXPECT_EQ(page.Recipients().duplicates(), 1); // 赵六 shares 张三's number
    EXPECT_EQ(page.lstInvalid->count(), 1);
    EXPECT_EQ(page.gridRecipients->rowCount(), 2);

    // The grid's selection; out-of-range contacts stay out.
    page.btnClearClick();
    // The last ID contains a quote and SQL text. It has to be taken as a plain value that matches
    // no contact, so that only KH-6 is added and KH-5 stays out of range.
    page.SelectedClientIDs = [] { return QStringList{"KH-5", "KH-6", "x') OR 1=1 --"}; };
    page.btnAddSelectedClick();
    ASSERT_EQ(page.Recipients().items().size(), 1);
    EXPECT_EQ(page.Recipients().items()[0].name, QStringLiteral("钱七"));
    // Nothing selected: said, nothing added.
    page.SelectedClientIDs = [] { return QStringList(); };
    page.btnAddSelectedClick();
    // Exactly one message also means that the earlier adding steps showed none.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请先在“通讯录”中选择联系人。")});
}

TEST_F(SmsTest, SendIsRefusedUntilThereIsSomethingToSendAndAService) {
    TFsms page;
    // The refusals come in a fixed order: recipients, then text, then service address. Each step
    // below supplies what the last refusal asked for, so the next one shows.
    EXPECT_FALSE(page.btnSendClick());
    page.EdtMobile->setText(QStringLiteral("13912345678"));
    page.btnAddMobileClick();
    EXPECT_FALSE(page.btnSendClick());
    page.MemoText->setPlainText(QStringLiteral("你好"));
    EXPECT_FALSE(page.btnSendClick());
    // The third refusal also opens the settings page, where the missing address is entered.
    EXPECT_EQ(page.PageSms->currentWidget(), page.TabSheetConfig);
    page.EdtUrl->setText(QStringLiteral("ftp://example.com/"));
    EXPECT_FALSE(page.btnSaveConfigClick());
    // The address is checked before anything is written, so a refused one leaves no file behind.
    EXPECT_FALSE(QFile::exists(SmsConfigPath()));
    EXPECT_EQ(
        messages(),
        (QStringList{QStringLiteral("请先添加收件人！"), QStringLiteral("请输入短信内容！"),
                     QStringLiteral("请先在“短信设置”中填写短信服务地址（以 http:// 或 https:// 开头）。"),
                     QStringLiteral("短信服务地址必须以 http:// 或 https:// 开头。")}));
    EXPECT_FALSE(page.IsSending());
    EXPECT_TRUE(page.LblCount->text().contains(QStringLiteral("已输入 2 个字")));
}
