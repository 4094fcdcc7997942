// Attachments of a contact (table ATTACHMENT): files linked by their path, copied or moved into the
// program's folder "attach/", or stored in the database itself (SaveAttMode 0 link, 1 copy, 2 move,
// 3 database). Every change runs in one transaction and writes its XLOG row after it succeeded; files
// are copied before the rows are written and removed again when the rows cannot be, and a moved
// original or a deleted copy goes only after the rows are committed.
#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

enum TAttachMode { AttLink = 0, AttCopy = 1, AttMove = 2, AttDatabase = 3 };

// The folder of the program's own copies: AppPath + "attach/".
QString AttachFolder();
// [Others] AttMaxSize in megabytes as bytes; 0 means no limit.
qint64 AttachMaxBytes();
// "812 字节", "12.5 KB", "3.2 MB".
QString FormatFileSize(qint64 bytes);

struct TAttachRow {
    qint64 ID = 0;
    QString Title, ExName, Name, Remark, ClientID, FileSize;
    int Mode = AttDatabase;
};
// False when no row has the ID.
bool ReadAttachRow(db::Connection &conn, qint64 id, TAttachRow &row);
// The file of a linked, copied or moved attachment (copies relative to the program folder); empty for
// one stored in the database.
QString AttachFilePath(const TAttachRow &row);
// A linked, copied or moved attachment whose file has gone.
bool AttachMissing(const TAttachRow &row);

struct TAttachAddResult {
    int added = 0;
    QStringList tooLarge;   // refused: above the size limit
    QStringList unreadable; // refused: not a readable file
};
// Adds the files to the contact in one transaction. The size limit applies to the kinds the program
// keeps (copy, move, database), not to links. False with the reason when nothing could be written.
bool AddAttachments(db::Connection &conn, const QString &clientID, const QString &contactName,
                    const QStringList &files, int mode, qint64 maxBytes, TAttachAddResult &result,
                    QString &error);
// Writes the attachment's content to `target` (replaced atomically).
bool SaveAttachCopy(db::Connection &conn, qint64 id, const QString &target, QString &error);
// The file to open with the desktop's program: the linked or copied file, or the stored content
// written into a temporary folder of this run.
QString AttachFileToOpen(db::Connection &conn, qint64 id, QString &error);
bool RenameAttachment(db::Connection &conn, qint64 id, const QString &title, QString &error);
bool SetAttachRemark(db::Connection &conn, qint64 id, const QString &remark, QString &error);
// Deletes the rows in one transaction, then the program's own copies of them (never a linked file).
bool DeleteAttachments(db::Connection &conn, const std::vector<qint64> &ids, const QString &contactName,
                       QString &error);

} // namespace qv
