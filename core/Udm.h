// The data module: the one connection to the contact database, the shared datasets behind the
// windows, and the program-wide state of the run (program folder, login, class SQL, settings switches).
#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv {

// Tells whether a folder lies on read-only media (a CD/DVD file system or a read-only mount).
// Replaceable, so that tests can pretend.
extern std::function<bool(const QString &folder)> ReadOnlyMediaProbe;
bool DefaultReadOnlyMediaProbe(const QString &folder);

// The database password: [Database] Password of "dat/database.ini" in the program folder when an
// administrator has set one there, else the installation default.
QString DatabasePassword(const QString &appPath);

// Opens the contact database and checks that it is one: a file without the core tables (an empty
// file, a foreign SQLite file) fails with db::Error and stays as it was. The connection is closed on
// failure.
void OpenContactDatabase(db::Connection &conn, const QString &path, const QString &password, bool readOnly);
// The start-up message for a failed open: a file another copy keeps locked is told from a bad file.
QString DatabaseOpenErrorMessage(const std::exception &e);

// The process date format of every date text the program writes.
constexpr const char *kShortDateFormat = "yyyy-MM-dd";
QString DateToStr(const QDate &d);
QDate StrToDate(const QString &text); // invalid when the text is no date

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // The creation steps: current directory, date format, AppPath, read-only media, connection.
    // `programFile` is the path of the program (its folder is the program folder). Failures are reported
    // in a message box and through DBConnected.
    void DataModuleCreate(const QString &programFile);

    db::Connection ADOCM;      // contact database
    db::Connection ADOCMobile; // dat/mob.dat
    db::Connection ADOCCity;   // dat/city.dat
    db::Connection conCity;    // dat/city.dat (second user)
    db::Connection ADOCBak;    // the other database during a restore

    db::Dataset QryViewClient{&ADOCM};
    db::Dataset QrySet{&ADOCM};
    db::Dataset QryOld{&ADOCM};
    db::Dataset QryBak{&ADOCBak};
    db::Dataset QryPrint{&ADOCM};
    db::Dataset QryUser{&ADOCM};
    db::Dataset QryContact{&ADOCM};
    db::Dataset QryBirthdayRemind{&ADOCM};
    db::Dataset QryComDayRemind{&ADOCM};
    db::Dataset QryContactRemind{&ADOCM};
    db::Dataset QryDayContact{&ADOCM};
    db::Dataset qrycnBirthday{&ADOCM};
    db::Dataset qryAttach{&ADOCM};
    db::Dataset qrylog{&ADOCM};
    db::Dataset qrySelect{&ADOCM};
    db::Dataset qryTrade{&ADOCM};
    db::Dataset qryTradeChart{&ADOCM};

    // The connection lock: one statement or one open/fetch/close on ADOCM at a time.
    std::recursive_mutex &lock() { return ADOCM.lock(); }

Q_SIGNALS:
    // The controls bound to QryViewClient go off while it opens and on again after.
    void viewClientControlsEnabled(bool enabled);
};

// ---- program-wide state ----
extern TDM *DM;
extern QString AppPath; // program folder, ending with "/"
extern db::Connection *ADOConn;
extern bool ReadOnlyMedia;
extern bool DBConnected;
extern QString DBVersion;
extern bool StartMinimized;
extern QString OperatorName;
extern int RightsLevel;
extern int UserID;
extern int UserGrade; // 0 administrator, 1 ordinary, 2 read-only
extern QString ClassSQL;
extern QString OrderBySQL;
extern QString ColumnList;
extern QStringList ClassCaptions;
extern int ClientIDColumn, ClassViewColumn, TextColorColumn;
extern int InfoPageIndex;
extern bool MainFormShown;

// Settings switches, loaded from Config.ini by the main window (defaults as the key table gives them).
extern int RemindDays;      // [Remind] Birthday
extern int RemindMinutes;   // [Others] PMinute
extern bool CompactOnExit;  // [DBAct] Compact
extern int BakOption;       // [DBAct] Option
extern QString BakPath;     // [DBAct] BakPath
extern int BakNumber;       // [DBAct] BakNumber
extern qint16 FindViewCode; // [FindView] Code
extern bool FindAtOnce;     // [Find] AtOnce
extern int FontSize;        // [View] sFont
extern qint16 DefaultViewPage;
extern bool IsVMessage, IsRemind, CheckSameNumber, CheckSameName, CheckMobileValid, IsCheckUpdate, IsWav,
    IsStartLoad, IsMinToTaskbar, IsViewSplash, IsShowMinIcon, IsShowAttMode, IsShowMsgSort, cnBirthdayRemind,
    IsSortSeach, IsViewSysNode, IsRunOne, RemindViewCnday, IsMinIcon, IsShowMsgMob, UDiskSave, IsShowLogin,
    isConColor, BakRemind;
extern QString WavPath, AutoIDFormat;
extern int AutoIDCount, RemindPageIndex, MinIconType, DlgAutoCloseTime, SaveAttMode;
extern QDate LastBakDate; // [Others] LastBakDate: the 30-day backup reminder and the backup dialog

} // namespace qv
