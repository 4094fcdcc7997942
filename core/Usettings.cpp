/*
 * Keeps the program's settings in an INI text file and moves them between that file and global
 * variables. IniFile holds the lines as read, so comments and unknown keys survive, and it queues
 * each write until updateFile replays the queue on a fresh copy of the file. Above it, one table
 * names each setting with its type, default, optional variable and options flag; the load and save
 * routines walk that table instead of naming settings one by one. Writes change memory only, so
 * updateFile must follow them for the file to change.
 */
#include "Usettings.h"

#include "Ucheckin.h"
#include "Text.h"
#include "Udm.h"

#include <QFile>
#include <QSaveFile>

#include <limits>
#include <stdexcept>

namespace qv {
namespace {

bool isComment(const QString &t) {
    return t.startsWith(QLatin1Char(';'));
}

// "[Name]" gives Name; any other line an empty text.
QString sectionOf(const QString &t) {
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    // Text after the bracket is ignored and the name is trimmed, so "[ View ] x" gives "View". A
    // header without a closing bracket gives an empty name.
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    return end > 0 ? t.mid(1, end - 1).trimmed() : QString();
}

// A line without "=" or with nothing before it has no key and gives an empty text; eq then
// receives -1 or 0.
QString keyOf(const QString &t, qsizetype *eq = nullptr) {
    const qsizetype i = t.indexOf(QLatin1Char('='));
    if (eq)
        *eq = i;
    return i > 0 ? t.left(i).trimmed() : QString();
}

bool same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The whole text must be a decimal number: "12px" fails, and the readers then fall back to their
// default.
bool toNumber(const QString &text, qlonglong &out) {
    bool ok = false;
    out = text.toLongLong(&ok, 10);
    return ok;
}

} // namespace

// ---- IniFile ----

IniFile::IniFile(const QString &path) : m_path(path), m_lines(readLines(path)) {}

// ok tells a missing file from one that exists but cannot be opened. Both give no lines, but the
// first counts as success, since updateFile may then create the file, while the second must not be
// taken for an empty file.
QStringList IniFile::readLines(const QString &path, bool *ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = !f.exists();
        return {};
    }
    const QByteArray bytes = f.readAll();
    f.close();
    if (ok)
        *ok = true;
    QStringList lines = decodeUtf8OrGbk(bytes).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A file ending in a line break splits into one empty piece too many: "a=1\n" gives "a=1" and
    // "". Dropping it keeps the file from growing by a line at each save, because updateFile adds
    // the final break itself.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives the index of the first matching line, or -1. Names compare without letter case, and a
// section that appears in several blocks is searched in all of them, so the earliest duplicate
// wins. apply uses the same search, so a write lands on the line that a read would find.
int IniFile::findKey(const QStringList &lines, const QString &section, const QString &key) {
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || isComment(t))
            continue;
        if (t.startsWith(QLatin1Char('['))) {
            inSection = same(sectionOf(t), section);
            continue;
        }
        if (inSection && same(keyOf(t), key))
            return i;
    }
    return -1;
}

bool IniFile::sectionExists(const QString &section) const {
    for (const QString &l : m_lines) {
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('[')) && same(sectionOf(t), section))
            return true;
    }
    return false;
}

// A key with nothing after its "=" counts as existing.
bool IniFile::valueExists(const QString &section, const QString &key) const {
    return findKey(m_lines, section, key) >= 0;
}

// Cuts a trailing comment, trims, then removes enclosing quotes. A ";" ends the value only outside
// quotes: abc ; note gives abc, while "a;b" ; note gives a;b. The order matters, because the
// closing quote is last only once the comment is gone.
QString IniFile::decodeValue(const QString &raw) {
    bool quoted = false;
    qsizetype end = raw.size();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (raw[i] == QLatin1Char(';') && !quoted) {
            end = i;
            break;
        }
    }
    QString v = raw.left(end).trimmed();
    // A lone quote mark is both the first and the last character; the length test leaves it as
    // text.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) {
        v = v.mid(1, v.size() - 2);
        // Inside enclosing quotes a doubled quote is one quote: the writer's form for a text that holds
        // both quotes and ";" (doubling leaves the cut above where it was).
        v.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return v;
}

