// The import wizard "导入向导": seven pages that choose a source (an .xls workbook, a comma-separated
// text file or a vCard file), map its columns to contact fields, set the duplicate rules, pick the
// rows and the class, and write them. The reading, mapping and writing live in ImportSource,
// ImportMapping and ImportWriter; this window only drives them.
//
// The main window opens it modally through qv::execModal and hands over its two follow-up jobs
// (automatic classes and pinyin initials for the rows the import marked with IsSelect).
#pragma once

#include "Connection.h"
#include "ImportMapping.h"
#include "ImportSource.h"
#include "ImportWriter.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TFxinput : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 7;

    // conn: the contact database; the data module's connection when none is given.
    explicit TFxinput(QWidget *parent = nullptr, db::Connection *conn = nullptr);
    ~TFxinput() override;

    // Follow-up jobs of the main window, run on page 6 after a successful import: the automatic
    // classes from ClassView (TFmain.NAutoAddsortClick with FSelectedOnly) in the automatic class
    // mode, and the pinyin initials ("自动添加姓名首字拼音", TFmain.NCheckPYClick with FSelectedOnly).
    std::function<void()> OnAutoAddSort;
    std::function<void()> OnCheckPinyin;

    // The open dialog; replaceable so tests choose files without a dialog. Gets the filter in the
    // form "text|pattern|text|pattern" and the default extension; returns the file or empty.
    static std::function<QString(QWidget *parent, const QString &filter, const QString &defaultExt)>
        FileChooser;
    // Test hook: called between written rows, before the abort flag is looked at.
    std::function<void()> OnWriteStep;
    // The address opened by "查看演示" when the demonstration picture is missing.
    QString FieldMapHelpURL = QStringLiteral("http://www.qvbook.cn/help/fieldmap.htm");

    int currentPage() const { return m_page; }
    ImportKind sourceKind() const { return m_kind; }
    QString fileFilter() const { return m_filter; }
    QString defaultExt() const { return m_defaultExt; }
    const ImportTable &table() const { return m_table; }
    const ImportMapping &mapping() const { return m_mapping; }
    bool hasBOM() const { return m_hasBOM; }
    bool isUnicode() const { return m_isUnicode; }
    // Whether the last writing changed the database (the main window refreshes its list then).
    bool imported() const { return m_imported; }
    const ImportResult &lastResult() const { return m_result; }

    // The mapping drags of page 2, by the rows of the two lists as shown.
    void DropOnNew(int oldRow, int newRow);
    void DropOnOld(int newRow);

    // The controls, named as the pages name them.
    QLabel *Label1, *Label2, *Label3;
    QStackedWidget *Pages;
    QListWidget *ListBoxFile;
    QLabel *LabelKindNote;
    QLineEdit *EditFile;
    QPushButton *BtnBrowse;
    QLabel *LabelFileNote;
    QTreeWidget *ListViewOld, *ListViewNew;
    QPushButton *BtnAutoMap, *BtnUnmap, *BtnDemo;
    QCheckBox *CBEmail, *CBMobileTel, *CBCOTel, *CBClientName, *CBCOName, *CBCOAddress, *CBNoCheck;
    QRadioButton *RBUpdate, *RBAppend;
    QLabel *LabelModeResult, *LabelModeNote;
    QLabel *LabelNewRecord, *LabelReportRecord;
    QListWidget *CListBoxNewRecord, *CListBoxReportRecord;
    QPushButton *BtnNewAll, *BtnNewNone, *BtnReportAll, *BtnReportNone;
    QRadioButton *RBAutoSort, *RBSelectSort;
    QTreeWidget *CheckTVSort;
    QLabel *LabelVCardRules;
    QLabel *LabelFinish, *LabelResult;
    QProgressBar *GaugeF;
    QPushButton *BtnAddPinyin;
    QPushButton *BtnHelp, *BtnPrev, *BtnNext, *BtnClose;

public Q_SLOTS:
    void reject() override;

private:
    void buildPages();
    QWidget *buildSourcePage();
    QWidget *buildFilePage();
    QWidget *buildMapPage();
    QWidget *buildDuplicatePage();
    QWidget *buildSelectPage();
    QWidget *buildClassPage();
    QWidget *buildFinishPage();

    void ListBoxFileClick(int row);
    void BtnBrowseClick();
    void BtnNextClick();
    void BtnPrevClick();
    void BtnCloseClick();
    void BtnHelpClick();
    void BtnDemoClick();
    void BtnAutoMapClick();
    void BtnUnmapClick();
    void BtnAddPinyinClick();
    void updateModeText();
    void updateClassMode();
    void CheckTVSortChanged(QTreeWidgetItem *item);

    void showPage(int page);
    bool pageChanging(int oldPage, int newPage);
    bool loadSource();
    bool checkNameMapping();
    void fillRecordLists();
    void loadClassTree();
    int checkedClassID() const;
    DuplicateRules rules() const;
    void refreshMapLists();
    void runImport();
    bool writeStep(int done, int total);

    db::Connection *m_conn;
    int m_page = 0;
    ImportKind m_kind = ImportKind::Sheet;
    QString m_filter, m_defaultExt;
    ImportTable m_table;
    ImportMapping m_mapping;
    bool m_hasBOM = false, m_isUnicode = false;
    bool m_writing = false;
    bool m_abort = false;
    bool m_imported = false;
    ImportResult m_result;
    qint64 m_lastEvents = 0;
};

} // namespace qv
