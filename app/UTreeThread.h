// TFillTreeThrd: the class-tree loader, one thread per refresh. It reads CLASS level by level on the
// shared connection (each query under the connection lock, released before it talks to the main
// thread) and changes the tree and the refresh command only in the main thread, handing each change
// over and waiting for it. It deletes itself when it ends.
#pragma once

#include "Connection.h"

#include <QAction>
#include <QPointer>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace qv {

class TCatalogItem;

class TFillTreeThrd : public QThread {
    Q_OBJECT
public:
    // The tree must be empty; the thread is started by the caller (start()).
    TFillTreeThrd(db::Connection *conn, QTreeWidget *tree, QAction *refresh, bool showCounts, int rangeLimit);
    ~TFillTreeThrd() override;

    bool showCounts() const { return m_showCounts; }
    int rangeLimit() const { return m_rangeLimit; }

    // Main thread: asks the loader to stop and waits for it, serving its hand-overs meanwhile so it
    // cannot block on the main thread. Hand-overs after the request do nothing to the tree.
    void cancelAndWait();

    // Called in the main thread after the last change (tests wait for it; the window re-selects).
    std::function<void()> onFinished;

protected:
    void run() override;

private:
    struct Task {
        const std::function<void()> *fn;
        bool evenWhenCancelled;
        bool done;
    };
    // Runs fn in the main thread and waits; fn is skipped once the loader is cancelled.
    void onMain(const std::function<void()> &fn, bool evenWhenCancelled = false);
    // Main thread: runs the queued hand-overs.
    void drain();
    void addChildren(TCatalogItem *parent, int pid, int depth);

    db::Connection *m_conn;
    QPointer<QTreeWidget> m_tree;
    QPointer<QAction> m_refresh;
    const bool m_showCounts;
    const int m_rangeLimit;
    std::atomic<bool> m_cancelled{false};
    QList<int> m_seen; // class IDs added (a damaged table with a cycle must not recurse for ever)
    std::mutex m_queueLock;
    std::condition_variable m_queueDone;
    std::deque<Task *> m_queue;
};

} // namespace qv
