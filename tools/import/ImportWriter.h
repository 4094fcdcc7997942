// What the import wizard does with a loaded source: the duplicate rules and the two row lists, the
// writing of new rows and the update of duplicates, the vCard contacts, and the class assignment
// afterwards. No window here.
//
// Every imported value reaches SQL as a bound parameter; the column names come from CLIENTINFO's own
// column list (see ImportMapping). One import is one transaction: a failing statement rolls all of it
// back, IsSelect flags included, so the database is as it was. A user's abort keeps the rows written
// so far, marked with IsSelect.
#pragma once

#include "Connection.h"
#include "ImportMapping.h"
#include "ImportSource.h"
#include "VCardDriver.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

// The ClassView text of an imported row without a class.
inline QString UnclassifiedClassView() {
    return QStringLiteral("未分组记录");
}

// The duplicate rules of page 3 (the check boxes) and "不检测并导入全部记录".
struct DuplicateRules {
    std::array<bool, KeyFieldCount> check{true, false, false, false, false, false}; // by KeyField
    bool noCheck = false;
    bool &operator[](KeyField k) { return check[k]; }
    bool operator[](KeyField k) const { return check[k]; }
};

enum class DuplicateMode { Update, Append };

// Data-row indexes (into ImportTable::rows) of the two lists of page 4.
struct DuplicateLists {
    std::vector<int> newRows;
    std::vector<int> duplicateRows;
};

// Rows with a non-empty name cell, split into new rows and rows that match a stored contact by any
// ticked, mapped rule with a non-empty trimmed value (letter case ignored as the database ignores it).
// With noCheck every such row is new. Raises db::Error.
DuplicateLists FindDuplicates(db::Connection &conn, const ImportTable &table, const ImportMapping &mapping,
                              const DuplicateRules &rules);

// The append-mode merge of one text field: Imported when Existing is empty; Existing when they are
// equal or Imported is empty; otherwise every ","-separated part of Imported that Existing does not
// contain yet is appended after a ",".
QString MergeFieldText(const QString &existing, const QString &imported);

// A date cell as the database keeps dates ("yyyy-MM-dd"), or empty when it is no date.
QString ImportDateText(const QString &text);

// Lookup terms: per ticked rule with a non-empty value, as UTF-8.
struct KeyTerms {
    std::array<std::pair<KeyField, QByteArrayView>, KeyFieldCount> terms;
    int count = 0;
    void add(KeyField k, QByteArrayView value) { terms[static_cast<size_t>(count++)] = {k, value}; }
};

// The keys of CLIENTINFO held in memory for the lookups of one import, kept up to date with the rows
// the import writes: the lookups are then those of the statement "... WHERE (k1 = ?) OR (k2 = ?) ..."
// taking the earliest stored row, without a table scan per imported row. Only the keys a rule looks
// up are held. Values compare as the columns do (COLLATE NOCASE: ASCII letters without case).
class ContactKeyIndex {
public:
    ContactKeyIndex(db::Connection &conn, const std::array<bool, KeyFieldCount> &keys);
    // The rowid of the earliest row matching any term; -1 when none matches.
    qint64 find(const KeyTerms &terms) const;
    void add(qint64 rowid, const std::array<QByteArrayView, KeyFieldCount> &keys);
    void setKey(qint64 rowid, KeyField k, QByteArrayView value);

private:
    const QByteArray &folded(QByteArrayView value) const;
    std::array<bool, KeyFieldCount> m_used;
    std::array<QHash<qint64, QByteArray>, KeyFieldCount> m_rows;                      // rowid -> key
    std::array<QHash<QByteArray, QVarLengthArray<qint64, 1>>, KeyFieldCount> m_byKey; // key -> rowids, ascending
    mutable QByteArray m_scratch;
};

// The identifiers of one import: the first from NewClientID ("KH"), each next one the previous with
// its trailing number raised by one, made free as GetFreeClientID does. The identifiers taken are
// read once, at the first call: the import's transaction holds the write lock, so no other copy of
// the program can add one meanwhile.
class ClientIDSequence {
public:
    ClientIDSequence(db::Connection &conn, const QDate &today) : m_conn(conn), m_today(today) {}
    // The next identifier as UTF-8, valid until the next call.
    const QByteArray &next();
    // The identifier with its trailing run of digits raised by one (width kept, growing past 9...9).
    static QString stepped(const QString &id);
    static void step(QByteArray &id);

private:
    bool isFree(const QByteArray &id) const;
    void makeFree();
    db::Connection &m_conn;
    QDate m_today;
    QByteArray m_last;
    QByteArray m_prefix; // what every identifier of this import starts with, upper-cased
    QSet<QByteArray> m_taken; // upper-cased identifiers starting with the prefix
    bool m_memory = false;    // false: the database answers (an identifier too short for the prefix rule)
    bool m_upper = false;     // the identifiers have no lower-case letter to fold
};

