// The conditions of the advanced filter and the date search turned into SQL: identifiers only from the
// list of fields the caller read from its own constants or the field-name table (checked against the
// table's columns), every value a bound parameter, LIKE wildcards in values taken literally.
#pragma once

#include "Connection.h"
#include "Umanage.h"
#include "Usearch.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qv {

// A field the user may filter on: `alias."column"` in the statement the filter goes into.
struct TAdvField {
    QString alias;  // table alias of the statement ("C", "CI")
    QString column; // as the table spells it
    QString caption;
    bool isDate = false;
};

enum class AdvOp { Equals, Contains, BeginsWith, Empty, DateRange };

struct TAdvCondition {
    bool orJoin = false; // joined to the conditions before it with OR (else AND); ignored for the first
    QString alias, column;
    AdvOp op = AdvOp::Equals;
    QString value;
    QDate from, to; // DateRange: either end may be open (invalid)
};

// The fields of table `table` that the field-name table lists (captions from DisplayName), kept only
// when the table has the column; date columns are the ones declared as dates. Raises db::Error.
QList<TAdvField> FieldNameTableFields(db::Connection &conn, const QString &table, const QString &alias);
// The named columns of a table (program constants with their captions) that the table has.
QList<TAdvField> ConstantFields(db::Connection &conn, const QString &table, const QString &alias,
                                const QList<QPair<QString, QString>> &columns);

// The conditions as one bracketed condition text with its values; empty for no conditions. A condition
// naming a field that is not in `fields`, or a date range with neither end, gives false and the reason.
bool BuildAdvFilter(const QList<TAdvField> &fields, const QList<TAdvCondition> &conditions, SqlFilter &out,
                    QString *error = nullptr);

} // namespace qv

namespace qv {

// The date search: contacts whose date field lies from `from` to `to` (either end open). With
// ignoreYear only month and day count, and a range running over the turn of the year (12-20 to
// 01-10) wraps. False and the reason when the field is no date field of `fields` or both ends are open.
bool BuildDateFilter(const QList<TAdvField> &fields, const QString &alias, const QString &column,
                     const QDate &from, const QDate &to, bool ignoreYear, SqlFilter &out,
                     QString *error = nullptr);

} // namespace qv
