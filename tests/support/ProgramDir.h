// A fresh temporary program folder for one test, holding a copy of the shipped database.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qvtest {

class ProgramDir {
public:
    explicit ProgramDir(bool withDatabase = true) {
        QDir().mkpath(path(QStringLiteral("dat")));
        if (withDatabase) {
            const QString src = QStringLiteral(QV_PROGRAM_DIR "/dat/qvdata.dat");
            EXPECT_TRUE(QFile::copy(src, databasePath())) << "shipped database missing: " << src.toStdString();
            QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // The folder, ending with "/".
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &rel) const { return folder() + rel; }
    // A program file path inside the folder, as the data module wants it.
    QString programFile() const { return path(QStringLiteral("qvbook")); }
    QString databasePath() const { return path(QStringLiteral("dat/qvdata.dat")); }

private:
    QTemporaryDir m_dir;
};

} // namespace qvtest
