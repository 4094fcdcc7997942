// The main window's own behaviour across runs and changes: where it is placed at a restart, the menu
// bar's command and the menu shortcuts while the bar is hidden, and the counts that follow a change
// of the records.
#include "Umain.h"

#include "UClassTree.h"
#include "Uclass.h"
#include "Udm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace qv {

int TFmain::HiddenStartQuietMs = 1500;

namespace {

// Right click on a tool bar or dock: Qt's list of bars, and the menu bar's command below it, so a
// hidden menu bar can be brought back with the mouse.
class BarContextMenu : public QObject {
public:
    BarContextMenu(TFmain *w, QAction *menuBarCommand) : QObject(w), m_window(w), m_command(menuBarCommand) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (o != m_window || e->type() != QEvent::ContextMenu)
            return false;
        auto *ce = static_cast<QContextMenuEvent *>(e);
        QWidget *child = m_window->childAt(ce->pos());
        bool onBar = false;
        for (QWidget *p = child; p && p != m_window; p = p->parentWidget())
            onBar = onBar || qobject_cast<QToolBar *>(p) || qobject_cast<QDockWidget *>(p) ||
                    qobject_cast<QStatusBar *>(p);
        if (!onBar)
            return false;
        QMenu *menu = m_window->createPopupMenu();
        if (!menu)
            menu = new QMenu(m_window);
        menu->addSeparator();
        menu->addAction(m_command);
        menu->exec(ce->globalPos());
        delete menu;
        return true;
    }

private:
    TFmain *m_window;
    QAction *m_command;
};

// Every action of a menu and its sub-menus that has a shortcut.
void collectShortcutActions(const QList<QAction *> &actions, QList<QAction *> &out) {
    for (QAction *a : actions) {
        if (QMenu *m = a->menu())
            collectShortcutActions(m->actions(), out);
        else if (!a->shortcut().isEmpty() && !out.contains(a))
            out << a;
    }
}

} // namespace

void TFmain::InitWindow() {
    // The one command that brings a hidden menu bar back must not live only inside it.
    BXItemMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addAction(BXItemMain);
    installEventFilter(new BarContextMenu(this, BXItemMain));
}

void TFmain::KeepMenuShortcuts() {
    // Shortcuts of a hidden menu bar's items stop working; owned by the window as well they keep
    // working whether the bar shows or not (an action fires once however many widgets hold it).
    QList<QAction *> actions;
    collectShortcutActions(menuBar()->actions(), actions);
    for (QAction *a : actions)
        if (!this->actions().contains(a))
            addAction(a);
}

// ======== placement ========

QRect TFmain::VisiblePlacement(const QRect &saved) {
    QScreen *screen = QGuiApplication::screenAt(saved.topLeft() + QPoint(saved.width() / 2, 0));
    if (!screen)
        screen = QGuiApplication::screenAt(saved.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return saved;
    // The window system puts the title bar above the client area: keep room for it.
    const int title = qMax(24, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect avail = screen->availableGeometry().adjusted(0, title, 0, 0);
    QRect r = saved;
    r.setWidth(qMin(r.width(), avail.width()));
    r.setHeight(qMin(r.height(), avail.height()));
    if (r.right() > avail.right())
        r.moveRight(avail.right());
    if (r.bottom() > avail.bottom())
        r.moveBottom(avail.bottom());
    if (r.left() < avail.left())
        r.moveLeft(avail.left());
    if (r.top() < avail.top())
        r.moveTop(avail.top());
    return r;
}

void TFmain::RestorePlacement(const QRect &client, bool maximised) {
    // Saved and restored as the client area both ways: the frame's position saved and the client's
    // restored moved the window up by its title bar at every restart.
    setGeometry(VisiblePlacement(client));
    // Maximised on the screen of its normal place, which it returns to when restored.
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect TFmain::SavedPlacement() const {
    return isMaximized() || isMinimized() ? normalGeometry() : geometry();
}

// ======== counts ========

int TFmain::NodeContactCount(const TCatalogItem *node) {
    db::Connection &c = DM->ADOCM;
    const QString sql =
        GetClassSQLEx(c, node->Data.ID, RightsLevel, node->Data.IsSystem, QStringLiteral("CI.ClientID"));
    return c.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")")).toInt();
}

void TFmain::RefreshCounts() {
    if (!DM || !DM->ADOCM.isOpen() || !FClassTree)
        return;
    const int shown = ListViewShown() ? static_cast<int>(FListRecords.size())
                                      : (DM->QryViewClient.isActive() ? DM->QryViewClient.recordCount() : 0);
    RzSP1->setText(QStringLiteral("记录数为: %1").arg(shown));
    TCatalogItem *focused = FClassTree->focusedNode();
    TCatalogItem *root = FClassTree->rootNode();
    try {
        for (TCatalogItem *node : {focused, focused == root ? nullptr : root}) {
            // The view may show a search or a pinyin tab: the node's own count comes from its SQL.
            if (!node)
                continue;
            const int n = NodeContactCount(node);
            if (node->Data.RCount == n)
                continue;
            node->Data.RCount = n;
            node->dataChanged();
            if (UserGrade == 0 && !node->Data.IsSystem)
                UpdateClassCount(DM->ADOCM, node->Data.ID, n);
        }
    } catch (const std::exception &) {
        // A count that cannot be read keeps its old figure.
    }
}

void TFmain::RecountClasses() {
    if (!DM || !DM->ADOCM.isOpen() || UserGrade != 0 || ReadOnlyMedia)
        return;
    db::Connection &c = DM->ADOCM;
    try {
        const auto rows = c.rows(QStringLiteral("SELECT ID FROM CLASS"));
        db::Transaction tx(c);
        for (const auto &r : rows) {
            const int id = r[0].toInt();
            const QString sql = GetClassSQLEx(c, id, RightsLevel, false, QStringLiteral("CI.ClientID"));
            const int n = c.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")")).toInt();
            c.exec(QStringLiteral("UPDATE CLASS SET RCount = ? WHERE (ID = ?)"), {n, id});
        }
        tx.commit();
    } catch (const std::exception &) {
        // The tree shows the counts stored before.
    }
}

} // namespace qv
