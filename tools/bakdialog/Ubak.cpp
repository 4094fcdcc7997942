/*
 * Runs the dialog for backing up, compacting and restoring the contact database, one tab for each.
 * A job that works on the database file itself closes the contact connection under the lock of DM,
 * and ReopenContactDatabase brings it back. A restore goes from BakData, which reads the header
 * and enables the controls, through BtnResumeClick, which checks password and format, to
 * restoreFile. There the backup is decoded to a temporary file; formats 99 and 100 are imported
 * row by row, while later ones take the place of the database file through replaceDatabase.
 */
#include "Ubak.h"

#include "Msg.h"
#include "Shell.h"
#include "UHelp.h"
#include "Ucompact.h"
#include "Udm.h"
#include "Ufile.h"
#include "Usettings.h"
#include "Uupgrade.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qv {
namespace {

const QString kTitle = QStringLiteral("提示");
const QString kPimFilter = QStringLiteral("PIM files (*.pim)");

QString databaseFile() {
    return AppPath + QStringLiteral("dat/qvdata.dat");
}
// In the same folder as the database, so the rename in replaceDatabase stays within one file
// system. Compaction and restore share this name.
QString tempFile() {
    return AppPath + QStringLiteral("dat/datatemp.dat");
}

// Any suffix counts: "a" becomes "a.pim", while "a.dat" and "a.2" stay as chosen.
QString withPimSuffix(const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".pim");
}

