/*
 * Shows the help pages of one folder in a window with a contents tree, a word search and a page
 * browser. Contents clicks, search results and the home button go through ShowPage to the browser,
 * whose sourceChanged signal then selects the page in the tree and repaints the search marks, so
 * links and history moves are covered too. m_words carries the last search from btnSearchClick to
 * markWords. OpenHelpViewer holds the window in g_viewer, and InstallHelpKey asks for a topic
 * through ShowHelpTopic.
 */
#include "UHelp.h"

#include "Msg.h"
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// The page's file name on contents and result items; headings and the message row leave it empty
// and so open nothing.
constexpr int kFileRole = Qt::UserRole;

QString readPage(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A page's title and its text without markup, as the reader sees it.
struct PageText {
    QString title, text;
};

PageText pageText(const QString &path) {
    QTextDocument doc;
    doc.setHtml(readPage(path));
    PageText p{doc.metaInformation(QTextDocument::DocumentTitle), doc.toPlainText()};
    if (p.title.isEmpty())
        p.title = QFileInfo(path).completeBaseName();
    return p;
}

QStringList queryWords(const QString &query) {
    // U+3000 is the full-width blank of Chinese text; \s alone does not match it here, so it is
    // named as a separator too.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    words.removeDuplicates();
    return words;
}

QString plain(const QString &html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified();
}

// Contents entries give a bare file name, search results an absolute path; both are accepted.
QString pagePath(const QString &folder, const QString &page) {
    return QFileInfo(page).isAbsolute() ? page : folder + QLatin1Char('/') + page;
}

// Does not own the window; it becomes null when the window is destroyed.
QPointer<TFhelp> g_viewer;

} // namespace

QList<HelpHit> SearchHelp(const QString &folder, const QString &query) {
    const QStringList words = queryWords(query);
    QList<HelpHit> hits;
    if (words.isEmpty())
        return hits;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const PageText p = pageText(folder + QLatin1Char('/') + file);
        // The line break keeps a word from matching across the end of the title and the start of
        // the text, since words hold no blanks.
        const QString hay = p.title + QLatin1Char('\n') + p.text;
        int score = 0;
        bool all = true;
        for (const QString &w : words) {
            const int n = static_cast<int>(hay.count(w, Qt::CaseInsensitive));
            all = all && n > 0;
            // Each occurrence counts 1: a word once in the title and three times in the text gives
            // 4, and the title bonus below makes it 14.
            score += n;
        }
        if (!all)
            continue;
        // A word in the title counts as much as many in the text.
        for (const QString &w : words)
            if (p.title.contains(w, Qt::CaseInsensitive))
                score += 10;
        // The excerpt follows the first word of the query. When that word stands in the title
        // alone, at is -1 and the excerpt stays empty.
        const qsizetype at = p.text.indexOf(words.first(), 0, Qt::CaseInsensitive);
        QString excerpt;
        if (at >= 0) {
            // Starts 16 characters early for context: a hit at 50 shows 34 to 89 with a leading
            // ellipsis, a hit at 10 starts at 0 without one.
            const qsizetype from = std::max<qsizetype>(0, at - 16);
            excerpt = p.text.mid(from, 56).simplified();
            if (from > 0)
                excerpt.prepend(QStringLiteral("…"));
        }
        hits.push_back({file, p.title, excerpt, score});
    }
    // Stable, so pages of equal score keep the file name order of entryList.
    std::stable_sort(hits.begin(), hits.end(), [](const HelpHit &a, const HelpHit &b) { return a.score > b.score; });
    return hits;
}

