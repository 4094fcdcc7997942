/*
 * Changes one column of CLIENTINFO in many contacts at once, through a dialog whose three pages
 * share one choice of scope. A click handler checks its page's input and calls run, which has
 * BuildReplaceQuery turn scope and mode into a SELECT, asks the user with the row count, and
 * writes the results of ReplacedValue in one transaction. The combos hold captions only;
 * m_columns, filled by FormShow, holds the column names under the same indexes, so the two must
 * change together. BuildReplaceQuery refuses a column that is not in m_columns.
 */
#include "UReplace.h"

#include "Msg.h"
#include "PaintGradient.h"
#include "UHelp.h"
#include "Udm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox *fieldCombo(const QString &name, QWidget *parent) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(220);
    c->setMaxVisibleItems(16);
    return c;
}

QLineEdit *textEdit(const QString &name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Stays hidden until run shows it for the time of the writes; run hides it again after success and
// failure alike.
QProgressBar *gauge(const QString &name, QWidget *parent) {
    auto *g = new QProgressBar(parent);
    g->setObjectName(name);
    g->hide();
    return g;
}

// The page's grid of captions and editors, its gauge, and its start and close buttons.
QGridLayout *pageLayout(QWidget *page, QProgressBar *g, QPushButton *start, QDialog *dialog) {
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(20, 16, 20, 12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // The editors in column 1 take the spare width, and the captions in column 0 keep their
    // natural size.
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    v->addStretch(1);
    v->addWidget(g);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a line edit
    // would press one. With it off here and on the close button, a change to many contacts needs a
    // deliberate press.
    start->setAutoDefault(false);
    buttons->addWidget(start);
    auto *close = new QPushButton(QStringLiteral("关闭"), page);
    // All three pages give their close button this same object name, so a lookup by name has to
    // start from the page, not from the dialog.
    close->setObjectName(QStringLiteral("btn2"));
    close->setAutoDefault(false);
    buttons->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addSpacing(6);
    v->addLayout(buttons);
    return grid;
}

} // namespace

QString ReplacedValue(int mode, const QString &value, const QString &search, const QString &text,
                      bool addBefore) {
    switch (mode) {
    case ReplaceText: {
        QString v = value;
        // Text that was just put in is not searched again: "a" replaced by "aa" turns "aba" into
        // "aabaa" and stops there.
        return v.replace(search, text, Qt::CaseSensitive);
    }
    case AddText:
        // With the text "0" and the value "531", adding before gives "0531" and adding after gives
        // "5310". An empty value becomes the text alone.
        return addBefore ? text + value : value + text;
    default:
        return text;
    }
}

// The connection falls back to ADOConn when none is passed; this class never deletes it, so it
// must outlive the dialog. The selection and the view query are taken as they stand when the
// dialog opens.
TFReplace::TFReplace(const QStringList &selectedIDs, const TViewQuery &view, QWidget *parent,
                     db::Connection *conn)
    : QDialog(parent), m_conn(conn ? conn : ADOConn), m_selectedIDs(selectedIDs), m_view(view) {
    setObjectName(QStringLiteral("FReplace"));
    InstallHelpKey(this, QStringLiteral("Replace.htm"));
    setWindowTitle(QStringLiteral("替换"));
    setModal(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new GradientBox(this);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(72);
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(18, 9, 18, 8);
    hl->setSpacing(3);
    lblS = new QLabel(header);
    lblS->setObjectName(QStringLiteral("lblS"));
    QFont tf = lblS->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    lblS->setFont(tf);
    lblsub = new QLabel(header);
    lblsub->setObjectName(QStringLiteral("lblsub"));
    lblsub->setContentsMargins(12, 0, 0, 0);
    hl->addWidget(lblS);
    hl->addWidget(lblsub);
    hl->addStretch(1);
    root->addWidget(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(10);
    auto *scopeBox = new QGroupBox(QStringLiteral(" 记录范围 "), this);
    auto *sl = new QHBoxLayout(scopeBox);
    rb1 = new QRadioButton(QStringLiteral("全部记录"), scopeBox);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("表格中选中的记录"), scopeBox);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb3 = new QRadioButton(QStringLiteral("表格中显示的记录"), scopeBox);
    rb3->setObjectName(QStringLiteral("rb3"));
    auto *scopes = new QButtonGroup(this);
    for (QRadioButton *b : {rb1, rb2, rb3}) {
        scopes->addButton(b);
        sl->addWidget(b);
    }
    sl->addStretch(1);
    // One scope is checked from the start. BuildReplaceQuery tests rb2 and rb3 only and takes
    // everything else as "all records".
    rb1->setChecked(true);
    body->addWidget(scopeBox);

    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));

    // Made without a parent; addTab below hands the page to the tab widget, which then owns it and
    // the widgets on it.
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    g1 = gauge(QStringLiteral("g1"), ts1);
    btnReplace = new QPushButton(QStringLiteral("开始替换"), ts1);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    QGridLayout *l1 = pageLayout(ts1, g1, btnReplace, this);
    cbbfield = fieldCombo(QStringLiteral("cbbfield"), ts1);
    edtseach = textEdit(QStringLiteral("edtseach"), ts1);
    edtreplace = textEdit(QStringLiteral("edtreplace"), ts1);
    l1->addWidget(fieldLabel(QStringLiteral("字段："), ts1), 0, 0);
    l1->addWidget(cbbfield, 0, 1, Qt::AlignLeft);
    l1->addWidget(fieldLabel(QStringLiteral("查找内容："), ts1), 1, 0);
    l1->addWidget(edtseach, 1, 1);
    l1->addWidget(fieldLabel(QStringLiteral("替换为："), ts1), 2, 0);
    l1->addWidget(edtreplace, 2, 1);
    pgc1->addTab(ts1, QStringLiteral(" 替换"));

    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    g2 = gauge(QStringLiteral("g2"), ts2);
    btnAdd = new QPushButton(QStringLiteral("开始添加"), ts2);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    QGridLayout *l2 = pageLayout(ts2, g2, btnAdd, this);
    cbbAddField = fieldCombo(QStringLiteral("cbbAddField"), ts2);
    edtAdd = textEdit(QStringLiteral("edtAdd"), ts2);
    rbAddBefore = new QRadioButton(QStringLiteral("在前面添加"), ts2);
    rbAddBefore->setObjectName(QStringLiteral("rbAddBefore"));
    rbAddAfter = new QRadioButton(QStringLiteral("在后面添加"), ts2);
    rbAddAfter->setObjectName(QStringLiteral("rbAddAfter"));
    // These two have ts2 as their parent, so they exclude each other without touching the scope
    // buttons. One is checked from the start, because btnAddClick reads rbAddBefore alone and
    // takes unchecked as "after".
    rbAddBefore->setChecked(true);
    auto *where = new QHBoxLayout;
    where->addWidget(rbAddBefore);
    where->addSpacing(16);
    where->addWidget(rbAddAfter);
    where->addStretch(1);
    l2->addWidget(fieldLabel(QStringLiteral("字段："), ts2), 0, 0);
    l2->addWidget(cbbAddField, 0, 1, Qt::AlignLeft);
    l2->addWidget(fieldLabel(QStringLiteral("添加内容："), ts2), 1, 0);
    l2->addWidget(edtAdd, 1, 1);
    l2->addLayout(where, 2, 1);
    pgc1->addTab(ts2, QStringLiteral("添加内容"));

    ts3 = new QWidget;
    ts3->setObjectName(QStringLiteral("ts3"));
    g3 = gauge(QStringLiteral("g3"), ts3);
    btnEdt = new QPushButton(QStringLiteral("开始修改"), ts3);
    btnEdt->setObjectName(QStringLiteral("btnEdt"));
    QGridLayout *l3 = pageLayout(ts3, g3, btnEdt, this);
    cbbEdtField = fieldCombo(QStringLiteral("cbbEdtField"), ts3);
    edtEdt = textEdit(QStringLiteral("edtEdt"), ts3);
    l3->addWidget(fieldLabel(QStringLiteral("字段："), ts3), 0, 0);
    l3->addWidget(cbbEdtField, 0, 1, Qt::AlignLeft);
    l3->addWidget(fieldLabel(QStringLiteral("修改为："), ts3), 1, 0);
    l3->addWidget(edtEdt, 1, 1);
    pgc1->addTab(ts3, QStringLiteral("直接修改"));
    body->addWidget(pgc1, 1);
    root->addLayout(body, 1);

    connect(pgc1, &QTabWidget::currentChanged, this, &TFReplace::pgc1Change);
    connect(btnReplace, &QPushButton::clicked, this, &TFReplace::btnReplaceClick);
    connect(btnAdd, &QPushButton::clicked, this, &TFReplace::btnAddClick);
    connect(btnEdt, &QPushButton::clicked, this, &TFReplace::btnEdtClick);

    resize(520, 400);
    // Has to come last, since it fills the combos and sets the header labels made above.
    FormShow();
}

