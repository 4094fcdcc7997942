/*
 * Writes, reads and decodes the backup files, and imports the decoded databases of the two oldest
 * formats. Writing builds header and database in one buffer, scrambles the first 550 bytes and
 * saves the result through a rename. For reading, ReadBackupInfo unscrambles and parses the
 * header, the caller tests the password and then picks the decoder that fits the format. The key
 * stream runs from the first byte of the file, so a reader has to start there with a fresh
 * BackupScrambler and the writer's initial key. File failures are raised as BackupError, except
 * that ReadBackupInfo answers them with format 0 and BackupToFolder with an empty text.
 */
#include "BackupFile.h"

#include "PasswordHash.h"
#include "Text.h"
#include "Udm.h"
#include "Ufile.h"
#include "Umanage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace qv {
namespace {

constexpr char kMarker[] = "loveqvbook";
// The digits are the format number and the text from the sixth character on is the label: 148 and
// "qvbook V5.6". The number must stay inside the range of IsKnownBackupFormat, or new backups
// could not be restored.
constexpr char kFormatRecord[] = "148--qvbook V5.6";
constexpr char kNoPassword[] = "No";
constexpr int kMarkerWidth = 10;
constexpr int kFormatWidth = 20;
constexpr int kPasswordOffset = kMarkerWidth + kFormatWidth;
constexpr int kHintOffset = kPasswordOffset + kBackupPasswordWidth;

QByteArray readWholeFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupError(f.errorString());
    // readAll returns what it got even when the read breaks off, so only the error state tells a
    // partial result from a whole file.
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw BackupError(f.errorString());
    return data;
}

// Written beside the target and renamed over it, so an older file survives any failure.
void saveFileAtomically(const QString &path, const QByteArray &data) {
    QSaveFile f(path);
    // A full disk is told as such and where: the system's own text for it is often "Unknown error".
    auto failure = [&](QString error) {
        // errno is copied first, because the path and disk queries below may overwrite it.
        const int code = errno;
        const QString folder = QFileInfo(path).absolutePath();
        if (IsDiskFull(code, folder, data.size()))
            error = DiskFullMessage(folder);
        return BackupError(error);
    };
    if (!f.open(QIODevice::WriteOnly))
        throw failure(f.errorString());
    if (f.write(data) != data.size()) {
        const QString error = f.errorString();
        f.cancelWriting();
        throw failure(error);
    }
    if (!f.commit())
        throw failure(f.errorString());
}

// A field's value: its bytes up to the first CR.
QByteArray fieldValue(const QByteArray &header, int offset, int width) {
    QByteArray field = header.mid(offset, width);
    const qsizetype cr = field.indexOf('\r');
    return cr < 0 ? field : field.left(cr);
}

