// The frame of the main window: its controls and commands, the shows and hides, tray and hot key,
// the title-bar commands, logout, user roles, the start-up jobs, the exit sequence with compaction
// and automatic backup, and the settings load and save of Config.ini.
#include "Umain.h"

#include "HvLunar.h"
#include "UFCale.h"
#include "UCheckIn.h"
#include "Udiary.h"
#include "USingleInstance.h"

#include "BackupFile.h"
#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "ShowMsg.h"
#include "UFloat.h"
#include "UHotKey.h"
#include "UIcons.h"
#include "UMinIcon.h"
#include "Ucompact.h"
#include "Udm.h"
#include "Ufile.h"
#include "Ujobs.h"
#include "Ulogin.h"
#include "Umanage.h"
#include "Usettings.h"
#include "Uuser.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace qv {

QString CurClientID;
int CurOperation = 0;
// Asks for a login at the next restore even when IsShowLogin is off; an accepted login in
// RestoreFromTray or TBtnLoginClick clears it.
bool LoginOwed = false;
// When set, closing the main window ends the event loop with exit code 0 even if other windows are
// still open.
bool QuitOnMainClose = false;
QString LastBackupFile;
// A function object, so another check can be put in its place. Callers test it for empty first,
// and an empty one counts as no notification area.
std::function<bool()> TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
TFmain *Fmain = nullptr;

namespace {

// Two dynamic properties on an action decide whether it is enabled: qvReady says that a handler is
// connected, gradeAllowed that the user's role permits it. Both must hold, and an action with no
// gradeAllowed yet counts as permitted. Since each is stored on its own, wiring and role changes
// can come in either order.
constexpr const char *kReady = "qvReady";
constexpr const char *kAllowed = "gradeAllowed";
const QString kToolBarsKey = QStringLiteral("ToolBars");

// Milliseconds on a timer that starts at the first call, so only the difference between two calls
// means anything. FormShow and FirstShowInit use it to time the first show.
qint64 tickCount() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

// The position is the skin number that SetSkin takes, 0 to 6, so this list, kSkinColors and the
// order of BXItemSkins have to stay in step.
const char *const kSkinNames[] = {"OfficeXP", "Office11Adaptive", "Nexos3",    "Dream",
                                  "SentimoX", "Aluminum",         "Office2007"};
// Tool bar and menu colours of the seven themes (top and bottom of the gradient).
const QColor kSkinColors[][2] = {
    {QColor(0xF7, 0xF6, 0xF3), QColor(0xE4, 0xE1, 0xD9)},
    {QColor(0xE3, 0xEF, 0xFF), QColor(0xB8, 0xD2, 0xF3)},
    {QColor(0xF2, 0xF2, 0xF2), QColor(0xC8, 0xC8, 0xC8)},
    {QColor(0xEE, 0xE8, 0xF6), QColor(0xCD, 0xC0, 0xE3)},
    {QColor(0xFB, 0xF3, 0xE4), QColor(0xE8, 0xD4, 0xAE)},
    {QColor(0xEE, 0xF0, 0xF2), QColor(0xC3, 0xC9, 0xD0)},
    {QColor(0xDB, 0xE8, 0xF8), QColor(0xAF, 0xCA, 0xEC)},
};

} // namespace

// ======== construction ========

TFmain::TFmain(QWidget *parent) : QMainWindow(parent) {
    // The global pointer is set first, so that anything reached during the construction can
    // already use it; the destructor clears it.
    Fmain = this;
    setObjectName(QStringLiteral("Fmain"));
    setWindowIcon(ProgramIcon());
    // The order matters: menus, tool bars and the tray menu are filled with the actions made here,
    // buildToolBars hangs the menu mnuViewStyle from buildMenus on a button, and wireFrameCommands
    // connects to the tool bar and docks that the earlier steps create.
    buildActions();
    buildMenus();
    buildToolBars();
    buildCentral();
    buildStatusBar();
    buildTray();
    wireFrameCommands();
    // hvOne can be null. The callback brings this window back the same way as the tray icon does,
    // including the login where one is due.
    if (hvOne) {
        hvOne->MainForm = this;
        hvOne->OnRestoreFromTray = [this] { RestoreFromTray(); };
    }
    // These parts run after the widgets exist and before the loop below. Commands that they
    // connect through OnCommand or OnToggle become ready; what is still unconnected after them is
    // disabled.
    InitTree();
    InitList();
    InitEditor();
    InitContact();
    InitTools();
    InitRecordTools();
    InitChecks();
    InitLookups();
    InitRecords();
    InitOrganiserPages();
    InitOrganiser();
    InitOptions();
    InitExchange();
    InitWindow();
    // Commands whose windows are not there yet stay disabled. Only the window's own commands: the
    // buttons inside the editors and the docks' view toggles are no commands.
    for (QAction *a : findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        if (!IsCommandReady(a))
            a->setEnabled(false);
    // Last, because loadToolbarLayout restores the saved positions onto tool bars and docks by
    // object name, and these have to exist by then.
    FormCreate();
}

TFmain::~TFmain() {
    // FormDestroy
    JobPool::instance().cancelAndWait(this);
    // The floating window is created without a parent, so Qt does not delete it with this window.
    if (FFloat)
        delete FFloat.data();
    if (Fmain == this)
        Fmain = nullptr;
}

// Sets the start state and then asks CheckUpdateMarkers. When that returns true, neither the hot
// key nor the tool-bar layout is set up; FormClose copes with the missing hot key, and FormShow
// closes the window at its first show.
void TFmain::FormCreate() {
    setWindowTitle(QStringLiteral(" Orlina通讯录 V5.6 "));
    resize(792, 554);
    FCloseAtOnce = FSkipShow = FFirstShowDone = false;
    if (CheckUpdateMarkers(AppPath)) {
        // The database tool runs first; this window closes at its first show.
        FCloseAtOnce = true;
        return;
    }
    VSTreeSort->clear();
    m_hotKey = std::make_unique<THotKey>([this] { HotKeyPressed(); });
    m_hotKey->Register();
    loadToolbarLayout();
}

// The window is the parent of the actions made here, which is how the constructor's search for
// direct children finds them. toolText sets the shorter text for tool buttons; without it Qt
// derives that from text.
QAction *TFmain::newAction(const QString &name, const QString &text, const QString &toolText) {
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!toolText.isEmpty())
        a->setIconText(toolText);
    return a;
}

// An action that opens a menu needs no handler of its own and counts as ready.
bool TFmain::IsCommandReady(QAction *a) {
    return a->menu() || a->property(kReady).toBool();
}

// Stores the permission even when the action is not ready, so a handler connected later can still
// follow it. Example: a forbidden command gets gradeAllowed false, and OnCommand then connects it
// but leaves it disabled.
void TFmain::SetCommandAllowed(QAction *a, bool allowed) {
    a->setProperty(kAllowed, allowed);
    a->setEnabled(allowed && IsCommandReady(a));
}

// Connects the handler and marks the action ready in one step, then enables it unless a role has
// already forbidden it. Calling it twice for one action would connect both handlers.
void TFmain::OnCommand(QAction *a, std::function<void()> handler) {
    a->setProperty(kReady, true);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    const QVariant allowed = a->property(kAllowed);
    a->setEnabled(!allowed.isValid() || allowed.toBool());
}

// Listens to toggled, not triggered, so the handler also runs when code calls setChecked and the
// state really changes. LoadSettings relies on this to apply saved settings, while methods that
// set the check mark themselves block the signal.
void TFmain::OnToggle(QAction *a, std::function<void(bool)> handler) {
    a->setCheckable(true);
    a->setProperty(kReady, true);
    connect(a, &QAction::toggled, this, [handler = std::move(handler)](bool on) { handler(on); });
    const QVariant allowed = a->property(kAllowed);
    a->setEnabled(!allowed.isValid() || allowed.toBool());
}