TFhelp::TFhelp(const QString &folder, QWidget *parent) : QWidget(parent, Qt::Window), m_folder(folder) {
    setObjectName(QStringLiteral("Fhelp"));
    setWindowTitle(QStringLiteral("Orlina通讯录 帮助"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep a tool running whose own window was closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);

    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    btnBack = button("btnBack", QStringLiteral("后退(&B)"));
    btnForward = button("btnForward", QStringLiteral("前进(&F)"));
    btnHome = button("btnHome", QStringLiteral("目录首页(&M)"));
    bar->addStretch(1);
    lay->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    tabNav = new QTabWidget(split);
    tabNav->setObjectName(QStringLiteral("tabNav"));
    tvContents = new QTreeWidget(tabNav);
    tvContents->setObjectName(QStringLiteral("tvContents"));
    tvContents->setHeaderHidden(true);
    tabNav->addTab(tvContents, QStringLiteral("目录"));

    auto *searchPage = new QWidget(tabNav);
    auto *sl = new QVBoxLayout(searchPage);
    auto *sr = new QHBoxLayout;
    edtSearch = new QLineEdit(searchPage);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("输入要查找的词语"));
    btnSearch = new QPushButton(QStringLiteral("查找(&S)"), searchPage);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    sr->addWidget(edtSearch, 1);
    sr->addWidget(btnSearch);
    sl->addLayout(sr);
    lstResults = new QListWidget(searchPage);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setWordWrap(true);
    lstResults->setSpacing(3);
    sl->addWidget(lstResults, 1);
    tabNav->addTab(searchPage, QStringLiteral("搜索"));

    tbPage = new QTextBrowser(split);
    tbPage->setObjectName(QStringLiteral("tbPage"));
    tbPage->setOpenExternalLinks(true);
    // Also read back by OpenHelpViewer to learn which folder this window serves.
    tbPage->setSearchPaths({m_folder});
    split->addWidget(tabNav);
    split->addWidget(tbPage);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 660});
    lay->addWidget(split, 1);
    resize(920, 640);

    connect(btnBack, &QPushButton::clicked, tbPage, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, tbPage, &QTextBrowser::forward);
    connect(btnHome, &QPushButton::clicked, this, [this] { ShowPage(QStringLiteral("index.htm")); });
    connect(tbPage, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(tbPage, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    connect(btnSearch, &QPushButton::clicked, this, &TFhelp::btnSearchClick);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TFhelp::btnSearchClick);
    connect(lstResults, &QListWidget::itemActivated, this, &TFhelp::openResult);
    connect(lstResults, &QListWidget::itemClicked, this, &TFhelp::openResult);
    connect(tvContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString file = item->data(0, kFileRole).toString();
        if (!file.isEmpty()) {
            // Emptied before ShowPage, because sourceChanged marks whatever words are set when the
            // page changes.
            m_words.clear();
            ShowPage(file);
        }
    });
    connect(tbPage, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        // The page shown is marked in the contents, and the words of a search in the page.
        const QString file = QFileInfo(url.toLocalFile()).fileName();
        for (QTreeWidgetItemIterator it(tvContents); *it; ++it)
            if ((*it)->data(0, kFileRole).toString().compare(file, Qt::CaseInsensitive) == 0) {
                // Selecting in code does not emit itemClicked, so this does not load the page
                // again.
                tvContents->setCurrentItem(*it);
                break;
            }
        markWords();
    });
    loadContents();
}

void TFhelp::markWords() {
    QList<QTextEdit::ExtraSelection> marks;
    for (const QString &w : m_words) {
        QTextCursor c(tbPage->document());
        // Each find goes on after the previous match and returns a null cursor when there is no
        // further one.
        while (!(c = tbPage->document()->find(w, c)).isNull()) {
            QTextEdit::ExtraSelection s;
            s.cursor = c;
            s.format.setBackground(QColor(255, 236, 139));
            marks << s;
        }
    }
    // Set even when empty, which wipes the marks of the page or search before.
    tbPage->setExtraSelections(marks);
    if (!marks.isEmpty()) {
        // Marks are grouped by word, so this is the first match of the first word found, which
        // need not be the topmost on the page. The selection is dropped so that its colour does
        // not cover the mark.
        QTextCursor first = marks.first().cursor;
        first.clearSelection();
        tbPage->setTextCursor(first);
        tbPage->ensureCursorVisible();
    }
}

