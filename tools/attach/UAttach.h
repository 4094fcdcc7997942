// The editor's "附件" page: the attachment list of the current contact and its commands (add by the
// file dialog or by dropping files on the list, open with the desktop's program, save a copy,
// rename, remark, delete with a question), and the question of the storage mode "附件保存方式"
// (TFAttMode) asked when [Others] IsShowAttMode is on.
//
// The main window owns the grid and the commands; the page gets the grid and the query:
//
//     FAttachPage = new TAttachPage(cxGridAttachDB, &DM->qryAttach, this);
//     FAttachPage->CurrentClientID = [] { return CurClientID; };
//     FAttachPage->Refresh = [this] { RefreshAttachments(); };
//     OnCommand(actAttAdd, [this] { FAttachPage->AddClick(); });
#pragma once

#include "Attach.h"
#include "Dataset.h"

#include <QDialog>
#include <QObject>

#include <functional>
#include <vector>

class QCheckBox;
class QRadioButton;
class QPushButton;
class QTableView;

namespace qv {

class TFAttMode : public QDialog {
    Q_OBJECT
public:
    explicit TFAttMode(int mode, QWidget *parent = nullptr);
    int mode() const;

    QRadioButton *RadioLink, *RadioCopy, *RadioMove, *RadioDB;
    QCheckBox *ChkNoAsk;
    QPushButton *btnHelp, *BtnOK, *BtnCancel;
};

class TAttachPage : public QObject {
    Q_OBJECT
public:
    TAttachPage(QTableView *grid, db::Dataset *query, QObject *parent = nullptr);

    // The contact the page shows, its name for the log, and the list's refresh.
    std::function<QString()> CurrentClientID;
    std::function<QString()> ContactName;
    std::function<void()> Refresh;
    // Whether adding is allowed now (user role, edit state); drops are refused otherwise.
    std::function<bool()> CanAdd;

    // The file questions; replaceable for tests. Empty answers cancel.
    static std::function<QStringList(QWidget *parent)> OpenFilesChooser;
    static std::function<QString(QWidget *parent, const QString &proposed)> SaveFileChooser;

    void AddClick();
    // Adds files: asks the storage mode when IsShowAttMode, then writes them (SaveAttMode).
    void AddFiles(const QStringList &files);
    void OpenClick();
    void SaveClick();
    void RenameClick();
    void RemarkClick();
    void DeleteClick();

    // The IDs of the selected rows, the current row first when nothing is selected.
    std::vector<qint64> selectedIDs() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool currentRow(TAttachRow &row);
    void hideColumns();
    QWidget *window() const;

    QTableView *m_grid;
    db::Dataset *m_query;
};

} // namespace qv
