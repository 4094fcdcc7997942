/*
 * Shows stored short names beside the generated ones and saves the user's corrections. The grid is
 * just a view of m_rows: fillGrid rebuilds it from there, while cellEdited and btnRegenerateClick
 * put changes back into the edited field. Comparing edited with stored tells pendingCount what is
 * unsaved, which decides the prompts before a reload or a close and whether a save has anything to
 * do. The constructor ends with a first load, and a successful save ends with another, so the
 * stored texts match the database again.
 */
#include "UPyEdit.h"

#include "DialogParts.h"
#include "Msg.h"
#include "Shell.h"
#include "Udm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace qv {

namespace {
const QString kTitle = QStringLiteral("姓名缩写编辑");
enum Col { ColName, ColShort, ColGenerated };
// The name cell carries the row's index in m_rows under this role. Grid rows and m_rows differ
// once the filter hides something: grid row 0 may stand for m_rows[3].
constexpr int kRowRole = Qt::UserRole;
constexpr int kMaxShortName = 150; // CLIENTINFO.ClientSName varchar(150)
} // namespace

TFPyEdit::TFPyEdit(db::Connection &conn, const QStringList &selectedIDs, const TViewQuery &view,
                   QWidget *parent)
    : QDialog(parent), m_conn(conn), m_selected(selectedIDs), m_view(view) {
    setObjectName(QStringLiteral("FPyEdit"));
    setWindowTitle(kTitle);
    AddHelpKey(this, QStringLiteral("PyEdit.htm"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    AddDialogHeader(root, this, QStringLiteral("检查并修改姓名缩写（按姓名缩写排序和按首字母筛选都用它）。"));

    auto *scopeBox = new QGroupBox(QStringLiteral(" 记录范围 "), this);
    auto *sl = new QHBoxLayout(scopeBox);
    RBtnSelect = new QRadioButton(QStringLiteral("选中的记录"), scopeBox);
    RBtnSelect->setObjectName(QStringLiteral("RBtnSelect"));
    RBtnView = new QRadioButton(QStringLiteral("表格中显示的记录"), scopeBox);
    RBtnView->setObjectName(QStringLiteral("RBtnView"));
    RBtnAll = new QRadioButton(QStringLiteral("全部记录"), scopeBox);
    RBtnAll->setObjectName(QStringLiteral("RBtnAll"));
    btnLoad = new QPushButton(QStringLiteral("读入"), scopeBox);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    // Buttons in a QDialog are auto-default, so without this an Enter meant for a grid cell could
    // start a reload.
    btnLoad->setAutoDefault(false);
    for (QRadioButton *b : {RBtnSelect, RBtnView, RBtnAll})
        sl->addWidget(b);
    sl->addStretch();
    sl->addWidget(btnLoad);
    // The view scope needs an open table. The starting choice is the selection if there is one,
    // else the open table, else all records.
    RBtnView->setEnabled(view.open);
    (selectedIDs.isEmpty() ? (view.open ? RBtnView : RBtnAll) : RBtnSelect)->setChecked(true);

    chkDiffOnly = new QCheckBox(QStringLiteral("只显示与姓名拼音不一致的记录"), this);
    chkDiffOnly->setObjectName(QStringLiteral("chkDiffOnly"));
    gridPy = new QTableWidget(0, 3, this);
    gridPy->setObjectName(QStringLiteral("gridPy"));
    gridPy->setHorizontalHeaderLabels(
        {QStringLiteral("姓名"), QStringLiteral("姓名缩写"), QStringLiteral("由姓名生成")});
    gridPy->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gridPy->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    gridPy->setSelectionBehavior(QAbstractItemView::SelectRows);
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));

    btnRegenerate = NamedButton(this, "btnRegenerate", QStringLiteral("重新生成"));
    btnRegenerate->setToolTip(QStringLiteral("选中的行（没有选中时全部行）取由姓名生成的缩写"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("保存"));
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("关闭"));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(scopeBox);
    body->addWidget(chkDiffOnly);
    body->addWidget(gridPy, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LblCount);
    bottom->addStretch();
    for (QPushButton *b : {btnRegenerate, btnSave, btnHelp, btnClose})
        bottom->addWidget(b);
    body->addLayout(bottom);
    root->addLayout(body);

    connect(btnLoad, &QPushButton::clicked, this, &TFPyEdit::btnLoadClick);
    // The toggled state is read from the check box inside fillGrid. Edits survive the rebuild
    // because they live in m_rows, not in the cells.
    connect(chkDiffOnly, &QCheckBox::toggled, this, &TFPyEdit::fillGrid);
    connect(gridPy, &QTableWidget::cellChanged, this, &TFPyEdit::cellEdited);
    connect(btnRegenerate, &QPushButton::clicked, this, &TFPyEdit::btnRegenerateClick);
    connect(btnSave, &QPushButton::clicked, this, &TFPyEdit::btnSaveClick);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("PyEdit.htm")); });
    connect(btnClose, &QPushButton::clicked, this, &TFPyEdit::reject);
    resize(560, 460);
    // Must come last: loading ends in fillGrid, which uses the check box, the grid and the count
    // label. m_rows is still empty here, so no question is asked.
    btnLoadClick();
}

