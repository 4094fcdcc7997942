/*
 * Prepares and judges text messages without touching windows or the network, and keeps the
 * settings and the history as XML files. A number passes through NormalizeMobile and IsValidMobile
 * before TRecipientList takes it, so the list holds bare eleven-digit numbers. The envelope goes
 * out as GB2312 bytes, and ParseSmsReply turns the answer into a yes or a reason for the user.
 * Both files are written through writeAtomically, and both loaders rename an unreadable file and
 * report its new name. AppendSmsRecord keeps a lock file for the whole of its read and write.
 */
#include "SmsData.h"

#include "Text.h"
#include "Udm.h"
#include "Ufile.h"
#include "Uscramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv {
namespace {

// The carriers' three-digit mobile segments.
bool knownSegment(int s) {
    // The ranges leave gaps: 140 to 144, 160, 161, 163, 164, 168, 169 and 179 match no test, while
    // 154 and 194 lie inside a range and are refused there.
    if (s >= 130 && s <= 139)
        return true;
    if (s >= 145 && s <= 149)
        return true;
    if (s >= 150 && s <= 159)
        return s != 154;
    if (s == 162 || (s >= 165 && s <= 167))
        return true;
    if (s >= 170 && s <= 178)
        return true;
    if (s >= 180 && s <= 189)
        return true;
    if (s >= 190 && s <= 199)
        return s != 194;
    return false;
}

// The reply as text: the declared encoding when it is a Chinese one, else UTF-8.
QString decodeReply(const QByteArray &body) {
    static const QRegularExpression decl(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    // An XML declaration is plain ASCII, so Latin-1 shows it correctly whatever encoding the rest
    // uses; a multi-byte character cut at byte 200 does no harm.
    const auto m = decl.match(QString::fromLatin1(body.left(200)));
    QString text;
    if (m.hasMatch() && QRegularExpression(QStringLiteral("^(gb2312|gbk|gb18030)$"),
                                           QRegularExpression::CaseInsensitiveOption)
                            .match(m.captured(1))
                            .hasMatch())
        text = fromGbk(body);
    else
        text = QString::fromUtf8(body);
    // The declaration no longer tells the truth about a decoded text.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const int end = text.indexOf(QLatin1String("?>"));
        if (end > 0)
            text = text.mid(end + 2);
    }
    return text;
}

// The old file stays whole until commit renames the new one over it, so a crash or a full disk
// midway leaves the earlier content readable.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString &error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // The result needs no test here: QSaveFile remembers a write error, and commit then fails and
    // leaves the old file in place.
    f.write(bytes);
    if (!f.commit()) {
        error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    SyncPath(QFileInfo(path).absolutePath(), true);
    return true;
}

// An empty aside means that KeepDamagedFile could not rename. The texts go into a single arg call,
// so a percent sign followed by a digit in a path is not taken for a place marker.
QString damagedMessage(const QString &path, const QString &aside, const QString &why) {
    if (aside.isEmpty())
        return QStringLiteral("文件 %1 已损坏（%2），且无法改名保存。")
            .arg(QDir::toNativeSeparators(path), why);
    return QStringLiteral("文件 %1 已损坏（%2），原文件已改名保存为 %3。")
        .arg(QDir::toNativeSeparators(path), why, QDir::toNativeSeparators(aside));
}

// Shared by readRecords and writeRecords: with another format the times in existing files would
// load as invalid dates, without an error. Milliseconds are lost on the way through the file.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool readRecords(const QString &path, QList<TSmsRecord> &records, QString &why) {
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return false;
    }
    QXmlStreamReader x(&f);
    if (!x.readNextStartElement() || x.name() != QLatin1String("smsRecord")) {
        why = x.hasError() ? x.errorString() : QStringLiteral("不是短信记录文件");
        return false;
    }
    while (x.readNextStartElement()) {
        if (x.name() != QLatin1String("record")) {
            x.skipCurrentElement();
            continue;
        }
        TSmsRecord r;
        r.time = QDateTime::fromString(x.attributes().value(QLatin1String("time")).toString(), kTimeFormat);
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("text")) {
                r.text = x.readElementText();
            } else if (x.name() == QLatin1String("to")) {
                const auto a = x.attributes();
                TSmsResult res;
                res.name = a.value(QLatin1String("name")).toString();
                res.mobile = a.value(QLatin1String("mobile")).toString();
                res.ok = a.value(QLatin1String("result")) == QLatin1String("1");
                res.reason = a.value(QLatin1String("reason")).toString();
                r.results << res;
                // Moves past the end tag. Without it the next readNextStartElement would meet that
                // tag, return false and end the loop after the first recipient.
                x.skipCurrentElement();
            } else {
                x.skipCurrentElement();
            }
        }
        records << r;
    }
    // readNextStartElement returns false at the end of the parent and on an error alike, so this
    // check is what tells a complete file from a truncated one. Records read so far are dropped:
    // the caller gets the whole history or none of it.
    if (x.hasError()) {
        why = QStringLiteral("第 %1 行：%2").arg(x.lineNumber()).arg(x.errorString());
        records.clear();
        return false;
    }
    return true;
}

