#include "UTreeThread.h"

#include "UClassTree.h"
#include "Uclass.h"

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

namespace qv {

TFillTreeThrd::TFillTreeThrd(db::Connection *conn, QTreeWidget *tree, QAction *refresh, bool showCounts,
                             int rangeLimit)
    : m_conn(conn), m_tree(tree), m_refresh(refresh), m_showCounts(showCounts), m_rangeLimit(rangeLimit) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TFillTreeThrd::~TFillTreeThrd() = default;

// A hand-over is a task in a queue guarded by a mutex, drained by the main thread; the loader waits
// for its task on a condition. The data the two threads share is ordered by that mutex alone, not by
// Qt's event queue, which keeps the road plain C++ (and checkable by ThreadSanitizer).
void TFillTreeThrd::onMain(const std::function<void()> &fn, bool evenWhenCancelled) {
    if (QThread::currentThread() == thread()) {
        if (evenWhenCancelled || !m_cancelled)
            fn();
        return;
    }
    Task task{&fn, evenWhenCancelled, false};
    {
        std::lock_guard l(m_queueLock);
        m_queue.push_back(&task);
    }
    QMetaObject::invokeMethod(this, &TFillTreeThrd::drain, Qt::QueuedConnection);
    std::unique_lock l(m_queueLock);
    m_queueDone.wait(l, [&] { return task.done; });
}

void TFillTreeThrd::drain() {
    std::unique_lock l(m_queueLock);
    while (!m_queue.empty()) {
        Task *t = m_queue.front();
        m_queue.pop_front();
        if (t->evenWhenCancelled || !m_cancelled) {
            try {
                (*t->fn)();
            } catch (...) {
            }
        }
        t->done = true;
    }
    l.unlock();
    m_queueDone.notify_all();
}

void TFillTreeThrd::cancelAndWait() {
    m_cancelled = true;
    while (!wait(10))
        drain();
    drain();
}

void TFillTreeThrd::addChildren(TCatalogItem *parent, int pid, int depth) {
    if (m_cancelled)
        return;
    // The query holds the connection lock only while it reads; the hand-over below runs without it.
    const std::vector<ClassRow> rows = ReadClassChildren(*m_conn, pid, m_rangeLimit);
    std::vector<ClassRow> fresh;
    for (const ClassRow &r : rows)
        if (!m_seen.contains(r.ID)) {
            m_seen.append(r.ID);
            fresh.push_back(r);
        }
    if (fresh.empty())
        return;
    std::vector<TCatalogItem *> items;
    onMain([&] {
        if (!m_tree)
            return;
        for (const ClassRow &r : fresh)
            items.push_back(new TCatalogItem(parent, CatalogDataOf(r, m_showCounts)));
    });
    for (size_t i = 0; i < items.size(); ++i)
        addChildren(items[i], fresh[i].ID, depth + 1);
}

void TFillTreeThrd::run() {
    onMain([&] {
        if (m_refresh)
            m_refresh->setEnabled(false);
    });
    TCatalogItem *root = nullptr;
    onMain([&] {
        if (!m_tree)
            return;
        m_tree->setUpdatesEnabled(false);
        root = new TCatalogItem(RootCatalogData());
        m_tree->addTopLevelItem(root);
    });
    if (root) {
        try {
            addChildren(root, kRootClassID, 1);
        } catch (const std::exception &) {
            // A failing class query ends the load with the levels added so far.
        }
    }
    onMain(
        [&] {
            if (!m_tree)
                return;
            m_tree->setUpdatesEnabled(true);
            if (!m_cancelled && m_tree->topLevelItemCount() > 0)
                m_tree->topLevelItem(0)->setExpanded(true);
        },
        true);
    onMain(
        [&] {
            if (m_refresh)
                m_refresh->setEnabled(true);
            if (!m_cancelled && onFinished)
                onFinished();
        },
        true);
}

} // namespace qv
