// The class picker "分组选择窗口" of the batch edit: the class tree with check boxes; the checked
// classes come back as IDs and as the "/"-joined captions that CLIENTINFO.ClassView keeps.
#pragma once

#include "Connection.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace qv {

class ThvCheckTreeView;

class TFSelectSort : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectSort(QWidget *parent = nullptr, db::Connection *conn = nullptr);

    // Filled by BtnYesClick: the checked classes in tree order.
    QStringList SelectedClassIDs;
    QString SelectedClassCaptions;

    ThvCheckTreeView *CheckTree;
    QPushButton *BtnYes, *BtnClose;

    void BtnYesClick();

private:
    db::Connection *m_conn;
};

} // namespace qv
