/*
 * Stores contact photos as JPEG files and keeps CLIENTINFO.PhotoPath in step with them.
 * StoreContactPhoto and DeleteContactPhoto handle file and row together, while WritePhotoFile
 * handles the file alone and takes its name from PhotoFileOf. A file cannot be rolled back with a
 * transaction, so storing keeps a copy to put back, and deleting touches the file last.
 */
#include "ContactPhoto.h"

#include "Umanage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

namespace qv {

QImage ScalePhoto(const QImage &image) {
    if (image.width() <= kPhotoMaxWidth && image.height() <= kPhotoMaxHeight)
        return image;
    // The tighter limit decides: 600x400 becomes 300x200, and 300x800 becomes 150x400.
    return image.scaled(kPhotoMaxWidth, kPhotoMaxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString PhotoFileOf(const QString &clientID, const QString &tag) {
    QString name = clientID;
    // Each character outside the set becomes "_", so "A 12/3" gives "picture/A_12_3.jpg"; with the
    // tag "new" it is "picture/A_12_3-new.jpg".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("_");
    if (!tag.isEmpty())
        name += QLatin1Char('-') + QString(tag).replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("picture/") + name + QStringLiteral(".jpg");
}

bool WritePhotoFile(const QString &appPath, const QString &clientID, const QImage &image, QString &relPath,
                    QString *error, const QString &tag) {
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (image.isNull())
        return fail(QStringLiteral("没有图片。"));
    relPath = PhotoFileOf(clientID, tag);
    const QString file = appPath + relPath;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // JPEG has no alpha: a transparent region becomes white, not black.
    const QImage scaled = ScalePhoto(image);
    QImage flat(scaled.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary painter is gone at the end of this statement, so painting has finished before
    // the image is saved.
    QPainter(&flat).drawImage(0, 0, scaled);
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing photo intact.
    if (!out.open(QIODevice::WriteOnly) || !flat.save(&out, "JPG", 90) || !out.commit())
        return fail(QStringLiteral("不能写入照片文件 %1").arg(file));
    return true;
}

bool StoreContactPhoto(db::Connection &conn, const QString &appPath, const QString &clientID,
                       const QImage &image, QString *error) {
    // The old file is kept aside until the row is written, so a failure leaves it as it was.
    const QString file = appPath + PhotoFileOf(clientID);
    const QString keep = file + QStringLiteral(".old");
    // QFile::copy does not overwrite, so a copy left from an earlier run has to go first.
    QFile::remove(keep);
    const bool hadFile = QFile::exists(file) && QFile::copy(file, keep);
    auto restore = [&] {
        if (hadFile) {
            // QFile::rename does not overwrite either, so the new file is removed before the old
            // one returns.
            QFile::remove(file);
            QFile::rename(keep, file);
        } else {
            QFile::remove(file);
        }
    };
    try {
        db::Transaction t(conn);
        const QVariant name =
            conn.scalar(QStringLiteral("SELECT ClientName FROM CLIENTINFO WHERE ClientID = ?"), {clientID});
        if (!name.isValid()) {
            if (error)
                *error = QStringLiteral("当前记录已经不存在。");
            QFile::remove(keep);
            return false;
        }
        QString rel;
        if (!WritePhotoFile(appPath, clientID, image, rel, error)) {
            restore();
            return false;
        }
        // The file is written before the row, and the commit comes last; an exception on the way
        // leads to restore().
        conn.exec(QStringLiteral("UPDATE CLIENTINFO SET PhotoPath = ? WHERE ClientID = ?"), {rel, clientID});
        WriteXLog(conn, QStringLiteral("设置了 %1(%2) 的照片").arg(name.toString(), clientID));
        t.commit();
    } catch (const std::exception &e) {
        restore();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    QFile::remove(keep);
    return true;
}

bool DeleteContactPhoto(db::Connection &conn, const QString &appPath, const QString &clientID) {
    db::Transaction t(conn);
    const auto rows = conn.rows(
        QStringLiteral("SELECT ClientName, PhotoPath FROM CLIENTINFO WHERE ClientID = ?"), {clientID});
    if (rows.empty())
        return false;
    const QString path = rows[0][1].toString();
    conn.exec(QStringLiteral("UPDATE CLIENTINFO SET PhotoPath = NULL WHERE ClientID = ?"), {clientID});
    // Counts other contacts with exactly the same stored path; an empty path skips the query.
    const bool shared =
        !path.isEmpty() &&
        conn.scalar(QStringLiteral("SELECT count(*) FROM CLIENTINFO WHERE PhotoPath = ? AND ClientID <> ?"),
                    {path, clientID})
                .toInt() > 0;
    WriteXLog(conn, QStringLiteral("删除了 %1(%2) 的照片").arg(rows[0][0].toString(), clientID));
    // The file is removed after the commit, so a database error leaves both row and photo in
    // place.
    t.commit();
    // Only our own files go; a picture the user linked from elsewhere stays where it is.
    QString rel = path;
    // Stored paths may use backslashes: "Picture\A1.jpg" is tested and removed as
    // "Picture/A1.jpg".
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!shared && rel.startsWith(QLatin1String("picture/"), Qt::CaseInsensitive) &&
        !rel.contains(QLatin1String("..")))
        QFile::remove(appPath + rel);
    return true;
}

} // namespace qv
