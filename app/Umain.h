// TFmain, the main window of the address book. One class spread over several files by concern:
//   Umain.cpp          frame: menus, tool bars, status bar, tray, hot key, lifecycle, user roles,
//                      settings load and save, exit sequence
//   Umain_tree.cpp     class tree VSTreeSort and its loader
//   Umain_list.cpp     contact grid cxGDB, list view ListViewM, pinyin tabs PCPYfilter, keyword search
//   Umain_editor.cpp   editor pages of PageControlM, current record, insert, save, delete
//   Umain_contact.cpp  contact-log page TabSheetContact
// Controls carry the names the rest of the program and the tests know them by (member name = objectName).
#pragma once

#include "AdvFilter.h"
#include "Dataset.h"

#include <QAction>
#include <QHash>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class TFCale;
class TFFloat;
class THotKey;
class TInputPages;
class TPhotoView;

// One list-view item: name, ClientID and sex icon (1 "男", 0 "女", 2 anything else).
struct TCRcord {
    QString Name;
    QString ClientID;
    int Sex = 2;
};

// The current contact of the main window (read by the dialogs that work on it) and the editor
// operation under way (0 none, 1 empty record added, 2 similar record added, 3 delete running).
extern QString CurClientID;
extern int CurOperation;
// A login owed from a hidden start while SYSUSER has rows: asked at the first restore of the main
// window whatever [Others] IsShowLogin says, and no longer owed once it succeeds.
extern bool LoginOwed;

