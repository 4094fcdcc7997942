/*
 * Puts a sortable, groupable grid over a database query on top of an ordinary QTableView. Values
 * pass from the Dataset through db::DatasetModel into TGridModel, which maps each grid row to a
 * dataset row or a group heading; the view, the delegate and the footer read from that model.
 * TcxGrid wires the parts together and turns clicks and menu choices into model calls. While
 * identity() holds, grid rows are dataset rows and the row tables stay empty. Otherwise rebuild()
 * sorts and groups, and layoutRows() lays out the visible rows, both inside a model reset.
 */
#include "UGrid.h"

#include "Text.h"

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

const char *const kClientIDsMime = "application/x-qvbook-clientids";

// The lowest byte is red and the third is blue: 33023 (0x0080FF) gives red 255, green 128, blue 0.
// On false, color is left as it was.
bool ColorFromTColor(const QVariant &value, QColor &color) {
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const qlonglong c = value.toLongLong(&ok);
    if (!ok || c < 0 || c >= 0xFFFFFF)
        return false; // 16777215 (white) is "no colour"
    color = QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                   static_cast<int>((c >> 16) & 0xFF));
    return true;
}

namespace {

const QColor kSubClassColour(0xD3, 0xE7, 0xD3); // cxStyleGC
const QColor kGroupColour(0xE4, 0xE8, 0xEE);
const QColor kSelectColour(0xFF, 0x9B, 0x37); // cxStyleSelect

// A value as the grid sorts it: empty first, then numbers, then texts in GBK (pinyin) order.
struct SortKey {
    int kind = 0; // 0 empty, 1 number, 2 text
    double number = 0;
    // One code per character, in a form that compares directly as numbers.
    std::vector<uint32_t> text;
};

// The type of the value decides, not its look: only integers and doubles become numbers. A text
// "10" stays a text and sorts before a text "9". Null and empty text both give the empty key.
SortKey keyOf(const QVariant &v) {
    SortKey k;
    if (!v.isValid() || v.isNull())
        return k;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        k.kind = 1;
        k.number = v.toDouble();
        return k;
    default:
        break;
    }
    const QString s = v.toString();
    if (s.isEmpty())
        return k;
    k.kind = 2;
    k.text.reserve(static_cast<size_t>(s.size()));
    for (char32_t c : s.toUcs4()) {
        if (c < 0x80) {
            // Small ASCII letters are raised to capitals ('a', 97, becomes 65), so "abc" and "ABC"
            // have equal keys and fall into one group.
            k.text.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
        } else {
            const unsigned g = gbkCode(c);
            // GBK codes fit in two bytes, so adding 0x10000 puts characters without such a code
            // after those that have one, in Unicode order among themselves.
            k.text.push_back(g ? g : 0x10000 + c);
        }
    }
    return k;
}

// Returns -1, 0 or 1. Different kinds are ranked by kind alone, so the number 500 comes before the
// text "1". Two empty keys are equal, and a text that is the beginning of another comes first.
int compareKeys(const SortKey &a, const SortKey &b) {
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    if (a.kind == 2) {
        const auto r = std::lexicographical_compare_three_way(a.text.begin(), a.text.end(), b.text.begin(),
                                                              b.text.end());
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    return 0;
}

QString summaryName(GridSummary s) {
    switch (s) {
    case GridSummary::Sum:
        return GridString("Sum");
    case GridSummary::Min:
        return GridString("Min");
    case GridSummary::Max:
        return GridString("Max");
    case GridSummary::Count:
        return GridString("Count");
    case GridSummary::Average:
        return GridString("Average");
    default:
        return GridString("None");
    }
}

} // namespace

// ======== model ========

TGridModel::TGridModel(db::DatasetModel *source, QObject *parent)
    : QAbstractProxyModel(parent), m_source(source) {
    // The base class does not pass on the source's row changes and resets, so the connections
    // below translate them into changes of this model.
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // A new query may have its fields in other places, so the field indexes are looked up again
    // before the rows are read through them. Views re-read the model at endResetModel(), so all
    // tables must be ready by then.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        resolveFields();
        rebuild();
        endResetModel();
        Q_EMIT summariesChanged();
    });
    // Without sorting or grouping a new row has the same number here as in the source. Otherwise
    // its place is known only after sorting, so the whole model is reset. The matching
    // rowsInserted handler asks identity() again and must get the same answer, or begin and end
    // calls would not pair up.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                if (identity())
                    beginInsertRows({}, first, last);
                else
                    beginResetModel();
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
        if (identity()) {
            endInsertRows();
        } else {
            // Passing true keeps open groups open although the groups are made anew.
            rebuild(true);
            endResetModel();
        }
        Q_EMIT summariesChanged();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                if (identity())
                    beginRemoveRows({}, first, last);
                else
                    beginResetModel();
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Removal shifts the numbers of the later dataset rows, which m_order and m_rows hold, so
        // those tables are rebuilt and not patched.
        if (identity()) {
            endRemoveRows();
        } else {
            rebuild(true);
            endResetModel();
        }
        Q_EMIT summariesChanged();
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br) {
                const int cols = columnCount();
                if (cols == 0)
                    return;
                // The changed rows may lie scattered over the grid, so each one is reported by
                // itself; a row in a collapsed group has no grid row and is skipped. The order is
                // not rebuilt here, so an edited row keeps its place until the next rebuild.
                for (int r = tl.row(); r <= br.row(); ++r) {
                    const int g = gridRow(r);
                    if (g >= 0)
                        Q_EMIT dataChanged(index(g, 0), index(g, cols - 1));
                }
                Q_EMIT summariesChanged();
            });
}

