// The user manager: the SYSUSER rows in a grid over the data module's QryUser, with commands to add
// and delete users, change a password, hide a user from the login list and set a viewing level.
#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace qv {

namespace db {
class DatasetModel;
}

class TFuser : public QDialog {
    Q_OBJECT
public:
    explicit TFuser(QWidget *parent = nullptr);
    ~TFuser() override;

    void FormShow();
    void btnAddClick();
    void btnDelClick();
    void btnRepassClick();
    void pmUserPopup(); // sets the hide item's text for the current row
    void itemHideClick();
    void actRangeExecute();

    QTableView *cxGridUser;
    QPushButton *btnAdd, *btnDel, *btnRepass, *btnClose;
    QMenu *pmUser;
    QAction *actRange, *itemHide;

private:
    void syncCurrentRow();
    // Hides the hash, the hint and the internal columns and fits the others to their captions; runs
    // after every reopen of the query (a reopen resets the grid's columns).
    void ShowUserColumns();
    db::DatasetModel *m_model;
};

extern TFuser *Fuser;

} // namespace qv
