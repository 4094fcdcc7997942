/*
 * A dialog in which each table row is one search condition, edited through widgets set into the
 * cells. Adding a row creates its widgets and links them, so that choosing a field presets the
 * operator and the operator decides which value boxes can be used. Nothing is stored while the
 * user edits: the OK button reads the conditions back from the widgets and has BuildAdvFilter turn
 * them into the filter. The dialog closes with success only if that works.
 */
#include "UAdvSearch.h"

#include "DialogParts.h"
#include "Msg.h"
#include "Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

// The order must match the header labels set in the constructor; ColCount is the number of
// columns.
enum Col { ColJoin, ColField, ColOp, ColValue, ColFrom, ColTo, ColCount };

// The boxes carry the AdvOp value as item data and are looked up by it, so entries can be
// reordered without changing what a choice means.
const QList<QPair<AdvOp, QString>> kOps{{AdvOp::Contains, QStringLiteral("包含")},
                                        {AdvOp::Equals, QStringLiteral("等于")},
                                        {AdvOp::BeginsWith, QStringLiteral("开头是")},
                                        {AdvOp::Empty, QStringLiteral("为空")},
                                        {AdvOp::DateRange, QStringLiteral("日期范围")}};

// An open end of the range shows "不限".
QDateEdit *dateBox(QWidget *parent) {
    // QDateEdit always holds a date, so the minimum date stands for an open end; Qt shows the
    // special text in place of that date.
    auto *d = new QDateEdit(parent);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1899, 12, 31));
    d->setSpecialValueText(QStringLiteral("不限"));
    d->setDate(d->minimumDate());
    return d;
}

// The counterpart of dateBox: the minimum date comes back as an invalid QDate, which the filter
// builder takes as an open end. 1899-12-31 itself therefore cannot be searched for.
QDate dateOf(const QDateEdit *d) {
    return d->date() == d->minimumDate() ? QDate() : d->date();
}

} // namespace

