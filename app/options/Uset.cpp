/*
 * Builds the options dialog page by page and saves what was changed in it. A page's add helpers
 * call bind, which ties a control to a setting key and records in m_bound the value its global
 * held at that moment; the control then starts from that value. BtnOKClick reads the controls back
 * through controlValue, checks ranges, texts and fields before it saves, and writes a changed
 * value both to its global and to the ini file. Controls are found again by object name, which is
 * their key. With m_viewOnly set, the pages can be read but not saved.
 */
#include "Uset.h"

#include "DialogParts.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "PlayWave.h"
#include "Shell.h"
#include "UHelp.h"
#include "UIcons.h"
#include "URecordCheck.h"
#include "Udm.h"
#include "Uremind.h"
#include "Usettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

// Both ends belong to the range: BakNumber with 0 and 10 accepts either of them and refuses 11.
struct Range {
    const char *section, *key;
    int min, max;
};
// The integer options and what they may hold.
const Range kRanges[] = {
    {"Remind", "Birthday", 0, 365},         {"Others", "PMinute", 0, 1440},
    {"Others", "DlgAutoCloseTime", 1, 300}, {"Others", "AutoIDCount", 0, 99999999},
    {"DBAct", "BakNumber", 0, 10},          {"DBAct", "Option", 0, 2},
    {"Others", "RemindPageIndex", 0, 4},    {"Others", "MinIconType", 1, 6},
    {"View", "DefaultViewPage", 0, 2},
};

// The index is the page number. These titles, the notes below and, in the constructor, the icons,
// fallbacks and built pages must keep the same order and hold PageCount entries each.
const char *const kPageTitles[] = {"常规", "提醒", "录入", "查找", "备份", "字段"};
const char *const kPageNotes[] = {"启动、托盘和窗口的设置",       "生日、纪念日和联系记录的提醒",
                                  "录入联系人时的检查和自动编号", "关键字查找的方式和查找的字段",
                                  "退出时的备份和压缩",           "联系人字段的显示名称、顺序、宽度和用途"};

// Reads the program variable behind a setting. A key with no variable gives an invalid QVariant. A
// qint16 is widened to int, so that it has the same type as the value a spin or combo box returns
// when BtnOKClick compares the two.
QVariant globalValue(const SettingKey &k) {
    return std::visit(
        [](auto p) -> QVariant {
            using P = decltype(p);
            if constexpr (std::is_same_v<P, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<P, qint16 *>)
                return static_cast<int>(*p);
            else
                return QVariant::fromValue(*p);
        },
        k.variable);
}

// The reverse of globalValue: converts the value to the type of the variable and stores it there.
// A key with no variable matches no branch and is left alone. The qint16 case narrows, so a range
// for such a key has to stay within 16 bits.
void setGlobal(const SettingKey &k, const QVariant &v) {
    std::visit(
        [&v](auto p) {
            using P = decltype(p);
            if constexpr (std::is_same_v<P, bool *>)
                *p = v.toBool();
            else if constexpr (std::is_same_v<P, int *>)
                *p = v.toInt();
            else if constexpr (std::is_same_v<P, qint16 *>)
                *p = static_cast<qint16>(v.toInt());
            else if constexpr (std::is_same_v<P, QString *>)
                *p = v.toString();
        },
        k.variable);
}

// A path inside the program folder is kept relative to it, as the defaults are.
QString programRelative(const QString &path) {
    // With the program in C:/Q/, the file C:/Q/wav/a.wav is kept as wav/a.wav. C:/Other/a.wav
    // would become ../Other/a.wav, and the leading dots mark it as outside, so its full path is
    // kept.
    const QString rel = QDir(AppPath).relativeFilePath(path);
    return rel.startsWith(QLatin1String("..")) ? QDir::cleanPath(path) : rel;
}

// Undoes programRelative. No separator is put between the two parts, so AppPath has to end with
// one. An empty path gives the program folder, which is where the choosers then open.
QString absoluteInProgram(const QString &path) {
    return QDir::isAbsolutePath(path) ? path : AppPath + path;
}

