/*
 * Tells the user about a new version and offers to open its download address. SetUpgrade fills in
 * the texts and keeps the address only if it passes IsWebURL; the download button and its click
 * handler both depend on that kept value. Whichever button closes the dialog, done runs last and
 * stores the wish not to be told again.
 */
#include "UUpdate.h"

#include "PaintGradient.h"
#include "Shell.h"
#include "Ucheckin.h"
#include "Udm.h"
#include "Usettings.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TFupgrade::TFupgrade(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fupgrade"));
    setWindowTitle(QStringLiteral("软件升级提示"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    auto *head = new GradientBox(this);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(16, 12, 16, 12);
    auto *icon = new QLabel(head);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    hl->addWidget(icon);
    auto *hv = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Orlina通讯录有新的版本可以使用了!"), head);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    hv->addWidget(title);
    lblVersion = new QLabel(head);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // The text comes from the caller. By default a QLabel detects rich text by itself and would
    // render markup found in it instead of showing it as written.
    lblVersion->setTextFormat(Qt::PlainText);
    hv->addWidget(lblVersion);
    lblLastUpdate = new QLabel(head);
    lblLastUpdate->setObjectName(QStringLiteral("lblLastUpdate"));
    lblLastUpdate->setTextFormat(Qt::PlainText);
    hv->addWidget(lblLastUpdate);
    hl->addLayout(hv, 1);
    lay->addWidget(head);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 4);
    body->addWidget(new QLabel(QStringLiteral("更新内容:"), this));
    memComment = new QPlainTextEdit(this);
    memComment->setObjectName(QStringLiteral("memComment"));
    memComment->setReadOnly(true);
    body->addWidget(memComment, 1);
    chkNoCheck = new QCheckBox(QStringLiteral("以后不再提示升级信息"), this);
    chkNoCheck->setObjectName(QStringLiteral("chkNoCheck"));
    body->addWidget(chkNoCheck);
    lay->addLayout(body, 1);

    auto *bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addStretch(1);
    btnDownload = new QPushButton(QStringLiteral("下载新版本"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter starts the download unless another button has the focus.
    btnDownload->setDefault(true);
    bl->addWidget(btnDownload);
    bl->addWidget(btnClose);
    lay->addLayout(bl);
    connect(btnDownload, &QPushButton::clicked, this, &TFupgrade::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 320);
}

void TFupgrade::SetUpgrade(const QString &lastUpdate, const QString &version, const QString &comment,
                           const QString &url) {
    lblVersion->setText(QStringLiteral("新版本: %1").arg(version));
    lblLastUpdate->setText(QStringLiteral("发布日期: %1").arg(lastUpdate));
    memComment->setPlainText(comment);
    // A refused address leaves m_url empty, which greys out the download button while the version,
    // date and notes still show. Each call replaces the previous address, so an old one cannot
    // linger.
    m_url = IsWebURL(url) ? url.trimmed() : QString();
    btnDownload->setEnabled(!m_url.isEmpty());
}

void TFupgrade::btnDownloadClick() {
    // The button is enabled until SetUpgrade has run, so the address is tested here as well;
    // without one the click just closes the dialog.
    if (!m_url.isEmpty())
        ShellOpen(m_url);
    accept();
}

// QDialog sends accept, reject, Esc and the window's close button through done, so overriding this
// one method covers every way out.
void TFupgrade::done(int result) {
    // Works in one direction only: a ticked box turns the check off, while a clear box leaves the
    // setting as it was. If the check is already off, nothing is written.
    if (chkNoCheck->isChecked() && IsCheckUpdate) {
        // Changed in memory first, so the choice holds for the rest of this run even on read-only
        // media, where the file is not written.
        IsCheckUpdate = false;
        if (!ReadOnlyMedia) {
            IniFile ini(ConfigFilePath());
            WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("IsCheckUpdate"), false);
            ini.updateFile();
        }
    }
    // Comes last because it hides the dialog and ends exec: the setting is already stored when the
    // caller continues.
    QDialog::done(result);
}

} // namespace qv
