// The database repair: checks and mends the contact database on a copy, and puts the mended copy in
// place only when it passes the integrity check.
//
// The copy (dat/repair.dat) is taken while the database is locked for reading, and a fingerprint of
// the file is kept. Mending the ticked findings runs in one transaction on the copy; then the indexes
// are rebuilt, the copy is compacted (CompactDatabase) and checked. The mended pages go over the
// database in one write transaction of SQLite's online backup, and only while the file still has the
// fingerprint of the copy: another copy of qvbook that wrote meanwhile is never overwritten, and one
// that has the file open reads the mended content through the usual locks. A failure at any step
// leaves the database file as it was, byte for byte.
//
//     TRepairJob job(AppPath + "dat/qvdata.dat", DatabasePassword(AppPath));
//     if (!job.Prepare(error)) ...                    // unreadable: advise a backup
//     for (const TRepairItem &i : job.Scan()) ...     // list them, let the user tick
//     if (!job.Mend(ticked, error)) ...               // the old file is kept
#pragma once

#include "Connection.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

enum class RepairKind {
    Integrity,          // PRAGMA integrity_check reports damage: rebuilt by the compaction
    OrphanClassRecord,  // CLASSRECORD rows of contacts that are gone
    DeletedClassRecord, // CLASSRECORD rows of classes that are gone
    DoubleClassRecord,  // the same contact twice in one class
    OrphanClientMain,   // CLIENTMAIN rows of contacts that are gone
    OrphanContact,      // contact-log rows of contacts that are gone
    OrphanAttachment,   // attachments of contacts that are gone
    BadClientID,        // empty or malformed ClientID
    ClassView,          // ClassView text differs from the contact's classes
    StaleRCount,        // CLASS.RCount differs from the class's contacts
};

struct TRepairItem {
    RepairKind kind;
    QString title;       // what was found, for the list
    int count = 0;       // rows concerned
    QStringList samples; // a few of them, for the list's detail
};

class TRepairJob {
public:
    TRepairJob(const QString &dbFile, const QString &password);
    ~TRepairJob();
    TRepairJob(const TRepairJob &) = delete;
    TRepairJob &operator=(const TRepairJob &) = delete;

    // Takes the copy and opens it. False when the database cannot be read at all (missing, not a
    // database, wrong password, first page damaged); `error` then says so.
    bool Prepare(QString &error);
    // What the copy holds that needs mending, in the order of RepairKind; empty when all is well.
    std::vector<TRepairItem> Scan();
    // Mends the ticked kinds on the copy, rebuilds the indexes, compacts, checks, and puts the copy in
    // place. False with the reason when any step fails: the database file is then unchanged.
    bool Mend(const QSet<RepairKind> &ticked, QString &error);
    // The integrity check's text of the last Scan ("ok" when sound).
    QString integrityText() const { return m_integrity; }
    QString copyFile() const { return m_copy; }
    // The database file's size when the copy was taken and after the mended copy replaced it.
    qint64 sizeBefore() const { return m_sizeBefore; }
    qint64 sizeAfter() const { return m_sizeAfter; }

    // Identifiers that look sound: not empty, no blanks at the ends, no control characters or
    // quotes, at most 50 characters.
    static bool IsWellFormedClientID(const QString &id);

private:
    void mendOne(RepairKind kind);
    void fixClientIDs();
    void fixClassViews();
    void fixCounts();
    QByteArray fingerprint() const;

    QString m_db, m_password, m_copy;
    QByteArray m_print;
    QString m_integrity;
    qint64 m_sizeBefore = 0, m_sizeAfter = 0;
    db::Connection m_conn;
};

} // namespace qv
