// The main window started on a program folder seeded with classes and contacts, with helpers to wait
// for the class-tree loader, find nodes and focus them.
#pragma once

#include "AppFixture.h"

#include "AutoClose.h"
#include "UClassTree.h"
#include "UGrid.h"

#include <QTest>

namespace qvtest {

class ListTest : public AppTest {
protected:
    // Runs statements on the program folder's database before the start.
    template <class Fn> void seed(Fn &&fn) {
        qv::db::Connection c;
        c.open(dir.databasePath(), qv::DatabasePassword(dir.folder()));
        fn(c);
    }
    static void addClass(qv::db::Connection &c, int id, int pid, const QString &caption, int sort = 0,
                         int range = 0, int count = 0) {
        c.exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer, RCount) VALUES (?,?,?,?,?,?)",
               {id, pid, caption, sort, range, count});
    }
    static void addContact(qv::db::Connection &c, const QString &id, const QVariant &name, int classID = 0,
                           const QString &classView = {}, const QVariant &sname = {},
                           const QVariant &sex = {}) {
        c.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, ClientSName, ClientSex, ClassView, RangeEdit) "
               "VALUES (?,?,?,?,?,0)",
               {id, name, sname, sex, classView.isEmpty() ? QVariant() : QVariant(classView)});
        if (classID > 0)
            c.exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (?,?)", {classID, id});
    }

    // Starts (logging in when users exist and a login handler is queued) and waits for the tree.
    void startAndLoad() {
        ASSERT_TRUE(start());
        settle();
        waitForTree();
        qv::takeMsgLog();
    }
    static void waitForTree() {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qv::Fmain->FClassTree && !qv::Fmain->FClassTree->loaderRunning(); }, 10000));
        settle();
    }
    static qv::TClassTree &tree() { return *qv::Fmain->FClassTree; }
    static qv::TCatalogItem *node(int id) { return tree().findNode(id); }
    static qv::TCatalogItem *root() { return tree().rootNode(); }
    static void focus(qv::TCatalogItem *n) { qv::Fmain->VSTreeSort->setCurrentItem(n); }
    // Captions of a node's children, as shown.
    static QStringList childTexts(QTreeWidgetItem *n) {
        QStringList out;
        for (int i = 0; i < n->childCount(); ++i)
            out << n->child(i)->text(0);
        return out;
    }
    static qv::TGridModel &grid() { return *qv::Fmain->FGrid->model(); }
    static qv::db::Dataset &query() { return qv::DM->QryViewClient; }
    // ClientIDs in the grid's order.
    static QStringList gridIDs() {
        QStringList ids;
        const int col = grid().columnOfField("ClientID");
        for (int r = 0; r < grid().rowCount(); ++r)
            if (!grid().isGroupRow(r))
                ids << grid().index(r, col).data().toString();
        return ids;
    }
};

} // namespace qvtest
