/*
 * Holds the program-wide state with its start values and brings up the contact database.
 * DataModuleCreate fixes the program folder first, because the media probe, the database path and
 * the password lookup build on AppPath. It then opens the connection through OpenContactDatabase,
 * which accepts a file only after finding the core tables. The outcome is left in DBConnected, and
 * the shared datasets work on the same ADOCM connection.
 */
#include "Udm.h"

#include "Msg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/statvfs.h>

namespace qv {

TDM *DM = nullptr;
QString AppPath;
db::Connection *ADOConn = nullptr;
bool ReadOnlyMedia = false;
bool DBConnected = false;
QString DBVersion;
bool StartMinimized = false;
QString OperatorName;
int RightsLevel = 100;
int UserID = 0;
int UserGrade = 0;
QString ClassSQL;
QString OrderBySQL;
QString ColumnList = QStringLiteral("CI.*");
QStringList ClassCaptions;
int ClientIDColumn = -1, ClassViewColumn = -1, TextColorColumn = -1;
int InfoPageIndex = 0;
bool MainFormShown = false;

int RemindDays = 7;
int RemindMinutes = 5;
bool CompactOnExit = false;
int BakOption = 0;
QString BakPath = QStringLiteral("DatBak");
int BakNumber = 2;
qint16 FindViewCode = 0;
bool FindAtOnce = true;
int FontSize = 9;
qint16 DefaultViewPage = 0;
bool IsVMessage = true, IsRemind = true, CheckSameNumber = true, CheckSameName = true, CheckMobileValid = true,
     IsCheckUpdate = true, IsWav = true, IsStartLoad = false, IsMinToTaskbar = false, IsViewSplash = true,
     IsShowMinIcon = true, IsShowAttMode = true, IsShowMsgSort = true, cnBirthdayRemind = true, IsSortSeach = false,
     IsViewSysNode = true, IsRunOne = true, RemindViewCnday = true, IsMinIcon = true, IsShowMsgMob = false,
     UDiskSave = false, IsShowLogin = false, isConColor = true, BakRemind = true;
// In printf terms this format turns 7 into "A0007", and 12345 keeps all its digits.
QString WavPath = QStringLiteral("sound/remind.wav"), AutoIDFormat = QStringLiteral("A%.4d");
int AutoIDCount = 0, RemindPageIndex = 0, MinIconType = 6, DlgAutoCloseTime = 10, SaveAttMode = 1;
QDate LastBakDate;

// The mount flag decides first; the file system type is looked up only when the flag is not set.
// If the mount table cannot be opened, the folder counts as writable.
bool DefaultReadOnlyMediaProbe(const QString &folder) {
    struct statvfs st {};
    if (statvfs(QFile::encodeName(folder).constData(), &st) == 0 && (st.f_flag & ST_RDONLY))
        return true;
    // Optical file systems even when mounted read-write by a packet-writing driver.
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The mount table lists real paths, so symbolic links are resolved first. A folder that does
    // not exist gives an empty path, matches no mount point and ends as false.
    const QString path = QFileInfo(folder).canonicalFilePath();
    QString bestMount, bestType;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        // The mount table writes a space as \040, so "/media/My\040Disc" must become "/media/My
        // Disc" before it can be compared.
        const QString mp = QString::fromLocal8Bit(f[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        // The added slash keeps "/media/cd" from matching "/media/cd2/app"; the root already ends
        // with one.
        const bool inside = path == mp || path.startsWith(mp.endsWith(QLatin1Char('/')) ? mp : mp + QLatin1Char('/'));
        // The longest mount point wins: for "/media/cd/app" both "/" and "/media/cd" match, and
        // the second one gives the type.
        if (inside && mp.size() > bestMount.size()) {
            bestMount = mp;
            bestType = QString::fromLatin1(f[2]);
        }
    }
    return bestType == QLatin1String("iso9660") || bestType == QLatin1String("udf");
}

std::function<bool(const QString &)> ReadOnlyMediaProbe = DefaultReadOnlyMediaProbe;

QString DatabasePassword(const QString &appPath) {
    static const QString kDefault = QStringLiteral("pemric=solvag");
    const QString file = appPath + QStringLiteral("dat/database.ini");
    if (!QFile::exists(file))
        return kDefault;
    QSettings s(file, QSettings::IniFormat);
    return s.value(QStringLiteral("Database/Password"), kDefault).toString();
}

void OpenContactDatabase(db::Connection &conn, const QString &path, const QString &password, bool readOnly) {
    static const char *const kCoreTables[] = {"CLIENTINFO", "CLASS",      "CLASSRECORD", "CLIENTMAIN",
                                              "CONTACT",    "CFIELDNAME", "SYSUSER"};
    // Held across open and table check, so that no other thread taking this lock meets a
    // connection not yet accepted. The mutex is recursive, so the same thread may lock it again
    // meanwhile.
    std::lock_guard guard(conn.lock());
    conn.open(path, password, readOnly);
    try {
        for (const char *t : kCoreTables)
            if (!conn.hasTable(QString::fromLatin1(t)))
                throw db::Error(QStringLiteral("not a contact database, table %1 is missing: %2")
                                    .arg(QString::fromLatin1(t), path));
    } catch (...) {
        conn.close();
        throw;
    }
}

QString DatabaseOpenErrorMessage(const std::exception &e) {
    // The cast gives null for exceptions other than db::Error, which then get the general
    // sentence.
    const auto *dbError = dynamic_cast<const db::Error *>(&e);
    if (dbError && dbError->isBusy())
        return QStringLiteral("数据库初始化错误\n数据库文件正被另一个程序使用，请稍后再试。");
    return QStringLiteral("数据库初始化错误");
}

QString DateToStr(const QDate &d) { return d.toString(QString::fromLatin1(kShortDateFormat)); }

QDate StrToDate(const QString &text) {
    const QString t = text.trimmed();
    // Ten characters cut off a time part: "2024-03-05 14:30" is read as 2024-03-05. "2024-3-5"
    // fails this two-digit pattern and is taken by the looser one below.
    QDate d = QDate::fromString(t.left(10), QString::fromLatin1(kShortDateFormat));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

TDM::TDM(QObject *parent) : QObject(parent) {
    // Marks the file as in use while it is open, which is what CompactDatabase's exclusive lock
    // runs into.
    ADOCM.setHoldFileInUse(true);
    QrySet.setSql(QStringLiteral("SELECT * FROM CFIELDNAME"));
    QryPrint.setSql(QStringLiteral("SELECT * FROM CLIENTINFO"));
    QryViewClient.setUniqueTable(QStringLiteral("CLIENTINFO"));
    QryContact.setUniqueTable(QStringLiteral("CONTACT"));
    qryTrade.setUniqueTable(QStringLiteral("TRADE"));
    qryTradeChart.setUniqueTable(QStringLiteral("TRADE"));
    qrycnBirthday.setUniqueTable(QStringLiteral("CLIENTINFO"));
    QryViewClient.beforeOpen = [this] { Q_EMIT viewClientControlsEnabled(false); };
    QryViewClient.afterOpen = [this] { Q_EMIT viewClientControlsEnabled(true); };
}

TDM::~TDM() {
    // Both globals are cleared only if they refer to this object, so destroying one module leaves
    // pointers to another intact.
    if (DM == this)
        DM = nullptr;
    if (ADOConn == &ADOCM)
        ADOConn = nullptr;
}

void TDM::DataModuleCreate(const QString &programFile) {
    // Set before any early exit, so the pointer is valid even when no database gets opened.
    ADOConn = &ADOCM;
    const QString folder = QFileInfo(programFile).absolutePath();
    // Relative paths such as "sound/remind.wav" resolve against the current directory. A failure
    // here raises db::Error, unlike the database failures below, which end in a message box.
    if (!QDir::setCurrent(folder))
        throw db::Error(QStringLiteral("I/O error: cannot change to ") + folder);
    AppPath = folder;
    if (!AppPath.endsWith(QLatin1Char('/')))
        AppPath += QLatin1Char('/');
    // An empty probe function would throw when called, so it is tested first and then counts as
    // writable media.
    ReadOnlyMedia = ReadOnlyMediaProbe && ReadOnlyMediaProbe(AppPath);
    const QString dbPath = AppPath + QStringLiteral("dat/qvdata.dat");
    if (!QFile::exists(dbPath)) {
        DBConnected = false;
        msgBox(QStringLiteral("数据库文件没找到！"));
        return;
    }
    try {
        // Closing first lets this method run again on a connection that is already open.
        ADOCM.close();
        OpenContactDatabase(ADOCM, dbPath, DatabasePassword(AppPath), ReadOnlyMedia);
        DBConnected = true;
    } catch (const std::exception &e) {
        DBConnected = false;
        msgBox(DatabaseOpenErrorMessage(e));
    }
}

} // namespace qv