// Creates the actions without connecting any of them; that comes later, in wireFrameCommands for
// the commands of the frame. Several commands exist as separate actions for tool bar, menu and
// pop-up, so each copy has to be wired and permitted by itself.
void TFmain::buildActions() {
    auto icon = [](QAction *a, const char *theme, QStyle::StandardPixmap fb = QStyle::SP_CustomBase) {
        a->setIcon(CommandIcon(theme, fb));
    };
    // Main tool bar.
    BXItemTAdd = newAction(QStringLiteral("BXItemTAdd"), QStringLiteral("添加"));
    icon(BXItemTAdd, "contact-new", QStyle::SP_FileIcon);
    BXItemTAnalogy = newAction(QStringLiteral("BXItemTAnalogy"), QStringLiteral("类似"));
    icon(BXItemTAnalogy, "edit-copy");
    BXItemTSave = newAction(QStringLiteral("BXItemTSave"), QStringLiteral("保存"));
    icon(BXItemTSave, "document-save", QStyle::SP_DialogSaveButton);
    BXItemTUndo = newAction(QStringLiteral("BXItemTUndo"), QStringLiteral("撤消"));
    icon(BXItemTUndo, "edit-undo", QStyle::SP_ArrowBack);
    BXItemTEdit = newAction(QStringLiteral("BXItemTEdit"), QStringLiteral("编辑"));
    BXItemTEdit->setCheckable(true);
    icon(BXItemTEdit, "document-edit", QStyle::SP_FileDialogDetailedView);
    // If no icon came out of the first name, a second name is tried.
    if (BXItemTEdit->icon().isNull())
        icon(BXItemTEdit, "accessories-text-editor");
    BXItemTDel = newAction(QStringLiteral("BXItemTDel"), QStringLiteral("删除"));
    icon(BXItemTDel, "edit-delete", QStyle::SP_TrashIcon);
    BXItemTPrint = newAction(QStringLiteral("BXItemTPrint"), QStringLiteral("打印"));
    icon(BXItemTPrint, "document-print");
    BXItemTView = newAction(QStringLiteral("BXItemTView"), QStringLiteral("显示"));
    icon(BXItemTView, "view-list-symbolic", QStyle::SP_FileDialogListView);
    if (BXItemTView->icon().isNull())
        icon(BXItemTView, "x-office-address-book", QStyle::SP_FileDialogListView);
    BXItemTRefresh = newAction(QStringLiteral("BXItemTRefresh"), QStringLiteral("刷新"));
    icon(BXItemTRefresh, "view-refresh", QStyle::SP_BrowserReload);
    BXItemTOption = newAction(QStringLiteral("BXItemTOption"), QStringLiteral("选项"));
    icon(BXItemTOption, "preferences-system", QStyle::SP_FileDialogInfoView);
    BXItemTUser = newAction(QStringLiteral("BXItemTUser"), QStringLiteral("安全"));
    icon(BXItemTUser, "dialog-password", QStyle::SP_DriveNetIcon);
    TBtnLogin = newAction(QStringLiteral("TBtnLogin"), QStringLiteral("注销"));
    icon(TBtnLogin, "system-log-out", QStyle::SP_DialogResetButton);
    TBtnExit = newAction(QStringLiteral("TBtnExit"), QStringLiteral("退出"));
    icon(TBtnExit, "application-exit", QStyle::SP_DialogCloseButton);

    // File menu.
    BXItemImport = newAction(QStringLiteral("BXItemImport"), QStringLiteral("导入数据..."));
    icon(BXItemImport, "document-open", QStyle::SP_DialogOpenButton);
    BXItemExport = newAction(QStringLiteral("BXItemExport"), QStringLiteral("导出数据..."));
    icon(BXItemExport, "document-save-as");
    BXItemExcel = newAction(QStringLiteral("BXItemExcel"), QStringLiteral("表格内容导出到Excel"));
    BXItemBackup = newAction(QStringLiteral("BXItemBackup"), QStringLiteral("备份数据..."));
    BXItemRestore = newAction(QStringLiteral("BXItemRestore"), QStringLiteral("还原数据..."));
    BXItemLogin = newAction(QStringLiteral("BXItemLogin"), QStringLiteral("注销..."));
    icon(BXItemLogin, "system-log-out");
    BXItemExit = newAction(QStringLiteral("BXItemExit"), QStringLiteral("退出(&X)"));
    icon(BXItemExit, "application-exit");

    // Edit menu.
    BXItemEmpty = newAction(QStringLiteral("BXItemEmpty"), QStringLiteral("添加空白记录"));
    // The shortcut sits on the menu action alone; the tool-bar twin has none, since Qt treats one
    // key on two active actions as ambiguous.
    BXItemEmpty->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    icon(BXItemEmpty, "contact-new");
    BXItemAnalogy = newAction(QStringLiteral("BXItemAnalogy"), QStringLiteral("添加类似记录"));
    BXItemACK = newAction(QStringLiteral("BXItemACK"), QStringLiteral("确认当前操作"));
    BXItemACK->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    icon(BXItemACK, "document-save");
    BXItemRecordEdit = newAction(QStringLiteral("BXItemRecordEdit"), QStringLiteral("修改记录"));
    BXItemRecordEdit->setCheckable(true);
    BXItemDelRecord = newAction(QStringLiteral("BXItemDelRecord"), QStringLiteral("删除记录"));
    icon(BXItemDelRecord, "edit-delete");
    BXItemDelAll = newAction(QStringLiteral("BXItemDelAll"), QStringLiteral("删除全部记录"));
    BXItemBatch = newAction(QStringLiteral("BXItemBatch"), QStringLiteral("批量修改记录..."));
    BXItemReplace = newAction(QStringLiteral("BXItemReplace"), QStringLiteral("替换..."));
    icon(BXItemReplace, "edit-find-replace");
    BXItemDelAllClass = newAction(QStringLiteral("BXItemDelAllClass"), QStringLiteral("删除全部分组"));
    BXItemAutoClass = newAction(QStringLiteral("BXItemAutoClass"), QStringLiteral("自动添加分组"));
    BXItemSelectAll = newAction(QStringLiteral("BXItemSelectAll"), QStringLiteral("选择全部"));
    icon(BXItemSelectAll, "edit-select-all");
    BXItemUnSelect = newAction(QStringLiteral("BXItemUnSelect"), QStringLiteral("取消选择"));
    BXItemResetColor = newAction(QStringLiteral("BXItemResetColor"), QStringLiteral("还原所有文字颜色"));

    // Class commands.
    actStAdd = newAction(QStringLiteral("actStAdd"), QStringLiteral("添加分组"));
    icon(actStAdd, "folder-new", QStyle::SP_FileDialogNewFolder);
    actStAddSub = newAction(QStringLiteral("actStAddSub"), QStringLiteral("添加子分组"));
    icon(actStAddSub, "list-add");
    actStEdit = newAction(QStringLiteral("actStEdit"), QStringLiteral("编辑分组"));
    icon(actStEdit, "document-properties");
    actStDel = newAction(QStringLiteral("actStDel"), QStringLiteral("删除分组"));
    icon(actStDel, "list-remove");
    actStUp = newAction(QStringLiteral("actStUp"), QStringLiteral("向上移动"));
    icon(actStUp, "go-up", QStyle::SP_ArrowUp);
    actStDown = newAction(QStringLiteral("actStDown"), QStringLiteral("向下移动"));
    icon(actStDown, "go-down", QStyle::SP_ArrowDown);
    actStRefresh = newAction(QStringLiteral("actStRefresh"), QStringLiteral("刷新分组"));
    icon(actStRefresh, "view-refresh", QStyle::SP_BrowserReload);
    actStExprend = newAction(QStringLiteral("actStExprend"), QStringLiteral("全部展开"));
    actStCollapse = newAction(QStringLiteral("actStCollapse"), QStringLiteral("全部收起"));
    actStCollapseOne = newAction(QStringLiteral("actStCollapseOne"), QStringLiteral("只允许展开一个分组"));
    actStCollapseOne->setCheckable(true);
    actStRange = newAction(QStringLiteral("actStRange"), QStringLiteral("设置权限"));
    actRange = newAction(QStringLiteral("actRange"), QStringLiteral("修改查看权限"));

    // View menu.
    auto toggle = [this](const char *name, const QString &text) {
        // Checked before anything is connected, so no handler runs yet. The marks match the
        // freshly built window, where the panels are shown.
        QAction *a = newAction(QString::fromLatin1(name), text);
        a->setCheckable(true);
        a->setChecked(true);
        return a;
    };
    BXItemToolBar = toggle("BXItemToolBar", QStringLiteral("工具栏"));
    BXItemStateBar = toggle("BXItemStateBar", QStringLiteral("状态栏"));
    BXItemFind = toggle("BXItemFind", QStringLiteral("显示/隐藏查找"));
    BXItemFindPos = toggle("BXItemFindPos", QStringLiteral("查找在上/下"));
    BXItemTree = toggle("BXItemTree", QStringLiteral("显示/隐藏分组"));
    BXItemGrid = toggle("BXItemGrid", QStringLiteral("显示/隐藏表格"));
    BXItemGridPos = toggle("BXItemGridPos", QStringLiteral("表格在上/下"));
    BXItemDisplay = toggle("BXItemDisplay", QStringLiteral("显示/隐藏输入"));
    BXItemFilter = toggle("BXItemFilter", QStringLiteral("显示/隐藏拼音索引"));
    BXItemImage = toggle("BXItemImage", QStringLiteral("显示/隐藏图片"));
    BXItemCalendar = toggle("BXItemCalendar", QStringLiteral("显示/隐藏日历"));
    // The calendar is the exception: buildCentral gives its pane a height of 0.
    BXItemCalendar->setChecked(false);
    BXItemMain = newAction(QStringLiteral("BXItemMain"), QStringLiteral("显示/隐藏 菜单栏"));
    BXItemToolCaption = toggle("BXItemToolCaption", QStringLiteral("工具栏显示名称"));
    BXItemColor = toggle("BXItemColor", QStringLiteral("表格间隔色"));
    BXItemDefaultLayout = newAction(QStringLiteral("BXItemDefaultLayout"), QStringLiteral("恢复到默认布局"));

    // QActionGroup is exclusive by default. A click on one item therefore also sends
    // toggled(false) for the item it replaces, which the handlers in wireFrameCommands ignore.
    auto radio = [this](QActionGroup *g, const char *name, const QString &text) {
        QAction *a = newAction(QString::fromLatin1(name), text);
        a->setCheckable(true);
        g->addAction(a);
        return a;
    };
    auto *styles = new QActionGroup(this);
    BXItemStyleGrid = radio(styles, "BXItemStyleGrid", QStringLiteral("表格"));
    BXItemStyleIcon = radio(styles, "BXItemStyleIcon", QStringLiteral("大图标"));
    BXItemStyleList = radio(styles, "BXItemStyleList", QStringLiteral("列表"));
    BXItemStyleSmall = radio(styles, "BXItemStyleSmall", QStringLiteral("小图标"));
    BXItemStyleGrid->setChecked(true);
    auto *fonts = new QActionGroup(this);
    BXItemFont9 = radio(fonts, "BXItemFont9", QStringLiteral("正常(9)"));
    BXItemFont10 = radio(fonts, "BXItemFont10", QStringLiteral("较大(10)"));
    BXItemFont11 = radio(fonts, "BXItemFont11", QStringLiteral("大(11)"));
    BXItemFont12 = radio(fonts, "BXItemFont12", QStringLiteral("特大(12)"));
    BXItemFont9->setChecked(true);
    auto *pages = new QActionGroup(this);
    BXItemPageFlat = radio(pages, "BXItemPageFlat", QStringLiteral("平面"));
    BXItemPageOffice = radio(pages, "BXItemPageOffice", QStringLiteral("Office 2003"));
    BXItemPageSlanted = radio(pages, "BXItemPageSlanted", QStringLiteral("斜角"));
    BXItemPageOneNote = radio(pages, "BXItemPageOneNote", QStringLiteral("OneNote"));
    BXItemPageFlat->setChecked(true);
    auto *skins = new QActionGroup(this);
    // Items 0 to 6 are the skins of kSkinNames; the item added after the loop, at index 7, means
    // no skin. The temporary byte array lives until the call ends, and radio copies the name, so
    // the pointer is not used beyond that.
    for (int i = 0; i < 7; ++i)
        BXItemSkins << radio(skins, QStringLiteral("BXItemSkin%1").arg(i).toLatin1().constData(),
                             QString::fromLatin1(kSkinNames[i]));
    BXItemSkins << radio(skins, "BXItemSkinNone", QStringLiteral("取消皮肤"));
    BXItemSortName = newAction(QStringLiteral("BXItemSortName"), QStringLiteral("姓名"));
    BXItemSortSex = newAction(QStringLiteral("BXItemSortSex"), QStringLiteral("性别"));
    BXItemSortGrade = newAction(QStringLiteral("BXItemSortGrade"), QStringLiteral("等级"));
    BXItemSortDate = newAction(QStringLiteral("BXItemSortDate"), QStringLiteral("登记日期"));
    BXItemSortPinyin = newAction(QStringLiteral("BXItemSortPinyin"), QStringLiteral("按姓氏拼音"));
    BXItemSortCustom = newAction(QStringLiteral("BXItemSortCustom"), QStringLiteral("自定义排序"));

    // Diary menu.
    BXItemDiaryExport = newAction(QStringLiteral("BXItemDiaryExport"), QStringLiteral("批量导出日记文件..."));
    BXItemDiaryDelAll = newAction(QStringLiteral("BXItemDiaryDelAll"), QStringLiteral("删除全部日记"));

    // Tools menu.
    BXItemUser = newAction(QStringLiteral("BXItemUser"), QStringLiteral("设置用户及密码"));
    icon(BXItemUser, "dialog-password");
    BXItemOption = newAction(QStringLiteral("BXItemOption"), QStringLiteral("选项..."));
    icon(BXItemOption, "preferences-system");
    BXItemFindSet = newAction(QStringLiteral("BXItemFindSet"), QStringLiteral("查找参数设置..."));
    BXItemCapture = newAction(QStringLiteral("BXItemCapture"), QStringLiteral("抓取屏幕"));
    BXItemRepair = newAction(QStringLiteral("BXItemRepair"), QStringLiteral("修复数据库..."));
    BXItemPinyinCheck = newAction(QStringLiteral("BXItemPinyinCheck"), QStringLiteral("检查姓名缩写"));
    BXItemCnBirthdayCheck =
        newAction(QStringLiteral("BXItemCnBirthdayCheck"), QStringLiteral("检查农历生日"));
    BXItemCity = newAction(QStringLiteral("BXItemCity"), QStringLiteral("城市名称编辑..."));
    BXItemAreaCheck = newAction(QStringLiteral("BXItemAreaCheck"), QStringLiteral("检查所在区域"));
    BXItemSameName = newAction(QStringLiteral("BXItemSameName"), QStringLiteral("查找重复姓名"));
    BXItemSameNumber = newAction(QStringLiteral("BXItemSameNumber"), QStringLiteral("查找重复号码"));
    BXItemQuery = newAction(QStringLiteral("BXItemQuery"), QStringLiteral("Orlina查询工具..."));
    BXItemShowLogin = newAction(QStringLiteral("BXItemShowLogin"), QStringLiteral("最小化安全登陆"));
    BXItemShowLogin->setCheckable(true);
    BXItemFloat = newAction(QStringLiteral("BXItemFloat"), QStringLiteral("悬浮窗"));
    BXItemFloat->setCheckable(true);
    NViewHide = newAction(QStringLiteral("NViewHide"), QStringLiteral("最小化到任务栏"));

    // Help menu.
    BXItemHelp = newAction(QStringLiteral("BXItemHelp"), QStringLiteral("帮助主题"));
    BXItemHelp->setShortcut(QKeySequence(Qt::Key_F1));
    icon(BXItemHelp, "help-browser", QStyle::SP_DialogHelpButton);
    BXItemAbout = newAction(QStringLiteral("BXItemAbout"), QStringLiteral("关于 (&A)..."));
    icon(BXItemAbout, "help-about");

    // Tray menu.
    pmMinView = newAction(QStringLiteral("pmMinView"), QStringLiteral("显示窗口(&V)"));
    pmMinHide = newAction(QStringLiteral("pmMinHide"), QStringLiteral("隐藏窗口(&O)"));
    pmMinFloat = newAction(QStringLiteral("pmMinFloat"), QStringLiteral("悬浮窗(&Z)"));
    pmMinFloat->setCheckable(true);
    pmMinOption = newAction(QStringLiteral("pmMinOption"), QStringLiteral("选项(&P)..."));
    pmMinQuery = newAction(QStringLiteral("pmMinQuery"), QStringLiteral("Orlina查询工具..."));
    pmMinAbout = newAction(QStringLiteral("pmMinAbout"), QStringLiteral("关于 (&A)..."));
    pmMinExit = newAction(QStringLiteral("pmMinExit"), QStringLiteral("退出(&X)"));

    // List and grid pop-ups.
    pmListNew = newAction(QStringLiteral("pmListNew"), QStringLiteral("新建"));
    pmListAnalogy = newAction(QStringLiteral("pmListAnalogy"), QStringLiteral("添加类似记录"));
    pmListDel = newAction(QStringLiteral("pmListDel"), QStringLiteral("删除"));
    pmListDelEmptyName =
        newAction(QStringLiteral("pmListDelEmptyName"), QStringLiteral("删除姓名为空的记录"));
    pmGridEmpty = newAction(QStringLiteral("pmGridEmpty"), QStringLiteral("添加空白记录"));
    pmGridAnalogy = newAction(QStringLiteral("pmGridAnalogy"), QStringLiteral("添加类似记录"));
    pmGridDel = newAction(QStringLiteral("pmGridDel"), QStringLiteral("删除记录"));
    pmGridDelEmptyName =
        newAction(QStringLiteral("pmGridDelEmptyName"), QStringLiteral("删除姓名为空的记录"));

    // Picture commands.
    actPicPreview = newAction(QStringLiteral("actPicPreview"), QStringLiteral("预览图片"));
    icon(actPicPreview, "image-x-generic");
    actPicSavePath = newAction(QStringLiteral("actPicSavePath"), QStringLiteral("保存路径"));
    icon(actPicSavePath, "document-save");
    actPicOpenFolder = newAction(QStringLiteral("actPicOpenFolder"), QStringLiteral("打开文件夹"));
    icon(actPicOpenFolder, "folder-open", QStyle::SP_DirOpenIcon);
    actPicDel = newAction(QStringLiteral("actPicDel"), QStringLiteral("删除图片"));
    icon(actPicDel, "edit-delete");
    pmPicDel = newAction(QStringLiteral("pmPicDel"), QStringLiteral("删除图片"));

    // Contact-log commands.
    actConInsert = newAction(QStringLiteral("actConInsert"), QStringLiteral("增加"));
    icon(actConInsert, "list-add");
    actConEdit = newAction(QStringLiteral("actConEdit"), QStringLiteral("编辑"));
    icon(actConEdit, "document-properties");
    actConDelete = newAction(QStringLiteral("actConDelete"), QStringLiteral("删除"));
    icon(actConDelete, "list-remove");
    actConViewAll = newAction(QStringLiteral("actConViewAll"), QStringLiteral("显示全部"));
    actConAdvSeach = newAction(QStringLiteral("actConAdvSeach"), QStringLiteral("高级查询"));
    actConExportCurrent =
        newAction(QStringLiteral("actConExportCurrent"), QStringLiteral("输出当前联系人的联系记录->Excel"));
    actConExportSelected =
        newAction(QStringLiteral("actConExportSelected"), QStringLiteral("输出选中联系人的联系记录->Excel"));
    actConExportAll =
        newAction(QStringLiteral("actConExportAll"), QStringLiteral("输出全部联系记录到->Excel"));
    auto *conExport = new QMenu(QStringLiteral("导出"), this);
    conExport->setObjectName(QStringLiteral("BXSItemConExportMenu"));
    conExport->addAction(actConExportCurrent);
    conExport->addAction(actConExportSelected);
    conExport->addAction(actConExportAll);
    // The action belongs to the menu itself; IsCommandReady accepts it because it has a menu, so
    // it needs no handler.
    BXSItemConExport = conExport->menuAction();
    BXSItemConExport->setObjectName(QStringLiteral("BXSItemConExport"));
    pmConExportCurrent = newAction(QStringLiteral("pmConExportCurrent"), QStringLiteral("输出当前到->Excel"));
    pmConExportSelected =
        newAction(QStringLiteral("pmConExportSelected"), QStringLiteral("输出选中到->Excel"));
    pmConExportAll = newAction(QStringLiteral("pmConExportAll"), QStringLiteral("输出全部到->Excel"));
    pmConExportGrid = newAction(QStringLiteral("pmConExportGrid"), QStringLiteral("显示内容直接导出到Excel"));
}

