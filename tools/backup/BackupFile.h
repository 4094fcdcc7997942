// Backup files (*.pim): a 150-byte header (kind marker, format record, password field, hint field)
// followed by the database file, of which the header and the first 400 database bytes are scrambled.
//
// Layout:   0  10  marker "loveqvbook"
//          10  20  format record "148--qvbook V5.6"
//          30  50  "No", or a salted hash of the backup password (never the password itself)
//          80  70  password hint, or "No"
//         150 400  the first 400 database bytes
//         550      the rest of the database, unscrambled
// Each field is GBK text filled up with CR bytes. Files are written to a temporary name in the target
// folder and renamed into place, so a failed write never leaves a truncated file behind.
#pragma once

#include "Connection.h"
#include "Dataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace qv {

// A file step of the backup routines failed; the text is the system's message or one of ours.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The byte stream cipher of the backup files: c = p XOR high byte of K, and after each byte, in both
// directions, K := (K + c) * M + A (mod 65536). Writer and readers share the initial key and constants;
// backups are exchangeable only between builds that share them.
class BackupScrambler {
public:
    static constexpr quint16 kMultiplier = 0x9E37;
    static constexpr quint16 kIncrement = 0x79B9;

    explicit BackupScrambler(quint16 initialKey) : m_key(initialKey) {}
    void scramble(char *data, qsizetype count);
    void unscramble(char *data, qsizetype count);
    quint16 key() const { return m_key; }

private:
    // In unsigned 32-bit arithmetic: promoted to int the product overflows (undefined behaviour).
    void advance(unsigned char scrambled) {
        const quint32 k = (quint32(m_key) + scrambled) * quint32(kMultiplier) + quint32(kIncrement);
        m_key = static_cast<quint16>(k);
    }
    quint16 m_key;
};

// The key every backup starts with.
constexpr quint16 kBackupInitialKey = 0x3C5A;

constexpr int kBackupHeaderSize = 150;
constexpr int kBackupScrambledDataSize = 400;
constexpr int kBackupScrambledSize = kBackupHeaderSize + kBackupScrambledDataSize;
constexpr int kBackupPasswordWidth = 50;
constexpr int kBackupHintWidth = 70;

// The message for every backup file the restore cannot use.
inline QString UnknownBackupMessage() {
    return QStringLiteral("未知数据库或者数据库文件被破坏。");
}

// GBK bytes of the text filled up with CR to `width`, or cut to `width` (never inside a character).
QByteArray PadBackupField(const QString &text, int width);

// Writes the backup of `sourceFile` (the database, closed) to `targetFile`. A password of "No" makes
// an unprotected backup; any other password, the empty one included, is stored as a salted hash.
// Throws BackupError when a file cannot be read or written, or the source is not a database.
void WriteBackupFile(const QString &sourceFile, const QString &targetFile, const QString &password,
                     quint16 initialKey, const QString &hint);

// The first `count` bytes of the file, unscrambled. Throws BackupError when the file cannot be read
// or is shorter than `count`.
QByteArray ReadBackupHeader(const QString &file, int count, quint16 initialKey);

// Decodes a backup with header: the database bytes go to `targetFile`. Throws BackupError on file
// errors and, with the unknown-backup message, for a file shorter than 550 bytes.
void UnscrambleBackupFile(const QString &backupFile, const QString &targetFile, quint16 initialKey);
// Decodes a backup of the oldest format, scrambled from its first byte to its last.
void UnscrambleWholeBackup(const QString &backupFile, const QString &targetFile, quint16 initialKey);

// What the header of a backup file says.
struct TBackupInfo {
    int format = 0; // 99, 100, 101, 144..., or 0 when the header does not read
    QString label;  // "qvbook V5.6", ...
    bool hasPassword = false;
    QString passwordHash; // the stored hash when hasPassword
    QString hint;         // the hint field's text ("No" when there is none)
};

// Formats the restore knows: 99, 100, 101 and 144 to 160.
bool IsKnownBackupFormat(int format);
// Reads the header fields of an unscrambled 150-byte header.
TBackupInfo ParseBackupHeader(const QByteArray &header);
// Reads the header of a file; format 0 when the file is shorter than 550 bytes or cannot be read.
TBackupInfo ReadBackupInfo(const QString &file, quint16 initialKey = kBackupInitialKey);
// True when the backup has no password or the typed one hashes to the stored hash.
bool BackupPasswordMatches(const TBackupInfo &info, const QString &typed);

// Import of a decoded backup of the older kinds (table "dkv_record"): empties CLIENTMAIN,
// CLASSRECORD, CLIENTINFO, CLASS and CONTACT of the target's database and copies every source row
// into CLIENTINFO with a new identifier. Mode 1 is format 99, mode 2 format 100. One transaction:
// on any error the target database is as it was, and the error is raised. Both datasets are closed.
void ImportOldDatabase(db::Dataset &target, db::Dataset &source, const QString &tableName, int mode);

// The automatic backup into the [DBAct] BakPath folder, relative to the program folder unless
// absolute. Closes the connection first (it stays closed). Returns the backup's path as the caller
// keeps it (relative when the setting is), or the empty text when anything failed.
QString BackupToFolder(const QString &folder, const QString &appPath, db::Connection &connection,
                       const QDateTime &now);
// The same on the data module's program folder and connection, at the current time.
QString BackupToFolder(const QString &folder);

} // namespace qv
