/*
 * Turns the rows of an advanced search into one SQL condition with bound values. The field lists
 * are built first, by checking wanted columns against those the table really has. Both builders
 * then accept a condition only if its alias and column match an entry of such a list. A date
 * search that counts the year runs through the general builder as a single range condition, while
 * one that ignores it gets its own text comparing month and day.
 */
#include "AdvFilter.h"

#include <QHash>
#include <QSet>

namespace qv {

namespace {

// Goes by a substring of the declared type, so DATE, DATETIME and TIMESTAMP all count, while a
// column declared TEXT does not, whatever it holds.
bool isDateType(const QString &type) {
    return type.contains(QLatin1String("date"), Qt::CaseInsensitive) ||
           type.contains(QLatin1String("time"), Qt::CaseInsensitive);
}

// The table's columns, by lower-case name: (spelling, declared type).
QHash<QString, QPair<QString, QString>> columnsOf(db::Connection &conn, const QString &table) {
    const QStringList names = conn.columnNames(table), types = conn.columnTypes(table);
    QHash<QString, QPair<QString, QString>> out;
    // The two lists run in parallel. If the type list is shorter, value(i) gives an empty type and
    // the column counts as no date.
    for (int i = 0; i < names.size(); ++i)
        out.insert(names[i].toLower(), {names[i], types.value(i)});
    return out;
}

// Identifiers cannot be bound as parameters, so they go into the text itself; BuildAdvFilter
// passes the matched list entry here, not the names in the condition.
QString quoted(const TAdvField &f) {
    return QStringLiteral("%1.\"%2\"").arg(f.alias, f.column);
}

} // namespace

QList<TAdvField> FieldNameTableFields(db::Connection &conn, const QString &table, const QString &alias) {
    const auto cols = columnsOf(conn, table);
    QList<TAdvField> out;
    QSet<QString> seen;
    // The order matters twice: it is the order of the result, and of several rows naming the same
    // column the first one supplies the caption.
    const auto rows = conn.rows(QStringLiteral("SELECT OldFieldName, DisplayName, TableName FROM CFIELDNAME"
                                               " ORDER BY ViewSort, FieldID"));
    for (const auto &r : rows) {
        const QString t = r[2].toString();
        const QString key = r[0].toString().toLower();
        // A row with an empty TableName applies to whichever table is asked for.
        if ((!t.isEmpty() && t.compare(table, Qt::CaseInsensitive) != 0) || !cols.contains(key) ||
            seen.contains(key))
            continue;
        seen.insert(key);
        const auto &[name, type] = cols.value(key);
        const QString caption = r[1].toString().isEmpty() ? name : r[1].toString();
        out.append({alias, name, caption, isDateType(type)});
    }
    return out;
}

QList<TAdvField> ConstantFields(db::Connection &conn, const QString &table, const QString &alias,
                                const QList<QPair<QString, QString>> &columns) {
    const auto cols = columnsOf(conn, table);
    QList<TAdvField> out;
    for (const auto &[column, caption] : columns) {
        // The result keeps the order of `columns` and takes the spelling from the table; a column
        // the table lacks is left out without an error.
        const auto it = cols.constFind(column.toLower());
        if (it != cols.constEnd())
            out.append({alias, it->first, caption, isDateType(it->second)});
    }
    return out;
}

bool BuildAdvFilter(const QList<TAdvField> &fields, const QList<TAdvCondition> &conditions, SqlFilter &out,
                    QString *error) {
    // Cleared first, so a failure or an empty condition list leaves an empty filter and not the
    // one from an earlier call.
    out = {};
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString sql;
    // Values are pushed in the order their ? marks appear in the text; a new operator must keep
    // the two in step.
    db::Params params;
    for (const TAdvCondition &c : conditions) {
        const TAdvField *field = nullptr;
        for (const TAdvField &f : fields)
            if (f.alias == c.alias && f.column.compare(c.column, Qt::CaseInsensitive) == 0)
                field = &f;
        if (!field)
            return fail(QStringLiteral("字段“%1”不能用于查询。").arg(c.column));
        const QString col = quoted(*field);
        QString term;
        switch (c.op) {
        case AdvOp::Equals:
            term = col + QStringLiteral(" = ?");
            params.push_back(c.value);
            break;
        case AdvOp::Contains:
        case AdvOp::BeginsWith:
            term = col + QStringLiteral(" LIKE ? ESCAPE '\\'");
            // A value of abc is bound as %abc% for Contains and abc% for BeginsWith. An empty
            // value leaves only wildcards, which match every text except NULL.
            params.push_back((c.op == AdvOp::Contains ? QStringLiteral("%") : QString()) +
                             EscapeLike(c.value) + QStringLiteral("%"));
            break;
        case AdvOp::Empty:
            term = QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
            break;
        case AdvOp::DateRange: {
            if (!c.from.isValid() && !c.to.isValid())
                return fail(QStringLiteral("“%1”的日期范围没有填写。").arg(field->caption));
            // Date-times of the last day count: the upper end is the start of the next day.
            QStringList parts;
            if (c.from.isValid()) {
                parts << col + QStringLiteral(" >= ?");
                params.push_back(db::dateText(c.from));
            }
            if (c.to.isValid()) {
                parts << col + QStringLiteral(" < ?");
                params.push_back(db::dateText(c.to.addDays(1)));
            }
            // With only an upper end, an empty text would pass, since it sorts before any date;
            // the <> '' test keeps it out. NULL fails the comparisons anyway.
            term = QStringLiteral("(%1 <> '' AND %2)").arg(col, parts.join(QStringLiteral(" AND ")));
            break;
        }
        }
        // The terms are joined flat and SQL binds AND before OR: A AND B OR C is read as (A AND B)
        // OR C.
        if (!sql.isEmpty())
            sql += c.orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        sql += QStringLiteral("(") + term + QStringLiteral(")");
    }
    // The outer brackets keep an OR inside the condition when the caller joins it to others with
    // AND.
    if (!sql.isEmpty())
        out = {QStringLiteral("(") + sql + QStringLiteral(")"), params};
    return true;
}

} // namespace qv