// Arranges the actions into menus and needs them all to exist. The same action can sit in several
// menus, and its text, check mark and enabled state then change in all of them together.
void TFmain::buildMenus() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto menu = [this, bar](const char *name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        // The menu's own action gets the menu name plus Item, so mnuFile becomes mnuFileItem.
        // ApplyUserGrade permits or forbids a whole menu through this action.
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        return m;
    };
    mnuFile = menu("mnuFile", QStringLiteral("文件(&F)"));
    mnuFile->addAction(BXItemImport);
    mnuFile->addAction(BXItemExport);
    mnuFile->addAction(BXItemExcel);
    mnuFile->addSeparator();
    mnuFile->addAction(BXItemBackup);
    mnuFile->addAction(BXItemRestore);
    mnuFile->addSeparator();
    mnuFile->addAction(BXItemLogin);
    mnuFile->addAction(BXItemExit);

    mnuEdit = menu("mnuEdit", QStringLiteral("编辑(&E)"));
    mnuEdit->addAction(BXItemEmpty);
    mnuEdit->addAction(BXItemAnalogy);
    mnuEdit->addAction(BXItemACK);
    mnuEdit->addAction(BXItemRecordEdit);
    mnuEdit->addAction(BXItemDelRecord);
    mnuEdit->addSeparator();
    mnuEdit->addAction(BXItemDelAll);
    mnuEdit->addAction(BXItemBatch);
    mnuEdit->addAction(BXItemReplace);
    mnuEdit->addAction(BXItemResetColor);
    mnuEdit->addSeparator();
    mnuClass = mnuEdit->addMenu(QStringLiteral("分组"));
    mnuClass->setObjectName(QStringLiteral("mnuClass"));
    for (QAction *a : {actStAdd, actStAddSub, actStEdit, actStDel, actStUp, actStDown, actStRefresh})
        mnuClass->addAction(a);
    mnuClass->addSeparator();
    for (QAction *a : {actStExprend, actStCollapse, actStCollapseOne, actStRange})
        mnuClass->addAction(a);
    mnuEdit->addAction(BXItemDelAllClass);
    mnuEdit->addAction(BXItemAutoClass);
    mnuEdit->addSeparator();
    mnuEdit->addAction(BXItemSelectAll);
    mnuEdit->addAction(BXItemUnSelect);
    mnuEdit->addAction(actRange);

    mnuView = menu("mnuView", QStringLiteral("查看(&V)"));
    for (QAction *a : {BXItemToolBar, BXItemToolCaption, BXItemStateBar, BXItemMain})
        mnuView->addAction(a);
    mnuView->addSeparator();
    for (QAction *a :
         {BXItemTree, BXItemGrid, BXItemDisplay, BXItemFilter, BXItemImage, BXItemCalendar, BXItemFind})
        mnuView->addAction(a);
    mnuView->addAction(BXItemFindPos);
    mnuView->addAction(BXItemGridPos);
    mnuView->addSeparator();
    mnuViewStyle = mnuView->addMenu(QStringLiteral("显示方式"));
    mnuViewStyle->setObjectName(QStringLiteral("mnuViewStyle"));
    for (QAction *a : {BXItemStyleGrid, BXItemStyleIcon, BXItemStyleList, BXItemStyleSmall})
        mnuViewStyle->addAction(a);
    mnuSort = mnuView->addMenu(QStringLiteral("排序"));
    mnuSort->setObjectName(QStringLiteral("mnuSort"));
    for (QAction *a : {BXItemSortName, BXItemSortSex, BXItemSortGrade, BXItemSortDate, BXItemSortPinyin})
        mnuSort->addAction(a);
    mnuSort->addSeparator();
    mnuSort->addAction(BXItemSortCustom);
    mnuFont = mnuView->addMenu(QStringLiteral("字体大小"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    for (QAction *a : {BXItemFont9, BXItemFont10, BXItemFont11, BXItemFont12})
        mnuFont->addAction(a);
    mnuPageStyle = mnuView->addMenu(QStringLiteral("标签样式"));
    mnuPageStyle->setObjectName(QStringLiteral("mnuPageStyle"));
    for (QAction *a : {BXItemPageFlat, BXItemPageOffice, BXItemPageSlanted, BXItemPageOneNote})
        mnuPageStyle->addAction(a);
    mnuSkin = mnuView->addMenu(QStringLiteral("皮肤"));
    mnuSkin->setObjectName(QStringLiteral("mnuSkin"));
    for (int i = 0; i < BXItemSkins.size(); ++i) {
        // Index 7 is the item without a skin, set apart from the seven skins.
        if (i == 7)
            mnuSkin->addSeparator();
        mnuSkin->addAction(BXItemSkins[i]);
    }
    mnuView->addAction(BXItemColor);
    mnuView->addSeparator();
    mnuView->addAction(BXItemDefaultLayout);

    mnuDiary = menu("mnuDiary", QStringLiteral("日记(&D)"));
    mnuDiary->addAction(BXItemDiaryExport);
    mnuDiary->addAction(BXItemDiaryDelAll);

    mnuTool = menu("mnuTool", QStringLiteral("工具(&T)"));
    for (QAction *a : {BXItemUser, BXItemOption, BXItemFindSet})
        mnuTool->addAction(a);
    mnuTool->addSeparator();
    for (QAction *a : {BXItemRepair, BXItemPinyinCheck, BXItemCnBirthdayCheck, BXItemAreaCheck,
                       BXItemSameName, BXItemSameNumber})
        mnuTool->addAction(a);
    mnuTool->addSeparator();
    for (QAction *a : {BXItemCapture, BXItemCity, BXItemQuery})
        mnuTool->addAction(a);
    mnuTool->addSeparator();
    for (QAction *a : {BXItemShowLogin, BXItemFloat, NViewHide})
        mnuTool->addAction(a);

    mnuHelp = menu("mnuHelp", QStringLiteral("帮助(&H)"));
    mnuHelp->addAction(BXItemHelp);
    mnuHelp->addAction(BXItemAbout);

    // Pop-ups of the later parts of the window.
    pmSort = new QMenu(this);
    pmSort->setObjectName(QStringLiteral("pmSort"));
    for (QAction *a : {actStAdd, actStAddSub, actStEdit, actStDel, actStUp, actStDown, actStRefresh})
        pmSort->addAction(a);
    pmSort->addSeparator();
    for (QAction *a : {actStExprend, actStCollapse, actStCollapseOne, actStRange})
        pmSort->addAction(a);
    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    for (QAction *a : {pmListNew, pmListAnalogy, pmListDel, pmListDelEmptyName})
        pmList->addAction(a);
    pmList->addSeparator();
    // The same menu object is also used under the View menu and on the tool-bar button
    // BXItemTView, so its items serve all three.
    pmList->addMenu(mnuViewStyle);
    pmGrid = new QMenu(this);
    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    for (QAction *a : {pmGridEmpty, pmGridAnalogy, pmGridDel, pmGridDelEmptyName})
        pmGrid->addAction(a);
    pmGrid->addSeparator();
    for (QAction *a : {BXItemSelectAll, BXItemUnSelect, BXItemResetColor, BXItemExcel})
        pmGrid->addAction(a);
    pmPicture = new QMenu(this);
    pmPicture->setObjectName(QStringLiteral("pmPicture"));
    for (QAction *a : {actPicPreview, actPicSavePath, actPicOpenFolder, pmPicDel})
        pmPicture->addAction(a);
    pmContact = new QMenu(this);
    pmContact->setObjectName(QStringLiteral("pmContact"));
    for (QAction *a : {actConInsert, actConEdit, actConDelete, actConViewAll})
        pmContact->addAction(a);
    pmContact->addSeparator();
    for (QAction *a : {pmConExportCurrent, pmConExportSelected, pmConExportAll, pmConExportGrid})
        pmContact->addAction(a);
}

void TFmain::buildToolBars() {
    tbMain = addToolBar(QStringLiteral("主工具栏"));
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(24, 24));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction *a : {BXItemTAdd, BXItemTAnalogy, BXItemTSave, BXItemTUndo, BXItemTEdit})
        tbMain->addAction(a);
    tbMain->addSeparator();
    tbMain->addAction(BXItemTDel);
    tbMain->addAction(BXItemTPrint);
    // "显示" switches the view: its drop-down holds the view styles.
    BXItemTView->setMenu(mnuViewStyle);
    tbMain->addAction(BXItemTView);
    // widgetForAction gives the button that the tool bar made for the action. With InstantPopup a
    // click on it opens the menu at once instead of triggering the action.
    if (auto *b = qobject_cast<QToolButton *>(tbMain->widgetForAction(BXItemTView)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbMain->addAction(BXItemTRefresh);
    tbMain->addSeparator();
    for (QAction *a : {BXItemTOption, BXItemTUser, TBtnLogin, TBtnExit})
        tbMain->addAction(a);

    bxWinSeach = new QDockWidget(QStringLiteral("查找"), this);
    bxWinSeach->setObjectName(QStringLiteral("bxWinSeach"));
    bxWinSeach->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                            QDockWidget::DockWidgetClosable);
    auto *seach = new QWidget(bxWinSeach);
    auto *sl = new QHBoxLayout(seach);
    sl->setContentsMargins(4, 2, 11, 2);
    auto *lbl = new QLabel(QStringLiteral("查找："), seach);
    sl->addWidget(lbl);
    Edtkey = new QLineEdit(seach);
    Edtkey->setObjectName(QStringLiteral("Edtkey"));
    Edtkey->setPlaceholderText(QStringLiteral("请输入你要查找的关键字"));
    Edtkey->setToolTip(QStringLiteral("请输入你要查找的关键字"));
    Edtkey->setClearButtonEnabled(true);
    sl->addWidget(Edtkey, 1);
    bxWinSeach->setWidget(seach);
    // A slim search bar: no title row of its own (it is still moved with the layout).
    bxWinSeach->setTitleBarWidget(new QWidget(bxWinSeach));
    addDockWidget(Qt::TopDockWidgetArea, bxWinSeach);
}

