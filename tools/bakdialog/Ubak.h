// The database dialog "数据库操作窗": backs the contact database up into a .pim file (optionally with
// a password and hint), compacts it, and restores it from a backup.
//
// A restore never puts an unusable file in place: the backup is decoded into dat/datatemp.dat, opened
// and checked there, and only then renamed over dat/qvdata.dat, with a copy of the old file kept until
// the new one has opened. The older backup kinds are imported in one transaction instead.
//
// The main window opens it modally on one of its pages:
//
//     TFbak w(TFbak::PageBackup, this);
//     w.OnAutoAddSort = [this] { /* build the automatic classes from ClassView */ };
//     w.OnRestored = [this] { PageControlM->setEnabled(false); actStRefreshExecute(); };
//     execModal(&w);
//
// and calls TFbak::CompactDatabase on its exit path when [DBAct] Compact is set.
#pragma once

#include "BackupFile.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace qv {

class TFbak : public QDialog {
    Q_OBJECT
public:
    enum Page { PageBackup = 0, PageCompact = 1, PageRestore = 2 };

    explicit TFbak(int page = PageBackup, QWidget *parent = nullptr);
    ~TFbak() override;

    // After a restore of the oldest backup kind: the main window builds its automatic classes.
    std::function<void()> OnAutoAddSort;
    // After every successful restore (the database is open again and upgraded): the main window
    // disables its editor and refreshes the class tree.
    std::function<void()> OnRestored;

    // The file dialogs; replaceable so tests choose files without a dialog. An empty text is a cancel.
    static std::function<QString(QWidget *parent, const QString &proposedPath)> SaveFileChooser;
    static std::function<QString(QWidget *parent)> OpenFileChooser;

    // Compacts `source` through `temp` (the engine version text is not used). The contact
    // connection is closed for it and opened again in every case; a failure shows "修复错误。".
    // True when the compacted file has replaced the source.
    static bool CompactDatabase(const QString &source, const QString &temp,
                                const QString &engine = QStringLiteral("4.0"), QWidget *owner = nullptr);

    void BtnBrowzeClick();
    void BoxEncClick();
    void BtnBakClick();
    void Timer1Timer();
    void BtnCompressClick();
    void BtnBrowzerClick();
    // Reads the header of a chosen backup and shows what it holds.
    void BakData(const QString &file);
    void BtnResumeClick();
    void btnHelpClick();

    // What the last read header said (format 0: a file the restore refuses).
    const TBackupInfo &backupInfo() const { return m_info; }
    QString backupFile() const { return m_file; }

    QTabWidget *PageControl;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QLineEdit *Ebakpath;
    QPushButton *BtnBrowze;
    QCheckBox *BoxEnc;
    QGroupBox *GroupSecurity;
    QLineEdit *EditPassword, *EditPasswordAgain, *EditPasswordHint;
    QPushButton *BtnBak;
    QPushButton *BtnCompress;
    QLabel *LabelCompress;
    QLineEdit *Edit2;
    QPushButton *BtnBrowzer;
    QLabel *LabelVersion, *LabelHint;
    QLineEdit *EditInputPassword;
    QPushButton *BtnResume;
    QLabel *LabelBakView;
    QProgressBar *ProgressBar1;
    QPushButton *btnHelp, *Bclose;
    QTimer *Timer1;

private:
    QWidget *buildBackupPage();
    QWidget *buildCompactPage();
    QWidget *buildRestorePage();
    void FormShow(int page);
    void showStatus(const QString &text);
    // Decodes, checks and puts the backup in place (or imports it); false after its message.
    bool restoreFile(const TBackupInfo &info, const QString &file);

    TBackupInfo m_info;
    QString m_file;
};

// The contact connection opened again on the program folder's database (after a backup, compaction
// or restore); false with the reason in `error`.
bool ReopenContactDatabase(QString *error = nullptr);

} // namespace qv