// Group 1 of the pattern is a heading, group 2 a link's file and group 3 its text. The file part
// allows no colon or #, so web addresses and jumps within the page are passed over, while
// topic.htm#part yields topic.htm. An unreadable index leaves just the home entry.
void TFhelp::loadContents() {
    tvContents->clear();
    // The contents are the index page's headings and links, in its order.
    static const QRegularExpression entry(
        QStringLiteral("<h2[^>]*>(.*?)</h2>|<a\\s+[^>]*href=\"([^\"#:]+\\.htm)[^\"]*\"[^>]*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString index = readPage(m_folder + QStringLiteral("/index.htm"));
    auto *top = new QTreeWidgetItem(tvContents, {QStringLiteral("帮助首页")});
    top->setData(0, kFileRole, QStringLiteral("index.htm"));
    // Links before the first heading have no section and go to the top level.
    QTreeWidgetItem *section = nullptr;
    QStringList seen;
    for (auto it = entry.globalMatch(index); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            section = new QTreeWidgetItem(tvContents, {plain(m.captured(1))});
            section->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        const QString file = m.captured(2);
        if (seen.contains(file, Qt::CaseInsensitive))
            continue;
        seen << file;
        auto *item = section ? new QTreeWidgetItem(section, {plain(m.captured(3))})
                             : new QTreeWidgetItem(tvContents, {plain(m.captured(3))});
        item->setData(0, kFileRole, file);
    }
    tvContents->expandAll();
}

void TFhelp::ShowPage(const QString &page) {
    const QString path = pagePath(m_folder, page);
    // Absolute, so that openResult can compare the browser's source with a path it builds the same
    // way.
    tbPage->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TFhelp::btnSearchClick() {
    lstResults->clear();
    const QList<HelpHit> hits = SearchHelp(m_folder, edtSearch->text());
    // Split the same way as in SearchHelp, so the words marked in a page are those that found it.
    m_words = queryWords(edtSearch->text());
    if (hits.isEmpty()) {
        auto *none = new QListWidgetItem(m_words.isEmpty() ? QStringLiteral("请输入要查找的词语。")
                                                           : QStringLiteral("没有找到包含这些词语的主题。"),
                                         lstResults);
        none->setFlags(Qt::ItemIsEnabled);
        return;
    }
    for (const HelpHit &h : hits) {
        auto *item = new QListWidgetItem(h.title + QStringLiteral("\n    ") + h.excerpt, lstResults);
        item->setData(kFileRole, h.file);
        item->setToolTip(h.file);
    }
}

// Runs on click and on activation, which one double-click can both raise; a second call finds the
// page already open and just marks it again.
void TFhelp::openResult() {
    QListWidgetItem *item = lstResults->currentItem();
    if (!item || item->data(kFileRole).toString().isEmpty())
        return;
    const QString path = QFileInfo(pagePath(m_folder, item->data(kFileRole).toString())).absoluteFilePath();
    if (tbPage->source() == QUrl::fromLocalFile(path))
        markWords(); // the same page, marked for the new words
    else
        ShowPage(path);
}

void OpenHelpViewer(const QString &page) {
    const QString folder = QFileInfo(page).absolutePath();
    if (g_viewer && QFileInfo(g_viewer->tbPage->searchPaths().value(0)).absoluteFilePath() != folder)
        g_viewer->close(); // another program folder's pages
    if (!g_viewer)
        g_viewer = new TFhelp(folder);
    g_viewer->ShowPage(page);
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
}

TFhelp *HelpViewer() {
    return g_viewer.data();
}

void InstallHelpKey(QWidget *window, const QString &topic) {
    // Owned by the window, and with WindowShortcut it fires whichever control inside has the
    // focus.
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("HelpKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [topic] { ShowHelpTopic(topic); });
}

} // namespace qv