QString defaultSaveChooser(QWidget *parent, const QString &proposed) {
    QFileDialog dialog(parent, QStringLiteral("数据库备份"), proposed, kPimFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pim"));
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString defaultOpenChooser(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("数据库恢复"), AppPath, kPimFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("pim"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

// std::rename replaces an existing target in one step, where QFile::rename would refuse it. errno
// is read right after the failure, before another call can change it.
bool renameOver(const QString &from, const QString &to, QString &error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The decoded file must be a whole database of the current kind that opens with the database
// password, before it may take the place of the contact database.
bool isUsableDatabase(db::Connection &conn) {
    try {
        std::lock_guard guard(conn.lock());
        // quick_check gives the single text "ok" for a sound file and a description of the damage
        // otherwise.
        if (conn.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return false;
        if (!conn.hasTable(QStringLiteral("CLIENTINFO")) || !conn.hasTable(QStringLiteral("CLASS")) ||
            !conn.hasTable(QStringLiteral("CLASSRECORD")))
            return false;
        // The version table may be missing or hold no value, but a value that is there must be a
        // number: " 5.6 " passes after trimming, "abc" does not.
        if (conn.hasTable(QStringLiteral("DBVER"))) {
            const QVariant v = conn.scalar(QStringLiteral("SELECT VerNumber FROM DBVER"));
            if (v.isValid() && !v.isNull()) {
                bool number = false;
                v.toString().trimmed().toDouble(&number);
                if (!number)
                    return false;
            }
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Puts the checked file in place of the contact database: the old file stays reachable under a
// second name until the new one has opened, and comes back when it does not.
bool replaceDatabase(const QString &newFile, QString &error) {
    const QString db = databaseFile();
    const QString keep = AppPath + QStringLiteral("dat/qvdata.old");
    // A journal or WAL file beside the database belongs to its present content. SQLite could apply
    // it to whatever file next stands under that name, so nothing is replaced while one exists.
    for (const char *suffix : {"-journal", "-wal"}) {
        if (QFile::exists(db + QLatin1String(suffix))) {
            error = QStringLiteral("数据库文件正在使用中，无法恢复。");
            return false;
        }
    }
    // This connection must let go of the old file first; otherwise it would go on using the
    // replaced one.
    DM->ADOCM.close();
    // Held from here to the rename: another copy with the file open would go on writing into the
    // replaced file, and one starting now waits and then opens the new one.
    db::FileUseLock exclusive;
    if (!exclusive.tryLockExclusive(db)) {
        error = DatabaseInUseMessage();
        ReopenContactDatabase();
        return false;
    }
    // A file left by an earlier run has to go, because both link and QFile::copy refuse an
    // existing name.
    QFile::remove(keep);
    // A hard link needs no copying and still names the old data after another file is renamed over
    // db; the copy serves file systems without hard links.
    if (::link(QFile::encodeName(db).constData(), QFile::encodeName(keep).constData()) != 0 &&
        !QFile::copy(db, keep)) {
        error = QStringLiteral("不能保留原数据库文件：") + keep;
        return false;
    }
    // The decoded file was newly created, so it takes over the access rights of the file it
    // replaces.
    QFile::setPermissions(newFile, QFile::permissions(db));
    if (!SyncPath(newFile, false) || !renameOver(newFile, db, error)) {
        // renameOver fills in the text when it fails, so an empty one means that SyncPath failed
        // and no rename was tried.
        if (error.isEmpty())
            error = QStringLiteral("cannot write ") + newFile;
        QFile::remove(keep);
        return false;
    }
    SyncPath(QFileInfo(db).absolutePath(), true);
    // Released before the reopen, so that this program does not open the file while still holding
    // it exclusively.
    exclusive.release();
    QString openError;
    if (!ReopenContactDatabase(&openError)) {
        // The rename back also uses up the second name, so nothing is left to delete. The caller
        // gets the reason the new file did not open, not the outcome of the second reopen.
        QString back;
        renameOver(keep, db, back);
        SyncPath(QFileInfo(db).absolutePath(), true);
        ReopenContactDatabase();
        error = openError;
        return false;
    }
    // Only now, with the new database open, is the old one given up.
    QFile::remove(keep);
    return true;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a text field
    // could then start a backup or a restore. Only Bclose is made the default.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent, bool masked = false) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QLabel *noteLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    return l;
}

} // namespace

// Static, so one replacement serves every instance. An empty function counts as a cancelled choice
// in the button handlers.
std::function<QString(QWidget *, const QString &)> TFbak::SaveFileChooser = defaultSaveChooser;
std::function<QString(QWidget *)> TFbak::OpenFileChooser = defaultOpenChooser;

// Can be called whether or not the connection is open: an open one returns true at once. The lock
// is recursive, so callers that already hold it do not block themselves. A failure to open is
// caught, sets DBConnected to false and puts its text into error when given. Without DM it returns
// false and leaves error untouched.
bool ReopenContactDatabase(QString *error) {
    if (!DM)
        return false;
    std::lock_guard guard(DM->lock());
    if (DM->ADOCM.isOpen())
        return true;
    try {
        OpenContactDatabase(DM->ADOCM, databaseFile(), DatabasePassword(AppPath), ReadOnlyMedia);
        DBConnected = true;
        return true;
    } catch (const std::exception &e) {
        DBConnected = false;
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

TFbak::TFbak(int page, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fbak"));
    setWindowTitle(QStringLiteral("数据库操作窗"));
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(8);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheet1 = buildBackupPage();
    TabSheet2 = buildCompactPage();
    TabSheet3 = buildRestorePage();
    // The tabs must be added in the order of PageBackup, PageCompact and PageRestore, since
    // FormShow uses these values as tab indexes. addTab also takes ownership of the pages, which
    // are built without a parent.
    PageControl->addTab(TabSheet1, QStringLiteral("数据备份"));
    PageControl->addTab(TabSheet2, QStringLiteral("数据压缩"));
    PageControl->addTab(TabSheet3, QStringLiteral("数据恢复"));
    root->addWidget(PageControl, 1);

    LabelBakView = new QLabel(this);
    LabelBakView->setObjectName(QStringLiteral("LabelBakView"));
    LabelBakView->hide();
    root->addWidget(LabelBakView);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    root->addWidget(ProgressBar1);

    auto *buttons = new QHBoxLayout;
    btnHelp = button(QStringLiteral("btnHelp"), QStringLiteral("帮助(&H)"), this);
    Bclose = button(QStringLiteral("Bclose"), QStringLiteral("关闭(&C)"), this);
    Bclose->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(Bclose);
    root->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30);

    connect(btnHelp, &QPushButton::clicked, this, &TFbak::btnHelpClick);
    InstallHelpKey(this, QStringLiteral("Dbbak.htm"));
    connect(Bclose, &QPushButton::clicked, this, &QDialog::accept);
    connect(Timer1, &QTimer::timeout, this, &TFbak::Timer1Timer);

    setFixedSize(470, 390);
    FormShow(page);
}

TFbak::~TFbak() = default;

QWidget *TFbak::buildBackupPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(8);
    v->addWidget(new QLabel(QStringLiteral("数据库备份路径及名称："), page));
    auto *pathRow = new QHBoxLayout;
    Ebakpath = lineEdit(QStringLiteral("Ebakpath"), page);
    // Read-only, so the user sets a path only through BtnBrowzeClick, which sees to the suffix.
    Ebakpath->setReadOnly(true);
    BtnBrowze = button(QStringLiteral("BtnBrowze"), QStringLiteral("浏览..."), page);
    pathRow->addWidget(Ebakpath, 1);
    pathRow->addWidget(BtnBrowze);
    v->addLayout(pathRow);
    BoxEnc = new QCheckBox(QStringLiteral("加密"), page);
    BoxEnc->setObjectName(QStringLiteral("BoxEnc"));
    v->addWidget(BoxEnc);
    GroupSecurity = new QGroupBox(QStringLiteral(" 安全设置 "), page);
    GroupSecurity->setObjectName(QStringLiteral("GroupSecurity"));
    auto *form = new QFormLayout(GroupSecurity);
    form->setLabelAlignment(Qt::AlignRight);
    EditPassword = lineEdit(QStringLiteral("EditPassword"), GroupSecurity, true);
    EditPasswordAgain = lineEdit(QStringLiteral("EditPasswordAgain"), GroupSecurity, true);
    EditPasswordHint = lineEdit(QStringLiteral("EditPasswordHint"), GroupSecurity);
    form->addRow(QStringLiteral("密码"), EditPassword);
    form->addRow(QStringLiteral("重复密码"), EditPasswordAgain);
    form->addRow(QStringLiteral("密码提示"), EditPasswordHint);
    v->addWidget(GroupSecurity);
    v->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    BtnBak = button(QStringLiteral("BtnBak"), QStringLiteral("开始备份"), page);
    BtnBak->setMinimumWidth(96);
    row->addWidget(BtnBak);
    v->addLayout(row);
    connect(BtnBrowze, &QPushButton::clicked, this, &TFbak::BtnBrowzeClick);
    // clicked is not emitted by setChecked, which is why FormShow calls BoxEncClick itself.
    connect(BoxEnc, &QCheckBox::clicked, this, &TFbak::BoxEncClick);
    connect(BtnBak, &QPushButton::clicked, this, &TFbak::BtnBakClick);
    return page;
}

QWidget *TFbak::buildCompactPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(10);
    v->addWidget(noteLabel(QStringLiteral("压缩数据库会整理数据库文件，去掉删除记录后留下的空间。"
                                          "压缩期间不能使用数据库。"),
                           page));
    v->addSpacing(8);
    auto *row = new QHBoxLayout;
    BtnCompress = button(QStringLiteral("BtnCompress"), QStringLiteral("开始压缩数据"), page);
    BtnCompress->setMinimumWidth(110);
    row->addWidget(BtnCompress);
    row->addStretch(1);
    v->addLayout(row);
    LabelCompress = new QLabel(page);
    LabelCompress->setObjectName(QStringLiteral("LabelCompress"));
    v->addWidget(LabelCompress);
    v->addStretch(1);
    connect(BtnCompress, &QPushButton::clicked, this, &TFbak::BtnCompressClick);
    return page;
}

QWidget *TFbak::buildRestorePage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(8);
    v->addWidget(new QLabel(QStringLiteral("数据库恢复路径："), page));
    auto *pathRow = new QHBoxLayout;
    Edit2 = lineEdit(QStringLiteral("Edit2"), page);
    Edit2->setReadOnly(true);
    BtnBrowzer = button(QStringLiteral("BtnBrowzer"), QStringLiteral("浏览..."), page);
    pathRow->addWidget(Edit2, 1);
    pathRow->addWidget(BtnBrowzer);
    v->addLayout(pathRow);
    auto *info = new QGroupBox(QStringLiteral(" 数据库信息 "), page);
    auto *form = new QFormLayout(info);
    form->setLabelAlignment(Qt::AlignRight);
    LabelVersion = new QLabel(info);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelHint = new QLabel(info);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setMinimumHeight(36);
    LabelHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(QStringLiteral("版本："), LabelVersion);
    form->addRow(QStringLiteral("密码："), LabelHint);
    v->addWidget(info);
    auto *pw = new QHBoxLayout;
    pw->addWidget(new QLabel(QStringLiteral("请输入密码"), page));
    EditInputPassword = lineEdit(QStringLiteral("EditInputPassword"), page, true);
    // Stays off until BakData finds a protected backup; BtnResume likewise waits for a readable
    // header.
    EditInputPassword->setEnabled(false);
    pw->addWidget(EditInputPassword, 1);
    v->addLayout(pw);
    v->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    BtnResume = button(QStringLiteral("BtnResume"), QStringLiteral("恢复数据"), page);
    BtnResume->setMinimumWidth(96);
    BtnResume->setEnabled(false);
    row->addWidget(BtnResume);
    v->addLayout(row);
    connect(BtnBrowzer, &QPushButton::clicked, this, &TFbak::BtnBrowzerClick);
    connect(BtnResume, &QPushButton::clicked, this, &TFbak::BtnResumeClick);
    return page;
}

void TFbak::FormShow(int page) {
    BoxEnc->setChecked(false);
    BoxEncClick();
    // Ordinary and read-only users may compact, nothing more.
    const bool limited = UserGrade == 1 || UserGrade == 2;
    PageControl->setTabEnabled(PageBackup, !limited);
    PageControl->setTabEnabled(PageRestore, !limited);
    // A page out of range or disabled for the user falls back to compaction, the tab that is never
    // disabled: with UserGrade 1 a request for PageRestore shows PageCompact.
    if (page < PageBackup || page > PageRestore || !PageControl->isTabEnabled(page))
        page = PageCompact;
    PageControl->setCurrentIndex(page);
}

void TFbak::showStatus(const QString &text) {
    LabelBakView->setText(text);
    LabelBakView->show();
    // Painted at once: the work that follows holds the database, so no events may run meanwhile.
    LabelBakView->repaint();
}

// ---- backup ----

void TFbak::BtnBrowzeClick() {
    QString folder = QDir::isAbsolutePath(BakPath) ? BakPath : AppPath + BakPath;
    // A backup folder that is not set or does not exist yet falls back to the program folder, so
    // the dialog does not start in a missing one.
    if (BakPath.isEmpty() || !QFileInfo(folder).isDir())
        folder = AppPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString proposed = folder + QStringLiteral("qvbookbak_") +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".pim");
    const QString chosen = SaveFileChooser ? SaveFileChooser(this, proposed) : QString();
    if (!chosen.isEmpty())
        Ebakpath->setText(withPimSuffix(chosen));
}

void TFbak::BoxEncClick() {
    const bool on = BoxEnc->isChecked();
    for (QLineEdit *e : {EditPassword, EditPasswordAgain, EditPasswordHint})
        e->setEnabled(on);
}

void TFbak::BtnBakClick() {
    const QString path = Ebakpath->text().trimmed();
    if (path.isEmpty()) {
        msgBox(QStringLiteral("请先选择备份数据目录及名称！"), kTitle, MsgIcon::Information);
        return;
    }
    const bool protect = BoxEnc->isChecked();
    // Blanks at the ends do not count, here, in the stored password and in BtnResumeClick alike.
    // Two empty fields match and give a backup protected by the empty password.
    if (protect && EditPassword->text().trimmed() != EditPasswordAgain->text().trimmed()) {
        msgBox(QStringLiteral("第一次输入的密码跟第二次输入的密码不相同!"), kTitle, MsgIcon::Information);
        EditPassword->clear();
        EditPasswordAgain->clear();
        EditPassword->setFocus();
        return;
    }
    const QString password = protect ? EditPassword->text().trimmed() : QStringLiteral("No");
    const QString hint = protect ? EditPasswordHint->text().trimmed() : QStringLiteral("No");
    if (!DM)
        return;
    // An existing backup at the path is replaced only by a complete new one.
    QString error;
    {
        // Held over close, copy and reopen, so other users of the lock do not meet the closed
        // connection.
        std::lock_guard guard(DM->lock());
        DM->ADOCM.close();
        // Caught here and not further out, so the connection is reopened after a failed backup
        // too.
        try {
            WriteBackupFile(databaseFile(), path, password, kBackupInitialKey, hint);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QString reopenError;
        if (!ReopenContactDatabase(&reopenError) && error.isEmpty())
            error = reopenError;
    }
    if (!error.isEmpty()) {
        msgBox(error, kTitle, MsgIcon::Critical);
        return;
    }
    // The backup is already complete and the bar measures no work; Timer1Timer ends it with the
    // success message. BtnBak stays off meanwhile, so a second backup cannot be started from the
    // button before that.
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    BtnBak->setEnabled(false);
    Timer1->start();
    LastBakDate = QDate::currentDate();
    IniFile ini(ConfigFilePath());
    WriteSetting(ini, QStringLiteral("Others"), QStringLiteral("LastBakDate"), LastBakDate);
    ini.updateFile();
}

void TFbak::Timer1Timer() {
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() < ProgressBar1->maximum())
        return;
    // Stopped before the message box, whose own event loop would let the timer fire again and open
    // further boxes.
    Timer1->stop();
    msgBox(QStringLiteral("数据备份成功！"), kTitle, MsgIcon::Information);
    BtnBak->setEnabled(true);
    ProgressBar1->hide();
}

// ---- compaction ----

bool TFbak::CompactDatabase(const QString &source, const QString &temp, const QString &engine,
                            QWidget *owner) {
    Q_UNUSED(engine);
    Q_UNUSED(owner);
    bool ok = false;
    QString error, userMessage;
    {
        std::unique_lock<std::recursive_mutex> guard;
        if (DM) {
            guard = std::unique_lock(DM->lock());
            DM->ADOCM.close();
        }
        // An override cursor needs an application object, so a call without one goes on without
        // the cursor.
        const bool cursor = QApplication::instance() != nullptr;
        if (cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        // The qualification picks the function of the namespace; the plain name would find this
        // method, which hides it.
        ok = ::qv::CompactDatabase(source, temp, DatabasePassword(AppPath), &error, &userMessage);
        if (cursor)
            QApplication::restoreOverrideCursor();
        // Reopened after success and failure alike, still under the lock. The message box comes
        // after the block, so this method does not hold the lock while waiting for the user.
        if (DM)
            ReopenContactDatabase();
    }
    if (!ok)
        msgBox(userMessage.isEmpty() ? QStringLiteral("修复错误。") : QStringLiteral("修复错误。\n") + userMessage,
               kTitle, MsgIcon::Critical);
    return ok;
}

void TFbak::BtnCompressClick() {
    LabelCompress->setText(QStringLiteral("正在压缩数据库,请稍候..."));
    // Drawn now, because the event loop does not run again until the compaction is done.
    LabelCompress->repaint();
    if (!QFileInfo::exists(databaseFile())) {
        LabelCompress->clear();
        msgBox(QStringLiteral("数据库文件不存在!"), kTitle);
        return;
    }
    if (!CompactDatabase(databaseFile(), tempFile(), QStringLiteral("4.0"), this)) {
        LabelCompress->clear();
        return;
    }
    LabelCompress->setText(QStringLiteral("数据库压缩成功!"));
    msgBox(QStringLiteral(" 数据库压缩成功！"), kTitle, MsgIcon::Information);
}

// ---- restore ----

void TFbak::BtnBrowzerClick() {
    const QString chosen = OpenFileChooser ? OpenFileChooser(this) : QString();
    if (chosen.isEmpty())
        return;
    BakData(chosen);
}

void TFbak::BakData(const QString &file) {
    Edit2->setText(file);
    m_file = file;
    m_info = ReadBackupInfo(file, kBackupInitialKey);
    // The state of the previous choice is cleared before the format is looked at, so a typed
    // password or an enabled BtnResume cannot carry over to a file that does not read.
    EditInputPassword->clear();
    EditInputPassword->setEnabled(false);
    BtnResume->setEnabled(false);
    if (m_info.format == 0) {
        LabelVersion->clear();
        LabelHint->setText(UnknownBackupMessage());
        return;
    }
    LabelVersion->setText(m_info.label);
    // Format 99 has no header and so no password field; its hint label stays empty. A format that
    // reads but is outside the known range still enables the button and is refused in
    // BtnResumeClick.
    if (m_info.format == 99 || !m_info.hasPassword) {
        LabelHint->setText(m_info.format == 99 ? QString() : QStringLiteral("无密码保护"));
        BtnResume->setEnabled(true);
        return;
    }
    EditInputPassword->setEnabled(true);
    BtnResume->setEnabled(true);
    if (m_info.hint.isEmpty() || m_info.hint == QLatin1String("No"))
        LabelHint->setText(QStringLiteral("有密码保护,无提示内容"));
    else
        LabelHint->setText(QStringLiteral("有密码保护,提示内容如下:\n") + m_info.hint);
}

void TFbak::BtnResumeClick() {
    if (m_file.isEmpty()) {
        msgBox(QStringLiteral(" 请选择你要恢复的数据库!"), kTitle, MsgIcon::Information);
        return;
    }
    if (m_info.hasPassword && !BackupPasswordMatches(m_info, EditInputPassword->text().trimmed())) {
        msgBox(QStringLiteral(" 您输入的密码不正确!"), kTitle, MsgIcon::Information);
        EditInputPassword->clear();
        EditInputPassword->setFocus();
        return;
    }
    if (!msgYesNo(QStringLiteral("你确定要恢复数据库吗？执行恢复操作后原数据库中的记录将全部被删除！\n\n"
                                 "提示：恢复之前请先执行备份操作。选择\"否\"则退出当前操作！"),
                  kTitle, false))
        return;
    if (!DM)
        return;
    // Checked before the first write, so an unknown kind leaves the temporary file and the
    // database untouched.
    if (!IsKnownBackupFormat(m_info.format)) {
        msgBox(UnknownBackupMessage(), kTitle, MsgIcon::Question);
        return;
    }
    const bool restored = restoreFile(m_info, m_file);
    LabelBakView->hide();
    if (!restored)
        return;
    ReopenContactDatabase();
    DM->QryViewClient.close();
    try {
        // A restored database can be of an older version, so the version is read and handed to the
        // upgrade before OnRestored is called. A failure is shown, but the restored data stay in
        // place.
        std::lock_guard guard(DM->lock());
        DBVersion = CheckDBVersion(DM->ADOCM);
        UpgradeDatabase(DM->ADOCM, DBVersion);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
    }
    showStatus(QStringLiteral("还原成功。"));
    msgBox(QStringLiteral(" 数据恢复成功！"), kTitle, MsgIcon::Information);
    LabelBakView->hide();
    if (OnRestored)
        OnRestored();
}

bool TFbak::restoreFile(const TBackupInfo &info, const QString &file) {
    const QString temp = tempFile();
    // The decoded copy and the second connection go on every path.
    struct Cleanup {
        QString temp;
        ~Cleanup() {
            // The connection closes before the file under it is removed. After a successful
            // replaceDatabase the file has been renamed away and remove finds nothing.
            if (DM)
                DM->ADOCBak.close();
            QFile::remove(temp);
        }
    } cleanup{temp};

    std::lock_guard guard(DM->lock());
    try {
        // Only format 99 is scrambled throughout; the others have 550 scrambled bytes and a header
        // to drop.
        if (info.format == 99)
            UnscrambleWholeBackup(file, temp, kBackupInitialKey);
        else
            UnscrambleBackupFile(file, temp, kBackupInitialKey);
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
        return false;
    }
    showStatus(QStringLiteral("正在还原数据，请稍候..."));
    try {
        DM->ADOCBak.close();
        DM->ADOCBak.open(temp, DatabasePassword(AppPath), true);
    } catch (const std::exception &) {
        msgBox(UnknownBackupMessage(), kTitle, MsgIcon::Critical);
        return false;
    }

    // The two oldest kinds keep their contacts in another table, so the rows are imported into the
    // open contact database; later kinds are whole databases that can take its place.
    if (info.format == 99 || info.format == 100) {
        QString error;
        if (!ReopenContactDatabase(&error)) {
            msgBox(error, kTitle, MsgIcon::Critical);
            return false;
        }
        try {
            // One transaction: a file that does not read leaves the contacts as they were.
            ImportOldDatabase(DM->QryOld, DM->QryBak, QStringLiteral("dkv_record"),
                              info.format == 99 ? 1 : 2);
        } catch (const std::exception &e) {
            msgBox(QString::fromUtf8(e.what()), kTitle, MsgIcon::Critical);
            return false;
        }
        DM->ADOCBak.close();
        // The import has emptied CLASS and CLASSRECORD; for format 99 the group step is left to
        // OnAutoAddSort, when one is set.
        if (info.format == 99) {
            showStatus(QStringLiteral("正在还原分组信息，请稍候..."));
            if (OnAutoAddSort)
                OnAutoAddSort();
        }
        return true;
    }

    const bool usable = isUsableDatabase(DM->ADOCBak);
    // Closed before the file is moved, so this connection no longer holds it under its temporary
    // name.
    DM->ADOCBak.close();
    if (!usable) {
        msgBox(UnknownBackupMessage(), kTitle, MsgIcon::Critical);
        return false;
    }
    QString error;
    if (!replaceDatabase(temp, error)) {
        msgBox(error, kTitle, MsgIcon::Critical);
        return false;
    }
    return true;
}

void TFbak::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Dbbak.htm"));
}

} // namespace qv
