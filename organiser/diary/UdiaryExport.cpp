/*
 * Lets the user choose which diary entries to export, in which format and to which file, then has
 * ExportDiary write them. The constructor builds and wires the controls. The export button runs
 * btnOKClick, which checks the input, asks before overwriting and reports the result; the dialog
 * is accepted only when that returns true. A refusal or an error leaves it open with the choices
 * intact, so the user can correct them and try again.
 */
#include "UdiaryExport.h"

#include "DiaryStore.h"
#include "Msg.h"
#include "Shell.h"
#include "Udm.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace qv {

TFdiaryExport::TFdiaryExport(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FdiaryExport"));
    setWindowTitle(QStringLiteral("批量导出日记文件"));
    auto *l = new QVBoxLayout(this);

    auto *scope = new QGroupBox(QStringLiteral("导出范围"), this);
    auto *sl = new QGridLayout(scope);
    // Radio buttons exclude each other within one parent. Parenting these to scope and the format
    // pair to kind keeps the two choices independent; under one parent, choosing a format would
    // clear the range.
    rbAll = new QRadioButton(QStringLiteral("全部日记"), scope);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbRange = new QRadioButton(QStringLiteral("指定日期："), scope);
    rbRange->setObjectName(QStringLiteral("rbRange"));
    rbAll->setChecked(true);
    dtFrom = new QDateEdit(QDate::currentDate().addMonths(-1), scope);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = new QDateEdit(QDate::currentDate(), scope);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    sl->addWidget(rbAll, 0, 0, 1, 4);
    sl->addWidget(rbRange, 1, 0);
    sl->addWidget(dtFrom, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("至"), scope), 1, 2);
    sl->addWidget(dtTo, 1, 3);
    l->addWidget(scope);

    auto *kind = new QGroupBox(QStringLiteral("文件格式"), this);
    auto *kl = new QHBoxLayout(kind);
    rbHtml = new QRadioButton(QStringLiteral("网页文件 (*.html)"), kind);
    rbHtml->setObjectName(QStringLiteral("rbHtml"));
    rbText = new QRadioButton(QStringLiteral("文本文件 (*.txt)"), kind);
    rbText->setObjectName(QStringLiteral("rbText"));
    rbHtml->setChecked(true);
    kl->addWidget(rbHtml);
    kl->addWidget(rbText);
    l->addWidget(kind);

    auto *fl = new QHBoxLayout;
    fl->addWidget(new QLabel(QStringLiteral("保存到："), this));
    EdtFile = new QLineEdit(this);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setMinimumWidth(260);
    // The suggested name ends in .html because rbHtml starts checked. Change both defaults
    // together, since suffix runs only on a later toggle.
    EdtFile->setText(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                         .filePath(QStringLiteral("日记.html")));
    fl->addWidget(EdtFile, 1);
    btnBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    fl->addWidget(btnBrowse);
    l->addLayout(fl);

    auto *bl = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    bl->addWidget(btnHelp);
    bl->addStretch();
    btnOK = new QPushButton(QStringLiteral("导出(&E)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bl->addWidget(btnOK);
    bl->addWidget(btnCancel);
    l->addLayout(bl);

    // Keeps the file name in step with the format, touching only names that end in html or txt.
    // With rbText chosen, "D:/a/diary.v2.html" becomes "D:/a/diary.v2.txt", because
    // completeBaseName drops only the last suffix; "diary.bak" stays as typed.
    auto suffix = [this] {
        QString f = EdtFile->text();
        const QString want = rbHtml->isChecked() ? QStringLiteral(".html") : QStringLiteral(".txt");
        const QFileInfo fi(f);
        if (!f.isEmpty() && fi.suffix().compare(want.mid(1), Qt::CaseInsensitive) != 0 &&
            (fi.suffix() == QLatin1String("html") || fi.suffix() == QLatin1String("txt")))
            EdtFile->setText(fi.path() + QLatin1Char('/') + fi.completeBaseName() + want);
    };
    // toggled fires when rbHtml is switched off as well as on, so this one connection covers both
    // directions.
    connect(rbHtml, &QRadioButton::toggled, this, suffix);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(
            this, QStringLiteral("保存日记文件"), EdtFile->text(),
            rbHtml->isChecked() ? QStringLiteral("网页文件 (*.html)") : QStringLiteral("文本文件 (*.txt)"));
        if (!f.isEmpty())
            EdtFile->setText(f);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Diary.htm")); });
}

// Returns false for an empty path, reversed dates, a declined overwrite or a failed export.
// Exported is set only on success, so after a failure it keeps its earlier value.
bool TFdiaryExport::btnOKClick() {
    const QString path = EdtFile->text().trimmed();
    if (path.isEmpty()) {
        msgBox(QStringLiteral("请选择要保存的文件。"), QStringLiteral("提示"), MsgIcon::Warning);
        return false;
    }
    // Equal dates pass. With rbAll checked the order is not tested, so what.from may then be later
    // than what.to.
    if (rbRange->isChecked() && dtFrom->date() > dtTo->date()) {
        msgBox(QStringLiteral("开始日期不能晚于结束日期。"), QStringLiteral("提示"), MsgIcon::Warning);
        return false;
    }
    if (QFileInfo::exists(path) &&
        !msgYesNo(QStringLiteral("文件 %1 已存在，是否覆盖？").arg(QDir::toNativeSeparators(path)),
                  QStringLiteral("提示"), false))
        return false;
    TDiaryExport what;
    what.all = rbAll->isChecked();
    what.from = dtFrom->date();
    what.to = dtTo->date();
    what.html = rbHtml->isChecked();
    QString error;
    // A negative result means failure, with the reason in error; 0 counts as success and is
    // reported as 0 entries.
    const int n = ExportDiary(DM->ADOCM, RightsLevel, what, path, error);
    if (n < 0) {
        msgBox(QStringLiteral("导出日记出错：") + error, QStringLiteral("提示"), MsgIcon::Critical);
        return false;
    }
    Exported = n;
    msgBox(QStringLiteral("导出完成，共导出 %1 篇日记。").arg(n), QStringLiteral("提示"),
           MsgIcon::Information);
    return true;
}

} // namespace qv
