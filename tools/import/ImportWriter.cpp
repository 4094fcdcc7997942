#include "ImportWriter.h"

#include "Uclass.h"
#include "Umanage.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qv {
namespace {

// Text columns compare without letter case (COLLATE NOCASE: ASCII letters only), so do the lookups.
QString foldKey(const QString &s) {
    QString out = s;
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

QVariant textOrNull(const QString &s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// How a mapped column takes its cell.
enum class Kind { Text, ClassView, Date, InputDate, Memo, TextColor, RangeEdit };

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

bool toInteger(const QString &text, qint64 &value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// The value a mapped column gets in a new row (null QVariant: NULL).
QVariant insertValue(Kind kind, const QString &cell, const QDate &today) {
    const QString t = cell.trimmed();
    switch (kind) {
    case Kind::ClassView:
        return t.isEmpty() ? UnclassifiedClassView() : t;
    case Kind::Date:
        return textOrNull(ImportDateText(t));
    case Kind::InputDate: {
        const QString d = ImportDateText(t);
        return d.isEmpty() ? db::dateText(today) : d;
    }
    case Kind::Memo:
        return textOrNull(memoText(cell));
    case Kind::TextColor: {
        qint64 v = 0;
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
    const QString t = cell.trimmed();
    switch (kind) {
    case Kind::ClassView:
        return t.isEmpty() ? existing : QVariant(t);
    case Kind::Date:
    case Kind::InputDate: {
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
        if (imported.trimmed().isEmpty())
            return existing;
        if (mode == DuplicateMode::Update)
            return imported;
        if (imported == old)
            return existing;
        return old.isEmpty() ? imported : old + QLatin1Char(',') + imported;
    }
    case Kind::Text:
        break;
    }
    if (t.isEmpty())
        return existing;
    return mode == DuplicateMode::Update ? t : MergeFieldText(existing.toString(), t);
}

// The lookup terms of a row: per ticked rule with a non-empty value, in the order ClientName,
// MobileTel, Email, COName, COAddress, COTel.
constexpr KeyField kLookupOrder[] = {KeyClientName, KeyMobileTel, KeyEmail,
                                     KeyCOName,     KeyCOAddress, KeyCOTel};

void clearSelection(db::Connection &conn) {
    conn.exec(QStringLiteral("UPDATE CLIENTINFO SET IsSelect = 0 WHERE (1=1)"));
}

QString failureText(const std::exception &e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- duplicate rules ----

DuplicateLists FindDuplicates(db::Connection &conn, const ImportTable &table, const ImportMapping &mapping,
                              const DuplicateRules &rules) {
    DuplicateLists lists;
    const int nameColumn = mapping.keyColumn(KeyClientName);
    if (nameColumn < 0)
        return lists;
    std::array<int, KeyFieldCount> columns{};
    bool anyRule = false;
    for (int k = 0; k < KeyFieldCount; ++k) {
        columns[k] = rules.check[k] ? mapping.keyColumn(static_cast<KeyField>(k)) : -1;
        anyRule = anyRule || columns[k] >= 0;
    }
    std::array<QSet<QString>, KeyFieldCount> stored;
    if (!rules.noCheck && anyRule) {
        std::lock_guard lock(conn.lock());
        db::Statement q(
            conn, QStringLiteral("SELECT ClientName,COTel,Email,MobileTel,COName,COAddress FROM CLIENTINFO"));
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
                duplicate = !v.isEmpty() && stored[k].contains(foldKey(v));
            }
        }
        (duplicate ? lists.duplicateRows : lists.newRows).push_back(r);
    }
    return lists;
}

QString MergeFieldText(const QString &existing, const QString &imported) {
    if (existing.isEmpty())
        return imported;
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

QString ImportDateText(const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // A date with a time of day ("2024-03-05 08:00:00", "2024-03-05T08:00") keeps its date.
    static const QRegularExpression timePart(QStringLiteral("[ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d*)?)?$"));
    t.remove(timePart);
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = ymd.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? db::dateText(d) : QString();
}

// ---- key index ----

ContactKeyIndex::ContactKeyIndex(db::Connection &conn) {
    std::lock_guard lock(conn.lock());
    db::Statement q(
        conn, QStringLiteral("SELECT rowid, ClientID, ClientName, Email, MobileTel, COTel, COName, COAddress "
                             "FROM CLIENTINFO ORDER BY rowid"));
    while (q.step()) {
        std::array<QString, KeyFieldCount> keys;
        for (int k = 0; k < KeyFieldCount; ++k)
            keys[k] = q.text(2 + k);
        add(q.integer(0), q.text(1), keys);
    }
}

void ContactKeyIndex::add(qint64 rowid, const QString &clientID,
                          const std::array<QString, KeyFieldCount> &keys) {
    Row row;
    row.rowid = rowid;
    for (int k = 0; k < KeyFieldCount; ++k) {
        row.keys[k] = foldKey(keys[k]);
        if (!row.keys[k].isEmpty()) {
            auto &ids = m_byKey[k][row.keys[k]];
            ids.insert(std::upper_bound(ids.begin(), ids.end(), rowid), rowid);
        }
    }
    m_rows.insert(foldKey(clientID), row);
    m_ids.insert(rowid, clientID);
}

void ContactKeyIndex::setKey(const QString &clientID, KeyField k, const QString &value) {
    auto it = m_rows.find(foldKey(clientID));
    if (it == m_rows.end())
        return;
    const QString key = foldKey(value);
    QString &old = it->keys[k];
    if (old == key)
        return;
    if (!old.isEmpty()) {
        auto &ids = m_byKey[k][old];
        ids.erase(std::remove(ids.begin(), ids.end(), it->rowid), ids.end());
        if (ids.empty())
            m_byKey[k].remove(old);
    }
    old = key;
    if (!key.isEmpty()) {
        auto &ids = m_byKey[k][key];
        ids.insert(std::upper_bound(ids.begin(), ids.end(), it->rowid), it->rowid);
    }
}

QString ContactKeyIndex::find(const std::vector<std::pair<KeyField, QString>> &terms) const {
    qint64 best = -1;
    for (const auto &[k, value] : terms) {
        const auto it = m_byKey[k].constFind(foldKey(value));
        if (it != m_byKey[k].constEnd() && !it->empty() && (best < 0 || it->front() < best))
            best = it->front();
    }
    return best < 0 ? QString() : m_ids.value(best);
}

// ---- identifiers ----

QString ClientIDSequence::stepped(const QString &id) {
    qsizetype start = id.size();
    while (start > 0 && id[start - 1].isDigit())
        --start;
    const qsizetype width = id.size() - start;
    if (width == 0)
        return id + QStringLiteral("0001");
    // The whole trailing number is stepped: stepping only its last four digits would wrap 09999 to
    // 00000 and make every later row search through the identifiers already taken.
    const qint64 number = id.mid(start).toLongLong() + 1;
    return id.left(start) + QStringLiteral("%1").arg(number, static_cast<int>(width), 10, QLatin1Char('0'));
}

QString ClientIDSequence::next() {
    m_last = m_last.isEmpty() ? NewClientID(m_conn, QStringLiteral("KH"), m_today) : stepped(m_last);
    m_last = GetFreeClientID(m_conn, m_last);
    return m_last;
}

// ---- spreadsheet and text rows ----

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
    for (const auto &m : mapped)
        kinds.push_back(kindOf(m.first));
    const int total = static_cast<int>(newRows.size() + duplicateRows.size());
    int done = 0;
    auto step = [&] {
        ++done;
        if (progress && !progress(done, total))
            result.aborted = true;
        return !result.aborted;
    };

    try {
        db::Transaction tx(conn);
        clearSelection(conn);
        std::unique_ptr<ContactKeyIndex> index;
        if (!duplicateRows.empty())
            index = std::make_unique<ContactKeyIndex>(conn);
        std::array<int, KeyFieldCount> keyColumns{};
        for (int k = 0; k < KeyFieldCount; ++k)
            keyColumns[k] = mapping.keyColumn(static_cast<KeyField>(k));

        // New rows: one statement for all of them.
        {
            QStringList columns{QStringLiteral("\"ClientID\""), QStringLiteral("\"InputDate\""),
                                QStringLiteral("\"IsSelect\""), QStringLiteral("\"RangeEdit\"")};
            const bool classViewMapped = mapping.columnOf(QStringLiteral("ClassView")) >= 0;
            if (!classViewMapped)
                columns << QStringLiteral("\"ClassView\"");
            // InputDate and RangeEdit have their places already; a mapped one fills them.
            int inputDateAt = -1, rangeEditAt = -1;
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
            for (int r : newRows) {
                if (result.aborted)
                    break;
                if (table.cell(r, nameColumn).trimmed().isEmpty()) {
                    step();
                    continue;
                }
                const QString id = ids.next();
                db::Params values{
                    id,
                    inputDateAt >= 0
                        ? insertValue(Kind::InputDate, table.cell(r, mapped[inputDateAt].second), today)
                        : QVariant(db::dateText(today)),
                    1,
                    rangeEditAt >= 0
                        ? insertValue(Kind::RangeEdit, table.cell(r, mapped[rangeEditAt].second), today)
                        : QVariant(0)};
                if (!classViewMapped)
                    values.push_back(UnclassifiedClassView());
                for (int i : extra)
                    values.push_back(insertValue(kinds[i], table.cell(r, mapped[i].second), today));
                insert.bindAll(values);
                insert.step();
                insert.reset();
                if (index) {
                    std::array<QString, KeyFieldCount> keys;
                    for (int k = 0; k < KeyFieldCount; ++k)
                        if (keyColumns[k] >= 0)
                            keys[k] = table.cell(r, keyColumns[k]).trimmed();
                    index->add(conn.lastInsertId(), id, keys);
                }
                ++result.added;
                step();
            }
        }

        // Duplicates: the earliest stored row matching the row's ticked rules takes the mapped values.
        if (!duplicateRows.empty() && !result.aborted && !mapped.empty()) {
            QStringList selectCols, setCols;
            for (const auto &m : mapped) {
                selectCols << quoted(m.first);
                setCols << quoted(m.first) + QStringLiteral(" = ?");
            }
            db::Statement read(conn, QStringLiteral("SELECT %1 FROM CLIENTINFO WHERE ClientID = ?")
                                         .arg(selectCols.join(QLatin1Char(','))));
            db::Statement write(
                conn, QStringLiteral("UPDATE CLIENTINFO SET %1, \"IsSelect\" = 1 WHERE ClientID = ?")
                          .arg(setCols.join(QLatin1Char(','))));
            for (int r : duplicateRows) {
                if (result.aborted)
                    break;
                std::vector<std::pair<KeyField, QString>> terms;
                for (KeyField k : kLookupOrder) {
                    if (!rules[k] || keyColumns[k] < 0)
                        continue;
                    const QString v = table.cell(r, keyColumns[k]).trimmed();
                    if (!v.isEmpty())
                        terms.emplace_back(k, v);
                }
                const QString id = terms.empty() ? QString() : index->find(terms);
                if (id.isEmpty()) {
                    ++result.notFound;
                    step();
                    continue;
                }
                read.bindAll({id});
                if (!read.step()) {
                    read.reset();
                    ++result.notFound;
                    step();
                    continue;
                }
                db::Params values;
                for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                    values.push_back(
                        updateValue(kinds[i], table.cell(r, mapped[i].second), read.value(i), mode));
                read.reset();
                values.push_back(id);
                write.bindAll(values);
                write.step();
                write.reset();
                for (int i = 0; i < static_cast<int>(mapped.size()); ++i)
                    for (int k = 0; k < KeyFieldCount; ++k)
                        if (mapped[i].first.compare(QLatin1String(keyFieldName(static_cast<KeyField>(k))),
                                                    Qt::CaseInsensitive) == 0)
                            index->setKey(id, static_cast<KeyField>(k), values[i].toString());
                ++result.updated;
                step();
            }
        }
        tx.commit();
    } catch (const std::exception &e) {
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
    CardColumnCount
};
const char *const kCardColumns[CardColumnCount] = {
    "Email",       "COName", "MobileTel", "COTel", "HomeTel",    "COFax",     "QQ",        "COAddress",
    "HomeAddress", "COWeb",  "Remark",    "MSN",   "COHeadship", "ClassView", "ClientSex", "Birthday"};

std::array<QString, CardColumnCount> cardValues(const TVCard &c) {
    std::array<QString, CardColumnCount> v;
    v[CardEmail] = c.email;
    v[CardCOName] = c.organisation;
    v[CardMobileTel] = c.mobilePhone;
    v[CardCOTel] = c.workPhone;
    v[CardHomeTel] = c.homePhone;
    v[CardCOFax] = c.fax;
    v[CardQQ] = c.qq;
    v[CardCOAddress] = c.workAddress.street;
    v[CardHomeAddress] = c.homeAddress.street;
    v[CardCOWeb] = c.url;
    v[CardRemark] = c.note;
    v[CardMSN] = c.msn;
    v[CardCOHeadship] = c.title;
    v[CardClassView] = c.groups;
    v[CardClientSex] = c.gender;
    v[CardBirthday] = c.birthday.isValid() ? db::dateText(c.birthday) : QString();
    for (QString &s : v)
        if (s.trimmed().isEmpty())
            s.clear();
    return v;
}

} // namespace

VCardImporter::VCardImporter(db::Connection &conn, const DuplicateRules &rules, const QDate &today)
    : m_conn(conn), m_rules(rules), m_today(today), m_ids(conn, today) {}

VCardImporter::~VCardImporter() = default;

QString VCardImporter::insertCard(const TVCard &card) {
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
    const QString id = m_ids.next();
    const auto values = cardValues(card);
    db::Params params{id, db::dateText(m_today), 1, 0, card.clientName()};
    for (const QString &v : values)
        params.push_back(textOrNull(v));
    m_insert->bindAll(params);
    m_insert->step();
    m_insert->reset();
    if (m_index)
        m_index->add(m_conn.lastInsertId(), id,
                     {card.clientName(), values[CardEmail], values[CardMobileTel], values[CardCOTel],
                      values[CardCOName], values[CardCOAddress]});
    return id;
}

bool VCardImporter::ImportVCardContact(const TVCard &card, bool noCheck) {
    if (noCheck) {
        insertCard(card);
        return true;
    }
    if (!m_index)
        m_index = std::make_unique<ContactKeyIndex>(m_conn);
    const auto values = cardValues(card);
    const QString name = card.clientName();
    const std::pair<KeyField, QString> candidates[] = {
        {KeyClientName, name.trimmed().isEmpty() ? QString() : name},
        {KeyMobileTel, values[CardMobileTel]},
        {KeyEmail, values[CardEmail]},
        {KeyCOName, values[CardCOName]},
        {KeyCOAddress, values[CardCOAddress]},
        {KeyCOTel, values[CardCOTel]}};
    std::vector<std::pair<KeyField, QString>> terms;
    for (const auto &c : candidates)
        if (m_rules[c.first] && !c.second.isEmpty())
            terms.push_back(c);
    const QString id = terms.empty() ? QString() : m_index->find(terms);
    if (id.isEmpty()) {
        insertCard(card);
        return true;
    }

    // The stored row is overwritten with every non-empty value of the card, whatever the mode. A card
    // without a name (matched by its mobile number, say) leaves the stored name: an empty value never
    // erases a stored one.
    const bool hasName = !name.trimmed().isEmpty();
    quint32 mask = hasName ? 1u << CardColumnCount : 0;
    db::Params params;
    if (hasName)
        params.push_back(name);
    for (int i = 0; i < CardColumnCount; ++i)
        if (!values[i].isEmpty()) {
            mask |= 1u << i;
            params.push_back(values[i]);
        }
    params.push_back(id);
    std::shared_ptr<db::Statement> &stmt = m_updates[mask];
    if (!stmt) {
        QString sets = QStringLiteral("IsSelect = 1");
        if (hasName)
            sets += QStringLiteral(", ClientName = ?");
        for (int i = 0; i < CardColumnCount; ++i)
            if (mask & (1u << i))
                sets += QStringLiteral(", %1 = ?").arg(QLatin1String(kCardColumns[i]));
        stmt = std::make_shared<db::Statement>(
            m_conn, QStringLiteral("UPDATE CLIENTINFO SET %1 WHERE ClientID = ?").arg(sets));
    }
    stmt->bindAll(params);
    stmt->step();
    stmt->reset();
    if (hasName)
        m_index->setKey(id, KeyClientName, name);
    const std::pair<KeyField, CardColumn> keyed[] = {{KeyEmail, CardEmail},
                                                     {KeyMobileTel, CardMobileTel},
                                                     {KeyCOTel, CardCOTel},
                                                     {KeyCOName, CardCOName},
                                                     {KeyCOAddress, CardCOAddress}};
    for (const auto &[k, c] : keyed)
        if (!values[c].isEmpty())
            m_index->setKey(id, k, values[c]);
    return false;
}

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
            VCardImporter importer(conn, rules, today);
            QStringList lines;
            TVCard card;
            int done = 0;
            while (reader.nextCard(lines)) {
                card.parse(lines);
                if (importer.ImportVCardContact(card, rules.noCheck))
                    ++result.added;
                else
                    ++result.updated;
                if (progress && !progress(++done, 0)) {
                    result.aborted = true;
                    break;
                }
            }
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
    try {
        db::Transaction tx(conn);
        const QVariant caption =
            conn.scalar(QStringLiteral("SELECT Caption FROM CLASS WHERE ID = ?"), {classID});
        if (!caption.isValid()) {
            message = QStringLiteral("分组不存在（编号 %1）").arg(classID);
            return false;
        }
        const QString name = caption.toString();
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
            if (!isLinked) {
                link.bindAll({classID, id});
                link.step();
                link.reset();
            }
            QStringList items = ClassViewItems(view);
            items.removeAll(UnclassifiedClassView());
            bool has = false;
            for (const QString &it : items)
                has = has || equalsNoCase(it, name);
            if (!has)
                items << name;
            const QString newView = items.join(QLatin1Char('/'));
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
        message = QStringLiteral("执行成功！");
        return true;
    } catch (const std::exception &e) {
        message = failureText(e);
        return false;
    }
}

} // namespace qv