// Tests only the first three bytes, so "148--qvbook V5.6" passes and the toInt on them in
// ParseBackupHeader cannot fail.
bool isThreeDigits(const QByteArray &s) {
    if (s.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// The column map of the older databases: target column, source column in mode 1, in mode 2.
struct OldColumn {
    // An empty name means there is no such column on that side, and ImportOldDatabase skips the
    // pair. 备用手机, for example, is copied to MobileTel2 in mode 2 only, and 身高 is dropped in both
    // modes.
    const char *target;
    const char *mode1;
    const char *mode2;
};
constexpr OldColumn kOldColumns[66] = {
    {"ClientName", "姓名", "姓名"},
    {"ClientSName", "姓名缩写", "姓名缩写"},
    {"ClassView", "关系", "关系"},
    {"ClientGrade", "等级", "等级"},
    {"ClientSex", "性别", "性别"},
    {"MobileTel", "移动电话", "移动电话"},
    {"MobileTel2", "", "备用手机"},
    {"MoveTel", "", "小灵通"},
    {"Email", "电子邮箱", "电子邮箱"},
    {"Email2", "电子邮箱2", "电子邮箱2"},
    {"MSN", "MSN", "MSN"},
    {"QQ", "Oicq", "QQ"},
    {"ICQ", "UC", "UC"},
    {"COName", "单位名称", "单位名称"},
    {"CODepartment", "部门", "部门"},
    {"COHeadship", "职务", "职务"},
    {"COTel", "办公电话", "办公电话"},
    {"COFax", "办公传真", "办公传真"},
    {"COProvince", "单位省份", "单位省份"},
    {"COCity", "单位市县", "单位市县"},
    {"COAddress", "单位地址", "单位地址"},
    {"COPost", "单位邮编", "单位邮编"},
    {"Item1", "办公电话2", "办公电话2"},
    {"Item2", "办公传真2", "办公传真2"},
    {"COWeb", "单位主页", "单位主页"},
    {"COKind", "单位性质", "单位性质"},
    {"COIndustry", "单位行业", "单位行业"},
    {"COOperation", "主营业务", "主营业务"},
    {"COBankNumber", "单位账号", "单位账号"},
    {"COBankName", "单位开户银行", "单位开户银行"},
    {"COTaxNumber", "单位税号", "单位税号"},
    {"Item3", "工作性质", "工作性质"},
    {"Item9", "昵称", "昵称"},
    {"NetName", "网络姓名", "网络姓名"},
    {"Like", "爱好", "爱好"},
    {"", "特长", "特长"},
    {"Item10", "配偶", "配偶"},
    {"Item8", "子女", "子女"},
    {"Birthday", "生日", "生日"},
    {"ComDay", "纪念日期", "纪念日期"},
    {"ComEvent", "纪念日事件", "纪念日事件"},
    {"HomeTel", "家庭电话", "家庭电话"},
    {"HomeFax", "家庭传真", "家庭传真"},
    {"HomeAddress", "家庭地址", "家庭地址"},
    {"HomePost", "家庭邮编", "家庭邮编"},
    {"Item4", "个人开户银行", "个人开户银行"},
    {"Item5", "个人账号", "个人账号"},
    {"HomeWeb", "个人主页", "个人主页"},
    {"", "身高", "身高"},
    {"", "血型", "血型"},
    {"", "体重", "体重"},
    {"Item6", "民族", "民族"},
    {"", "籍贯", "籍贯"},
    {"Gov", "政治面貌", "政治面貌"},
    {"School", "毕业院校", "毕业院校"},
    {"Specialty", "所学专业", "所学专业"},
    {"Knowledge", "学历", "学历"},
    {"Duty", "技术职称", "技术职称"},
    {"ClientSource", "信息来源", "信息来源"},
    {"IDClass", "", "证件类型"},
    {"IDNumber", "", "证件号码"},
    {"CORemark", "单位简介", "单位简介"},
    {"Remark", "备注", "备注"},
    {"PhotoPath", "照片路径", "照片路径"},
    {"InputDate", "更新日期", "更新日期"},
    {"Item7", "其它联系方法", ""},
};

// A table name cannot be bound as a parameter and goes into the SQL text between double quotes, so
// a quote in it has to be refused. "dkv_record" passes.
bool isPlainIdentifier(const QString &name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

} // namespace

// Works in place. With key 0x3C5A the first byte 'l' (0x6C) becomes 0x6C ^ 0x3C = 0x50, the key
// moves on to 0x6E3F, and the next byte 'o' (0x6F) becomes 0x01. The key stays in the object
// between calls, so a second file needs a new object.
void BackupScrambler::scramble(char *data, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(static_cast<unsigned char>(data[i]) ^ (m_key >> 8));
        data[i] = static_cast<char>(c);
        advance(c);
    }
}

void BackupScrambler::unscramble(char *data, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        // The scrambled byte is kept before it is overwritten, since the key advances on it in
        // both directions; advancing on the plain byte would spoil what follows.
        const auto c = static_cast<unsigned char>(data[i]);
        data[i] = static_cast<char>(c ^ (m_key >> 8));
        advance(c);
    }
}

QByteArray PadBackupField(const QString &text, int width) {
    const QByteArray bytes = toGbk(text);
    // Step over whole GBK characters, so a cut never leaves half of one behind.
    qsizetype end = 0;
    while (end < bytes.size()) {
        // A byte from 0x81 up leads a two-byte character. For a width of 70, one ASCII letter and
        // 35 Chinese characters make 71 bytes: the loop stops at 69 and one CR fills the rest.
        const qsizetype step = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + step > width)
            break;
        end += step;
    }
    QByteArray field = bytes.left(end);
    field.append(width - end, '\r');
    return field;
}