void TFPyEdit::btnLoadClick() {
    if (pendingCount() &&
        !msgYesNo(QStringLiteral("修改还没有保存，重新读入将放弃这些修改。是否继续？"), kTitle, false))
        return;
    const BatchScope scope = RBtnSelect->isChecked() ? ScopeSelected
                             : RBtnView->isChecked() ? ScopeView
                                                     : ScopeAll;
    try {
        // ScopeClientIDs settles which contacts are read and in what order, and ReadShortNames
        // keeps that order in m_rows and so in the grid.
        m_rows = ReadShortNames(m_conn,
                                ScopeClientIDs(m_conn, scope, m_selected, m_view, RightsLevel, OrderBySQL));
    } catch (const std::exception &e) {
        // A failed read leaves the former rows in m_rows. They are dropped so that the grid does
        // not show contacts of an earlier scope under the newly chosen one.
        m_rows.clear();
        msgBox(QStringLiteral("读取记录出错：%1").arg(QString::fromUtf8(e.what())), kTitle,
               MsgIcon::Critical);
    }
    fillGrid();
}

void TFPyEdit::fillGrid() {
    // Putting items into the table raises cellChanged. The flag makes cellEdited ignore these, so
    // that filling is not taken for typing.
    m_filling = true;
    gridPy->setRowCount(0);
    int differ = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TShortName &s = m_rows[i];
        // Case is ignored here but not in pendingCount: a stored "zs" agrees with a generated
        // "ZS", yet changing it to "ZS" counts as an unsaved edit.
        const bool diff = s.edited.compare(s.generated, Qt::CaseInsensitive) != 0;
        // Counted before the filter skips the row, so the label gives the total for all loaded
        // rows, shown or hidden.
        differ += diff;
        if (chkDiffOnly->isChecked() && !diff)
            continue;
        const int r = gridPy->rowCount();
        gridPy->insertRow(r);
        auto *name = new QTableWidgetItem(s.name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setData(kRowRole, i);
        auto *shortName = new QTableWidgetItem(s.edited);
        auto *gen = new QTableWidgetItem(s.generated);
        gen->setFlags(gen->flags() & ~Qt::ItemIsEditable);
        if (diff)
            shortName->setBackground(QColor(0xFF, 0xF1, 0xC9));
        gridPy->setItem(r, ColName, name);
        gridPy->setItem(r, ColShort, shortName);
        gridPy->setItem(r, ColGenerated, gen);
    }
    m_filling = false;
    LblCount->setText(QStringLiteral("共 %1 条，不一致 %2 条，待保存 %3 条")
                          .arg(m_rows.size())
                          .arg(differ)
                          .arg(pendingCount()));
}

// Normalizes what was typed, stores it in m_rows and shows the result in the cell: " zs " becomes
// "ZS". The cut to kMaxShortName comes after trimming, so outer blanks use up none of the 150
// characters.
void TFPyEdit::cellEdited(int row, int column) {
    if (m_filling || column != ColShort)
        return;
    const int i = gridPy->item(row, ColName)->data(kRowRole).toInt();
    QString text = gridPy->item(row, ColShort)->text().trimmed().toUpper().left(kMaxShortName);
    m_rows[i].edited = text;
    // Writing the text back raises cellChanged again; the flag stops this method from calling
    // itself.
    m_filling = true;
    gridPy->item(row, ColShort)->setText(text);
    m_filling = false;
    // The highlight and the filter are not worked out again here, so the row stays where the user
    // is typing until the next fillGrid.
    LblCount->setText(QStringLiteral("共 %1 条，待保存 %2 条").arg(m_rows.size()).arg(pendingCount()));
}

void TFPyEdit::btnRegenerateClick() {
    // The selection is turned into m_rows indexes first. An empty set means every row in the grid;
    // rows hidden by the filter are not in the loop and keep their text.
    QSet<int> chosen;
    for (const QModelIndex &ix : gridPy->selectionModel()->selectedRows())
        chosen.insert(gridPy->item(ix.row(), ColName)->data(kRowRole).toInt());
    for (int r = 0; r < gridPy->rowCount(); ++r) {
        const int i = gridPy->item(r, ColName)->data(kRowRole).toInt();
        if (chosen.isEmpty() || chosen.contains(i))
            m_rows[i].edited = m_rows[i].generated;
    }
    // With the filter on, regenerated rows now agree with their names and drop out of the grid.
    fillGrid();
}

// An exact comparison, so a row edited and then typed back to its stored text no longer counts.
int TFPyEdit::pendingCount() const {
    int n = 0;
    for (const TShortName &s : m_rows)
        n += s.edited != s.stored;
    return n;
}

void TFPyEdit::btnSaveClick() {
    if (!pendingCount()) {
        msgBox(QStringLiteral("没有需要保存的修改。"), kTitle, MsgIcon::Information);
        return;
    }
    int skipped = 0, written = 0;
    try {
        written = WriteShortNames(m_conn, m_rows, &skipped);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("保存出错，记录没有改变：%1").arg(QString::fromUtf8(e.what())), kTitle,
               MsgIcon::Critical);
        // The edits are still in m_rows, so the user can try the save again.
        return;
    }
    QString text = QStringLiteral("已保存 %1 条记录的姓名缩写。").arg(written);
    if (skipped)
        text +=
            QStringLiteral("\r\n\r\n另有 %1 条记录在此期间已被其他用户修改，没有保存，请重新读入后再修改。")
                .arg(skipped);
    msgBox(text, kTitle, MsgIcon::Information);
    // Read again: what was written, and the rows another copy changed as they are now.
    m_rows.clear();
    // With m_rows just emptied pendingCount is 0, and the reload does not ask about edits that
    // were already dealt with.
    btnLoadClick();
    if (written && OnRecordsChanged)
        OnRecordsChanged();
}

// Esc and the window's close button also end up here through QDialog. Returning without the base
// call keeps the dialog open with its edits.
void TFPyEdit::reject() {
    if (pendingCount() && !msgYesNo(QStringLiteral("修改还没有保存，确定要关闭吗？"), kTitle, false))
        return;
    QDialog::reject();
}

} // namespace qv