namespace qv {

bool BuildDateFilter(const QList<TAdvField> &fields, const QString &alias, const QString &column,
                     const QDate &from, const QDate &to, bool ignoreYear, SqlFilter &out, QString *error) {
    out = {};
    const TAdvField *field = nullptr;
    for (const TAdvField &f : fields)
        if (f.isDate && f.alias == alias && f.column.compare(column, Qt::CaseInsensitive) == 0)
            field = &f;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!field)
        return fail(QStringLiteral("字段“%1”不是日期字段。").arg(column));
    if (!from.isValid() && !to.isValid())
        return fail(QStringLiteral("请填写查找的日期范围。"));
    if (!ignoreYear) {
        TAdvCondition c;
        c.alias = alias;
        c.column = field->column;
        c.op = AdvOp::DateRange;
        c.from = from;
        c.to = to;
        return BuildAdvFilter(fields, {c}, out, error);
    }
    // "yyyy-MM-dd..." texts: characters 6 to 10 are "MM-dd".
    const QString md = QStringLiteral("substr(%1.\"%2\", 6, 5)").arg(field->alias, field->column);
    // Zero-padded month and day sort as text in calendar order. An open end becomes the first or
    // last day of the year.
    const QString lo = from.isValid() ? from.toString(QStringLiteral("MM-dd")) : QStringLiteral("01-01");
    const QString hi = to.isValid() ? to.toString(QStringLiteral("MM-dd")) : QStringLiteral("12-31");
    // For 12-20 to 01-10 lo is greater than hi, so OR is used: 12-25 passes the first test, 01-05
    // the second, 06-01 neither. For 03-01 to 03-31 both tests must hold.
    const QString join = lo <= hi ? QStringLiteral("AND") : QStringLiteral("OR");
    // The length test drops empty and shortened texts, which have no full month and day to cut
    // out. The values follow the ? marks: lo, then hi.
    out = {QStringLiteral("(length(%1.\"%2\") >= 10 AND (%3 >= ? %4 %3 <= ?))")
               .arg(field->alias, field->column, md, join),
           {lo, hi}};
    return true;
}

} // namespace qv
