/*
 * Presents a Dataset to Qt views by turning its signals into model notifications and answering
 * reads straight from it. No cell values are kept here; the model holds just the captions, so
 * views see the dataset's current rows, pending edit included. The dataset must follow
 * aboutToChange with changed, since the two open and close one model reset.
 */
#include "DatasetModel.h"

namespace qv::db {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_ds(dataset) {
    connect(m_ds, &Dataset::aboutToChange, this, [this] { beginResetModel(); });
    connect(m_ds, &Dataset::changed, this, [this] { endResetModel(); });
    connect(m_ds, &Dataset::rowChanged, this, [this](int row) {
        // A dataset with no current row has the index -1, which has no cells to repaint.
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_ds, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(m_ds, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
}

void DatasetModel::setCaption(const QString &field, const QString &caption) {
    // Stored under the lower-case name, so a caption can be set before the dataset has fields; the
    // header signal is then skipped.
    m_captions.insert(field.toLower(), caption);
    const int col = m_ds->fieldIndex(field);
    if (col >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

// Cells have no children, so a valid parent gives 0.
int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_ds->recordCount(); }
int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_ds->fieldCount(); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        QVariant v = m_ds->valueAt(index.row(), index.column());
        // Views display text, while editors get the value with its type.
        return role == Qt::DisplayRole ? QVariant(v.toString()) : v;
    }
    return styleData ? styleData(index.row(), index.column(), role) : QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_ds->fieldCount())
        return {};
    const QString name = m_ds->fieldName(section);
    return m_captions.value(name.toLower(), name);
}

} // namespace qv::db