// Translates the described columns into field positions of the current query. A negative index
// marks a column the query lacks; such a column stays in the grid with empty cells. TextColor,
// ClassView and ClientID are looked up apart from the columns, so they work without being shown.
void TGridModel::resolveFields() {
    db::Dataset *ds = dataset();
    m_fields.assign(m_desc.columns.size(), -1);
    for (size_t i = 0; i < m_desc.columns.size(); ++i)
        m_fields[i] = ds->fieldIndex(m_desc.columns[i].field);
    m_textColorField = ds->fieldIndex(QStringLiteral("TextColor"));
    m_classViewField = ds->fieldIndex(QStringLiteral("ClassView"));
    m_clientIDField = ds->fieldIndex(QStringLiteral("ClientID"));
}

// Alignment, summaries, sort and group are all kept by column number. They are reset here, because
// the same numbers may now mean other columns.
void TGridModel::setColumns(const GridColumnsDesc &desc) {
    beginResetModel();
    m_desc = desc;
    m_align.assign(desc.columns.size(), Qt::AlignLeft);
    m_summaries.assign(desc.columns.size(), GridSummary::None);
    m_sortColumn = m_groupColumn = -1;
    resolveFields();
    rebuild();
    endResetModel();
    Q_EMIT summariesChanged();
}

int TGridModel::columnOfField(const QString &field) const {
    for (size_t i = 0; i < m_desc.columns.size(); ++i)
        if (m_desc.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The field behind a grid column, or -1 for a column out of range, which includes the -1 that
// stands for "no sort" or "no group".
int TGridModel::fieldOf(int column) const {
    return column >= 0 && column < static_cast<int>(m_fields.size()) ? m_fields[static_cast<size_t>(column)]
                                                                     : -1;
}

// Makes the row order and the groups anew from the dataset, then lets layoutRows() derive the
// visible rows. It sends no signals itself, so callers wrap it in beginResetModel() and
// endResetModel(). With keepExpanded, a group is recognised by its heading text.
void TGridModel::rebuild(bool keepExpanded) {
    QHash<QString, bool> open;
    // Has to be collected before m_groups is cleared just below.
    if (keepExpanded)
        for (const Group &g : m_groups)
            open.insert(g.text, g.expanded);
    m_order.clear();
    m_groups.clear();
    m_rows.clear();
    m_numbers.clear();
    m_gridRowOf.clear();
    // Empty tables are the normal state here: the row lookups then go straight to the dataset.
    if (identity() || !dataset()->isActive())
        return;
    db::Dataset *ds = dataset();
    const int n = ds->recordCount();
    m_order.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_order[static_cast<size_t>(i)] = i;
    // Reads each value once in advance, so the comparisons in the sort need no dataset access. An
    // empty result means that there is no such criterion; a column the query lacks gives empty
    // keys for all rows, which compare as equal.
    auto keysOf = [&](int column) {
        std::vector<SortKey> keys;
        const int f = fieldOf(column);
        if (column < 0)
            return keys;
        keys.resize(static_cast<size_t>(n));
        if (f >= 0)
            for (int i = 0; i < n; ++i)
                keys[static_cast<size_t>(i)] = keyOf(ds->valueAt(i, f));
        return keys;
    };
    const std::vector<SortKey> sortKeys = keysOf(m_sortColumn), groupKeys = keysOf(m_groupColumn);
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    // The group key decides first and always ascending; the sort column and its direction act only
    // within a group. Grouped by city and sorted by name descending, cities run upward and the
    // names in each run downward. Rows equal in both keep their dataset order because the sort is
    // stable.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        if (!groupKeys.empty()) {
            const int c = compareKeys(groupKeys[static_cast<size_t>(a)], groupKeys[static_cast<size_t>(b)]);
            if (c != 0)
                return c < 0;
        }
        if (sortKeys.empty())
            return false;
        const int c = compareKeys(sortKeys[static_cast<size_t>(a)], sortKeys[static_cast<size_t>(b)]);
        // Equal keys must give false in both directions. Negating the ascending test for
        // descending order would break the ordering that std::stable_sort requires.
        return desc ? c > 0 : c < 0;
    });
    if (!groupKeys.empty()) {
        const int f = fieldOf(m_groupColumn);
        for (int i = 0; i < n; ++i) {
            const int r = m_order[static_cast<size_t>(i)];
            // The rows are sorted by group key by now, so a group ends where the key differs from
            // that of its first row. The key is compared, not the text, so "abc" and "ABC" share a
            // group headed by whichever comes first.
            if (m_groups.empty() ||
                compareKeys(
                    groupKeys[static_cast<size_t>(m_order[static_cast<size_t>(m_groups.back().first)])],
                    groupKeys[static_cast<size_t>(r)]) != 0) {
                Group g;
                g.text = f >= 0 ? ds->valueAt(r, f).toString() : QString();
                // A position in m_order, not a dataset row. With the order 4, 1, 3, 0, 2 and the
                // keys A, A, B, B, B, the groups are first 0 with count 2 and first 2 with count
                // 3.
                g.first = i;
                // Groups without a remembered state start collapsed.
                g.expanded = open.value(g.text, false);
                m_groups.push_back(g);
            }
            ++m_groups.back().count;
        }
    }
    layoutRows();
}

