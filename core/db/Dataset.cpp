/*
 * Keeps the result of a query in memory as packed byte rows with a cursor, and writes edits of the
 * current row back to one base table. open() fetches whole rows, or just their rowids when a key
 * query is set; rowAt() then loads a block of rows on first access. Edits sit in an overlay beside
 * the packed row: valueAt() prefers them while the state is Edit or Insert, post() turns them into
 * SQL and repacks the row, cancel() drops them. Moving the cursor posts a pending edit first. With
 * rows on demand, m_rows and m_rowids stay parallel, so an insert or removal must change both.
 */
#include "Dataset.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace qv::db {
namespace {

// Rows are packed while fetching as uint32 offsets[ncols + 1] into the payload, uint8 tags[ncols], payload.
// Stored rows start with one byte telling the offset width: most rows fit 16-bit offsets, which saves a
// third of the header on a 75-column contact.
enum Tag : uint8_t { TNull = 0, TInt = 1, TFloat = 2, TText = 3, TBlob = 4 };

// There is one offset more than there are columns: the last one marks the end of the payload, so a
// column's length is the next offset minus its own. For 75 columns this gives 4 * 76 + 75 = 379
// bytes.
inline size_t headerSize(int ncols) { return sizeof(uint32_t) * static_cast<size_t>(ncols + 1) + static_cast<size_t>(ncols); }

// Turns the scratch layout into the stored one. The result has at least the width byte and one
// offset, so a packed row is never an empty byte array; rowAt() and readBlock() rely on that to
// tell an unread row. Example with two columns, 7 and "ab": offsets 0, 8, 10, payload 10 bytes,
// stored size 1 + 2 * 3 + 2 + 10 = 19.
QByteArray storeRow(const std::string &buf, int ncols) {
    const size_t n = static_cast<size_t>(ncols);
    const size_t hdr = headerSize(ncols);
    const size_t payload = buf.size() - hdr;
    // Offsets never exceed the payload size, so below this limit each one fits in 16 bits. Larger
    // rows keep their 32-bit offsets and are copied whole behind the width byte.
    if (payload >= 0xFFFF) {
        QByteArray row(static_cast<qsizetype>(buf.size() + 1), Qt::Uninitialized);
        row[0] = 4;
        std::memcpy(row.data() + 1, buf.data(), buf.size());
        return row;
    }
    QByteArray row(static_cast<qsizetype>(1 + 2 * (n + 1) + n + payload), Qt::Uninitialized);
    char *d = row.data();
    d[0] = 2;
    for (size_t i = 0; i <= n; ++i) {
        uint32_t off;
        std::memcpy(&off, buf.data() + 4 * i, 4);
        const auto o16 = static_cast<uint16_t>(off);
        std::memcpy(d + 1 + 2 * i, &o16, 2);
    }
    // Tags and payload lie next to each other in both layouts, so one copy moves them. The offsets
    // count from the start of the payload and stay right although the header has shrunk.
    std::memcpy(d + 1 + 2 * (n + 1), buf.data() + 4 * (n + 1), n + payload);
    return row;
}

} // namespace

Dataset::Dataset(Connection *conn, QObject *parent) : QObject(parent), m_conn(conn) {}
Dataset::~Dataset() = default;