// Whether hiding goes to a notification-area icon; where there is none, hiding minimises. Replaceable
// for tests.
extern std::function<bool()> TrayAvailable;
// Set by the program entry while its message loop runs: closing the main window then ends the loop.
extern bool QuitOnMainClose;
// The file of the last automatic backup of this run.
extern QString LastBackupFile;

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);
    ~TFmain() override;

    // ---- lifecycle (Umain.cpp) ----
    void HideToTray();
    void RestoreFromTray();
    void ShowMainWindow();
    // Creates the dialog with the application as owner into ref, runs it modally, frees it, clears
    // ref and returns the result.
    template <class Form> int ShowModalForm(Form *&ref) {
        ref = new Form(nullptr);
        const int r = runModal(ref);
        delete ref;
        ref = nullptr;
        return r;
    }
    // Grade 0 administrator, 1 ordinary, 2 read-only; read-only media forces 2.
    void ApplyUserGrade(int grade);
    // Backs the database up into [DBAct] BakPath and rotates the kept backups.
    void AutoBackup(QLabel *statusPane);
    void CloseToolWindows();
    void CloseContactQueries();
    // Settings load (first main-thread start-up job) and save (at close), Config.ini.
    void LoadSettings();
    void SaveSettings();
    // The exit sequence of a real close; false when the close is refused.
    bool FormCloseQuery();
    // Ctrl+F8 anywhere on the desktop.
    void HotKeyPressed();
    // The title-bar commands: minimise and close.
    void SysCommandMinimize();
    void SysCommandClose();
    // Closes the window for good (through the exit sequence).
    void CloseMainWindow();

    // Commands of the frame.
    void TBtnExitClick();
    void TBtnLoginClick();
    void TrayIconDblClick();
    void BXItemViewFromClick();
    void NViewHideClick();
    void BXItemShowLoginClick();
    void BXItemMainClick();
    void BXItemUserClick();  // "设置用户及密码"
    void BXItemFloatClick(); // "悬浮窗"
    void SetAlternateRowColour(bool on);
    void SetFontSize(int size);
    void SetViewStyle(int style); // 1 grid, 2 icons, 3 list, 4 small icons
    void SetPageStyle(int style); // 6 flat, 8 Office 2003, 9 slanted, 10 OneNote
    void SetSkin(int skin);       // 0..6 the themes, anything else "Default"
    void RestoreDefaultLayout();  // "恢复到默认布局"

    // The start in the notification area: the first show's work without showing the window.
    void StartHidden();

    // Wires a command to its handler. Only wired commands are ever enabled: the commands of windows
    // that are not there yet stay disabled whatever the user role allows.
    void OnCommand(QAction *action, std::function<void()> handler);
    // The same for a check item (made checkable); the handler gets the new check state.
    void OnToggle(QAction *action, std::function<void(bool)> handler);
    static bool IsCommandReady(QAction *action);
    // Enables a command as far as the user role allows (the allowance is kept in the action's
    // property "gradeAllowed"; commands not yet wired stay disabled).
    static void SetCommandAllowed(QAction *action, bool allowed);

    // ---- class tree (Umain_tree.cpp; its declarations go in this section) ----
    void InitTree();            // constructor: wire the tree and the class commands
    void actStRefreshExecute(); // reload the tree (first show, after a login, after a restore)
    void CloseTree();           // exit, before the jobs are cancelled: stop the loader and wait for it
    // The tree, its loader, the class commands and drops (app/UClassTree.h).
    class TClassTree *FClassTree = nullptr;
    // "修改查看权限": the access range of the current contact (administrators, edit mode).
    void actRangeExecute();

    // ---- contact list (Umain_list.cpp; its declarations go in this section) ----
    void InitList();
    // Start-up job "settings and layout", after LoadSettings: card layout, captions, grid columns,
    // sort order (OrderBySQL from FSortFields).
    void BuildListLayout();
    void LayoutSearchWindow();
    void ClearListRecords();
    // The class-focus road: pending edit, ClassSQL + OrderBySQL, list or grid, count, timing.
    void VSTreeSortFocusChanged(class TCatalogItem *node);
    // The question about an unsaved insert or edit; false when the save failed (the road ends).
    bool ResolvePendingEdit();
    // The list view: fills it from the SQL and opens the first record in QryViewClient.
    void ShowClassContacts(QListView *list, const QString &sql, const db::Params &params = {});
    int FillListView(QListView *list, db::Connection &conn, const QString &sql,
                     const db::Params &params = {});
    const TCRcord *GetListRecord(int index) const;
    // The grid: reopens QryViewClient (rows read on demand when keySql gives their rowids); the count.
    int OpenGridQuery(const QString &sql, const db::Params &params = {}, const QString &keySql = {});
    void PCPYfilterChange(int index);
    void FilterByInitial(const QString &letter);
    void KeywordSearch(db::Dataset &query, const QString &text);
    void ListViewMSelectItem();
    void cxGDBSelectionChanged();
    void cxGDBCanFocusRecord(const QModelIndex &current);
    // Sort commands: sort items ("ClientName", "COName DESC/ClientName"), or the custom order dialog.
    void SortContacts(const QString &sortFields);
    void CustomSortContacts();
    // Shows the focused class (or the pinyin tab) again, e.g. after the sort order changed.
    void ReloadContacts();
    void RefreshAllContacts();     // "刷新"
    void ResetAllTextColors();     // "还原所有文字颜色"
    void DeleteEmptyNameRecords(); // "删除姓名为空的记录"
    void ExportGrid();             // "表格内容导出到Excel"
    // Asks the file (.xlsx, .html, .txt) and writes the table there.
    void ExportTable(const QString &caption, const struct GridTable &table);
    void SelectAllRecords(bool select);
    void ShowRecordInfo(const QString &clientID); // TFinfo for a double-clicked row
    bool CreateGridColumns();
    bool ListViewShown() const; // the list view (not the grid) shows the contacts
    class TcxGrid *FGrid = nullptr;
    class TListRecordsModel *FListModel = nullptr;
    bool FGridLoading = false;      // the grid query reopens: selection events are ignored
    bool FListLoading = false;      // the list view fills: selection events are ignored
    bool FGridSyncing = false;      // the grid's current row follows QryViewClient
    QTimer *FSearchTimer = nullptr; // the search as the keyword is typed ([Find] AtOnce)

    // ---- record editor (Umain_editor.cpp; its declarations go in this section) ----
    void InitEditor();
    // Start-up job "pick lists and captions".
    void LoadPickLists();
    // Posts the row being inserted or edited; true on success. An edit of a row that another copy of
    // the program has changed since it was read asks first: overwrite, reload or go on editing.
    bool SaveRecord(bool overwriteChanged = false);
    // The current-record handler (runs when QryViewClient's current row moves).
    void cxClientIDPropertiesChange();
    // The edit toggle's handler (BXItemTEdit / BXItemRecordEdit).
    void BXItemTEditClick();
    // Commands: add empty, add similar, save, undo, delete; the class box and record-number buttons.
    void BtnEmptyClick();
    void BtnAnalogyClick();
    void BtnACKClick();
    void BXItemTUndoClick();
    void BtnDelClick();
    void cxClassViewPropertiesButtonClick();
    void btnEdtAutoIDPropertiesButtonClick(int button);
    void PageControlMChange();
    // Exit checks of the name boxes, the company box and the phone boxes.
    void cxClientNameExit(QWidget *editor);
    void cxCONameExit(QWidget *editor);
    void cxEF1Exit(QWidget *editor);
    // Appends a row to query with its identifier, date, record number and bookkeeping rows; with
    // copyClasses the classes of sourceID, else the selected class.
    void InsertRecord(db::Dataset &query, db::Connection &conn, QString &newID, const QString &sourceID,
                      bool copyClasses);
    // True, after telling the user, when both name boxes are empty.
    bool CheckNameMissing();
    // Gives back a drawn automatic record number.
    void ReleaseAutoID();
    void SetEditorsReadOnly(bool readOnly);
    void SetEditStyle(int kind);
    static QString PinyinInitials(const QString &text);
    static QString GetClientName(db::Connection &conn, const QString &clientID);
    // Remark of an operation-log row: kinds 1, 2 added, 3 deleted, 4 edited.
    static QString OperationLogText(int kind, const QString &clientID, const QString &name);
    void DeleteSelectedRecords();
    void RemoveListRecords();
    // Puts the contacts into a class (replace: instead of their former classes).
    void AddRecordsToClass(const QStringList &ids, int classID, bool replace, const QString &caption);
    void SetGridIndicatorWidth(int count);
    // False, after the message, while the diary or text-message page is active (kind 1 add, 2 save).
    bool AddressBookActive(int kind = 0);
    // The attachment list and the photo of the current contact.
    void RefreshAttachments();
    void ShowPhoto();

    TInputPages *FInputPages = nullptr;
    TPhotoView *ImagePhoto = nullptr;
    bool FUpdatingRecord = false; // a command is changing the record: the change handlers record nothing
    bool FNameChanged = false;
    bool FSexChanged = false;
    bool FLunarChanged = false;
    bool FAutoIDTaken = false;
    bool FMultiSelected = false; // more than one contact row selected (list and grid selection)
    QString FPhotoPath;
    QString FNameCaption; // display name of ClientName, for messages
    int FCurClassID = 0;  // the class selected in the tree (set by the tree)
    QString FCurClassCaption;
    bool FCurClassIsSystem = true;
    // Set by the list view: refreshes ListViewM after FListRecords changed (count and items).
    std::function<void()> OnListRecordsChanged;
    QString FLastClientID;                     // the identifier the current-record handler last saw
    std::optional<QList<int>> FPendingClasses; // classes chosen in the picker, written with the record
    QString FReleasedAutoID;                   // the number given back by the last failed save
    QString FSaveError;                        // why the last SaveRecord failed (empty: nothing to tell)

    // ---- record checks (Umain_checks.cpp) ----
    void InitChecks();
    void RunRecordCheck(const QString &title, const QString &columns,
                        const std::function<QHash<QString, QString>(const std::vector<QVariant> &)> &update);
    void BXItemCnBirthdayCheckClick();
    void BXItemAreaCheckClick();
    void ShowSharedValues(const QString &column);

    // ---- record tools (Umain_tools.cpp) ----
    void InitTools();
    void OpenBackupWindow(int page);
    void BXItemBatchClick();
    void BXItemReplaceClick();

    // ---- attachments, operation log, repair (Umain_records.cpp) ----
    void InitRecords();
    // The role rules of these commands (called by ApplyUserGrade).
    void ApplyRecordsGrade(int grade);
    void BXItemRepairClick(); // "修复数据库..."
    void BXItemLogClick();    // "操作日志..."
    // After a restore or a repair put new content in the database file: queries closed, tree reloaded.
    void ReloadAfterDatabaseReplaced();
    class TAttachPage *FAttachPage = nullptr;
    QAction *BXItemLog = nullptr;
    QAction *actAttAdd = nullptr, *actAttOpen = nullptr, *actAttSave = nullptr, *actAttRename = nullptr,
            *actAttRemark = nullptr, *actAttDel = nullptr;
    QMenu *pmAttach = nullptr;
    // ---- organiser pages (Umain_organiser_pages.cpp) ----
    void InitOrganiserPages();
    void BXItemDiaryExportClick(); // "批量导出日记文件..."
    void BXItemDiaryDelAllClick(); // "删除全部日记"
    class TFdiary *FDiary = nullptr;
    class TFsms *FSms = nullptr;
    QWidget *FOrganiserPage = nullptr; // the page of pgcmenu last shown
    // ---- remaining record tools (Umain_recordtools.cpp) ----
    // Constructor, after InitTools: advanced filter, date search, numbering, pick lists, pinyin
    // editor, photo capture and the picture commands, deleting all records or classes, the
    // contact-log grid export.
    void InitRecordTools();
    // The end of ApplyUserGrade: the roles of the commands of this section that the table of roles
    // does not list.
    void ApplyRecordToolGrade(int grade);
    void actConAdvSeachExecute();
    void BXItemDateSearchClick();
    void BXItemNumberClick(); // "批量编号..." of the record-number box's pop-up
    void BXItemDictClick();
    void BXItemPyEditClick();
    void BXItemCaptureClick();
    void actPicPreviewExecute();
    void actPicSavePathExecute();
    void actPicOpenFolderExecute();
    void actPicDelExecute();
    void BXItemDelAllClick();
    void BXItemDelAllClassClick();
    void pmConExportGridClick();
    // The photo file shown for the current record, empty when it has none.
    QString CurrentPhotoFile() const;
    QAction *BXItemDateSearch = nullptr, *BXItemDict = nullptr, *BXItemPyEdit = nullptr;
    QList<TAdvCondition> FAdvConditions; // the last advanced filter, offered again
    // ---- export, printing and card layouts (Umain_exchange.cpp) ----
    void InitExchange();
    void BXItemExportClick();     // "导出数据..." (administrators)
    void BXItemTPrintClick();     // "打印" (every role): the print window, not modal
    void BXItemCardDesignClick(); // "名片样式设计...": the layout designer
    // Draws the card page through the layout named by [CardStyle] Style (FCardStyle).
    void ApplyCardStyle();
    QAction *BXItemCardDesign = nullptr;
    QString FCardStyleShown;      // the style the card page was last given
    QPointer<QDialog> FPrintWindow;

    // ---- contact log (Umain_contact.cpp; its declarations go in this section) ----
    void InitContact();
    void ShowContactLog();
    void actConInsertExecute();
    void actConEditExecute();
    void actConDeleteExecute();
    void actConViewAllExecute();
    void btnSeachClick();
    // Kind 1 the current contact, 2 the selected contacts, 3 all.
    void ExportContactLogToExcel(db::Connection &conn, int kind);
    void ExportCurrentContactLog();
    void ExportSelectedContactLog();
    // The enabling rule of the three row commands of the page.
    void ApplyContactCommandRule();
    // The page's statement: every CONTACT column (alias C), the contact's current name as XClientName
    // (CLIENTINFO alias CI); conditions are appended with " AND ".
    static QString ContactLogSelect();
    // The page's grid columns (CONTACT column, caption) in order.
    static const QList<QPair<QString, QString>> &ContactLogColumns();
    QString FContactSQL;       // the statement the page last opened; empty until shown once
    db::Params FContactParams; // its values

    // ---- window behaviour (Umain_window.cpp) ----
    // Constructor: the menu bar's command gets a shortcut and a place in the bars' context menu.
    void InitWindow();
    // Before the menu bar hides: its items' shortcuts go on working.
    void KeepMenuShortcuts();
    // The saved client area moved and cut so that it, and room for the title bar, lie on a screen.
    static QRect VisiblePlacement(const QRect &saved);
    // The client area both ways (the settings' [Path] Left/Top/Width/Height).
    void RestorePlacement(const QRect &client, bool maximised);
    QRect SavedPlacement() const;
    // After records were deleted or added: the record count, the focused node's and the root's count.
    void RefreshCounts();
    // After an import: every class's stored count (administrators; the tree shows the stored counts).
    void RecountClasses();
    int NodeContactCount(const class TCatalogItem *node);
    // A hidden start without a tray: for this long a restore by the window system is taken for its
    // own placement of the new window, not for the user's, and asks no login.
    static int HiddenStartQuietMs;
    QDeadlineTimer FQuietUntil; // until then such a restore is ignored (expired: none)

    // ---- look-ups and tools (Umain_lookup.cpp) ----
    // Constructor, after InitEditor: the address blocks, the look-up buttons, import and record jobs.
    void InitLookups();
    // Start-up job "pick lists and captions": the provinces of dat/city.dat into the province combos.
    void FillProvinceCombos();
    // A command is saving, copying, clearing, deleting or reloading records: the combo handlers rest.
    bool LookupBusy() const;
    // The three address blocks: company (detail page "cxCO..", company page "cxCCO..") and home.
    void cxCOProvinceExit();
    void cxCCOProvinceExit();
    void cxHomeProvinceExit();
    void cxCOCAreaExit();
    void cxCCOAreaExit();
    void cxHomeAreaExit();
    void cxCOProvincePropertiesChange();
    void cxCCOProvincePropertiesChange();
    void cxHomeProvincePropertiesChange();
    void cxCOCAreaPropertiesChange(); // both company area combos
    void cxHomeAreaPropertiesChange();
    void cxCOCAreaMouseDown();
    void cxCCOAreaMouseDown();
    void cxHomeAreaMouseDown();
    void cxCOCityMouseDown();
    void cxCCOCityMouseDown();
    void cxHomeCityMouseDown();
    void cxCOPostPropertiesButtonClick();
    void cxCCOPostPropertiesButtonClick();
    void cxHomePostPropertiesButtonClick();
    // The number-location button of cxEF1..cxEF4 (sender: the phone edit).
    void cxEF1PropertiesButtonClick(QWidget *sender);
    void cxIDNumberPropertiesButtonClick();
    // The area of a city, for the region check.
    QString GetAreaOfCity(const QString &province, const QString &city);
    // "Orlina查询工具..." (qvfind) and "城市名称编辑..." (qvcity): separate processes, no arguments.
    void StartCompanion(const QString &name);
    // "导入数据...": the import wizard; the class tree and the contacts are reloaded after an import.
    void BXItemImportClick();
    // "自动添加分组": classes from the ClassView text of the contacts, and their class rows.
    void NAutoAddsortClick();
    // "检查姓名缩写": ClientSName from the name's pinyin initials.
    void NCheckPYClick();
    // The next NAutoAddsortClick / NCheckPYClick works on the rows marked IsSelect only (an import).
    bool FSelectedOnly = false;
    bool ProvinceChanged = false;
    bool AreaChanged = false;
    bool HomeProvinceChanged = false;
    bool HomeAreaChanged = false;

    // ---- reminders (Umain_organiser.cpp) ----
    // Constructor: the reminder command and status-bar indicator, the blink.
    void InitOrganiser();
    // First show: the reminder check (once), the blink (every 0.7 s) and the due-contact check (first
    // after 15 s, then every 15 s), all on workers.
    void PostReminderJobs();
    // The reminder window, opened or brought to the front; opening it stops the blink.
    void ShowRemindWindow();
    // The reminder check's result: counts, blink, sound and, with [Others] IsRemind, the window.
    void RemindersDue(int total);
    void SetRemindBlink(bool on);
    bool RemindBlinking() const { return FRemindBlink; }
    // Makes a contact current (double click in the reminder window).
    void LocateContact(const QString &clientID);
    QAction *BXItemRemind = nullptr; // "提醒窗口..."
    QToolButton *RzSPRemind = nullptr; // status-bar indicator, blinks with the tray icon
    QPointer<class TFremind> FRemind;
    int FRemindTotal = 0;
    bool FRemindBlink = false;
    bool FBlinkPhase = false;            // the blink's lit half
    std::atomic_bool FBlinkWanted{false}; // read by the blink job's worker

    // ---- options (Umain_options.cpp) ----
    // Constructor: "选项", "选项...", "选项(&P)...", "查找参数设置...".
    void InitOptions();
    // The options dialog on one of its pages; OK applies the options to this window.
    void BXItemOptionClick(int page = 0);
    void ApplyOptions();

    // ======== controls ========
    // Top menus, the six that hiding to the tray disables.
    QMenu *mnuFile, *mnuEdit, *mnuView, *mnuDiary, *mnuTool, *mnuHelp;
    QMenu *mnuClass, *mnuViewStyle, *mnuFont, *mnuPageStyle, *mnuSkin, *mnuSort;
    QToolBar *tbMain;        // main tool bar
    QToolBar *tbSort;        // class tool bar above the tree
    QDockWidget *bxWinSeach; // search window
    QLineEdit *Edtkey;       // keyword box, hint "请输入你要查找的关键字"

    // Status bar panes.
    QLabel *RzSPLogin; // "用户:%S  权限:%d"
    QLabel *RzSP1;     // record count
    QLabel *RzSP2;     // messages, timings
    QProgressBar *RzPS;

    // Top page control: the address book, the diary page and the text-message page.
    QTabWidget *pgcmenu;
    QWidget *TabSheetAddress, *TabSheetDiary, *TabSheetSms;

    QSplitter *SplitterMain;     // tree | contacts
    QSplitter *SplitterCalendar; // tree over the calendar panel
    QWidget *PnlTree;
    QTreeWidget *VSTreeSort; // class tree
    QWidget *PnlCalendar;    // the month calendar frame goes here
    TFCale *FXCale;          // the month calendar of the main window
    QWidget *PnlRight;
    QTabBar *PCPYfilter;      // pinyin initial tabs: "全部" (the filter "All"), "A".."Z"
    QSplitter *SplitterGrid;  // grid panel and input panel
    QWidget *cxGridM;         // grid panel: the grid and the list view
    QTableView *cxGDB;        // contact grid over DM->QryViewClient
    QListView *ListViewM;     // list view (icons, list, small icons)
    QWidget *PRtop;           // input panel
    QTabWidget *PageControlM; // editor pages
    QWidget *TabSheetNormal, *TabSheetPerson, *TabSheetCo, *TabSheetInput, *TabSheetCard, *TabSheetDetail,
        *TabSheetContact, *TabSheetAttach;
    // Contact-log page.
    QToolBar *tbContact;
    QTableView *cxGridContactDB;
    QLineEdit *BtnEdtCon;
    QToolButton *btnSeach;
    // Attachment page.
    QToolBar *tbAttach;
    QTableView *cxGridAttachDB;
    // Picture dock.
    QDockWidget *BXDockPnlImage;
    QToolBar *tbPicture;
    QWidget *PnlPhoto; // the photo view goes here

    QSystemTrayIcon *TrayIcon;
    QMenu *pmMin;     // tray menu
    QMenu *pmSort;    // class tree pop-up
    QMenu *pmList;    // list view pop-up
    QMenu *pmGrid;    // grid pop-up
    QMenu *pmPicture; // photo pop-up
    QMenu *pmContact; // contact-log grid pop-up
    QTimer *TimerB;   // backup reminder
    QTimer *TimerAID; // list selection follow-up

    // ======== commands ========
    // Main tool bar.
    QAction *BXItemTAdd, *BXItemTAnalogy, *BXItemTSave, *BXItemTUndo, *BXItemTEdit, *BXItemTDel,
        *BXItemTPrint, *BXItemTView, *BXItemTRefresh, *BXItemTOption, *BXItemTUser, *TBtnLogin, *TBtnExit;
    // File menu.
    QAction *BXItemImport, *BXItemExport, *BXItemExcel, *BXItemBackup, *BXItemRestore, *BXItemLogin,
        *BXItemExit;
    // Edit menu.
    QAction *BXItemEmpty, *BXItemAnalogy, *BXItemACK, *BXItemRecordEdit, *BXItemDelRecord, *BXItemDelAll,
        *BXItemBatch, *BXItemReplace, *BXItemDelAllClass, *BXItemAutoClass, *BXItemSelectAll, *BXItemUnSelect,
        *BXItemResetColor;
    // Class commands (class tool bar, Edit menu, pmSort).
    QAction *actStAdd, *actStAddSub, *actStEdit, *actStDel, *actStUp, *actStDown, *actStRefresh,
        *actStExprend, *actStCollapse, *actStCollapseOne, *actStRange, *actRange;
    // View menu.
    QAction *BXItemToolBar, *BXItemStateBar, *BXItemFind, *BXItemFindPos, *BXItemTree, *BXItemGrid,
        *BXItemGridPos, *BXItemDisplay, *BXItemFilter, *BXItemImage, *BXItemCalendar, *BXItemMain,
        *BXItemToolCaption, *BXItemColor, *BXItemDefaultLayout;
    QAction *BXItemStyleGrid, *BXItemStyleIcon, *BXItemStyleList, *BXItemStyleSmall;
    QAction *BXItemFont9, *BXItemFont10, *BXItemFont11, *BXItemFont12;
    QAction *BXItemPageFlat, *BXItemPageOffice, *BXItemPageSlanted, *BXItemPageOneNote;
    QList<QAction *> BXItemSkins; // index 0..6 the themes, 7 "取消皮肤"
    QAction *BXItemSortName, *BXItemSortSex, *BXItemSortGrade, *BXItemSortDate, *BXItemSortPinyin,
        *BXItemSortCustom;
    // Diary menu.
    QAction *BXItemDiaryExport, *BXItemDiaryDelAll;
    // Tools menu.
    QAction *BXItemUser, *BXItemOption, *BXItemFindSet, *BXItemCapture, *BXItemRepair, *BXItemPinyinCheck,
        *BXItemCnBirthdayCheck, *BXItemCity, *BXItemAreaCheck, *BXItemSameName, *BXItemSameNumber,
        *BXItemQuery, *BXItemShowLogin, *BXItemFloat, *NViewHide;
    // Help menu.
    QAction *BXItemHelp, *BXItemAbout;
    // Tray menu pmMin.
    QAction *pmMinView, *pmMinHide, *pmMinFloat, *pmMinOption, *pmMinQuery, *pmMinAbout, *pmMinExit;
    // List and grid pop-ups.
    QAction *pmListNew, *pmListAnalogy, *pmListDel, *pmListDelEmptyName;
    QAction *pmGridEmpty, *pmGridAnalogy, *pmGridDel, *pmGridDelEmptyName;
    // Picture commands (picture tool bar and pop-up; the two deletes are separate).
    QAction *actPicPreview, *actPicSavePath, *actPicOpenFolder, *actPicDel, *pmPicDel;
    // Contact-log commands.
    QAction *actConInsert, *actConEdit, *actConDelete, *actConViewAll, *actConAdvSeach, *BXSItemConExport;
    QAction *actConExportCurrent, *actConExportSelected, *actConExportAll;
    QAction *pmConExportCurrent, *pmConExportSelected, *pmConExportAll, *pmConExportGrid;

    // Whether rows may be deleted in the contact grid and in the contact-log grid (user role).
    bool FGridDeleteAllowed = true;
    bool FContactGridDeleteAllowed = true;

    // ======== state ========
    bool FCloseAtOnce = false;
    bool FSkipShow = false;
    bool FFirstShowDone = false;
    qint64 FShowTick = 0;
    QString FBackupFiles[10]; // kept automatic backups, newest first
    bool FStopJob = false;
    bool FEditMode = false;
    std::vector<TCRcord> FListRecords;
    QStringList FSelectedIDs;
    QStringList FAttachFiles;  // files of the attachment page
    bool FCollapseOne = false; // [Others] canCollapseOne
    bool FDefaultLayoutChosen = false;
    // Fields loaded from Config.ini for the other parts of the window.
    QString FCustomEdit[4];          // [Custom] Edit1..Edit4
    QString FCardModel;              // [Card] Model
    QString FCardStyle;              // [CardStyle] Style
    QString FSortFields;             // [Line] Rank
    int FViewStyle = 1;              // [View] Style
    int FPageStyle = 6;              // [View] PageStyle
    int FSkin = 1;                   // [View] Skin
    int FImagePosition = 168;        // [View] ImagePosition
    int FTreeWidth = 160;            // [View] TreeWidth
    int FCalHeight = 136;            // [Others] iCalHeigh
    bool FListViewColor = false;     // [View] ListViewColor
    bool FEditEnabledAtStart = true; // [EditState] Enable

    QPointer<TFFloat> FFloat; // the floating window