// Builds the visible rows from m_order and m_groups without sorting again, so opening or closing a
// group needs only this step. m_rows holds a dataset row, or a negative number for a heading;
// m_numbers holds the number shown beside the row; m_gridRowOf is the way back from dataset row to
// grid row.
void TGridModel::layoutRows() {
    m_rows.clear();
    m_numbers.clear();
    const int n = static_cast<int>(m_order.size());
    // Rows that are not laid out, because their group is collapsed, keep this -1.
    m_gridRowOf.assign(static_cast<size_t>(n), -1);
    int number = 0;
    auto addData = [&](int orderPos) {
        const int r = m_order[static_cast<size_t>(orderPos)];
        m_gridRowOf[static_cast<size_t>(r)] = static_cast<int>(m_rows.size());
        m_rows.push_back(r);
        m_numbers.push_back(++number);
    };
    if (m_groups.empty()) {
        for (int i = 0; i < n; ++i)
            addData(i);
        return;
    }
    // Take the order 4, 1, 3, 0, 2 with a collapsed group of two and an open group of three.
    // m_rows becomes -1, -2, 3, 0, 2, m_numbers becomes 0, 0, 3, 4, 5 and m_gridRowOf becomes 3,
    // -1, 4, 2, -1.
    for (size_t g = 0; g < m_groups.size(); ++g) {
        // The extra -1 keeps group 0 apart from dataset row 0: group 0 is stored as -1, group 1 as
        // -2.
        m_rows.push_back(-static_cast<int>(g) - 1);
        m_numbers.push_back(0);
        // A collapsed group still uses up its numbers, so a row keeps its number whether the
        // groups above it are open or not.
        if (m_groups[g].expanded)
            for (int i = 0; i < m_groups[g].count; ++i)
                addData(m_groups[g].first + i);
        else
            number += m_groups[g].count;
    }
}

bool TGridModel::isGroupRow(int row) const {
    return !identity() && row >= 0 && row < static_cast<int>(m_rows.size()) &&
           m_rows[static_cast<size_t>(row)] < 0;
}

// Gives -1 for a heading as well as for a row out of range; callers use that to leave headings
// out.
int TGridModel::datasetRow(int row) const {
    if (identity())
        return row >= 0 && row < dataset()->recordCount() ? row : -1;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    const int r = m_rows[static_cast<size_t>(row)];
    return r >= 0 ? r : -1;
}

// The reverse of datasetRow(). It gives -1 also for an existing row whose group is collapsed.
int TGridModel::gridRow(int datasetRow) const {
    if (identity())
        return datasetRow >= 0 && datasetRow < dataset()->recordCount() ? datasetRow : -1;
    return datasetRow >= 0 && datasetRow < static_cast<int>(m_gridRowOf.size())
               ? m_gridRowOf[static_cast<size_t>(datasetRow)]
               : -1;
}

// Counts from 1. A heading has the number 0, which headerData() shows as blank.
int TGridModel::rowNumber(int row) const {
    if (identity())
        return row + 1;
    return row >= 0 && row < static_cast<int>(m_numbers.size()) ? m_numbers[static_cast<size_t>(row)] : 0;
}

// Walks up to the nearest heading, so it answers for the heading itself and for the rows below it.
// A stored -2 gives 2 - 1 = group 1. Without grouping the answer is -1.
int TGridModel::groupOfRow(int row) const {
    if (m_groups.empty() || row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    for (int r = row; r >= 0; --r)
        if (m_rows[static_cast<size_t>(r)] < 0)
            return -m_rows[static_cast<size_t>(r)] - 1;
    return -1;
}

// Includes the rows of collapsed groups, because m_order covers the whole dataset and not only
// what is laid out.
std::vector<int> TGridModel::datasetRowsInOrder() const {
    if (!identity())
        return m_order;
    std::vector<int> all(static_cast<size_t>(dataset()->isActive() ? dataset()->recordCount() : 0));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return all;
}

// Column -1 removes the sorting. The grouping stays, and open groups stay open.
void TGridModel::sortByColumn(int column, Qt::SortOrder order) {
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    rebuild(true);
    endResetModel();
}

// Column -1 removes the grouping. Expansion is not carried over: it is remembered by heading text,
// and an equal text in another column would open an unrelated group.
void TGridModel::groupByColumn(int column) {
    beginResetModel();
    m_groupColumn = column;
    rebuild(false);
    endResetModel();
    Q_EMIT summariesChanged();
}

// Opening or closing changes the number of rows, so the model is reset, but the sorted order
// remains valid and only the layout is redone. An unknown group number is ignored.
void TGridModel::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return;
    beginResetModel();
    m_groups[static_cast<size_t>(group)].expanded = expanded;
    layoutRows();
    endResetModel();
}

// Does nothing on a data row.
void TGridModel::toggleGroupRow(int row) {
    if (!isGroupRow(row))
        return;
    const int g = -m_rows[static_cast<size_t>(row)] - 1;
    setGroupExpanded(g, !m_groups[static_cast<size_t>(g)].expanded);
}

void TGridModel::setAllGroupsExpanded(bool expanded) {
    beginResetModel();
    for (Group &g : m_groups)
        g.expanded = expanded;
    layoutRows();
    endResetModel();
}

