/*
 * Reads, searches, saves, deletes and exports the entries of the DIARY table. Day lists and
 * searches return short items; LoadDiaryEntry returns the full entry, which SaveDiaryEntry writes
 * back and the export reuses. The reading queries share one visibility condition, bound to the
 * caller's rights level. The password functions work on an entry in memory, so a new or cleared
 * password reaches the table only through SaveDiaryEntry. Saving and deleting write their log line
 * inside the same transaction.
 */
#include "DiaryStore.h"

#include "PasswordHash.h"
#include "Umanage.h"
#include "Uscramble.h"

#include <QSaveFile>
#include <QTextDocument>
#include <QUuid>

namespace qv {
namespace {

// Columns of a list line; visibility as for contacts (a missing range counts as 0).
const QString kItemColumns = QStringLiteral("ID, Wtime, Subject, Issafe");
// The placeholder takes the rights level, so parameters must follow the order of the conditions.
// The comparison is strict: level 2 shows ranges below 2, and an entry without a range needs at
// least level 1.
const QString kVisible = QStringLiteral("(COALESCE(RangeRefer, 0) < ?)");

// Tries the form with a blank between date and time first, then ISO with a T. A null or unreadable
// value gives an invalid time, which SaveDiaryEntry stores as NULL.
QDateTime readTime(const QVariant &v) {
    QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t;
}

// Reads columns by position, so the query must select them in the order of kItemColumns.
std::vector<TDiaryItem> readItems(db::Connection &conn, const QString &sql, const db::Params &params) {
    std::vector<TDiaryItem> out;
    for (const auto &r : conn.rows(sql, params))
        out.push_back({r[0].toString(), readTime(r[1]), r[2].toString(), r[3].toInt() != 0});
    return out;
}

// SaveDiaryEntry stores the page as UTF-8 bytes; a value held as text is accepted as well.
QString docText(const QVariant &v) {
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

QString esc(const QString &s) {
    return s.toHtmlEscaped();
}

// The body of a stored page: what lies between <body ...> and </body>, else the whole text.
QString bodyOf(const QString &html) {
    const int open = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const int start = open < 0 ? -1 : html.indexOf(QLatin1Char('>'), open);
    const int end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    // A missing closing tag gives end = -1 and so also falls back to the whole text. With the
    // opening tag's bracket at index 7 and the closing tag at 10, the result is the two characters
    // at 8 and 9.
    if (start < 0 || end < start)
        return html;
    return html.mid(start + 1, end - start - 1);
}

QString headLine(const TDiaryEntry &e) {
    QString line = e.Wtime.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QLatin1String("  ") + e.Subject;
    QStringList extra;
    const QStringList &weather = DiaryWeatherNames();
    // A weather number outside the name list is left out of the line rather than used as an index.
    if (e.Weather >= 0 && e.Weather < weather.size())
        extra << QStringLiteral("天气：") + weather[e.Weather];
    if (!e.Mode.isEmpty())
        extra << QStringLiteral("心情：") + e.Mode;
    if (!e.Type.isEmpty())
        extra << QStringLiteral("分类：") + e.Type;
    if (!extra.isEmpty())
        line += QLatin1String("  (") + extra.join(QLatin1String("  ")) + QLatin1Char(')');
    return line;
}

const QString kPrivateText = QStringLiteral("（加密日记，内容未导出）");

} // namespace

const QStringList &DiaryWeatherNames() {
    static const QStringList names{QStringLiteral("晴"),   QStringLiteral("多云"), QStringLiteral("阴"),
                                   QStringLiteral("小雨"), QStringLiteral("大雨"), QStringLiteral("雷阵雨"),
                                   QStringLiteral("雪"),   QStringLiteral("雾"),   QStringLiteral("大风")};
    return names;
}

// The time part resolves only seconds; the 12 hex digits from a random UUID keep apart entries
// made within the same second.
QString NewDiaryID() {
    return QStringLiteral("RJ-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss-")) +
           QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The first ten characters of Wtime are its date, so DISTINCT leaves one row for each day with a
// visible entry. Text that is no valid date is skipped.
QList<QDate> DiaryDays(db::Connection &conn, int rightsLevel) {
    QList<QDate> out;
    const auto rows =
        conn.rows(QStringLiteral("SELECT DISTINCT substr(Wtime, 1, 10) AS D FROM DIARY WHERE ") + kVisible +
                      QStringLiteral(" AND Wtime IS NOT NULL ORDER BY D"),
                  {rightsLevel});
    for (const auto &r : rows) {
        const QDate d = QDate::fromString(r[0].toString(), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            out << d;
    }
    return out;
}

std::vector<TDiaryItem> DiaryEntriesOfDay(db::Connection &conn, const QDate &day, int rightsLevel) {
    return readItems(conn,
                     QStringLiteral("SELECT ") + kItemColumns + QStringLiteral(" FROM DIARY WHERE ") +
                         kVisible + QStringLiteral(" AND substr(Wtime, 1, 10) = ? ORDER BY Wtime, ID"),
                     {rightsLevel, db::dateText(day)});
}

std::vector<TDiaryItem> SearchDiary(db::Connection &conn, const QString &text, int rightsLevel) {
    std::vector<TDiaryItem> out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    // The stored page holds markup: LIKE only narrows, the text itself decides.
    QString like = t;
    // The backslash has to be escaped first, otherwise the ones added for % and _ would be
    // doubled. 50%_ becomes 50\%\_ and matches literally.
    like.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    like = QLatin1Char('%') + like + QLatin1Char('%');
    // A private entry can be found by its subject only; its page is left out here and again in the
    // check below.
    const auto rows =
        conn.rows(QStringLiteral("SELECT ID, Wtime, Subject, Issafe, Doc FROM DIARY WHERE ") + kVisible +
                      QStringLiteral(" AND (Subject LIKE ? ESCAPE '\\' OR (COALESCE(Issafe, 0) = 0 AND "
                                     "CAST(Doc AS TEXT) LIKE ? ESCAPE '\\')) ORDER BY Wtime DESC, ID"),
                  {rightsLevel, like, like});
    for (const auto &r : rows) {
        const bool safe = r[3].toInt() != 0;
        const QString subject = r[2].toString();
        // LIKE also hits markup: a search for span finds pages that merely use that tag, and the
        // plain text test drops them.
        if (subject.contains(t, Qt::CaseInsensitive) ||
            (!safe && DiaryPlainText(docText(r[4])).contains(t, Qt::CaseInsensitive)))
            out.push_back({r[0].toString(), readTime(r[1]), subject, safe});
    }
    return out;
}

// An unknown ID and an entry above the rights level both give nullopt, so the caller cannot tell
// them apart. Pword and Phint come back in their stored form, for DiaryPasswordMatches and
// DiaryHint.
std::optional<TDiaryEntry> LoadDiaryEntry(db::Connection &conn, const QString &id, int rightsLevel) {
    const auto rows =
        conn.rows(QStringLiteral("SELECT ID, Wtime, Subject, Type, Mode, Weather, Doc, Issafe, Pword, "
                                 "Phint, RangeRefer FROM DIARY WHERE ID = ? AND ") +
                      kVisible,
                  {id, rightsLevel});
    if (rows.empty())
        return std::nullopt;
    const auto &r = rows.front();
    TDiaryEntry e;
    e.ID = r[0].toString();
    e.Wtime = readTime(r[1]);
    e.Subject = r[2].toString();
    e.Type = r[3].toString();
    e.Mode = r[4].toString();
    e.Weather = r[5].toInt();
    e.Doc = docText(r[6]);
    e.Issafe = r[7].toInt() != 0;
    e.Pword = r[8].toString();
    e.Phint = r[9].toString();
    e.RangeRefer = r[10].toInt();
    return e;
}

void SaveDiaryEntry(db::Connection &conn, const TDiaryEntry &e) {
    // The order matches the columns from Wtime to RangeRefer in both statements below; a new
    // column has to be added in all three places. Password and hint become NULL when the entry is
    // not private.
    const db::Params values{e.Wtime.isValid() ? db::dateTimeText(e.Wtime) : QVariant(),
                            e.Subject.left(255),
                            e.Type.left(255),
                            e.Mode.left(255),
                            e.Weather,
                            e.Doc.toUtf8(),
                            e.Issafe ? 1 : 0,
                            e.Issafe ? QVariant(e.Pword) : QVariant(),
                            e.Issafe ? QVariant(e.Phint) : QVariant(),
                            e.RangeRefer};
    db::Transaction tr(conn);
    db::Params update = values;
    update.push_back(e.ID);
    const int changed =
        conn.exec(QStringLiteral("UPDATE DIARY SET Wtime = ?, Subject = ?, Type = ?, Mode = ?, "
                                 "Weather = ?, Doc = ?, Issafe = ?, Pword = ?, Phint = ?, "
                                 "RangeRefer = ? WHERE ID = ?"),
                  update);
    // No changed row means the ID is not in the table yet, so the entry is inserted. The ID is the
    // last parameter of the update but the first of the insert.
    if (changed == 0) {
        db::Params insert{e.ID};
        insert.insert(insert.end(), values.begin(), values.end());
        conn.exec(
            QStringLiteral("INSERT INTO DIARY(ID, Wtime, Subject, Type, Mode, Weather, Doc, Issafe, Pword, "
                           "Phint, RangeRefer) VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
            insert);
    }
    WriteXLog(conn,
              (changed == 0 ? QStringLiteral("添加了一篇日记\"%1\"") : QStringLiteral("编辑了一篇日记\"%1\""))
                  .arg(e.Subject));
    tr.commit();
}

bool DeleteDiaryEntry(db::Connection &conn, const QString &id) {
    db::Transaction tr(conn);
    // The subject is read before the delete because the log line needs it afterwards. For an
    // unknown ID nothing is logged and the result is false.
    const QString subject =
        conn.scalar(QStringLiteral("SELECT Subject FROM DIARY WHERE ID = ?"), {id}).toString();
    const bool removed = conn.exec(QStringLiteral("DELETE FROM DIARY WHERE ID = ?"), {id}) > 0;
    if (removed)
        WriteXLog(conn, QStringLiteral("删除了一篇日记\"%1\"").arg(subject));
    tr.commit();
    return removed;
}

// The password is kept only as a hash, but the hint is scrambled reversibly so that DiaryHint can
// show it again.
void SetDiaryPassword(TDiaryEntry &entry, const QString &password, const QString &hint) {
    entry.Issafe = true;
    entry.Pword = hashPassword(password);
    entry.Phint = ScrambleText(hint);
}

void ClearDiaryPassword(TDiaryEntry &entry) {
    entry.Issafe = false;
    entry.Pword.clear();
    entry.Phint.clear();
}

// An entry that is not private matches whatever password is given.
bool DiaryPasswordMatches(const TDiaryEntry &entry, const QString &password) {
    return !entry.Issafe || verifyPassword(password, entry.Pword);
}

QString DiaryHint(const TDiaryEntry &entry) {
    try {
        return UnscrambleText(entry.Phint);
    } catch (const ScrambleError &) {
        // A hint that cannot be unscrambled is shown as empty instead of passing the exception to
        // the caller.
        return {};
    }
}

// Qt's rich text parser removes the tags and turns entities into characters, so the search and the
// text export see what a reader sees.
QString DiaryPlainText(const QString &html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// Returns the number of entries written, or -1 with error set. With no matching entry the file is
// still written and the result is 0. Private entries appear with their head line and a fixed note
// in place of the page.
int ExportDiary(db::Connection &conn, int rightsLevel, const TDiaryExport &what, const QString &path,
                QString &error) {
    std::vector<TDiaryEntry> entries;
    try {
        QString sql = QStringLiteral("SELECT ID FROM DIARY WHERE ") + kVisible;
        db::Params params{rightsLevel};
        if (!what.all) {
            // Dates written year first sort as text in date order, and both ends are included.
            // Entries without a time fail this comparison, so they appear only when everything is
            // exported.
            sql += QStringLiteral(" AND substr(Wtime, 1, 10) >= ? AND substr(Wtime, 1, 10) <= ?");
            params.push_back(db::dateText(what.from));
            params.push_back(db::dateText(what.to));
        }
        sql += QStringLiteral(" ORDER BY Wtime, ID");
        // All entries are in memory before the file is opened, so a database error leaves an
        // existing file untouched. An entry that can no longer be loaded is skipped.
        for (const auto &r : conn.rows(sql, params))
            if (auto e = LoadDiaryEntry(conn, r[0].toString(), rightsLevel))
                entries.push_back(std::move(*e));
    } catch (const std::exception &ex) {
        error = QString::fromUtf8(ex.what());
        return -1;
    }

    QString out;
    if (what.html) {
        out = QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>日记</title></head><body>\n");
        for (const TDiaryEntry &e : entries) {
            out += QStringLiteral("<h3>") + esc(headLine(e)) + QStringLiteral("</h3>\n");
            // Doc is a complete page of its own, so only its body goes into the surrounding page.
            // It is already markup and is not escaped, unlike the plain text of the head line.
            out += e.Issafe ? QStringLiteral("<p>") + esc(kPrivateText) + QStringLiteral("</p>\n")
                            : QStringLiteral("<div>") + bodyOf(e.Doc) + QStringLiteral("</div>\n");
            out += QStringLiteral("<hr>\n");
        }
        out += QStringLiteral("</body></html>\n");
    } else {
        for (const TDiaryEntry &e : entries) {
            out += headLine(e) + QLatin1Char('\n');
            out += (e.Issafe ? kPrivateText : DiaryPlainText(e.Doc)) + QLatin1Char('\n');
            out += QStringLiteral("----------------------------------------\n");
        }
    }

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = f.errorString();
        return -1;
    }
    // QSaveFile remembers a failed write and reports it in commit(), so the result is checked
    // there. The target file is replaced only when commit() succeeds.
    f.write(out.toUtf8());
    if (!f.commit()) {
        error = f.errorString();
        return -1;
    }
    return static_cast<int>(entries.size());
}

int DeleteAllDiary(db::Connection &conn) {
    db::Transaction tr(conn);
    const int n = conn.exec(QStringLiteral("DELETE FROM DIARY"));
    // Here the log line is mandatory: if it cannot be written, the exception leaves before
    // commit().
    if (!WriteXLog(conn, QStringLiteral("删除了全部日记,共%1篇").arg(n)))
        throw db::Error(QStringLiteral("XLOG"));
    tr.commit();
    return n;
}

} // namespace qv
