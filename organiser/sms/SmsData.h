// The text messages without widgets or network: recipients and their numbers, the message text and
// how many messages it takes, the SOAP request and reply of the message service, and the two files
// of folder sms/: the settings (smsConfig.xml) and the history (smsRecord.xml).
//
// Both files are read with QXmlStreamReader and written with QXmlStreamWriter to a temporary file
// that is renamed over the old one. A file that does not read as ours is renamed aside
// ("<name>.damaged-<time>") and reported, never overwritten or silently emptied. Two copies of the
// program may share the folder: the history is re-read and appended under a lock file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace qv {

// ---- numbers and recipients ----

// The number with blanks and dashes taken out and a leading +86 / 0086 removed.
QString NormalizeMobile(const QString &text);
// 11 digits from a known mobile segment (the length rule of [Others] CheckMobileValid, and the
// three-digit segments the carriers hand out).
bool IsValidMobile(const QString &number);

struct TSmsRecipient {
    QString name;
    QString mobile;
    QString status; // result of the last send, shown beside the number
};

// The recipients of one message: valid numbers only, each number once.
class TRecipientList {
public:
    enum Result { Added, Duplicate, Invalid };
    // Adds one contact by the first valid number among its numbers (each may hold several, split at
    // ",", ";", "/" or blanks). Invalid: listed in invalid() with the name and the text.
    Result add(const QString &name, const QStringList &numbers);
    Result add(const QString &name, const QString &number) { return add(name, QStringList{number}); }
    void remove(int index);
    void clear();
    const QList<TSmsRecipient> &items() const { return m_items; }
    QList<TSmsRecipient> &items() { return m_items; }
    // "name: text" of every contact left out for want of a valid number, since the last clear.
    const QStringList &invalid() const { return m_invalid; }
    int duplicates() const { return m_duplicates; }

private:
    QList<TSmsRecipient> m_items;
    QStringList m_invalid;
    int m_duplicates = 0;
};

// Splits a typed text of numbers at ",", ";", "/", "，", "；", line breaks and blanks.
QStringList SplitNumbers(const QString &text);

// ---- the message ----

// The text one recipient gets: with the name in front when asked ("张三，..."), the signature after.
QString PersonalText(const QString &text, const QString &name, bool withName, const QString &signature);
// Characters (a character outside the basic plane counts once) and the messages they take:
// 70 in one message, 67 per part of a longer one.
int SmsLength(const QString &text);
int SmsParts(const QString &text);

// ---- the service ----

struct TSmsConfig {
    QString url; // http:// or https:// only
    QString account;
    QString password; // in clear in memory; scrambled in the file
    QString signature;
};

// True for an http or https address with a host.
bool IsServiceAddress(const QString &url);

// The SOAP 1.1 envelope of one message, in GB2312 bytes: method "sendSms" in namespace "urn:server"
// with account, password, mobile and content. Characters GB2312 lacks become "?".
QByteArray BuildSmsEnvelope(const TSmsConfig &config, const QString &mobile, const QString &content);
constexpr const char *kSmsNamespace = "urn:server";
constexpr const char *kSmsAction = "urn:smsAction";

// What came back. ok only for HTTP 200 without a fault whose return value is 0.
struct TSmsReply {
    bool ok = false;
    QString reason; // why not, in words for the user
};
// Reads the reply body (GB2312/GBK or UTF-8, as declared) as data: a SOAP fault gives its fault string,
// another HTTP status its number, a return value other than 0 that value.
TSmsReply ParseSmsReply(int httpStatus, const QByteArray &body);

// ---- files ----

QString SmsFolder();     // AppPath + "sms/"
QString SmsConfigPath(); // sms/smsConfig.xml
QString SmsRecordPath(); // sms/smsRecord.xml

// Reading: true when the file was read or is missing (then the defaults); false when it was
// damaged: it is moved aside and error tells where.
bool LoadSmsConfig(const QString &path, TSmsConfig &config, QString &error);
bool SaveSmsConfig(const QString &path, const TSmsConfig &config, QString &error);

struct TSmsResult {
    QString name;
    QString mobile;
    bool ok = false;
    QString reason;
};
struct TSmsRecord {
    QDateTime time;
    QString text;
    QList<TSmsResult> results;
    int sent() const;
};

bool LoadSmsRecords(const QString &path, QList<TSmsRecord> &records, QString &error);
// Appends one record to the file as it is now (another copy may have added some); true when stored.
// When the old file was damaged it is moved aside, a new file is started with the record, and error
// says so even though the answer is true.
bool AppendSmsRecord(const QString &path, const TSmsRecord &record, QString &error);

// Renames a damaged file aside; the new path, or empty when even that failed.
QString KeepDamagedFile(const QString &path);

} // namespace qv

Q_DECLARE_METATYPE(qv::TSmsResult)