// Builds the nested splitters: SplitterMain has the class tree with the calendar below it on the
// left and PnlRight on the right, and SplitterGrid inside PnlRight holds the input pages and the
// grid. Stretch factors and sizes refer to panes by index, so the order in which the children are
// created decides which pane is 0 and which is 1.
void TFmain::buildCentral() {
    pgcmenu = new QTabWidget(this);
    pgcmenu->setObjectName(QStringLiteral("pgcmenu"));
    pgcmenu->setDocumentMode(true);
    TabSheetAddress = new QWidget(pgcmenu);
    TabSheetAddress->setObjectName(QStringLiteral("TabSheetAddress"));
    TabSheetDiary = new QWidget(pgcmenu);
    TabSheetDiary->setObjectName(QStringLiteral("TabSheetDiary"));
    TabSheetSms = new QWidget(pgcmenu);
    TabSheetSms->setObjectName(QStringLiteral("TabSheetSms"));
    pgcmenu->addTab(TabSheetAddress, CommandIcon("x-office-address-book"), QStringLiteral("通讯录"));
    pgcmenu->addTab(TabSheetDiary, CommandIcon("x-office-calendar"), QStringLiteral("日记"));
    pgcmenu->addTab(TabSheetSms, CommandIcon("mail-message-new"), QStringLiteral("短信"));
    // The second and third page start disabled. LoadSettings opens the saved start page only if
    // its tab is enabled by then.
    pgcmenu->setTabEnabled(1, false);
    pgcmenu->setTabEnabled(2, false);
    setCentralWidget(pgcmenu);

    auto *addr = new QVBoxLayout(TabSheetAddress);
    addr->setContentsMargins(2, 2, 2, 2);
    SplitterMain = new QSplitter(Qt::Horizontal, TabSheetAddress);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    SplitterMain->setChildrenCollapsible(false);
    addr->addWidget(SplitterMain);

    // Left: the class tree with its tool bar, over the calendar panel.
    SplitterCalendar = new QSplitter(Qt::Vertical, SplitterMain);
    SplitterCalendar->setObjectName(QStringLiteral("SplitterCalendar"));
    PnlTree = new QWidget(SplitterCalendar);
    PnlTree->setObjectName(QStringLiteral("PnlTree"));
    auto *tl = new QVBoxLayout(PnlTree);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    tbSort = new QToolBar(QStringLiteral("分组工具栏"), PnlTree);
    tbSort->setObjectName(QStringLiteral("tbSort"));
    tbSort->setIconSize(QSize(16, 16));
    tbSort->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction *a : {actStAdd, actStAddSub, actStEdit, actStDel, actStUp, actStDown, actStRefresh})
        tbSort->addAction(a);
    tl->addWidget(tbSort);
    VSTreeSort = new QTreeWidget(PnlTree);
    VSTreeSort->setObjectName(QStringLiteral("VSTreeSort"));
    VSTreeSort->setHeaderHidden(true);
    VSTreeSort->setContextMenuPolicy(Qt::CustomContextMenu);
    tl->addWidget(VSTreeSort, 1);
    PnlCalendar = new QWidget(SplitterCalendar);
    PnlCalendar->setObjectName(QStringLiteral("PnlCalendar"));
    // The layout installs itself on PnlCalendar through its parent argument, so the pointer need
    // not be kept.
    new QVBoxLayout(PnlCalendar);
    PnlCalendar->layout()->setContentsMargins(0, 0, 0, 0);
    FXCale = new TFCale(PnlCalendar);
    FXCale->setObjectName(QStringLiteral("FXCale"));
    FXCale->ApplyMainWindowSettings();
    PnlCalendar->layout()->addWidget(FXCale);
    PnlCalendar->setMinimumHeight(kFXCaleHeight);
    // On the handle only: on the whole splitter it covered the calendar's own date hint.
    SplitterCalendar->handle(1)->setToolTip(QString::fromUtf8(kSplitterCaleHint));
    SplitterCalendar->setHandleWidth(6);
    SplitterCalendar->setStretchFactor(0, 1);
    SplitterCalendar->setStretchFactor(1, 0);
    // The tree cannot be dragged to nothing, while the calendar pane below it can be collapsed.
    SplitterCalendar->setCollapsible(0, false);

    // Right: pinyin tabs over the grid panel and the input panel.
    PnlRight = new QWidget(SplitterMain);
    PnlRight->setObjectName(QStringLiteral("PnlRight"));
    auto *rl = new QVBoxLayout(PnlRight);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(2);
    PCPYfilter = new QTabBar(PnlRight);
    PCPYfilter->setObjectName(QStringLiteral("PCPYfilter"));
    PCPYfilter->setDocumentMode(true);
    PCPYfilter->setExpanding(false);
    PCPYfilter->setUsesScrollButtons(true);
    PCPYfilter->addTab(QStringLiteral("全部")); // the filter "All"
    // Tab 0 is the filter for all, so A is tab 1 and Z is tab 26.
    for (char c = 'A'; c <= 'Z'; ++c)
        PCPYfilter->addTab(QString(QLatin1Char(c)));
    rl->addWidget(PCPYfilter);
    SplitterGrid = new QSplitter(Qt::Vertical, PnlRight);
    SplitterGrid->setObjectName(QStringLiteral("SplitterGrid"));
    SplitterGrid->setChildrenCollapsible(false);
    rl->addWidget(SplitterGrid, 1);

    PRtop = new QWidget(SplitterGrid);
    PRtop->setObjectName(QStringLiteral("PRtop"));
    auto *pl = new QVBoxLayout(PRtop);
    pl->setContentsMargins(0, 0, 0, 0);
    PageControlM = new QTabWidget(PRtop);
    PageControlM->setObjectName(QStringLiteral("PageControlM"));
    PageControlM->setDocumentMode(true);
    pl->addWidget(PageControlM);
    // Creates a page, stores it in the member passed by reference and adds its tab. editorPages
    // lists the same eight pages for the settings.
    auto page = [this](QWidget *&w, const char *name, const QString &title) {
        w = new QWidget(PageControlM);
        w->setObjectName(QString::fromLatin1(name));
        PageControlM->addTab(w, title);
    };
    page(TabSheetNormal, "TabSheetNormal", QStringLiteral("常用信息"));
    page(TabSheetPerson, "TabSheetPerson", QStringLiteral("个人信息"));
    page(TabSheetCo, "TabSheetCo", QStringLiteral("单位信息"));
    page(TabSheetInput, "TabSheetInput", QStringLiteral("快速输入"));
    page(TabSheetCard, "TabSheetCard", QStringLiteral("名片模式"));
    page(TabSheetDetail, "TabSheetDetail", QStringLiteral("细节显示"));
    page(TabSheetContact, "TabSheetContact", QStringLiteral("联系记录"));
    page(TabSheetAttach, "TabSheetAttach", QStringLiteral("附件"));

    // Contact-log page: its tool bar and grid.
    auto *cl = new QVBoxLayout(TabSheetContact);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    tbContact = new QToolBar(TabSheetContact);
    tbContact->setObjectName(QStringLiteral("tbContact"));
    tbContact->setIconSize(QSize(16, 16));
    tbContact->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction *a : {actConInsert, actConEdit, actConDelete, actConViewAll})
        tbContact->addAction(a);
    tbContact->addAction(BXSItemConExport);
    if (auto *b = qobject_cast<QToolButton *>(tbContact->widgetForAction(BXSItemConExport)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbContact->addSeparator();
    BtnEdtCon = new QLineEdit(tbContact);
    BtnEdtCon->setObjectName(QStringLiteral("BtnEdtCon"));
    BtnEdtCon->setMaximumWidth(200);
    tbContact->addWidget(BtnEdtCon);
    btnSeach = new QToolButton(tbContact);
    btnSeach->setObjectName(QStringLiteral("btnSeach"));
    btnSeach->setText(QStringLiteral("查询"));
    // A plain button is no action, so the constructor's loop over actions would not disable it.
    btnSeach->setEnabled(false);
    tbContact->addWidget(btnSeach);
    tbContact->addAction(actConAdvSeach);
    cl->addWidget(tbContact);
    cxGridContactDB = new QTableView(TabSheetContact);
    cxGridContactDB->setObjectName(QStringLiteral("cxGridContactDB"));
    cxGridContactDB->setContextMenuPolicy(Qt::CustomContextMenu);
    cl->addWidget(cxGridContactDB, 1);

    // Attachment page.
    auto *al = new QVBoxLayout(TabSheetAttach);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    tbAttach = new QToolBar(TabSheetAttach);
    tbAttach->setObjectName(QStringLiteral("tbAttach"));
    tbAttach->setIconSize(QSize(16, 16));
    al->addWidget(tbAttach);
    cxGridAttachDB = new QTableView(TabSheetAttach);
    cxGridAttachDB->setObjectName(QStringLiteral("cxGridAttachDB"));
    al->addWidget(cxGridAttachDB, 1);

    // The grid panel: the contact grid and the list view (one of them shows).
    cxGridM = new QWidget(SplitterGrid);
    cxGridM->setObjectName(QStringLiteral("cxGridM"));
    auto *gl = new QVBoxLayout(cxGridM);
    gl->setContentsMargins(0, 0, 0, 0);
    cxGDB = new QTableView(cxGridM);
    cxGDB->setObjectName(QStringLiteral("cxGDB"));
    cxGDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGDB->setContextMenuPolicy(Qt::CustomContextMenu);
    cxGDB->verticalHeader()->setDefaultSectionSize(22);
    gl->addWidget(cxGDB);
    ListViewM = new QListView(cxGridM);
    ListViewM->setObjectName(QStringLiteral("ListViewM"));
    ListViewM->setContextMenuPolicy(Qt::CustomContextMenu);
    ListViewM->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListViewM->hide();
    gl->addWidget(ListViewM);
    // Extra height goes to the grid panel, pane 1; the input panel keeps its size.
    SplitterGrid->setStretchFactor(0, 0);
    SplitterGrid->setStretchFactor(1, 1);

    SplitterMain->setStretchFactor(0, 0);
    SplitterMain->setStretchFactor(1, 1);
    // Starting sizes until LoadSettings applies the saved ones; QSplitter scales them to the space
    // it really has. The calendar gets 0, in line with its unchecked menu item.
    SplitterMain->setSizes({160, 620});
    SplitterCalendar->setSizes({400, 0});
    SplitterGrid->setSizes({220, 300});

    // Picture dock.
    BXDockPnlImage = new QDockWidget(QStringLiteral("图片"), this);
    BXDockPnlImage->setObjectName(QStringLiteral("BXDockPnlImage"));
    auto *pic = new QWidget(BXDockPnlImage);
    auto *il = new QVBoxLayout(pic);
    il->setContentsMargins(2, 2, 2, 2);
    il->setSpacing(2);
    tbPicture = new QToolBar(pic);
    tbPicture->setObjectName(QStringLiteral("tbPicture"));
    tbPicture->setIconSize(QSize(16, 16));
    tbPicture->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction *a : {actPicPreview, actPicSavePath, actPicOpenFolder, actPicDel})
        tbPicture->addAction(a);
    il->addWidget(tbPicture);
    PnlPhoto = new QWidget(pic);
    PnlPhoto->setObjectName(QStringLiteral("PnlPhoto"));
    PnlPhoto->setContextMenuPolicy(Qt::CustomContextMenu);
    new QVBoxLayout(PnlPhoto);
    PnlPhoto->layout()->setContentsMargins(0, 0, 0, 0);
    il->addWidget(PnlPhoto, 1);
    BXDockPnlImage->setWidget(pic);
    addDockWidget(Qt::RightDockWidgetArea, BXDockPnlImage);
    resizeDocks({BXDockPnlImage}, {168}, Qt::Horizontal);

    // Item views report the position in viewport coordinates, so the point is mapped from the
    // viewport; mapping from the view itself would shift the menu by header and frame. PnlPhoto is
    // a plain widget and maps its own position.
    connect(VSTreeSort, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmSort->popup(VSTreeSort->viewport()->mapToGlobal(p)); });
    connect(cxGDB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmGrid->popup(cxGDB->viewport()->mapToGlobal(p)); });
    connect(ListViewM, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmList->popup(ListViewM->viewport()->mapToGlobal(p)); });
    connect(cxGridContactDB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmContact->popup(cxGridContactDB->viewport()->mapToGlobal(p)); });
    connect(PnlPhoto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmPicture->popup(PnlPhoto->mapToGlobal(p)); });
}

void TFmain::buildStatusBar() {
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("RzStatusBar"));
    // A pane with stretch 0 takes no share of spare width; RzSP2 has stretch 1 and gets the rest,
    // which suits the longer messages of compaction and backup.
    auto pane = [sb](const char *name, int minWidth, int stretch) {
        auto *l = new QLabel(sb);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(minWidth);
        l->setContentsMargins(4, 0, 4, 0);
        sb->addWidget(l, stretch);
        return l;
    };
    RzSPLogin = pane("RzSPLogin", 150, 0);
    RzSP1 = pane("RzSP1", 120, 0);
    RzSP2 = pane("RzSP2", 200, 1);
    RzPS = new QProgressBar(sb);
    RzPS->setObjectName(QStringLiteral("RzPS"));
    RzPS->setMaximumWidth(160);
    RzPS->setMaximumHeight(14);
    RzPS->setTextVisible(false);
    RzPS->setValue(0);
    sb->addPermanentWidget(RzPS);
}

// Prepares the tray icon but does not show it: FirstShowInit sets its picture and shows it if a
// notification area exists. TimerB is started there as well.
void TFmain::buildTray() {
    pmMin = new QMenu(this);
    pmMin->setObjectName(QStringLiteral("pmMin"));
    for (QAction *a : {pmMinView, pmMinHide, pmMinFloat, pmMinOption, pmMinQuery, pmMinAbout, pmMinExit}) {
        if (a == pmMinOption || a == pmMinExit)
            pmMin->addSeparator();
        pmMin->addAction(a);
    }
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Orlina通讯录"));
    TrayIcon->setContextMenu(pmMin);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // A single click restores too. A double click can report both reasons; the second call
        // then finds the window shown or the login open and returns.
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger)
            TrayIconDblClick();
    });
    TimerB = new QTimer(this);
    TimerB->setObjectName(QStringLiteral("TimerB"));
    // One hour, 3,600,000 ms. BackupReminder decides by itself whether there is anything to say.
    TimerB->setInterval(60 * 60 * 1000);
    connect(TimerB, &QTimer::timeout, this, &TFmain::BackupReminder);
    TimerAID = new QTimer(this);
    TimerAID->setObjectName(QStringLiteral("TimerAID"));
    TimerAID->setSingleShot(true);
}