void TFReplace::FormShow() {
    m_columns.clear();
    QStringList captions;
    // Without a connection the lists stay empty, so the click handlers find no column and stop at
    // their message.
    if (m_conn) {
        try {
            for (const TEditableField &f : ReadEditableFields(*m_conn)) {
                const QString c = f.column.toLower();
                // A column skipped here is missing from the combos and is refused by
                // BuildReplaceQuery too, as both go by m_columns.
                if (c == QLatin1String("birthday") || c == QLatin1String("comday") ||
                    c == QLatin1String("inputdate"))
                    continue;
                // The two lists grow in step, so that a combo index leads to the right column.
                m_columns << f.column;
                captions << f.caption;
            }
        } catch (const std::exception &e) {
            // If reading the fields throws, both lists are still empty, and the dialog opens with
            // empty combos.
            msgBox(QString::fromUtf8(e.what()), QStringLiteral("提示"), MsgIcon::Critical);
        }
    }
    for (QComboBox *c : {cbbfield, cbbAddField, cbbEdtField}) {
        c->clear();
        c->addItems(captions);
        // Adding items to an empty combo selects the first one. Clearing the selection makes the
        // user pick a field, and columnOf returns an empty string until then.
        c->setCurrentIndex(-1);
    }
    pgc1->setCurrentIndex(0);
    // Called by hand, because setCurrentIndex sends no signal when page 0 is current already, and
    // the header would stay blank.
    pgc1Change(0);
}

