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

// The words of a search text: split at blanks, full-width blanks (U+3000, typed by Chinese input
// methods) and tabs, empty pieces and repeated words dropped, first occurrence kept.
QStringList SplitKeywords(const QString &text);

// The text with LIKE's wildcards and the escape character itself escaped by "\" (for ESCAPE '\').
QString EscapeLike(const QString &text);
// What one search may ask of the engine: the words times the fields are bound values, which the
// engine caps (999), and a LIKE pattern has a length cap (50,000 bytes).
constexpr int kMaxKeywordValues = 900;
constexpr int kMaxKeywordLength = 1000; // characters of one word

// Cuts the words to what can be searched over fieldCount fields: the first words that fit, each at
// most kMaxKeywordLength characters. Returns the message that says what was left out, empty when
// nothing was.
QString LimitKeywords(QStringList &words, int fieldCount);

// A word as a LIKE pattern for "contains" with ESCAPE '\': "%" + word (\, % and _ escaped) + "%".
QString ContainsPattern(const QString &word);

// "(([f1] LIKE ? ESCAPE '\') OR ([f2] LIKE ? ESCAPE '\')) AND ((...))": one bracketed OR-group per word,
// joined by " AND ". Empty when there are no fields or no words.
SqlFilter BuildKeywordFilter(const QStringList &fields, const QStringList &words);

// The whole search statement: within classSQL (as a derived table DERIVEDTBL) when inClass and the
// class SQL is not empty, else over CLIENTINFO; always limited to RangeEdit below rightsLevel; the
// orderBy suffix appended. `select` is the select list (a program constant; "*" for the contact query).
// Empty when the filter is empty. The words are those of SplitKeywords cut by LimitKeywords.
SqlFilter KeywordSearchSQL(const QStringList &fields, const QString &text, const QString &classSQL,
                           int rightsLevel, bool inClass, const QString &orderBy = {},
                           const QString &select = QStringLiteral("*"));

} // namespace qv