QString defaultWavChooser(QWidget *parent, const QString &current) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("选择提醒声音"), absoluteInProgram(current),
                                        QStringLiteral("声音文件 (*.wav)"));
}

QString defaultFolderChooser(QWidget *parent, const QString &current) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份文件夹"),
                                             absoluteInProgram(current));
}

QGroupBox *group(const QString &title, QWidget *parent) {
    auto *g = new QGroupBox(title, parent);
    return g;
}

// The page becomes a child of the dialog at once, before Pages takes it over. The lookups by
// object name rely on this, as updateAutoIDPreview already searches the dialog while its page is
// being built. The layout to fill comes back in v.
QWidget *pageWidget(QWidget *owner, QVBoxLayout *&v) {
    auto *page = new QWidget(owner);
    v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(10);
    return page;
}

} // namespace

// Both choosers can be replaced from outside. They get the box's current text and return the
// chosen path, or an empty string when the user cancels.
std::function<QString(QWidget *, const QString &)> TFset::WavFileChooser = defaultWavChooser;
std::function<QString(QWidget *, const QString &)> TFset::FolderChooser = defaultFolderChooser;

// Finds the limits of an integer option, whatever the letter case of section and key. For an
// option without an entry it returns false and leaves min and max as they were, so callers set
// them beforehand.
bool TFset::OptionRange(const QString &section, const QString &key, int &min, int &max) {
    for (const Range &r : kRanges)
        if (section.compare(QLatin1String(r.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(r.key), Qt::CaseInsensitive) == 0) {
            min = r.min;
            max = r.max;
            return true;
        }
    return false;
}

// An empty result means the value is acceptable, which includes an option with no entry in
// kRanges. For BakNumber and 11 the text names the label, the 11 and the limits 0 and 10.
QString TFset::RangeMessage(const QString &section, const QString &key, const QString &label, int value) {
    int min = 0, max = 0;
    if (!OptionRange(section, key, min, max) || (value >= min && value <= max))
        return {};
    return QStringLiteral("“%1”的值 %2 超出范围，只能是 %3 到 %4。").arg(label).arg(value).arg(min).arg(max);
}

TFset::TFset(int page, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fset"));
    setWindowTitle(QStringLiteral("选项"));
    setModal(true);
    // Has to be set before the rest is built, because the button caption, the page note and the
    // locking below depend on it.
    m_viewOnly = ReadOnlyMedia || UserGrade == 2;

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    root->setSpacing(8);
    auto *head = new GradientBox(this);
    head->setObjectName(QStringLiteral("PaintBox"));
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 9, 16, 9);
    auto *title = new QLabel(head);
    title->setObjectName(QStringLiteral("LabelTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    auto *note = new QLabel(head);
    note->setObjectName(QStringLiteral("LabelNote"));
    hl->addWidget(title);
    hl->addWidget(note);
    root->addWidget(head);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(10);
    ListPages = new QListWidget(this);
    ListPages->setObjectName(QStringLiteral("ListPages"));
    ListPages->setFixedWidth(96);
    ListPages->setIconSize(QSize(24, 24));
    ListPages->setSpacing(2);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    const char *const icons[] = {"preferences-system", "appointment-soon", "document-edit",
                                 "edit-find",          "document-save",    "view-list-details"};
    const QStyle::StandardPixmap fallbacks[] = {
        QStyle::SP_ComputerIcon,           QStyle::SP_MessageBoxInformation,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DialogSaveButton,       QStyle::SP_FileDialogListView};
    // The pages are built in list order, and bind adds to m_bound as it goes, so BtnOKClick meets
    // the controls in page order and reports the first bad value from the front.
    QWidget *built[] = {buildGeneralPage(), buildRemindPage(), buildInputPage(),
                        buildSearchPage(),  buildBackupPage(), buildFieldsPage()};
    // The list and the stack are filled in the same turn, so a list row is also the index of its
    // page.
    for (int i = 0; i < PageCount; ++i) {
        built[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        Pages->addWidget(built[i]);
        new QListWidgetItem(CommandIcon(icons[i], fallbacks[i]), QString::fromUtf8(kPageTitles[i]),
                            ListPages);
    }
    body->addWidget(ListPages);
    body->addWidget(Pages, 1);
    root->addLayout(body, 1);
    connect(ListPages, &QListWidget::currentRowChanged, this, [this, title, note](int row) {
        // The list reports row -1 when nothing is current, and that must not index the title and
        // note tables.
        if (row < 0)
            return;
        Pages->setCurrentIndex(row);
        title->setText(QStringLiteral("选项 - ") + QString::fromUtf8(kPageTitles[row]));
        note->setText(QString::fromUtf8(kPageNotes[row]) +
                      (m_viewOnly ? QStringLiteral("（只能查看）") : QString()));
    });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    btnHelp = NamedButton(this, "btnHelp", QStringLiteral("帮助(&H)"));
    BtnOK = NamedButton(this, "BtnOK", QStringLiteral("确定(&O)"));
    BtnCancel =
        NamedButton(this, "BtnCancel", m_viewOnly ? QStringLiteral("关闭(&C)") : QStringLiteral("取消(&C)"));
    BtnOK->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);
    connect(btnHelp, &QPushButton::clicked, this, &TFset::btnHelpClick);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallHelpKey(this, QStringLiteral("Option.htm"));

    // Locks the input controls one by one instead of disabling whole pages, so labels keep their
    // normal look and the field table can still be scrolled; the table just loses its edit
    // triggers.
    if (m_viewOnly) {
        BtnOK->hide();
        for (int i = 0; i < PageCount; ++i)
            for (QWidget *w : Pages->widget(i)->findChildren<QWidget *>())
                if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QSpinBox *>(w) ||
                    qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
                    w->setEnabled(false);
        GridFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
        BtnWavPlay->setEnabled(true); // listening changes nothing
    }
    // Comes after the connect above, since this first change from row -1 is what fills the title
    // and note. A page number out of range opens page 0.
    ListPages->setCurrentRow(page >= 0 && page < PageCount ? page : 0);
    resize(720, 520);
}

TFset::~TFset() = default;

// ---- controls bound to keys ----

void TFset::bind(const char *section, const char *key, const QString &label, QWidget *w) {
    // The key must be in the settings table and marked byOptions. The pointer is kept in m_bound,
    // so the entry has to outlive the dialog.
    const SettingKey *k = FindSetting(QString::fromLatin1(section), QString::fromLatin1(key));
    Q_ASSERT(k && k->byOptions);
    // The key doubles as the object name that check, spin, combo and edit search for, so two
    // controls of one type must not share a key, even from different sections.
    w->setObjectName(QString::fromLatin1(key));
    // The starting value comes from the running program's variable, not from the ini file. The add
    // helpers read this entry through m_bound.back() right after bind, so nothing may be bound in
    // between.
    m_bound.push_back({k, label, w, globalValue(*k)});
}

QCheckBox *TFset::addCheck(QWidget *parent, const char *section, const char *key, const QString &text) {
    auto *c = new QCheckBox(text, parent);
    bind(section, key, text, c);
    c->setChecked(m_bound.back().loaded.toBool());
    return c;
}

QSpinBox *TFset::addSpin(QWidget *parent, const char *section, const char *key, const QString &label,
                         const QString &suffix) {
    auto *s = new QSpinBox(parent);
    int min = 0, max = 0;
    OptionRange(QString::fromLatin1(section), QString::fromLatin1(key), min, max);
    // The range goes in before the value, because a spin box limits a value to the range it has at
    // that time. An option missing from kRanges would be held at 0.
    s->setRange(min, max);
    s->setSuffix(suffix);
    s->setMinimumWidth(90);
    bind(section, key, label, s);
    // A value from the file outside the range shows at its nearest end.
    s->setValue(m_bound.back().loaded.toInt());
    return s;
}

QComboBox *TFset::addCombo(QWidget *parent, const char *section, const char *key, const QString &label,
                           const QList<QPair<QString, int>> &items) {
    auto *c = new QComboBox(parent);
    for (const auto &[text, value] : items)
        c->addItem(text, value);
    bind(section, key, label, c);
    const int v = m_bound.back().loaded.toInt();
    int i = c->findData(v);
    // A MinIconType of 3 matches neither 1 nor 6, so a third entry "3" is added and selected. The
    // value then equals the loaded one, and pressing OK leaves the setting as it was.
    if (i < 0) {
        c->addItem(QString::number(v), v); // kept as it is unless chosen otherwise
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
    return c;
}

QLineEdit *TFset::addEdit(QWidget *parent, const char *section, const char *key, const QString &label) {
    auto *e = new QLineEdit(parent);
    bind(section, key, label, e);
    e->setText(m_bound.back().loaded.toString());
    return e;
}

// Gives the control's present value in the type globalValue uses for the setting, so the two can
// be compared directly. Edit texts are trimmed.
QVariant TFset::controlValue(const Bound &b) const {
    if (auto *c = qobject_cast<QCheckBox *>(b.widget))
        return c->isChecked();
    if (auto *s = qobject_cast<QSpinBox *>(b.widget))
        return s->value();
    if (auto *c = qobject_cast<QComboBox *>(b.widget))
        return c->currentData().toInt();
    // The backup choice is bound to a plain holder widget that none of the casts match, so it is
    // told by its key, and the button group supplies the value.
    if (b.widget->objectName() == QLatin1String("Option"))
        return BakOptionGroup->checkedId();
    if (auto *e = qobject_cast<QLineEdit *>(b.widget))
        return e->text().trimmed();
    return {};
}

// This and the next three lookups return null if no control of that type carries the key, and the
// callers here use the result without a test.
QCheckBox *TFset::check(const QString &key) const {
    return findChild<QCheckBox *>(key);
}
QSpinBox *TFset::spin(const QString &key) const {
    return findChild<QSpinBox *>(key);
}
QComboBox *TFset::combo(const QString &key) const {
    return findChild<QComboBox *>(key);
}
QLineEdit *TFset::edit(const QString &key) const {
    return findChild<QLineEdit *>(key);
}

// ---- pages ----

QWidget *TFset::buildGeneralPage() {
    QVBoxLayout *v;
    QWidget *page = pageWidget(this, v);
    auto *start = group(QStringLiteral(" 启动 "), page);
    auto *sl = new QVBoxLayout(start);
    sl->addWidget(addCheck(start, "Others", "IsViewSplash", QStringLiteral("启动时显示欢迎画面")));
    sl->addWidget(addCheck(start, "Others", "IsMinToTaskbar", QStringLiteral("启动时最小化到系统托盘")));
    sl->addWidget(addCheck(start, "Others", "IsStartLoad", QStringLiteral("启动时载入全部联系人")));
    sl->addWidget(addCheck(start, "Others", "IsRunOne", QStringLiteral("只允许运行一个程序")));
    sl->addWidget(addCheck(start, "Others", "IsCheckUpdate", QStringLiteral("显示软件更新提示")));
    auto *sf = new QFormLayout;
    sf->addRow(
        QStringLiteral("启动时显示的页面："),
        addCombo(start, "View", "DefaultViewPage", QStringLiteral("启动时显示的页面"),
                 {{QStringLiteral("通讯录"), 0}, {QStringLiteral("日记"), 1}, {QStringLiteral("短信"), 2}}));
    sl->addLayout(sf);
    v->addWidget(start);

    auto *tray = group(QStringLiteral(" 窗口和托盘 "), page);
    auto *tl = new QVBoxLayout(tray);
    tl->addWidget(addCheck(tray, "Others", "IsMinIcon", QStringLiteral("最小化窗口时隐藏到系统托盘")));
    tl->addWidget(
        addCheck(tray, "Others", "IsShowMinIcon", QStringLiteral("点关闭按钮时询问是退出还是隐藏到托盘")));
    auto *tf = new QFormLayout;
    tf->addRow(QStringLiteral("不询问时点关闭按钮："),
               addCombo(tray, "Others", "MinIconType", QStringLiteral("不询问时点关闭按钮"),
                        {{QStringLiteral("退出程序"), 1}, {QStringLiteral("隐藏到系统托盘"), 6}}));
    tl->addLayout(tf);
    tl->addWidget(addCheck(tray, "Others", "IsViewSysNode", QStringLiteral("分组树中显示系统分组")));
    tl->addWidget(
        addCheck(tray, "Others", "UDiskSave", QStringLiteral("退出时不保存窗口布局（在U盘上使用时）")));
    auto *af = new QFormLayout;
    af->addRow(QStringLiteral("提示框自动关闭时间："),
               addSpin(tray, "Others", "DlgAutoCloseTime", QStringLiteral("提示框自动关闭时间"),
                       QStringLiteral(" 秒")));
    tl->addLayout(af);
    v->addWidget(tray);
    v->addStretch(1);
    return page;
}

QWidget *TFset::buildRemindPage() {
    QVBoxLayout *v;
    QWidget *page = pageWidget(this, v);
    auto *g = group(QStringLiteral(" 提醒 "), page);
    auto *gl = new QVBoxLayout(g);
    gl->addWidget(addCheck(g, "Others", "IsRemind", QStringLiteral("有提醒时自动打开提醒窗口")));
    gl->addWidget(addCheck(g, "Others", "cnBirthdayRemind", QStringLiteral("提醒农历生日")));
    gl->addWidget(addCheck(g, "Others", "RemindViewCnday", QStringLiteral("提醒窗口中显示农历生日页")));
    auto *f = new QFormLayout;
    // The suffix is display text; value() still returns the bare number that is saved.
    f->addRow(QStringLiteral("提前提醒天数："),
              addSpin(g, "Remind", "Birthday", QStringLiteral("提前提醒天数"), QStringLiteral(" 天")));
    f->addRow(QStringLiteral("联系记录提前提醒："),
              addSpin(g, "Others", "PMinute", QStringLiteral("联系记录提前提醒"), QStringLiteral(" 分钟")));
    f->addRow(QStringLiteral("提醒窗口首先显示："),
              addCombo(g, "Others", "RemindPageIndex", QStringLiteral("提醒窗口首先显示"),
                       {{QStringLiteral("生日提醒"), 0},
                        {QStringLiteral("纪念日提醒"), 1},
                        {QStringLiteral("到期联系"), 2},
                        {QStringLiteral("今日联系"), 3},
                        {QStringLiteral("农历生日"), 4}}));
    gl->addLayout(f);
    v->addWidget(g);

    auto *s = group(QStringLiteral(" 声音 "), page);
    auto *sl = new QVBoxLayout(s);
    sl->addWidget(addCheck(s, "Others", "IsWav", QStringLiteral("有提醒时播放声音")));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("声音文件："), s));
    row->addWidget(addEdit(s, "Others", "WavPath", QStringLiteral("声音文件")), 1);
    BtnWavBrowse = new QPushButton(QStringLiteral("浏览..."), s);
    BtnWavBrowse->setObjectName(QStringLiteral("BtnWavBrowse"));
    BtnWavPlay = new QPushButton(QStringLiteral("试听"), s);
    BtnWavPlay->setObjectName(QStringLiteral("BtnWavPlay"));
    row->addWidget(BtnWavBrowse);
    row->addWidget(BtnWavPlay);
    sl->addLayout(row);
    v->addWidget(s);

    auto *c = group(QStringLiteral(" 联系记录 "), page);
    auto *cl = new QHBoxLayout(c);
    auto *cn = new QLabel(QStringLiteral("已标记为处理过的联系记录不再提醒。"), c);
    cn->setWordWrap(true);
    cl->addWidget(cn, 1);
    BtnClearRemind = new QPushButton(QStringLiteral("全部重新提醒"), c);
    BtnClearRemind->setObjectName(QStringLiteral("BtnClearRemind"));
    cl->addWidget(BtnClearRemind);
    v->addWidget(c);
    v->addStretch(1);
    connect(BtnWavBrowse, &QPushButton::clicked, this, &TFset::BtnWavBrowseClick);
    connect(BtnWavPlay, &QPushButton::clicked, this, &TFset::BtnWavPlayClick);
    connect(BtnClearRemind, &QPushButton::clicked, this, &TFset::BtnClearRemindClick);
    // Keeps Enter for BtnOK: an auto-default button that has the focus would take it over.
    for (QPushButton *b : {BtnWavBrowse, BtnWavPlay, BtnClearRemind})
        b->setAutoDefault(false);
    return page;
}

QWidget *TFset::buildInputPage() {
    QVBoxLayout *v;
    QWidget *page = pageWidget(this, v);
    auto *g = group(QStringLiteral(" 录入检查 "), page);
    auto *gl = new QVBoxLayout(g);
    gl->addWidget(
        addCheck(g, "Others", "CheckSameName", QStringLiteral("输入姓名后检查是否已有同名的联系人")));
    gl->addWidget(
        addCheck(g, "Others", "CheckSameNumber", QStringLiteral("输入电话号码后检查号码是否已经存在")));
    gl->addWidget(addCheck(g, "Others", "CheckMobileValid", QStringLiteral("检查手机号码是否有效")));
    gl->addWidget(
        addCheck(g, "Others", "IsVMessage", QStringLiteral("检查结果用提示框显示（否则显示在状态栏）")));
    gl->addWidget(addCheck(g, "Others", "IsShowMsgSort", QStringLiteral("保存没有分组的联系人时提示")));
    gl->addWidget(addCheck(g, "Others", "IsShowMsgMob", QStringLiteral("用定时消息显示号码归属地")));
    v->addWidget(g);

    auto *a = group(QStringLiteral(" 自动编号 "), page);
    auto *f = new QFormLayout(a);
    QLineEdit *format = addEdit(a, "Others", "AutoIDFormat", QStringLiteral("编号格式"));
    f->addRow(QStringLiteral("编号格式："), format);
    QSpinBox *counter = addSpin(a, "Others", "AutoIDCount", QStringLiteral("当前编号"));
    f->addRow(QStringLiteral("当前编号："), counter);
    LabelAutoIDPreview = new QLabel(a);
    LabelAutoIDPreview->setObjectName(QStringLiteral("LabelAutoIDPreview"));
    f->addRow(QStringLiteral("下一个编号："), LabelAutoIDPreview);
    auto *hint = new QLabel(
        QStringLiteral("格式中的 %d 换成数字，%.4d 为四位数字（不足补零），如 A%.4d 得到 A0001。"), a);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    f->addRow(hint);
    v->addWidget(a);
    v->addStretch(1);
    // Connected after both boxes have their loaded values, so those do not trigger the preview,
    // and the direct call below shows it for the first time.
    connect(format, &QLineEdit::textChanged, this, &TFset::updateAutoIDPreview);
    connect(counter, &QSpinBox::valueChanged, this, &TFset::updateAutoIDPreview);
    updateAutoIDPreview();
    return page;
}

// Shows the number that follows the current one: with the counter at 0 and the format A%.4d the
// label reads A0001.
void TFset::updateAutoIDPreview() {
    LabelAutoIDPreview->setText(FormatAutoID(edit(QStringLiteral("AutoIDFormat"))->text(),
                                             spin(QStringLiteral("AutoIDCount"))->value() + 1));
}

QWidget *TFset::buildBackupPage() {
    QVBoxLayout *v;
    QWidget *page = pageWidget(this, v);
    auto *g = group(QStringLiteral(" 退出程序时 "), page);
    auto *gl = new QVBoxLayout(g);
    auto *holder = new QWidget(g);
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    BakOptionGroup = new QButtonGroup(holder);
    const QString texts[] = {QStringLiteral("自动备份数据库"), QStringLiteral("不备份数据库"),
                             QStringLiteral("询问是否备份数据库")};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texts[i], holder);
        r->setObjectName(QStringLiteral("RBtnBak%1").arg(i));
        // The button id is the stored value of the option, 0 for automatic backup, 1 for none and
        // 2 for asking, so the order of the texts matters.
        BakOptionGroup->addButton(r, i);
        hl->addWidget(r);
    }
    bind("DBAct", "Option", QStringLiteral("退出时备份"), holder);
    // A value outside 0 to 2 has no button, and button() would return null for it. A stored 5
    // selects button 2.
    const int option = qBound(0, m_bound.back().loaded.toInt(), 2);
    BakOptionGroup->button(option)->setChecked(true);
    gl->addWidget(holder);
    gl->addWidget(addCheck(g, "DBAct", "Compact", QStringLiteral("退出时压缩数据库")));
    v->addWidget(g);

    auto *b = group(QStringLiteral(" 自动备份 "), page);
    auto *f = new QFormLayout(b);
    auto *row = new QHBoxLayout;
    row->addWidget(addEdit(b, "DBAct", "BakPath", QStringLiteral("备份文件夹")), 1);
    BtnBakPath = new QPushButton(QStringLiteral("浏览..."), b);
    BtnBakPath->setObjectName(QStringLiteral("BtnBakPath"));
    BtnBakPath->setAutoDefault(false);
    row->addWidget(BtnBakPath);
    f->addRow(QStringLiteral("备份文件夹："), row);
    QSpinBox *number =
        addSpin(b, "DBAct", "BakNumber", QStringLiteral("保留备份个数"), QStringLiteral(" 个"));
    // Special text replaces the number at the spin box's minimum. It stands for 0 here because the
    // range of BakNumber starts at 0.
    number->setSpecialValueText(QStringLiteral("全部保留"));
    f->addRow(QStringLiteral("保留备份个数："), number);
    f->addRow(addCheck(b, "Others", "BakRemind", QStringLiteral("超过30天没有备份时提醒")));
    v->addWidget(b);
    v->addStretch(1);
    connect(BtnBakPath, &QPushButton::clicked, this, &TFset::BtnBakPathClick);
    return page;
}

