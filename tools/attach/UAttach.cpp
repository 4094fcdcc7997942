/*
 * Shows a contact's attachments in a grid and runs the user's actions on them. TAttachModel sits
 * between the grid and its model and changes only what is shown; TFAttMode asks how new files are
 * to be kept. In TAttachPage both AddClick and a drop on the grid end in AddFiles, while the other
 * actions take their IDs from selectedIDs. The database and file work is left to the functions of
 * Attach.h, and Refresh is called after a change. The callbacks may be left unset, so each is
 * tested before it is called.
 */
#include "UAttach.h"

#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "Udm.h"
#include "Umanage.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {
namespace {

const QString kTitle = QStringLiteral("提示");
const char *const kShownColumns[] = {"Title", "ExName", "FileSize", "CreateDate", "Name", "Remark"};

// The list as the user reads it: the size of a linked or copied file read from the file itself,
// and a file that has gone shown as missing (in red) rather than as an error.
class TAttachModel : public QIdentityProxyModel {
public:
    TAttachModel(db::Dataset *ds, QObject *parent) : QIdentityProxyModel(parent), m_ds(ds) {}

    // Runs for each cell the view asks about, and AttachMissing looks at the disk each time. An
    // identity proxy keeps row and column numbers, so index can be used on the dataset directly;
    // for that the source model has to show m_ds row for row.
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || !m_ds->isActive() || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
            return QIdentityProxyModel::data(index, role);
        const int mode = m_ds->fieldIndex(QStringLiteral("Mode")), name = m_ds->fieldIndex(QStringLiteral("Name")),
                  size = m_ds->fieldIndex(QStringLiteral("FileSize"));
        if (mode < 0 || name < 0 || size < 0)
            return QIdentityProxyModel::data(index, role);
        TAttachRow row;
        // Only Mode and Name are filled, the two fields that AttachMissing and AttachFilePath
        // read.
        const QVariant m = m_ds->valueAt(index.row(), mode);
        row.Mode = m.isNull() ? AttDatabase : m.toInt();
        row.Name = m_ds->valueAt(index.row(), name).toString();
        const bool missing = AttachMissing(row);
        // The column is not looked at here, so a missing file turns its whole row red.
        if (role == Qt::ForegroundRole)
            return missing ? QVariant(QBrush(Qt::red)) : QIdentityProxyModel::data(index, role);
        if (index.column() != size)
            return QIdentityProxyModel::data(index, role);
        if (missing)
            return QStringLiteral("文件不存在");
        // The FileSize field was saved when the attachment was added. That number still fits
        // content held in the database, but a linked or copied file may have changed since, so its
        // size is asked anew.
        return FormatFileSize(row.Mode == AttDatabase ? m_ds->valueAt(index.row(), size).toLongLong()
                                                      : GetFileSizeByName(AttachFilePath(row)));
    }

private:
    db::Dataset *m_ds;
};

QStringList localFiles(const QMimeData *mime) {
    QStringList out;
    if (!mime || !mime->hasUrls())
        return out;
    // Other URLs are dropped, so a web link dragged from a browser gives an empty list.
    for (const QUrl &u : mime->urls())
        if (u.isLocalFile())
            out << u.toLocalFile();
    return out;
}

} // namespace

// ======== storage mode ========

TFAttMode::TFAttMode(int mode, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FAttMode"));
    setWindowTitle(QStringLiteral("附件保存方式"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(12, 10, 12, 10);
    hl->addWidget(new QLabel(QStringLiteral("请选择添加附件时文件的保存方式："), head));
    root->addWidget(head);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 4);
    auto radio = [this, body](const char *name, const QString &text) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(QString::fromLatin1(name));
        body->addWidget(r);
        return r;
    };
    RadioLink = radio("RadioLink", QStringLiteral("链接：只记录文件的位置"));
    RadioCopy = radio("RadioCopy", QStringLiteral("复制：把文件复制到程序的附件目录"));
    RadioMove = radio("RadioMove", QStringLiteral("移动：把文件移动到程序的附件目录"));
    RadioDB = radio("RadioDB", QStringLiteral("数据库：把文件保存到数据库中"));
    auto *group = new QButtonGroup(this);
    for (QRadioButton *r : {RadioLink, RadioCopy, RadioMove, RadioDB})
        group->addButton(r);
    (mode == AttLink ? RadioLink : mode == AttMove ? RadioMove : mode == AttDatabase ? RadioDB : RadioCopy)
        ->setChecked(true);
    body->addSpacing(6);
    ChkNoAsk = new QCheckBox(QStringLiteral("以后不再询问"), this);
    ChkNoAsk->setObjectName(QStringLiteral("ChkNoAsk"));
    body->addWidget(ChkNoAsk);
    root->addLayout(body);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    btnHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Attach.htm")); });
    InstallHelpKey(this, QStringLiteral("Attach.htm"));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(340);
}

