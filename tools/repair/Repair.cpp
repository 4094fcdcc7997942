/*
 * Looks for damage and broken links in a private copy of the contact database, mends the chosen
 * kinds there and writes the result over the original. Prepare must succeed first: it makes the
 * copy, opens it in m_conn and keeps a hash of the original in m_print. Scan reads through that
 * connection and changes nothing. Mend uses the same conditions and helpers as Scan, so what was
 * listed is what gets mended, then closes m_conn; another repair needs a new Prepare.
 */
#include "Repair.h"

#include "Ucompact.h"
#include "Uclass.h"
#include "Umanage.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace qv {
namespace {

constexpr int kSamples = 5;
constexpr int kMaxClientIDLength = 50;

// Rows of a link table whose contact is gone: table, key column, contact column.
struct LinkTable {
    RepairKind kind;
    const char *table;
    const char *key;
    const char *contact;
    const char *title;
};
// Scan and the default branch of mendOne both run from this table. A new entry also needs its kind
// in the order list of Mend, and its contact column in the list in fixClientIDs, or its rows will
// not follow a changed identifier.
const LinkTable kLinkTables[] = {
    {RepairKind::OrphanClassRecord, "CLASSRECORD", "AUTOID", "CID", "分组记录中联系人已不存在"},
    {RepairKind::OrphanClientMain, "CLIENTMAIN", "rowid", "CMID", "联系人附加信息中联系人已不存在"},
    {RepairKind::OrphanContact, "CONTACT", "ContactID", "ClientID", "联系记录中联系人已不存在"},
    {RepairKind::OrphanAttachment, "ATTACHMENT", "ID", "ClientID", "附件中联系人已不存在"},
};

// The table prefix on the last column is essential. For CONTACT the inner test reads ClientID =
// CONTACT.ClientID: the bare name means the CLIENTINFO column, the prefixed one the row being
// tested. Without the prefix CLIENTINFO would be compared with itself. A link that is NULL counts
// as an orphan too.
QString orphanWhere(const LinkTable &t) {
    return QStringLiteral("(%1 IS NULL OR NOT EXISTS (SELECT 1 FROM CLIENTINFO WHERE ClientID = %2.%1))")
        .arg(QLatin1String(t.contact), QLatin1String(t.table));
}

// The condition names CLASSRECORD itself, so a statement that uses it must not give that table an
// alias. Rows with no class at all are included.
const QString kDeletedClassWhere =
    QStringLiteral("(CLASSID IS NULL OR NOT EXISTS (SELECT 1 FROM CLASS WHERE CLASS.ID = CLASSRECORD.CLASSID))");
// Every row but the first of the same contact in the same class.
const QString kDoubleWhere = QStringLiteral(
    "EXISTS (SELECT 1 FROM CLASSRECORD AS R2 WHERE R2.CLASSID = CLASSRECORD.CLASSID AND R2.CID = CLASSRECORD.CID"
    " AND R2.AUTOID < CLASSRECORD.AUTOID)");

TRepairItem item(RepairKind kind, const QString &title) {
    return TRepairItem{kind, title, 0, {}};
}

// Counts every row but keeps the text of the first few: 12 bad rows give count 12 and 5 samples.
void addSample(TRepairItem &i, const QString &text) {
    ++i.count;
    if (i.samples.size() < kSamples)
        i.samples << text;
}

QString joinedRows(db::Connection &conn, const QString &sql) {
    QStringList out;
    for (const auto &r : conn.rows(sql))
        out << r[0].toString();
    return out.join(QLatin1Char('\n'));
}

// The captions of the classes a contact belongs to, in the order it joined them (rows of deleted
// classes and repeated classes left out).
std::map<QString, QStringList> classCaptionsOfContacts(db::Connection &conn) {
    std::map<QString, QStringList> out;
    for (const auto &r :
         conn.rows(QStringLiteral("SELECT CR.CID, C.Caption FROM CLASSRECORD AS CR JOIN CLASS AS C ON C.ID = CR.CLASSID"
                                  " WHERE CR.CID IS NOT NULL ORDER BY CR.AUTOID"))) {
        // Keys are lower-cased so that an identifier spelled in another case still finds its
        // contact. Whoever looks something up in the map has to lower-case the identifier as well.
        QStringList &captions = out[r[0].toString().toLower()];
        const QString caption = r[1].toString().trimmed();
        if (!caption.isEmpty() && !captions.contains(caption))
            captions << caption;
    }
    return out;
}

// Order and repeats do not matter: {B, A, A} equals {A, B}. The lists are taken by value because
// they are sorted here.
bool sameCaptions(QStringList a, QStringList b) {
    a.removeDuplicates();
    b.removeDuplicates();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Wraps the query from GetClassSQLEx in a count, so RCount is judged by that query and not by a
// plain count of CLASSRECORD rows. Scan and fixCounts share it and therefore agree.
int actualCount(db::Connection &conn, int classID) {
    const QString sql = GetClassSQLEx(conn, classID, 100, false, QStringLiteral("CI.ClientID"));
    return conn.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")")).toInt();
}

} // namespace