QByteArray writeRecords(const QList<TSmsRecord> &records) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("smsRecord"));
    for (const TSmsRecord &r : records) {
        w.writeStartElement(QStringLiteral("record"));
        w.writeAttribute(QStringLiteral("time"), r.time.toString(kTimeFormat));
        w.writeTextElement(QStringLiteral("text"), r.text);
        for (const TSmsResult &res : r.results) {
            w.writeEmptyElement(QStringLiteral("to"));
            w.writeAttribute(QStringLiteral("name"), res.name);
            w.writeAttribute(QStringLiteral("mobile"), res.mobile);
            w.writeAttribute(QStringLiteral("result"), res.ok ? QStringLiteral("1") : QStringLiteral("0"));
            if (!res.reason.isEmpty())
                w.writeAttribute(QStringLiteral("reason"), res.reason);
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace

// ======== numbers ========

QString NormalizeMobile(const QString &text) {
    QString n = text.trimmed();
    // Separators, the full-width blank included, go before the prefix is tested, so "00 86
    // 139-1234-5678" also ends as "13912345678".
    n.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QChar(0x3000));
    if (n.startsWith(QLatin1String("+86")))
        n = n.mid(3);
    else if (n.startsWith(QLatin1String("0086")))
        n = n.mid(4);
    return n;
}

bool IsValidMobile(const QString &number) {
    if (number.size() != 11)
        return false;
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return knownSegment(number.left(3).toInt());
}

QStringList SplitNumbers(const QString &text) {
    static const QRegularExpression sep(QStringLiteral("[,;/，；、\\s]+"));
    QStringList out;
    for (const QString &p : text.split(sep, Qt::SkipEmptyParts))
        out << p;
    return out;
}

// The first valid number decides the result. If it is already listed the answer is Duplicate, and
// later numbers of the same contact are not tried, so one call adds one recipient at most.
TRecipientList::Result TRecipientList::add(const QString &name, const QStringList &numbers) {
    QStringList texts;
    for (const QString &n : numbers) {
        if (n.trimmed().isEmpty())
            continue;
        texts << n.trimmed();
        // Blanks inside one number ("139 1234 5678") are no separator.
        QStringList parts{NormalizeMobile(n)};
        // Splitting comes second: "13912345678/13812345678" keeps its slash, has 23 characters,
        // fails the check and is split in two. Splitting first would tear a number written with
        // blanks into invalid pieces.
        if (!IsValidMobile(parts.front()))
            parts = SplitNumbers(n);
        for (const QString &p : parts) {
            const QString m = NormalizeMobile(p);
            if (!IsValidMobile(m))
                continue;
            for (const TSmsRecipient &r : m_items)
                if (r.mobile == m) {
                    ++m_duplicates;
                    return Duplicate;
                }
            m_items.append({name.trimmed(), m, QString()});
            return Added;
        }
    }
    const QString shown = name.trimmed().isEmpty() ? QStringLiteral("(无姓名)") : name.trimmed();
    m_invalid << shown + QStringLiteral("：") +
                     (texts.isEmpty() ? QStringLiteral("没有手机号码") : texts.join(QLatin1Char(',')));
    return Invalid;
}

void TRecipientList::remove(int index) {
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

void TRecipientList::clear() {
    m_items.clear();
    m_invalid.clear();
    m_duplicates = 0;
}

// ======== message ========

QString PersonalText(const QString &text, const QString &name, bool withName, const QString &signature) {
    QString t = text;
    if (withName && !name.trimmed().isEmpty())
        t = name.trimmed() + QStringLiteral("，") + t;
    return t + signature;
}

int SmsLength(const QString &text) {
    return static_cast<int>(text.toUcs4().size());
}

int SmsParts(const QString &text) {
    const int n = SmsLength(text);
    if (n == 0)
        return 0;
    // Adding 66 before the division rounds up: 71 characters give 137 / 67 = 2 parts, 134 still
    // give 2, and 135 give 201 / 67 = 3.
    return n <= 70 ? 1 : (n + 66) / 67;
}

// ======== service ========

bool IsServiceAddress(const QString &url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !u.host().isEmpty();
}

QByteArray BuildSmsEnvelope(const TSmsConfig &config, const QString &mobile, const QString &content) {
    QString xml;
    QXmlStreamWriter w(&xml);
    const QString env = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString ns = QString::fromLatin1(kSmsNamespace);
    w.writeNamespace(env, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(ns, QStringLiteral("ns1"));
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeAttribute(env, QStringLiteral("encodingStyle"),
                     QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"));
    w.writeStartElement(env, QStringLiteral("Body"));
    w.writeStartElement(ns, QStringLiteral("sendSms"));
    // The four values are written without a namespace; of the call, only sendSms itself carries
    // ns1.
    w.writeTextElement(QStringLiteral("account"), config.account);
    w.writeTextElement(QStringLiteral("password"), config.password);
    w.writeTextElement(QStringLiteral("mobile"), mobile);
    w.writeTextElement(QStringLiteral("content"), content);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // The writer works on a QString and the conversion to bytes comes afterwards, so the
    // declaration is put in front by hand. The encoding it names must agree with toGb2312.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n") + toGb2312(xml);
}

// Reads the stream to its end first and judges afterwards. Elements before Body are passed over;
// the first one inside it is taken as the response and the next one as the value, whatever their
// names. A Body with a response element whose child holds 0 thus sets depthInResponse to 1, then
// value to "0", and with status 200 ok becomes true.
TSmsReply ParseSmsReply(int httpStatus, const QByteArray &body) {
    QXmlStreamReader x(decodeReply(body));
    bool inBody = false, inFault = false;
    int depthInResponse = 0; // 1 inside the method's response element, 2 inside its value
    QString faultString, value;
    bool haveValue = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const auto name = x.name();
            if (!inBody) {
                if (name == QLatin1String("Body"))
                    inBody = true;
                continue;
            }
            if (inFault) {
                if (name == QLatin1String("faultstring"))
                    faultString = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                continue;
            }
            if (name == QLatin1String("Fault")) {
                inFault = true;
                continue;
            }
            if (depthInResponse == 0) {
                depthInResponse = 1;
            } else if (depthInResponse == 1 && !haveValue) {
                value = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                haveValue = true;
            }
        }
    }
    TSmsReply r;
    // Judged before the status, because SOAP 1.1 sends a fault with HTTP 500: the other order
    // would show the bare number and hide the service's own words.
    if (inFault) {
        r.reason = QStringLiteral("服务返回错误：") +
                   (faultString.isEmpty() ? QStringLiteral("未知错误") : faultString);
        return r;
    }
    if (httpStatus != 200) {
        r.reason = QStringLiteral("HTTP 错误 %1").arg(httpStatus);
        return r;
    }
    // An XML error after the value was read is disregarded, as the answer is known by then.
    if (x.hasError() && !haveValue) {
        r.reason = QStringLiteral("无法识别的服务应答");
        return r;
    }
    if (!haveValue) {
        r.reason = QStringLiteral("服务应答中没有发送结果");
        return r;
    }
    // Compared as text: "0" passes, while "00" or an empty value counts as a refusal. The cut at
    // 40 characters keeps a long answer from filling the message.
    if (value != QLatin1String("0")) {
        r.reason = QStringLiteral("服务拒绝发送，返回代码 %1").arg(value.left(40));
        return r;
    }
    r.ok = true;
    return r;
}

// ======== files ========

QString SmsFolder() {
    return AppPath + QStringLiteral("sms/");
}
QString SmsConfigPath() {
    return SmsFolder() + QStringLiteral("smsConfig.xml");
}
QString SmsRecordPath() {
    return SmsFolder() + QStringLiteral("smsRecord.xml");
}

QString KeepDamagedFile(const QString &path) {
    // Milliseconds keep files set aside shortly after each other apart. QFile::rename does not
    // replace an existing file, so a name clash gives the empty answer and the earlier copy
    // survives.
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

bool LoadSmsConfig(const QString &path, TSmsConfig &config, QString &error) {
    // Reset first and filled only after a complete read, so a caller that gets false holds the
    // defaults and not half a file.
    config = TSmsConfig();
    QFile f(path);
    if (!f.exists())
        return true;
    QString why;
    if (f.open(QIODevice::ReadOnly)) {
        QXmlStreamReader x(&f);
        TSmsConfig c;
        if (x.readNextStartElement() && x.name() == QLatin1String("smsConfig")) {
            while (x.readNextStartElement()) {
                const QString name = x.name().toString();
                const QString text = x.readElementText();
                if (name == QLatin1String("url"))
                    c.url = text;
                else if (name == QLatin1String("account"))
                    c.account = text;
                else if (name == QLatin1String("password")) {
                    // A password that cannot be unscrambled rejects the whole file, through why,
                    // and the exception goes no further.
                    try {
                        c.password = UnscrambleText(text);
                    } catch (const ScrambleError &) {
                        why = QStringLiteral("密码无法读出");
                    }
                } else if (name == QLatin1String("signature"))
                    c.signature = text;
            }
            if (x.hasError())
                why = QStringLiteral("第 %1 行：%2").arg(x.lineNumber()).arg(x.errorString());
        } else {
            why = x.hasError() ? x.errorString() : QStringLiteral("不是短信设置文件");
        }
        if (why.isEmpty()) {
            config = c;
            return true;
        }
        // Windows does not rename a file that is still open here, so it is closed before
        // KeepDamagedFile runs.
        f.close();
    } else {
        why = f.errorString();
    }
    error = damagedMessage(path, KeepDamagedFile(path), why);
    return false;
}

bool SaveSmsConfig(const QString &path, const TSmsConfig &config, QString &error) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("smsConfig"));
    w.writeTextElement(QStringLiteral("url"), config.url.trimmed());
    w.writeTextElement(QStringLiteral("account"), config.account);
    w.writeTextElement(QStringLiteral("password"), ScrambleText(config.password));
    w.writeTextElement(QStringLiteral("signature"), config.signature);
    w.writeEndElement();
    w.writeEndDocument();
    return writeAtomically(path, out, error);
}

int TSmsRecord::sent() const {
    int n = 0;
    for (const TSmsResult &r : results)
        n += r.ok ? 1 : 0;
    return n;
}

bool LoadSmsRecords(const QString &path, QList<TSmsRecord> &records, QString &error) {
    records.clear();
    QString why;
    if (readRecords(path, records, why))
        return true;
    error = damagedMessage(path, KeepDamagedFile(path), why);
    return false;
}

bool AppendSmsRecord(const QString &path, const TSmsRecord &record, QString &error) {
    // The lock file lies in the same folder and cannot be created while that is missing;
    // writeAtomically would make the folder too late.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        error = QStringLiteral("短信记录文件正被另一个程序使用，本次记录未能保存。");
        return false;
    }
    // The lock is held from this read to the end of the write. Otherwise a record that another
    // copy added in between would be overwritten by this older list.
    QList<TSmsRecord> records;
    QString damaged;
    // The answer can be ignored: after a failure records is empty, the file starts again with the
    // new record, and damaged carries the message to the caller.
    LoadSmsRecords(path, records, damaged);
    records << record;
    if (!writeAtomically(path, writeRecords(records), error))
        return false;
    error = damaged;
    return true;
}

} // namespace qv
