/*
 * Writes, reads and deletes the rows of ATTACHMENT and keeps the files that belong to them in
 * step. Name holds the absolute path of a link, a path relative to AppPath for a copied or moved
 * file, and just the file name for content kept in the database; AttachFilePath turns the first
 * two back into a path. AddAttachments decides the kind for each batch, and the other functions
 * read the row again by its ID and branch on Mode. Functions with an error parameter put the
 * reason there when they report failure.
 */
#include "Attach.h"

#include "Udm.h"
#include "Ufile.h"
#include "Umanage.h"
#include "Usettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv {
namespace {

constexpr qint64 kMB = 1024 * 1024;

const QString kSelect = QStringLiteral(
    "SELECT ID, Title, ExName, Name, Remark, ClientID, FileSize, Mode FROM ATTACHMENT WHERE ID = ?");

// A folder name for the contact's copies: letters, digits, "-" and "_" only.
QString folderOf(const QString &clientID) {
    // "A1/b c" becomes "A1_b_c". Different IDs can end in the same folder this way; freeName still
    // keeps their files apart.
    QString out;
    for (const QChar c : clientID)
        out += c.isLetterOrNumber() && c.unicode() < 128 ? c : (c == QLatin1Char('-') ? c : QLatin1Char('_'));
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// A name in the folder that no file has yet: "a.txt", "a(2).txt", ...
QString freeName(const QString &folder, const QString &fileName) {
    const QFileInfo f(fileName);
    // The suffix is what follows the last dot, so "a.tar.gz" becomes "a.tar(2).gz". The loop asks
    // the disk on each turn, so copies made earlier in the same batch count as taken too.
    const QString base = f.completeBaseName(), suffix = f.suffix();
    QString name = fileName;
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = suffix.isEmpty() ? QStringLiteral("%1(%2)").arg(base).arg(n)
                                : QStringLiteral("%1(%2).%3").arg(base).arg(n).arg(suffix);
    return name;
}

// A copy kept by the program lies inside its attachment folder; nothing else is ever removed.
bool isOwnCopy(const QString &path) {
    // Canonical paths have links and ".." resolved, so a name that leads out of the folder by
    // either is refused. The path is empty for a file that does not exist, which also gives false.
    // The added "/" keeps a neighbour such as "attach2/x" from matching "attach".
    const QString folder = QDir(AttachFolder()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

bool readRow(db::Connection &conn, qint64 id, TAttachRow &row, QString &error) {
    if (!ReadAttachRow(conn, id, row)) {
        error = QStringLiteral("附件不存在，可能已被删除。");
        return false;
    }
    return true;
}

} // namespace

QString AttachFolder() {
    return AppPath + QStringLiteral("attach/");
}

qint64 AttachMaxBytes() {
    const int mb = ReadSetting(IniFile(ConfigFilePath()), QStringLiteral("Others"), QStringLiteral("AttMaxSize")).toInt();
    // A zero, negative or non-numeric setting gives 0. With 5 the result is 5 * 1048576 = 5242880,
    // computed in 64 bits because kMB is a qint64.
    return mb > 0 ? mb * kMB : 0;
}

QString FormatFileSize(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < kMB)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / double(kMB), 0, 'f', 1);
}

bool ReadAttachRow(db::Connection &conn, qint64 id, TAttachRow &row) {
    const auto rows = conn.rows(kSelect, {id});
    if (rows.empty())
        return false;
    // The indexes follow the column order of kSelect, so the two have to change together.
    const auto &r = rows[0];
    row.ID = r[0].toLongLong();
    row.Title = r[1].toString();
    row.ExName = r[2].toString();
    row.Name = r[3].toString();
    row.Remark = r[4].toString();
    row.ClientID = r[5].toString();
    row.FileSize = r[6].toString();
    // A NULL Mode is read as stored in the database, so no file is looked for; TAttachModel::data
    // does the same.
    row.Mode = r[7].isNull() ? AttDatabase : r[7].toInt();
    return true;
}

QString AttachFilePath(const TAttachRow &row) {
    if (row.Mode == AttDatabase || row.Name.isEmpty())
        return {};
    return ProgramRelativePath(row.Name, AppPath);
}

bool AttachMissing(const TAttachRow &row) {
    // An empty Name counts as missing too, since an empty path is no file; so does a path that
    // leads to a folder.
    return row.Mode != AttDatabase && !QFileInfo(AttachFilePath(row)).isFile();
}

bool AddAttachments(db::Connection &conn, const QString &clientID, const QString &contactName,
                    const QStringList &files, int mode, qint64 maxBytes, TAttachAddResult &result,
                    QString &error) {
    result = {};
    if (clientID.isEmpty()) {
        error = QStringLiteral("请先选择一个联系人。");
        return false;
    }
    // A value outside 0 to 3 falls back to copying, which leaves the original in place.
    if (mode < AttLink || mode > AttDatabase)
        mode = AttCopy;
    struct Item {
        QString source, title, exName, name, copy;
        qint64 size = 0;
        QByteArray content;
    };
    std::vector<Item> items;
    QStringList copies; // made here: removed again when the rows are not written
    auto dropCopies = [&copies] {
        for (const QString &c : copies)
            QFile::remove(c);
    };
    const QString folder = AttachFolder() + folderOf(clientID);
    for (const QString &file : files) {
        const QFileInfo info(file);
        // A refused file is noted in result and the loop goes on with the next. A folder or copy
        // that cannot be made ends the whole call instead.
        if (!info.isFile() || !info.isReadable()) {
            result.unreadable << file;
            continue;
        }
        Item it;
        it.source = info.absoluteFilePath();
        it.title = info.fileName();
        it.exName = info.suffix();
        it.size = GetFileSizeByName(it.source);
        if (mode != AttLink && maxBytes > 0 && it.size > maxBytes) {
            result.tooLarge << file;
            continue;
        }
        if (mode == AttLink) {
            it.name = it.source;
        } else if (mode == AttDatabase) {
            QFile f(it.source);
            if (!f.open(QIODevice::ReadOnly)) {
                result.unreadable << file;
                continue;
            }
            it.content = f.readAll();
            it.name = it.title;
        } else {
            // Copy and move share this branch; a move differs only in that its source is removed
            // after the commit.
            if (!QDir().mkpath(folder)) {
                error = QStringLiteral("不能建立附件目录：") + folder;
                dropCopies();
                return false;
            }
            it.copy = folder + QLatin1Char('/') + freeName(folder, it.title);
            if (!QFile::copy(it.source, it.copy)) {
                error = QStringLiteral("不能复制文件：") + file;
                dropCopies();
                return false;
            }
            copies << it.copy;
            // Stored relative to AppPath, for example "attach/A1/a(2).txt", so the row does not
            // depend on where the program folder lies.
            it.name = QDir(AppPath).relativeFilePath(it.copy);
        }
        items.push_back(std::move(it));
    }
    // Also true when each file was refused: added stays 0 and the two lists in result tell why.
    if (items.empty())
        return true;
    try {
        db::Transaction t(conn);
        db::Statement ins(conn, QStringLiteral("INSERT INTO ATTACHMENT(Title, ExName, Remark, CreateDate, Attach, FileSize,"
                                               " ClientID, RangeRefer, Name, Mode) VALUES(?, ?, NULL, Now(), ?, ?, ?, 0, ?, ?)"));
        for (const Item &it : items) {
            // Attach gets NULL except in database mode, and FileSize is bound as text.
            ins.bindAll({it.title, it.exName, mode == AttDatabase ? QVariant(it.content) : QVariant(),
                         QString::number(it.size), clientID, it.name, mode});
            ins.step();
            ins.reset();
        }
        t.commit();
    } catch (const std::exception &e) {
        dropCopies();
        error = QString::fromUtf8(e.what());
        return false;
    }
    for (const Item &it : items) {
        if (mode == AttMove)
            QFile::remove(it.source);
        WriteXLog(conn, QStringLiteral("添加附件“%1”到联系人“%2”").arg(it.title, contactName));
    }
    result.added = static_cast<int>(items.size());
    return true;
}

bool SaveAttachCopy(db::Connection &conn, qint64 id, const QString &target, QString &error) {
    TAttachRow row;
    if (!readRow(conn, id, row, error))
        return false;
    QByteArray content;
    if (row.Mode == AttDatabase) {
        content = conn.scalar(QStringLiteral("SELECT Attach FROM ATTACHMENT WHERE ID = ?"), {id}).toByteArray();
    } else {
        QFile f(AttachFilePath(row));
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("附件文件不存在：") + AttachFilePath(row);
            return false;
        }
        content = f.readAll();
    }
    QSaveFile out(target);
    // The order matters: commit() runs only after a full write, and it is commit() that puts the
    // new file in place of the target. A short write therefore leaves an existing target as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        error = QStringLiteral("不能写入文件：") + target;
        return false;
    }
    return true;
}