void TGridModel::setAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= static_cast<int>(m_align.size()))
        return;
    m_align[static_cast<size_t>(column)] = alignment;
    // With no rows there is no valid index to report.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void TGridModel::setSummary(int column, GridSummary summary) {
    if (column < 0 || column >= static_cast<int>(m_summaries.size()))
        return;
    m_summaries[static_cast<size_t>(column)] = summary;
    Q_EMIT summariesChanged();
    // Headings contain the summary texts while group footers are on, so they have to be repainted
    // along with the footer.
    if (m_groupFooters && !m_groups.empty() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

GridSummary TGridModel::summary(int column) const {
    return column >= 0 && column < static_cast<int>(m_summaries.size())
               ? m_summaries[static_cast<size_t>(column)]
               : GridSummary::None;
}

void TGridModel::setGroupFooters(bool on) {
    m_groupFooters = on;
    if (!m_groups.empty() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A group number of 0 or more sums up that group; a negative one covers the whole dataset,
// including rows in collapsed groups. The result is empty when the column has no summary, the
// query lacks its field or the dataset is not active.
QString TGridModel::summaryText(int column, int group) const {
    const GridSummary s = summary(column);
    const int f = fieldOf(column);
    if (s == GridSummary::None || f < 0 || !dataset()->isActive())
        return {};
    db::Dataset *ds = dataset();
    int from = 0, count = ds->recordCount();
    if (group >= 0 && group < static_cast<int>(m_groups.size())) {
        from = m_groups[static_cast<size_t>(group)].first;
        count = m_groups[static_cast<size_t>(group)].count;
    }
    // A group's range counts positions in m_order, which must be turned into dataset rows. The
    // total can read the dataset in its own order.
    const bool ordered = group >= 0 && !m_order.empty();
    int filled = 0, numbers = 0;
    double sum = 0, lo = 0, hi = 0;
    SortKey minKey, maxKey;
    QString minText, maxText;
    for (int i = from; i < from + count; ++i) {
        const int r = ordered ? m_order[static_cast<size_t>(i)] : i;
        const QVariant v = ds->valueAt(r, f);
        const QString t = v.toString();
        // Null and empty values take no part, so Count gives the filled cells and not the rows.
        if (v.isNull() || t.isEmpty())
            continue;
        ++filled;
        bool ok = false;
        // Goes by the text, so digits kept in a text field are added up too.
        const double d = t.toDouble(&ok);
        if (ok) {
            lo = numbers ? std::min(lo, d) : d;
            hi = numbers ? std::max(hi, d) : d;
            sum += d;
            ++numbers;
        }
        // Minimum and maximum are also tracked by sort key, for columns that turn out not to be
        // purely numeric.
        const SortKey k = keyOf(v);
        if (filled == 1 || compareKeys(k, minKey) < 0) {
            minKey = k;
            minText = t;
        }
        if (filled == 1 || compareKeys(k, maxKey) > 0) {
            maxKey = k;
            maxText = t;
        }
    }
    // One value that is not a number switches Min and Max to the text order. The texts "5", "12"
    // and "abc" give Min=12 and Max=abc, with Sum=17, Average=8.5 and Count=3; the texts "9" and
    // "10" alone give Min=9 and Max=10.
    const bool numeric = numbers > 0 && numbers == filled;
    QString value;
    switch (s) {
    case GridSummary::Sum:
        value = QString::number(sum, 'g', 15);
        break;
    case GridSummary::Average:
        // Divides by the values that read as numbers, not by all filled ones. Without such a value
        // the text after the equals sign stays empty.
        value = numbers ? QString::number(sum / numbers, 'g', 15) : QString();
        break;
    case GridSummary::Count:
        value = QString::number(filled);
        break;
    case GridSummary::Min:
        value = numeric ? QString::number(lo, 'g', 15) : minText;
        break;
    case GridSummary::Max:
        value = numeric ? QString::number(hi, 'g', 15) : maxText;
        break;
    default:
        break;
    }
    return summaryName(s) + QLatin1Char('=') + value;
}

// The list must be sorted by QString's own less-than order, because data() looks captions up with
// a binary search.
void TGridModel::setSubClassCaptions(const QStringList &sortedCaptions) {
    m_subClassCaptions = sortedCaptions;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QModelIndex TGridModel::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

// The model is flat: headings are rows between the data rows and not their parents, which lets a
// table view show them.
QModelIndex TGridModel::parent(const QModelIndex &) const {
    return {};
}

int TGridModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    if (identity())
        return dataset()->isActive() ? dataset()->recordCount() : 0;
    return static_cast<int>(m_rows.size());
}

int TGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_desc.columns.size());
}

// A heading has no source row, so its cells map to an invalid index.
QModelIndex TGridModel::mapToSource(const QModelIndex &proxyIndex) const {
    if (!proxyIndex.isValid())
        return {};
    const int r = datasetRow(proxyIndex.row());
    const int f = fieldOf(proxyIndex.column());
    if (r < 0)
        return {};
    // A column the query lacks still maps to its row, so the row can be found from any cell.
    return m_source->index(r, f >= 0 ? f : 0);
}

// A row in a collapsed group maps to nothing. A field that no column shows maps to column 0 of its
// row, so that the row can still be found.
QModelIndex TGridModel::mapFromSource(const QModelIndex &sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    const int g = gridRow(sourceIndex.row());
    if (g < 0)
        return {};
    for (size_t c = 0; c < m_fields.size(); ++c)
        if (m_fields[c] == sourceIndex.column())
            return index(g, static_cast<int>(c));
    return index(g, 0);
}

// Line breaks in memo columns become blanks, so that a memo reads as one line in its cell. CR LF
// is replaced first, which gives one blank per break and not a CR plus a blank.
QString TGridModel::cellText(int datasetRow, int column) const {
    const int f = fieldOf(column);
    if (f < 0)
        return {};
    QString t = dataset()->valueAt(datasetRow, f).toString();
    if (m_desc.columns[static_cast<size_t>(column)].memo) {
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return t;
}

QVariant TGridModel::data(const QModelIndex &idx, int role) const {
    if (!idx.isValid())
        return {};
    const int row = idx.row(), col = idx.column();
    // Headings are dealt with first, because the code below needs a dataset row. Each column of a
    // heading returns the same full text, and the delegate spreads it across the row.
    if (isGroupRow(row)) {
        const int g = -m_rows[static_cast<size_t>(row)] - 1;
        const Group &grp = m_groups[static_cast<size_t>(g)];
        if (role == Qt::DisplayRole) {
            // A group of three rows with the text Paris under the caption City reads "City : Paris
            // (3)".
            QString t = m_desc.columns[static_cast<size_t>(m_groupColumn)].caption + QStringLiteral(" : ") +
                        grp.text + QStringLiteral("  (%1)").arg(grp.count);
            // With group footers on, the summaries follow in the heading itself; there are no
            // separate footer rows.
            if (m_groupFooters)
                for (int c = 0; c < columnCount(); ++c) {
                    const QString s = summaryText(c, g);
                    if (!s.isEmpty())
                        t += QStringLiteral("   ") + m_desc.columns[static_cast<size_t>(c)].caption +
                             QLatin1Char(' ') + s;
                }
            return t;
        }
        if (role == Qt::BackgroundRole)
            return kGroupColour;
        return {};
    }
    const int r = datasetRow(row);
    if (r < 0)
        return {};
    db::Dataset *ds = dataset();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, col);
    // The raw value, with its type and line breaks, in contrast to the flattened display text.
    case Qt::EditRole: {
        const int f = fieldOf(col);
        return f >= 0 ? ds->valueAt(r, f) : QVariant();
    }
    case Qt::ForegroundRole: {
        // The stored text colour shows while browsing; the row being edited keeps the default.
        if (m_textColorField < 0 || (r == ds->recNo() && ds->state() != db::Dataset::State::Browse))
            return {};
        QColor c;
        if (ColorFromTColor(ds->valueAt(r, m_textColorField), c))
            return c;
        return {};
    }
    // ClassView holds captions parted by slashes. "A / B" is split and trimmed into A and B, and
    // one match is enough to tint the whole row.
    case Qt::BackgroundRole: {
        if (m_classViewField < 0 || m_subClassCaptions.isEmpty())
            return {};
        const QString view = ds->valueAt(r, m_classViewField).toString();
        if (view.isEmpty())
            return {};
        for (const QString &item : view.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            if (std::binary_search(m_subClassCaptions.cbegin(), m_subClassCaptions.cend(), item.trimmed()))
                return kSubClassColour;
        return {};
    }
    case Qt::TextAlignmentRole:
        // The stored alignment is horizontal only, so vertical centring is added here.
        return QVariant::fromValue(Qt::Alignment(m_align[static_cast<size_t>(col)] | Qt::AlignVCenter));
    default:
        return {};
    }
}

// The vertical header takes its numbers from rowNumber(), so they follow the grid's order and not
// the dataset's.
QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole)
            return {};
        const int n = rowNumber(section);
        return n > 0 ? QVariant(QString::number(n)) : QVariant(QString());
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_desc.columns[static_cast<size_t>(section)].caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags TGridModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings can be selected but not dragged, since they stand for no single record.
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TGridModel::mimeTypes() const {
    return {QString::fromLatin1(kClientIDsMime)};
}

