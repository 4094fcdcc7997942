/*
 * Runs the batch change from building the form to writing the database. buildGrid makes an editor
 * for each editable column and records it in m_rows, whose index equals the grid row; rowValue and
 * setRowValue reach the editors through that list. Confirming checks the dates, marks the scope in
 * CLIENTINFO.IsSelect, asks the user, updates the marked rows in one transaction and replaces
 * their classes in a second. BuildBatchAssignments also sets ClassesChanged, which decides whether
 * the second step is offered. Both writes select by IsSelect, so the marks must survive from
 * MarkBatchScope to the end of ReassignClasses.
 */
#include "Ubatch.h"

#include "CheckTree.h"
#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "USelectSort.h"
#include "Udm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace qv {
namespace {

const QString kTitle = QStringLiteral("提示");

// A date row: typed as yyyy-mm-dd or picked from a calendar; empty leaves the column unchanged.
class DateBox : public QLineEdit {
public:
    // Accepts any text while typing; checkDateRows tests it on confirm. Being a QLineEdit, it can
    // be read and set through the default branch of rowValue and setRowValue.
    explicit DateBox(QWidget *parent) : QLineEdit(parent) {
        setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        connect(pick, &QAction::triggered, this, &DateBox::popup);
    }

private:
    // exec blocks until the menu closes, so the menu can live on the stack and the lambda may hold
    // it by reference.
    void popup() {
        QMenu menu(this);
        auto *calendar = new QCalendarWidget(&menu);
        // Opens on the date already typed; empty or unreadable text falls back to today.
        const QDate shown = StrToDate(text());
        calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
        // A menu holds actions, not widgets, so the calendar is wrapped in one; the action then
        // owns the calendar.
        auto *action = new QWidgetAction(&menu);
        action->setDefaultWidget(calendar);
        menu.addAction(action);
        // Picking a day writes the text and closes the menu, which ends exec below. Closing the
        // menu any other way leaves the text as it was.
        connect(calendar, &QCalendarWidget::clicked, &menu, [this, &menu](const QDate &d) {
            setText(DateToStr(d));
            menu.close();
        });
        menu.exec(mapToGlobal(QPoint(0, height())));
    }
};

QLineEdit *plainEditor(QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    return e;
}

} // namespace

