// The city-name editor qvcity: the provinces and their areas in a tree on the left, the ordered cities
// of the chosen area on the right, with commands to add, edit, delete, reorder and rename. It is the
// only writer of table CODE of dat/city.dat.
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::city {

class TFDict : public QWidget {
    Q_OBJECT
public:
    explicit TFDict(QWidget *parent = nullptr);

    // Tree node kinds (their image indexes).
    enum NodeKind { ProvinceNode = 0, AreaNode = 1 };

    QTreeWidget *tvDict;
    QListWidget *ListBox;
    QLabel *lblName;
    QPushButton *btnInsert, *btnEdit, *btnDelete, *btnClose;
    QToolButton *btnTop, *btnUp, *btnDown, *btnBott, *btnApply;
    QMenu *pmP;
    QAction *mniRefresh, *mniEdit, *mniAddP, *mniAddC, *mniDel, *mniDelAll;

    QString CurrentNodeText;
    QString ParentProvince;
    bool ProvinceSelected = false;

    void LoadProvinceTree();
    void LoadAreaNodes(QTreeWidgetItem *node, const QString &province);
    void LoadCityList(const QString &province, const QString &area);
    // lblName: the node's name, for an area with its city count "%s (%d)".
    void ShowNodeCaption();
    void MoveSelectedItems(const QString &direction);

public Q_SLOTS:
    void FormShow();
    void tvDictChange();
    void mniRefreshClick();
    void mniEditClick();
    void mniAddPClick();
    void mniAddCClick();
    void mniDelClick();
    void mniDelAllClick();
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnTopClick() { MoveSelectedItems(QStringLiteral("Top")); }
    void btnUpClick() { MoveSelectedItems(QStringLiteral("Pre")); }
    void btnDownClick() { MoveSelectedItems(QStringLiteral("Next")); }
    void btnBottClick() { MoveSelectedItems(QStringLiteral("Bott")); }
    void btnApplyClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, NodeKind kind);
    QTreeWidgetItem *provinceNode(const QString &province) const;
    bool isProvince(const QTreeWidgetItem *node) const;
    // Runs a statement routine; a failure is shown in the error box and gives false.
    template <class F> bool run(F &&f);
    bool m_shown = false;
};

// The program: data module, window, message loop.
int RunQvcity(int argc, char **argv);

} // namespace qv::city