// The view passes an index for each selected cell, so a row turns up once per column; the check
// for a known id reduces that to one entry per contact. Headings give no id.
QMimeData *TGridModel::mimeData(const QModelIndexList &indexes) const {
    QStringList ids;
    for (const QModelIndex &i : indexes) {
        const int r = datasetRow(i.row());
        if (r < 0 || m_clientIDField < 0)
            continue;
        const QString id = dataset()->valueAt(r, m_clientIDField).toString();
        if (!ids.contains(id))
            ids << id;
    }
    auto *m = new QMimeData;
    // The ids travel as UTF-8 text, one per line, which is the form a drop target has to read.
    m->setData(QString::fromLatin1(kClientIDsMime), ids.join(QLatin1Char('\n')).toUtf8());
    return m;
}

// ======== indicator, delegate, footer ========

TIndicatorHeader::TIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
    // Rows cannot be resized by hand; each is 22 pixels high unless set otherwise.
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultSectionSize(22);
    setHighlightSections(false);
    setSectionsClickable(true);
}

// Draws the cell itself instead of through the style, so the number is plain and centred. The
// painter is restored because the header goes on using it for the next section.
void TIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(Qt::black);
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Vertical).toString() : QString();
    painter->drawText(rect.adjusted(1, 0, -1, 0), Qt::AlignCenter, text);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

// The view is also the parent, so the delegate is destroyed with it and the stored pointer does
// not outlive the view.
TGridDelegate::TGridDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

void TGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
    auto *model = qobject_cast<const TGridModel *>(index.model());
    // Data rows, and indexes of some other model, take the standard painting.
    if (!model || !model->isGroupRow(index.row())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Each cell paints its slice of one text that starts at the row's first visible column.
    QHeaderView *h = m_view->horizontalHeader();
    // The first visible column is sought in the order on screen, since columns can be moved and
    // hidden. Its viewport position takes in horizontal scrolling, so the heading moves along with
    // the cells.
    int left = option.rect.left();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l)) {
            left = h->sectionViewportPosition(l);
            break;
        }
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // Every cell draws the whole text from the same starting point; the clip leaves only the slice
    // that belongs to this cell, and the slices join up into one line.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(kGroupColour));
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
    const int g = model->groupOfRow(index.row());
    // A group is open if a data row follows its heading. Another heading, or the end of the grid,
    // means that it is collapsed.
    const bool open = g >= 0 && index.row() + 1 < model->rowCount() && !model->isGroupRow(index.row() + 1);
    const QString text = (open ? QStringLiteral("▼ ") : QStringLiteral("▶ ")) + index.data().toString();
    // The width must be the same for all cells and generous, so that text running over many
    // columns is not cut at the edge of the viewport.
    const QRect r(left + 4, option.rect.top(), std::max(m_view->viewport()->width(), 4000),
                  option.rect.height());
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