// Connects the frame's own commands. The copies of a command in menu, tool bar and tray are wired
// separately to the same method. It has to run after the build methods, since the connections
// below use the docks and the tool bar.
void TFmain::wireFrameCommands() {
    OnCommand(TBtnExit, [this] { TBtnExitClick(); });
    OnCommand(BXItemExit, [this] { TBtnExitClick(); });
    OnCommand(pmMinExit, [this] { TBtnExitClick(); });
    OnCommand(TBtnLogin, [this] { TBtnLoginClick(); });
    OnCommand(BXItemLogin, [this] { TBtnLoginClick(); });
    OnCommand(pmMinView, [this] { BXItemViewFromClick(); });
    OnCommand(pmMinHide, [this] { NViewHideClick(); });
    OnCommand(NViewHide, [this] { NViewHideClick(); });
    OnToggle(BXItemShowLogin, [this](bool) { BXItemShowLoginClick(); });
    OnCommand(BXItemMain, [this] { BXItemMainClick(); });
    OnCommand(BXItemUser, [this] { BXItemUserClick(); });
    OnCommand(BXItemTUser, [this] { BXItemUserClick(); });
    // BXItemFloat does the work and pmMinFloat mirrors it. The two set each other, but toggled is
    // sent only on a real change, so the exchange stops after one round.
    OnToggle(BXItemFloat, [this](bool on) {
        pmMinFloat->setChecked(on);
        showFloat(on);
    });
    OnToggle(pmMinFloat, [this](bool on) { BXItemFloat->setChecked(on); });
    OnCommand(BXItemQuery, [this] { StartCompanion(QStringLiteral("qvfind")); });
    OnCommand(pmMinQuery, [this] { StartCompanion(QStringLiteral("qvfind")); });
    OnCommand(BXItemCity, [this] { StartCompanion(QStringLiteral("qvcity")); });
    OnCommand(BXItemHelp, [] { ShowHelpTopic(QStringLiteral("index.htm")); });
    auto about = [] {
        msgBox(QStringLiteral("Orlina通讯录 V5.6\n\n个人及客户通讯录管理"), QStringLiteral("关于"),
               MsgIcon::Information);
    };
    OnCommand(BXItemAbout, about);
    OnCommand(pmMinAbout, about);

    // View items.
    OnToggle(BXItemToolBar, [this](bool on) { tbMain->setVisible(on); });
    OnToggle(BXItemStateBar, [this](bool on) { statusBar()->setVisible(on); });
    OnToggle(BXItemFind, [this](bool on) { bxWinSeach->setVisible(on); });
    // addDockWidget moves a dock that is already placed, so this only changes the edge.
    OnToggle(BXItemFindPos, [this](bool on) {
        addDockWidget(on ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea, bxWinSeach);
    });
    OnToggle(BXItemTree, [this](bool on) { SplitterCalendar->setVisible(on); });
    OnToggle(BXItemGrid, [this](bool on) { cxGridM->setVisible(on); });
    OnToggle(BXItemGridPos, [this](bool on) { applyGridPosition(on); });
    OnToggle(BXItemDisplay, [this](bool on) { PRtop->setVisible(on); });
    OnToggle(BXItemFilter, [this](bool on) { PCPYfilter->setVisible(on); });
    OnToggle(BXItemImage, [this](bool on) { BXDockPnlImage->setVisible(on); });
    OnToggle(BXItemCalendar, [this](bool on) { applyCalendar(on); });
    OnToggle(BXItemToolCaption, [this](bool on) { applyToolCaptions(on); });
    OnToggle(BXItemColor, [this](bool on) { SetAlternateRowColour(on); });
    OnCommand(BXItemDefaultLayout, [this] { RestoreDefaultLayout(); });
    // Keeps the menu marks right when a bar is closed by other means than its menu item. Hiding or
    // minimising the window can make its children report invisible too; without the test the marks
    // would be cleared, and SaveSettings would store the bars as switched off.
    connect(tbMain, &QToolBar::visibilityChanged, this, [this](bool on) {
        if (isVisible() && !isMinimized())
            BXItemToolBar->setChecked(on);
    });
    connect(bxWinSeach, &QDockWidget::visibilityChanged, this, [this](bool on) {
        if (isVisible() && !isMinimized())
            BXItemFind->setChecked(on);
    });
    connect(BXDockPnlImage, &QDockWidget::visibilityChanged, this, [this](bool on) {
        if (isVisible() && !isMinimized())
            BXItemImage->setChecked(on);
    });
    const QList<QAction *> styles{BXItemStyleGrid, BXItemStyleIcon, BXItemStyleList, BXItemStyleSmall};
    // toggled also arrives for the item that is being switched off, and only the one switched on
    // may act. Styles count from 1, so index 2 gives style 3.
    for (int i = 0; i < styles.size(); ++i)
        OnToggle(styles[i], [this, i](bool on) {
            if (on)
                SetViewStyle(i + 1);
        });
    const QList<QAction *> fonts{BXItemFont9, BXItemFont10, BXItemFont11, BXItemFont12};
    // Index 0 is 9 points and index 3 is 12.
    for (int i = 0; i < fonts.size(); ++i)
        OnToggle(fonts[i], [this, i](bool on) {
            if (on)
                SetFontSize(9 + i);
        });
    // The numbers are the page styles that SetPageStyle accepts and Config.ini keeps; 7 is not
    // among them.
    const QList<QPair<QAction *, int>> pages{
        {BXItemPageFlat, 6}, {BXItemPageOffice, 8}, {BXItemPageSlanted, 9}, {BXItemPageOneNote, 10}};
    for (const auto &[a, style] : pages)
        OnToggle(a, [this, style = style](bool on) {
            if (on)
                SetPageStyle(style);
        });
    // Index 7 stands for no skin, which is stored as 10; indexes 0 to 6 are the skin numbers
    // themselves.
    for (int i = 0; i < BXItemSkins.size(); ++i)
        OnToggle(BXItemSkins[i], [this, i](bool on) {
            if (on)
                SetSkin(i == 7 ? 10 : i);
        });
}

// ======== shows and hides ========

void TFmain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // A restore from the minimised state by the window system is no new show.
    if (!event->spontaneous())
        FormShow();
}

// Runs for each show that the program causes and, where a restore produces no show event, is
// called directly by RestoreFromTray and TBtnLoginClick. The user part, that is login pane, log
// entry and roles, is repeated each time; FirstShowInit runs once. The tick is taken first, so the
// time shown there covers the whole first show.
void TFmain::FormShow() {
    FShowTick = tickCount();
    MainFormShown = true;
    // One-time flag set by a restore without a login or by hiding to the tray: the user has not
    // changed, so nothing needs to be set up again.
    if (FSkipShow) {
        FSkipShow = false;
        return;
    }
    if (!DM || !DM->ADOCM.isOpen()) {
        msgBox(QStringLiteral("数据库没有连接程序将自动退出,错误代码为 100,"));
        // With FCloseAtOnce set the exit skips prompts, backup and the saving of settings. The
        // close waits for the event loop, because this code can still be inside the show event.
        FCloseAtOnce = true;
        QTimer::singleShot(0, this, &TFmain::CloseMainWindow);
        return;
    }
    int users = 0;
    try {
        users = DM->ADOCM.scalar(QStringLiteral("SELECT count(*) as xcount FROM SYSUSER ")).toInt();
    } catch (const std::exception &) {
    }
    const bool hasUsers = users > 0;
    // Without users there is nobody to log in as, so both logout commands are hidden.
    BXItemLogin->setEnabled(hasUsers && IsCommandReady(BXItemLogin));
    BXItemLogin->setVisible(hasUsers);
    TBtnLogin->setVisible(hasUsers);
    // Without users the person at the program works as admin with the full rights of 100.
    if (!hasUsers) {
        OperatorName = QStringLiteral("admin");
        RightsLevel = 100;
    }
    updateLoginPane();
    WriteXLog(QStringLiteral("登陆系统"));
    ApplyUserGrade(UserGrade);
    if (!FFirstShowDone) {
        // Set only after ApplyUserGrade has run, so on the first show that method leaves the edit
        // state alone; LoadSettings sets it.
        FFirstShowDone = true;
        if (FCloseAtOnce) {
            QTimer::singleShot(0, this, &TFmain::CloseMainWindow);
            return;
        }
        FirstShowInit();
    }
}

void TFmain::StartHidden() {
    // The start in the notification area runs the first show's work without showing the window.
    FormShow();
    // FormShow has set this to true; it is put back, so that the hot key restores the window
    // instead of hiding it.
    MainFormShown = false;
}

void TFmain::updateLoginPane() {
    RzSPLogin->setText(QStringLiteral("用户:%1  权限:%2").arg(OperatorName).arg(RightsLevel));
}

// Work that belongs to the first show alone: start-up jobs, class tree, timers, check-in and tray
// icon.
void TFmain::FirstShowInit() {
    FSelectedIDs.clear();
    FListRecords.clear();
    FAttachFiles.clear();
    ClassCaptions.clear();
    FXCale->LCalendar->setDate(Today());
    PostStartupJobs();
    actStRefreshExecute();
    TimerB->start();
    // An early check after one minute; TimerB brings the later ones each hour.
    QTimer::singleShot(60 * 1000, this, &TFmain::BackupReminder);
    LayoutSearchWindow();
    cxClientIDPropertiesChange();
    (new TCheckIn(this, [this] { CloseMainWindow(); }))->Start();
    FStopJob = false;
    // TFinfo opens on this page and updates it when it closes.
    InfoPageIndex = 0;
    TrayIcon->setIcon(ProgramIcon());
    if (TrayAvailable && TrayAvailable())
        TrayIcon->show();
    RzSP2->setText(QStringLiteral(" %1 ms").arg(tickCount() - FShowTick));
}

// Jobs are posted with this window as owner, which is what cancelAndWait(this) goes by when the
// program closes. The two below touch widgets and therefore ask for the main thread.
void TFmain::PostStartupJobs() {
    JobPool &jobs = JobPool::instance();
    PostReminderJobs();
    // Settings and layout, then pick lists and captions, on the main thread.
    jobs.post(this, JobPool::Where::MainThread, [this](const JobToken &) {
        LoadSettings();
        BuildListLayout();
    });
    jobs.post(this, JobPool::Where::MainThread, [this](const JobToken &) {
        LoadPickLists();
        FillProvinceCombos();
    });
}

void TFmain::DueContactCheck(const QStringList &due) {
    // Each due contact is announced once per run.
    QStringList fresh;
    // Example: B was known and the new list is B, C. Only C is announced, and m_dueContacts
    // becomes B, C.
    for (const QString &id : due)
        if (!m_dueContacts.contains(id))
            fresh << id;
    m_dueContacts = due;
    if (fresh.isEmpty())
        return;
    // The signal carries the new identifiers, not the whole list; the notice shows only their
    // number.
    Q_EMIT dueContactsFound(fresh);
    ShowMsg(QStringLiteral(" 有 %1 条联系记录到了下次联系时间，请及时处理!").arg(fresh.size()), NoticeSystem,
            EdgeBottom, 5);
}

void TFmain::BackupReminder() {
    // [Others] BakRemind: once a run, when the last backup is 30 days old or more.
    if (!BakRemind || m_backupReminded || ReadOnlyMedia)
        return;
    // Without a recorded backup date today is used, which makes 0 days and no reminder. A backup
    // of 1 March is reported from 31 March on, 30 days later.
    const QDate last = LastBakDate.isValid() ? LastBakDate : QDate::currentDate();
    if (last.daysTo(QDate::currentDate()) < 30)
        return;
    // Set before the notice, so the hourly timer does not repeat it in this run.
    m_backupReminded = true;
    ShowMsg(QStringLiteral(" 距离上次备份数据库已经超过30天，请及时备份数据!"), NoticeSystem, EdgeBottom, 6);
}

// Hides the window and marks it as hidden through MainFormShown, which the hot key and changeEvent
// read. While StartMinimized is set it only hides, and changes neither the mark nor the menus.
void TFmain::HideToTray() {
    if (StartMinimized) {
        hide();
        return;
    }
    // Disabled top menus keep their commands out of reach while the window is only minimised;
    // ShowMainWindow enables them again.
    setTopMenusEnabled(false);
    MainFormShown = false;
    if (TrayAvailable && TrayAvailable()) {
        hide();
    } else {
        // Without a notification area the window goes to the task bar instead.
        m_hiding = true;
        // showMinimized changes the window state, and m_hiding keeps changeEvent from taking that
        // for a minimise by the user.
        showMinimized();
        m_hiding = false;
    }
}