TRepairJob::TRepairJob(const QString &dbFile, const QString &password) : m_db(dbFile), m_password(password) {
    // The process id keeps two running programs apart: process 4120 makes repair-4120.dat beside
    // the database. Two jobs in one process get the same name, so they must not be prepared side
    // by side.
    m_copy = QFileInfo(dbFile).absolutePath() +
             QStringLiteral("/repair-%1.dat").arg(QCoreApplication::applicationPid());
}

TRepairJob::~TRepairJob() {
    // Closed first, because Windows does not remove a file that is still open. The journal is what
    // an interrupted write may leave beside the copy.
    m_conn.close();
    QFile::remove(m_copy);
    QFile::remove(m_copy + QStringLiteral("-journal"));
}

bool TRepairJob::IsWellFormedClientID(const QString &id) {
    // A NULL from the database arrives as an empty string and fails here. Blanks inside are
    // allowed: "A 1" passes, " A1" does not.
    if (id.isEmpty() || id.size() > kMaxClientIDLength || id.trimmed() != id)
        return false;
    for (const QChar c : id)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return false;
    return true;
}

// Hashes the whole file, so a change of any byte shows even when size and time stay the same. The
// result is empty when the file cannot be opened.
QByteArray TRepairJob::fingerprint() const {
    QFile f(m_db);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

bool TRepairJob::Prepare(QString &error) {
    const QString unreadable =
        QStringLiteral("数据库文件已损坏，无法读取，不能修复。\n请使用“还原数据...”从备份文件恢复数据库。");
    if (!QFileInfo::exists(m_db)) {
        error = QStringLiteral("数据库文件不存在!");
        return false;
    }
    // QFile::copy refuses to overwrite, so a copy left from an earlier attempt would make this one
    // fail.
    QFile::remove(m_copy);
    try {
        // The copy is taken under a read lock, so no other program is half-way through a write.
        db::Connection source;
        source.open(m_db, m_password, true);
        std::lock_guard guard(source.lock());
        source.exec(QStringLiteral("BEGIN"));
        // BEGIN alone takes no lock in SQLite; the first read does. It also brings out a wrong
        // password or an unreadable first page before anything is copied.
        source.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const bool copied = QFile::copy(m_db, m_copy);
        // Taken from the original, not the copy, because Mend hashes the original again to see
        // whether it has changed.
        m_print = fingerprint();
        m_sizeBefore = GetFileSizeByName(m_db);
        source.exec(QStringLiteral("COMMIT"));
        if (!copied) {
            error = QStringLiteral("不能建立数据库副本：") + m_copy;
            return false;
        }
    } catch (const std::exception &e) {
        QFile::remove(m_copy);
        error = unreadable + QStringLiteral("\n\n") + QString::fromUtf8(e.what());
        return false;
    }
    // QFile::copy carries the permissions over, so a read-only database would otherwise give a
    // copy that cannot be mended.
    QFile::setPermissions(m_copy, QFile::ReadOwner | QFile::WriteOwner);
    try {
        m_conn.open(m_copy, m_password);
        // SQLite opens a file lazily; this query forces a real read, so a bad copy is noticed here
        // and not in the middle of Scan.
        m_conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const std::exception &e) {
        // With the connection closed, Scan returns nothing and Mend refuses to start.
        m_conn.close();
        error = unreadable + QStringLiteral("\n\n") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

std::vector<TRepairItem> TRepairJob::Scan() {
    std::vector<TRepairItem> out;
    if (!m_conn.isOpen())
        return out;
    std::lock_guard guard(m_conn.lock());
    // A query the damage makes fail is itself a finding of the integrity check.
    QStringList failures;
    // Each check runs on its own: when one throws, its message is kept for the damage item and the
    // next check still runs.
    auto guarded = [&](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            failures << QString::fromUtf8(e.what());
        }
    };

    guarded([&] { m_integrity = joinedRows(m_conn, QStringLiteral("PRAGMA integrity_check")); });

    std::vector<TRepairItem> found;
    for (const LinkTable &t : kLinkTables) {
        TRepairItem i = item(t.kind, QString::fromUtf8(t.title));
        guarded([&] {
            for (const auto &r : m_conn.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                                 .arg(QLatin1String(t.key), QLatin1String(t.contact),
                                                      QLatin1String(t.table), orphanWhere(t))))
                addSample(i, QStringLiteral("%1 = %2").arg(QLatin1String(t.contact), r[1].toString()));
        });
        found.push_back(i);
        // The two other checks on CLASSRECORD are put in here so that the findings follow the
        // order of RepairKind.
        if (t.kind == RepairKind::OrphanClassRecord) {
            TRepairItem d = item(RepairKind::DeletedClassRecord, QStringLiteral("分组记录中分组已被删除"));
            guarded([&] {
                for (const auto &r : m_conn.rows(
                         QStringLiteral("SELECT CLASSID, CID FROM CLASSRECORD WHERE ") + kDeletedClassWhere))
                    addSample(d, QStringLiteral("CLASSID = %1, CID = %2").arg(r[0].toString(), r[1].toString()));
            });
            found.push_back(d);
            TRepairItem dbl = item(RepairKind::DoubleClassRecord, QStringLiteral("重复的分组记录"));
            guarded([&] {
                for (const auto &r :
                     m_conn.rows(QStringLiteral("SELECT CLASSID, CID FROM CLASSRECORD WHERE ") + kDoubleWhere))
                    addSample(dbl,
                              QStringLiteral("CLASSID = %1, CID = %2").arg(r[0].toString(), r[1].toString()));
            });
            found.push_back(dbl);
        }
    }

    TRepairItem ids = item(RepairKind::BadClientID, QStringLiteral("为空或格式错误的联系人编号"));
    guarded([&] {
        for (const auto &r : m_conn.rows(QStringLiteral("SELECT ClientID, ClientName FROM CLIENTINFO")))
            if (!IsWellFormedClientID(r[0].toString()))
                addSample(ids, QStringLiteral("“%1” %2").arg(r[0].toString(), r[1].toString()));
    });
    found.push_back(ids);

    TRepairItem views = item(RepairKind::ClassView, QStringLiteral("隶属分组与分组记录不一致"));
    guarded([&] {
        const auto captions = classCaptionsOfContacts(m_conn);
        for (const auto &r : m_conn.rows(QStringLiteral("SELECT ClientID, ClientName, ClassView FROM CLIENTINFO"))) {
            // A contact missing from the map belongs to no class, so no captions are expected in
            // its ClassView.
            const auto it = captions.find(r[0].toString().toLower());
            const QStringList expected = it == captions.end() ? QStringList() : it->second;
            if (!sameCaptions(ClassViewItems(r[2].toString()), expected))
                addSample(views, QStringLiteral("%1 “%2”").arg(r[1].toString(), r[2].toString()));
        }
    });
    found.push_back(views);

    TRepairItem counts = item(RepairKind::StaleRCount, QStringLiteral("分组记录数不正确"));
    guarded([&] {
        for (const auto &r : m_conn.rows(QStringLiteral("SELECT ID, Caption, RCount FROM CLASS ORDER BY ID"))) {
            const int actual = actualCount(m_conn, r[0].toInt());
            // A NULL RCount reads as 0 and is therefore not reported for a class without contacts.
            if (r[2].toInt() != actual)
                addSample(counts, QStringLiteral("%1: %2 → %3").arg(r[1].toString()).arg(r[2].toInt()).arg(actual));
        }
    });
    found.push_back(counts);

    // Damage is known only after all checks have run, yet goes to the front of the list. With an
    // integrity text of "ok" and one failed query, the "ok" line is skipped and the count is 1.
    if (m_integrity != QLatin1String("ok") || !failures.isEmpty()) {
        TRepairItem damage = item(RepairKind::Integrity, QStringLiteral("数据库文件结构损坏"));
        for (const QString &line : (m_integrity + QLatin1Char('\n') + failures.join(QLatin1Char('\n')))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line != QLatin1String("ok"))
                addSample(damage, line);
        out.push_back(damage);
    }
    for (TRepairItem &i : found)
        if (i.count > 0)
            out.push_back(std::move(i));
    return out;
}

void TRepairJob::fixClientIDs() {
    // The bad rows are collected before any is changed, and by rowid, since a malformed identifier
    // may be empty or shared and cannot tell rows apart.
    std::vector<std::pair<qint64, QString>> bad;
    for (const auto &r : m_conn.rows(QStringLiteral("SELECT rowid, ClientID FROM CLIENTINFO")))
        if (!IsWellFormedClientID(r[1].toString()))
            bad.emplace_back(r[0].toLongLong(), r[1].toString());
    for (const auto &[rowid, old] : bad) {
        // Blanks at the ends are cut when that leaves a sound, free identifier; else a new one.
        const QString trimmed = old.trimmed();
        // " A1 " becomes "A1" if that is free. "A'1" is still malformed after trimming and gets a
        // new identifier.
        const QString id = IsWellFormedClientID(trimmed) && IsClientIDFree(m_conn, trimmed)
                               ? trimmed
                               : NewClientID(m_conn);
        m_conn.exec(QStringLiteral("UPDATE CLIENTINFO SET ClientID = ? WHERE rowid = ?"), {id, rowid});
        // The linked rows must follow the new identifier at once; otherwise they would be orphans,
        // and the later steps of Mend could delete them.
        for (const auto &[table, column] : {std::pair{"CLASSRECORD", "CID"}, {"CLIENTMAIN", "CMID"},
                                            {"CONTACT", "ClientID"}, {"ATTACHMENT", "ClientID"}})
            m_conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                            .arg(QLatin1String(table), QLatin1String(column)),
                        {id, old});
    }
}