// ---- buttons ----

void TFset::btnHelpClick() {
    ShowHelpTopic(QStringLiteral("Option.htm"));
}

void TFset::BtnWavBrowseClick() {
    QLineEdit *e = edit(QStringLiteral("WavPath"));
    // An unset chooser counts as a cancelled one: the path is empty and the box keeps its text.
    const QString chosen = WavFileChooser ? WavFileChooser(this, e->text()) : QString();
    if (!chosen.isEmpty())
        e->setText(programRelative(chosen));
}

void TFset::BtnWavPlayClick() {
    // Plays the file named in the box at this moment, so a sound can be tried before it is saved.
    const QString file = absoluteInProgram(edit(QStringLiteral("WavPath"))->text().trimmed());
    if (!PlayWaveFile(file))
        msgWarning(QStringLiteral("不能播放声音文件：") + QDir::toNativeSeparators(file));
}

void TFset::BtnBakPathClick() {
    QLineEdit *e = edit(QStringLiteral("BakPath"));
    const QString chosen = FolderChooser ? FolderChooser(this, e->text()) : QString();
    if (!chosen.isEmpty())
        e->setText(programRelative(chosen));
}

void TFset::BtnClearRemindClick() {
    // Takes effect at once instead of waiting for OK, so Cancel does not bring the old marks back.
    if (!m_viewOnly && TFremind::ResetAllContactReminders())
        msgInfo(QStringLiteral("全部联系记录已设为需要提醒。"));
}