struct ImportResult {
    bool ok = true; // false: nothing was written (rolled back); error says why
    QString error;
    bool aborted = false;
    int added = 0;
    int updated = 0;
    int notFound = 0; // checked duplicates whose stored row was no longer there
};

// Progress between rows: (done, total); returning false stops the import (the rows written stay).
using ImportProgress = std::function<bool(int done, int total)>;

// Writes the checked rows of a spreadsheet or text source: clears IsSelect on every contact, inserts
// the new rows, updates the stored row of each duplicate (the earliest row matching its ticked rules)
// in the duplicate mode, all with IsSelect set. Never raises.
ImportResult ImportTableRows(db::Connection &conn, const ImportTable &table, const ImportMapping &mapping,
                             const DuplicateRules &rules, DuplicateMode mode, const std::vector<int> &newRows,
                             const std::vector<int> &duplicateRows, const ImportProgress &progress = {},
                             const QDate &today = QDate::currentDate());

// Stores read vCard contacts. The caller owns the transaction and calls flush() before committing.
//
// With duplicate checks on, the rows a file adds are kept in memory (as the bytes they are written
// with) and inserted by flush(), in the order the cards came, so they get the rowids they would have
// got one by one: a later card of the same contact then changes the kept row instead of running an
// UPDATE. What the database holds afterwards is the same.
class VCardImporter {
public:
    // Kept rows beyond maxPendingBytes are written at once, so a huge file stays within its memory.
    VCardImporter(db::Connection &conn, const DuplicateRules &rules, const QDate &today = QDate::currentDate(),
                  qint64 maxPendingBytes = 48 << 20);
    ~VCardImporter();
    // One contact: a new row, or (unless noCheck) the earliest stored row matching a ticked rule is
    // overwritten with the card's non-empty values. True when a row was added, false when updated.
    // Raises db::Error.
    bool ImportVCardContact(const TVCard &card, bool noCheck);
    // The same for a card read as bytes (the file loop).
    bool ImportVCardContact(const TVCardBytes &card, bool noCheck);
    // Inserts the kept rows. Raises db::Error.
    void flush();

    static constexpr int kColumns = 16; // the card columns after ClientName
    using Values = std::array<QByteArrayView, kColumns>;
    // A card's name and column values as they are stored; the views point into the card and into
    // name and birthday. Preparing touches no database, so it may run on another thread.
    struct PreparedCard {
        Values values;
        QByteArray name, birthday;
    };
    static void prepare(const TVCardBytes &card, PreparedCard &out);
    bool ImportVCardContact(const PreparedCard &card, bool noCheck);

private:
    // A row kept for flush(): the identifier, the name and the card columns, one after the other.
    struct PendingRow {
        QByteArray bytes;
        std::array<qint32, kColumns + 2> sizes; // -1: NULL
        QByteArrayView field(int i) const;
    };
    bool store(QByteArrayView name, const Values &values, bool noCheck);
    void insertCard(QByteArrayView name, const Values &values);
    void insertRow(QByteArrayView id, QByteArrayView name, const Values &values);
    void updateStored(qint64 rowid, bool hasName, QByteArrayView name, const Values &values);
    static void keep(PendingRow &row, QByteArrayView id, QByteArrayView name, const Values &values);
    std::deque<PendingRow> m_pending;
    qint64 m_nextRowid = -1;   // the rowid the next added row gets
    qint64 m_pendingFrom = 0;  // the rowid of m_pending.front()
    qint64 m_pendingBytes = 0;
    qint64 m_maxPendingBytes;
    db::Connection &m_conn;
    DuplicateRules m_rules;
    QDate m_today;
    QByteArray m_todayText;
    ClientIDSequence m_ids;
    std::unique_ptr<ContactKeyIndex> m_index;
    std::unique_ptr<db::Statement> m_insert;
    QHash<quint32, std::shared_ptr<db::Statement>> m_updates; // by the set of columns written
    PreparedCard m_card;
};

// The vCard file loop: clears IsSelect, reads every card and stores it, progress after each card
// (total 0: unknown). A file that cannot be opened imports nothing (ok false). Never raises.
ImportResult ImportVCardFile(db::Connection &conn, const QString &path, const DuplicateRules &rules,
                             const ImportProgress &progress = {}, const QDate &today = QDate::currentDate());

// Links every contact with IsSelect to the class (CLASSRECORD) and adds its caption to the ClassView
// text (which loses the unclassified text), in one transaction; progress may stop it, which undoes it.
bool AssignClassToSelected(db::Connection &conn, int classID, QString &message,
                           const ImportProgress &progress = {});

} // namespace qv