TGridFooter::TGridFooter(QTableView *view, TGridModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model) {
    setObjectName(QStringLiteral("cxGDBFooter"));
    setFixedHeight(fontMetrics().height() + 8);
    // The footer copies the column geometry from the header and its texts from the model, so a
    // change in either, or a horizontal scroll, must repaint it.
    auto repaint = [this] { update(); };
    QHeaderView *h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &TGridModel::summariesChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
}

QSize TGridFooter::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void TGridFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QHeaderView *h = m_view->horizontalHeader();
    // Header positions count from the viewport, but the footer starts at the outer edge of the
    // view. With a frame of 1 and an indicator of 40 pixels, a column at position 100 is drawn at
    // x = 141.
    const int x0 = m_view->frameWidth() +
                   (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (h->isSectionHidden(l))
            continue;
        const QRect cell(x0 + h->sectionViewportPosition(l), 1, h->sectionSize(l), height() - 2);
        // Columns scrolled out of sight are skipped, which also saves computing their summaries.
        if (cell.right() < x0 || cell.left() > width())
            continue;
        p.save();
        // A column scrolled partly to the left must not paint into the strip below the indicator.
        p.setClipRect(QRect(x0, 0, width() - x0, height()).intersected(cell));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        const QString t = m_model->summaryText(l);
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight,
                   fontMetrics().elidedText(t, Qt::ElideRight, cell.width() - 6));
        p.restore();
    }
}

// Takes the same offset off again to find the column under the pointer. Right of the last column
// there is none, and no menu opens.
void TGridFooter::contextMenuEvent(QContextMenuEvent *event) {
    QHeaderView *h = m_view->horizontalHeader();
    const int x0 = m_view->frameWidth() +
                   (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    const int column = h->logicalIndexAt(event->pos().x() - x0);
    if (column < 0)
        return;
    QMenu menu(this);
    auto *group = new QActionGroup(&menu);
    for (GridSummary s : {GridSummary::None, GridSummary::Sum, GridSummary::Min, GridSummary::Max,
                          GridSummary::Count, GridSummary::Average}) {
        QAction *a = menu.addAction(summaryName(s));
        a->setCheckable(true);
        a->setChecked(m_model->summary(column) == s);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, column, s] { m_model->setSummary(column, s); });
    }
    // exec() returns only when the menu is closed, so the menu and its action group can live on
    // the stack.
    menu.exec(event->globalPos());
}

// ======== the grid ========

TcxGrid::TcxGrid(QTableView *view, db::Dataset *dataset, QObject *parent) : QObject(parent), m_view(view) {
    // Comes first, since the group box and the menus take their texts from GridString().
    LocalizeGridStrings();
    m_sourceModel = new db::DatasetModel(dataset, this);
    m_model = new TGridModel(m_sourceModel, this);
    view->setVerticalHeader(new TIndicatorHeader(view));
    view->setModel(m_model);
    view->setItemDelegate(new TGridDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows can be dragged out as a list of client ids, but the grid accepts no drops.
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDefaultDropAction(Qt::CopyAction);
    view->setWordWrap(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Highlight, kSelectColour);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    view->setPalette(pal);

    QHeaderView *h = view->horizontalHeader();
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignCenter);
    // The view's own sorting is not used. The handlers below sort through the model and set the
    // arrow themselves, so it stays hidden until there is a sort.
    h->setSortIndicatorShown(false);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QWidget::customContextMenuRequested, this, [this, h](const QPoint &p) {
        const int column = h->logicalIndexAt(p);
        if (column < 0)
            return;
        QMenu *menu = headerMenu(column);
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(h->mapToGlobal(p));
    });
    // The first click on a column sorts ascending, and a click on a column already sorted
    // ascending turns it to descending. Another column starts with ascending again.
    connect(h, &QHeaderView::sectionClicked, this, [this, h](int column) {
        const Qt::SortOrder order =
            m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        m_model->sortByColumn(column, order);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(column, order);
    });
    // While applyColumns() arranges the columns, m_applying keeps its moves from being reported as
    // the user's. The callback may be unset.
    connect(h, &QHeaderView::sectionMoved, this, [this] {
        if (!m_applying && columnsMoved)
            columnsMoved();
    });
    // Dragging a column edge sends a stream of resize signals. Each restarts the timer, so
    // columnsResized runs once, 300 ms after the last of them.
    m_resizeTimer.setSingleShot(true);
    m_resizeTimer.setInterval(300);
    connect(&m_resizeTimer, &QTimer::timeout, this, [this] {
        if (columnsResized)
            columnsResized();
    });
    connect(h, &QHeaderView::sectionResized, this, [this] {
        if (!m_applying)
            m_resizeTimer.start();
    });
    // A click anywhere on a heading opens or closes its group.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (m_model->isGroupRow(i.row()))
            m_model->toggleGroupRow(i.row());
    });

    // Group box above the grid and footer below it, in the grid panel's layout.
    m_groupBox = new QLabel(view->parentWidget());
    m_groupBox->setObjectName(QStringLiteral("cxGDBGroupBox"));
    m_groupBox->setContentsMargins(6, 3, 6, 3);
    m_groupBox->setAutoFillBackground(true);
    m_groupBox->hide();
    // The label has a link only while a group column is set; following it ends the grouping.
    connect(m_groupBox, &QLabel::linkActivated, this, [this] { m_model->groupByColumn(-1); });
    m_footer = new TGridFooter(view, m_model, view->parentWidget());
    m_footer->hide();
    if (auto *box =
            qobject_cast<QBoxLayout *>(view->parentWidget() ? view->parentWidget()->layout() : nullptr)) {
        // Inserting the group box pushes the view down by one, hence the 2: with the view at
        // position 1, the group box takes 1, the view moves to 2 and the footer goes to 3. A
        // parent without a box layout leaves both unplaced.
        const int at = box->indexOf(view);
        box->insertWidget(at, m_groupBox);
        box->insertWidget(at + 2, m_footer);
    }
    connect(m_model, &QAbstractItemModel::modelReset, this, &TcxGrid::updateGroupBox);
    view->installEventFilter(this);
}

