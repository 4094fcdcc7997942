// TFdiary: the diary page of the main window's top page control. Left the day tree (years, months,
// days that have entries; [Others] IsViewDayTree) over the month calendar, and the entries of the
// chosen day or of a search; right the entry's subject, weather, mood, class and time over the
// rich-text editor with its format bar. Private entries show their text only after their password.
#pragma once

#include "DiaryStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <optional>

namespace qv {

class TFCale;

// The editor: pictures pasted, dropped or inserted go into the page itself (data: URLs), so the
// stored HTML carries them.
class TDiaryEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TDiaryEdit(QWidget *parent = nullptr);
    void InsertImage(const QImage &image);
    bool InsertImageFile(const QString &path);
    // Paste and drop (public so that tests can paste).
    void insertFromMimeData(const QMimeData *source) override;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QVariant loadResource(int type, const QUrl &name) override;
};

class TFdiary : public QWidget {
    Q_OBJECT
public:
    explicit TFdiary(QWidget *parent = nullptr);

    // Reloads the days and the list (the page is shown; another copy may have written).
    void RefreshDiary();
    // Role of the user: 0 all, 1 no delete, 2 (and read-only media) read only.
    void ApplyUserGrade(int grade);

    // Commands.
    void actDiaryNewExecute();  // Alt+N
    bool actDiarySaveExecute(); // Alt+S; true when saved
    void actDiaryDeleteExecute();
    void actDiaryFontExecute();
    void SetDayTreeVisible(bool on);
    void SearchDiaryText(const QString &text);
    void SelectDay(const QDate &day);
    // Opens an entry of the list; false when the user kept the unsaved one.
    bool OpenEntry(const QString &id);
    // A private entry: the password typed into the lock panel.
    bool UnlockEntry(const QString &password);
    // Makes the open entry private (password and hint) or public again.
    void SetEntryPrivate(const QString &password, const QString &hint);
    void ClearEntryPrivate();
    void SetDiaryFont(const QFont &font);
    // "查看权限": the open entry's access range (administrators); written with the next save.
    void actDiaryRangeExecute();

    // Drops the open entry without asking (its row is gone).
    void Discard() { clearEditor(); }
    bool IsModified() const;
    // Asks about unsaved changes; false when the user cancels.
    bool ResolvePending();
    const std::optional<TDiaryEntry> &CurrentEntry() const { return m_entry; }

    // Controls (member name = objectName).
    QToolBar *tbDiary;
    QAction *actDiaryNew, *actDiarySave, *actDiaryDelete, *actDiarySafe, *actDiaryRange, *actDiaryFont,
        *actViewDayTree, *actDiaryHelp;
    QLineEdit *EdtDiarySeach;
    QSplitter *SplitterDiary;
    QTreeWidget *VSTreeDay;
    TFCale *FDiaryCale;
    QListWidget *lvDiary;
    QLabel *LblDiaryList;
    QLineEdit *EdtSubject;
    QComboBox *cbWeather, *cbMode, *cbType;
    QDateTimeEdit *dtWtime;
    QToolBar *tbFormat;
    QFontComboBox *cbFontName;
    QComboBox *cbFontSize;
    QAction *actBold, *actItalic, *actUnderline, *actColor, *actBullet, *actNumber, *actAlignLeft,
        *actAlignCenter, *actAlignRight, *actPicture, *actUndo, *actRedo;
    QStackedWidget *StackDiary;
    TDiaryEdit *RichEditDiary;
    QWidget *PnlLocked;
    QLabel *LblHint;
    QLineEdit *EdtPassword;

private:
    void buildToolBar();
    void buildLeft(QWidget *left);
    void buildRight(QWidget *right);
    void fillTree();
    void showItems(const std::vector<TDiaryItem> &items, const QString &caption);
    void showEntry();
    void clearEditor();
    void readEditor(TDiaryEntry &e) const;
    void applyCommandState();
    void setEditorModified(bool on);
    void saveSetting(const QString &key, const QVariant &value);
    void formatChanged(const QTextCharFormat &f);
    void mergeFormat(const QTextCharFormat &f);
    void actDiarySafeExecute(bool on);

    std::optional<TDiaryEntry> m_entry;
    bool m_unlocked = false;
    bool m_fieldsChanged = false;
    bool m_loading = false;
    int m_grade = 0;
    QDate m_day;
    QString m_search;    // the list shows a search when not empty
    QString m_shownHtml; // the page as shown or last saved
};

} // namespace qv