QString AttachFileToOpen(db::Connection &conn, qint64 id, QString &error) {
    TAttachRow row;
    if (!readRow(conn, id, row, error))
        return {};
    if (row.Mode != AttDatabase) {
        if (AttachMissing(row)) {
            error = QStringLiteral("附件文件不存在：") + AttachFilePath(row);
            return {};
        }
        return AttachFilePath(row);
    }
    // A folder of this run, so that two attachments of one name do not meet.
    const QString folder = QDir::tempPath() + QStringLiteral("/qvbook-attach-%1/%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(id);
    QDir().mkpath(folder);
    // Title is free text, so only its last path part is used: "x/y.txt" gives "y.txt". A name that
    // is empty or would mean a folder is replaced by a fixed one.
    QString name = QFileInfo(row.Title).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("attachment");
    // An attachment renamed to "Report" gets its ExName back, as in "Report.pdf", so that the
    // desktop can choose a program by the suffix.
    if (QFileInfo(name).suffix().isEmpty() && !row.ExName.isEmpty())
        name += QLatin1Char('.') + row.ExName;
    const QString path = folder + QLatin1Char('/') + name;
    return SaveAttachCopy(conn, id, path, error) ? path : QString();
}

bool RenameAttachment(db::Connection &conn, qint64 id, const QString &title, QString &error) {
    const QString t = title.trimmed();
    if (t.isEmpty()) {
        error = QStringLiteral("附件名称不能为空！");
        return false;
    }
    // Read first because the log needs the old title, and to report an ID that is gone. Just Title
    // changes below; the file keeps its name on disk.
    TAttachRow row;
    if (!readRow(conn, id, row, error))
        return false;
    try {
        conn.exec(QStringLiteral("UPDATE ATTACHMENT SET Title = ? WHERE ID = ?"), {t, id});
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    WriteXLog(conn, QStringLiteral("附件“%1”改名为“%2”").arg(row.Title, t));
    return true;
}

bool SetAttachRemark(db::Connection &conn, qint64 id, const QString &remark, QString &error) {
    TAttachRow row;
    if (!readRow(conn, id, row, error))
        return false;
    // An emptied remark is stored as NULL, the value a new row starts with.
    try {
        conn.exec(QStringLiteral("UPDATE ATTACHMENT SET Remark = ? WHERE ID = ?"),
                  {remark.isEmpty() ? QVariant() : QVariant(remark), id});
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    WriteXLog(conn, QStringLiteral("修改了附件“%1”的备注").arg(row.Title));
    return true;
}

bool DeleteAttachments(db::Connection &conn, const std::vector<qint64> &ids, const QString &contactName,
                       QString &error) {
    // Rows are kept from before their deletion, because Mode, Name and Title are still needed
    // after the commit to find the files and write the log.
    std::vector<TAttachRow> rows;
    try {
        db::Transaction t(conn);
        for (qint64 id : ids) {
            TAttachRow row;
            if (!ReadAttachRow(conn, id, row))
                continue; // deleted meanwhile, by another copy of the program perhaps
            conn.exec(QStringLiteral("DELETE FROM ATTACHMENT WHERE ID = ?"), {id});
            rows.push_back(row);
        }
        t.commit();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    for (const TAttachRow &row : rows) {
        // Name comes from the table and could lead elsewhere, so the mode alone does not decide:
        // isOwnCopy also checks where the file really lies.
        if (row.Mode == AttCopy || row.Mode == AttMove) {
            const QString file = AttachFilePath(row);
            if (isOwnCopy(file))
                QFile::remove(file);
        }
        WriteXLog(conn, QStringLiteral("删除了联系人“%1”的附件“%2”").arg(contactName, row.Title));
    }
    return true;
}

} // namespace qv
