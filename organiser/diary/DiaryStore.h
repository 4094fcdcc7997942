// The diary's rows in table DIARY and the files made from them. No widgets: the window (Udiary) and
// the main window's diary commands call these.
//
// An entry's document is the editor's HTML (QTextDocument::toHtml) stored as UTF-8 bytes in Doc, with
// pictures inside it as data: URLs, so one column holds the whole entry and it reads back as written.
// A private entry (Issafe) keeps a salted hash of its password in Pword and its hint scrambled in
// Phint; its text is never searched, exported or handed out without the password.
// Rows whose RangeRefer is at or above the user's access range are invisible, as for contacts.
#pragma once

#include "Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// The weather choices; DIARY.Weather is an index into them.
const QStringList &DiaryWeatherNames();

struct TDiaryEntry {
    QString ID;
    QDateTime Wtime;
    QString Subject;
    QString Type;
    QString Mode; // mood
    int Weather = 0;
    QString Doc; // the editor's HTML
    bool Issafe = false;
    QString Pword; // hashPassword() of the password
    QString Phint; // ScrambleText() of the hint
    int RangeRefer = 0;
};

// One line of a list: no document.
struct TDiaryItem {
    QString ID;
    QDateTime Wtime;
    QString Subject;
    bool Issafe = false;
};

// A fresh identifier, unique also between two copies of the program on one database.
QString NewDiaryID();

// The days that have entries visible below rightsLevel, oldest first. Raise db::Error.
QList<QDate> DiaryDays(db::Connection &conn, int rightsLevel);
std::vector<TDiaryItem> DiaryEntriesOfDay(db::Connection &conn, const QDate &day, int rightsLevel);
// Entries whose subject holds the text, or whose text does (private entries by subject only).
std::vector<TDiaryItem> SearchDiary(db::Connection &conn, const QString &text, int rightsLevel);
std::optional<TDiaryEntry> LoadDiaryEntry(db::Connection &conn, const QString &id, int rightsLevel);
// Writes the entry: an update of its row, or an insert when the row is not there (new, or removed
// meanwhile by another copy of the program: the text is kept), with its log row. Raises db::Error.
void SaveDiaryEntry(db::Connection &conn, const TDiaryEntry &entry);
// True when a row was removed (and its log row written). Raises db::Error.
bool DeleteDiaryEntry(db::Connection &conn, const QString &id);

// Private entries.
void SetDiaryPassword(TDiaryEntry &entry, const QString &password, const QString &hint);
void ClearDiaryPassword(TDiaryEntry &entry);
bool DiaryPasswordMatches(const TDiaryEntry &entry, const QString &password);
// The hint in clear; empty when it was stored damaged.
QString DiaryHint(const TDiaryEntry &entry);

// The text of an entry's document without markup.
QString DiaryPlainText(const QString &html);

// Export: all entries or those of the days from..to, as one HTML page or one plain-text file (UTF-8),
// written to a temporary file and renamed over path, so a failure leaves any old file whole.
struct TDiaryExport {
    bool all = true;
    QDate from, to;
    bool html = true;
};
// The number of entries written, or -1 with error set.
int ExportDiary(db::Connection &conn, int rightsLevel, const TDiaryExport &what, const QString &path,
                QString &error);

// Removes every diary row and writes the log row, in one transaction: all of it or nothing. The
// number of rows removed; raises db::Error.
int DeleteAllDiary(db::Connection &conn);

} // namespace qv
