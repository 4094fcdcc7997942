// The keyword search of the contact list: words AND-ed, the searchable fields of CFIELDNAME OR-ed
// within each word, each term a LIKE "contains" test. Words are bound values, escaped so that "%", "_"
// and quotes match themselves; field names come from CFIELDNAME checked against CLIENTINFO's columns.
#pragma once

#include "Connection.h"
#include "Umanage.h"

#include <QStringList>

namespace qv {

// The searchable fields (CFIELDNAME.IsSeach) by SeachSort, only those that are CLIENTINFO columns.
// Raises db::Error.
QStringList SearchFields(db::Connection &conn);

// The words of a search text: trimmed, split at blanks, empty pieces dropped.
QStringList SplitKeywords(const QString &text);

// The text with LIKE's wildcards and the escape character itself escaped by "\" (for ESCAPE '\').
QString EscapeLike(const QString &text);

// A word as a LIKE pattern for "contains" with ESCAPE '\': "%" + word (\, % and _ escaped) + "%".
QString ContainsPattern(const QString &word);

// "(([f1] LIKE ? ESCAPE '\') OR ([f2] LIKE ? ESCAPE '\')) AND ((...))": one bracketed OR-group per word,
// joined by " AND ". Empty when there are no fields or no words.
SqlFilter BuildKeywordFilter(const QStringList &fields, const QStringList &words);

// The whole search statement: within classSQL (as a derived table DERIVEDTBL) when inClass and the
// class SQL is not empty, else over CLIENTINFO; always limited to RangeEdit below rightsLevel; the
// orderBy suffix appended. `select` is the select list (a program constant; "*" for the contact query).
// Empty when the filter is empty.
SqlFilter KeywordSearchSQL(const QStringList &fields, const QString &text, const QString &classSQL,
                           int rightsLevel, bool inClass, const QString &orderBy = {},
                           const QString &select = QStringLiteral("*"));

} // namespace qv