void WriteBackupFile(const QString &sourceFile, const QString &targetFile, const QString &password,
                     quint16 initialKey, const QString &hint) {
    const QFileInfo source(sourceFile), target(targetFile);
    // Canonical paths see through symbolic links. Both files must exist for the comparison, as the
    // canonical path of a missing file is empty.
    if (target.exists() && source.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        throw BackupError(QStringLiteral("备份文件不能是数据库文件本身。"));

    // The hash has to fit the 50 bytes of its field, because PadBackupField would cut a longer one
    // and it would no longer verify.
    const QString passwordField = password == QLatin1String(kNoPassword) ? QString::fromLatin1(kNoPassword)
                                                                         : hashPassword(password, true);
    QByteArray out;
    out += PadBackupField(QString::fromLatin1(kMarker), kMarkerWidth);
    out += PadBackupField(QString::fromLatin1(kFormatRecord), kFormatWidth);
    out += PadBackupField(passwordField, kBackupPasswordWidth);
    out += PadBackupField(hint, kBackupHintWidth);

    const QByteArray database = readWholeFile(sourceFile);
    // Every database file is several pages long; a shorter one would make a backup no reader takes.
    if (database.size() <= kBackupScrambledDataSize)
        throw BackupError(UnknownBackupMessage());
    out.reserve(out.size() + database.size());
    out += database;

    // The buffer holds at least 551 bytes here, 150 of header and more than 400 of database, so
    // the fixed range lies inside it.
    BackupScrambler scrambler(initialKey);
    scrambler.scramble(out.data(), kBackupScrambledSize);
    saveFileAtomically(targetFile, out);
}

QByteArray ReadBackupHeader(const QString &file, int count, quint16 initialKey) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupError(f.errorString());
    QByteArray header = f.read(count);
    if (header.size() != count)
        throw BackupError(UnknownBackupMessage());
    BackupScrambler(initialKey).unscramble(header.data(), header.size());
    return header;
}

void UnscrambleBackupFile(const QString &backupFile, const QString &targetFile, quint16 initialKey) {
    QByteArray data = readWholeFile(backupFile);
    if (data.size() < kBackupScrambledSize)
        throw BackupError(UnknownBackupMessage());
    // The header is unscrambled too, although it is dropped afterwards: the key for byte 150
    // results from the 150 bytes before it.
    BackupScrambler(initialKey).unscramble(data.data(), kBackupScrambledSize);
    saveFileAtomically(targetFile, data.mid(kBackupHeaderSize));
}

void UnscrambleWholeBackup(const QString &backupFile, const QString &targetFile, quint16 initialKey) {
    QByteArray data = readWholeFile(backupFile);
    if (data.size() < kBackupScrambledSize)
        throw BackupError(UnknownBackupMessage());
    BackupScrambler(initialKey).unscramble(data.data(), data.size());
    saveFileAtomically(targetFile, data);
}

bool IsKnownBackupFormat(int format) {
    return format == 99 || format == 100 || format == 101 || (format >= 144 && format <= 160);
}

TBackupInfo ParseBackupHeader(const QByteArray &header) {
    TBackupInfo info;
    if (header.size() < kBackupHeaderSize)
        return info;
    // The oldest backups have no header: the whole file is a scrambled database.
    if (header.mid(4, 6) != "qvbook") {
        // Any content without the marker lands here, so a file of some other kind also reads as
        // 99; it is turned down later, when the decoded copy cannot be opened or read.
        info.format = 99;
        info.label = QStringLiteral("qvbook V3.6");
        return info;
    }
    const QByteArray record = fieldValue(header, kMarkerWidth, kFormatWidth);
    // The length is tested before the digits: a record under 12 bytes is format 100 whatever it
    // holds, and its whole text is the label. A longer one without three leading digits leaves
    // format 0.
    if (record.size() < 12) {
        info.format = 100;
        info.label = fromGbk(record);
    } else if (isThreeDigits(record)) {
        info.format = record.left(3).toInt();
        info.label = fromGbk(record.mid(5));
    } else {
        return info;
    }
    const QByteArray password = fieldValue(header, kPasswordOffset, kBackupPasswordWidth);
    info.hasPassword = password != kNoPassword;
    // Latin-1 keeps each byte as one character, so BackupPasswordMatches gets the same bytes back
    // even from a GBK password.
    if (info.hasPassword)
        info.passwordHash = QString::fromLatin1(password);
    info.hint = fromGbk(fieldValue(header, kHintOffset, kBackupHintWidth));
    return info;
}

TBackupInfo ReadBackupInfo(const QString &file, quint16 initialKey) {
    // A missing file has size 0 and ends here as well. The limit is 550 and not 150, because a
    // file with a header but less data could not be decoded.
    if (QFileInfo(file).size() < kBackupScrambledSize)
        return {};
    try {
        return ParseBackupHeader(ReadBackupHeader(file, kBackupHeaderSize, initialKey));
    } catch (const BackupError &) {
        return {};
    }
}

bool BackupPasswordMatches(const TBackupInfo &info, const QString &typed) {
    if (!info.hasPassword)
        return true;
    // A hash asking for more work than this writer does is a crafted file: each try would take seconds.
    // A hash is never compared as text, or typing the hash read from the file would open it.
    if (isPasswordHash(info.passwordHash))
        return verifyPassword(typed, info.passwordHash, kPasswordIterations);
    // Earlier backups keep the password itself in the field, as GBK text cut to the field's width.
    const QByteArray stored = info.passwordHash.toLatin1();
    // The typed text goes through the same padding as the stored one, so a password longer than 50
    // bytes is cut alike and still matches.
    const QByteArray given = fieldValue(PadBackupField(typed, kBackupPasswordWidth), 0, kBackupPasswordWidth);
    return constantTimeEqual(stored, given);
}

