// A query bound to views and editors: SQL text and values, the fetched rows, a current row, and the
// Browse/Edit/Insert states of a data-aware dataset. Edits post to one base table by its key (the
// "unique table"), so a joined query stays editable.
#pragma once

#include "Connection.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace qv::db {

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Dataset(Connection *conn = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *conn) { m_conn = conn; }
    Connection *connection() const { return m_conn; }
    // A new SQL text also ends the rows-on-demand mode below (its key query belonged to the old text).
    void setSql(const QString &sql) {
        m_sql = sql;
        m_keySql.clear();
        m_rowSql.clear();
    }
    QString sql() const { return m_sql; }
    void setParams(const Params &params) { m_params = params; }
    const Params &params() const { return m_params; }
    // The base table that edits go to; empty means the table of the first column that has one.
    void setUniqueTable(const QString &table) { m_uniqueTable = table; }
    QString uniqueTable() const { return m_uniqueTable; }

    // Rows read when first asked for, so that a view of a large query costs only its keys and the rows
    // on screen. open() reads the base table's rowids from keySql (one column; the same values and
    // order as the SQL, with the same parameters) and the column names from the SQL; a row is read
    // with its block of neighbours by rowSql, which selects the SQL's columns followed by the rowid,
    // for the rowids put in place of "%1". A row gone meanwhile reads as empty. Set after setSql().
    void setRowsOnDemand(const QString &keySql, const QString &rowSql) {
        m_keySql = keySql;
        m_rowSql = rowSql;
    }
    bool rowsOnDemand() const { return !m_keySql.isEmpty(); }
    static constexpr int kRowBlock = 256;

    // Hooks run around open() (the data module disables and re-enables the bound controls).
    std::function<void()> beforeOpen;
    std::function<void()> afterOpen;

    void open();
    void close();
    // Re-runs the query and goes back to the row with the same key when it is still there.
    void refresh();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // 0-based; -1 when there is no row
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the first row whose field equals the value (texts compared without letter case).
    bool locate(const QString &field, const QVariant &value);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    QString fieldName(int col) const { return m_fields[col].name; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when missing
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Values of the current row, with the pending edit applied.
    QVariant value(int col) const;
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    // Stored value of any row (the pending edit shows on the current row).
    QVariant valueAt(int row, int col) const;

    // Sets a field of the current row; a browsing dataset goes into Edit first, as an editor does.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int col, const QVariant &value);
    bool isModified() const { return m_modified; }

    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void remove(); // the current row, from the unique table
    // In Edit state: true when the unique table's row of the current record no longer holds the values
    // it was read with (in the columns the query reads from that table), or is gone; another
    // connection has changed it meanwhile.
    bool storedRowDiffers() const;

    // Bytes held by the fetched rows, for measuring.
    qint64 memoryUsed() const;

Q_SIGNALS:
    void aboutToChange();          // rows are about to be replaced (open, close, refresh)
    void changed();                // rows were replaced
    void currentChanged(int row);  // the current row moved
    void stateChanged(qv::db::Dataset::State state);
    void rowChanged(int row);      // values of one row changed (edit, post, cancel)
    void rowInserted(int row);
    void rowRemoved(int row);
    void beforePost();

private:
    struct Field {
        QString name;
        QString table;  // origin table, empty for expressions
        QString origin; // origin column
    };
    using Row = QByteArray; // compact: offsets, type tags, then payload

    static Row packRow(sqlite3_stmt *stmt, int ncols, std::string &scratch);
    static Row packValues(const std::vector<QVariant> &values);
    static QVariant unpack(const Row &row, int col, int ncols);
    void setCurrent(int row);
    void insertAt(int at);
    void setState(State s);
    QString baseTable() const;
    int keyColumn() const;
    void reloadRow(int row, const QVariant &key);
    std::vector<std::vector<QVariant>> storedRow(const QVariant &key, std::vector<int> &idx) const;
    void requireActive() const;
    const Row &rowAt(int row) const;   // the packed row, read first in rows-on-demand mode
    void readBlock(int row) const;

    Connection *m_conn = nullptr;
    QString m_sql;
    Params m_params;
    QString m_uniqueTable;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> column
    mutable std::vector<Row> m_rows; // an empty Row is one not read yet (rows on demand)
    QString m_keySql, m_rowSql;
    std::vector<qint64> m_rowids; // rows on demand: the rowid of each row (0 for new rows)
    int m_current = -1;
    bool m_bof = true, m_eof = true;
    State m_state = State::Inactive;
    std::vector<QVariant> m_editValues;
    std::vector<bool> m_editSet;
    bool m_modified = false;
    QString m_keyField;
};

} // namespace qv::db
