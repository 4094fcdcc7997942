/*
 * Writes imported spreadsheet rows, text rows and vCard cards into the CLIENTINFO table, with one
 * transaction around an import. For tables, FindDuplicates first splits the rows into new and
 * duplicate ones; ImportTableRows then inserts the new rows under identifiers from
 * ClientIDSequence and updates the stored rows that ContactKeyIndex finds for the duplicates. For
 * vCard files, VCardParseAhead parses batches of cards on worker threads while VCardImporter
 * stores them in file order, holding new rows in a queue that has to be flushed before the commit.
 * Rows written by an import get IsSelect 1, and AssignClassToSelected later works on the rows with
 * that mark.
 */
#include "ImportWriter.h"

#include "Uclass.h"
#include "Umanage.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace qv {
namespace {

// Text columns compare without letter case (COLLATE NOCASE: ASCII letters only), so do the lookups.
QString foldKey(const QString &s) {
    QString out = s;
    // Letters outside A to Z stay as they are, so "É" and "é" remain two keys. A full toLower()
    // here would find matches that the column's own comparison does not.
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

bool equalsNoCase(const QString &a, const QString &b) {
    return foldKey(a) == foldKey(b);
}

QString quoted(const QString &column) {
    return QLatin1Char('"') + column + QLatin1Char('"');
}

// An empty text is stored as NULL, so a blank cell and a missing one look the same in the table.
QVariant textOrNull(const QString &s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// How a mapped column takes its cell.
enum class Kind { Text, ClassView, Date, InputDate, Memo, TextColor, RangeEdit };

// The column name is compared in lower case, so "Birthday" and "BIRTHDAY" give the same kind. A
// name not listed here is handled as plain text.
Kind kindOf(const QString &field) {
    const QString f = field.toLower();
    if (f == QLatin1String("classview"))
        return Kind::ClassView;
    if (f == QLatin1String("birthday") || f == QLatin1String("comday"))
        return Kind::Date;
    if (f == QLatin1String("inputdate"))
        return Kind::InputDate;
    if (f == QLatin1String("remark") || f == QLatin1String("coremark"))
        return Kind::Memo;
    if (f == QLatin1String("textcolor"))
        return Kind::TextColor;
    if (f == QLatin1String("rangeedit"))
        return Kind::RangeEdit;
    return Kind::Text;
}

// Exported notes carry their line breaks as character 6.
QString memoText(const QString &cell) {
    QString s = cell;
    s.replace(QChar(6), QStringLiteral("\r\n"));
    return s;
}

// On failure value is 0 and the result false. An empty text and "12.5" are both refused, so a
// caller has to look at the result to tell a real 0 from a refused cell.
bool toInteger(const QString &text, qint64 &value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// The value a mapped column gets in a new row (null QVariant: NULL).
QVariant insertValue(Kind kind, const QString &cell, const QDate &today) {
    // The trimmed text serves the kinds below except Memo, which takes the raw cell so that
    // leading blanks and line breaks of a note survive.
    const QString t = cell.trimmed();
    switch (kind) {
    case Kind::ClassView:
        return t.isEmpty() ? UnclassifiedClassView() : t;
    case Kind::Date:
        return textOrNull(ImportDateText(t));
    case Kind::InputDate: {
        const QString d = ImportDateText(t);
        // An unreadable or empty input date becomes the day of the import, whereas an unreadable
        // birthday becomes NULL.
        return d.isEmpty() ? db::dateText(today) : d;
    }
    case Kind::Memo:
        return textOrNull(memoText(cell));
    case Kind::TextColor: {
        qint64 v = 0;
        // A cell that is no integer gives NULL for the text colour but 0 for RangeEdit, the same 0
        // that a row gets when RangeEdit is not mapped.
        return toInteger(t, v) ? QVariant(v) : QVariant();
    }
    case Kind::RangeEdit: {
        qint64 v = 0;
        return toInteger(t, v) ? v : 0;
    }
    case Kind::Text:
        break;
    }
    return textOrNull(t);
}

// The value a mapped column gets in an updated row. An empty cell, or one the column refuses, leaves
// the stored value: a blank in the file never wipes what the address book knows.
QVariant updateValue(Kind kind, const QString &cell, const QVariant &existing, DuplicateMode mode) {
    // Returning existing unchanged is how a cell says "keep the stored value".
    // NewRowChunk::prepare relies on this: it passes a null QVariant and takes a null result as a
    // column to leave out.
    const QString t = cell.trimmed();
    switch (kind) {
    case Kind::ClassView:
        return t.isEmpty() ? existing : QVariant(t);
    case Kind::Date:
    case Kind::InputDate: {
        // Dates and integers have nothing to merge: a readable cell replaces the stored value in
        // either mode. The mode matters for notes and plain text alone.
        const QString d = ImportDateText(t);
        return d.isEmpty() ? existing : QVariant(d);
    }
    case Kind::TextColor:
    case Kind::RangeEdit: {
        qint64 v = 0;
        return toInteger(t, v) ? QVariant(v) : existing;
    }
    case Kind::Memo: {
        const QString imported = memoText(cell);
        const QString old = existing.toString();
        // The blank test comes before the mode test, so a note made of blanks or line breaks does
        // not replace a stored note in update mode either.
        if (imported.trimmed().isEmpty())
            return existing;
        if (mode == DuplicateMode::Update)
            return imported;
        // When merging, the imported note goes behind the stored one after a comma: "met in May"
        // and "call back" become "met in May,call back". An identical note is not added again.
        if (imported == old)
            return existing;
        return old.isEmpty() ? imported : old + QLatin1Char(',') + imported;
    }
    case Kind::Text:
        break;
    }
    if (t.isEmpty())
        return existing;
    // Update mode takes the cell as it is; merge mode adds the parts that the stored text lacks.
    return mode == DuplicateMode::Update ? t : MergeFieldText(existing.toString(), t);
}

// The lookup terms of a row: per ticked rule with a non-empty value, in the order ClientName,
// MobileTel, Email, COName, COAddress, COTel.
constexpr KeyField kLookupOrder[] = {KeyClientName, KeyMobileTel, KeyEmail,
                                     KeyCOName,     KeyCOAddress, KeyCOTel};

// IS NOT also matches NULL, which a plain <> would pass over. The call has to come before the
// first insert or update of an import, or it would clear the marks that the import has just set.
void clearSelection(db::Connection &conn) {
    // Every row ends with IsSelect 0, but only the rows marked by the last import are rewritten.
    conn.exec(QStringLiteral("UPDATE CLIENTINFO SET IsSelect = 0 WHERE IsSelect IS NOT 0"));
}

QString failureText(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- duplicate rules ----

DuplicateLists FindDuplicates(db::Connection &conn, const ImportTable &table, const ImportMapping &mapping,
                              const DuplicateRules &rules) {
    // Collects the stored values of the checked keys in one set per key, then tests the rows
    // against these sets. One matching key is enough to make a row a duplicate. The sets are not
    // extended while the rows are sorted, so two equal rows of the file that match nothing stored
    // both end up as new. Both lists hold row indexes in rising order; a row without a name is in
    // neither.
    DuplicateLists lists;
    const int nameColumn = mapping.keyColumn(KeyClientName);
    if (nameColumn < 0)
        return lists;
    std::array<int, KeyFieldCount> columns{};
    bool anyRule = false;
    for (int k = 0; k < KeyFieldCount; ++k) {
        // -1 stands for a rule that is not ticked as well as for a key without a column in the
        // file, so the loops below have one test to make.
        columns[k] = rules.check[k] ? mapping.keyColumn(static_cast<KeyField>(k)) : -1;
        anyRule = anyRule || columns[k] >= 0;
    }
    std::array<QSet<QString>, KeyFieldCount> stored;
    // The table is read when a comparison can take place at all; otherwise the sets stay empty and
    // the named rows are new.
    if (!rules.noCheck && anyRule) {
        std::lock_guard lock(conn.lock());
        db::Statement q(
            conn, QStringLiteral("SELECT ClientName,COTel,Email,MobileTel,COName,COAddress FROM CLIENTINFO"));
        // Entry i names the key in result column i, so this list has to follow the SELECT list:
        // result column 1 is COTel in both.
        constexpr KeyField order[] = {KeyClientName, KeyCOTel,  KeyEmail,
                                      KeyMobileTel,  KeyCOName, KeyCOAddress};
        while (q.step())
            for (int i = 0; i < KeyFieldCount; ++i)
                if (columns[order[i]] >= 0 && !q.isNull(i))
                    stored[order[i]].insert(foldKey(q.text(i)));
    }
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        if (table.cell(r, nameColumn).trimmed().isEmpty())
            continue;
        bool duplicate = false;
        if (!rules.noCheck) {
            for (int k = 0; k < KeyFieldCount && !duplicate; ++k) {
                if (columns[k] < 0)
                    continue;
                const QString v = table.cell(r, columns[k]).trimmed();
                // A blank cell is no match, so two contacts without an e-mail address are not
                // taken for the same one.
                duplicate = !v.isEmpty() && stored[k].contains(foldKey(v));
            }
        }
        (duplicate ? lists.duplicateRows : lists.newRows).push_back(r);
    }
    return lists;
}

// Appends the comma-separated parts of imported that existing lacks, compared without ASCII case.
// With "A,B" and "b,C,C", b is found, the first C is appended and the second C is then found too,
// which gives "A,B,C".
QString MergeFieldText(const QString &existing, const QString &imported) {
    if (existing.isEmpty())
        return imported;
    // Texts that differ in letter case alone keep the stored spelling: "ACME" stays when the file
    // has "Acme".
    if (imported.isEmpty() || equalsNoCase(existing, imported))
        return existing;
    QString result = existing;
    for (const QString &part : imported.split(QLatin1Char(','))) {
        // An empty part ("A,,C") adds nothing; a part is looked for in what the merge has built so far,
        // so "C,C" adds one C.
        if (part.isEmpty() || foldKey(result).contains(foldKey(part)))
            continue;
        result += QLatin1Char(',') + part;
    }
    return result;
}

// Gives the date in the form the database keeps, or an empty text when the cell holds no real
// date. It tries the plain form digit by digit first, then cuts off a time of day and tries the
// two patterns. Callers read the empty result as "no date" and choose NULL, today or the stored
// value.
QString ImportDateText(const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Most cells already are "yyyy-MM-dd": that text is the answer when it is a real date.
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        int v[3] = {0, 0, 0};
        bool digits = true;
        for (int i = 0, part = 0; i < 10 && digits; ++i) {
            // The two hyphens move on to the next number, so "2024-03-05" fills v with 2024, 3 and
            // 5.
            if (i == 4 || i == 7) {
                ++part;
                continue;
            }
            const char16_t c = t[i].unicode();
            digits = c >= u'0' && c <= u'9';
            // For a character that is no digit this adds a meaningless amount, but digits is false
            // by then: the loop ends and v is not used.
            v[part] = v[part] * 10 + (c - u'0');
        }
        // A text of the right shape but with no real date, such as "2024-02-30", falls through to
        // the patterns and is refused by the isValid test at the end.
        if (digits && QDate::isValid(v[0], v[1], v[2]))
            return t;
    }
    // A date with a time of day ("2024-03-05 08:00:00", "2024-03-05T08:00") keeps its date.
    // Per thread: the import prepares cells on threads of its own.
    static thread_local const QRegularExpression timePart(
        QStringLiteral("[ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d*)?)?$"));
    // The time has to go before matching because both patterns are anchored at the end of the
    // text: "2024-3-5 8:00" becomes "2024-3-5".
    t.remove(timePart);
    static thread_local const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    static thread_local const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // This pattern needs separators and takes "2024/3/5", "2024.3.5" and "2024年3月5日". Eight digits
    // in a row, as in "20240305", are left to the compact pattern.
    QRegularExpressionMatch m = ymd.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? db::dateText(d) : QString();
}

// ---- key index ----

ContactKeyIndex::ContactKeyIndex(db::Connection &conn, const std::array<bool, KeyFieldCount> &keys)
    : m_used(keys) {
    // Loads the used key columns of the stored rows. The ORDER BY lets add() append to its lists
    // instead of searching for the place of a rowid.
    QStringList columns;
    std::vector<KeyField> which;
    for (int k = 0; k < KeyFieldCount; ++k)
        if (m_used[k]) {
            columns << QLatin1String(keyFieldName(static_cast<KeyField>(k)));
            which.push_back(static_cast<KeyField>(k));
        }
    // With no key in use the table is not read, and find() answers -1 because it skips unused
    // keys.
    if (columns.isEmpty())
        return;
    std::lock_guard lock(conn.lock());
    db::Statement q(conn, QStringLiteral("SELECT rowid, %1 FROM CLIENTINFO ORDER BY rowid")
                              .arg(columns.join(QLatin1Char(','))));
    while (q.step()) {
        std::array<QByteArrayView, KeyFieldCount> values{};
        // Result column 0 is the rowid, so the key in which[i] is in column i + 1. Keys that are
        // not used stay empty views, which add() passes over.
        for (size_t i = 0; i < which.size(); ++i)
            values[which[i]] = q.textView(static_cast<int>(i) + 1);
        add(q.integer(0), values);
    }
}

// Folds into one shared buffer to avoid an allocation per lookup. The result is valid until the
// next call, so a caller that needs it longer has to copy it. Working on bytes is correct for
// UTF-8, since the bytes of a multi-byte character lie outside A to Z. Although const, the method
// writes to the buffer, so two threads may not use one index at the same time.
const QByteArray &ContactKeyIndex::folded(QByteArrayView value) const {
    m_scratch.resize(value.size());
    char *out = m_scratch.data();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    return m_scratch;
}

// Keeps two tables in step: m_byKey leads from a folded value to the rowids that have it, m_rows
// from a rowid back to its folded value. The row must not be in the index yet, since nothing here
// looks for an existing entry; a changed value goes through setKey. An empty value enters neither
// table.
void ContactKeyIndex::add(qint64 rowid, const std::array<QByteArrayView, KeyFieldCount> &keys) {
    for (int k = 0; k < KeyFieldCount; ++k) {
        if (!m_used[k] || keys[k].isEmpty())
            continue;
        const QByteArray key = folded(keys[k]); // one copy, shared by both tables
        // Rows come in rising rowid order, so appending keeps each list ascending.
        auto &ids = m_byKey[k][key];
        if (ids.isEmpty() || ids.back() < rowid)
            ids.append(rowid);
        else
            ids.insert(std::upper_bound(ids.begin(), ids.end(), rowid), rowid);
        m_rows[k].insert(rowid, key);
    }
}

// Moves a row from its old value to a new one in both tables, so that later lookups find it by
// what is stored now. An empty value takes the row out of the lookup for this key.
void ContactKeyIndex::setKey(qint64 rowid, KeyField k, QByteArrayView value) {
    if (!m_used[k])
        return;
    // This refers to the shared buffer of folded(), so folded() must not be called again before
    // the end of the method.
    const QByteArray &key = folded(value);
    // For a row without a value so far this creates an empty entry, and empty is what the code
    // below reads as "no old list to leave".
    QByteArray &old = m_rows[k][rowid];
    if (old == key)
        return;
    if (!old.isEmpty()) {
        // The old value is needed to find the list the row has to leave, so it is overwritten
        // after this block and not before.
        auto it = m_byKey[k].find(old);
        if (it != m_byKey[k].end()) {
            it->removeAll(rowid);
            if (it->isEmpty())
                m_byKey[k].erase(it);
        }
    }
    old = key;
    if (!key.isEmpty()) {
        auto &ids = m_byKey[k][key];
        // A changed row may lie between others: putting 7 into 5, 9 gives 5, 7, 9. The list has to
        // stay sorted because find() takes its first entry as the earliest row.
        ids.insert(std::upper_bound(ids.begin(), ids.end(), rowid), rowid);
    }
}

// Gives the smallest rowid that matches at least one of the terms, or -1. If the name leads to
// rows 12 and 40 and the e-mail address to row 7, the answer is 7; the order of the terms does not
// matter.
qint64 ContactKeyIndex::find(const KeyTerms &terms) const {
    qint64 best = -1;
    for (int i = 0; i < terms.count; ++i) {
        const auto &[k, value] = terms.terms[static_cast<size_t>(i)];
        if (!m_used[k])
            continue;
        const auto it = m_byKey[k].constFind(folded(value));
        if (it != m_byKey[k].constEnd() && !it->isEmpty() && (best < 0 || it->front() < best))
            best = it->front();
    }
    return best;
}

// ---- identifiers ----

void ClientIDSequence::step(QByteArray &id) {
    // Adds one to the number at the end of the identifier and keeps its leading zeros: "AB0199"
    // becomes "AB0200". A text without digits at its end gets "0001" appended.
    qsizetype start = id.size();
    while (start > 0 && id[start - 1] >= '0' && id[start - 1] <= '9')
        --start;
    if (start == id.size()) {
        id += "0001";
        return;
    }
    // The whole trailing number is stepped: stepping only its last four digits would wrap 09999 to
    // 00000 and make every later row search through the identifiers already taken.
    for (qsizetype i = id.size() - 1;; --i) {
        if (id[i] != '9') {
            ++id[i];
            return;
        }
        id[i] = '0';
        // The carry has run through the whole number, so a digit is added in front: "AB99" has
        // become "AB00" and now becomes "AB100".
        if (i == start) {
            id.insert(start, '1');
            return;
        }
    }
}

QString ClientIDSequence::stepped(const QString &id) {
    QByteArray b = id.toUtf8();
    step(b);
    return QString::fromUtf8(b);
}

// m_taken holds its identifiers in upper case. When m_upper says that the identifiers are upper
// case already, the conversion is saved on each call.
bool ClientIDSequence::isFree(const QByteArray &id) const {
    return !m_taken.contains(m_upper ? id : id.toUpper());
}

// GetFreeClientID on the identifiers in memory: a taken one is replaced by its head (all but the
// last four characters) and the next free four-digit number after them.
void ClientIDSequence::makeFree() {
    if (isFree(m_last))
        return;
    // This runs in memory mode, where next() has made sure of at least four digits at the end, so
    // there are four characters to cut off.
    const QByteArray head = m_last.left(m_last.size() - 4);
    bool ok = false;
    qint64 number = m_last.right(4).toLongLong(&ok);
    if (!ok)
        number = 2000;
    // Counts up until a number is free: with "0012" and "0013" taken, "0012" leads to "0014".
    // After "9999" the number becomes "10000", since rightJustified pads but does not shorten. The
    // loop ends because the numbers keep growing and the taken ones are finite.
    do {
        ++number;
        m_last = head + QByteArray::number(number).rightJustified(4, '0');
    } while (!isFree(m_last));
}

// Gives the next free identifier. The first call starts from NewClientID, later calls step the
// previous result. The reference is to m_last, whose content changes with the next call, so the
// caller has to use or copy it before that.
const QByteArray &ClientIDSequence::next() {
    if (m_last.isEmpty()) {
        m_last = NewClientID(m_conn, QStringLiteral("KH"), m_today).toUtf8();
        qsizetype start = m_last.size();
        while (start > 0 && m_last[start - 1] >= '0' && m_last[start - 1] <= '9')
            --start;
        // Every later identifier keeps what stands before the trailing number when that number has
        // the four digits GetFreeClientID steps; then the taken ones with that start are all it needs.
        m_memory = m_last.size() - start >= 4;
        // Stepping changes digits alone, so what holds for the letters of the first identifier
        // holds for the later ones.
        m_upper = m_last == m_last.toUpper();
        if (m_memory) {
            m_prefix = m_last.left(start).toUpper();
            std::lock_guard lock(m_conn.lock());
            // LIKE without letter case, as the column compares, and through the column's index.
            QString pattern;
            for (QChar c : QString::fromUtf8(m_prefix)) {
                // An underscore in the prefix would otherwise stand for any single character. A
                // prefix "A_B" becomes the pattern "A\_B%", which matches identifiers that really
                // begin with it.
                if (c == u'\\' || c == u'%' || c == u'_')
                    pattern += u'\\';
                pattern += c;
            }
            db::Statement q(m_conn,
                            QStringLiteral("SELECT ClientID FROM CLIENTINFO WHERE ClientID LIKE ? ESCAPE '\\'"));
            q.bindAll({pattern + u'%'});
            while (q.step())
                m_taken.insert(q.textView(0).toByteArray().toUpper());
        }
    } else {
        step(m_last);
    }
    if (m_memory) {
        // What is handed out need not join m_taken: each identifier's trailing number is larger than
        // the one before, so none comes twice.
        makeFree();
    } else {
        // Without the set of taken identifiers, each one is checked through GetFreeClientID.
        m_last = GetFreeClientID(m_conn, QString::fromUtf8(m_last)).toUtf8();
    }
    return m_last;
}

// ---- spreadsheet and text rows ----

namespace {

// Gives a pointer into the variant's own storage, or null for another type. It spares a copy of
// the string and is valid as long as the variant is neither changed nor destroyed.
const QString *textOf(const QVariant &v) {
    return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
}

// The values of one row bound as UTF-8 without a copy each: the buffer is sized for the whole row
// before the first value is encoded, so every bound pointer stays valid until the statement is reset.
class RowBinder {
public:
    // Has to be called with the row's values before the first bind() of that row. It restarts the
    // buffer, which overwrites the texts of the row before.
    void start(const std::vector<QVariant> &values) {
        qsizetype chars = 0;
        for (const QVariant &v : values)
            if (const QString *t = textOf(v))
                chars += t->size();
        const qsizetype need = m_encoder.requiredSpace(chars) + 16;
        // Growing here and not in bind() is what keeps the bound pointers valid, since a resize
        // may move the buffer. Doubling leaves room so that slightly longer rows do not resize it
        // again.
        if (static_cast<qsizetype>(m_buffer.size()) < need)
            m_buffer.resize(static_cast<size_t>(2 * need));
        m_end = m_buffer.data();
    }
    void bind(db::Statement &st, int index, const QVariant &v) {
        const QString *t = textOf(v);
        if (!t) {
            st.bind(index, v);
            return;
        }
        // The texts lie one behind the other: each starts where the one before ended.
        char *begin = m_end;
        m_end = m_encoder.appendToBuffer(begin, *t);
        st.bindText(index, QByteArrayView(begin, m_end - begin));
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> m_buffer;
    char *m_end = nullptr;
};

} // namespace

// The insert values of a run of new rows as UTF-8, prepared on another thread while the rows before
// them are written.
struct NewRowChunk {
    // The text is kept as an offset because bytes is resized while it is being filled, and a
    // pointer into it could become invalid.
    struct Value {
        qint64 integer = 0;
        qint32 offset = 0;
        qint32 size = -1; // -1: NULL, -2: the integer
    };
    std::vector<char> bytes;
    // A skipped row has no entries here, so whoever walks the values may move on for written rows
    // alone. In update mode nothing is skipped, and row n starts at n times the number of mapped
    // columns.
    std::vector<Value> values; // one run of mapped values per row written
    std::vector<char> skipped; // per row: no name, nothing written
    // Half-open range: the row at end belongs to the next chunk.
    size_t begin = 0, end = 0; // into the new rows

    // forUpdate: the values a duplicate writes in update mode, size -3 for a column that keeps its
    // stored value; every row is written.
    void prepare(const ImportTable &table, const std::vector<std::pair<QString, int>> &mapped,
                 const std::vector<Kind> &kinds, int nameColumn, const std::vector<int> &rows, const QDate &today,
                 bool forUpdate = false) {
        // Clearing keeps the capacity of the vectors, so a chunk that is used again needs few new
        // allocations.
        bytes.clear();
        values.clear();
        skipped.clear();
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        for (size_t n = begin; n < end; ++n) {
            const int r = rows[n];
            const bool skip = !forUpdate && table.cell(r, nameColumn).trimmed().isEmpty();
            skipped.push_back(skip);
            if (skip)
                continue;
            for (size_t i = 0; i < mapped.size(); ++i) {
                const QString cell = table.cell(r, mapped[i].second);
                // With update mode and a null stored value, a null result can only mean that the
                // cell is blank or refused, which becomes size -3 below.
                const QVariant v = forUpdate ? updateValue(kinds[i], cell, QVariant(), DuplicateMode::Update)
                                             : insertValue(kinds[i], cell, today);
                Value out;
                if (forUpdate && !v.isValid())
                    out.size = -3;
                if (const QString *t = textOf(v)) {
                    const size_t at = bytes.size();
                    // Room is made for the longest possible encoding first, then cut back to what
                    // the encoder really wrote.
                    bytes.resize(at + static_cast<size_t>(encoder.requiredSpace(t->size())));
                    char *e = encoder.appendToBuffer(bytes.data() + at, *t);
                    bytes.resize(static_cast<size_t>(e - bytes.data()));
                    out.offset = static_cast<qint32>(at);
                    out.size = static_cast<qint32>(bytes.size() - at);
                } else if (v.isValid()) {
                    // The kinds that do not give text here, TextColor and RangeEdit, give
                    // integers, so the conversion loses nothing.
                    out.integer = v.toLongLong();
                    out.size = -2;
                }
                values.push_back(out);
            }
        }
    }
    QByteArrayView text(const Value &v) const { return QByteArrayView(bytes.data() + v.offset, v.size); }
    // There is no case for size -3: the update loop leaves those columns out of its statement and
    // does not pass them here.
    void bind(db::Statement &st, int index, const Value &v) const {
        if (v.size == -1)
            st.bindNull(index);
        else if (v.size == -2)
            st.bindInteger(index, v.integer);
        else
            st.bindText(index, text(v));
    }
};

// Inserts the new rows first and then updates the duplicates, so a duplicate can also match a row
// that this import has just added. A stop through progress keeps what was written up to then,
// because the commit still follows. An exception leaves before the commit and gives a result with
// ok false and the error text.
ImportResult ImportTableRows(db::Connection &conn, const ImportTable &table, const ImportMapping &mapping,
                             const DuplicateRules &rules, DuplicateMode mode, const std::vector<int> &newRows,
                             const std::vector<int> &duplicateRows, const ImportProgress &progress,
                             const QDate &today) {
    ImportResult result;
    const int nameColumn = mapping.keyColumn(KeyClientName);
    if (nameColumn < 0) {
        result.ok = false;
        result.error = QStringLiteral("没有映射姓名字段");
        return result;
    }
    const auto mapped = mapping.mappedColumns();
    std::vector<Kind> kinds;
    std::vector<int> mappedKey; // the KeyField a mapped column is, -1 for none
    // kinds and mappedKey run parallel to mapped: index i means the same column in all three, here
    // and in the prepared values.
    for (const auto &m : mapped) {
        kinds.push_back(kindOf(m.first));
        int key = -1;
        for (int k = 0; k < KeyFieldCount; ++k)
            if (m.first.compare(QLatin1String(keyFieldName(static_cast<KeyField>(k))), Qt::CaseInsensitive) == 0)
                key = k;
        mappedKey.push_back(key);
    }
    const int total = static_cast<int>(newRows.size() + duplicateRows.size());
    int done = 0;
    // Counts one finished row, whether written, skipped or not found, and notes a stop in
    // result.aborted, which the loops test before their next row. The row just written stays.
    auto step = [&] {
        ++done;
        if (progress && !progress(done, total))
            result.aborted = true;
        return !result.aborted;
    };

    try {
        db::Transaction tx(conn);
        clearSelection(conn);
        std::array<int, KeyFieldCount> keyColumns{};
        std::array<bool, KeyFieldCount> looked{};
        for (int k = 0; k < KeyFieldCount; ++k) {
            keyColumns[k] = mapping.keyColumn(static_cast<KeyField>(k));
            // A key takes part when its rule is on and the file has a column for it. The index is
            // built for the same keys, so lookup and index agree.
            looked[k] = rules[static_cast<KeyField>(k)] && keyColumns[k] >= 0;
        }
        std::unique_ptr<ContactKeyIndex> index;
        // The rows this import adds join the index only when a lookup finds no stored row: they come
        // after every stored row, so a stored match is the earliest one anyway. Most duplicates match
        // a stored row (that is how they were found), so the added rows are rarely indexed at all.
        std::vector<std::pair<qint64, int>> unindexed; // rowid, data row
        qint64 lastRowid = 0;
        if (!duplicateRows.empty()) {
            // Without duplicates nothing is looked up, so neither the index nor the list of added
            // rows is needed.
            index = std::make_unique<ContactKeyIndex>(conn, looked);
            lastRowid = conn.scalar(QStringLiteral("SELECT max(rowid) FROM CLIENTINFO")).toLongLong();
        }
        // These arrays own the bytes that the views returned by rowKeys point into. The next call
        // of rowKeys replaces them, so a caller has to be done with one row's keys before asking
        // for another's.
        std::array<QByteArray, KeyFieldCount> keyBytes;
        auto rowKeys = [&](int r) {
            std::array<QByteArrayView, KeyFieldCount> keys{};
            for (int k = 0; k < KeyFieldCount; ++k)
                if (looked[k]) {
                    keyBytes[k] = table.cell(r, keyColumns[k]).trimmed().toUtf8();
                    keys[k] = keyBytes[k];
                }
            return keys;
        };
        auto indexAdded = [&] {
            // The keys are taken from the file again and not read from the database. The list is
            // emptied afterwards so that no row is added to the index twice.
            for (const auto &[added, row] : unindexed)
                index->add(added, rowKeys(row));
            unindexed.clear();
        };

        // What the duplicates write in update mode needs nothing stored: it is prepared while the new
        // rows are written.
        NewRowChunk duplicates;
        // Declared after duplicates on purpose: the destructor of a std::async future waits for
        // its thread, so if an exception leaves this block, the chunk exists until the thread has
        // finished with it.
        std::future<void> duplicatesReady;
        if (mode == DuplicateMode::Update && !duplicateRows.empty() && !mapped.empty()) {
            duplicates.end = duplicateRows.size();
            duplicatesReady = std::async(std::launch::async, [&] {
                duplicates.prepare(table, mapped, kinds, nameColumn, duplicateRows, today, true);
            });
        }

        // New rows: one statement for all of them.
        {
            // The binds further down use these places by number: 1 ClientID, 2 InputDate, 3
            // IsSelect, 4 RangeEdit. A change of the order here has to be made there too.
            QStringList columns{QStringLiteral("\"ClientID\""), QStringLiteral("\"InputDate\""),
                                QStringLiteral("\"IsSelect\""), QStringLiteral("\"RangeEdit\"")};
            const bool classViewMapped = mapping.columnOf(QStringLiteral("ClassView")) >= 0;
            if (!classViewMapped)
                columns << QStringLiteral("\"ClassView\"");
            // InputDate and RangeEdit have their places already; a mapped one fills them.
            int inputDateAt = -1, rangeEditAt = -1;
            // The columns are appended in the order of this list, and the values are bound in the
            // same order from place 5 on, or from 6 when ClassView is filled with the default.
            std::vector<int> extra; // mapped entries with a column of their own
            for (int i = 0; i < static_cast<int>(mapped.size()); ++i) {
                if (kinds[i] == Kind::InputDate)
                    inputDateAt = i;
                else if (kinds[i] == Kind::RangeEdit)
                    rangeEditAt = i;
                else {
                    extra.push_back(i);
                    columns << quoted(mapped[i].first);
                }
            }
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            db::Statement insert(conn,
                                 QStringLiteral("INSERT INTO CLIENTINFO (%1) VALUES (%2)")
                                     .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            ClientIDSequence ids(conn, today);
            const QByteArray todayText = db::dateText(today).toUtf8();
            const QByteArray unclassified = UnclassifiedClassView().toUtf8();
            // Two chunks: one is written while the next is prepared.
            constexpr size_t kChunk = 2048;
            NewRowChunk chunks[2];
            // With 5000 new rows the chunks are 0 to 2048, 2048 to 4096 and 4096 to 5000. The
            // pointer to the chunk is copied into the task, because the parameter c is gone when
            // the task runs.
            auto prepareAt = [&](NewRowChunk &c, size_t begin) {
                c.begin = begin;
                c.end = std::min(newRows.size(), begin + kChunk);
                return std::async(std::launch::async, [&, chunk = &c] {
                    chunk->prepare(table, mapped, kinds, nameColumn, newRows, today);
                });
            };
            std::future<void> ready = prepareAt(chunks[0], 0);
            for (size_t begin = 0, which = 0; begin < newRows.size() && !result.aborted;
                 begin += kChunk, which ^= 1) {
                // Waits until this chunk is complete and rethrows an exception of its thread here,
                // inside the try block.
                ready.get();
                const NewRowChunk &chunk = chunks[which];
                if (chunk.end < newRows.size())
                    ready = prepareAt(chunks[which ^ 1], chunk.end);
                const NewRowChunk::Value *values = chunk.values.data();
                for (size_t n = chunk.begin; n < chunk.end; ++n) {
                    if (result.aborted)
                        break;
                    const int r = newRows[n];
                    if (chunk.skipped[n - chunk.begin]) {
                        step();
                        continue;
                    }
                    insert.bindText(1, ids.next());
                    if (inputDateAt >= 0)
                        chunk.bind(insert, 2, values[inputDateAt]);
                    else
                        insert.bindText(2, todayText);
                    // Marks the row as part of the latest import; AssignClassToSelected picks its
                    // rows by this mark.
                    insert.bindInteger(3, 1);
                    if (rangeEditAt >= 0)
                        chunk.bind(insert, 4, values[rangeEditAt]);
                    else
                        insert.bindInteger(4, 0);
                    int at = 5;
                    if (!classViewMapped)
                        insert.bindText(at++, unclassified);
                    for (int i : extra)
                        chunk.bind(insert, at++, values[i]);
                    // Moves on for written rows alone, because a skipped row left no values in the
                    // chunk.
                    values += mapped.size();
                    insert.step();
                    insert.reset();
                    if (index) {
                        const qint64 rowid = conn.lastInsertId();
                        // A rowid above the earlier ones can wait in unindexed, since the first
                        // entry of an index list is then still the earliest match.
                        if (rowid > lastRowid) {
                            unindexed.emplace_back(rowid, r);
                            lastRowid = rowid;
                        } else { // a rowid below one stored before: the order no longer holds, index them all
                            indexAdded();
                            index->add(rowid, rowKeys(r));
                            // The largest possible value makes the comparison above fail for the
                            // rows that follow, so they go straight into the index.
                            lastRowid = std::numeric_limits<qint64>::max();
                        }
                    }
                    ++result.added;
                    step();
                }
            }
            if (ready.valid())
                ready.wait(); // after a stop: the chunk being prepared still points at ours
        }

        // Duplicates: the earliest stored row matching the row's ticked rules takes the mapped values.
        if (!duplicateRows.empty() && !result.aborted && !mapped.empty()) {
            QStringList selectCols, setCols;
            for (const auto &m : mapped) {
                selectCols << quoted(m.first);
                setCols << quoted(m.first) + QStringLiteral(" = ?");
            }
            // These two statements serve merge mode, which needs the stored values. The rowid is
            // the last parameter of the update, at place mapped.size() + 1.
            db::Statement read(conn, QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE rowid = ?")
                                         .arg(selectCols.join(QLatin1Char(','))));
            db::Statement write(conn,
                                QStringLiteral("UPDATE CLIENTINFO SET %1, \"IsSelect\" = 1 WHERE rowid = ?")
                                    .arg(setCols.join(QLatin1Char(','))));
            std::vector<QVariant> values(mapped.size());
            RowBinder binder;
            QByteArray written;
            // In update mode no stored value is needed: a cell that keeps the stored value leaves its
            // column out of the statement (one statement per set of columns written), so the row is
            // not read back first.
            QHash<QByteArray, std::shared_ptr<db::Statement>> updates;
            std::vector<int> setColumns;
            QByteArray setKey;
            // The prepared values may not be read before this. It also rethrows an exception of
            // the preparing thread.
            if (duplicatesReady.valid())
                duplicatesReady.get();
            size_t at = 0; // into duplicateRows
            for (int r : duplicateRows) {
                ++at;
                if (result.aborted)
                    break;
                // Blank keys are left out, so a row with nothing to look for gives -1 without
                // asking the index. The terms refer to keyBytes, so they are used before rowKeys
                // runs again.
                auto find = [&] {
                    const auto keys = rowKeys(r);
                    KeyTerms terms;
                    for (KeyField k : kLookupOrder)
                        if (looked[k] && !keys[k].isEmpty())
                            terms.add(k, keys[k]);
                    return terms.count == 0 ? qint64(-1) : index->find(terms);
                };
                qint64 rowid = find();
                if (rowid < 0 && !unindexed.empty()) {
                    // No stored row matched, so the rows added by this import are indexed now.
                    // find() then runs from the start, because indexing them has overwritten the
                    // keys of row r.
                    indexAdded();
                    rowid = find();
                }
                if (rowid < 0) {
                    ++result.notFound;
                    step();
                    continue;
                }
                if (mode == DuplicateMode::Update) {
                    // at has already been raised for this row, hence the minus one. With 3 mapped
                    // columns the fifth duplicate starts at value 12.
                    const NewRowChunk::Value *prepared = duplicates.values.data() + (at - 1) * mapped.size();
                    setColumns.clear();
                    // One character per mapped column, "1" for written and "0" for kept: "101" is
                    // the statement that sets the first and third columns. When no column is
                    // written, the statement still sets IsSelect.
                    setKey.fill('0', static_cast<qsizetype>(mapped.size()));
                    for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                        if (prepared[i].size != -3) {
                            setColumns.push_back(i);
                            setKey[i] = '1';
                        }
                    std::shared_ptr<db::Statement> &stmt = updates[setKey];
                    if (!stmt) {
                        QString sets;
                        for (int i : setColumns)
                            sets += quoted(mapped[i].first) + QStringLiteral(" = ?, ");
                        stmt = std::make_shared<db::Statement>(
                            conn, QStringLiteral("UPDATE CLIENTINFO SET %1\"IsSelect\" = 1 WHERE rowid = ?").arg(sets));
                    }
                    for (size_t j = 0; j < setColumns.size(); ++j)
                        duplicates.bind(*stmt, static_cast<int>(j) + 1, prepared[setColumns[j]]);
                    stmt->bindInteger(static_cast<int>(setColumns.size()) + 1, rowid);
                    stmt->step();
                    stmt->reset();
                    // The indexed row is no longer in the table, so the file's row counts as not
                    // found.
                    if (conn.changes() == 0) {
                        ++result.notFound;
                        step();
                        continue;
                    }
                    // A column left out kept its stored value, and so its key.
                    for (int i : setColumns)
                        if (mappedKey[i] >= 0) {
                            const NewRowChunk::Value &v = prepared[i];
                            // The index works on text, so an integer becomes its digits. NULL
                            // becomes an empty value, which removes the row from this key's
                            // lookup.
                            written = v.size == -2 ? QByteArray::number(v.integer)
                                      : v.size == -1 ? QByteArray()
                                                     : duplicates.text(v).toByteArray();
                            // Later duplicates have to find the row by its new value: after this
                            // row changes an e-mail address, a following one with the new address
                            // matches it.
                            index->setKey(rowid, static_cast<KeyField>(mappedKey[i]), written);
                        }
                    ++result.updated;
                    step();
                    continue;
                }
                read.bindInteger(1, rowid);
                if (!read.step()) {
                    read.reset();
                    ++result.notFound;
                    step();
                    continue;
                }
                // The new values are worked out while the read statement still stands on the
                // stored row; its reset comes after.
                for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                    values[i] = updateValue(kinds[i], table.cell(r, mapped[i].second), read.value(i), mode);
                read.reset();
                // This has to follow the loop above, since the buffer is sized from the finished
                // values of the row.
                binder.start(values);
                for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                    binder.bind(write, i + 1, values[i]);
                write.bindInteger(static_cast<int>(mapped.size()) + 1, rowid);
                write.step();
                write.reset();
                for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                    if (mappedKey[i] >= 0) {
                        // In merge mode the key is the merged text and not the cell, because the
                        // merged text is what the column now holds.
                        written = values[i].toString().toUtf8();
                        index->setKey(rowid, static_cast<KeyField>(mappedKey[i]), written);
                    }
                ++result.updated;
                step();
            }
        }
        tx.commit();
    } catch (const std::exception &e) {
        // Nothing was committed, so the counts gathered up to here are thrown away as well.
        result = ImportResult();
        result.ok = false;
        result.error = failureText(e);
    }
    return result;
}

// ---- vCard ----

namespace {

// The CLIENTINFO columns a card fills, in the order of the insert statement after ClientID,
// InputDate, IsSelect, RangeEdit and ClientName.
enum CardColumn {
    CardEmail,
    CardCOName,
    CardMobileTel,
    CardCOTel,
    CardHomeTel,
    CardCOFax,
    CardQQ,
    CardCOAddress,
    CardHomeAddress,
    CardCOWeb,
    CardRemark,
    CardMSN,
    CardCOHeadship,
    CardClassView,
    CardClientSex,
    CardBirthday,
    // The number of columns, 16, and not a column itself. It has to stay last.
    CardColumnCount
};
// The names stand in the order of the enum: CardCOFax is 5 and entry 5 is "COFax". A new column
// needs its place in both.
const char *const kCardColumns[CardColumnCount] = {
    "Email",       "COName", "MobileTel", "COTel", "HomeTel",    "COFax",     "QQ",        "COAddress",
    "HomeAddress", "COWeb",  "Remark",    "MSN",   "COHeadship", "ClassView", "ClientSex", "Birthday"};

// The value arrays are walked with the enum's count but sized through the class, so the build
// stops when the two differ.
static_assert(CardColumnCount == VCardImporter::kColumns);

// A value the card leaves blank is no value: it is neither written nor looked up.
QByteArrayView cardValue(QByteArrayView v) {
    // Blanks decide whether there is a value, but a value that is kept is not trimmed.
    return trimmedUtf8(v).isEmpty() ? QByteArrayView() : v;
}

// The birthday as the database keeps dates ("yyyy-MM-dd").
QByteArrayView birthdayText(const QDate &d, QByteArray &buffer) {
    // The result points into buffer, so buffer has to live and stay unchanged as long as the view
    // is used. An invalid date gives an empty view, which is stored as NULL.
    if (!d.isValid())
        return {};
    // The fast way below writes exactly four digits for the year, so other years go through
    // dateText.
    if (d.year() < 1000 || d.year() > 9999) {
        buffer = db::dateText(d).toUtf8();
        return buffer;
    }
    buffer.resize(10);
    char *p = buffer.data();
    // Writes the digits from right to left and fills up with zeros: month 3 at place 5 with width
    // 2 becomes "03".
    auto put = [&](int v, int at, int width) {
        for (int i = width - 1; i >= 0; --i, v /= 10)
            p[at + i] = static_cast<char>('0' + v % 10);
    };
    put(d.year(), 0, 4);
    p[4] = '-';
    put(d.month(), 5, 2);
    p[7] = '-';
    put(d.day(), 8, 2);
    return buffer;
}

} // namespace

VCardImporter::VCardImporter(db::Connection &conn, const DuplicateRules &rules, const QDate &today,
                             qint64 maxPendingBytes)
    : m_maxPendingBytes(maxPendingBytes), m_conn(conn), m_rules(rules), m_today(today),
      m_todayText(db::dateText(today).toUtf8()), m_ids(conn, today) {}

// Rows still in the queue are not written here. The caller has to call flush() first, while its
// transaction is open.
VCardImporter::~VCardImporter() = default;

// Field 0 is the identifier, 1 the name and i + 2 card column i. Their texts lie one behind the
// other in bytes, so the start is the sum of the sizes before it, with NULL (-1) counting as 0.
// For sizes 6, 3, -1 and 4, field 3 starts at 9.
QByteArrayView VCardImporter::PendingRow::field(int i) const {
    qsizetype at = 0;
    for (int k = 0; k < i; ++k)
        at += std::max(sizes[k], 0);
    return sizes[i] < 0 ? QByteArrayView() : QByteArrayView(bytes.constData() + at, sizes[i]);
}

// Packs a row into one block of memory. The new block is complete before row.bytes is replaced, so
// the values passed in may point into the row's old bytes.
void VCardImporter::keep(PendingRow &row, QByteArrayView id, QByteArrayView name, const Values &values) {
    qsizetype total = id.size() + name.size();
    for (const QByteArrayView &v : values)
        total += v.size();
    QByteArray bytes(total, Qt::Uninitialized);
    char *out = bytes.data();
    auto put = [&](int i, QByteArrayView v, bool null) {
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!v.isEmpty())
            std::memcpy(out, v.data(), static_cast<size_t>(v.size()));
        out += v.size();
        row.sizes[i] = null ? -1 : static_cast<qint32>(v.size());
    };
    put(0, id, false);
    put(1, name, false);
    for (int i = 0; i < CardColumnCount; ++i)
        put(i + 2, values[i], values[i].isEmpty());
    row.bytes = std::move(bytes);
}

void VCardImporter::insertRow(QByteArrayView id, QByteArrayView name, const Values &values) {
    // The statement is prepared with the first row and used again for the later ones.
    if (!m_insert) {
        QStringList columns{QStringLiteral("ClientID"), QStringLiteral("InputDate"),
                            QStringLiteral("IsSelect"), QStringLiteral("RangeEdit"),
                            QStringLiteral("ClientName")};
        for (const char *c : kCardColumns)
            columns << QLatin1String(c);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_insert = std::make_unique<db::Statement>(
            m_conn, QStringLiteral("INSERT INTO CLIENTINFO (%1) VALUES (%2)")
                        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }
    db::Statement &st = *m_insert;
    st.bindText(1, id);
    st.bindText(2, m_todayText);
    st.bindInteger(3, 1);
    st.bindInteger(4, 0);
    st.bindText(5, name);
    // The first five places are taken, so card column i is bound at 6 + i, in the order of
    // kCardColumns.
    for (int i = 0; i < CardColumnCount; ++i) {
        if (values[i].isEmpty())
            st.bindNull(6 + i);
        else
            st.bindText(6 + i, values[i]);
    }
    st.step();
    st.reset();
}

void VCardImporter::insertCard(QByteArrayView name, const Values &values) {
    const QByteArray &id = m_ids.next();
    // Without an index no lookup has been made yet, so the row can go to the database at once.
    // With one it is queued, which lets a later card of the file change it in memory.
    if (!m_index) {
        insertRow(id, name, values);
        return;
    }
    if (m_nextRowid < 0) {
        // Rows are added at the end of the table; nothing else writes during the import's transaction.
        m_nextRowid = m_conn.scalar(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) + 1 FROM CLIENTINFO")).toLongLong();
        m_pendingFrom = m_nextRowid;
    }
    const qint64 rowid = m_nextRowid++;
    m_pending.emplace_back();
    keep(m_pending.back(), id, name, values);
    m_pendingBytes += m_pending.back().bytes.size();
    // The values stand in the order of the KeyField numbers, since add() uses those as indexes.
    // The row can be found by following cards before it is in the table.
    m_index->add(rowid, {name, values[CardEmail], values[CardMobileTel], values[CardCOTel], values[CardCOName],
                         values[CardCOAddress]});
    // Bounds the memory held by the queue. The whole queue is written, not just the part above the
    // limit.
    if (m_pendingBytes > m_maxPendingBytes)
        flush();
}

void VCardImporter::flush() {
    while (!m_pending.empty()) {
        // The views in values point into this entry's bytes, so it leaves the queue after the
        // insert and after its size has been subtracted.
        const PendingRow &row = m_pending.front();
        Values values;
        for (int i = 0; i < CardColumnCount; ++i)
            values[i] = row.field(i + 2);
        insertRow(row.field(0), row.field(1), values);
        // The index holds the rowid the row was meant to get; anything else would mislead later lookups.
        if (m_conn.lastInsertId() != m_pendingFrom)
            throw db::Error(QStringLiteral("导入的记录没有得到预期的行号"));
        // Raised together with pop_front, so that rowid minus m_pendingFrom stays the position of
        // a row in the queue.
        ++m_pendingFrom;
        m_pendingBytes -= row.bytes.size();
        m_pending.pop_front();
    }
}

// Stores one card: a new row gives true, an overwritten one false. The card matches when one
// ticked key with a value agrees, and the earliest matching row is taken.
bool VCardImporter::store(QByteArrayView name, const Values &values, bool noCheck) {
    if (noCheck) {
        insertCard(name, values);
        return true;
    }
    // Built with the first card that is checked, so rows written directly before that are read
    // from the table into the index.
    if (!m_index)
        m_index = std::make_unique<ContactKeyIndex>(m_conn, m_rules.check);
    const bool hasName = !trimmedUtf8(name).isEmpty();
    const std::pair<KeyField, QByteArrayView> candidates[] = {
        {KeyClientName, hasName ? name : QByteArrayView()},
        {KeyMobileTel, values[CardMobileTel]},
        {KeyEmail, values[CardEmail]},
        {KeyCOName, values[CardCOName]},
        {KeyCOAddress, values[CardCOAddress]},
        {KeyCOTel, values[CardCOTel]}};
    KeyTerms terms;
    for (const auto &[k, v] : candidates)
        if (m_rules[k] && !v.isEmpty())
            terms.add(k, v);
    // A card with no value for a ticked key has nothing to be recognised by and becomes a new row.
    const qint64 rowid = terms.count == 0 ? -1 : m_index->find(terms);
    if (rowid < 0) {
        insertCard(name, values);
        return true;
    }

    // The stored row is overwritten with every non-empty value of the card, whatever the mode. A card
    // without a name (matched by its mobile number, say) leaves the stored name: an empty value never
    // erases a stored one.
    if (rowid >= m_pendingFrom && m_nextRowid >= 0) {
        // The matching row is still in the queue and is changed there without SQL. With
        // m_pendingFrom at 100, rowid 105 is entry 5.
        PendingRow &row = m_pending[static_cast<size_t>(rowid - m_pendingFrom)];
        // The copy also keeps the old sizes, which keep() overwrites while it packs the row again;
        // field() needs sizes and bytes that belong together.
        const PendingRow before = row; // shares the bytes the views below point into
        Values merged;
        for (int i = 0; i < CardColumnCount; ++i)
            merged[i] = values[i].isEmpty() ? before.field(i + 2) : values[i];
        // The old size goes out and the new one comes in below, so that the queue's total stays
        // exact when a row grows or shrinks.
        m_pendingBytes -= row.bytes.size();
        keep(row, before.field(0), hasName ? name : before.field(1), merged);
        m_pendingBytes += row.bytes.size();
    } else {
        updateStored(rowid, hasName, name, values);
    }
    if (hasName)
        m_index->setKey(rowid, KeyClientName, name);
    const std::pair<KeyField, CardColumn> keyed[] = {{KeyEmail, CardEmail},
                                                     {KeyMobileTel, CardMobileTel},
                                                     {KeyCOTel, CardCOTel},
                                                     {KeyCOName, CardCOName},
                                                     {KeyCOAddress, CardCOAddress}};
    // The index follows the values just written. A blank value of the card left the stored one in
    // place, so its key stays too.
    for (const auto &[k, c] : keyed)
        if (!values[c].isEmpty())
            m_index->setKey(rowid, k, values[c]);
    return false;
}

void VCardImporter::updateStored(qint64 rowid, bool hasName, QByteArrayView name, const Values &values) {
    // Bit i stands for card column i and bit 16 for the name. A card with name, Email and
    // MobileTel sets bits 0, 2 and 16, which is 65541. Cards that fill the same columns share one
    // statement.
    quint32 mask = hasName ? 1u << CardColumnCount : 0;
    for (int i = 0; i < CardColumnCount; ++i)
        if (!values[i].isEmpty())
            mask |= 1u << i;
    std::shared_ptr<db::Statement> &stmt = m_updates[mask];
    if (!stmt) {
        QString sets = QStringLiteral("IsSelect = 1");
        if (hasName)
            sets += QStringLiteral(", ClientName = ?");
        for (int i = 0; i < CardColumnCount; ++i)
            if (mask & (1u << i))
                sets += QStringLiteral(", %1 = ?").arg(QLatin1String(kCardColumns[i]));
        stmt = std::make_shared<db::Statement>(
            m_conn, QStringLiteral("UPDATE CLIENTINFO SET %1 WHERE rowid = ?").arg(sets));
    }
    // The values have to be bound in the order in which the SET list was built: the name first,
    // then the columns by rising index, and the rowid last.
    int at = 1;
    if (hasName)
        stmt->bindText(at++, name);
    for (int i = 0; i < CardColumnCount; ++i)
        if (!values[i].isEmpty())
            stmt->bindText(at++, values[i]);
    stmt->bindInteger(at, rowid);
    stmt->step();
    stmt->reset();
}

// Fills in the column values of a parsed card without touching the importer's state, which is why
// the worker threads can call it. The values are views into c and into out.birthday, so both have
// to stay unchanged until the card is stored.
void VCardImporter::prepare(const TVCardBytes &c, PreparedCard &out) {
    Values &v = out.values;
    v[CardEmail] = cardValue(c.email);
    v[CardCOName] = cardValue(c.organisation);
    v[CardMobileTel] = cardValue(c.mobilePhone);
    v[CardCOTel] = cardValue(c.workPhone);
    v[CardHomeTel] = cardValue(c.homePhone);
    v[CardCOFax] = cardValue(c.fax);
    v[CardQQ] = cardValue(c.qq);
    v[CardCOAddress] = cardValue(c.workAddress.street);
    v[CardHomeAddress] = cardValue(c.homeAddress.street);
    v[CardCOWeb] = cardValue(c.url);
    v[CardRemark] = cardValue(c.note);
    v[CardMSN] = cardValue(c.msn);
    v[CardCOHeadship] = cardValue(c.title);
    v[CardClassView] = cardValue(c.groups);
    v[CardClientSex] = cardValue(c.gender);
    v[CardBirthday] = birthdayText(c.birthday, out.birthday);
    c.clientName(out.name);
}

bool VCardImporter::ImportVCardContact(const PreparedCard &card, bool noCheck) {
    return store(card.name, card.values, noCheck);
}

bool VCardImporter::ImportVCardContact(const TVCardBytes &c, bool noCheck) {
    // m_card is used again for each card to save allocations. Its values point into c and are used
    // up by store() before this returns.
    prepare(c, m_card);
    return store(m_card.name, m_card.values, noCheck);
}

bool VCardImporter::ImportVCardContact(const TVCard &c, bool noCheck) {
    // In the order of CardColumn. The empty last entry keeps the place of the birthday, which is
    // filled in below from the date.
    const QString texts[CardColumnCount] = {
        c.email,    c.organisation, c.mobilePhone,        c.workPhone,        c.homePhone, c.fax,
        c.qq,       c.workAddress.street, c.homeAddress.street, c.url, c.note, c.msn,
        c.title,    c.groups,       c.gender,             QString()};
    // Owns the UTF-8 texts that the views in v point into, so it has to live until store() has
    // returned.
    std::array<QByteArray, CardColumnCount> bytes;
    Values v;
    for (int i = 0; i < CardColumnCount; ++i) {
        bytes[i] = texts[i].toUtf8();
        v[i] = cardValue(bytes[i]);
    }
    v[CardBirthday] = birthdayText(c.birthday, m_card.birthday);
    const QByteArray name = c.clientName().toUtf8();
    return store(name, v, noCheck);
}

namespace {

// Reads and parses the cards on threads of their own while the caller stores them, a batch at a time,
// in the file's order. Only the file is touched there. Reading is one batch after another (the reader
// is sequential); the batches are parsed and prepared side by side. A few batches are in flight, so memory stays
// bounded, and each keeps its buffers from use to use.
class VCardParseAhead {
public:
    struct Batch {
        std::vector<VCardCardLines> lines;
        std::vector<TVCardBytes> cards;
        std::vector<VCardImporter::PreparedCard> prepared; // into cards
        // The first count entries are valid; the ones behind them may still hold cards from an
        // earlier use of the batch.
        qsizetype count = 0;
        qint64 seq = 0;
    };

    explicit VCardParseAhead(VCardFileReader &reader) : m_reader(reader) {
        // The pool gets its full size before pointers to its batches are handed out. It is not
        // resized later, so these pointers stay valid.
        m_pool.resize(kPool);
        for (Batch &b : m_pool) {
            b.lines.resize(static_cast<size_t>(kBatch));
            b.cards.resize(static_cast<size_t>(kBatch));
            b.prepared.resize(static_cast<size_t>(kBatch));
            m_free.push_back(&b);
        }
        // Set before the first thread starts, because a thread lowers it when it ends and next()
        // reads 0 as "no more batches will come".
        m_running = kWorkers;
        for (int i = 0; i < kWorkers; ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~VCardParseAhead() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that a worker about to wait cannot miss it. A worker in the
            // middle of a batch finishes that batch first, and the joins wait for it before the
            // members are destroyed.
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    // The next batch of parsed cards, or null at the end of the file; the one before goes back to the
    // pool. Rethrows what the reader threw.
    Batch *next() {
        std::unique_lock lock(m_mutex);
        // Asking for the next batch gives the previous one back, so the caller must not use its
        // cards after this call.
        if (m_taken) {
            m_free.push_back(m_taken);
            m_taken = nullptr;
            m_changed.notify_all();
        }
        // Workers may finish out of order: batch 4 waits in m_ready while batch 3 is still being
        // parsed. Waiting for the exact number keeps the cards in the file's order.
        m_changed.wait(lock, [&] { return m_ready.count(m_expected) || m_running == 0; });
        const auto it = m_ready.find(m_expected);
        // No worker is left and the expected batch did not arrive, which means the end of the file
        // or an error. Complete batches from before the error have been handed out by then.
        if (it == m_ready.end()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return nullptr;
        }
        m_taken = it->second;
        m_ready.erase(it);
        ++m_expected;
        return m_taken;
    }

private:
    static constexpr qsizetype kBatch = 256;
    static constexpr int kWorkers = 3;
    // Eight batches of 256 cards limit what is held at once to 2048 cards.
    static constexpr size_t kPool = 8;

    void run() {
        try {
            for (;;) {
                Batch *b = nullptr;
                bool ended = false;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stop || m_ended || !m_free.empty(); });
                    if (m_stop || m_ended)
                        break;
                    b = m_free.front();
                    m_free.pop_front();
                }
                {
                    // Reading has a mutex of its own, so that next() can take finished batches
                    // meanwhile. The sequence number is given under the same lock, which makes the
                    // numbers follow the file.
                    std::lock_guard read(m_readMutex);
                    b->count = 0;
                    // Once the reader has reported its end it is not asked again; a worker that
                    // comes later leaves with an empty batch.
                    while (!m_readerEnded && b->count < kBatch) {
                        if (m_reader.nextCard(b->lines[static_cast<size_t>(b->count)]))
                            ++b->count;
                        else
                            m_readerEnded = true;
                    }
                    b->seq = m_nextSeq++;
                    ended = m_readerEnded;
                }
                // Parsing runs without a lock, since this worker alone holds the batch. The lines,
                // the parsed cards and the prepared values stay together in it.
                for (qsizetype i = 0; i < b->count; ++i) {
                    const VCardCardLines &l = b->lines[static_cast<size_t>(i)];
                    TVCardBytes &card = b->cards[static_cast<size_t>(i)];
                    card.parse(l.lines.data(), static_cast<qsizetype>(l.lines.size()));
                    VCardImporter::prepare(card, b->prepared[static_cast<size_t>(i)]);
                }
                std::lock_guard lock(m_mutex);
                // An empty batch goes straight back to the pool. Its number does not reach
                // m_ready, and next() ends its wait when m_running becomes 0.
                if (b->count > 0)
                    m_ready.emplace(b->seq, b);
                else
                    m_free.push_back(b);
                if (ended)
                    m_ended = true;
                // The workers and next() wait on the same condition variable, so waking a single
                // waiter could wake the wrong one.
                m_changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            // The first error is the one reported. m_stop then keeps the other workers from
            // starting another batch.
            if (!m_error)
                m_error = std::current_exception();
            m_stop = true;
        }
        std::lock_guard lock(m_mutex);
        // The last worker to leave is what ends the wait in next() when no batch is coming.
        --m_running;
        m_changed.notify_all();
    }

    VCardFileReader &m_reader;
    std::mutex m_readMutex; // the reader, m_readerEnded and m_nextSeq
    bool m_readerEnded = false;
    qint64 m_nextSeq = 0;
    std::mutex m_mutex; // everything below
    std::condition_variable m_changed;
    std::vector<Batch> m_pool;
    std::deque<Batch *> m_free;
    std::map<qint64, Batch *> m_ready;
    Batch *m_taken = nullptr;
    qint64 m_expected = 0;
    int m_running = 0;
    bool m_stop = false;
    bool m_ended = false;
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

} // namespace

ImportResult ImportVCardFile(db::Connection &conn, const QString &path, const DuplicateRules &rules,
                             const ImportProgress &progress, const QDate &today) {
    ImportResult result;
    VCardFileReader reader;
    if (!reader.open(path)) {
        result.ok = false;
        result.error = QStringLiteral("不能打开文件：%1").arg(path);
        return result;
    }
    try {
        db::Transaction tx(conn);
        clearSelection(conn);
        {
            // The inner block ends the importer and the worker threads before the commit. The
            // reader is declared outside because the threads use it until they are joined.
            VCardImporter importer(conn, rules, today);
            int done = 0;
            VCardParseAhead cards(reader);
            while (!result.aborted) {
                const VCardParseAhead::Batch *batch = cards.next();
                if (!batch)
                    break;
                for (qsizetype i = 0; i < batch->count; ++i) {
                    if (importer.ImportVCardContact(batch->prepared[static_cast<size_t>(i)], rules.noCheck))
                        ++result.added;
                    else
                        ++result.updated;
                    // The total is given as 0 because the number of cards is not known while the
                    // file is being read. The card that was just stored counts even when progress
                    // asks to stop here.
                    if (progress && !progress(++done, 0)) {
                        result.aborted = true;
                        break;
                    }
                }
            }
            importer.flush(); // after a stop too: the cards read so far stay
        }
        tx.commit();
    } catch (const std::exception &e) {
        result = ImportResult();
        result.ok = false;
        result.error = failureText(e);
    }
    return result;
}

// ---- class assignment ----

bool AssignClassToSelected(db::Connection &conn, int classID, QString &message,
                           const ImportProgress &progress) {
    // Links the rows with IsSelect 1 to a class, in CLASSRECORD and in the text of ClassView. It
    // is all or nothing: a failure or a stop returns before the commit, unlike the imports, which
    // keep their work after a stop.
    try {
        db::Transaction tx(conn);
        const QVariant caption =
            conn.scalar(QStringLiteral("SELECT Caption FROM CLASS WHERE ID = ?"), {classID});
        // Without a class of this number, or with a NULL caption, there is no name to write into
        // ClassView, so nothing is changed.
        if (!caption.isValid()) {
            message = QStringLiteral("分组不存在（编号 %1）").arg(classID);
            return false;
        }
        const QString name = caption.toString();
        // The selected rows are read in full first, so the updates below do not run in the middle
        // of reading the same table.
        const auto rows =
            conn.rows(QStringLiteral("SELECT ClientID, ClassView FROM CLIENTINFO WHERE IsSelect = 1"));
        db::Statement linked(
            conn, QStringLiteral("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = ? AND CID = ?"));
        db::Statement link(conn, QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"));
        db::Statement setView(conn, QStringLiteral("UPDATE CLIENTINFO SET ClassView = ? WHERE ClientID = ?"));
        const int total = static_cast<int>(rows.size());
        for (int i = 0; i < total; ++i) {
            const QString id = rows[i][0].toString();
            const QString view = rows[i][1].toString();
            linked.bindAll({classID, id});
            linked.step();
            const bool isLinked = linked.integer(0) > 0;
            linked.reset();
            // The link record and the name in ClassView are checked separately, so a contact that
            // has one of them gets the other.
            if (!isLinked) {
                link.bindAll({classID, id});
                link.step();
                link.reset();
            }
            // For class "C", the view "A/B" becomes "A/B/C", and a contact that was just
            // unclassified gets "C". The unclassified entry goes because the contact now belongs
            // to a class.
            QStringList items = ClassViewItems(view);
            items.removeAll(UnclassifiedClassView());
            bool has = false;
            for (const QString &it : items)
                has = has || equalsNoCase(it, name);
            if (!has)
                items << name;
            const QString newView = items.join(QLatin1Char('/'));
            // Writes when the text really differs. A contact that already names the class and has
            // no unclassified entry normally stays untouched.
            if (newView != view) {
                setView.bindAll({newView, id});
                setView.step();
                setView.reset();
            }
            if (progress && !progress(i + 1, total)) {
                message = QStringLiteral("操作已中止，分组没有改变");
                return false;
            }
        }
        tx.commit();
        // Set after the commit, so a commit that throws leaves the error text as the message.
        message = QStringLiteral("执行成功！");
        return true;
    } catch (const std::exception &e) {
        message = failureText(e);
        return false;
    }
}

} // namespace qv