void TFReplace::pgc1Change(int index) {
    switch (index) {
    case 0:
        lblS->setText(QStringLiteral("替换指定字段中的内容"));
        lblsub->setText(QStringLiteral("在“查找内容”框内输入要替换的文字。\n在“替换为”框内输入替换文字。"));
        break;
    case 1:
        lblS->setText(QStringLiteral("添加内容到指定字段中"));
        lblsub->setText(QStringLiteral("选择要添加在前面，还是后面。\n在“添加内容”框内输入要添加的文字。"));
        break;
    default:
        lblS->setText(QStringLiteral("修改指定字段中的内容"));
        lblsub->setText(QStringLiteral("在“修改为”框内输入要修修改文字。"));
    }
}

// An empty result means that no field is chosen, which the click handlers test for.
QString TFReplace::columnOf(const QComboBox *combo) const {
    const int i = combo->currentIndex();
    return i >= 0 && i < m_columns.size() ? m_columns[i] : QString();
}

// Ignores letter case. The selection stays as it was when no column matches.
void TFReplace::selectField(QComboBox *combo, const QString &column) {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            combo->setCurrentIndex(i);
}

// Callers must take an empty query as "do nothing": the scope cases have shown their message by
// then, while an unlisted column is refused silently.
SqlFilter TFReplace::BuildReplaceQuery(int mode, const QString &column, const QString &search) {
    SqlFilter q;
    if (!m_columns.contains(column))
        return q; // only the listed columns are ever spliced into the statement
    const QString col = QuoteColumn(column);
    // The comparison is strict: at RightsLevel 3, contacts with RangeEdit 0 to 2 are in scope and
    // those with 3 are not. It is part of all three scopes.
    const QString range = QStringLiteral("(RangeEdit < %1)").arg(RightsLevel);
    QString where;
    if (rb2->isChecked()) {
        if (m_selectedIDs.isEmpty()) {
            msgBox(QStringLiteral("对不起,您没有选择任何记录。"), QStringLiteral("系统提示"),
                   MsgIcon::Question);
            return q;
        }
        // The IDs travel apart from the statement, which only names kScopeIDsSelect, so this call
        // has to come before the query runs.
        FillScopeIDs(*m_conn, m_selectedIDs);
        where = QStringLiteral("(ClientID IN %1) AND %2").arg(QLatin1String(kScopeIDsSelect), range);
    } else if (rb3->isChecked()) {
        // The view's SQL becomes a subquery, so it must yield a ClientID column. It goes in
        // together with the range in one arg call, which leaves a "%2" inside that SQL alone;
        // chained calls would not.
        if (!m_view.open || m_view.sql.trimmed().isEmpty()) {
            msgBox(QStringLiteral("当前数据表没有打开。"), QStringLiteral("提示"), MsgIcon::Information);
            return q;
        }
        where = QStringLiteral("(ClientID IN (SELECT ClientID FROM (%1))) AND %2").arg(m_view.sql, range);
        // The view's SQL brings its own "?" markers along, so their values have to come with it.
        q.params = m_view.params;
    } else {
        where = range;
    }
    // instr() finds the text as typed, letter case included, as the replacing does: the rows counted
    // are exactly the rows that change, and "%" or "_" in the text are no wildcards.
    if (mode == ReplaceText) {
        where += QStringLiteral(" AND (instr(%1, ?) > 0)").arg(col);
        // The marker for the search text stands after those of the view's SQL, so its value must
        // be added after the view's parameters.
        q.params.push_back(search);
    }
    // run relies on this order of columns: ClientID is r[0] and the value to change is r[1].
    q.sql = QStringLiteral("SELECT ClientID, %1 FROM CLIENTINFO WHERE %2").arg(col, where);
    return q;
}

