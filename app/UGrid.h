// The contact grid cxGDB: a proxy over the contact query's model that shows the columns described
// by the field-name table, the grid's own sorting and grouping of the fetched rows, row colours,
// the row-number indicator, the footer with column summaries, and the header menu with its Chinese
// texts (sort, group, alignment, column chooser, best fit, footer).
#pragma once

#include "Connection.h"
#include "DatasetModel.h"
#include "Ufieldname.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <vector>

namespace qv {

// "application/x-qvbook-clientids": contacts dragged from the grid or the list view.
extern const char *const kClientIDsMime;

// A Delphi TColor (0x00BBGGRR) as a colour; 16777215 (white) and invalid values mean "none".
bool ColorFromTColor(const QVariant &value, QColor &color);

enum class GridSummary { None, Sum, Min, Max, Count, Average };

class TGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit TGridModel(db::DatasetModel *source, QObject *parent = nullptr);

    db::Dataset *dataset() const { return m_source->dataset(); }
    void setColumns(const GridColumnsDesc &desc);
    const GridColumnsDesc &columns() const { return m_desc; }
    int columnOfField(const QString &field) const; // -1 when the grid has no such column

    // Rows of the grid: data rows, and group rows while grouped.
    bool isGroupRow(int row) const;
    int datasetRow(int row) const;     // -1 for a group row
    int gridRow(int datasetRow) const; // -1 when not shown (inside a collapsed group)
    int rowNumber(int row) const;      // 1-based among data rows; 0 for a group row
    int groupOfRow(int row) const;     // the group a row belongs to; -1 when not grouped
    // Dataset rows in the grid's order (all of them, collapsed groups included).
    std::vector<int> datasetRowsInOrder() const;

    // The grid's own sort over the fetched rows (column -1 clears it: the query's order again).
    void sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void groupByColumn(int column); // -1: no grouping
    int groupColumn() const { return m_groupColumn; }
    void setGroupExpanded(int group, bool expanded);
    void toggleGroupRow(int row);
    void setAllGroupsExpanded(bool expanded);

    void setAlignment(int column, Qt::Alignment alignment);
    void setSummary(int column, GridSummary summary);
    GridSummary summary(int column) const;
    // The summary text of a column over all rows, or over one group's rows.
    QString summaryText(int column, int group = -1) const;
    void setGroupFooters(bool on);
    bool groupFooters() const { return m_groupFooters; }

    // Rows whose ClassView holds one of these captions (the sub-classes of the focused class) get the
    // sub-class colour.
    void setSubClassCaptions(const QStringList &sortedCaptions);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

Q_SIGNALS:
    void summariesChanged();

private:
    struct Group {
        QString text;  // the group value as shown
        int first = 0; // into m_order
        int count = 0;
        bool expanded = false;
    };
    bool identity() const { return m_sortColumn < 0 && m_groupColumn < 0; }
    void rebuild(bool keepExpanded = false);
    void layoutRows();
    int fieldOf(int column) const; // dataset column of a grid column
    QString cellText(int datasetRow, int column) const;
    void resolveFields();

    db::DatasetModel *m_source;
    GridColumnsDesc m_desc;
    std::vector<int> m_fields; // dataset column of each grid column (-1: none)
    std::vector<Qt::Alignment> m_align;
    std::vector<GridSummary> m_summaries;
    int m_textColorField = -1, m_classViewField = -1, m_clientIDField = -1;
    int m_sortColumn = -1, m_groupColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order; // dataset rows in grid order (not identity)
    std::vector<Group> m_groups;
    std::vector<int> m_rows;      // grid row -> dataset row (>= 0) or group -(g + 1)
    std::vector<int> m_numbers;   // grid row -> row number
    std::vector<int> m_gridRowOf; // dataset row -> grid row
    QStringList m_subClassCaptions;
    bool m_groupFooters = false;
};

// The row-number indicator: numbers in black with a frame on the left, right and bottom.
class TIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TIndicatorHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// Group rows: the group text painted across the whole row, cell by cell.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(QTableView *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableView *m_view;
};

// The footer under the grid: one summary cell under each column; its menu chooses the summary.
class TGridFooter : public QWidget {
    Q_OBJECT
public:
    TGridFooter(QTableView *view, TGridModel *model, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTableView *m_view;
    TGridModel *m_model;
};

// The grid's set-up on a QTableView and everything its header menu does.
class TcxGrid : public QObject {
    Q_OBJECT
public:
    TcxGrid(QTableView *view, db::Dataset *dataset, QObject *parent = nullptr);

    QTableView *view() const { return m_view; }
    TGridModel *model() const { return m_model; }
    db::DatasetModel *sourceModel() const { return m_sourceModel; }
    TGridFooter *footer() const { return m_footer; }
    QLabel *groupBox() const { return m_groupBox; }

    // Rebuilds the columns from the description: captions, widths, hidden columns, the display
    // order of the description, centred headers.
    void applyColumns(const GridColumnsDesc &desc);
    // Column widths and positions in display order, as the field-name table keeps them.
    ColumnValues columnWidths() const;
    ColumnValues columnPositions() const;
    // Called (debounced for resizing) when the user moved or resized a column.
    std::function<void()> columnsMoved;
    std::function<void()> columnsResized;

    void setIndicatorWidth(int width);
    // The header menu for a column (tests call it; the header's context menu pops it up).
    QMenu *headerMenu(int column);
    void showFieldChooser();
    void setFooterVisible(bool on);
    bool footerVisible() const;
    void setGroupBoxVisible(bool on);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void bestFit(int column);
    void bestFitAll();

    // Visible columns in display order, and their captions.
    std::vector<int> visibleColumnsInOrder() const;

private:
    void updateGroupBox();

    QTableView *m_view;
    db::DatasetModel *m_sourceModel;
    TGridModel *m_model;
    TGridFooter *m_footer = nullptr;
    QLabel *m_groupBox = nullptr;
    QTimer m_resizeTimer;
    bool m_applying = false;
    bool m_footerOn = false;
    bool m_groupBoxOn = false;
};

// CreateGridColumns: rebuilds the grid's columns from CFIELDNAME (the hidden ClassView, TextColor and
// ClientID columns included) and gives the indexes of those three. True; a failing read raises
// db::Error and leaves the columns as they were.
bool CreateGridColumns(db::Connection &conn, TcxGrid &view, int &clientIDIndex, int &textColorIndex,
                       int &classViewIndex);

} // namespace qv