// Packs the row the statement stands on, by SQLite's storage class of each value. `ncols` may be
// smaller than the statement's column count: readBlock() leaves out the trailing rowid this way.
// `buf` is scratch space that a caller passes again for each row to reuse its memory.
Dataset::Row Dataset::packRow(sqlite3_stmt *stmt, int ncols, std::string &buf) {
    const size_t hdr = headerSize(ncols);
    // Cuts off the payload of the previous row. Old header bytes may remain, but the loop writes
    // each tag and offset anew, and the end offset follows after it.
    buf.resize(hdr);
    uint32_t off = 0;
    for (int i = 0; i < ncols; ++i) {
        // The header is reached by index each time, not through a kept pointer, because the
        // appends below may move the buffer.
        std::memcpy(&buf[sizeof(uint32_t) * static_cast<size_t>(i)], &off, sizeof off);
        const int type = sqlite3_column_type(stmt, i);
        uint8_t tag;
        switch (type) {
        case SQLITE_INTEGER: {
            tag = TInt;
            sqlite3_int64 v = sqlite3_column_int64(stmt, i);
            buf.append(reinterpret_cast<const char *>(&v), sizeof v);
            off += sizeof v;
            break;
        }
        case SQLITE_FLOAT: {
            tag = TFloat;
            double v = sqlite3_column_double(stmt, i);
            buf.append(reinterpret_cast<const char *>(&v), sizeof v);
            off += sizeof v;
            break;
        }
        case SQLITE_NULL:
            // Adds no payload, so a NULL has length 0 just like an empty text; the tag alone tells
            // them apart.
            tag = TNull;
            break;
        case SQLITE_BLOB: {
            tag = TBlob;
            const void *p = sqlite3_column_blob(stmt, i);
            const int n = sqlite3_column_bytes(stmt, i);
            buf.append(static_cast<const char *>(p), static_cast<size_t>(n));
            off += static_cast<uint32_t>(n);
            break;
        }
        default: {
            tag = TText;
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            // The byte count is asked for after the text: fetching the text may convert the value,
            // and the count has to belong to the converted form.
            const int n = sqlite3_column_bytes(stmt, i);
            buf.append(p, static_cast<size_t>(n));
            off += static_cast<uint32_t>(n);
        }
        }
        buf[sizeof(uint32_t) * static_cast<size_t>(ncols + 1) + static_cast<size_t>(i)] = static_cast<char>(tag);
    }
    std::memcpy(&buf[sizeof(uint32_t) * static_cast<size_t>(ncols)], &off, sizeof off);
    return storeRow(buf, ncols);
}

// Builds the same layout as packRow(), from values instead of a statement. insertAt() and
// readBlock() pass invalid values to get a row of NULLs. Dates are kept as their database text, so
// they come back from unpack() as strings.
Dataset::Row Dataset::packValues(const std::vector<QVariant> &values) {
    const int ncols = static_cast<int>(values.size());
    std::string buf(headerSize(ncols), '\0');
    uint32_t off = 0;
    for (int i = 0; i < ncols; ++i) {
        std::memcpy(&buf[sizeof(uint32_t) * static_cast<size_t>(i)], &off, sizeof off);
        const QVariant &v = values[static_cast<size_t>(i)];
        uint8_t tag = TNull;
        switch (valueKind(v)) {
        case ValueKind::Null:
            break;
        case ValueKind::Integer: {
            tag = TInt;
            const qint64 x = v.toLongLong();
            buf.append(reinterpret_cast<const char *>(&x), sizeof x);
            off += sizeof x;
            break;
        }
        case ValueKind::Real: {
            tag = TFloat;
            const double x = v.toDouble();
            buf.append(reinterpret_cast<const char *>(&x), sizeof x);
            off += sizeof x;
            break;
        }
        case ValueKind::Blob:
        case ValueKind::Text: {
            tag = valueKind(v) == ValueKind::Blob ? TBlob : TText;
            const QByteArray b = tag == TBlob ? v.toByteArray() : valueText(v);
            buf.append(b.constData(), static_cast<size_t>(b.size()));
            off += static_cast<uint32_t>(b.size());
            break;
        }
        }
        buf[sizeof(uint32_t) * static_cast<size_t>(ncols + 1) + static_cast<size_t>(i)] = static_cast<char>(tag);
    }
    std::memcpy(&buf[sizeof(uint32_t) * static_cast<size_t>(ncols)], &off, sizeof off);
    return storeRow(buf, ncols);
}