// Brings the window back: it undoes the marks of HideToTray, frees the top menus and puts the
// window in front. It asks for no login itself; callers settle that before.
void TFmain::ShowMainWindow() {
    MainFormShown = true;
    StartMinimized = false;
    setTopMenusEnabled(true);
    // Clears the minimised flag alone, so a maximised window comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Brings the window back and asks for a login first if IsShowLogin or LoginOwed says so. A second
// call while the login is open returns at Flogin. After an accepted login the user part of
// FormShow runs again, open tool windows close and the tree is refreshed; after a cancelled one
// the window stays hidden and MainFormShown goes back to false.
void TFmain::RestoreFromTray() {
    MainFormShown = true;
    if (isVisible() && !isMinimized())
        return;
    if (!IsShowLogin && !LoginOwed) {
        // Same user as before: the coming show event must not write another login entry or apply
        // the roles again.
        FSkipShow = true;
        ShowMainWindow();
        // A window that only was minimised gets no new show event.
        FSkipShow = false;
        return;
    }
    if (Flogin)
        return;
    if (ShowModalForm(Flogin) == QDialog::Accepted) {
        LoginOwed = false;
        // SysCommandMinimize may have left this set; a new login needs the full FormShow.
        FSkipShow = false;
        if (isVisible()) {
            // Un-minimising shows no new window: run the show's user part here.
            ShowMainWindow();
            FormShow();
        } else {
            ShowMainWindow();
        }
        CloseToolWindows();
        actStRefreshExecute();
    } else {
        MainFormShown = false;
    }
}

// Switching on respects the role: a menu that ApplyUserGrade forbade stays disabled, and one
// without a mark is enabled. The state is set directly, so gradeAllowed itself is not changed.
void TFmain::setTopMenusEnabled(bool on) {
    for (QMenu *m : {mnuFile, mnuEdit, mnuView, mnuDiary, mnuTool, mnuHelp}) {
        const QVariant allowed = m->menuAction()->property(kAllowed);
        m->menuAction()->setEnabled(on && (!allowed.isValid() || allowed.toBool()));
    }
}

// MainFormShown is the program's own mark; isVisible would not do, as it stays true for a window
// minimised to the task bar.
void TFmain::HotKeyPressed() {
    if (MainFormShown)
        HideToTray();
    else
        RestoreFromTray();
}

void TFmain::TrayIconDblClick() {
    RestoreFromTray();
}
void TFmain::BXItemViewFromClick() {
    RestoreFromTray();
}
void TFmain::NViewHideClick() {
    HideToTray();
}
void TFmain::BXItemShowLoginClick() {
    IsShowLogin = BXItemShowLogin->isChecked();
}

// Goes by the bar's real state, as the command has no check mark of its own.
void TFmain::BXItemMainClick() {
    if (menuBar()->isVisible()) {
        KeepMenuShortcuts();
        menuBar()->hide();
    } else {
        menuBar()->show();
        tbMain->show();
        BXItemToolBar->setChecked(true);
    }
}

void TFmain::BXItemUserClick() {
    TFuser d(this);
    execModal(&d);
}

// Sorts out changes of the window state. A minimise by the user goes to SysCommandMinimize; a
// return from the task bar while the program counts the window as hidden goes through the restore,
// so that a due login is asked for. Changes made under m_hiding are the program's own and are
// passed over.
void TFmain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_hiding)
        return;
    auto *e = static_cast<QWindowStateChangeEvent *>(event);
    const bool wasMinimized = e->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !wasMinimized) {
        // Decided after the event has been handled, and only if the window is still minimised by
        // then.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                SysCommandMinimize();
        });
    } else if (event->spontaneous() && wasMinimized && !isMinimized() && !MainFormShown &&
               !FQuietUntil.hasExpired()) {
        // Some window managers map a window that asked to start iconic as a normal one first: that is
        // no restore by the user and asks no login; the window goes back to the task bar.
        m_hiding = true;
        // Adds the minimised flag and keeps the others, with m_hiding set so that this change is
        // not handled in here again.
        setWindowState(windowState() | Qt::WindowMinimized);
        m_hiding = false;
    } else if (event->spontaneous() && wasMinimized && !isMinimized() && !MainFormShown &&
               !m_restorePending && !Flogin) {
        // Hidden without a tray the window sits minimised on the task bar; restored from there it
        // must not show before the login a restore asks for.
        if (IsShowLogin || LoginOwed) {
            m_hiding = true;
            setWindowState(windowState() | Qt::WindowMinimized);
            m_hiding = false;
        }
        // Lets one queued restore through; further returns from the task bar are ignored until it
        // has run.
        m_restorePending = true;
        QTimer::singleShot(0, this, [this] {
            m_restorePending = false;
            if (MainFormShown)
                return;
            // Still minimised is the state set above when a login is due, and RestoreFromTray asks
            // for it. A window that is open by now needed none, so it only has to be marked as
            // shown.
            if (isMinimized())
                RestoreFromTray();
            else
                ShowMainWindow();
        });
    }
}

// Without IsMinIcon a minimised window simply stays on the task bar.
void TFmain::SysCommandMinimize() {
    if (!IsMinIcon)
        return;
    // The next show is the same user coming back, so FormShow is to be skipped; an accepted login
    // clears the flag again.
    FSkipShow = true;
    HideToTray();
}

// What the title-bar close button does. MinIconType holds the chosen answer, 6 for the tray and
// otherwise exit, and IsShowMinIcon decides whether the prompt appears. Leaving the prompt without
// either answer changes nothing.
void TFmain::SysCommandClose() {
    if (IsShowMinIcon) {
        TFMinIcon prompt(this);
        const int r = execModal(&prompt);
        if (r == TFMinIcon::ResultExit) {
            // Both values are set before the close, because FormClose has them written to
            // Config.ini on the way out.
            IsShowMinIcon = !prompt.chkNoAsk->isChecked();
            MinIconType = 1;
            CloseMainWindow();
        } else if (r == TFMinIcon::ResultTray) {
            MinIconType = 6;
            HideToTray();
            FSkipShow = true;
            IsShowMinIcon = !prompt.chkNoAsk->isChecked();
        }
        return;
    }
    if (MinIconType == 6) {
        FSkipShow = true;
        HideToTray();
    } else {
        CloseMainWindow();
    }
}

void TFmain::TBtnExitClick() {
    if (BXItemFloat->isChecked() && FFloat)
        FFloat->close();
    CloseMainWindow();
}

// Logout hides the window before the login appears. Unlike a restore from the tray, a cancelled
// login here closes the program.
void TFmain::TBtnLoginClick() {
    try {
        DM->QryViewClient.close();
    } catch (const std::exception &) {
    }
    HideToTray();
    if (ShowModalForm(Flogin) != QDialog::Accepted) {
        CloseMainWindow();
        return;
    }
    LoginOwed = false;
    FSkipShow = false;
    // Without a notification area the window was only minimised and counts as visible, so no show
    // event will run FormShow.
    const bool wasShown = isVisible();
    ShowMainWindow();
    if (wasShown)
        FormShow(); // un-minimised: no new show event
    CloseToolWindows();
    actStRefreshExecute();
    CloseContactQueries();
}

void TFmain::CloseToolWindows() {
    // The tool windows of the print, repair, options and batch commands close for the new user.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Windows are recognised by object name, so a dialog renamed elsewhere has to be renamed
        // here too.
        const QString n = w->objectName();
        if (n == QLatin1String("Fprint") || n == QLatin1String("FRepair") || n == QLatin1String("Fset") ||
            n == QLatin1String("Fbatch") || n == QLatin1String("Fremind"))
            w->close();
    }
}

void TFmain::CloseContactQueries() {
    // Each query has its own try block, so one that fails to close does not keep the others open.
    for (db::Dataset *q : {&DM->QryViewClient, &DM->QryContact, &DM->qryAttach}) {
        try {
            q->close();
        } catch (const std::exception &) {
        }
    }
}

int TFmain::runModal(QDialog *dialog) {
    return execModal(dialog);
}

// ======== user roles ========

void TFmain::ApplyUserGrade(int grade) {
    // From read-only media nothing can be written, so even an administrator is treated as grade 2.
    if (ReadOnlyMedia)
        grade = 2;
    // A lower grade can do more: 0 passes both tests, 1 is a writer but no administrator, and 2 is
    // neither.
    const bool admin = grade == 0, writer = grade <= 1;
    // Goes through SetCommandAllowed, so a role can permit a command that is not wired yet without
    // enabling it.
    auto allow = [](std::initializer_list<QAction *> actions, bool on) {
        for (QAction *a : actions)
            SetCommandAllowed(a, on);
    };
    // "-" in the table of roles: read-only leaves these as they are.
    auto allowUnlessReadOnly = [grade](std::initializer_list<QAction *> actions, bool on) {
        if (grade != 2)
            for (QAction *a : actions)
                SetCommandAllowed(a, on);
    };
    allow({BXItemTSave, BXItemTAnalogy, BXItemTAdd, BXItemTOption, BXItemTEdit, BXItemTUndo}, writer);
    allow({BXItemTDel, BXItemTUser}, admin);
    allow({TBtnExit, TBtnLogin, BXItemTPrint, BXItemTView, BXItemTRefresh}, true);
    // On read-only media the grade is 2, yet the File menu stays open, as it also holds the exit.
    allow({mnuFile->menuAction()}, writer || ReadOnlyMedia);
    allow({mnuEdit->menuAction()}, writer);
    allow({BXItemUser}, admin);
    allow({BXItemOption, BXItemFindSet, BXItemCapture}, writer);
    allowUnlessReadOnly({BXItemImport}, true);
    allowUnlessReadOnly({BXItemExport, BXItemDelAll, BXItemDelAllClass, BXItemBatch, BXItemAutoClass}, admin);
    allow({pmListNew, pmListAnalogy, pmGridEmpty, pmGridAnalogy}, writer);
    allow({pmListDel, pmListDelEmptyName, pmGridDel, pmGridDelEmptyName}, admin);
    allow({actStAdd, actStAddSub, actStEdit, actStUp, actStDown}, writer);
    allow({actStDel}, admin);
    // Grade 2 forbids this one; the other grades leave it untouched here.
    if (grade == 2)
        allow({actStRange}, false);
    allow({actPicPreview, actPicSavePath, actPicOpenFolder}, writer);
    allow({actPicDel, pmPicDel}, admin);
    allow({BXItemRepair, BXItemPinyinCheck, BXItemCnBirthdayCheck, BXItemCity, BXItemAreaCheck,
           BXItemSameName, BXItemSameNumber, BXItemCardDesign},
          writer);
    // Deleting inside the two grids is governed by flags, not by the state of an action.
    FGridDeleteAllowed = FContactGridDeleteAllowed = admin;
    allow({actConDelete}, admin);
    allow({actConInsert, actConEdit, actConViewAll, actConAdvSeach, BXSItemConExport}, writer);
    allowUnlessReadOnly({BXItemDelRecord, BXItemExcel, BXItemDiaryExport, BXItemBackup, BXItemRestore,
                         BXItemDiaryDelAll, BXItemReplace},
                        admin);
    if (grade == 2)
        allow({pmMinOption}, false);
    ApplyRecordsGrade(grade);
    ApplyRecordToolGrade(grade);
    if (!isVisible())
        setTopMenusEnabled(false); // hidden in the tray: the top menus wait for the restore
    // A writer may have left the edit mode on before a read-only user logged in; the marks are
    // cleared and the click handler is run to follow them. On the first show this is skipped,
    // since LoadSettings deals with the edit state itself.
    if (grade == 2 && FFirstShowDone && BXItemTEdit->isChecked()) {
        BXItemTEdit->setChecked(false);
        BXItemRecordEdit->setChecked(false);
        BXItemTEditClick();
    }
}

// ======== exit ========

void TFmain::CloseMainWindow() {
    // close runs closeEvent, which tells a real exit from the title-bar button by m_closing. If
    // the exit is refused the mark is dropped, or the next click on the title-bar button would
    // skip its prompt.
    m_closing = true;
    if (!close())
        m_closing = false;
}

void TFmain::closeEvent(QCloseEvent *event) {
    if (!m_closing) {
        // The title-bar close button: the close prompt or the tray.
        event->ignore();
        // The prompt is a modal dialog, so it is opened after this event has been answered.
        QTimer::singleShot(0, this, &TFmain::SysCommandClose);
        return;
    }
    // When FormCloseQuery returns true it has already released the database, so from here on the
    // window has to close.
    if (!FormCloseQuery()) {
        event->ignore();
        m_closing = false;
        return;
    }
    FormClose();
    event->accept();
    if (FFloat)
        FFloat->close();
    TrayIcon->hide();
    if (QuitOnMainClose)
        QCoreApplication::exit(0);
}

