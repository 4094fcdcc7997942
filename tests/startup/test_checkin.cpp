// The check-in: request body, reply reading, the machine details, the exchange with a service on the
// loopback interface, the reply's actions and the update notice.
#include "ModalHook.h"
#include "Msg.h"
#include "Shell.h"
#include "ShowMsg.h"
#include "Text.h"
#include "UCheckIn.h"
#include "UUpdate.h"
#include "Udm.h"
#include "Ujobs.h"
#include "Usettings.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace qv;

namespace {

// An update service on 127.0.0.1 that records the request and answers with a scripted response.
class FakeService : public QObject {
public:
    enum Mode { Answer, Silent, Hangup };

    FakeService() {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        });
    }
    QString url(const char *path = "/update/u_qvbook.php") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }

    static QByteArray http(int status, const QByteArray &body, const QByteArray &type = "text/plain") {
        return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
               "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    Mode mode = Answer;
    QByteArray response = http(200, "");
    int requests = 0;
    QByteArray requestLine, body;
    std::map<QByteArray, QByteArray> headers; // lower-case names

private:
    void onData(QTcpSocket *s) {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        std::map<QByteArray, QByteArray> h;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                h[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = h.count("content-length") ? h["content-length"].toLongLong() : 0;
        if (buf.size() < end + 4 + length)
            return;
        ++requests;
        requestLine = lines[0].trimmed();
        headers = h;
        body = buf.mid(end + 4, length);
        buf.clear();
        if (mode == Answer) {
            s->write(response);
            s->disconnectFromHost();
        } else if (mode == Hangup) {
            s->abort();
        }
    }
    QTcpServer server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

CheckInSystem sampleSystem() {
    return {QStringLiteral("12"), QStringLiteral("64-bit"), QStringLiteral("16318000"),
            QStringLiteral("S123"), QStringLiteral("Model & Co=1")};
}

// The hooks of the message module, the modal dialogs, the notices and the shell, fresh for each test.
class CheckInTest : public ::testing::Test {
protected:
    void SetUp() override {
        setModalTestMode(true);
        clearModalHandlers();
        clearMsgAnswers();
        takeMsgLog();
        takeModalLog();
        takeNoticeLog();
        ShellOpener = [this](const QString &target) {
            opened << target;
            return true;
        };
        IsCheckUpdate = true;
        ReadOnlyMedia = false;
        checkIn.ClientCount = [] { return 42; };
        checkIn.SystemInfo = sampleSystem;
        checkIn.TimeoutMs = 5000;
    }
    void TearDown() override {
        JobPool::instance().cancelAndWait(&owner);
        clearModalHandlers();
        clearMsgAnswers();
        setModalTestMode(false);
        ShellOpener = [](const QString &) { return false; };
    }

    // Starts the check-in against url and waits until it is over.
    bool runAgainst(const QString &url) {
        QSignalSpy done(&checkIn, &TCheckIn::finished);
        checkIn.CheckInURL = url;
        checkIn.Start();
        return QTest::qWaitFor([&] { return done.count() > 0; }, 15000);
    }

    void expectNothingDone() {
        EXPECT_TRUE(takeMsgLog().empty());
        EXPECT_TRUE(takeModalLog().isEmpty());
        EXPECT_TRUE(takeNoticeLog().empty());
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(closed, 0);
    }

    QWidget owner;
    int closed = 0;
    TCheckIn checkIn{&owner, [this] { ++closed; }};
    QStringList opened;
};

} // namespace

// ---- the request ----

TEST(CheckInRequestTest, FieldsInOrderWithEncodedValues) {
    EXPECT_EQ(CheckInRequest(42, sampleSystem()),
              QByteArray("&sname=qvbook&svar=5607&sadr=1&snum=42&sysver=12&sysosar=64&sysmem=16318000"
                         "&sysdisk=S123_Model%20%26%20Co%3D1"));
    // Nothing known of the machine still sends every field; the disk is the bare "_".
    EXPECT_EQ(CheckInRequest(0, {}),
              QByteArray("&sname=qvbook&svar=5607&sadr=1&snum=0&sysver=&sysosar=&sysmem=&sysdisk=_"));
    CheckInSystem padded = sampleSystem();
    padded.DiskSerial = QStringLiteral("  S9 ");
    padded.DiskModel = QStringLiteral(" 固态硬盘 ");
    EXPECT_TRUE(CheckInRequest(1, padded).endsWith("&sysdisk=S9_%E5%9B%BA%E6%80%81%E7%A1%AC%E7%9B%98"));
}

TEST(CheckInRequestTest, ArchitectureFromMachineName) {
    const std::pair<const char *, const char *> rows[] = {
        {"x86_64", "64-bit"}, {"aarch64", "64-bit"}, {"ppc64le", "64-bit"}, {"s390x", "64-bit"},
        {"i686", "32-bit"},   {"armv7l", "32-bit"},  {"riscv32", "32-bit"},
    };
    for (const auto &[machine, arch] : rows)
        EXPECT_EQ(OSArchitectureOf(QString::fromLatin1(machine)), QString::fromLatin1(arch)) << machine;
}

TEST(CheckInRequestTest, MachineDetailsFromTheSystemFiles) {
    struct Row {
        const char *name;
        std::map<QString, QByteArray> files; // relative path -> content ("" for a folder: name ends "/")
        QString version, memory, serial, model;
    };
    const QByteArray vpd("\x00\x80\x00\x07  WD-X9 ", 11);
    const Row rows[] = {
        {"ata disk beside loop and optical drives",
         {{"etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=12\n"},
          {"proc/meminfo", "MemTotal:       16318000 kB\nMemFree:  100 kB\n"},
          {"sys/block/loop0/", ""},
          {"sys/block/sda/device/model", "  VBOX HARDDISK  \n"},
          {"sys/block/sda/device/serial", " VB1234 \n"},
          {"sys/block/sr0/device/model", "CD-ROM\n"}},
         "12",
         "16318000",
         "VB1234",
         "VBOX HARDDISK"},
        {"virtio disk keeps its serial beside the device",
         {{"etc/os-release", "VERSION_ID=\"22.04\"\n"},
          {"sys/block/vda/device/", ""},
          {"sys/block/vda/serial", "virtio-1\n"}},
         "22.04",
         "",
         "virtio-1",
         ""},
        {"first disk in name order",
         {{"usr/lib/os-release", "VERSION_ID='39'\n"},
          {"sys/block/nvme0n1/device/serial", "NV-1\n"},
          {"sys/block/nvme0n1/device/model", "Fast NVMe\n"},
          {"sys/block/sda/device/serial", "SA-1\n"}},
         "39",
         "",
         "NV-1",
         "Fast NVMe"},
        {"serial from the unit serial number page",
         {{"etc/os-release", "VERSION_ID=12\n"}, {"sys/block/sda/device/vpd_pg80", vpd}},
         "12",
         "",
         "WD-X9",
         ""},
    };
    for (const Row &row : rows) {
        QTemporaryDir root;
        for (const auto &[path, content] : row.files) {
            const QString full = root.filePath(path);
            QDir().mkpath(path.endsWith(u'/') ? full : QFileInfo(full).path());
            if (path.endsWith(u'/'))
                continue;
            QFile f(full);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const CheckInSystem sys = ReadCheckInSystem(root.path());
        EXPECT_EQ(sys.Version, row.version) << row.name;
        EXPECT_EQ(sys.TotalVisibleMemorySize, row.memory) << row.name;
        EXPECT_EQ(sys.DiskSerial, row.serial) << row.name;
        EXPECT_EQ(sys.DiskModel, row.model) << row.name;
        EXPECT_TRUE(sys.OSArchitecture == QLatin1String("64-bit") ||
                    sys.OSArchitecture == QLatin1String("32-bit"));
    }
    // Without os-release the kernel release stands in.
    QTemporaryDir empty;
    const CheckInSystem bare = ReadCheckInSystem(empty.path());
    EXPECT_FALSE(bare.Version.isEmpty());
    EXPECT_TRUE(bare.DiskSerial.isEmpty() && bare.DiskModel.isEmpty() &&
                bare.TotalVisibleMemorySize.isEmpty());
}

// ---- the reply ----

TEST(CheckInReply, FlagsAndTexts) {
    const Tupgrade u = ParseUpgradeReply(QStringLiteral(
        "<HaveBroadcast>1</HaveBroadcast><HaveUpgrade>1</HaveUpgrade><NewFeature>1<BigBugFixed>0"
        "<BetaVersion>1<StopRun>0<Version>5.7</Version><LastUpdate>2010-01-02</LastUpdate>"
        "<UpComment>修正错误\r\n新增功能</UpComment><BroadComment>新年快乐</BroadComment>"
        "<UpURL>http://a/u</UpURL><BroadURL>http://a/b</BroadURL><ErrorInfo>无</ErrorInfo>"));
    EXPECT_TRUE(u.HaveBroadcast);
    EXPECT_TRUE(u.HaveUpgrade);
    EXPECT_TRUE(u.NewFeature);
    EXPECT_FALSE(u.BigBugFixed);
    EXPECT_TRUE(u.BetaVersion);
    EXPECT_FALSE(u.StopRun);
    EXPECT_EQ(u.Version, QStringLiteral("5.7"));
    EXPECT_EQ(u.LastUpdate, QStringLiteral("2010-01-02"));
    EXPECT_EQ(u.UpComment, QStringLiteral("修正错误\r\n新增功能"));
    EXPECT_EQ(u.BroadComment, QStringLiteral("新年快乐"));
    EXPECT_EQ(u.UpURL, QStringLiteral("http://a/u"));
    EXPECT_EQ(u.BroadURL, QStringLiteral("http://a/b"));
    EXPECT_EQ(u.ErrorInfo, QStringLiteral("无"));
}

TEST(CheckInReply, EdgeCases) {
    struct Row {
        const char *name;
        const char *body;
        bool stopRun;
        const char *version;
    };
    const Row rows[] = {
        {"flag needs a 1 right after the tag", "<StopRun> 1<Version>1</Version>", false, "1"},
        {"flag tag at the very end", "<StopRun>", false, ""},
        {"only the first occurrence counts", "<StopRun>0<StopRun>1", false, ""},
        {"closing tag before the opening one", "</Version>x<Version>5.7</Version>", false, ""},
        {"opening tag without a closing one", "<Version>5.7", false, ""},
        {"empty text", "<Version></Version><StopRun>1", true, ""},
        {"the part before the first blank line is skipped",
         "Server: <StopRun>1\r\n\r\n<Version>2</Version>\r\n\r\n<StopRun>1", true, "2"},
        {"headers only", "<StopRun>1<Version>3</Version>\r\n\r\n", false, ""},
        {"no tags", "Hello", false, ""},
        {"nothing", "", false, ""},
    };
    for (const Row &row : rows) {
        const Tupgrade u = ParseUpgradeReply(QString::fromUtf8(row.body));
        EXPECT_EQ(u.StopRun, row.stopRun) << row.name;
        EXPECT_EQ(u.Version, QString::fromUtf8(row.version)) << row.name;
    }
}

TEST(CheckInReply, OnlyWebAddressesOpen) {
    for (const char *yes : {"http://a.cn/x", "https://a.cn", " HTTPS://a.cn/x?y=1 "})
        EXPECT_TRUE(IsWebURL(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"", "file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)", "ftp://a.cn/f",
                           "http:///nohost", "data:text/html,x", "a.cn"})
        EXPECT_FALSE(IsWebURL(QString::fromLatin1(no))) << no;
}

// ---- the exchange ----

TEST_F(CheckInTest, PostsTheRequestAndShowsTheBroadcast) {
    FakeService service;
    // A service that answers in GBK without naming the charset.
    service.response =
        FakeService::http(200, toGbk(QStringLiteral("<HaveBroadcast>1<BroadComment>新年快乐</BroadComment>"
                                                    "<BroadURL>https://example.com/news</BroadURL>")));
    ASSERT_TRUE(runAgainst(service.url()));
    EXPECT_EQ(service.requests, 1);
    EXPECT_EQ(service.requestLine, QByteArray("POST /update/u_qvbook.php HTTP/1.1"));
    EXPECT_EQ(service.headers["content-type"], QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(service.body, CheckInRequest(42, sampleSystem()));
    const auto notices = takeNoticeLog();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("新年快乐"));
    EXPECT_EQ(notices[0].url, QStringLiteral("https://example.com/news"));
    EXPECT_EQ(notices[0].edge, 3);
    EXPECT_EQ(notices[0].seconds, 10);
    EXPECT_TRUE(takeMsgLog().empty());
    EXPECT_EQ(closed, 0);
}

TEST_F(CheckInTest, FailuresEndQuietly) {
    struct Row {
        const char *name;
        FakeService::Mode mode;
        QByteArray response;
        bool refused = false;
        const char *url = nullptr; // instead of the service's
    };
    const QByteArray tags = "<StopRun>1<HaveBroadcast>1<BroadComment>x</BroadComment>";
    const Row rows[] = {
        {"connection refused", FakeService::Answer, {}, true},
        {"accepts and stays silent", FakeService::Silent, {}},
        {"hangs up without a reply", FakeService::Hangup, {}},
        {"error status", FakeService::Answer, FakeService::http(500, tags)},
        {"oversized reply", FakeService::Answer,
         FakeService::http(200, tags + QByteArray(TCheckIn::kMaxReplyBytes, ' '))},
        {"not a web address", FakeService::Answer, FakeService::http(200, tags), false, "file:///etc/passwd"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeService service;
        service.mode = row.mode;
        service.response = row.response;
        QString url = row.url ? QString::fromLatin1(row.url) : service.url();
        if (row.refused) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            url = QStringLiteral("http://127.0.0.1:%1/update/u_qvbook.php").arg(probe.serverPort());
        }
        TCheckIn once(&owner, [this] { ++closed; });
        once.ClientCount = [] { return 1; };
        once.SystemInfo = sampleSystem;
        once.TimeoutMs = 500;
        QSignalSpy done(&once, &TCheckIn::finished);
        once.CheckInURL = url;
        once.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() > 0; }, 15000));
        expectNothingDone();
    }
}