// Reads one column without touching the others. In the 19-byte row of 7 and "ab", column 1 has
// offsets 8 and 10, the tags start at 1 + 2 * 3 = 7 and the payload at 9, so the text is the 2
// bytes from position 17. The caller must pass the column count the row was packed with, as the
// row does not hold it.
QVariant Dataset::unpack(const Row &row, int col, int ncols) {
    const char *d = row.constData();
    const size_t w = static_cast<size_t>(d[0]); // offset width
    const size_t n = static_cast<size_t>(ncols), c = static_cast<size_t>(col);
    uint32_t a = 0, b = 0;
    if (w == 2) {
        uint16_t a16, b16;
        // Offsets and numbers may lie at odd addresses, hence memcpy rather than a pointer cast.
        std::memcpy(&a16, d + 1 + 2 * c, 2);
        std::memcpy(&b16, d + 1 + 2 * (c + 1), 2);
        a = a16;
        b = b16;
    } else {
        std::memcpy(&a, d + 1 + 4 * c, 4);
        std::memcpy(&b, d + 1 + 4 * (c + 1), 4);
    }
    const size_t tags = 1 + w * (n + 1);
    const auto tag = static_cast<uint8_t>(d[tags + c]);
    const char *p = d + tags + n + a;
    switch (tag) {
    case TInt: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(static_cast<qlonglong>(v));
    }
    case TFloat: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case TText:
        return QVariant(QString::fromUtf8(p, static_cast<qsizetype>(b - a)));
    case TBlob:
        return QVariant(QByteArray(p, static_cast<qsizetype>(b - a)));
    default:
        return QVariant();
    }
}

// Gives the packed row, reading its block first if needed. `row` must be in range; valueAt()
// checks this. The reference points into m_rows and does not survive an insert or removal of rows.
const Dataset::Row &Dataset::rowAt(int row) const {
    const Row &r = m_rows[static_cast<size_t>(row)];
    if (r.isEmpty())
        readBlock(row);
    return r;
}