// Keeps its own copy of the field list, because the field boxes store indexes into it. The table
// has to be set up before the first row is added at the end.
TFAdvSearch::TFAdvSearch(const QList<TAdvField> &fields, QWidget *parent)
    : QDialog(parent), m_fields(fields) {
    setObjectName(QStringLiteral("FAdvSearch"));
    setWindowTitle(QStringLiteral("高级查询"));
    AddHelpKey(this, QStringLiteral("AdvSearch.htm"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("设置查询条件：每行一个条件，“并且”先于“或者”结合。"));

    gridCond = new QTableWidget(0, ColCount, this);
    gridCond->setObjectName(QStringLiteral("gridCond"));
    gridCond->setHorizontalHeaderLabels({QStringLiteral("连接"), QStringLiteral("字段"),
                                         QStringLiteral("条件"), QStringLiteral("值"), QStringLiteral("从"),
                                         QStringLiteral("到")});
    gridCond->verticalHeader()->hide();
    gridCond->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridCond->setSelectionMode(QAbstractItemView::SingleSelection);
    gridCond->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 14);
    gridCond->horizontalHeader()->setSectionResizeMode(ColValue, QHeaderView::Stretch);
    gridCond->setColumnWidth(ColJoin, 70);
    gridCond->setColumnWidth(ColField, 120);
    gridCond->setColumnWidth(ColOp, 90);
    gridCond->setColumnWidth(ColFrom, 110);
    gridCond->setColumnWidth(ColTo, 110);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->addWidget(gridCond);

    btnAdd = NamedButton(this, "btnAdd", QStringLiteral("添加条件"));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("删除条件"));
    btnClear = NamedButton(this, "btnClear", QStringLiteral("清除全部"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnOK = NamedButton(this, "btnOK", QStringLiteral("查询"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    btnOK->setDefault(true);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnDelete, btnClear})
        bottom->addWidget(b);
    bottom->addStretch();
    for (QPushButton *b : {btnHelp, btnOK, btnCancel})
        bottom->addWidget(b);
    body->addLayout(bottom);
    root->addLayout(body);

    connect(btnAdd, &QPushButton::clicked, this, [this] { addCondition(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current. When the first row goes, the next one keeps its
        // join choice, which BuildAdvFilter ignores for the first condition.
        const int r = gridCond->currentRow();
        if (r >= 0)
            gridCond->removeRow(r);
    });
    connect(btnClear, &QPushButton::clicked, this, [this] { gridCond->setRowCount(0); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("AdvSearch.htm")); });
    connect(btnOK, &QPushButton::clicked, this, &TFAdvSearch::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 320);
    // The dialog opens with one row ready to fill in.
    addCondition();
}

// Appends a row and returns its index, which setCondition can then take to fill it.
int TFAdvSearch::addCondition() {
    const int row = gridCond->rowCount();
    gridCond->insertRow(row);
    auto *join = new QComboBox(gridCond);
    join->addItems({QStringLiteral("并且"), QStringLiteral("或者")});
    auto *field = new QComboBox(gridCond);
    // The item data is the index in m_fields; conditions() uses it to get alias and column back,
    // so captions need not be unique.
    for (int i = 0; i < m_fields.size(); ++i)
        field->addItem(m_fields[i].caption, i);
    auto *op = new QComboBox(gridCond);
    for (const auto &[o, text] : kOps)
        op->addItem(text, int(o));
    gridCond->setCellWidget(row, ColJoin, join);
    gridCond->setCellWidget(row, ColField, field);
    gridCond->setCellWidget(row, ColOp, op);
    // The table takes ownership of cell widgets, so removing a row also disposes of its boxes.
    gridCond->setCellWidget(row, ColValue, new QLineEdit(gridCond));
    gridCond->setCellWidget(row, ColFrom, dateBox(gridCond));
    gridCond->setCellWidget(row, ColTo, dateBox(gridCond));
    // The row of a box moves when rows above it go: find it when it changes.
    auto rowOf = [this](QWidget *w) {
        for (int r = 0; r < gridCond->rowCount(); ++r)
            for (int c = 0; c < ColCount; ++c)
                if (gridCond->cellWidget(r, c) == w)
                    return r;
        return -1;
    };
    // Connected only after the boxes are filled, as adding the first item already changes the
    // current index and would run the handlers before the row is complete.
    connect(op, &QComboBox::currentIndexChanged, this, [this, op, rowOf] { opChanged(rowOf(op)); });
    connect(field, &QComboBox::currentIndexChanged, this, [this, field, rowOf] {
        const int r = rowOf(field);
        auto *o = static_cast<QComboBox *>(gridCond->cellWidget(r, ColOp));
        const int i = field->currentData().toInt();
        const bool date = i >= 0 && i < m_fields.size() && m_fields[i].isDate;
        // Dates are searched by range, texts never.
        o->setCurrentIndex(o->findData(int(date ? AdvOp::DateRange : AdvOp::Contains)));
        // Called directly because setCurrentIndex sends no signal when the operator stays the
        // same, as on going from one text field to another.
        opChanged(r);
    });
    // The first row has nothing before it to be joined to.
    join->setEnabled(row > 0);
    // The first field was selected before the handler was connected, so the signal is sent by hand
    // to preset the operator and enable the right boxes. With no fields the handler falls back on
    // Contains.
    Q_EMIT field->currentIndexChanged(field->currentIndex());
    gridCond->setCurrentCell(row, ColValue);
    return row;
}

// Only enables or disables: a box that is switched off keeps its content, and conditions() still
// reads it. BuildAdvFilter uses just the parts its operator needs. A row of -1, from a box not
// found, is ignored.
void TFAdvSearch::opChanged(int row) {
    if (row < 0)
        return;
    auto *op = static_cast<QComboBox *>(gridCond->cellWidget(row, ColOp));
    const auto o = AdvOp(op->currentData().toInt());
    gridCond->cellWidget(row, ColValue)->setEnabled(o != AdvOp::Empty && o != AdvOp::DateRange);
    gridCond->cellWidget(row, ColFrom)->setEnabled(o == AdvOp::DateRange);
    gridCond->cellWidget(row, ColTo)->setEnabled(o == AdvOp::DateRange);
}

// Fills an existing row from a condition. The field has to be set before the operator, since a
// change of field resets the operator to that field's preset. If no field matches, the row keeps
// the one it had.
void TFAdvSearch::setCondition(int row, const TAdvCondition &c) {
    auto *field = static_cast<QComboBox *>(gridCond->cellWidget(row, ColField));
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].alias == c.alias && m_fields[i].column.compare(c.column, Qt::CaseInsensitive) == 0)
            field->setCurrentIndex(field->findData(i));
    static_cast<QComboBox *>(gridCond->cellWidget(row, ColJoin))->setCurrentIndex(c.orJoin ? 1 : 0);
    auto *op = static_cast<QComboBox *>(gridCond->cellWidget(row, ColOp));
    op->setCurrentIndex(op->findData(int(c.op)));
    static_cast<QLineEdit *>(gridCond->cellWidget(row, ColValue))->setText(c.value);
    auto *from = static_cast<QDateEdit *>(gridCond->cellWidget(row, ColFrom));
    auto *to = static_cast<QDateEdit *>(gridCond->cellWidget(row, ColTo));
    // The reverse of dateOf: an invalid date is shown as the minimum date, that is, as an open
    // end.
    from->setDate(c.from.isValid() ? c.from : from->minimumDate());
    to->setDate(c.to.isValid() ? c.to : to->minimumDate());
}

QList<TAdvCondition> TFAdvSearch::conditions() const {
    QList<TAdvCondition> out;
    for (int r = 0; r < gridCond->rowCount(); ++r) {
        TAdvCondition c;
        // With an empty field list the box has no data and toInt gives 0, which is not below the
        // size of 0, so the row is skipped.
        const int i = static_cast<QComboBox *>(gridCond->cellWidget(r, ColField))->currentData().toInt();
        if (i < 0 || i >= m_fields.size())
            continue;
        c.alias = m_fields[i].alias;
        c.column = m_fields[i].column;
        // Index 1 is the OR entry, by the order in which addCondition fills the box.
        c.orJoin = static_cast<QComboBox *>(gridCond->cellWidget(r, ColJoin))->currentIndex() == 1;
        c.op = AdvOp(static_cast<QComboBox *>(gridCond->cellWidget(r, ColOp))->currentData().toInt());
        c.value = static_cast<QLineEdit *>(gridCond->cellWidget(r, ColValue))->text();
        c.from = dateOf(static_cast<QDateEdit *>(gridCond->cellWidget(r, ColFrom)));
        c.to = dateOf(static_cast<QDateEdit *>(gridCond->cellWidget(r, ColTo)));
        out << c;
    }
    return out;
}

// On no conditions or a failed build the reason is shown and the dialog stays open with its rows
// untouched. A failed build leaves m_filter empty, so it holds a condition only after success.
void TFAdvSearch::btnOKClick() {
    const QList<TAdvCondition> conds = conditions();
    if (conds.isEmpty()) {
        msgBox(QStringLiteral("请至少添加一个查询条件。"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    QString why;
    if (!BuildAdvFilter(m_fields, conds, m_filter, &why)) {
        msgBox(why, QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    accept();
}

} // namespace qv
