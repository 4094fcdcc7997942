/*
 * Feeds a Qt view from a vector of records that the model only points to, so painting, searching
 * and dragging read the vector as it is at that moment. Painting and dragging fetch a record
 * through record(), which checks the row; findItem() walks the vector itself and also serves
 * match(). Code that changes the vector must call recordsChanged() afterwards, or the views go on
 * with the old row count. The drawn sex icons are cached in the model.
 */
#include "UListRecords.h"

#include "UGrid.h"

#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace qv {

// Blanks around the text do not count; an empty text gives 2 like any other unknown one.
int SexIconIndex(const QString &sex) {
    const QString s = sex.trimmed();
    if (s == QStringLiteral("男"))
        return 1;
    if (s == QStringLiteral("女"))
        return 0;
    return 2;
}

// Drawn, so that the program folder needs no picture files for them; 16 and 32 pixels, so the icon
// style of the list view gets the large one.
QIcon SexIcon(int sex) {
    const QColor colour = sex == 1   ? QColor(0x3A, 0x7B, 0xD5)
                          : sex == 0 ? QColor(0xE0, 0x5A, 0x8A)
                                     : QColor(0x99, 0x99, 0x99);
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        // A new QPixmap has undefined pixels, which would show around the figure without this
        // fill.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        // All measures are shares of the size: at 32 the head is 11.52 high and ends at y 13.44,
        // and the body begins at 15.36, so a gap stays between them.
        const qreal head = size * 0.36;
        p.drawEllipse(QRectF((size - head) / 2, size * 0.06, head, head));
        p.drawRoundedRect(QRectF(size * 0.18, size * 0.48, size * 0.64, size * 0.48), size * 0.2, size * 0.2);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

TListRecordsModel::TListRecordsModel(std::vector<TCRcord> *records, QObject *parent)
    : QAbstractListModel(parent), m_records(records) {}

void TListRecordsModel::recordsChanged() {
    beginResetModel();
    endResetModel();
}

// The pointer leads into the vector itself and is good only until the vector grows, shrinks or is
// replaced.
const TCRcord *TListRecordsModel::record(int i) const {
    return i >= 0 && i < static_cast<int>(m_records->size()) ? &(*m_records)[static_cast<size_t>(i)]
                                                             : nullptr;
}

int TListRecordsModel::findItem(const QString &text, int start, bool partial) const {
    const int n = static_cast<int>(m_records->size());
    // An empty text is the start of every name, so without this test it would hit the first row
    // tried.
    if (n == 0 || text.isEmpty())
        return -1;
    start = start < 0 || start >= n ? 0 : start;
    for (int k = 0; k < n; ++k) {
        // Tries each row once, start itself first: with n = 5 and start = 3 the order is 3, 4, 0,
        // 1, 2.
        const int i = (start + k) % n;
        const QString &name = (*m_records)[static_cast<size_t>(i)].Name;
        if (partial ? name.startsWith(text, Qt::CaseInsensitive)
                    : name.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TListRecordsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_records->size());
}

QVariant TListRecordsModel::data(const QModelIndex &index, int role) const {
    const TCRcord *r = index.isValid() ? record(index.row()) : nullptr;
    if (!r)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return r->Name;
    if (role == Qt::DecorationRole) {
        // A Sex outside 0 to 2, such as 7, shares the grey slot 2, which keeps the index inside
        // the array.
        QIcon &icon = m_icons[r->Sex < 0 || r->Sex > 2 ? 2 : r->Sex];
        if (icon.isNull())
            icon = SexIcon(r->Sex);
        return icon;
    }
    if (role == Qt::ToolTipRole)
        return r->ClientID;
    return {};
}

Qt::ItemFlags TListRecordsModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

// Type-ahead in the list asks here: the next item after the current one that starts with the text.
QModelIndexList TListRecordsModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                         Qt::MatchFlags flags) const {
    if (role != Qt::DisplayRole || hits != 1)
        return QAbstractListModel::match(start, role, value, hits, flags);
    // The mask drops flags such as MatchWrap, which would otherwise make an exact search look like
    // a partial one.
    const bool partial = (flags & Qt::MatchTypeMask) != Qt::MatchExactly;
    const int i = findItem(value.toString(), start.isValid() ? start.row() : 0, partial);
    return i >= 0 ? QModelIndexList{index(i)} : QModelIndexList{};
}

QStringList TListRecordsModel::mimeTypes() const {
    return {QString::fromLatin1(kClientIDsMime)};
}

QMimeData *TListRecordsModel::mimeData(const QModelIndexList &indexes) const {
    QStringList ids;
    for (const QModelIndex &i : indexes)
        if (const TCRcord *r = record(i.row()))
            ids << r->ClientID;
    // The caller takes ownership. The ids travel as UTF-8 text, one per line; rows without a
    // record are left out.
    auto *m = new QMimeData;
    m->setData(QString::fromLatin1(kClientIDsMime), ids.join(QLatin1Char('\n')).toUtf8());
    return m;
}

} // namespace qv