// All rows are read before the question is asked and only those are written, so the count the user
// confirms is the number of rows updated.
void TFReplace::run(int mode, const QString &column, const QString &search, const QString &text,
                    bool addBefore, const QString &question, QProgressBar *g) {
    if (!m_conn)
        return;
    std::vector<std::vector<QVariant>> rows;
    try {
        const SqlFilter q = BuildReplaceQuery(mode, column, search);
        if (q.isEmpty())
            return;
        // Reading everything first also ends the SELECT before the first UPDATE, so a changed
        // value cannot affect which rows are found.
        rows = m_conn->rows(q.sql, q.params);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), QStringLiteral("提示"), MsgIcon::Critical);
        return;
    }
    if (!msgYesNo(question.arg(rows.size()), QStringLiteral("提示")))
        return;
    // A QProgressBar with the range 0 to 0 shows a busy animation, hence at least 1 when no row
    // was found.
    g->setRange(0, std::max<int>(1, static_cast<int>(rows.size())));
    g->setValue(0);
    g->show();
    bool ok = true;
    QString error;
    try {
        // Every row changes or none does: a failure half-way leaves the field as it was everywhere.
        db::Transaction t(*m_conn);
        // The column name cannot be bound as a parameter, so it is quoted and spliced in; it has
        // passed the m_columns check in BuildReplaceQuery. The statement is prepared once and
        // reused for each row.
        db::Statement st(
            *m_conn,
            QStringLiteral("UPDATE CLIENTINFO SET %1 = ? WHERE ClientID = ?").arg(QuoteColumn(column)));
        int done = 0;
        for (const auto &r : rows) {
            // A statement that has been stepped must be reset before it takes new values.
            st.reset();
            st.bind(1, ReplacedValue(mode, r[1].toString(), search, text, addBefore));
            st.bind(2, r[0]);
            st.step();
            g->setValue(++done);
            // No events are handled during the loop, so the gauge is painted directly, once in 256
            // rows to keep the cost low: 1000 rows give three repaints.
            if (done % 256 == 0)
                g->repaint();
        }
        t.commit();
    } catch (const std::exception &e) {
        // The error is kept for later, so that the gauge is gone before the message box opens.
        ok = false;
        error = QString::fromUtf8(e.what());
    }
    g->hide();
    if (!ok) {
        msgBox(error, QStringLiteral("提示"), MsgIcon::Critical);
        return;
    }
    // With no rows there is nothing to reload, although the question was asked and the gauge was
    // shown.
    if (!rows.empty() && OnRecordsChanged)
        OnRecordsChanged();
}

void TFReplace::btnReplaceClick() {
    const QString column = columnOf(cbbfield);
    if (column.isEmpty() || edtseach->text().isEmpty()) {
        msgBox(QStringLiteral("字段跟查找内容不能为空"), QString(), MsgIcon::Information);
        return;
    }
    // The replacement may be empty, which deletes the text found: "-" replaced by nothing turns
    // "010-55" into "01055".
    run(ReplaceText, column, edtseach->text(), edtreplace->text(), false,
        QStringLiteral("查找到 %1 条记录，是否要进行替换操作，此操作不可恢复。"), g1);
}

void TFReplace::btnAddClick() {
    const QString column = columnOf(cbbAddField);
    if (column.isEmpty() || edtAdd->text().isEmpty()) {
        msgBox(QStringLiteral("字段跟添加内容不能为空"), QString(), MsgIcon::Information);
        return;
    }
    // This mode has no search text, so each row in scope is changed, rows with an empty field
    // included.
    run(AddText, column, {}, edtAdd->text(), rbAddBefore->isChecked(),
        QStringLiteral("查找到 %1 条记录，是否要进行添加操作，此操作不可恢复。"), g2);
}

void TFReplace::btnEdtClick() {
    const QString column = columnOf(cbbEdtField);
    // An empty text is refused, so this page cannot be used to clear a field.
    if (column.isEmpty() || edtEdt->text().isEmpty()) {
        msgBox(QStringLiteral("字段跟修改内容不能为空"), QString(), MsgIcon::Information);
        return;
    }
    // Overwriting would give all contacts in scope the same name. The other two pages do accept
    // ClientName.
    if (column.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0) {
        msgBox(QStringLiteral("不能对姓名这一栏进行此操作。"), QString(), MsgIcon::Information);
        return;
    }
    run(OverwriteText, column, {}, edtEdt->text(), false,
        QStringLiteral("查找到 %1 条记录，是否要进行修改操作，此操作不可恢复。"), g3);
}

} // namespace qv
