/*
 * Builds the class picker in code, fills its check tree once during construction, and hands the
 * choice back through two public members. The caller runs the dialog and reads SelectedClassIDs
 * and SelectedClassCaptions after it is accepted; BtnYesClick is what fills them. Closing it any
 * other way leaves them as they were.
 */
#include "USelectSort.h"

#include "CheckTree.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "UHelp.h"
#include "Udm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

// Without a connection argument the program's shared ADOConn is used; if that is null as well, the
// tree is simply not loaded.
TFSelectSort::TFSelectSort(QWidget *parent, db::Connection *conn)
    : QDialog(parent), m_conn(conn ? conn : ADOConn) {
    setObjectName(QStringLiteral("FSelectSort"));
    InstallHelpKey(this, QStringLiteral("Batch.htm"));
    setWindowTitle(QStringLiteral("分组选择窗口"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new GradientBox(this);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(46);
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(16, 8, 16, 8);
    auto *title = new QLabel(QStringLiteral("请勾选记录要隶属的分组（可选多个）"), header);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    hl->addWidget(title);
    root->addWidget(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    CheckTree = new ThvCheckTreeView(this);
    CheckTree->setObjectName(QStringLiteral("CheckTree"));
    body->addWidget(CheckTree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnYes = new QPushButton(QStringLiteral("确认"), this);
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnYes->setDefault(true);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Qt makes a focused auto-default button the default one; switching that off keeps Enter from
    // triggering BtnClose merely as the default button.
    BtnClose->setAutoDefault(false);
    buttons->addWidget(BtnYes);
    buttons->addWidget(BtnClose);
    body->addSpacing(8);
    body->addLayout(buttons);
    root->addLayout(body, 1);
    connect(BtnYes, &QPushButton::clicked, this, &TFSelectSort::BtnYesClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, 440);

    // Loading comes last, when the tree widget exists. A failure is shown in a message and goes no
    // further, so the caller still gets a constructed dialog.
    if (m_conn) {
        try {
            CheckTree->LoadClasses(*m_conn, RightsLevel, QStringLiteral("总目录"), false);
        } catch (const std::exception &e) {
            msgBox(QString::fromUtf8(e.what()), QStringLiteral("提示"), MsgIcon::Critical);
        }
    }
}

void TFSelectSort::BtnYesClick() {
    // A checked root is refused before anything is stored: the dialog stays open and the earlier
    // results are untouched.
    if (CheckTree->rootChecked()) {
        msgBox(QStringLiteral("请不要选择总目录"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    // IDs are appended, so a second confirmation on the same dialog would add to the first without
    // this; the captions are assigned whole. Checking nothing is accepted too and gives an empty
    // list and an empty text, which the caller must expect.
    SelectedClassIDs.clear();
    for (int id : CheckTree->checkedIDs())
        SelectedClassIDs << QString::number(id);
    SelectedClassCaptions = CheckTree->checkedCaptions().join(QLatin1Char('/'));
    accept();
}

} // namespace qv