// Finds the page that holds a control at any depth, so BtnOKClick can turn to it. For a control on
// none of the pages the current page stays.
int TFset::pageOf(QWidget *w) const {
    for (int i = 0; i < Pages->count(); ++i)
        if (Pages->widget(i)->isAncestorOf(w))
            return i;
    return Pages->currentIndex();
}

// Returns the first complaint about the text options, or an empty string. m_textPage is set ahead
// of each test, so that it names the right page when that test fails; after a pass its value means
// nothing.
QString TFset::checkTexts() {
    m_textPage = PageBackup;
    if (edit(QStringLiteral("BakPath"))->text().trimmed().isEmpty())
        return QStringLiteral("“备份文件夹”不能为空。");
    m_textPage = PageInput;
    const QString format = edit(QStringLiteral("AutoIDFormat"))->text().trimmed();
    // Formats 1 and 2 and compares the results: A%.4d gives A0001 and A0002, while a text with no
    // place for the number comes out the same both times and is refused.
    if (format.isEmpty() || FormatAutoID(format, 1) == FormatAutoID(format, 2))
        return QStringLiteral("“编号格式”中要有一个数字的位置（%d），如 A%.4d。");
    m_textPage = PageRemind;
    // An empty sound file is accepted as long as sounds are switched off.
    if (check(QStringLiteral("IsWav"))->isChecked() &&
        edit(QStringLiteral("WavPath"))->text().trimmed().isEmpty())
        return QStringLiteral("“声音文件”不能为空，或者不选“有提醒时播放声音”。");
    return {};
}