void ImportOldDatabase(db::Dataset &target, db::Dataset &source, const QString &tableName, int mode) {
    // Declared before the transaction and so destroyed after it: on an exception the transaction
    // ends first, then the datasets close.
    struct CloseBoth {
        db::Dataset &a, &b;
        ~CloseBoth() {
            a.close();
            b.close();
        }
    } closeBoth{target, source};

    // The table name comes from the restore's constant; anything else is refused before use.
    if (!isPlainIdentifier(tableName))
        throw db::Error(QStringLiteral("bad table name: ") + tableName);
    db::Connection &conn = *target.connection();
    db::Transaction transaction(conn);

    // Read the source first: a decoded file that is not an old database fails before anything goes.
    source.setSql(QStringLiteral("SELECT * FROM \"%1\"").arg(tableName));
    source.setParams({});
    source.open();

    for (const char *table : {"CLIENTMAIN", "CLASSRECORD", "CLIENTINFO", "CLASS", "CONTACT"})
        conn.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));

    // On the now empty table this is today's first number. The rows run on from it plus one, in all
    // five digits of the running number, so more than 9,998 rows never wrap onto used identifiers.
    const QDate today = QDate::currentDate();
    const QString first = NewClientID(conn, QStringLiteral("KH"), today);
    const QString head = first.left(first.size() - 5);
    // If the first identifier ends in 00001, head is the part before these digits and the first
    // imported row gets 00002.
    int number = first.right(5).toInt() + 1;

    target.setSql(QStringLiteral("SELECT * FROM CLIENTINFO"));
    target.setParams({});
    target.setUniqueTable(QStringLiteral("CLIENTINFO"));
    target.open();

    for (source.first(); !source.eof() && source.recNo() >= 0; source.next()) {
        target.append();
        target.setValue(QStringLiteral("ClientID"),
                        head + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')));
        // A default: a valid 更新日期 in the source replaces it in the loop below, while an invalid or
        // missing one leaves today's date.
        target.setValue(QStringLiteral("InputDate"), DateToStr(today));
        for (const OldColumn &column : kOldColumns) {
            const QString from = QString::fromUtf8(mode == 1 ? column.mode1 : column.mode2);
            const QString to = QString::fromUtf8(column.target);
            // Columns an old file lacks stay empty rather than failing the whole restore.
            if (from.isEmpty() || to.isEmpty() || !source.hasField(from))
                continue;
            const QVariant value = source.value(from);
            if (to == QLatin1String("Birthday") || to == QLatin1String("ComDay") ||
                to == QLatin1String("InputDate")) {
                // Dates are read from their text and written back in the form of DateToStr. One
                // that does not parse becomes null for Birthday and ComDay.
                const QDate date = StrToDate(value.toString());
                if (date.isValid())
                    target.setValue(to, DateToStr(date));
                else if (to != QLatin1String("InputDate"))
                    target.setValue(to, QVariant());
            } else {
                target.setValue(to, value);
            }
        }
        target.post();
        ++number;
    }
    transaction.commit();
}

QString BackupToFolder(const QString &folder, const QString &appPath, db::Connection &connection,
                       const QDateTime &now) {
    try {
        // appPath must end in a slash, since the relative folder is appended directly. An empty
        // folder means the program folder itself.
        QString dir = QDir::isAbsolutePath(folder) ? folder : appPath + folder;
        if (!dir.endsWith(u'/'))
            dir += u'/';
        if (!QDir().mkpath(dir))
            return {};
        const QString name =
            QStringLiteral("qvbak") + now.toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral(".pim");
        // Closed before the copy, so that this connection cannot change the file while it is being
        // read.
        if (connection.isOpen())
            connection.close();
        WriteBackupFile(appPath + QStringLiteral("dat/qvdata.dat"), dir + name,
                        QString::fromLatin1(kNoPassword), kBackupInitialKey,
                        QString::fromLatin1(kNoPassword));
        QString result = folder;
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            result += u'/';
        return result + name;
    } catch (...) {
        return {};
    }
}

QString BackupToFolder(const QString &folder) {
    if (!DM)
        return {};
    return BackupToFolder(folder, AppPath, DM->ADOCM, QDateTime::currentDateTime());
}

} // namespace qv