TEST_F(CheckInTest, StartDoesNotWaitForTheWorker) {
    FakeService service;
    QSemaphore gate;
    checkIn.ClientCount = [&gate] {
        gate.acquire();
        return 7;
    };
    QSignalSpy done(&checkIn, &TCheckIn::finished);
    checkIn.CheckInURL = service.url();
    checkIn.Start(); // would dead-lock here if the count ran on this thread
    checkIn.Start(); // once per run
    EXPECT_EQ(done.count(), 0);
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() > 0; }, 15000));
    EXPECT_EQ(service.requests, 1);
    EXPECT_TRUE(service.body.contains("&snum=7&"));
}

TEST_F(CheckInTest, ClosingTheWindowCancelsAWaitingCheckIn) {
    FakeService service;
    service.mode = FakeService::Silent;
    service.response = FakeService::http(200, "<StopRun>1");
    checkIn.TimeoutMs = 10 * 60 * 1000;
    QSignalSpy done(&checkIn, &TCheckIn::finished);
    checkIn.CheckInURL = service.url();
    checkIn.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests == 1; }, 15000));
    // The close query's cancel-and-wait: returns although the service never answers.
    JobPool::instance().cancelAndWait(&owner);
    EXPECT_EQ(JobPool::instance().runningCount(&owner), 0);
    QTest::qWait(50);
    EXPECT_EQ(done.count(), 0); // the hand-over of a cancelled job is dropped
    expectNothingDone();
}

