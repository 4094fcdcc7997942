// The list view ListViewM as an owner-data list: it shows the window's list of TCRcord items (name
// and sex icon) without copying them, finds items by the start of their name, and drags the selected
// contacts onto the class tree.
#pragma once

#include "Umain.h"

#include <QAbstractListModel>
#include <QIcon>

#include <vector>

namespace qv {

// The sex icon of a list item: 1 "男", 0 "女", 2 anything else.
QIcon SexIcon(int sex);
int SexIconIndex(const QString &sex);

class TListRecordsModel : public QAbstractListModel {
    Q_OBJECT
public:
    TListRecordsModel(std::vector<TCRcord> *records, QObject *parent = nullptr);

    // The list changed: count and items are read again.
    void recordsChanged();
    // ListViewMData: the record of an item; indexes beyond the list give nothing.
    const TCRcord *record(int index) const;
    // ListViewMDataFind: the next item from `start` (wrapping at the end) whose name begins with
    // (partial) or equals the text; -1 when none.
    int findItem(const QString &text, int start, bool partial) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    std::vector<TCRcord> *m_records;
    mutable QIcon m_icons[3];
};

} // namespace qv
