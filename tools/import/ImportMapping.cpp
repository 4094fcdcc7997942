/*
 * Keeps which source field feeds which contact field. The link is stored on the local side only:
 * LocalField::mapped holds an index into m_externals, and the fields still offered are worked out
 * from it by searching m_locals. Those indexes mean nothing for another source, so
 * setExternalFields() clears them before it matches captions anew. Callers then read the result as
 * source columns through columnOf() or mappedColumns().
 */
#include "ImportMapping.h"

#include <QHash>

namespace qv {

const char *keyFieldName(KeyField k) {
    // In the order of KeyField; KeyFieldCount itself is no valid argument.
    static const char *const names[KeyFieldCount] = {"ClientName", "Email",  "MobileTel",
                                                     "COTel",      "COName", "COAddress"};
    return names[k];
}

void ImportMapping::loadLocalFields(db::Connection &conn) {
    // The lock covers both queries, the column names and the captions.
    std::lock_guard lock(conn.lock());
    QHash<QString, QString> columns; // lower-case name -> name as the table has it
    for (const QString &c : conn.columnNames(QStringLiteral("CLIENTINFO")))
        columns.insert(c.toLower(), c);
    std::vector<LocalField> fields;
    for (const auto &row :
         conn.rows(QStringLiteral("SELECT CFIELDNAME.OldFieldName,CFIELDNAME.DisplayName FROM CFIELDNAME "
                                  "WHERE CFIELDNAME.IsLoad = 0 ORDER BY ViewSort"))) {
        const QString name = row[0].toString().trimmed().toLower();
        if (!columns.contains(name) || name == QLatin1String("clientid") || name == QLatin1String("isselect"))
            continue;
        fields.push_back({columns.value(name), row[1].toString(), -1});
    }
    setLocalFields(std::move(fields));
}

void ImportMapping::setLocalFields(std::vector<LocalField> fields) {
    m_locals = std::move(fields);
    for (auto &l : m_locals)
        l.mapped = -1;
}

void ImportMapping::setExternalFields(const std::vector<ImportField> &fields) {
    m_externals = fields;
    unmapAll();
    autoMap();
}

// Expects a real index: -1 would match a local field that is unmapped.
bool ImportMapping::isExternalMapped(int external) const {
    for (const auto &l : m_locals)
        if (l.mapped == external)
            return true;
    return false;
}

void ImportMapping::autoMap() {
    for (int e = 0; e < static_cast<int>(m_externals.size()); ++e) {
        if (isExternalMapped(e))
            continue;
        const QString caption = m_externals[e].caption.trimmed();
        for (auto &l : m_locals) {
            // A local field is used once: with two externals and two locals all called "Tel", 0
            // goes to 0 and 1 to 1; with one local the second external stays unmapped.
            if (l.mapped < 0 && l.displayName.trimmed() == caption) {
                l.mapped = e;
                break;
            }
        }
    }
}

void ImportMapping::unmapAll() {
    for (auto &l : m_locals)
        l.mapped = -1;
}

bool ImportMapping::map(int external, int local) {
    if (external < 0 || external >= static_cast<int>(m_externals.size()) || local < 0 ||
        local >= static_cast<int>(m_locals.size()))
        return false;
    for (auto &l : m_locals)
        if (l.mapped == external)
            l.mapped = -1; // one external field feeds one local field
    // Overwriting drops this field's former external, which unmappedExternals() then lists again.
    m_locals[static_cast<size_t>(local)].mapped = external;
    return true;
}

void ImportMapping::unmap(int local) {
    if (local >= 0 && local < static_cast<int>(m_locals.size()))
        m_locals[static_cast<size_t>(local)].mapped = -1;
}

std::vector<int> ImportMapping::unmappedExternals() const {
    std::vector<int> out;
    for (int e = 0; e < static_cast<int>(m_externals.size()); ++e)
        if (!isExternalMapped(e))
            out.push_back(e);
    return out;
}

int ImportMapping::columnOf(const QString &field) const {
    // Gives the source column, not the index: an external at index 1 may stand in column 2.
    for (const auto &l : m_locals)
        if (l.mapped >= 0 && l.field.compare(field, Qt::CaseInsensitive) == 0)
            return m_externals[static_cast<size_t>(l.mapped)].column;
    return -1;
}

std::vector<std::pair<QString, int>> ImportMapping::mappedColumns() const {
    std::vector<std::pair<QString, int>> out;
    for (const auto &l : m_locals)
        if (l.mapped >= 0)
            out.emplace_back(l.field, m_externals[static_cast<size_t>(l.mapped)].column);
    return out;
}

} // namespace qv