TEST_F(CheckInTest, DestroyedCheckInStopsItsWorker) {
    FakeService service;
    service.mode = FakeService::Silent;
    auto *early = new TCheckIn(&owner, [this] { ++closed; });
    early->ClientCount = [] { return 1; };
    early->SystemInfo = sampleSystem;
    early->TimeoutMs = 10 * 60 * 1000;
    early->CheckInURL = service.url();
    early->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests == 1; }, 15000));
    delete early;
    EXPECT_TRUE(QTest::qWaitFor([&] { return JobPool::instance().runningCount(&owner) == 0; }, 15000));
    expectNothingDone();
}

// ---- the reply's actions ----

TEST_F(CheckInTest, StopRunAsksThenClosesTheWindow) {
    struct Row {
        const char *name;
        const char *body;
        int answer;
        QString text;
        bool homePage;
    };
    const Row rows[] = {
        {"with the service's reason, Yes",
         "<StopRun>1<ErrorInfo>授权已过期</ErrorInfo><HaveUpgrade>1<HaveBroadcast>1", MsgYes,
         QStringLiteral("授权已过期\r\n\r\n请联系软件供应商。"), true},
        {"without a reason, No", "<StopRun>1<HaveBroadcast>1", MsgNo,
         QStringLiteral("当前系统被禁止运行，请联系软件供应商。"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        closed = 0;
        opened.clear();
        pushMsgAnswer(row.answer);
        checkIn.auHttpDone(QString::fromUtf8(row.body));
        const auto boxes = takeMsgLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("系统提示"));
        EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(boxes[0].buttons, MsgYes | MsgNo);
        EXPECT_EQ(boxes[0].defaultButton, MsgNo);
        EXPECT_EQ(opened, row.homePage ? QStringList{QString::fromLatin1(kHomePage)} : QStringList{});
        EXPECT_EQ(closed, 1);
        // The program is ending: no notice and no update window after the stop.
        EXPECT_TRUE(takeModalLog().isEmpty());
        EXPECT_TRUE(takeNoticeLog().empty());
    }
}

TEST_F(CheckInTest, UpgradeShowsTheNoticeWhenSwitchedOn) {
    QString version, comment;
    bool canDownload = false;
    pushModalHandler([&](QDialog &d) {
        auto &dlg = static_cast<TFupgrade &>(d);
        version = dlg.lblVersion->text();
        comment = dlg.memComment->toPlainText();
        canDownload = dlg.btnDownload->isEnabled();
        dlg.btnDownload->click();
        return dlg.result();
    });
    checkIn.auHttpDone(
        QStringLiteral("<HaveUpgrade>1<Version>5.7</Version><LastUpdate>2010-01-02</LastUpdate>"
                       "<UpComment><b>修正</b></UpComment><UpURL>https://a.cn/qv.exe</UpURL>"));
    EXPECT_EQ(takeModalLog(), QStringList{QStringLiteral("Fupgrade")});
    EXPECT_TRUE(version.contains(QStringLiteral("5.7")));
    EXPECT_EQ(comment, QStringLiteral("<b>修正</b>")); // shown as it came, never as markup
    EXPECT_TRUE(canDownload);
    // The download page opens in the browser; nothing is fetched or run by the program.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://a.cn/qv.exe")});

    IsCheckUpdate = false;
    checkIn.auHttpDone(QStringLiteral("<HaveUpgrade>1<Version>5.7</Version>"));
    EXPECT_TRUE(takeModalLog().isEmpty());
    EXPECT_TRUE(takeMsgLog().empty());
}

TEST_F(CheckInTest, AddressesThatAreNoWebPagesAreNotOffered) {
    bool canDownload = true;
    pushModalHandler([&](QDialog &d) {
        auto &dlg = static_cast<TFupgrade &>(d);
        canDownload = dlg.btnDownload->isEnabled();
        dlg.btnClose->click();
        return dlg.result();
    });
    checkIn.auHttpDone(QStringLiteral("<HaveUpgrade>1<UpURL>file:///bin/sh</UpURL>"
                                      "<HaveBroadcast>1<BroadComment>看看</BroadComment>"
                                      "<BroadURL>javascript:alert(1)</BroadURL>"));
    EXPECT_FALSE(canDownload);
    const auto notices = takeNoticeLog();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("看看"));
    EXPECT_TRUE(notices[0].url.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CheckInTest, RepliesWithoutTagsDoNothing) {
    for (const char *body : {"", "Hello", "<html><body>404</body></html>", "<HaveUpgrade>0<StopRun>0"})
        checkIn.auHttpDone(QString::fromLatin1(body));
    expectNothingDone();
}

// ---- the update notice ----

TEST_F(CheckInTest, NoMoreNoticesIsStoredInConfig) {
    QTemporaryDir dir;
    const QString savedPath = AppPath;
    AppPath = dir.path() + u'/';
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only media" : "writable");
        IsCheckUpdate = true;
        ReadOnlyMedia = readOnly;
        TFupgrade dlg;
        dlg.SetUpgrade(QStringLiteral("2010-01-02"), QStringLiteral("5.7"), {}, {});
        dlg.chkNoCheck->setChecked(true);
        dlg.btnClose->click();
        EXPECT_FALSE(IsCheckUpdate);
        EXPECT_EQ(QFile::exists(ConfigFilePath()), !readOnly);
    }
    IniFile ini(ConfigFilePath());
    EXPECT_FALSE(ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("IsCheckUpdate")).toBool());
    AppPath = savedPath;
    ReadOnlyMedia = false;
}

TEST_F(CheckInTest, AddressesComeFromConfigWithTheShippedDefaults) {
    QTemporaryDir dir;
    const QString savedPath = AppPath;
    AppPath = dir.path() + u'/';
    {
        TCheckIn shipped(&owner, [] {});
        EXPECT_EQ(shipped.CheckInURL, QString::fromLatin1(kCheckInURL));
        EXPECT_EQ(shipped.HomePage, QString::fromLatin1(kHomePage));
    }
    QFile ini(AppPath + "Config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Update]\nCheckInURL=http://127.0.0.1:9/check\nHomePage=https://example.org/qv\n");
    ini.close();
    {
        TCheckIn configured(&owner, [] {});
        EXPECT_EQ(configured.CheckInURL, "http://127.0.0.1:9/check");
        EXPECT_EQ(configured.HomePage, "https://example.org/qv");
    }
    CheckInEnabled = false;
    TCheckIn off(&owner, [] {});
    EXPECT_TRUE(off.CheckInURL.isEmpty());
    CheckInEnabled = true;
    AppPath = savedPath;
}