// Creates all widgets first and calls FormShow last, because FormShow fills the grid and the tree
// and sets the radio buttons. Without conn it uses ADOConn; m_conn can still be null, so the
// methods that read or write data test it first.
TFbatch::TFbatch(const QStringList &selectedIDs, const TViewQuery &view, QWidget *parent,
                 db::Connection *conn)
    : QDialog(parent), m_conn(conn ? conn : ADOConn), m_selectedIDs(selectedIDs), m_view(view) {
    setObjectName(QStringLiteral("Fbatch"));
    setWindowTitle(QStringLiteral("批量修改"));
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new GradientBox(this);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(60);
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(18, 9, 18, 8);
    auto *title = new QLabel(QStringLiteral("批量修改记录内容"), header);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    auto *sub = new QLabel(
        QStringLiteral("在左边填写字段的新内容（空白的字段保持不变），在右边选择要修改的记录。"), header);
    sub->setContentsMargins(12, 0, 0, 0);
    hl->addWidget(title);
    hl->addWidget(sub);
    root->addWidget(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->setSpacing(12);
    vGridB = new QTableWidget(this);
    vGridB->setObjectName(QStringLiteral("vGridB"));
    vGridB->setColumnCount(2);
    vGridB->horizontalHeader()->hide();
    vGridB->verticalHeader()->hide();
    vGridB->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    // The caption column keeps its 108 pixels; the editor column takes the remaining width when
    // the dialog is resized.
    vGridB->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    vGridB->horizontalHeader()->setStretchLastSection(true);
    vGridB->setColumnWidth(0, 108);
    // The table itself takes neither selection nor focus, so the keyboard works on the editors
    // placed in its cells.
    vGridB->setSelectionMode(QAbstractItemView::NoSelection);
    vGridB->setFocusPolicy(Qt::NoFocus);
    vGridB->setMinimumWidth(330);
    body->addWidget(vGridB, 3);

    auto *scopeBox = new QGroupBox(QStringLiteral(" 修改范围 "), this);
    auto *sl = new QVBoxLayout(scopeBox);
    RBtnAll = new QRadioButton(QStringLiteral("全部记录"), scopeBox);
    RBtnAll->setObjectName(QStringLiteral("RBtnAll"));
    RBtnSelect = new QRadioButton(QStringLiteral("当前表格中选中的记录"), scopeBox);
    RBtnSelect->setObjectName(QStringLiteral("RBtnSelect"));
    RBtnView = new QRadioButton(QStringLiteral("当前表格中显示的记录"), scopeBox);
    RBtnView->setObjectName(QStringLiteral("RBtnView"));
    RBtnTree = new QRadioButton(QStringLiteral("下面选中的分组记录"), scopeBox);
    RBtnTree->setObjectName(QStringLiteral("RBtnTree"));
    auto *group = new QButtonGroup(this);
    // Tags count up from ScopeAll in the order of the list below, so the scope constants must be
    // consecutive and in that same order. Inserting or moving a button without the matching
    // constant would make a button select the wrong scope.
    int tag = ScopeAll;
    for (QRadioButton *b : {RBtnAll, RBtnSelect, RBtnView, RBtnTree}) {
        b->setProperty("tag", tag);
        group->addButton(b, tag++);
        sl->addWidget(b);
        // clicked comes from the user and not from setChecked, so code that checks a button must
        // set Scope itself, as FormShow does.
        connect(b, &QRadioButton::clicked, this, &TFbatch::RBtnAllClick);
    }
    CTree = new ThvCheckTreeView(scopeBox);
    CTree->setObjectName(QStringLiteral("CTree"));
    sl->addWidget(CTree, 1);
    sl->addStretch(0);
    body->addWidget(scopeBox, 2);
    root->addLayout(body, 1);

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setTextVisible(true);
    // Shown by ReassignClasses while it works; the single UPDATE has no progress to report.
    Gauge->hide();
    auto *gaugeRow = new QHBoxLayout;
    gaugeRow->setContentsMargins(12, 0, 12, 0);
    gaugeRow->addWidget(Gauge);
    root->addLayout(gaugeRow);

    auto *line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    root->addWidget(line2);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 10, 12, 12);
    btnHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnYes = new QPushButton(QStringLiteral("确认(&A)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnClose = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Buttons in a QDialog are auto-default unless told otherwise; turned off, Enter in a line
    // editor cannot set off the confirm command.
    for (QPushButton *b : {btnHelp, btnYes, btnClose})
        b->setAutoDefault(false);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addSpacing(6);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    connect(btnHelp, &QPushButton::clicked, this, &TFbatch::btnHelpClick);
    InstallHelpKey(this, QStringLiteral("Batch.htm"));
    connect(btnYes, &QPushButton::clicked, this, &TFbatch::btnYesClick);
    // Cancel still reports Accepted when an earlier confirm in this same window has written
    // something.
    connect(btnClose, &QPushButton::clicked, this, [this] { closeWith(m_changed); });

    resize(700, 540);
    FormShow();
}

TFbatch::~TFbatch() = default;

// Brings the form to its starting state: fresh editors, loaded class tree, scope on the selected
// records and no classes chosen.
void TFbatch::FormShow() {
    buildGrid();
    if (m_conn) {
        try {
            // A failed load is reported and the dialog still opens; the scopes that do not use the
            // tree stay usable.
            CTree->LoadClasses(*m_conn, RightsLevel, QStringLiteral("总目录"), true);
        } catch (const std::exception &e) {
            msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        }
    }
    // setChecked does not run RBtnAllClick, so Scope and the visibility of the tree are set by
    // hand to match the button.
    RBtnSelect->setChecked(true);
    Scope = ScopeSelected;
    CTree->setVisible(false);
    ClassesChanged = false;
    NewClassIDs.clear();
    m_newClassCaptions.clear();
}

// Reads the editable fields and chooses an editor by column name. With no connection or a failed
// read the grid stays empty, and so does m_rows.
void TFbatch::buildGrid() {
    // Dropping the grid rows destroys their cell widgets, so m_rows, which points to them, is
    // cleared along with them.
    vGridB->setRowCount(0);
    m_rows.clear();
    if (!m_conn)
        return;
    std::vector<TEditableField> fields;
    try {
        fields = ReadEditableFields(*m_conn);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        return;
    }
    vGridB->setRowCount(static_cast<int>(fields.size()));
    const QColor captionBack = palette().color(QPalette::Window);
    for (int r = 0; r < static_cast<int>(fields.size()); ++r) {
        const TEditableField &f = fields[static_cast<size_t>(r)];
        auto *caption = new QTableWidgetItem(f.caption);
        // Enabled but neither selectable nor editable, so captions cannot be changed; the field's
        // ID travels with the caption in UserRole.
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setData(Qt::UserRole, f.fieldID);
        caption->setBackground(captionBack);
        vGridB->setItem(r, 0, caption);
        // Compared in lower case, so "ClassView" and "CLASSVIEW" get the same editor; rowOf
        // ignores case as well.
        const QString c = f.column.toLower();
        EditorKind kind = EditorKind::Text;
        QWidget *editor = nullptr;
        if (c == QLatin1String("birthday") || c == QLatin1String("inputdate") ||
            c == QLatin1String("comday")) {
            kind = EditorKind::Date;
            auto *d = new DateBox(vGridB);
            d->setFrame(false);
            editor = d;
        } else if (c == QLatin1String("remark") || c == QLatin1String("coremark")) {
            kind = EditorKind::Memo;
            auto *m = new QPlainTextEdit(vGridB);
            m->setFrameShape(QFrame::NoFrame);
            // Tab leaves the memo for the next editor instead of being typed into the text.
            m->setTabChangesFocus(true);
            editor = m;
            // Room for two lines of text: with a font height of 16 the row is 2 * 16 + 16 = 48
            // pixels high.
            vGridB->setRowHeight(r, 2 * fontMetrics().height() + 16);
        } else if (c == QLatin1String("classview")) {
            kind = EditorKind::ClassView;
            // The cell holds a box with a read-only line and a button. The text can be changed by
            // the picker but not by typing, which keeps it in step with NewClassIDs.
            auto *box = new QWidget(vGridB);
            auto *bl = new QHBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            bl->setSpacing(0);
            auto *text = plainEditor(box);
            text->setReadOnly(true);
            text->setPlaceholderText(QStringLiteral("请点击右边小按钮进行操作"));
            text->setToolTip(QStringLiteral("请点击右边小按钮进行操作"));
            auto *button = new QToolButton(box);
            button->setObjectName(QStringLiteral("ClassViewButton"));
            button->setText(QStringLiteral("..."));
            button->setToolTip(QStringLiteral("请点击右边小按钮进行操作"));
            bl->addWidget(text, 1);
            bl->addWidget(button);
            connect(button, &QToolButton::clicked, this, &TFbatch::ClassViewButtonClick);
            // Focus given to the box goes on to the line inside it.
            box->setFocusProxy(text);
            editor = box;
        } else {
            editor = plainEditor(vGridB);
        }
        // The name joins the grid's name and the column, so column "Remark" gives "vGridBRemark".
        editor->setObjectName(QStringLiteral("vGridB") + f.column);
        vGridB->setCellWidget(r, 1, editor);
        // Runs once per field, in grid order. Skipping a field here would shift the following rows
        // against the grid.
        m_rows.push_back({f, kind, editor});
    }
}

// Returns -1 when the column is not among the editable fields; callers test for that before using
// the row.
int TFbatch::rowOf(const QString &column) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].field.column.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The row accessors use at(), so -1 from rowOf or a row past the end throws std::out_of_range
// instead of reading outside the list.
TFbatch::EditorKind TFbatch::rowKind(int row) const {
    return m_rows.at(static_cast<size_t>(row)).kind;
}
QString TFbatch::rowColumn(int row) const {
    return m_rows.at(static_cast<size_t>(row)).field.column;
}

// Reads the widget that matches the row's kind. The casts are unchecked, so kind and editor must
// be stored as the pair buildGrid made; a new kind whose editor is no QLineEdit needs its own case
// here and in setRowValue.
QString TFbatch::rowValue(int row) const {
    const Row &r = m_rows.at(static_cast<size_t>(row));
    switch (r.kind) {
    case EditorKind::Memo:
        return static_cast<QPlainTextEdit *>(r.editor)->toPlainText();
    case EditorKind::ClassView:
        // The editor is the box, and the line inside it is its one QLineEdit.
        return r.editor->findChild<QLineEdit *>()->text();
    default:
        return static_cast<QLineEdit *>(r.editor)->text();
    }
}

// For the ClassView row this changes the text alone. NewClassIDs, from which the classes are
// written, stays as it is.
void TFbatch::setRowValue(int row, const QString &text) {
    const Row &r = m_rows.at(static_cast<size_t>(row));
    switch (r.kind) {
    case EditorKind::Memo:
        static_cast<QPlainTextEdit *>(r.editor)->setPlainText(text);
        break;
    case EditorKind::ClassView:
        r.editor->findChild<QLineEdit *>()->setText(text);
        break;
    default:
        static_cast<QLineEdit *>(r.editor)->setText(text);
    }
}

// Takes the scope from the button that sent the signal. Called directly there is no sender, so
// Scope is kept and the tree's visibility is just brought in line with it.
void TFbatch::RBtnAllClick() {
    auto *b = qobject_cast<QRadioButton *>(sender());
    if (b)
        Scope = b->property("tag").toInt();
    CTree->setVisible(Scope == ScopeClasses);
}

// Adds the picker's classes to those already chosen; cancelling the picker changes nothing.
// Nothing is written to the database until the user confirms.
void TFbatch::ClassViewButtonClick() {
    TFSelectSort picker(this, m_conn);
    if (execModal(&picker) != QDialog::Accepted)
        return;
    // Each choice adds its classes; a class chosen twice is kept once, so no contact gets it twice,
    // and the ClassView text names every class the contacts will be put in.
    const QStringList captions = picker.CheckTree->checkedCaptions();
    // IDs and captions are matched by index. Choosing 3 and 5 first, then 5 and 8, leaves
    // NewClassIDs as 3, 5, 8, with the captions in that order.
    for (int i = 0; i < picker.SelectedClassIDs.size(); ++i) {
        if (NewClassIDs.contains(picker.SelectedClassIDs[i]))
            continue;
        NewClassIDs << picker.SelectedClassIDs[i];
        if (i < captions.size())
            m_newClassCaptions << captions[i];
    }
    const int row = rowOf(QStringLiteral("ClassView"));
    if (row >= 0)
        setRowValue(row, m_newClassCaptions.join(QLatin1Char('/')));
}

// Marks the rows of the scope, limited by RightsLevel, and returns true once the marking call has
// succeeded. An empty choice, a closed view or a database error shows its own message and returns
// false; a missing connection or an unknown scope returns false silently.
bool TFbatch::MarkBatchScope(int scope) {
    if (!m_conn)
        return false;
    try {
        switch (scope) {
        case ScopeAll:
            MarkAllRows(*m_conn, RightsLevel);
            return true;
        case ScopeSelected:
            // The selection was copied when the dialog was built, so it does not follow later
            // changes in the main window.
            if (m_selectedIDs.isEmpty()) {
                msgBox(QStringLiteral("对不起,您没有选择任何记录。"), QStringLiteral("系统提示"),
                       MsgIcon::Information);
                return false;
            }
            MarkRowsByIDs(*m_conn, m_selectedIDs, RightsLevel);
            return true;
        case ScopeView:
            if (!m_view.open) {
                msgBox(QStringLiteral("当前数据表没有打开。"), kTitle, MsgIcon::Information);
                return false;
            }
            MarkRowsOfView(*m_conn, m_view, RightsLevel);
            return true;
        case ScopeClasses: {
            const QList<int> ids = CTree->checkedIDs();
            if (ids.isEmpty()) {
                msgBox(QStringLiteral("请至少选择一个分组。"), kTitle, MsgIcon::Information);
                return false;
            }
            MarkRowsOfClasses(*m_conn, ids, RightsLevel);
            return true;
        }
        default:
            return false;
        }
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        return false;
    }
}

// Stops at the first unreadable date, names its field and puts the focus there. Empty dates pass,
// since an empty field means no change. It runs before any marking, so a typing error costs no
// database work.
bool TFbatch::checkDateRows() {
    for (const Row &r : m_rows) {
        if (r.kind != EditorKind::Date)
            continue;
        const QString text = static_cast<QLineEdit *>(r.editor)->text().trimmed();
        if (!text.isEmpty() && !StrToDate(text).isValid()) {
            msgBox(QStringLiteral("“%1”不是有效的日期，请按 yyyy-mm-dd 的格式输入。").arg(r.field.caption),
                   kTitle, MsgIcon::Information);
            r.editor->setFocus();
            return false;
        }
    }
    return true;
}

// Turns the filled rows into column and value pairs in grid order; empty rows are left out, so a
// field cannot be cleared this way. With only a birthday and a remark filled in, the result has
// two pairs.
std::vector<TBatchAssignment> TFbatch::BuildBatchAssignments() {
    std::vector<TBatchAssignment> out;
    for (int i = 0; i < rowCount(); ++i) {
        const Row &r = m_rows[static_cast<size_t>(i)];
        const QString value = rowValue(i);
        if (value.isEmpty())
            continue;
        if (r.kind == EditorKind::Date) {
            // Dates are passed on as QDate, not as the typed text. Text that does not parse is
            // dropped here without a message, because checkDateRows has already reported it.
            const QDate d = StrToDate(value);
            if (d.isValid())
                out.emplace_back(r.field.column, d);
            continue;
        }
        // The captions are stored like any other text, and the flag tells btnYesClick that
        // CLASSRECORD has to follow. It is never reset here, so the caller clears it first.
        if (r.kind == EditorKind::ClassView)
            ClassesChanged = true;
        out.emplace_back(r.field.column, value);
    }
    return out;
}

// Replaces the classes of the marked contacts instead of adding to them: old records go, then one
// is inserted per given class. An empty list therefore leaves the contacts in no class, and an ID
// listed twice would be inserted twice; ClassViewButtonClick keeps the list free of repeats.
bool TFbatch::ReassignClasses(const QStringList &classIDs) {
    Gauge->hide();
    if (!m_conn)
        return false;
    // All IDs are converted before the transaction starts, so one that is not a number fails the
    // call with nothing written.
    QList<int> ids;
    for (const QString &s : classIDs) {
        bool ok = false;
        const int id = s.toInt(&ok);
        if (!ok)
            return false;
        ids << id;
    }
    bool ok = true;
    try {
        // All contacts get their new classes, or none does.
        db::Transaction t(*m_conn);
        // The contacts are collected before the first change, which also gives the gauge its
        // total.
        QStringList members;
        for (const auto &r :
             m_conn->rows(QStringLiteral("SELECT ClientID FROM CLIENTINFO WHERE IsSelect = 1")))
            members << r[0].toString();
        // At least 1, because a QProgressBar with the range 0 to 0 shows a busy indicator instead
        // of a value.
        Gauge->setRange(0, std::max<int>(1, static_cast<int>(members.size())));
        Gauge->setValue(0);
        Gauge->show();
        db::Statement del(*m_conn, QStringLiteral("DELETE FROM CLASSRECORD WHERE CID = ?"));
        db::Statement ins(*m_conn, QStringLiteral("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (?, ?)"));
        int done = 0;
        for (const QString &cid : members) {
            // Both statements are prepared once and reused, so they are reset before new values
            // are bound. Two contacts and three classes make two deletes and six inserts.
            del.reset();
            del.bind(1, cid);
            del.step();
            for (int id : ids) {
                ins.reset();
                ins.bind(1, id);
                ins.bind(2, cid);
                ins.step();
            }
            Gauge->setValue(++done);
            // The loop does not return to the event loop, so the gauge is painted directly now and
            // then: for 600 contacts, after 256 and 512.
            if (done % 256 == 0)
                Gauge->repaint();
        }
        t.commit();
    } catch (const std::exception &) {
        // The reason is not passed on; the caller sees false and shows its own error message.
        ok = false;
    }
    Gauge->hide();
    return ok;
}

// The confirm command. Its steps depend on their order: dates are checked, rows marked, the count
// confirmed, the fields written, and the classes replaced last. Saying no to a question ends the
// command but leaves the window open with its entries.
void TFbatch::btnYesClick() {
    if (!checkDateRows())
        return;
    // Failed marking also ends here, after its own message, and the user may leave or go on
    // editing.
    if (!MarkBatchScope(Scope)) {
        if (msgYesNo(QStringLiteral("当前操作没有选中任何要修改的记录,是否要退出"), kTitle))
            closeWith(m_changed);
        return;
    }
    int count = 0;
    try {
        // Counted from the marks rather than from the selection, so the question names the number
        // of rows the UPDATE will reach.
        count = CountMarkedRows(*m_conn);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        return;
    }
    if (!msgYesNo(QStringLiteral("即将修改 %1 条记录，此操作不能恢复，是否要执行？").arg(count), kTitle))
        return;
    // Cleared first, because an earlier confirm in this window may have left it set.
    ClassesChanged = false;
    const std::vector<TBatchAssignment> assignments = BuildBatchAssignments();
    if (assignments.empty()) {
        if (msgYesNo(QStringLiteral("当前操作没有修改任何内容,是否要退出"), kTitle))
            closeWith(m_changed);
        return;
    }
    QStringList sets;
    db::Params values;
    // Placeholders and values are filled in the same pass, so the n-th "?" belongs to the n-th
    // value. Only column names enter the SQL text; the typed values are bound.
    for (const auto &[column, value] : assignments) {
        sets << QuoteColumn(column) + QStringLiteral(" = ?");
        values.push_back(value);
    }
    try {
        db::Transaction t(*m_conn);
        m_conn->exec(QStringLiteral("UPDATE CLIENTINFO SET %1 WHERE IsSelect = 1")
                         .arg(sets.join(QStringLiteral(", "))),
                     values);
        t.commit();
    } catch (const std::exception &) {
        msgBox(QStringLiteral("当前操作出错。错误代码为 2560。"), kTitle, MsgIcon::Critical);
        return;
    }
    // Set after the commit and never cleared, so the dialog's result reports the change however
    // the rest of this command goes.
    m_changed = true;
    msgBox(QStringLiteral("当前记录内容修改操作成功。"), kTitle, MsgIcon::Information);
    if (OnRecordsChanged)
        OnRecordsChanged();
    // Without a class change the window stays open, ready for another batch.
    if (!ClassesChanged)
        return;
    try {
        // The callback has run since the first count, so the marked rows are counted again for the
        // second question.
        count = CountMarkedRows(*m_conn);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        return;
    }
    // The field changes are already committed; answering no keeps them and leaves CLASSRECORD
    // untouched.
    if (!msgYesNo(QStringLiteral("即将修改 %1 条记录的隶属分组内容，此操作不能恢复，是否要执行？").arg(count),
                  kTitle))
        return;
    if (ReassignClasses(NewClassIDs)) {
        msgBox(QStringLiteral("当前隶属分组修改操作成功。"), kTitle, MsgIcon::Information);
        if (OnRecordsChanged)
            OnRecordsChanged();
        closeWith(true);
    } else {
        msgBox(QStringLiteral("当前操作出错。错误代码为 2561。"), kTitle, MsgIcon::Critical);
    }
}

void TFbatch::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Batch.htm"));
}

// Ends the modal loop; the opener learns from Accepted that records were changed.
void TFbatch::closeWith(bool changed) {
    done(changed ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace qv
