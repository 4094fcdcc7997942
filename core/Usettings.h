// Config.ini: the INI reader and writer, and the typed key table of every per-installation setting.
//
// Reading: a value is cut at the first ";" outside double quotes, trimmed, and one pair of enclosing
// double quotes removed. Booleans are written "1"/"0" and read as true for any non-zero number;
// integers are decimal; dates "yyyy-MM-dd". A missing file, section or key, or a value that does not
// read as its type, gives the default. Sections and keys compare without letter case. The file is read
// as UTF-8, or as GBK when its bytes are not UTF-8, and written as UTF-8.
//
// Use: make an IniFile (it reads the file and releases it at once), read and write, then updateFile()
// to store the writes. updateFile() re-reads the file, applies only this object's writes and replaces
// the file atomically, so a crash never leaves half a file and other writers' keys are kept.
//
//     IniFile ini(ConfigFilePath());
//     LoadSettingsTable(ini);                                   // the Udm switches
//     const int top = ReadSetting(ini, "Path", "Top").toInt();  // a key the window keeps
//     WriteSetting(ini, "Path", "Top", 25);
//     ini.updateFile();
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <variant>
#include <vector>

namespace qv {

class IniFile {
public:
    // Reads the file now; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    QDate readDate(const QString &section, const QString &key, const QDate &def) const;

    // Writes change this copy at once and are stored by updateFile(). A text that would not read back
    // as written (a ";", enclosing quotes or blanks at its ends) is stored in double quotes; line
    // breaks become blanks.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeDate(const QString &section, const QString &key, const QDate &value);

    bool isModified() const { return !m_pending.empty(); }
    // Applies this object's writes to the file as it is now and replaces it atomically (write, flush,
    // rename). True when stored (or nothing to store); false when the file could not be written.
    bool updateFile();

    // The value rule on one raw value text (after the "=").
    static QString decodeValue(const QString &raw);
    static QString encodeValue(const QString &value);

private:
    struct Write {
        QString section, key, raw;
    };
    static QStringList readLines(const QString &path, bool *ok = nullptr);
    static void apply(QStringList &lines, const Write &w);
    // Index of the key's line, or -1.
    static int findKey(const QStringList &lines, const QString &section, const QString &key);
    void write(const QString &section, const QString &key, const QString &raw);

    QString m_path;
    QStringList m_lines;
    std::vector<Write> m_pending;
};

// ---- the key table ----

enum class SettingType { Bool, Integer, SmallInt, Text, Date };

// The program-wide variable of unit Udm that a key fills, or none for keys a window keeps itself.
using SettingVariable = std::variant<std::monostate, bool *, int *, qint16 *, QString *, QDate *>;

struct SettingKey {
    QString section;
    QString key;
    SettingType type;
    QVariant defaultValue; // Date: an invalid date stands for today
    SettingVariable variable;
    bool byOptions; // written by the options dialog (SaveOptionsTable)
};

// "Config.ini" in the program folder (AppPath).
QString ConfigFilePath();

// Every key of Config.ini except the numbered [DBfiles] bakfile1..N, in the table's order.
const std::vector<SettingKey> &SettingsTable();
// nullptr for a key not in the table.
const SettingKey *FindSetting(const QString &section, const QString &key);

// A key's value as its type (bool, int, QString, QDate), with the table's default and rules: [View] sFont
// outside 9..12 gives 9; [DBAct] BakNumber outside 1..10 gives 1; [Others] LastBakDate defaults to today;
// a 16-bit key out of range gives its default. A key not in the table raises std::out_of_range.
QVariant ReadSetting(const IniFile &ini, const QString &section, const QString &key);
// Writes a value in the key's form. A key not in the table raises std::out_of_range.
void WriteSetting(IniFile &ini, const QString &section, const QString &key, const QVariant &value);

// Fills every Udm variable of the table from the file (defaults where missing). When [Others]
// LastBakDate is missing, today is written at once (not from read-only media), so the backup reminder
// counts from the first run. StartMinimized is left to the start-up, which reads IsMinToTaskbar itself.
void LoadSettingsTable(IniFile &ini);
void LoadSettingsTable(); // on ConfigFilePath()
// Writes the keys the options dialog owns from their Udm variables (in memory; then updateFile()).
void SaveOptionsTable(IniFile &ini);
bool SaveOptionsTable(); // on ConfigFilePath(), stored at once

// [View] Skin: 0 "OfficeXP" ... 6 "Office2007"; anything else "Default".
QString SkinName(int skin);
// [View] TreeWidth: 160 when wider than the window.
int TreeWidthFor(int treeWidth, int windowWidth);
// [DBfiles] bakfile1..bakfileN, newest first.
QStringList ReadBackupFiles(const IniFile &ini, int count);
void WriteBackupFiles(IniFile &ini, const QStringList &files, int count);

} // namespace qv