void TRepairJob::fixClassViews() {
    const auto captions = classCaptionsOfContacts(m_conn);
    // One prepared statement serves all contacts; it has to be reset after each step before new
    // values can be bound.
    db::Statement set(m_conn, QStringLiteral("UPDATE CLIENTINFO SET ClassView = ? WHERE ClientID = ?"));
    for (const auto &r : m_conn.rows(QStringLiteral("SELECT ClientID, ClassView FROM CLIENTINFO"))) {
        const auto it = captions.find(r[0].toString().toLower());
        const QStringList expected = it == captions.end() ? QStringList() : it->second;
        if (sameCaptions(ClassViewItems(r[1].toString()), expected))
            continue;
        // Captions are joined with a slash, so Family and Work give "Family/Work". A contact
        // without classes gets NULL, not an empty text.
        set.bindAll({expected.isEmpty() ? QVariant() : QVariant(expected.join(QLatin1Char('/'))), r[0]});
        set.step();
        set.reset();
    }
}

void TRepairJob::fixCounts() {
    for (const auto &r : m_conn.rows(QStringLiteral("SELECT ID, RCount FROM CLASS"))) {
        const int actual = actualCount(m_conn, r[0].toInt());
        if (r[1].toInt() != actual)
            m_conn.exec(QStringLiteral("UPDATE CLASS SET RCount = ? WHERE ID = ?"), {actual, r[0]});
    }
}

