// The help viewer: the pages of folder help/ of the program folder in a window of the program, with
// the contents of index.htm on the left, a full-text search over every page, and back and forward.
// One viewer serves the whole run; a help button or F1 shows its page in it.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace qv {

// One page found by the search: its file name, title and a piece of text around the first word found.
struct HelpHit {
    QString file;
    QString title;
    QString excerpt;
    int score = 0; // how often the words occur
};

// The pages of folder (every *.htm) that hold every word of query (blanks, tabs and the full-width
// blank U+3000 separate words; letter case ignored), most hits first. Markup is not searched.
QList<HelpHit> SearchHelp(const QString &folder, const QString &query);

class TFhelp : public QWidget {
    Q_OBJECT
public:
    explicit TFhelp(const QString &folder, QWidget *parent = nullptr);

    // Shows a page of the folder (a file name such as "Input.htm" or a full path).
    void ShowPage(const QString &page);
    void btnSearchClick();

    QTabWidget *tabNav;
    QTreeWidget *tvContents; // the links of index.htm under its headings
    QLineEdit *edtSearch;
    QPushButton *btnSearch;
    QListWidget *lstResults;
    QTextBrowser *tbPage;
    QPushButton *btnBack, *btnForward, *btnHome;

private:
    void loadContents();
    void openResult();
    void markWords();
    QString m_folder;
    QStringList m_words; // of the last search, marked in the page opened from its results
};

// Opens the page (a path inside the program folder's help/) in the viewer, made on the first call.
void OpenHelpViewer(const QString &page);
// The viewer of this run, or nullptr before the first page.
TFhelp *HelpViewer();

// F1 in window opens topic (a page name of help/, as ShowHelpTopic takes it).
void InstallHelpKey(QWidget *window, const QString &topic);

} // namespace qv