// Shows the described columns in their given order, widths and visibility. The sort, group,
// alignment and summaries of the former columns are lost, as setColumns() resets them.
void TcxGrid::applyColumns(const GridColumnsDesc &desc) {
    m_applying = true;
    m_view->setUpdatesEnabled(false);
    // Undoes both switches on leaving the function, also when an exception ends it early;
    // otherwise the view would stay frozen and user changes would go unreported.
    struct Restore {
        TcxGrid *g;
        ~Restore() {
            g->m_view->setUpdatesEnabled(true);
            g->m_applying = false;
        }
    } restore{this};
    m_model->setColumns(desc);
    QHeaderView *h = m_view->horizontalHeader();
    h->setSortIndicatorShown(false);
    for (int i = 0; i < static_cast<int>(desc.columns.size()); ++i) {
        // Works from left to right, so the places before i are already settled. From the order 2,
        // 0, 1, column 0 moves to the front (0, 2, 1), then column 1 moves to place 1 (0, 1, 2).
        const int v = h->visualIndex(i);
        if (v != i)
            h->moveSection(v, i);
        h->setSectionHidden(i, !desc.columns[static_cast<size_t>(i)].visible);
        // A described width below 10 is raised to 10 pixels, so a visible column can still be seen
        // and grabbed.
        if (desc.columns[static_cast<size_t>(i)].visible)
            h->resizeSection(i, std::max(desc.columns[static_cast<size_t>(i)].width, 10));
    }
}

// Listed in the order on screen. The header gives 0 as the size of a hidden section, so for those
// the described width is returned and is not lost when the values are stored.
ColumnValues TcxGrid::columnWidths() const {
    ColumnValues out;
    QHeaderView *h = m_view->horizontalHeader();
    const auto &cols = m_model->columns().columns;
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const auto &c = cols[static_cast<size_t>(l)];
        out.emplace_back(c.field, h->isSectionHidden(l) ? c.width : h->sectionSize(l));
    }
    return out;
}

// Hidden columns count as well, so the positions run from 0 without gaps.
ColumnValues TcxGrid::columnPositions() const {
    ColumnValues out;
    QHeaderView *h = m_view->horizontalHeader();
    const auto &cols = m_model->columns().columns;
    for (int v = 0; v < h->count(); ++v)
        out.emplace_back(cols[static_cast<size_t>(h->logicalIndex(v))].field, v);
    return out;
}

void TcxGrid::setIndicatorWidth(int width) {
    m_view->verticalHeader()->setFixedWidth(width);
}

// Returns model column numbers, ordered from left to right as shown.
std::vector<int> TcxGrid::visibleColumnsInOrder() const {
    std::vector<int> out;
    QHeaderView *h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            out.push_back(l);
    }
    return out;
}

void TcxGrid::bestFit(int column) {
    m_view->resizeColumnToContents(column);
}

void TcxGrid::bestFitAll() {
    for (int c : visibleColumnsInOrder())
        m_view->resizeColumnToContents(c);
}

// The wish is kept apart from the actual visibility, so the footer can come back with the grid.
// isHidden() is asked because it tells whether the view itself was hidden; isVisible() would also
// be false while the window is not yet shown.
void TcxGrid::setFooterVisible(bool on) {
    m_footerOn = on;
    m_footer->setVisible(on && !m_view->isHidden());
}
bool TcxGrid::footerVisible() const {
    return m_footerOn;
}

void TcxGrid::setGroupBoxVisible(bool on) {
    m_groupBoxOn = on;
    updateGroupBox();
}

// The footer and the group box come and go with the grid (the list view takes its place).
bool TcxGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        m_footer->setVisible(m_footerOn && !m_view->isHidden());
        updateGroupBox();
    }
    // The event is only observed, so the view still handles it.
    return false;
}

// Runs after each model reset, so the text follows the grouping. While a group column is set the
// box is shown even if it is switched off, because it offers the link that removes the grouping.
void TcxGrid::updateGroupBox() {
    const int g = m_model->groupColumn();
    if (g >= 0)
        m_groupBox->setText(
            GridString("Grouped by:") + QLatin1Char(' ') +
            m_model->columns().columns[static_cast<size_t>(g)].caption +
            QStringLiteral("  <a href=\"ungroup\">%1</a>").arg(GridString("Remove from grouping")));
    else
        m_groupBox->setText(GridString("Group By Box") + QStringLiteral(": ") +
                            GridString("Drag a column header here to group by that column"));
    m_groupBox->setVisible((m_groupBoxOn || g >= 0) && !m_view->isHidden());
}