QString IniFile::encodeValue(const QString &value) {
    QString v = value;
    // A value must fit on one line, so line breaks become spaces. The pair is replaced first,
    // otherwise a Windows line break would leave two spaces.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The text is stored bare when reading it back would return it unchanged, and quoted
    // otherwise. For example a;b would read back as a, so it is written "a;b"; texts with outer
    // blanks or enclosing quotes are caught by the same test. Any change to decodeValue therefore
    // also changes what is written here.
    if (decodeValue(v) == v)
        return v;
    // Enclosed in quotes with its own quotes doubled, every ";" of the text lies inside quotes.
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const int i = findKey(m_lines, section, key);
    if (i < 0)
        return def;
    qsizetype eq = -1;
    const QString t = m_lines[i].trimmed();
    // eq is a position in the trimmed line, so the value must be taken from t and not from
    // m_lines[i]. An empty value is returned as an empty text, not as def.
    keyOf(t, &eq);
    return decodeValue(t.mid(eq + 1));
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    qlonglong n = 0;
    // Any number other than 0 is true; a text such as "true" is not a number and gives def.
    return valueExists(section, key) && toNumber(readString(section, key), n) ? n != 0 : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    qlonglong n = 0;
    if (!valueExists(section, key) || !toNumber(readString(section, key), n))
        return def;
    // The number was read as 64 bits, so it is checked before the narrowing cast; one outside int
    // gives def instead of a wrapped value.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return def;
    return static_cast<int>(n);
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const {
    if (!valueExists(section, key))
        return def;
    const QDate d = StrToDate(readString(section, key));
    return d.isValid() ? d : def;
}

// Sets one key in a list of lines: replaces its line, or adds it to its section, or adds the
// section at the end. It is static in effect, working on the given list only, so write can use it
// on the copy in memory and updateFile on the lines just read. w.raw must already be encoded.
void IniFile::apply(QStringList &lines, const Write &w) {
    const QString line = w.key + QLatin1Char('=') + w.raw;
    const int at = findKey(lines, w.section, w.key);
    if (at >= 0) {
        lines[at] = line;
        return;
    }
    // A new key goes after the last key line of its section's first block.
    int sectionLine = -1, last = -1;
    // last starts at the header, so a section without keys takes the new line directly below it.
    // Blank lines do not move last, comment lines do. With "[A]", "x=1", "", "[B]" it stops at 1
    // and the key is inserted at 2, before the gap.
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            if (sectionLine >= 0)
                break;
            if (same(sectionOf(t), w.section))
                sectionLine = last = i;
        } else if (sectionLine >= 0 && !t.isEmpty()) {
            last = i;
        }
    }
    if (sectionLine >= 0) {
        lines.insert(last + 1, line);
        return;
    }
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
        lines << QString();
    lines << QLatin1Char('[') + w.section + QLatin1Char(']') << line;
}

void IniFile::write(const QString &section, const QString &key, const QString &raw) {
    Write w{section, key, raw};
    // Applied at once so that later reads on this object see the new value, and also queued for
    // the file.
    apply(m_lines, w);
    m_pending.push_back(std::move(w));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    write(section, key, encodeValue(value));
}
void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    write(section, key, QString::number(value));
}
void IniFile::writeDate(const QString &section, const QString &key, const QDate &value) {
    write(section, key, DateToStr(value));
}