bool TFmain::FormCloseQuery() {
    // After a failed start or on read-only media there is nothing to save, so the prompts, the
    // compaction and the backup are all skipped.
    const bool work = !FCloseAtOnce && !ReadOnlyMedia;
    // An unsaved diary entry is asked about like an edited contact (Umain_organiser_pages.cpp).
    if (work && FDiary && !FDiary->ResolvePending())
        return false;
    if (work && DM) {
        try {
            db::Dataset &q = DM->QryViewClient;
            // An open edit or a new record is asked about. Yes saves and goes on only if
            // SaveRecord succeeds, No drops the changes, and Cancel keeps the program open.
            if (q.state() == db::Dataset::State::Edit || q.state() == db::Dataset::State::Insert) {
                const int r =
                    msgBox(CurClientID + QStringLiteral("  已经被编辑过! 您要确认修改吗？") +
                               QStringLiteral("\r\n\r\n") +
                               QStringLiteral("选\"是\"则保存并直接退出，选\"否\"则直接退出不保存!"),
                           QStringLiteral("系统提示"), MsgIcon::Question, MsgYes | MsgNo | MsgCancel, MsgYes);
                if (r == MsgCancel)
                    return false;
                if (r == MsgYes && !SaveRecord())
                    return false;
                if (r == MsgNo) {
                    // A new record answered "no" leaves no bookkeeping rows and gives its number back.
                    if (q.state() == db::Dataset::State::Insert) {
                        // Only a new record needs this clearing up; for an edited one the links
                        // belong to a contact that stays. An exception here is passed over, so the
                        // number is still given back.
                        try {
                            DeleteClientLinks(DM->ADOCM, CurClientID);
                        } catch (const std::exception &) {
                        }
                        ReleaseAutoID();
                    }
                    q.cancel();
                }
            }
        } catch (...) {
        }
    }
    // Nothing may run on the connection while it is compacted, backed up or released.
    CloseTree();
    // Waits for the window's jobs; one that was still querying would meet a closed connection
    // below.
    JobPool::instance().cancelAndWait(this);
    if (work && DM) {
        // Queries are closed before the connection, and compaction comes before the backup, so the
        // backup is made after the file has been compacted. An exception skips the rest of this
        // block but does not stop the exit.
        try {
            CloseContactQueries();
            if (CompactOnExit) {
                RzSP2->setText(QStringLiteral("正在压缩数据库......"));
                // The connection is closed first, because CompactDatabase is given the path of the
                // database file itself, along with a second path for datatemp.dat.
                DM->ADOCM.close();
                const QString db = AppPath + QStringLiteral("dat/qvdata.dat");
                if (QFileInfo::exists(db))
                    CompactDatabase(db, AppPath + QStringLiteral("dat/datatemp.dat"),
                                    DatabasePassword(AppPath));
            }
            // BakOption 0 backs up without asking and 2 asks first; any other value makes no
            // backup here.
            if (BakOption == 0)
                AutoBackup(RzSP2);
            else if (BakOption == 2 && msgYesNo(QStringLiteral("是否要备份数据库?"), QStringLiteral("提示")))
                AutoBackup(RzSP2);
            RzSP2->setText(QStringLiteral("完成操作!"));
        } catch (...) {
        }
    }
    ReleaseAll();
    return true;
}

// Closes what is still open, and does all the closing for an exit that skipped the steps before.
// Queries go before the connection they run on. It may meet queries and a connection that
// FormCloseQuery has closed already.
void TFmain::ReleaseAll() {
    if (DM) {
        try {
            DM->QryViewClient.close();
        } catch (...) {
        }
        CloseContactQueries();
        DM->ADOCM.close();
    }
    FSelectedIDs.clear();
    ClassCaptions.clear();
    ClearListRecords();
    FListRecords.clear();
    JobPool::instance().cancelAndWait(this);
}

// Makes a backup and rotates the list of kept files, newest at index 0. With the kept files A, B,
// C and BakNumber 3, a new file N deletes C and leaves N, A, B. With BakNumber 0 or less the new
// file stays but does not enter the list.
void TFmain::AutoBackup(QLabel *statusPane) {
    statusPane->setText(QStringLiteral(" 正在备份数据库......"));
    const QString made = BackupToFolder(BakPath);
    // A failed backup leaves the kept ones as they are: none of them may go for a file that is not there.
    if (made.isEmpty())
        return;
    LastBackupFile = made;
    if (BakNumber <= 0)
        return;
    // FBackupFiles is used with ten places, so a larger BakNumber counts as 10.
    const int n = qMin(BakNumber, 10);
    const QString oldest = FBackupFiles[n - 1];
    if (!oldest.isEmpty()) {
        const QString file = ProgramRelativePath(oldest, AppPath);
        // The oldest entry can name the very file just written, for example when a backup takes
        // the place of one with the same name; deleting it would lose the new backup. Both paths
        // are made absolute before they are compared.
        if (QFileInfo(file).absoluteFilePath() !=
            QFileInfo(ProgramRelativePath(made, AppPath)).absoluteFilePath())
            DeleteFileIfExists(file);
    }
    // Runs from the end downward, so each place is copied before it is overwritten.
    for (int i = n - 1; i > 0; --i)
        FBackupFiles[i] = FBackupFiles[i - 1];
    FBackupFiles[0] = made;
}

// Lets go of the hot key and stores what the window remembers. The hot key is missing if
// FormCreate stopped early. The settings go to Config.ini and the tool-bar layout to QSettings,
// each under its own conditions.
void TFmain::FormClose() {
    if (m_hotKey)
        m_hotKey->Unregister();
    if (!ReadOnlyMedia && !FCloseAtOnce)
        SaveSettings();
    if (!FCloseAtOnce && !UDiskSave)
        saveToolbarLayout();
}

// ======== toolbar layout ========

void TFmain::loadToolbarLayout() {
    // Reads the icon size, the menu icons and the window state from QSettings. With the object
    // name Fmain, the state is found under ToolBars/Fmain/State.
    QSettings s;
    s.beginGroup(kToolBarsKey);
    const int size = s.value(QStringLiteral("ButtonSize"), 24).toInt();
    tbMain->setIconSize(QSize(size, size));
    const bool menuImages = s.value(QStringLiteral("MenuImages"), true).toBool();
    // The Qt attribute says the opposite of the setting, hence the negation here and in
    // saveToolbarLayout.
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, !menuImages);
    const QByteArray state = s.value(objectName() + QStringLiteral("/State")).toByteArray();
    // restoreState finds bars and docks by object name, so renaming one makes it lose its saved
    // place. With no state stored the built layout stays.
    if (!state.isEmpty())
        restoreState(state);
}