bool TFset::BtnOKClick() {
    // Tested here as well as by hiding the button, because the method can also be called directly.
    if (m_viewOnly)
        return false;
    auto refuse = [this](const QString &text, int page, QWidget *focus) {
        // The page is turned first, since a control on a hidden page cannot show the focus. The
        // focus is set after the message closes, so the user lands on the control in question. The
        // false result is passed on as the method's own.
        ListPages->setCurrentRow(page);
        msgWarning(text, QStringLiteral("选项"));
        if (focus)
            focus->setFocus();
        return false;
    };
    for (const Bound &b : m_bound) {
        if (!qobject_cast<QSpinBox *>(b.widget) && !qobject_cast<QComboBox *>(b.widget))
            continue;
        // A value kept as the file had it is no choice of the user's.
        const int value = controlValue(b).toInt();
        // This lets a combo entry that addCombo made for an odd stored value pass without a range
        // check.
        if (value == b.loaded.toInt())
            continue;
        const QString text = RangeMessage(b.key->section, b.key->key, b.label, value);
        if (!text.isEmpty())
            return refuse(text, pageOf(b.widget), b.widget);
    }
    QString text = checkTexts();
    if (!text.isEmpty())
        return refuse(text, m_textPage, nullptr);
    text = checkFields();
    if (!text.isEmpty())
        return refuse(text, PageFields, GridFields);
    QString error;
    // The fields are saved before any option, so if this fails, the globals and the ini file are
    // still untouched and the dialog stays open for another try.
    if (!saveFields(error)) {
        msgError(QStringLiteral("不能保存字段设置：") + error, QStringLiteral("选项"));
        return false;
    }

    IniFile ini(ConfigFilePath());
    m_changed.clear();
    for (const Bound &b : m_bound) {
        const QVariant now = controlValue(b);
        // Unchanged options are not written. When the two types differ, the texts decide, so a
        // loaded 5 and an entered "5" count as equal.
        if (now == b.loaded || (now.typeId() != b.loaded.typeId() && now.toString() == b.loaded.toString()))
            continue;
        // The running program gets the value here, ahead of the file. That is why a failed
        // updateFile below leads to a warning and the dialog still closes as accepted.
        setGlobal(*b.key, now);
        WriteSetting(ini, b.key->section, b.key->key, now);
        m_changed << b.key->key;
    }
    const int tab = PageSearchTabs->currentIndex();
    // The search tab is no bound control, so its index is compared, stored and reported separately
    // from the loop.
    if (tab != m_searchTabLoaded) {
        FindViewCode = static_cast<qint16>(tab);
        WriteSetting(ini, QStringLiteral("FindView"), QStringLiteral("Code"), tab);
        m_changed << QStringLiteral("Code");
    }
    if (!ini.updateFile())
        msgWarning(QStringLiteral("不能写入配置文件：") + QDir::toNativeSeparators(ini.path()) +
                       QStringLiteral("\n选项只在这次运行中有效。"),
                   QStringLiteral("选项"));
    accept();
    return true;
}

} // namespace qv
