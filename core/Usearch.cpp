/*
 * Turns what the user typed into one SELECT with bound LIKE patterns. KeywordSearchSQL drives the
 * path: the text is split, cut to size, turned into a condition and wrapped in a statement, while
 * SearchFields supplies the column names beforehand. An empty filter means there is nothing to
 * search for, and callers must test for it before running the SQL.
 */
#include "Usearch.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qv {

QStringList SearchFields(db::Connection &conn) {
    QSet<QString> columns;
    for (const QString &c : conn.columnNames(QStringLiteral("CLIENTINFO")))
        columns.insert(c.toLower());
    // These names are later spliced into the SQL between brackets, where a bound value cannot
    // stand, so only plain identifiers pass.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList out;
    for (const auto &r :
         conn.rows(QStringLiteral("SELECT CN.OldFieldName FROM CFIELDNAME AS CN WHERE (CN.IsSeach = 1) "
                                  "ORDER BY CN.SeachSort"))) {
        const QString f = r[0].toString().trimmed();
        if (plain.match(f).hasMatch() && columns.contains(f.toLower()) &&
            !out.contains(f, Qt::CaseInsensitive))
            out << f;
    }
    return out;
}

QStringList SplitKeywords(const QString &text) {
    QStringList words;
    QSet<QString> seen;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The loop runs one step past the end, so the end of the text closes the last word just as a
    // blank would.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n) {
            const char16_t c = text[i].unicode();
            if (c != u' ' && c != u'\t' && c != u'\u3000')
                continue;
        }
        if (i > start) {
            QString w = text.mid(start, i - start);
            // A repeated word narrows nothing but costs a clause over every field.
            if (!seen.contains(w)) {
                seen.insert(w);
                words << std::move(w);
            }
        }
        start = i + 1;
    }
    return words;
}

QString LimitKeywords(QStringList &words, int fieldCount) {
    QStringList notes;
    // With 20 fields this allows 900 / 20 = 45 words. The inner max avoids dividing by zero, and
    // the outer one keeps one word even above 900 fields.
    const int maxWords = std::max(1, kMaxKeywordValues / std::max(1, fieldCount));
    if (words.size() > maxWords) {
        words = words.mid(0, maxWords);
        notes << QStringLiteral("关键字太多，只按前 %1 个关键字查找。").arg(maxWords);
    }
    bool cut = false;
    for (QString &w : words)
        if (w.size() > kMaxKeywordLength) {
            w.truncate(kMaxKeywordLength);
            // Half a surrogate pair would match nothing.
            if (w.back().isHighSurrogate())
                w.chop(1);
            cut = true;
        }
    if (cut) {
        // Words that differed only after the cut are now equal, so the repeats are dropped again.
        words.removeDuplicates();
        notes << QStringLiteral("关键字太长，只按每个关键字的前 %1 个字查找。").arg(kMaxKeywordLength);
    }
    return notes.join(QLatin1Char('\n'));
}

QString EscapeLike(const QString &text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString ContainsPattern(const QString &word) {
    return QLatin1Char('%') + EscapeLike(word) + QLatin1Char('%');
}

SqlFilter BuildKeywordFilter(const QStringList &fields, const QStringList &words) {
    SqlFilter f;
    if (fields.isEmpty() || words.isEmpty())
        return f;
    QStringList groups;
    for (const QString &word : words) {
        const QString pattern = ContainsPattern(word);
        QStringList terms;
        for (const QString &field : fields) {
            terms << QStringLiteral("([%1] LIKE ? ESCAPE '\\')").arg(field);
            // Values are added in the order the placeholders appear, word by word and field by
            // field: two words over three fields give six. Changing the nesting of one means
            // changing the other.
            f.params.push_back(pattern);
        }
        groups << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    f.sql = groups.join(QStringLiteral(" AND "));
    return f;
}

SqlFilter KeywordSearchSQL(const QStringList &fields, const QString &text, const QString &classSQL,
                           int rightsLevel, bool inClass, const QString &orderBy, const QString &select) {
    QStringList words = SplitKeywords(text);
    LimitKeywords(words, static_cast<int>(fields.size()));
    SqlFilter f = BuildKeywordFilter(fields, words);
    if (f.isEmpty())
        return f;
    // The only bound values are those of the keywords, so classSQL must not bring "?" placeholders
    // of its own. The single arg call with all texts replaces the markers in one pass, so a "%1"
    // inside classSQL stays as it is.
    if (inClass && !classSQL.trimmed().isEmpty())
        f.sql = QStringLiteral("SELECT %1 FROM (%2) AS DERIVEDTBL WHERE ((DERIVEDTBL.RangeEdit < %3) AND %4)")
                    .arg(select, classSQL, QString::number(rightsLevel), f.sql);
    else
        f.sql = QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE ((RangeEdit < %2) AND %3)")
                    .arg(select, QString::number(rightsLevel), f.sql);
    f.sql += orderBy;
    return f;
}

} // namespace qv