// Mends one kind inside the transaction that Mend has opened; an exception here leaves that
// transaction uncommitted.
void TRepairJob::mendOne(RepairKind kind) {
    switch (kind) {
    case RepairKind::Integrity:
        break; // the index rebuild and the compaction below mend it
    case RepairKind::DeletedClassRecord:
        m_conn.exec(QStringLiteral("DELETE FROM CLASSRECORD WHERE ") + kDeletedClassWhere);
        break;
    case RepairKind::DoubleClassRecord:
        // With AUTOID 3, 7 and 9 for the same contact and class, 7 and 9 go. Row 3 never matches
        // the condition, so one row is left in whatever order they are deleted.
        m_conn.exec(QStringLiteral("DELETE FROM CLASSRECORD WHERE ") + kDoubleWhere);
        break;
    case RepairKind::BadClientID:
        fixClientIDs();
        break;
    case RepairKind::ClassView:
        fixClassViews();
        break;
    case RepairKind::StaleRCount:
        fixCounts();
        break;
    // The orphan kinds land here and find their table by kind. A kind with neither a case above
    // nor an entry in kLinkTables would pass without any effect.
    default:
        for (const LinkTable &t : kLinkTables)
            if (t.kind == kind)
                m_conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(t.table), orphanWhere(t)));
    }
}