bool IniFile::updateFile() {
    if (m_pending.empty())
        return true;
    bool readable = false;
    // The file is read again so that keys changed there since this object was loaded are kept;
    // only the queued writes are laid over them, in order, so the last write to a key wins.
    QStringList lines = readLines(m_path, &readable);
    if (readable) {
        for (const Write &w : m_pending)
            apply(lines, w);
    } else {
        lines = m_lines; // the file is there but cannot be read: our copy is the best there is
    }
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failed
    // save leaves the old settings whole. The queue is cleared only after that, so a later call
    // can try again.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    bytes += '\n';
    if (out.write(bytes) != bytes.size() || !out.commit())
        return false;
    m_lines = lines;
    m_pending.clear();
    return true;
}

// ---- the key table ----

QString ConfigFilePath() {
    return AppPath + QStringLiteral("Config.ini");
}

namespace {

// The row makers pair each SettingType with a default of a matching kind, which readKey relies on
// when it converts the default. The variable passed must match too: a bool here, an int for I, a
// qint16 for I16.
SettingKey B(const char *s, const char *k, bool def, SettingVariable v = {}, bool opt = false) {
    return {QString::fromLatin1(s), QString::fromLatin1(k), SettingType::Bool, def, v, opt};
}
SettingKey I(const char *s, const char *k, int def, SettingVariable v = {}, bool opt = false) {
    return {QString::fromLatin1(s), QString::fromLatin1(k), SettingType::Integer, def, v, opt};
}
SettingKey I16(const char *s, const char *k, int def, SettingVariable v = {}, bool opt = false) {
    return {QString::fromLatin1(s), QString::fromLatin1(k), SettingType::SmallInt, def, v, opt};
}
SettingKey S(const char *s, const char *k, const QString &def, SettingVariable v = {}, bool opt = false) {
    return {QString::fromLatin1(s), QString::fromLatin1(k), SettingType::Text, def, v, opt};
}
// The default is left invalid, which readKey replaces with the current date, and the row is never
// marked for SaveOptionsTable.
SettingKey D(const char *s, const char *k, SettingVariable v = {}) {
    return {QString::fromLatin1(s), QString::fromLatin1(k), SettingType::Date, QDate(), v, false};
}

// Marks a row whose variable SaveOptionsTable writes back; rows without it are left alone by that
// routine.
constexpr bool kOptions = true;

// A section and key pair should appear once: FindSetting returns the first match, so the default
// of a second row would never be found. The rows store addresses of variables, not their values.
std::vector<SettingKey> buildTable() {
    return {
        S("Path", "WindowState", QStringLiteral("wsNormal")),
        I("Path", "Top", 10),
        I("Path", "Left", 10),
        I("Path", "Height", 554),
        I("Path", "Width", 792),
        B("ToolBar", "ToolEnable", true),
        B("StateBar", "StateEnable", true),
        B("FindBar", "FindEnable", true),
        B("FindBar", "FindPosition", false),
        B("TreeBar", "TreeEnable", true),
        B("GridBar", "GridEnable", true),
        B("GridBar", "GridPosition", true),
        B("DisplayBar", "DisplayEnable", true),
        B("FilterBar", "FilterEnable", true),
        B("ToolCaption", "Enable", true),
        B("CalendarBar", "Enable", false),
        B("FloatForm", "Enable", true),
        I("View", "sFont", 9, &FontSize),
        I("View", "Style", 1),
        I("View", "PageStyle", 6),
        I("View", "Skin", 1),
        B("View", "TabNormal", true),
        B("View", "TabPerson", true),
        B("View", "TabCo", true),
        B("View", "TabInput", true),
        B("View", "TabCard", true),
        B("View", "TabDetail", true),
        B("View", "TabContact", true),
        B("View", "TabAttachment", true),
        I("View", "ImagePosition", 168),
        I("View", "TreeWidth", 160),
        I16("View", "DefaultViewPage", 0, &DefaultViewPage, kOptions),
        B("View", "ImageDisplay", true),
        B("View", "ListViewColor", false),
        B("View", "First", true),
        S("Custom", "Edit1", QStringLiteral("MobileTel")),
        S("Custom", "Edit2", QStringLiteral("MobileTel2")),
        S("Custom", "Edit3", QStringLiteral("COTel")),
        S("Custom", "Edit4", QStringLiteral("COFax")),
        S("Card", "Model", QStringLiteral("Com")),
        S("CardStyle", "Style", QStringLiteral("default.ini")),
        S("Line", "Rank", QStringLiteral("ClientSName")),
        I16("FindView", "Code", 0, &FindViewCode, kOptions),
        B("Find", "AtOnce", true, &FindAtOnce, kOptions),
        B("EditState", "Enable", true),
        B("DBAct", "Compact", false, &CompactOnExit, kOptions),
        I("DBAct", "Option", 0, &BakOption, kOptions),
        S("DBAct", "BakPath", QStringLiteral("DatBak"), &BakPath, kOptions),
        I("DBAct", "BakNumber", 2, &BakNumber, kOptions),
        I("Remind", "Birthday", 7, &RemindDays, kOptions),
        B("Others", "UDiskSave", false, &UDiskSave, kOptions),
        B("Others", "IsStartLoad", false, &IsStartLoad, kOptions),
        B("Others", "IsViewSplash", true, &IsViewSplash, kOptions),
        B("Others", "IsMinToTaskbar", false, &IsMinToTaskbar, kOptions),
        B("Others", "IsShowMinIcon", true, &IsShowMinIcon, kOptions),
        B("Others", "IsShowAttMode", true, &IsShowAttMode),
        B("Others", "IsMinIcon", true, &IsMinIcon, kOptions),
        I("Others", "MinIconType", 6, &MinIconType, kOptions),
        B("Others", "IsShowMsgMob", false, &IsShowMsgMob, kOptions),
        B("Others", "IsShowMsgSort", true, &IsShowMsgSort, kOptions),
        B("Others", "cnBirthdayRemind", true, &cnBirthdayRemind, kOptions),
        I("Others", "DlgAutoCloseTime", 10, &DlgAutoCloseTime, kOptions),
        I("Others", "SaveAttMode", 1, &SaveAttMode),
        I("Others", "AttMaxSize", 20), // largest attachment kept by the program, in MB
        B("Others", "IsSortSeach", false, &IsSortSeach, kOptions),
        B("Others", "IsViewSysNode", true, &IsViewSysNode, kOptions),
        B("Others", "IsRunOne", true, &IsRunOne, kOptions),
        S("Others", "AutoIDFormat", QStringLiteral("A%.4d"), &AutoIDFormat, kOptions),
        I("Others", "AutoIDCount", 0, &AutoIDCount, kOptions),
        I("Others", "RemindPageIndex", 0, &RemindPageIndex, kOptions),
        B("Others", "RemindViewCnday", true, &RemindViewCnday, kOptions),
        B("Others", "IsWav", true, &IsWav, kOptions),
        B("Others", "IsRemind", true, &IsRemind, kOptions),
        B("Others", "IsVMessage", true, &IsVMessage, kOptions),
        B("Others", "IsCheckUpdate", true, &IsCheckUpdate, kOptions),
        B("Others", "CheckSameNumber", true, &CheckSameNumber, kOptions),
        B("Others", "CheckSameName", true, &CheckSameName, kOptions),
        B("Others", "CheckMobileValid", true, &CheckMobileValid, kOptions),
        I("Others", "PMinute", 5, &RemindMinutes, kOptions),
        B("Others", "IsShowLogin", false, &IsShowLogin),
        S("Others", "WavPath", QStringLiteral("sound/remind.wav"), &WavPath, kOptions),
        B("Others", "isConColor", true, &isConColor),
        I("Others", "iCalHeigh", 136),
        B("Others", "canCollapseOne", false),
        B("Others", "BakRemind", true, &BakRemind, kOptions),
        D("Others", "LastBakDate", &LastBakDate),
        S("Others", "DiaryFontStr", QString()),
        B("Others", "IsViewDayTree", false),
        S("Update", "CheckInURL", QString::fromLatin1(kCheckInURL)),
        S("Update", "HomePage", QString::fromLatin1(kHomePage)),
        S("Update", "ProductPage", QString::fromLatin1(kProductPage)),
        I("FPath", "Top", 10),
        I("FPath", "Left", 10),
    };
}

// An unlisted name raises an exception, so a misspelt key shows up at once instead of quietly
// reading a default.
const SettingKey &keyOrThrow(const QString &section, const QString &key) {
    const SettingKey *k = FindSetting(section, key);
    if (!k)
        throw std::out_of_range(("not a Config.ini key: [" + section + "] " + key).toStdString());
    return *k;
}

// Reads one setting by its type and corrects numbers out of range. The corrections are made on
// reading only; writeKey stores what it is given.
QVariant readKey(const IniFile &ini, const SettingKey &k) {
    switch (k.type) {
    case SettingType::Bool:
        return ini.readBool(k.section, k.key, k.defaultValue.toBool());
    case SettingType::Integer: {
        int v = ini.readInteger(k.section, k.key, k.defaultValue.toInt());
        // A font size outside 9 to 12 becomes 9, not the nearest limit: 14 gives 9 as well.
        if (same(k.section, QStringLiteral("View")) && same(k.key, QStringLiteral("sFont")) &&
            (v < 9 || v > 12))
            v = 9;
        // At most 10 backups are kept; 0 keeps every backup (no rotation), 11 or more keeps one.
        if (same(k.section, QStringLiteral("DBAct")) && same(k.key, QStringLiteral("BakNumber"))) {
            if (v > 10)
                v = 1;
            else if (v < 0)
                v = 0;
        }
        return v;
    }
    case SettingType::SmallInt: {
        const int v = ini.readInteger(k.section, k.key, k.defaultValue.toInt());
        // A number that does not fit 16 bits gives the default. Without the test, Assign's cast
        // would turn 40000 into -25536.
        return v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()
                   ? k.defaultValue.toInt()
                   : v;
    }
    case SettingType::Text:
        return ini.readString(k.section, k.key, k.defaultValue.toString());
    case SettingType::Date: {
        const QDate def = k.defaultValue.toDate().isValid() ? k.defaultValue.toDate() : QDate::currentDate();
        return ini.readDate(k.section, k.key, def);
    }
    }
    return {};
}

void writeKey(IniFile &ini, const SettingKey &k, const QVariant &value) {
    switch (k.type) {
    case SettingType::Bool:
        ini.writeBool(k.section, k.key, value.toBool());
        break;
    case SettingType::Integer:
    case SettingType::SmallInt:
        ini.writeInteger(k.section, k.key, value.toInt());
        break;
    case SettingType::Text:
        ini.writeString(k.section, k.key, value.toString());
        break;
    case SettingType::Date:
        ini.writeDate(k.section, k.key, value.toDate());
        break;
    }
}

// Visitor that stores a value in the variable a table row points to. It holds only a reference, so
// it must be used within the statement that creates it, as LoadSettingsTable does with readKey's
// temporary result.
struct Assign {
    const QVariant &v;
    void operator()(std::monostate) const {}
    void operator()(bool *p) const { *p = v.toBool(); }
    void operator()(int *p) const { *p = v.toInt(); }
    void operator()(qint16 *p) const { *p = static_cast<qint16>(v.toInt()); }
    void operator()(QString *p) const { *p = v.toString(); }
    void operator()(QDate *p) const { *p = v.toDate(); }
};

// The reverse of Assign: reads the current value of a row's variable. A qint16 is widened to int,
// the form in which the table also keeps its default.
struct Fetch {
    QVariant operator()(std::monostate) const { return {}; }
    QVariant operator()(bool *p) const { return *p; }
    QVariant operator()(int *p) const { return *p; }
    QVariant operator()(qint16 *p) const { return static_cast<int>(*p); }
    QVariant operator()(QString *p) const { return *p; }
    QVariant operator()(QDate *p) const { return *p; }
};

} // namespace