Q_SIGNALS:
    // Start-up reminder check: birthdays, anniversaries, lunar birthdays and due contacts in view.
    void remindersCounted(int total);
    // The due-contact check found contact-log rows (ContactID) newly due.
    void dueContactsFound(const QStringList &contactIDs);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FirstShowInit();
    void PostStartupJobs();
    void ReleaseAll();
    int runModal(QDialog *dialog);
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildCentral();
    void buildStatusBar();
    void buildTray();
    void wireFrameCommands();
    void setTopMenusEnabled(bool on);
    void applyToolCaptions(bool on);
    void applyGridPosition(bool inputOnTop);
    void applyCalendar(bool open);
    void applyTreeColour();
    // The editor pages in the order of the [View] Tab keys.
    std::array<QWidget *, 8> editorPages() const;
    void showFloat(bool on);
    void updateLoginPane();
    void DueContactCheck(const QStringList &due);
    void BackupReminder();
    void saveToolbarLayout();
    void loadToolbarLayout();
    QAction *newAction(const QString &name, const QString &text, const QString &toolText = {});

    bool m_closing = false; // a close through CloseMainWindow is under way
    bool m_hiding = false;  // HideToTray is minimising (not the user)
    bool m_settingsLoaded = false;
    std::unique_ptr<THotKey> m_hotKey;
    QStringList m_dueContacts; // the due contacts last reported
    bool m_backupReminded = false;
    bool m_restorePending = false; // a restore from the task bar is on its way
};

extern TFmain *Fmain;

} // namespace qv
