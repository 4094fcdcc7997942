// The contact's photo as the editor's photo panel shows it: a JPEG in folder "picture/" of the program
// folder, its path relative to that folder in CLIENTINFO.PhotoPath.
#pragma once

#include "Connection.h"

#include <QImage>
#include <QString>

namespace qv {

// Photos are kept at most this size (the panel shows them smaller; larger pictures only fill the disk).
constexpr int kPhotoMaxWidth = 300;
constexpr int kPhotoMaxHeight = 400;

// The picture scaled down (never up) to fit kPhotoMaxWidth x kPhotoMaxHeight, keeping its shape.
QImage ScalePhoto(const QImage &image);
// "picture/" + the identifier made safe for a file name (+ "-" + tag when given) + ".jpg".
QString PhotoFileOf(const QString &clientID, const QString &tag = {});
// Writes the scaled picture over the contact's photo file (replaced atomically) and sets PhotoPath,
// with its XLOG row, in one transaction. False and the reason when the picture is empty, the file
// cannot be written or the contact is no longer there (the old file then stays as it was).
bool StoreContactPhoto(db::Connection &conn, const QString &appPath, const QString &clientID,
                       const QImage &image, QString *error = nullptr);
// Only the file, for a record being edited (PhotoPath is saved with the record): a file of its own
// (tag), so that cancelling the edit leaves the photo the record had. The relative path comes back.
bool WritePhotoFile(const QString &appPath, const QString &clientID, const QImage &image, QString &relPath,
                    QString *error = nullptr, const QString &tag = {});
// Clears PhotoPath with its XLOG row; the file goes too when it lies in "picture/" and no other contact
// refers to it. False when the contact is not there. Raises db::Error.
bool DeleteContactPhoto(db::Connection &conn, const QString &appPath, const QString &clientID);

} // namespace qv