bool TRepairJob::Mend(const QSet<RepairKind> &ticked, QString &error) {
    if (!m_conn.isOpen()) {
        error = QStringLiteral("请先检查数据库。");
        return false;
    }
    // Identifiers first (their links move along), then what is deleted, then what is counted.
    const RepairKind order[] = {RepairKind::BadClientID,      RepairKind::OrphanClassRecord,
                                RepairKind::DeletedClassRecord, RepairKind::DoubleClassRecord,
                                RepairKind::OrphanClientMain, RepairKind::OrphanContact,
                                RepairKind::OrphanAttachment, RepairKind::ClassView,
                                RepairKind::StaleRCount};
    try {
        std::lock_guard guard(m_conn.lock());
        db::Transaction t(m_conn);
        // The loop follows the array because a QSet has no fixed order. Integrity is not in it:
        // the index rebuild and the compaction run whatever is ticked.
        for (RepairKind k : order)
            if (ticked.contains(k))
                mendOne(k);
        // The log row travels with the mended copy.
        if (!WriteXLog(m_conn, QStringLiteral("修复数据库")))
            throw db::Error(QStringLiteral("XLOG"));
        t.commit();
        // Runs on the committed rows, so the indexes are rebuilt from the mended tables before the
        // file is compacted.
        m_conn.exec(QStringLiteral("REINDEX"));
    } catch (const std::exception &e) {
        error = QStringLiteral("修复失败，原数据库没有改变。\n") + QString::fromUtf8(e.what());
        return false;
    }
    // CompactDatabase works on the file by name, so this connection has to let go of it first.
    m_conn.close();
    QString why;
    if (!CompactDatabase(m_copy, m_copy + QStringLiteral(".tmp"), m_password, &why)) {
        error = QStringLiteral("压缩修复后的数据库失败，原数据库没有改变。\n") + why;
        return false;
    }
    try {
        db::Connection mended;
        mended.open(m_copy, m_password, true);
        // Checks the compacted file, whose content has changed since Scan. Any answer but "ok"
        // stops the repair before the database is opened for writing.
        const QString check = joinedRows(mended, QStringLiteral("PRAGMA integrity_check"));
        if (check != QLatin1String("ok")) {
            error = QStringLiteral("修复后的数据库没有通过完整性检查，原数据库没有改变。\n") + check;
            return false;
        }
        db::Connection target;
        target.open(m_db, m_password);
        // The callback hashes the database file again and compares it with the hash from Prepare.
        // A refusal is reported as a change by another program, and the user has to check again.
        if (!target.overwriteFrom(mended, [this] { return fingerprint() == m_print; })) {
            error = QStringLiteral("修复期间数据库已被其他程序修改，原数据库没有改变。请重新检查。");
            return false;
        }
    } catch (const std::exception &e) {
        error = QStringLiteral("不能替换数据库，原数据库没有改变。\n") + QString::fromUtf8(e.what());
        return false;
    }
    QFile::remove(m_copy);
    // Set on success alone; after a failed repair sizeAfter is still 0.
    m_sizeAfter = GetFileSizeByName(m_db);
    return true;
}

} // namespace qv