void TFmain::saveToolbarLayout() {
    QSettings s;
    s.beginGroup(kToolBarsKey);
    s.setValue(QStringLiteral("ButtonSize"), tbMain->iconSize().width());
    s.setValue(QStringLiteral("MenuImages"), !QApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
    s.setValue(objectName() + QStringLiteral("/State"), saveState());
}

// ======== looks ========

void TFmain::applyToolCaptions(bool on) {
    tbMain->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TFmain::applyGridPosition(bool inputOnTop) {
    // Checked: the input panel above the grid.
    SplitterGrid->insertWidget(inputOnTop ? 0 : 1, PRtop);
    // The indexes are looked up again after the move, so that the grid and not the input panel
    // takes the extra height in either order.
    SplitterGrid->setStretchFactor(SplitterGrid->indexOf(PRtop), 0);
    SplitterGrid->setStretchFactor(SplitterGrid->indexOf(cxGridM), 1);
}

// Opens or closes the calendar pane. For a splitter 400 high and FCalHeight 128 the sizes become
// 272 and 128.
void TFmain::applyCalendar(bool open) {
    // Before the first layout the splitter can still be very low; the lower limit leaves at least
    // 100 for the tree.
    const int total = qMax(SplitterCalendar->height(), FCalHeight + 100);
    if (open)
        SplitterCalendar->setSizes({total - FCalHeight, FCalHeight});
    else {
        // The height the user dragged is kept for the next opening. A height of 0 is not taken
        // over, or the calendar would reopen with no room.
        if (SplitterCalendar->sizes().value(1) > 0)
            FCalHeight = SplitterCalendar->sizes().value(1);
        SplitterCalendar->setSizes({total, 0});
    }
    PnlCalendar->setVisible(open);
}

void TFmain::applyTreeColour() {
    // With ListViewColor the class tree and the list view take their parent's colour.
    const QPalette p = FListViewColor ? PnlRight->palette() : QApplication::palette(VSTreeSort);
    for (QWidget *w : {static_cast<QWidget *>(VSTreeSort), static_cast<QWidget *>(ListViewM)}) {
        QPalette wp = w->palette();
        // Base is the background that item views paint. With FListViewColor on it gets the Window
        // colour of PnlRight, otherwise the application's own Base, so switching off undoes
        // switching on.
        wp.setColor(QPalette::Base, FListViewColor ? p.color(QPalette::Window) : p.color(QPalette::Base));
        w->setPalette(wp);
    }
}

void TFmain::SetAlternateRowColour(bool on) {
    isConColor = on;
    {
        // Setting the mark would send toggled, whose handler calls this method again.
        const QSignalBlocker b(BXItemColor);
        BXItemColor->setChecked(on);
    }
    for (QTableView *v : {cxGDB, cxGridContactDB, cxGridAttachDB}) {
        v->setAlternatingRowColors(on);
        QPalette p = v->palette();
        p.setColor(QPalette::AlternateBase, QColor(0xEF, 0xF8, 0xFC)); // the even-row style of the grids
        v->setPalette(p);
    }
}

// Accepts 9 to 12 and falls back to 9 for anything else. The position in the item list is the size
// minus 9, so 11 points is index 2. Child widgets follow the window font unless they have set
// their own.
void TFmain::SetFontSize(int size) {
    if (size < 9 || size > 12)
        size = 9;
    FontSize = size;
    QAction *items[] = {BXItemFont9, BXItemFont10, BXItemFont11, BXItemFont12};
    {
        const QSignalBlocker b(items[size - 9]);
        items[size - 9]->setChecked(true);
    }
    QFont f = font();
    f.setPointSize(size);
    setFont(f);
}

// Style 1 shows the table cxGDB and styles 2 to 4 show ListViewM; an unknown value, such as 0,
// becomes 1. The style is kept in FViewStyle, which SaveSettings consults when the table is
// hidden.
void TFmain::SetViewStyle(int style) {
    if (style < 1 || style > 4)
        style = 1;
    FViewStyle = style;
    QAction *items[] = {BXItemStyleGrid, BXItemStyleIcon, BXItemStyleList, BXItemStyleSmall};
    {
        const QSignalBlocker b(items[style - 1]);
        items[style - 1]->setChecked(true);
    }
    cxGDB->setVisible(style == 1);
    ListViewM->setVisible(style != 1);
    switch (style) {
    case 2:
        ListViewM->setViewMode(QListView::IconMode);
        ListViewM->setIconSize(QSize(32, 32));
        ListViewM->setFlow(QListView::LeftToRight);
        ListViewM->setWrapping(true);
        break;
    case 3:
        ListViewM->setViewMode(QListView::ListMode);
        ListViewM->setIconSize(QSize(16, 16));
        ListViewM->setFlow(QListView::TopToBottom);
        ListViewM->setWrapping(true);
        break;
    // Differs from style 3 only in its direction: the items run along rows instead of down
    // columns.
    case 4:
        ListViewM->setViewMode(QListView::ListMode);
        ListViewM->setIconSize(QSize(16, 16));
        ListViewM->setFlow(QListView::LeftToRight);
        ListViewM->setWrapping(true);
        break;
    default:
        ListViewM->setViewMode(QListView::ListMode);
        ListViewM->setFlow(QListView::TopToBottom);
        ListViewM->setWrapping(false);
        break;
    }
    ListViewM->setResizeMode(QListView::Adjust);
}

// Accepts 6, 8, 9 and 10; 7 or any other value becomes 6. The style sets the look of the tabs on
// the input pages and the letter bar and the frame of the three tables: triangular tabs for 9,
// framed tables for 8.
void TFmain::SetPageStyle(int style) {
    if (style != 8 && style != 9 && style != 10)
        style = 6;
    FPageStyle = style;
    QAction *item = style == 8    ? BXItemPageOffice
                    : style == 9  ? BXItemPageSlanted
                    : style == 10 ? BXItemPageOneNote
                                  : BXItemPageFlat;
    {
        const QSignalBlocker b(item);
        item->setChecked(true);
    }
    PageControlM->setDocumentMode(style == 6 || style == 9);
    PageControlM->setTabShape(style == 9 ? QTabWidget::Triangular : QTabWidget::Rounded);
    PCPYfilter->setDocumentMode(style != 8);
    PCPYfilter->setShape(style == 9 ? QTabBar::TriangularNorth : QTabBar::RoundedNorth);
    const QFrame::Shape frame = style == 8 ? QFrame::StyledPanel : QFrame::NoFrame;
    for (QTableView *v : {cxGDB, cxGridContactDB, cxGridAttachDB}) {
        v->setFrameShape(frame);
        v->setShowGrid(true);
    }
}

// Skins 0 to 6 have colours; any other number becomes 10, no skin, whose item is at index 7 of
// BXItemSkins. So a stored 8 selects the last item.
void TFmain::SetSkin(int skin) {
    FSkin = skin >= 0 && skin <= 6 ? skin : 10;
    QAction *item = FSkin == 10 ? BXItemSkins[7] : BXItemSkins[FSkin];
    {
        const QSignalBlocker b(item);
        item->setChecked(true);
    }
    if (FSkin == 10) {
        // An empty style sheet gives the three bars back to the widget style.
        for (QWidget *w : {static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(tbMain),
                           static_cast<QWidget *>(statusBar())})
            w->setStyleSheet(QString());
        return;
    }
    const QColor top = kSkinColors[FSkin][0], bottom = kSkinColors[FSkin][1];
    const QString grad = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                             .arg(top.name(), bottom.name());
    // A flat colour here: the menu bar has the colour with which the tool bar's gradient starts.
    menuBar()->setStyleSheet(QStringLiteral("QMenuBar { background: %1; }").arg(top.name()));
    tbMain->setStyleSheet(
        QStringLiteral("QToolBar#tbMain { background: %1; border: none; padding: 2px; }").arg(grad));
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: %1; }").arg(grad));
}

// Returns the panels to fixed sizes. SaveSettings holds the same numbers, 161, 150 and 128, and
// writes them instead of the measured ones once FDefaultLayoutChosen is set, so a change has to be
// made in both places.
void TFmain::RestoreDefaultLayout() {
    FDefaultLayoutChosen = true;
    FImagePosition = 161;
    FTreeWidth = 150;
    FCalHeight = 128;
    BXItemImage->setChecked(true);
    BXDockPnlImage->show();
    resizeDocks({BXDockPnlImage}, {FImagePosition}, Qt::Horizontal);
    const int total = SplitterMain->width();
    // The right side gets what is left of the width, but not less than 100: a splitter 800 wide
    // gives 150 and 650.
    SplitterMain->setSizes({FTreeWidth, qMax(total - FTreeWidth, 100)});
    if (BXItemCalendar->isChecked())
        applyCalendar(true);
}

void TFmain::showFloat(bool on) {
    if (on) {
        if (!FFloat) {
            // Created without a parent, so it can stay on the screen while the main window is
            // hidden; the destructor deletes it if it still exists.
            FFloat = new TFFloat(nullptr);
            FFloat->setPopupMenu(pmMin);
            connect(FFloat, &TFFloat::doubleClicked, this, [this] {
                if (MainFormShown)
                    HideToTray();
                else
                    RestoreFromTray();
            });
        }
        FFloat->show();
    } else if (FFloat) {
        FFloat->close();
        // The request may come from the floating window's own menu, so the object is deleted
        // later, when that event is over. The pointer is cleared at once, and the next call makes
        // a new window.
        FFloat->deleteLater();
        FFloat = nullptr;
    }
}

// ======== settings ========

std::array<QWidget *, 8> TFmain::editorPages() const {
    // The order matches the lists of tab keys in LoadSettings and SaveSettings, which go by index.
    return {TabSheetNormal, TabSheetPerson, TabSheetCo,      TabSheetInput,
            TabSheetCard,   TabSheetDetail, TabSheetContact, TabSheetAttach};
}

// Reads Config.ini and applies it to the window; PostStartupJobs runs it as a job of the first
// show. The order of the numbered steps counts: the placement comes before the tree width, which
// is computed from the window's width, and an open calendar is laid out again near the end, after
// the other panels have been set.
void TFmain::LoadSettings() {
    IniFile ini(ConfigFilePath());
    LoadSettingsTable(ini);
    if (hvOne)
        hvOne->SetEnabled(IsRunOne);
    auto rd = [&ini](const char *section, const char *key) {
        return ReadSetting(ini, QString::fromLatin1(section), QString::fromLatin1(key));
    };
    auto check = [](QAction *a, bool on) {
        a->setChecked(!on); // make sure the toggled handler runs even when the state is the same
        a->setChecked(on);
    };

    // 1. placement
    RestorePlacement(QRect(rd("Path", "Left").toInt(), rd("Path", "Top").toInt(), rd("Path", "Width").toInt(),
                           rd("Path", "Height").toInt()),
                     rd("Path", "WindowState").toString() == QLatin1String("wsMaximized"));
    if (StartMinimized && isVisible())
        setWindowState(windowState() | Qt::WindowMinimized);

    // 2. bars
    check(BXItemToolBar, rd("ToolBar", "ToolEnable").toBool());
    check(BXItemStateBar, rd("StateBar", "StateEnable").toBool());
    check(BXItemFind, rd("FindBar", "FindEnable").toBool());
    check(BXItemTree, rd("TreeBar", "TreeEnable").toBool());
    check(BXItemGrid, rd("GridBar", "GridEnable").toBool());
    check(BXItemDisplay, rd("DisplayBar", "DisplayEnable").toBool());
    check(BXItemFilter, rd("FilterBar", "FilterEnable").toBool());
    check(BXItemToolCaption, rd("ToolCaption", "Enable").toBool());
    // Read before the calendar item is set, because applyCalendar uses this height at once.
    FCalHeight = rd("Others", "iCalHeigh").toInt();
    check(BXItemCalendar, rd("CalendarBar", "Enable").toBool());
    const bool floating = rd("FloatForm", "Enable").toBool();
    // Set without the double switch of check, which would create the floating window and remove it
    // again when the setting is off.
    BXItemFloat->setChecked(floating);
    pmMinFloat->setChecked(floating);
    check(BXItemGridPos, rd("GridBar", "GridPosition").toBool());

    // 3. [View]
    SetFontSize(FontSize);
    SetViewStyle(rd("View", "Style").toInt());
    SetPageStyle(rd("View", "PageStyle").toInt());
    SetSkin(rd("View", "Skin").toInt());
    const char *tabs[] = {"TabNormal", "TabPerson", "TabCo",      "TabInput",
                          "TabCard",   "TabDetail", "TabContact", "TabAttachment"};
    // Tabs are hidden, not removed, so the pages and their indexes stay as they are.
    for (int i = 0; i < 8; ++i)
        PageControlM->setTabVisible(PageControlM->indexOf(editorPages()[i]), rd("View", tabs[i]).toBool());

    // 4. fields of the other parts, panel sizes, start page
    for (int i = 0; i < 4; ++i)
        FCustomEdit[i] =
            ReadSetting(ini, QStringLiteral("Custom"), QStringLiteral("Edit%1").arg(i + 1)).toString();
    FCardModel = rd("Card", "Model").toString();
    FSortFields = rd("Line", "Rank").toString();
    FImagePosition = rd("View", "ImagePosition").toInt();
    FTreeWidth = TreeWidthFor(rd("View", "TreeWidth").toInt(), width());
    SplitterMain->setSizes({FTreeWidth, qMax(width() - FTreeWidth, 100)});
    // A saved page that does not exist or is disabled leaves the current one open.
    if (DefaultViewPage >= 0 && DefaultViewPage < pgcmenu->count() && pgcmenu->isTabEnabled(DefaultViewPage))
        pgcmenu->setCurrentIndex(DefaultViewPage);
    FCardStyle = rd("CardStyle", "Style").toString();
    check(BXItemImage, rd("View", "ImageDisplay").toBool());
    resizeDocks({BXDockPnlImage}, {FImagePosition}, Qt::Horizontal);
    FListViewColor = rd("View", "ListViewColor").toBool();
    applyTreeColour();

    // 5. edit state: off for read-only users
    FEditEnabledAtStart = rd("EditState", "Enable").toBool();
    // Editing starts only if the setting, the role and the medium all permit it; the setting
    // itself stays in FEditEnabledAtStart.
    const bool edit = FEditEnabledAtStart && UserGrade != 2 && !ReadOnlyMedia;
    BXItemTEdit->setChecked(edit);
    BXItemRecordEdit->setChecked(edit);
    // setChecked sends no triggered signal, so the click handler is called by hand after both
    // marks are set.
    BXItemTEditClick();

    // 6. backups kept
    const QStringList kept = ReadBackupFiles(ini, BakNumber);
    // value gives an empty string beyond the end of the list, so the unused places are cleared.
    for (int i = 0; i < 10; ++i)
        FBackupFiles[i] = kept.value(i);

    // 7. [Others]
    {
        const QSignalBlocker b(BXItemShowLogin);
        BXItemShowLogin->setChecked(IsShowLogin);
    }
    SetAlternateRowColour(isConColor);

    // 8. first run
    if (rd("View", "First").toBool() && !ReadOnlyMedia && IsConnectedToInternet()) {
        // The product page opens once. Without a connection the First key stays as it is, and the
        // next start tries again.
        ShellOpen(rd("Update", "ProductPage").toString());
        WriteSetting(ini, QStringLiteral("View"), QStringLiteral("First"), false);
    }

    // 9. calendar height, one expanded class, backup reminder
    FCollapseOne = rd("Others", "canCollapseOne").toBool();
    {
        const QSignalBlocker b(actStCollapseOne);
        actStCollapseOne->setChecked(FCollapseOne);
    }
    if (BXItemCalendar->isChecked())
        applyCalendar(true);

    // Written only if something has changed, such as the First key, and not on read-only media.
    if (ini.isModified() && !ReadOnlyMedia)
        ini.updateFile();
    // From now on SaveSettings may write.
    m_settingsLoaded = true;
}

void TFmain::SaveSettings() {
    // Nothing is written from read-only media, with UDiskSave, after a failed start, or before the
    // settings were ever loaded (the window would write its bare defaults).
    if (ReadOnlyMedia || UDiskSave || FCloseAtOnce || !m_settingsLoaded)
        return;
    IniFile ini(ConfigFilePath());
    auto wr = [&ini](const char *section, const char *key, const QVariant &v) {
        WriteSetting(ini, QString::fromLatin1(section), QString::fromLatin1(key), v);
    };
    for (int i = 0; i < 4; ++i)
        WriteSetting(ini, QStringLiteral("Custom"), QStringLiteral("Edit%1").arg(i + 1), FCustomEdit[i]);
    // The window may be maximised when it closes, so that state is saved apart from the position
    // and size.
    const QRect normal = SavedPlacement();
    wr("Path", "WindowState", isMaximized() ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
    wr("Path", "Top", normal.y());
    wr("Path", "Left", normal.x());
    wr("Path", "Height", normal.height());
    wr("Path", "Width", normal.width());
    wr("ToolBar", "ToolEnable", BXItemToolBar->isChecked());
    wr("StateBar", "StateEnable", BXItemStateBar->isChecked());
    wr("FindBar", "FindEnable", BXItemFind->isChecked());
    wr("TreeBar", "TreeEnable", BXItemTree->isChecked());
    wr("GridBar", "GridEnable", BXItemGrid->isChecked());
    wr("DisplayBar", "DisplayEnable", BXItemDisplay->isChecked());
    wr("FilterBar", "FilterEnable", BXItemFilter->isChecked());
    wr("ToolCaption", "Enable", BXItemToolCaption->isChecked());
    wr("CalendarBar", "Enable", BXItemCalendar->isChecked());
    wr("FloatForm", "Enable", BXItemFloat->isChecked());
    wr("FindBar", "FindPosition", BXItemFindPos->isChecked());
    wr("GridBar", "GridPosition", BXItemGridPos->isChecked());
    int style = 1;
    // isVisibleTo asks whether the table would show if the window did, so an exit from the tray
    // does not count it as hidden. If it is hidden, FViewStyle tells which list style is in use.
    if (!cxGDB->isVisibleTo(this))
        style = FViewStyle >= 2 && FViewStyle <= 4 ? FViewStyle : 1;
    wr("View", "Style", style);
    wr("View", "Skin", FSkin);
    wr("View", "PageStyle", FPageStyle);
    const char *tabs[] = {"TabNormal", "TabPerson", "TabCo",      "TabInput",
                          "TabCard",   "TabDetail", "TabContact", "TabAttachment"};
    for (int i = 0; i < 8; ++i)
        wr("View", tabs[i], PageControlM->isTabVisible(PageControlM->indexOf(editorPages()[i])));
    wr("Card", "Model", FCardModel);
    wr("Line", "Rank", FSortFields);
    // Sizes are measured only for panels that show; a hidden one would report nothing useful, so
    // its last known size is written.
    if (SplitterCalendar->isVisibleTo(this))
        FTreeWidth = SplitterMain->sizes().value(0, FTreeWidth);
    if (BXDockPnlImage->isVisibleTo(this) && BXDockPnlImage->width() > 0)
        FImagePosition = BXDockPnlImage->width();
    if (PnlCalendar->isVisibleTo(this) && SplitterCalendar->sizes().value(1) > 0)
        FCalHeight = SplitterCalendar->sizes().value(1);
    wr("View", "ImageDisplay", BXItemImage->isChecked());
    wr("View", "ListViewColor", FListViewColor);
    wr("View", "ImagePosition", FImagePosition);
    wr("View", "TreeWidth", FTreeWidth);
    wr("Others", "iCalHeigh", FCalHeight);
    // These writes come after the measured ones and replace them.
    if (FDefaultLayoutChosen) {
        wr("View", "ImageDisplay", true);
        wr("View", "ImagePosition", 161);
        wr("View", "TreeWidth", 150);
        wr("Others", "iCalHeigh", 128);
    }
    wr("CardStyle", "Style", FCardStyle);
    wr("EditState", "Enable", BXItemTEdit->isChecked());
    wr("Others", "IsShowMinIcon", IsShowMinIcon);
    wr("Others", "IsShowLogin", IsShowLogin);
    wr("Others", "SaveAttMode", SaveAttMode);
    wr("Others", "IsShowAttMode", IsShowAttMode);
    wr("Others", "MinIconType", MinIconType);
    QStringList kept;
    // All ten places are passed on, empty ones included, together with BakNumber.
    for (int i = 0; i < 10; ++i)
        kept << FBackupFiles[i];
    WriteBackupFiles(ini, kept, BakNumber);
    wr("Others", "IsRemind", IsRemind);
    wr("Others", "AutoIDCount", AutoIDCount);
    wr("Others", "AutoIDFormat", AutoIDFormat);
    wr("Others", "isConColor", isConColor);
    wr("Others", "canCollapseOne", FCollapseOne);
    wr("View", "sFont", FontSize);
    // The calls above collect the values in ini; this one puts them into the file.
    ini.updateFile();
}

} // namespace qv
