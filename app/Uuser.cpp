/*
 * Lists the accounts of the SYSUSER table and runs the commands on them, all through one shared
 * dataset, DM->QryUser, which the grid shows by way of a DatasetModel. FormShow fills the dataset;
 * from then on a change of grid row moves the dataset's record with it. A command that acts on an
 * existing user works on that record, so it calls syncCurrentRow before it reads the row or opens
 * a dialog for it. The add dialog is handed no data and reopens the same dataset itself, which
 * resets the model and so brings ShowUserColumns back into play.
 */
#include "Uuser.h"

#include "DatasetModel.h"
#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "UHelp.h"
#include "UIcons.h"
#include "URange.h"
#include "Udm.h"
#include "Urepass.h"
#include "Uuser_add.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

// Points to the dialog built last; the destructor clears it only if no later dialog has taken its
// place.
TFuser *Fuser = nullptr;

TFuser::TFuser(QWidget *parent) : QDialog(parent) {
    Fuser = this;
    setObjectName(QStringLiteral("Fuser"));
    InstallHelpKey(this, QStringLiteral("User.htm"));
    setWindowTitle(QStringLiteral("设置用户及密码"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(16, 10, 16, 10);
    auto *icon = new QLabel(head);
    icon->setPixmap(CommandIcon("system-users", QStyle::SP_DirHomeIcon).pixmap(32, 32));
    hl->addWidget(icon);
    hl->addWidget(new QLabel(QStringLiteral("设置可以登陆本系统的用户、密码及其查看权限。"), head), 1);
    lay->addWidget(head);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    cxGridUser = new QTableView(this);
    cxGridUser->setObjectName(QStringLiteral("cxGridUser"));
    cxGridUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridUser->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridUser->verticalHeader()->setDefaultSectionSize(22);
    cxGridUser->horizontalHeader()->setStretchLastSection(true);
    cxGridUser->setContextMenuPolicy(Qt::CustomContextMenu);
    // The model works on the data module's own dataset, not on a query of this dialog, so a close
    // and open elsewhere changes this grid too.
    m_model = new db::DatasetModel(&DM->QryUser, this);
    // The captions also decide what is visible: ShowUserColumns hides a column that has none, so a
    // field added to SYSUSER stays hidden until it gets a caption here.
    m_model->setCaption(QStringLiteral("UserName"), QStringLiteral("用户名"));
    m_model->setCaption(QStringLiteral("Grade"), QStringLiteral("用户级别"));
    m_model->setCaption(QStringLiteral("LoginCount"), QStringLiteral("登陆次数"));
    m_model->setCaption(QStringLiteral("RangeRefer"), QStringLiteral("查看权限"));
    m_model->setCaption(QStringLiteral("IsHide"), QStringLiteral("列表中隐藏"));
    cxGridUser->setModel(m_model);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFuser::ShowUserColumns);
    body->addWidget(cxGridUser, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter in the grid could then
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("添加用户"));
    btnDel = button("btnDel", QStringLiteral("删除用户"));
    btnRepass = button("btnRepass", QStringLiteral("修改密码"));
    buttons->addStretch(1);
    btnClose = button("btnClose", QStringLiteral("关闭(&C)"));
    body->addLayout(buttons);
    lay->addLayout(body, 1);

    pmUser = new QMenu(this);
    pmUser->setObjectName(QStringLiteral("pmUser"));
    actRange = pmUser->addAction(QStringLiteral("修改查看权限"));
    actRange->setObjectName(QStringLiteral("actRange"));
    itemHide = pmUser->addAction(QStringLiteral("列表中隐藏"));
    itemHide->setObjectName(QStringLiteral("itemHide"));

    connect(btnAdd, &QPushButton::clicked, this, &TFuser::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TFuser::btnDelClick);
    connect(btnRepass, &QPushButton::clicked, this, &TFuser::btnRepassClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(actRange, &QAction::triggered, this, &TFuser::actRangeExecute);
    connect(itemHide, &QAction::triggered, this, &TFuser::itemHideClick);
    // The menu raises aboutToShow before it appears, so the hide item's text is worked out anew at
    // each opening.
    connect(pmUser, &QMenu::aboutToShow, this, &TFuser::pmUserPopup);
    // For a scroll area such as the grid, the point arrives in viewport coordinates, hence the
    // mapping through viewport().
    connect(cxGridUser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmUser->popup(cxGridUser->viewport()->mapToGlobal(p)); });
    resize(560, 340);
    FormShow();
}

TFuser::~TFuser() {
    if (Fuser == this)
        Fuser = nullptr;
    // The grid lets go of the model here, before the base class destructors delete both of them as
    // children of the dialog.
    cxGridUser->setModel(nullptr);
}

// Loads the accounts. A failing query is reported and the setup below still runs, so the dialog
// opens in either case.
void TFuser::FormShow() {
    db::Dataset &q = DM->QryUser;
    try {
        q.close();
        q.setSql(QStringLiteral("SELECT SYSUSER.* FROM SYSUSER"));
        q.open();
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
    ShowUserColumns();
    // Changing a viewing level is left to grade 0, the super user.
    actRange->setEnabled(UserGrade == 0);
    // The selection model exists only once the grid has its model, so this cannot be connected
    // earlier. The unique connection keeps a second call of FormShow from linking the row change
    // twice.
    connect(cxGridUser->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFuser::syncCurrentRow, Qt::UniqueConnection);
}

void TFuser::ShowUserColumns() {
    const db::Dataset &q = DM->QryUser;
    QHeaderView *header = cxGridUser->horizontalHeader();
    const QFontMetrics fm(header->font());
    for (int col = 0; col < m_model->columnCount(); ++col) {
        const QString field = q.fieldName(col);
        // Only the captioned columns are for the user: the password hash, the scrambled hint and
        // the internal columns stay out of sight.
        const bool shown = m_model->hasCaption(field);
        cxGridUser->setColumnHidden(col, !shown);
        if (shown) {
            const QString caption = m_model->headerData(col, Qt::Horizontal).toString();
            // The 24 pixels are room around the caption: one that is 60 pixels wide gets a column
            // of 84. The last visible column also stretches over the space left.
            cxGridUser->setColumnWidth(col, fm.horizontalAdvance(caption) + 24);
        }
    }
}

// Takes the grid's row number as the dataset's record number, so the grid must show the rows in
// dataset order. Without a current cell, or while the dataset is in another state than Browse, the
// record stays where it is.
void TFuser::syncCurrentRow() {
    const QModelIndex i = cxGridUser->currentIndex();
    db::Dataset &q = DM->QryUser;
    if (i.isValid() && q.state() == db::Dataset::State::Browse)
        q.moveTo(i.row());
}

void TFuser::btnAddClick() {
    TFuser_add d(this);
    execModal(&d);
}

void TFuser::btnDelClick() {
    db::Dataset &q = DM->QryUser;
    if (!q.isActive() || q.recNo() < 0)
        return;
    syncCurrentRow();
    try {
        // A null GradeID converts to 0 as well, so without the isNull test a row with no grade
        // would pass for a super user.
        const bool isSuper =
            !q.value(QStringLiteral("GradeID")).isNull() && q.value(QStringLiteral("GradeID")).toInt() == 0;
        const int others =
            DM->ADOCM.scalar(QStringLiteral("SELECT count(*) AS xcount FROM SYSUSER WHERE GradeID <> 0"))
                .toInt();
        // The super users go last: with one super user and two others the deletion is refused, and
        // once the others are gone, xcount is 0 and the question below is asked.
        if (isSuper && others > 0) {
            msgBox(QStringLiteral("在删除超级用户前请先删除其它用户。"), QStringLiteral("提示"),
                   MsgIcon::Warning);
            return;
        }
        if (msgYesNo(QStringLiteral("你确定要删除此用户吗？"), QStringLiteral("提醒")))
            q.remove();
    } catch (const std::exception &e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

void TFuser::btnRepassClick() {
    db::Dataset &q = DM->QryUser;
    if (!q.isActive() || q.recNo() < 0)
        return;
    syncCurrentRow();
    TFrepass d(this);
    execModal(&d);
}

void TFuser::pmUserPopup() {
    db::Dataset &q = DM->QryUser;
    // Reads the dataset's record, which the row change has already moved. With no record the text
    // offers to hide.
    const bool hidden = q.isActive() && q.recNo() >= 0 && q.value(QStringLiteral("IsHide")).toInt() != 0;
    itemHide->setText(hidden ? QStringLiteral("在登陆列表中显示") : QStringLiteral("在登陆列表中隐藏"));
}

void TFuser::itemHideClick() {
    db::Dataset &q = DM->QryUser;
    if (q.state() != db::Dataset::State::Browse || q.recNo() < 0)
        return;
    syncCurrentRow();
    try {
        // Flips the flag: a null or 0 becomes 1, anything else becomes 0.
        q.setValue(QStringLiteral("IsHide"), q.value(QStringLiteral("IsHide")).toInt() != 0 ? 0 : 1);
        q.post();
    } catch (const std::exception &e) {
        // Drops the pending edit before the message opens. If the dataset stayed out of Browse,
        // syncCurrentRow and this method would do nothing from then on.
        q.cancel();
        msgError(QString::fromUtf8(e.what()));
    }
}

void TFuser::actRangeExecute() {
    db::Dataset &q = DM->QryUser;
    if (!q.isActive() || q.recNo() < 0)
        return;
    syncCurrentRow();
    int value = q.value(QStringLiteral("RangeRefer")).toInt();
    // The state is tested after the dialog closes, because a modal dialog runs its own event loop
    // and the dataset may have changed meanwhile. A cancelled dialog writes nothing.
    if (!TfRange::Edit(value, this) || q.state() != db::Dataset::State::Browse)
        return;
    try {
        q.setValue(QStringLiteral("RangeRefer"), value);
        q.post();
    } catch (const std::exception &e) {
        q.cancel();
        msgError(QString::fromUtf8(e.what()));
    }
}

} // namespace qv