// Built on the first call and never changed afterwards, so the pointers and references handed out
// by FindSetting and keyOrThrow stay valid.
const std::vector<SettingKey> &SettingsTable() {
    static const std::vector<SettingKey> table = buildTable();
    return table;
}

const SettingKey *FindSetting(const QString &section, const QString &key) {
    for (const SettingKey &k : SettingsTable())
        if (same(k.section, section) && same(k.key, key))
            return &k;
    return nullptr;
}

QVariant ReadSetting(const IniFile &ini, const QString &section, const QString &key) {
    return readKey(ini, keyOrThrow(section, key));
}

void WriteSetting(IniFile &ini, const QString &section, const QString &key, const QVariant &value) {
    writeKey(ini, keyOrThrow(section, key), value);
}

void LoadSettingsTable(IniFile &ini) {
    // Rows without a variable are skipped here; they are read one at a time through ReadSetting.
    for (const SettingKey &k : SettingsTable())
        if (!std::holds_alternative<std::monostate>(k.variable))
            std::visit(Assign{readKey(ini, k)}, k.variable);
    // With no stored date, the loop has just set LastBakDate to today. Writing it down fixes that
    // day as the starting point; otherwise each later start would take its own current date. This
    // must come after the loop, and nothing is written when ReadOnlyMedia is set.
    if (!ini.valueExists(QStringLiteral("Others"), QStringLiteral("LastBakDate")) && !ReadOnlyMedia) {
        ini.writeDate(QStringLiteral("Others"), QStringLiteral("LastBakDate"), LastBakDate);
        ini.updateFile(); // not reported: a settings file that cannot be written only loses the date
    }
}

