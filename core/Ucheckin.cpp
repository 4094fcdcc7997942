/*
 * Collects machine details, builds the form-style request body from them and picks the fields out
 * of a tagged reply. The details come from small text files below a root folder and from uname;
 * what cannot be read stays empty and is still sent as an empty field. The reply is searched as
 * plain text, not parsed as XML, so a missing tag simply gives false or an empty text. Sending the
 * request and opening addresses are left to the caller.
 */
#include "Ucheckin.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <sys/utsname.h>

namespace qv {
namespace {

// Reads at most 64 KiB. A missing or unreadable file looks the same to the callers as an empty
// one.
QByteArray readSmallFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

// VERSION_ID of an os-release file (its value may be quoted).
QString osReleaseVersion(const QString &root) {
    for (const char *name : {"etc/os-release", "usr/lib/os-release"}) {
        const QByteArray text = readSmallFile(QDir(root).filePath(QString::fromLatin1(name)));
        // The first VERSION_ID line ends the search, even with an empty value; the second file is
        // read only when the first has no such line. VERSION_ID="12" loses its 11-character key,
        // then its matching quotes, and gives 12.
        for (const QByteArray &raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (!line.startsWith("VERSION_ID="))
                continue;
            QString v = QString::fromUtf8(line.mid(11)).trimmed();
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

QString memTotalKb(const QString &root) {
    const QByteArray text = readSmallFile(QDir(root).filePath(QStringLiteral("proc/meminfo")));
    // The multiline option lets ^ match at each line start, so the entry need not be the first
    // line of the file.
    static const QRegularExpression re(QStringLiteral("^MemTotal:\\s*(\\d+)"),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Block devices that are no disk drive: loop files, RAM disks, optical drives, floppies, mapped and
// software RAID devices.
bool isDiskName(const QString &name) {
    // These are prefixes: "sr0" and "dm-0" are dropped, while "sda", "nvme0n1" and "mmcblk0" pass.
    static const char *const notDisks[] = {"loop", "ram", "zram", "sr", "fd", "dm-", "md", "nbd"};
    for (const char *p : notDisks)
        if (name.startsWith(QLatin1String(p)))
            return false;
    return true;
}

QString textOf(const QString &path) {
    return QString::fromUtf8(readSmallFile(path)).trimmed();
}

// The unit serial number page of a SCSI/ATA disk: a 4-byte header, then the serial in ASCII.
QString vpdSerial(const QString &path) {
    const QByteArray page = readSmallFile(path);
    if (page.size() <= 4 || static_cast<unsigned char>(page[1]) != 0x80)
        return {};
    // The length is big-endian: a header of 00 80 00 14 means 20 characters from offset 4. mid()
    // clips a length that runs past the page.
    const int len = (static_cast<unsigned char>(page[2]) << 8) | static_cast<unsigned char>(page[3]);
    return QString::fromLatin1(page.mid(4, len)).trimmed();
}

} // namespace

QString OSArchitectureOf(const QString &machine) {
    // "x86_64", "aarch64" and "ppc64le" carry the 64 in their names; s390x and alpha are 64-bit
    // without it and need naming. An unknown name counts as 32-bit.
    const bool wide = machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x") ||
                      machine == QLatin1String("alpha");
    return wide ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
}

CheckInSystem ReadCheckInSystem(const QString &root) {
    CheckInSystem sys;
    // uname describes the running kernel whatever root is; the other details are read below root.
    utsname u{};
    const bool haveUname = ::uname(&u) == 0;
    sys.Version = osReleaseVersion(root);
    if (sys.Version.isEmpty() && haveUname)
        sys.Version = QString::fromLocal8Bit(u.release);
    if (haveUname)
        sys.OSArchitecture = OSArchitectureOf(QString::fromLocal8Bit(u.machine));
    sys.TotalVisibleMemorySize = memTotalKb(root);

    QDir block(QDir(root).filePath(QStringLiteral("sys/block")));
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString dev = block.filePath(name);
        // Devices without a "device" entry in sysfs have no hardware behind them. isDir follows
        // the symbolic link that sysfs puts there.
        if (!isDiskName(name) || !QFileInfo(dev + QStringLiteral("/device")).isDir())
            continue;
        sys.DiskModel = textOf(dev + QStringLiteral("/device/model"));
        sys.DiskSerial = textOf(dev + QStringLiteral("/device/serial"));
        if (sys.DiskSerial.isEmpty()) // virtio disks keep it beside the device link
            sys.DiskSerial = textOf(dev + QStringLiteral("/serial"));
        if (sys.DiskSerial.isEmpty())
            sys.DiskSerial = vpdSerial(dev + QStringLiteral("/device/vpd_pg80"));
        // The first device in name order that passes the test is used, even if its model and
        // serial are empty: "nvme0n1" comes before "sda".
        break;
    }
    return sys;
}

QByteArray CheckInRequest(int clientCount, const CheckInSystem &sys) {
    // Each field brings its own leading "&", so the body starts with one too. The name is not
    // encoded and has to be a plain constant.
    auto field = [](const char *name, const QString &value) {
        return QByteArray("&") + name + '=' + QUrl::toPercentEncoding(value);
    };
    // left(2) cuts "64-bit" to "64". The "_" between serial and model is sent even when both are
    // empty.
    return field("sname", QString::fromLatin1(kCheckInProduct)) +
           field("svar", QString::fromLatin1(kCheckInVersion)) + field("sadr", QString::number(1)) +
           field("snum", QString::number(clientCount)) + field("sysver", sys.Version) +
           field("sysosar", sys.OSArchitecture.left(2)) + field("sysmem", sys.TotalVisibleMemorySize) +
           field("sysdisk", sys.DiskSerial.trimmed() + u'_' + sys.DiskModel.trimmed());
}

Tupgrade ParseUpgradeReply(const QString &body) {
    const qsizetype blank = body.indexOf(QLatin1String("\r\n\r\n"));
    const QString s = blank >= 0 ? body.mid(blank + 4) : body;
    // "<StopRun>1" is true; "<StopRun> 1", "<StopRun>true" and a tag at the very end of the text
    // are false.
    auto flag = [&s](const QString &tag) {
        const qsizetype at = s.indexOf(tag);
        return at >= 0 && at + tag.size() < s.size() && s.at(at + tag.size()) == u'1';
    };
    // Line breaks and entities between the tags come back unchanged. An empty result means a
    // missing tag, tags in the wrong order, or nothing between them.
    auto text = [&s](const QString &name) {
        const QString open = u'<' + name + u'>';
        const QString close = QStringLiteral("</") + name + u'>';
        const qsizetype a = s.indexOf(open);
        const qsizetype b = s.indexOf(close);
        if (a < 0 || b < 0 || a > b)
            return QString();
        return s.mid(a + open.size(), b - a - open.size());
    };
    Tupgrade u;
    u.HaveBroadcast = flag(QStringLiteral("<HaveBroadcast>"));
    u.NewFeature = flag(QStringLiteral("<NewFeature>"));
    u.BigBugFixed = flag(QStringLiteral("<BigBugFixed>"));
    u.BetaVersion = flag(QStringLiteral("<BetaVersion>"));
    u.HaveUpgrade = flag(QStringLiteral("<HaveUpgrade>"));
    u.StopRun = flag(QStringLiteral("<StopRun>"));
    u.Version = text(QStringLiteral("Version"));
    u.LastUpdate = text(QStringLiteral("LastUpdate"));
    u.UpComment = text(QStringLiteral("UpComment"));
    u.BroadComment = text(QStringLiteral("BroadComment"));
    u.BroadURL = text(QStringLiteral("BroadURL"));
    u.UpURL = text(QStringLiteral("UpURL"));
    u.ErrorInfo = text(QStringLiteral("ErrorInfo"));
    return u;
}

bool IsWebURL(const QString &url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty();
}

} // namespace qv
