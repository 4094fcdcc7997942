// The field mapping of the import wizard: the external fields of a source (ListViewOld), the local
// contact fields they can be mapped to (ListViewNew), and the mapping operations. No window here: the
// wizard's two lists are views of this model.
#pragma once

#include "Connection.h"
#include "ImportSource.h"

#include <QString>

#include <vector>

namespace qv {

// One row of ListViewNew: a CLIENTINFO column, its caption, and the external field mapped to it.
struct LocalField {
    QString field;       // CFIELDNAME.OldFieldName, as CLIENTINFO spells it
    QString displayName; // CFIELDNAME.DisplayName
    int mapped = -1;     // index into the external fields; -1 when unmapped
};

// The columns of the duplicate rules and the lookups, in the order of the key indexes.
enum KeyField { KeyClientName, KeyEmail, KeyMobileTel, KeyCOTel, KeyCOName, KeyCOAddress, KeyFieldCount };
const char *keyFieldName(KeyField k);

class ImportMapping {
public:
    // The local fields: the CFIELDNAME rows with IsLoad false by ViewSort, kept only when they name a
    // CLIENTINFO column (that name is what goes into the statements) other than the key ClientID and
    // the import's own IsSelect. Raises db::Error.
    void loadLocalFields(db::Connection &conn);
    void setLocalFields(std::vector<LocalField> fields);

    // A new source: every local field unmapped, every external field offered, then autoMap().
    void setExternalFields(const std::vector<ImportField> &fields);

    // "自动映射": each unmapped external field whose trimmed caption equals the trimmed caption of a
    // still unmapped local field is mapped to it.
    void autoMap();
    // "取消映射": every mapping goes.
    void unmapAll();
    // Dragging an external field onto a local one; the local field's former external field returns.
    bool map(int external, int local);
    // Dragging a local field back onto ListViewOld.
    void unmap(int local);

    const std::vector<ImportField> &externals() const { return m_externals; }
    const std::vector<LocalField> &locals() const { return m_locals; }
    // The external fields still offered (ListViewOld), in source order.
    std::vector<int> unmappedExternals() const;
    bool isExternalMapped(int external) const;

    // The source column mapped to a CLIENTINFO column (case-insensitive name), -1 when none.
    int columnOf(const QString &field) const;
    int keyColumn(KeyField k) const { return columnOf(QLatin1String(keyFieldName(k))); }
    // (local field, source column) of every mapped field, in ListViewNew order.
    std::vector<std::pair<QString, int>> mappedColumns() const;

private:
    std::vector<ImportField> m_externals;
    std::vector<LocalField> m_locals;
};

} // namespace qv