void LoadSettingsTable() {
    IniFile ini(ConfigFilePath());
    LoadSettingsTable(ini);
}

// Queues the current value of each marked variable, changed or not, so keys absent from the file
// are added. The caller still has to call updateFile.
void SaveOptionsTable(IniFile &ini) {
    for (const SettingKey &k : SettingsTable())
        if (k.byOptions && !std::holds_alternative<std::monostate>(k.variable))
            writeKey(ini, k, std::visit(Fetch{}, k.variable));
}

bool SaveOptionsTable() {
    IniFile ini(ConfigFilePath());
    SaveOptionsTable(ini);
    return ini.updateFile();
}

QString SkinName(int skin) {
    static const char *const kNames[] = {"OfficeXP", "Office11Adaptive", "Nexos3",    "Dream",
                                         "SentimoX", "Aluminum",         "Office2007"};
    // The numbers follow the order of the list: 1 gives "Office11Adaptive". The limit 7 must
    // change with the list.
    return skin >= 0 && skin < 7 ? QString::fromLatin1(kNames[skin]) : QStringLiteral("Default");
}

int TreeWidthFor(int treeWidth, int windowWidth) {
    // A tree wider than the window falls back to the table's default of 160: 900 in a window of
    // 800 gives 160, while exactly 800 is kept.
    return treeWidth > windowWidth ? 160 : treeWidth;
}

// Keys are numbered from 1 and the list from 0, so files[0] is bakfile1. A missing key adds an
// empty text, which keeps the positions aligned and the list at count entries.
QStringList ReadBackupFiles(const IniFile &ini, int count) {
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files << ini.readString(QStringLiteral("DBfiles"), QStringLiteral("bakfile%1").arg(i));
    return files;
}

// value() gives an empty text past the end of the list, so a shorter list blanks the remaining
// entries up to count. Entries numbered above count are not touched.
void WriteBackupFiles(IniFile &ini, const QStringList &files, int count) {
    for (int i = 1; i <= count; ++i)
        ini.writeString(QStringLiteral("DBfiles"), QStringLiteral("bakfile%1").arg(i), files.value(i - 1));
}

} // namespace qv