// Copy is the answer when none of the other three is checked, matching the constructor, which
// checks it for an unknown mode.
int TFAttMode::mode() const {
    return RadioLink->isChecked() ? AttLink
           : RadioMove->isChecked() ? AttMove
           : RadioDB->isChecked()   ? AttDatabase
                                    : AttCopy;
}

// ======== the page ========

std::function<QStringList(QWidget *)> TAttachPage::OpenFilesChooser = [](QWidget *parent) {
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("添加附件"));
};
// Static, so assigning another function replaces the file dialog for every page. An empty result
// means that the user cancelled.
std::function<QString(QWidget *, const QString &)> TAttachPage::SaveFileChooser =
    [](QWidget *parent, const QString &proposed) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("附件另存为"), proposed);
    };

TAttachPage::TAttachPage(QTableView *grid, db::Dataset *query, QObject *parent)
    : QObject(parent), m_grid(grid), m_query(query) {
    // The grid must already have its model here, since the proxy wraps it. setModel gives the grid
    // a new selection model, so one fetched before this call is no longer the grid's.
    auto *proxy = new TAttachModel(query, grid);
    proxy->setSourceModel(grid->model());
    grid->setModel(proxy);
    // The proxy passes on the resets of its source, so the columns are chosen again after each of
    // them.
    connect(proxy, &QAbstractItemModel::modelReset, this, &TAttachPage::hideColumns);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Drag events reach the viewport of a scroll area, not the grid itself, so both the drop
    // setting and the filter go there.
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    connect(grid, &QTableView::doubleClicked, this, [this] { OpenClick(); });
}

QWidget *TAttachPage::window() const {
    return m_grid->window();
}