// Built anew for each request, so that checked and enabled entries match the current state. The
// menu belongs to the view, and the caller arranges for its deletion on closing.
QMenu *TcxGrid::headerMenu(int column) {
    auto *menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("cxGDBHeaderMenu"));
    QHeaderView *h = m_view->horizontalHeader();
    // Each entry gets an object name that does not depend on the language of its text. Connecting
    // with this as context ends the connection if the grid goes first.
    auto add = [&](QMenu *m, const char *key, const char *name, auto fn) {
        QAction *a = m->addAction(GridString(key));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add(menu, "Sort Ascending", "gmSortAsc", [this, h, column] {
        m_model->sortByColumn(column, Qt::AscendingOrder);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(column, Qt::AscendingOrder);
    });
    add(menu, "Sort Descending", "gmSortDesc", [this, h, column] {
        m_model->sortByColumn(column, Qt::DescendingOrder);
        h->setSortIndicatorShown(true);
        h->setSortIndicator(column, Qt::DescendingOrder);
    });
    // Goes back to the dataset's order, within the groups if there are any. The entry is disabled
    // while no column is sorted.
    add(menu, "Clear Sorting", "gmSortClear", [this, h] {
        m_model->sortByColumn(-1, Qt::AscendingOrder);
        h->setSortIndicatorShown(false);
    })->setEnabled(m_model->sortColumn() >= 0);
    menu->addSeparator();
    if (m_model->groupColumn() == column)
        add(menu, "Remove from grouping", "gmUngroup", [this] { m_model->groupByColumn(-1); });
    else
        add(menu, "Group By This Field", "gmGroup", [this, column] { m_model->groupByColumn(column); });
    QAction *box = add(menu, "Group By Box", "gmGroupBox", [this] { setGroupBoxVisible(!m_groupBoxOn); });
    box->setCheckable(true);
    box->setChecked(m_groupBoxOn);
    // These entries make sense only with groups, so they are left out without a group column.
    if (m_model->groupColumn() >= 0) {
        add(menu, "Expand All", "gmExpandAll", [this] { m_model->setAllGroupsExpanded(true); });
        add(menu, "Collapse All", "gmCollapseAll", [this] { m_model->setAllGroupsExpanded(false); });
    }
    menu->addSeparator();
    QMenu *align = menu->addMenu(GridString("Alignment"));
    align->setObjectName(QStringLiteral("gmAlignment"));
    add(align, "Align Left", "gmAlignLeft", [this, column] { m_model->setAlignment(column, Qt::AlignLeft); });
    add(align, "Align Right", "gmAlignRight",
        [this, column] { m_model->setAlignment(column, Qt::AlignRight); });
    add(align, "Align Center", "gmAlignCenter",
        [this, column] { m_model->setAlignment(column, Qt::AlignHCenter); });
    // The column is only hidden; it stays in the model with its settings, and the field chooser
    // can bring it back.
    add(menu, "Remove This Column", "gmRemoveColumn", [h, column] { h->setSectionHidden(column, true); });
    add(menu, "Field Chooser", "gmFieldChooser", [this] { showFieldChooser(); });
    menu->addSeparator();
    add(menu, "Best Fit", "gmBestFit", [this, column] { bestFit(column); });
    add(menu, "Best Fit (all columns)", "gmBestFitAll", [this] { bestFitAll(); });
    menu->addSeparator();
    QAction *footer = add(menu, "Footer", "gmFooter", [this] { setFooterVisible(!footerVisible()); });
    footer->setCheckable(true);
    footer->setChecked(footerVisible());
    QAction *groupFooters = add(menu, "Group Footers", "gmGroupFooters",
                                [this] { m_model->setGroupFooters(!m_model->groupFooters()); });
    groupFooters->setCheckable(true);
    groupFooters->setChecked(m_model->groupFooters());
    return menu;
}

void TcxGrid::showFieldChooser() {
    // The object name serves as the marker for an open chooser, so a window has one at most. The
    // dialog deletes itself on closing, after which the search finds nothing and a new one is
    // made.
    auto *existing = m_view->window()->findChild<QDialog *>(QStringLiteral("cxFieldChooser"));
    if (existing) {
        existing->raise();
        return;
    }
    auto *d = new QDialog(m_view->window(), Qt::Tool);
    d->setObjectName(QStringLiteral("cxFieldChooser"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(GridString("Field Chooser"));
    auto *lay = new QVBoxLayout(d);
    auto *list = new QListWidget(d);
    list->setObjectName(QStringLiteral("lstFields"));
    QHeaderView *h = m_view->horizontalHeader();
    const auto &cols = m_model->columns().columns;
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        auto *item = new QListWidgetItem(cols[static_cast<size_t>(c)].caption, list);
        // The item carries the model column number, which stays valid when columns are moved on
        // screen.
        item->setData(Qt::UserRole, c);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(h->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    // Connected after the list is filled, so setting the initial check marks does not touch the
    // columns. The dialog is the context, so the connection ends with it.
    connect(list, &QListWidget::itemChanged, d, [this, h](QListWidgetItem *item) {
        const int c = item->data(Qt::UserRole).toInt();
        const bool show = item->checkState() == Qt::Checked;
        h->setSectionHidden(c, !show);
        // A column that comes back with next to no width takes its described width, but at least
        // 40 pixels: described as 25 it becomes 40, described as 120 it becomes 120.
        if (show && h->sectionSize(c) < 10)
            h->resizeSection(c, std::max(m_model->columns().columns[static_cast<size_t>(c)].width, 40));
    });
    lay->addWidget(list);
    d->resize(200, 320);
    d->show();
}

// Reads the column description from the database and applies it to the grid. The three index
// arguments are overwritten with those of the description, and the result is true whenever the
// function returns.
bool CreateGridColumns(db::Connection &conn, TcxGrid &view, int &clientIDIndex, int &textColorIndex,
                       int &classViewIndex) {
    const GridColumnsDesc desc = ReadGridColumns(conn);
    view.applyColumns(desc);
    clientIDIndex = desc.clientIDIndex;
    textColorIndex = desc.textColorIndex;
    classViewIndex = desc.classViewIndex;
    return true;
}

} // namespace qv
