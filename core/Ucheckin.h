// The start-up check-in with the maker's update service: the request body sent once per start and the
// reading of the reply. The reply is data only: its texts are shown and its web addresses may be opened
// in the browser, nothing of it is run or stored.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

inline constexpr char kCheckInProduct[] = "qvbook";
inline constexpr char kCheckInVersion[] = "5607";
// The maker's addresses as shipped: the defaults of Config.ini [Update] CheckInURL (the update
// service's check-in), [Update] HomePage and [Update] ProductPage (opened at the first run).
inline constexpr char kCheckInURL[] = "https://www.halvorn.com/update/u_qvbook.php";
inline constexpr char kHomePage[] = "https://www.halvorn.com/";
inline constexpr char kProductPage[] = "https://www.halvorn.com/qvbook/";

// The machine details the check-in carries. On the other platform they came from WMI's operating-system
// and first disk-drive objects; here from /etc/os-release, uname, /proc/meminfo and /sys/block.
struct CheckInSystem {
    QString Version;                // os-release VERSION_ID, else the kernel release
    QString OSArchitecture;         // "64-bit" or "32-bit"
    QString TotalVisibleMemorySize; // kB (MemTotal)
    QString DiskSerial;             // first disk, trimmed
    QString DiskModel;              // first disk, trimmed
};

// Reads the details below root ("/" for this machine; tests give a folder laid out the same way).
// Parts that cannot be read are empty; never raises.
CheckInSystem ReadCheckInSystem(const QString &root = QStringLiteral("/"));
// "64-bit" or "32-bit" for a uname machine name ("x86_64", "aarch64", "i686", "armv7l"...).
QString OSArchitectureOf(const QString &machine);

// The POST body
// "&sname=qvbook&svar=5607&sadr=1&snum=N&sysver=...&sysosar=..&sysmem=...&sysdisk=serial_model". Values are
// percent-encoded UTF-8, so that a "&" or "=" in a disk model cannot start a field of its own.
QByteArray CheckInRequest(int clientCount, const CheckInSystem &sys);

// The reply record; everything starts false or empty.
struct Tupgrade {
    bool HaveBroadcast = false;
    bool HaveUpgrade = false;
    bool NewFeature = false;
    bool BigBugFixed = false;
    bool BetaVersion = false;
    QString Version, LastUpdate, UpComment, BroadComment, UpURL, BroadURL, ErrorInfo;
    bool StopRun = false;
};

// Reads a reply body: after the first blank line ("\r\n\r\n") when there is one; a flag tag is true when
// the character right after it is "1"; a text is what lies between the first opening and the first
// closing tag, taken only when the opening tag comes first.
Tupgrade ParseUpgradeReply(const QString &body);

// True for absolute http and https addresses: the only ones the check-in opens in the browser.
bool IsWebURL(const QString &url);

} // namespace qv
