// A program folder with the shipped database, report templates and card layouts, a few contacts
// that carry the awkward values of an exchange (leading zeros, long digit strings, commas, quotes,
// line breaks, text GBK lacks), and the outside readers the tests check files with.
#pragma once

#include "DataModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace qvtest {

struct ExchangeTest : DataModuleTest {
    void SetUp() override {
        DataModuleTest::SetUp();
        for (const char *sub : {"report", "Cards"}) {
            const QDir from(QStringLiteral(QV_PROGRAM_DIR "/") + QLatin1String(sub));
            QDir().mkpath(dir->path(QLatin1String(sub)));
            for (const QString &f : from.entryList(QDir::Files))
                QFile::copy(from.filePath(f), dir->path(QLatin1String(sub) + QLatin1Char('/') + f));
        }
    }

    // One contact; the columns not given stay empty.
    void addContact(const QString &id, const QList<QPair<QString, QVariant>> &values, int range = 0) {
        QString cols = QStringLiteral("ClientID, RangeEdit"), marks = QStringLiteral("?, ?");
        qv::db::Params params{id, range};
        for (const auto &v : values) {
            cols += QStringLiteral(", \"") + v.first + QLatin1Char('"');
            marks += QStringLiteral(", ?");
            params.push_back(v.second);
        }
        conn().exec(QStringLiteral("INSERT INTO CLIENTINFO(%1) VALUES(%2)").arg(cols, marks), params);
    }

    // The three contacts most tests export.
    void addSampleContacts() {
        addContact(QStringLiteral("KH2024010100001"),
                   {{QStringLiteral("ClientName"), QStringLiteral("张三")},
                    {QStringLiteral("ClientSex"), QStringLiteral("男")},
                    {QStringLiteral("MobileTel"), QStringLiteral("013800138000")},
                    {QStringLiteral("COTel"), QStringLiteral("010-62345678")},
                    {QStringLiteral("IDNumber"), QStringLiteral("110101199001011234")},
                    {QStringLiteral("COName"), QStringLiteral("星海贸易")},
                    {QStringLiteral("COPost"), QStringLiteral("010010")},
                    {QStringLiteral("COAddress"), QStringLiteral("北京市海淀区1号\r\n2层")},
                    {QStringLiteral("Email"), QStringLiteral("zhang@example.com")},
                    {QStringLiteral("Remark"), QStringLiteral("说\"好\", 明天见")}});
        addContact(QStringLiteral("KH2024010100002"),
                   {{QStringLiteral("ClientName"), QStringLiteral("李四")},
                    {QStringLiteral("ClientSex"), QStringLiteral("女")},
                    {QStringLiteral("MobileTel"), QStringLiteral("13900000000")},
                    {QStringLiteral("COName"), QStringLiteral("𠀀字公司")},
                    {QStringLiteral("Email"), QStringLiteral("li@example.com")},
                    {QStringLiteral("Email2"), QStringLiteral("si@example.com")}});
        addContact(QStringLiteral("KH2024010100003"),
                   {{QStringLiteral("ClientName"), QStringLiteral("王五")}});
    }
    QStringList sampleIDs() const {
        return {QStringLiteral("KH2024010100001"), QStringLiteral("KH2024010100002"),
                QStringLiteral("KH2024010100003")};
    }

    // Runs a Python script with the arguments and gives its standard output as JSON.
    static QJsonValue python(const QString &script, const QStringList &args) {
        // Debian's own interpreter: the readers are its packages (python3-openpyxl, python3-vobject).
        const QString exe = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                ? QStringLiteral("/usr/bin/python3")
                                : QStringLiteral("python3");
        QProcess p;
        p.start(exe, QStringList{QStringLiteral("-c"), script} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        const QByteArray out = p.readAllStandardOutput();
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson("[" + out + "]", &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << out.toStdString() << err.toStdString();
        return d.array().at(0);
    }
    // The text of a PDF file by pdftotext (with its page breaks as form feeds).
    static QString pdfText(const QString &path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString readFile(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QString s(const QJsonValue &v) { return v.toString(); }
};

} // namespace qvtest