// Reads the unread rows of the block holding `row`. Runs inside views' paint and data calls, so a
// failure never raises: the block reads as empty rows rather than being asked for again and again.
void Dataset::readBlock(int row) const {
    // The block is aligned to multiples of kRowBlock and cut at the last row. If kRowBlock were
    // 100, row 250 of 270 would read rows 200 to 269.
    const int n = recordCount();
    const int from = row - row % kRowBlock, to = std::min(n, from + kRowBlock);
    // SQL returns the rows in no promised order, so each is put in its place by its rowid.
    QHash<qint64, int> where;
    Params ids;
    for (int i = from; i < to; ++i)
        if (m_rows[static_cast<size_t>(i)].isEmpty() && static_cast<size_t>(i) < m_rowids.size()) {
            where.insert(m_rowids[static_cast<size_t>(i)], i);
            ids.push_back(m_rowids[static_cast<size_t>(i)]);
        }
    const int ncols = fieldCount();
    try {
        std::lock_guard guard(m_conn->lock());
        Statement st(*m_conn, m_rowSql.arg(QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        // m_rowSql has to select the dataset's columns in the same order, followed by the rowid as
        // an extra last column.
        if (st.columnCount() != ncols + 1)
            throw Error(QStringLiteral("the row query does not match the columns of the SQL"));
        st.bindAll(ids);
        std::string scratch;
        while (st.step()) {
            // The rowid sits at index `ncols`, just past the data columns.
            const int at = where.value(st.integer(ncols), -1);
            if (at >= 0)
                m_rows[static_cast<size_t>(at)] = packRow(st.handle(), ncols, scratch);
        }
    } catch (const std::exception &) {
    }
    // Catches whatever is still unread, after a failure or because a row was deleted since its key
    // was read. Such a row shows as NULLs until the dataset is opened again.
    for (int i = from; i < to; ++i)
        if (m_rows[static_cast<size_t>(i)].isEmpty())
            m_rows[static_cast<size_t>(i)] = packValues(std::vector<QVariant>(static_cast<size_t>(ncols)));
}

void Dataset::requireActive() const {
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("dataset is not open"));
}

// Runs the query and puts the cursor on the first row. An open dataset is closed first, which
// drops a pending edit without posting it.
void Dataset::open() {
    if (!m_conn)
        throw Error(QStringLiteral("dataset has no connection"));
    if (isActive())
        close();
    // Called before m_sql and m_params are read, so the hook may still change them.
    if (beforeOpen)
        beforeOpen();
    Q_EMIT aboutToChange();
    // Results are collected in locals and moved into the members only when all fetches have
    // succeeded. If a statement raises, the dataset stays inactive with no half-filled rows.
    std::vector<Field> fields;
    std::vector<Row> rows;
    std::vector<qint64> rowids;
    {
        // Covers preparing and stepping; the inner scope releases it before the signals below are
        // emitted.
        std::lock_guard guard(m_conn->lock());
        Statement st(*m_conn, m_sql);
        st.bindAll(m_params);
        const int ncols = st.columnCount();
        fields.reserve(static_cast<size_t>(ncols));
        for (int i = 0; i < ncols; ++i)
            fields.push_back({st.columnName(i), st.columnTable(i), st.columnOrigin(i)});
        if (!m_keySql.isEmpty()) {
            // Only the keys now; the statement above gave the columns without being stepped.
            Statement keys(*m_conn, m_keySql);
            // The key query gets the same parameters as the main one, so both must take the same
            // list.
            keys.bindAll(m_params);
            while (keys.step())
                rowids.push_back(keys.integer(0));
            // Empty rows mark "not read yet"; rowAt() fills them on demand.
            rows.resize(rowids.size());
        } else {
            std::string scratch;
            scratch.reserve(1024);
            sqlite3_stmt *h = st.handle();
            while (st.step())
                rows.push_back(packRow(h, ncols, scratch));
        }
    }
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_rowids = std::move(rowids);
    m_fieldIndex.clear();
    // Runs backwards so that the first of several columns with the same name wins: with Id, Name,
    // id, the entry "id" is set to 2 and then overwritten with 0.
    for (int i = static_cast<int>(m_fields.size()) - 1; i >= 0; --i)
        m_fieldIndex.insert(m_fields[static_cast<size_t>(i)].name.toLower(), i);
    // The query may now read another table; keyColumn() looks the key up again when it is needed.
    m_keyField.clear();
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    Q_EMIT changed();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
    if (afterOpen)
        afterOpen();
}

// Drops a pending edit without posting it. Does nothing when already inactive.
void Dataset::close() {
    if (!isActive())
        return;
    Q_EMIT aboutToChange();
    m_rows.clear();
    // clear() alone would keep the capacity; this hands the memory of a large result back.
    m_rows.shrink_to_fit();
    m_rowids.clear();
    m_rowids.shrink_to_fit();
    m_fields.clear();
    m_fieldIndex.clear();
    m_editValues.clear();
    m_editSet.clear();
    m_modified = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    Q_EMIT changed();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(-1);
}

// Runs the query again and tries to stay on the same record. Pending changes are cancelled, not
// posted.
void Dataset::refresh() {
    requireActive();
    if (m_state != State::Browse)
        cancel();
    const int k = keyColumn();
    // The key has to be read before open() discards the rows.
    QVariant key = (k >= 0 && m_current >= 0) ? valueAt(m_current, k) : QVariant();
    const int oldRow = m_current;
    open();
    // open() has left the cursor on row 0. If the key is gone, the cursor takes the old position
    // or the last row: from row 9 of 10, with 9 rows left, it goes to min(9, 8) = 8. A NULL key
    // leaves it on the first row.
    if (key.isValid() && !locate(m_fields[static_cast<size_t>(k)].name, key) && !m_rows.empty())
        moveTo(std::min(oldRow, recordCount() - 1));
}

// The common path of cursor moves. Setting the row that is already current leaves an edit pending.
void Dataset::setCurrent(int row) {
    if (row == m_current)
        return;
    // Must come before m_current changes, because post() writes the current row. If it raises, the
    // cursor stays and the edit is kept.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = row;
    Q_EMIT currentChanged(row);
}

void Dataset::first() {
    requireActive();
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last() {
    requireActive();
    setCurrent(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

// On the last row the cursor stays and only m_eof is set, which ends a loop over the rows. With
// three rows, the first two calls go to rows 1 and 2, and the third sets m_eof with row 2 still
// current.
void Dataset::next() {
    requireActive();
    if (m_current + 1 < recordCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior() {
    requireActive();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Rows out of range are ignored. Both end flags are cleared even on the first or last row, as they
// mean that a move ran against the end, not that the cursor is on it.
void Dataset::moveTo(int row) {
    requireActive();
    if (row < 0 || row >= recordCount())
        return;
    setCurrent(row);
    m_bof = m_eof = false;
}

// Moves to the first row whose value has the same text, ignoring case, so the number 5 finds the
// text "5". A NULL cell matches just a null value. The scan is linear and makes rows on demand
// load block by block; when nothing matches, the cursor stays.
bool Dataset::locate(const QString &field, const QVariant &value) {
    requireActive();
    const int col = fieldIndex(field);
    if (col < 0)
        throw Error(QStringLiteral("no such field: ") + field);
    const QString want = value.toString();
    for (int r = 0; r < recordCount(); ++r) {
        QVariant v = valueAt(r, col);
        if (v.isNull() ? value.isNull() : v.toString().compare(want, Qt::CaseInsensitive) == 0) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }

// Gives an invalid QVariant outside the rows or columns, which also covers a current row of -1.
QVariant Dataset::valueAt(int row, int col) const {
    if (row < 0 || row >= recordCount() || col < 0 || col >= fieldCount())
        return {};
    // The state has to be tested before m_editSet: post() and cancel() leave the old flags in
    // place, and they count for nothing in Browse.
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert) && m_editSet[static_cast<size_t>(col)])
        return m_editValues[static_cast<size_t>(col)];
    return unpack(rowAt(row), col, fieldCount());
}

QVariant Dataset::value(int col) const { return valueAt(m_current, col); }

QVariant Dataset::value(const QString &field) const {
    const int col = fieldIndex(field);
    if (col < 0)
        throw Error(QStringLiteral("no such field: ") + field);
    return value(col);
}

void Dataset::setState(State s) {
    if (s == m_state)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

// Starts an empty overlay on the current row. During an edit or insert it does nothing, so values
// already set are kept.
void Dataset::edit() {
    requireActive();
    if (m_state != State::Browse)
        return;
    if (m_current < 0)
        throw Error(QStringLiteral("no row to edit"));
    m_editValues.assign(m_fields.size(), QVariant());
    m_editSet.assign(m_fields.size(), false);
    m_modified = false;
    setState(State::Edit);
}

void Dataset::insert() { insertAt(m_current < 0 ? 0 : m_current); }

void Dataset::append() { insertAt(recordCount()); }

// Puts a row of NULLs at `at` and makes it current; nothing reaches the database until post().
// With the cursor on row 2, insert() gives the new row index 2 and the old one moves to 3.
void Dataset::insertAt(int at) {
    requireActive();
    if (m_state != State::Browse) {
        post();
        at = std::min(at, recordCount());
    }
    const bool keyed = m_rowids.size() == m_rows.size(); // rows on demand keep one rowid per row
    m_rows.insert(m_rows.begin() + at, packValues(std::vector<QVariant>(m_fields.size())));
    // Keeps the rowids parallel to the rows. The 0 is a mere placeholder: the new row is already
    // packed, so readBlock() does not ask for it.
    if (keyed)
        m_rowids.insert(m_rowids.begin() + at, 0);
    m_editValues.assign(m_fields.size(), QVariant());
    m_editSet.assign(m_fields.size(), false);
    m_modified = false;
    // Set directly, since setCurrent() would send no signal when the index is the same, although
    // another row now stands there.
    m_current = at;
    m_state = State::Insert;
    Q_EMIT rowInserted(at);
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(at);
}

// Changes the overlay only and starts an edit when the dataset is browsing. On an empty dataset
// edit() raises.
void Dataset::setValue(int col, const QVariant &v) {
    requireActive();
    if (col < 0 || col >= fieldCount())
        throw Error(QStringLiteral("no such field"));
    if (m_state == State::Browse)
        edit();
    m_editValues[static_cast<size_t>(col)] = v;
    m_editSet[static_cast<size_t>(col)] = true;
    m_modified = true;
    Q_EMIT rowChanged(m_current);
}

void Dataset::setValue(const QString &field, const QVariant &v) {
    const int col = fieldIndex(field);
    if (col < 0)
        throw Error(QStringLiteral("no such field: ") + field);
    setValue(col, v);
}

// The table that edits go to: the one set explicitly, else that of the first column which comes
// from a table. Empty when the result has expressions only.
QString Dataset::baseTable() const {
    if (!m_uniqueTable.isEmpty())
        return m_uniqueTable;
    for (const Field &f : m_fields)
        if (!f.table.isEmpty())
            return f.table;
    return {};
}

// The result column holding the base table's key.
int Dataset::keyColumn() const {
    const QString table = baseTable();
    if (table.isEmpty() || !m_conn)
        return -1;
    // The key name is looked up once and kept until the next open(). storedRow(), post() and
    // remove() use m_keyField directly, so this method has to run before them.
    if (m_keyField.isEmpty())
        const_cast<Dataset *>(this)->m_keyField = m_conn->primaryKey(table);
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &f = m_fields[static_cast<size_t>(i)];
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.origin.compare(m_keyField, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Makes any name usable as an SQL identifier by doubling the quotes inside: a"b becomes "a""b".
static QString quoted(const QString &ident) {
    QString q = ident;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The stored base-table row of a key, in the columns the query reads from that table (their result
// columns in `idx`); no row when it is gone.
std::vector<std::vector<QVariant>> Dataset::storedRow(const QVariant &key, std::vector<int> &idx) const {
    const QString table = baseTable();
    QStringList cols;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &f = m_fields[static_cast<size_t>(i)];
        if (f.table.compare(table, Qt::CaseInsensitive) == 0) {
            cols << quoted(f.origin);
            // Kept in step with `cols`: value j of the returned row belongs to result column
            // idx[j].
            idx.push_back(i);
        }
    }
    if (cols.isEmpty())
        return {};
    // All parts go into one arg() call, so a "%2" inside a table or column name is not taken for a
    // placeholder.
    return m_conn->rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(cols.join(QLatin1Char(',')), quoted(table), quoted(m_keyField)),
                        {key});
}

// Reads the base table's columns of one row back, so defaults and counters show.
void Dataset::reloadRow(int row, const QVariant &key) {
    // Starts from the values at hand, so columns of joined tables, and the whole row when the key
    // is not found, stay as they are.
    std::vector<QVariant> values(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        values[static_cast<size_t>(i)] = valueAt(row, i);
    std::vector<int> idx;
    const auto r = storedRow(key, idx);
    if (!r.empty())
        for (size_t j = 0; j < idx.size(); ++j)
            values[static_cast<size_t>(idx[j])] = r[0][j];
    m_rows[static_cast<size_t>(row)] = packValues(values);
}

// Tells whether the database row has changed since it was read, by comparing it with the packed
// row and not with the pending edits. Only columns of the base table count. False outside an edit
// or without a key column.
bool Dataset::storedRowDiffers() const {
    requireActive();
    if (m_state != State::Edit || m_current < 0)
        return false;
    const int keyCol = keyColumn();
    if (keyCol < 0)
        return false;
    std::lock_guard guard(m_conn->lock());
    const Row &row = rowAt(m_current);
    const int n = fieldCount();
    std::vector<int> idx;
    const auto stored = storedRow(unpack(row, keyCol, n), idx);
    if (idx.empty())
        return false;
    // The row was deleted, or its key changed.
    if (stored.size() != 1)
        return true;
    for (size_t j = 0; j < idx.size(); ++j) {
        const QVariant read = unpack(row, idx[j], n), now = stored[0][j];
        // NULL is compared first, then the type, so the number 1 and the text "1" count as
        // different.
        if (read.isNull() != now.isNull() || (!read.isNull() && (read.typeId() != now.typeId() || read != now)))
            return true;
    }
    return false;
}

// Writes the overlay to the base table, then reads the row back. If anything raises before the
// state changes, the edit stays pending and may be posted again or cancelled.
void Dataset::post() {
    requireActive();
    if (m_state == State::Browse)
        return;
    // Emitted before the columns are collected, so a directly connected slot can still set values
    // that go into this write.
    Q_EMIT beforePost();
    const QString table = baseTable();
    if (table.isEmpty())
        throw Error(QStringLiteral("dataset has no table to post to"));
    const int keyCol = keyColumn();
    if (keyCol < 0)
        throw Error(QStringLiteral("the key of %1 is not in the query").arg(table));
    QStringList cols;
    Params params;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field &f = m_fields[static_cast<size_t>(i)];
        // Only columns that were set are written, so an UPDATE leaves changes made elsewhere to
        // other columns alone. Columns of joined tables are skipped.
        if (!m_editSet[static_cast<size_t>(i)] || f.table.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        cols << quoted(f.origin);
        params.push_back(m_editValues[static_cast<size_t>(i)]);
    }
    QVariant key;
    // Held to the end: another thread's insert on this connection must not come between the INSERT
    // and lastInsertId().
    std::lock_guard guard(m_conn->lock());
    if (m_state == State::Edit) {
        // Taken from the packed row, since valueAt() would give an edited key. When 5 is changed
        // to 8, the UPDATE must look for 5.
        key = unpack(rowAt(m_current), keyCol, fieldCount());
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral(" = ?");
            params.push_back(key);
            m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                             .arg(quoted(table), sets.join(QLatin1Char(',')), quoted(m_keyField)),
                         params);
        }
        // After the write the row is found under its new key, 8 in that case.
        if (m_editSet[static_cast<size_t>(keyCol)])
            key = m_editValues[static_cast<size_t>(keyCol)];
    } else {
        // SQL has no INSERT with an empty column list, so a row without set values needs the
        // DEFAULT VALUES form.
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoted(table), cols.join(QLatin1Char(',')),
                                                QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        m_conn->exec(sql, params);
        // A key the database filled in is read back through the rowid, as the key column need not
        // be the rowid itself.
        key = m_editSet[static_cast<size_t>(keyCol)]
                  ? m_editValues[static_cast<size_t>(keyCol)]
                  : m_conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(m_keyField), quoted(table)),
                                   {m_conn->lastInsertId()});
    }
    // Values of other tables in the row (joined columns) keep what the editor set.
    std::vector<QVariant> values(m_fields.size());
    // Has to run before the state returns to Browse, after which valueAt() no longer sees the
    // overlay.
    for (int i = 0; i < fieldCount(); ++i)
        values[static_cast<size_t>(i)] = valueAt(m_current, i);
    m_rows[static_cast<size_t>(m_current)] = packValues(values);
    m_state = State::Browse;
    reloadRow(m_current, key);
    m_modified = false;
    Q_EMIT stateChanged(m_state);
    Q_EMIT rowChanged(m_current);
}

// Takes an inserted row out again, or lets an edit go. In Browse it does nothing.
void Dataset::cancel() {
    requireActive();
    if (m_state == State::Insert) {
        const int at = m_current;
        m_rows.erase(m_rows.begin() + at);
        if (static_cast<size_t>(at) < m_rowids.size())
            m_rowids.erase(m_rowids.begin() + at);
        m_state = State::Browse;
        m_modified = false;
        // The cursor goes to the row that moved up, or to the new last one: cancelling an appended
        // row 5 leaves 5 rows and gives min(5, 4) = 4.
        m_current = m_rows.empty() ? -1 : std::min(at, recordCount() - 1);
        Q_EMIT rowRemoved(at);
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentChanged(m_current);
    } else if (m_state == State::Edit) {
        // Leaving the Edit state is enough: valueAt() then reads the packed row, which the edit
        // never touched.
        m_state = State::Browse;
        m_modified = false;
        Q_EMIT stateChanged(m_state);
        Q_EMIT rowChanged(m_current);
    }
}

// Deletes the current row from the base table and from memory. A row still being inserted is
// merely cancelled, as the database does not have it yet.
void Dataset::remove() {
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Drops the overlay so that the key read below is the stored one, not an edited one.
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        throw Error(QStringLiteral("no row to delete"));
    const int keyCol = keyColumn();
    if (keyCol < 0)
        throw Error(QStringLiteral("the key of %1 is not in the query").arg(baseTable()));
    const QVariant key = valueAt(m_current, keyCol);
    // The database goes first: if the DELETE raises, the rows in memory are unchanged.
    m_conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(baseTable()), quoted(m_keyField)), {key});
    const int at = m_current;
    m_rows.erase(m_rows.begin() + at);
    if (static_cast<size_t>(at) < m_rowids.size())
        m_rowids.erase(m_rowids.begin() + at);
    m_current = m_rows.empty() ? -1 : std::min(at, recordCount() - 1);
    m_eof = m_rows.empty();
    Q_EMIT rowRemoved(at);
    Q_EMIT currentChanged(m_current);
}

// An estimate of what the rows and rowids take; fields and pending edits are left out. It grows as
// rows on demand are read.
qint64 Dataset::memoryUsed() const {
    qint64 n = static_cast<qint64>(m_rows.capacity() * sizeof(Row) + m_rowids.capacity() * sizeof(qint64));
    for (const Row &r : m_rows)
        n += r.capacity() + 24; // payload plus the allocation header
    return n;
}

} // namespace qv::db
