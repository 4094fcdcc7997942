// A Qt item model over a Dataset, for grids and lists: one row per fetched row, one column per field.
#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>

namespace qv::db {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_ds; }
    // Header caption of a field (by name); fields without one show their name.
    void setCaption(const QString &field, const QString &caption);
    bool hasCaption(const QString &field) const { return m_captions.contains(field.toLower()); }
    // Extra roles (colours, fonts) come from a callback, so views can style rows without subclassing.
    std::function<QVariant(int row, int col, int role)> styleData;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Dataset *m_ds;
    QHash<QString, QString> m_captions;
};

} // namespace qv::db