// Goes by the names in the query, compared without case, so its columns may come in any order. A
// hidden ID column can still be read by selectedIDs, which asks the dataset.
void TAttachPage::hideColumns() {
    for (int c = 0; c < m_query->fieldCount(); ++c) {
        bool shown = false;
        for (const char *name : kShownColumns)
            shown = shown || m_query->fieldName(c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        m_grid->setColumnHidden(c, !shown);
    }
    // A contact has few attachments: every text shows whole.
    m_grid->resizeColumnsToContents();
}

bool TAttachPage::eventFilter(QObject *watched, QEvent *event) {
    // The event type first: the viewport's own destruction sends events here while the grid is
    // half destroyed, when asking the grid for its viewport is no longer safe.
    const QEvent::Type type = event->type();
    const bool dragging = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (dragging && watched == m_grid->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events both derive from QDropEvent, which has all that is needed
            // here. They have to be accepted for a drop to follow, and returning true keeps the
            // grid's own handling from refusing them.
            auto *e = static_cast<QDropEvent *>(event);
            if (!localFiles(e->mimeData()).isEmpty() && (!CanAdd || CanAdd())) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(e->mimeData());
            // Asked again at the drop, as the answer may have changed since the drag began. An
            // unset CanAdd counts as yes.
            if (!files.isEmpty() && (!CanAdd || CanAdd())) {
                e->acceptProposedAction();
                AddFiles(files);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

std::vector<qint64> TAttachPage::selectedIDs() const {
    std::vector<qint64> out;
    const int id = m_query->fieldIndex(QStringLiteral("ID"));
    if (!m_query->isActive() || id < 0)
        return out;
    QList<int> rows;
    if (m_grid->selectionModel())
        for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
            rows << i.row();
    // selectedRows() lists only rows selected over their full width. When there is none, the row
    // of the current cell stands in.
    if (rows.isEmpty() && m_grid->currentIndex().isValid())
        rows << m_grid->currentIndex().row();
    // The selection's order depends on how the user clicked. Rows picked as 5, 2 come out as 2, 5,
    // so front(), which the single-row actions use, is the topmost one.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        out.push_back(m_query->valueAt(r, id).toLongLong());
    return out;
}

// Reads the row from the table rather than from the grid, which may be out of date; when it is
// gone, Refresh is called. On false the user has already been told, so callers just return.
bool TAttachPage::currentRow(TAttachRow &row) {
    const auto ids = selectedIDs();
    if (ids.empty()) {
        msgBox(QStringLiteral("请先选择一个附件。"), kTitle, MsgIcon::Information);
        return false;
    }
    if (!ReadAttachRow(DM->ADOCM, ids.front(), row)) {
        msgBox(QStringLiteral("附件不存在，可能已被删除。"), kTitle, MsgIcon::Information);
        if (Refresh)
            Refresh();
        return false;
    }
    return true;
}

void TAttachPage::AddClick() {
    const QStringList files = OpenFilesChooser ? OpenFilesChooser(window()) : QStringList();
    if (!files.isEmpty())
        AddFiles(files);
}

void TAttachPage::AddFiles(const QStringList &files) {
    const QString id = CurrentClientID ? CurrentClientID() : QString();
    if (id.isEmpty()) {
        msgBox(QStringLiteral("请先选择一个联系人。"), kTitle, MsgIcon::Information);
        return;
    }
    int mode = SaveAttMode;
    // Cancelling adds nothing and leaves both settings as they were. The chosen mode is kept even
    // without the check box and is then preselected the next time.
    if (IsShowAttMode) {
        TFAttMode ask(mode, window());
        if (execModal(&ask) != QDialog::Accepted)
            return;
        mode = ask.mode();
        SaveAttMode = mode;
        if (ask.ChkNoAsk->isChecked())
            IsShowAttMode = false;
    }
    const qint64 limit = AttachMaxBytes();
    TAttachAddResult result;
    QString error;
    if (!AddAttachments(DM->ADOCM, id, ContactName ? ContactName() : QString(), files, mode, limit, result,
                        error)) {
        msgBox(QStringLiteral("添加附件失败：") + error, QStringLiteral("错误"), MsgIcon::Critical);
        return;
    }
    // Refused files do not make the call fail, so the list is refreshed for those that were added,
    // and the refused ones are named afterwards in one message.
    if (Refresh)
        Refresh();
    QStringList notes;
    // tooLarge is filled only with a limit above 0, so the text never quotes 0 as the limit.
    if (!result.tooLarge.isEmpty())
        notes << QStringLiteral("下列文件超过了附件大小限制 %1，没有添加：\n%2")
                     .arg(FormatFileSize(limit), result.tooLarge.join(QLatin1Char('\n')));
    if (!result.unreadable.isEmpty())
        notes << QStringLiteral("下列文件不能读取，没有添加：\n%1").arg(result.unreadable.join(QLatin1Char('\n')));
    if (!notes.isEmpty())
        msgBox(notes.join(QStringLiteral("\n\n")), kTitle, MsgIcon::Warning);
}

void TAttachPage::OpenClick() {
    const auto ids = selectedIDs();
    if (ids.empty())
        return;
    QString error;
    // For database content this writes a temporary file first. An empty path is the sign of
    // failure, and error then holds the reason.
    const QString file = AttachFileToOpen(DM->ADOCM, ids.front(), error);
    if (file.isEmpty()) {
        msgBox(error, kTitle, MsgIcon::Warning);
        return;
    }
    if (!ShellOpen(file))
        msgBox(QStringLiteral("没有可以打开此文件的程序：") + file, kTitle, MsgIcon::Warning);
}

void TAttachPage::SaveClick() {
    TAttachRow row;
    if (!currentRow(row))
        return;
    const QString target = SaveFileChooser ? SaveFileChooser(window(), row.Title) : QString();
    if (target.isEmpty())
        return;
    QString error;
    if (!SaveAttachCopy(DM->ADOCM, row.ID, target, error))
        msgBox(error, QStringLiteral("错误"), MsgIcon::Critical);
}

void TAttachPage::RenameClick() {
    TAttachRow row;
    if (!currentRow(row))
        return;
    QString title = row.Title;
    // A cancelled box or an unchanged title ends here, so neither an update nor a log row is
    // written for it.
    if (!inputBox(QStringLiteral("重命名附件"), QStringLiteral("附件名称："), title) || title == row.Title)
        return;
    QString error;
    if (!RenameAttachment(DM->ADOCM, row.ID, title, error)) {
        msgBox(error, kTitle, MsgIcon::Warning);
        return;
    }
    if (Refresh)
        Refresh();
}

void TAttachPage::RemarkClick() {
    TAttachRow row;
    if (!currentRow(row))
        return;
    QString remark = row.Remark;
    if (!inputBox(QStringLiteral("附件备注"), QStringLiteral("备注："), remark) || remark == row.Remark)
        return;
    QString error;
    // At most 255 characters are stored: of a remark with 300, the last 45 are left out.
    if (!SetAttachRemark(DM->ADOCM, row.ID, remark.left(255), error)) {
        msgBox(error, kTitle, MsgIcon::Warning);
        return;
    }
    if (Refresh)
        Refresh();
}

void TAttachPage::DeleteClick() {
    const auto ids = selectedIDs();
    if (ids.empty())
        return;
    const QString text = ids.size() == 1 ? QStringLiteral("你确定要删除当前选中的附件吗？此操作不能恢复！")
                                         : QStringLiteral("你确定要删除当前选中的  %1  个附件吗？此操作不能恢复！")
                                               .arg(ids.size());
    if (!msgYesNo(text, QStringLiteral("系统提示"), false))
        return;
    QString error;
    if (!DeleteAttachments(DM->ADOCM, ids, ContactName ? ContactName() : QString(), error))
        msgBox(QStringLiteral("删除附件失败：") + error, QStringLiteral("错误"), MsgIcon::Critical);
    // Called after a failure as well, since rows may have changed in the table meanwhile.
    if (Refresh)
        Refresh();
}

} // namespace qv
