/*
 * Drives the import wizard's dialog, seven pages from the file format to the writing itself, shown
 * one at a time in a stack. Next asks pageChanging first, which loads the file, checks the
 * mapping, fills the record lists or demands a ticked class; a refusal keeps the page. Spreadsheet
 * and text sources take the pages in order, while vCard files jump from page 1 to 5 and back. The
 * pages share m_kind, m_table, m_mapping and the check boxes read by rules(). Reaching page 6
 * starts runImport, during which writeStep keeps events flowing and m_writing and m_abort decide
 * what the buttons do.
 */
#include "Uxinput.h"

#include "ModalHook.h"
#include "Msg.h"
#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"
#include "Uclass.h"
#include "Udm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

// Heading texts of one page, held as UTF-8 literals; showPage turns them into QString with
// fromUtf8.
struct PageText {
    const char *title;
    const char *hint;
};
// Indexed by page number, so the order must match the addWidget calls in buildPages. The page
// moves also use plain numbers (1, 5, 6), so inserting a page means changing showPage,
// BtnNextClick, BtnPrevClick and pageChanging along with this table.
const PageText kPages[TFxinput::kPageCount] = {
    {"选择格式", "请选择要导入的文件格式"},
    {"选择文件", "请点击浏览选择要导入的文件"},
    {"映射字段", "请使用鼠标左键选中左边列表中的字段名拖拉至右边相对应的字段名下。"},
    {"检查重复", "请选择是否要进行检查重复操作，如检查可按字段名来检查（可多选）"},
    {"选择导入或者更新", "请选择对应要导入的记录名，打勾为导入。重复信息可按规格更新或追加"},
    {"选择分组名称", "请选择是要进行自动分组或者指定某一分组。自动分组需要原文件有分组名"},
    {"导入操作", "请等待操作完成，如发生异常不能正确导入请检查文件格式"},
};

// The Parts' texts keep their Windows line breaks; labels want "\n".
QString lines(const QString &text) {
    // The pair "\r\n" has to go first: replacing single "\r" first would turn each Windows break
    // into two line feeds. "a\r\nb\rc" becomes "a\nb\nc".
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Indexed, like kFileNotes, by the row of ListBoxFile, which is also the value cast to ImportKind.
// Three entries match the row check 0 to 2 in ListBoxFileClick.
const char *const kKindNotes[3] = {
    "Microsoft Excel 97-2003 工作簿文件(*.xls)。\n将读取工作簿中第一个工作表的内容：第一行为字段名，"
    "以下每一行为一条记录。",
    "以逗号分隔的文本文件(*.csv, *.txt)，如 Outlook、Foxmail 等邮件程序导出的联系人文件。\n"
    "第一行为字段名，以下每一行为一条记录。",
    "vCard 名片文件(*.vcf)，如手机助手、Outlook 等程序导出的联系人文件。\n"
    "名片中的姓名、电话、地址、单位、电子邮箱、生日、分组等内容将导入到对应的字段中。",
};
const char *const kFileNotes[3] = {
    "请选择Excel格式(*.xls)的文件。\r\n工作簿第一个工作表的第一行必须是字段名（如“姓名”、“手机”），"
    "从第二行开始每行为一条记录。",
    "请选择以逗号分隔的文本文件(*.csv或*.txt)。\r\n文件第一行必须是字段名，从第二行开始每行为一条记录，"
    "各字段之间用逗号分隔。",
    "请选择vCard格式的文件,此文件为多项联系人集合在一个文件。\r\n也可以是单独的一个vCard文件",
};

// "text|pattern|text|pattern" as QFileDialog wants it.
QString qtFilter(const QString &filter) {
    // Texts and patterns alternate, so the loop steps by two and drops a trailing text that has no
    // pattern. "vCard File(*.vcf)|*.vcf" gives "vCard File (*.vcf)", since the text already names
    // its pattern and just lacks the space.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        // QFileDialog takes the pattern from the last parentheses of an entry, so a text without
        // its pattern gets it appended: "文本文件(以逗号分隔)" with "*.txt" ends in " (*.txt)". Without
        // this the words in the first parentheses would be taken for the pattern.
        if (!text.contains(parts[i + 1]))
            text += QStringLiteral(" (%1)").arg(parts[i + 1]);
        else if (!text.contains(QLatin1String(" (")))
            text.replace(QLatin1Char('('), QStringLiteral(" ("));
        out << text;
    }
    return out.join(QStringLiteral(";;"));
}

// The default extension is left unnamed because this dialog has no use for it; the parameter stays
// so that the signature fits FileChooser. A cancelled dialog returns an empty string, which
// BtnBrowseClick takes as "keep the file chosen before".
QString defaultFileChooser(QWidget *parent, const QString &filter, const QString &) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), QString(), qtFilter(filter));
}

// Item data roles that tie a widget row back to the data behind it. RoleIndex holds an index into
// the external fields in ListViewOld but into the local fields in ListViewNew; RoleRow is a data
// row of m_table, RoleClass a class ID.
enum { RoleIndex = Qt::UserRole, RoleRow = Qt::UserRole + 1, RoleClass = Qt::UserRole + 2 };

// The two mapping lists: an item dragged from the other list is dropped onto an item of this one.
class MapTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Called by dropEvent; target is null when the drop landed on empty space below the items. The
    // mapping page sets one handler per list, and that handler changes the mapping, not the
    // widget.
    std::function<void(QTreeWidgetItem *dragged, QTreeWidgetItem *target)> onDrop;

protected:
    // The enter event has to be accepted too, or Qt sends this widget no move and drop events for
    // the drag. QDragEnterEvent derives from QDragMoveEvent, so one helper serves both.
    void dragEnterEvent(QDragEnterEvent *e) override { acceptFromOther(e); }
    void dragMoveEvent(QDragMoveEvent *e) override { acceptFromOther(e); }
    // The base class version is not called, so Qt inserts no item of its own. A source that is no
    // QTreeWidget, such as a drag from another program, fails the cast and is ignored, as is a
    // drop on the same list.
    void dropEvent(QDropEvent *e) override {
        auto *from = qobject_cast<QTreeWidget *>(e->source());
        if (!from || from == this) {
            e->ignore();
            return;
        }
        // A copy, so the source list does not remove the dragged row itself: both lists are rebuilt
        // from the mapping once the drag is over.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // With single selection the row being dragged is the source list's current item, so the
        // mime data need not be decoded. The drop position is in viewport coordinates, which is
        // what itemAt expects.
        QTreeWidgetItem *dragged = from->currentItem();
        QTreeWidgetItem *target = itemAt(e->position().toPoint());
        if (onDrop && dragged)
            onDrop(dragged, target);
    }

private:
    void acceptFromOther(QDragMoveEvent *e) {
        if (e->source() && e->source() != this) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
    }
};

// Returns the base type although the object is a MapTreeWidget; buildMapPage relies on that when
// it casts back with static_cast to set onDrop. Building one of the lists in another way would
// make that cast invalid.
QTreeWidget *makeMapList(QWidget *parent, const QString &name, const QStringList &headers) {
    auto *w = new MapTreeWidget(parent);
    w->setObjectName(name);
    w->setHeaderLabels(headers);
    w->setRootIsDecorated(false);
    w->setAlternatingRowColors(true);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setDragEnabled(true);
    w->setAcceptDrops(true);
    w->setDragDropMode(QAbstractItemView::DragDrop);
    w->setDefaultDropAction(Qt::CopyAction);
    w->setDropIndicatorShown(true);
    w->header()->setStretchLastSection(true);
    return w;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so a focused one would take the Enter key.
    // Switching that off leaves Enter to BtnNext, which buildPages makes the default button.
    b->setAutoDefault(false);
    return b;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = {}) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

QCheckBox *makeCheck(QWidget *parent, const QString &name, const QString &text, bool checked = false) {
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QRadioButton *makeRadio(QWidget *parent, const QString &name, const QString &text, bool checked = false) {
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

} // namespace

// A replaceable hook for picking the file, given parent, filter and default extension.
// BtnBrowseClick treats an empty function like a cancelled dialog.
std::function<QString(QWidget *, const QString &, const QString &)> TFxinput::FileChooser =
    defaultFileChooser;

// Without a connection of its own the wizard falls back to the global ADOConn. That can be null as
// well, which is why loadSource, fillRecordLists, loadClassTree and runImport test m_conn before
// using it.
TFxinput::TFxinput(QWidget *parent, db::Connection *conn) : QDialog(parent), m_conn(conn ? conn : ADOConn) {
    setObjectName(QStringLiteral("Fxinput"));
    setWindowTitle(QStringLiteral("导入向导"));
    setModal(true);
    buildPages();
    resize(640, 480);
    // Must come after buildPages: the row change runs ListBoxFileClick, which writes LabelFileNote
    // on the second page, and that label does not exist while the first page is being built. The
    // direct call below sets the kind and texts without depending on the signal.
    ListBoxFile->setCurrentRow(0);
    ListBoxFileClick(0);
    showPage(0);
}

TFxinput::~TFxinput() = default;

// ---- building ----

void TFxinput::buildPages() {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header strip: step title and hint on the gradient, step counter on the right.
    auto *header = new GradientBox(this);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(68);
    auto *hl = new QGridLayout(header);
    hl->setContentsMargins(18, 10, 18, 8);
    hl->setHorizontalSpacing(12);
    Label1 = makeLabel(header, QStringLiteral("Label1"));
    QFont tf = Label1->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    Label1->setFont(tf);
    Label2 = makeLabel(header, QStringLiteral("Label2"));
    Label2->setContentsMargins(14, 0, 0, 0);
    Label3 = makeLabel(header, QStringLiteral("Label3"));
    Label3->setWordWrap(false);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label3->setStyleSheet(QStringLiteral("color: #4a6a94;"));
    hl->addWidget(Label1, 0, 0);
    hl->addWidget(Label3, 0, 1);
    hl->addWidget(Label2, 1, 0, 1, 2);
    hl->setColumnStretch(0, 1);
    root->addWidget(header);
    auto *line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    root->addWidget(line1);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The order of these calls gives the page numbers used by showPage and by the index into
    // kPages.
    Pages->addWidget(buildSourcePage());
    Pages->addWidget(buildFilePage());
    Pages->addWidget(buildMapPage());
    Pages->addWidget(buildDuplicatePage());
    Pages->addWidget(buildSelectPage());
    Pages->addWidget(buildClassPage());
    Pages->addWidget(buildFinishPage());
    root->addWidget(Pages, 1);

    auto *line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    root->addWidget(line2);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 10, 14, 12);
    BtnHelp = makeButton(this, QStringLiteral("BtnHelp"), QStringLiteral("帮助(&H)"));
    BtnPrev = makeButton(this, QStringLiteral("BtnPrev"), QStringLiteral("上一步(&B)"));
    BtnNext = makeButton(this, QStringLiteral("BtnNext"), QStringLiteral("下一步(&N)"));
    BtnClose = makeButton(this, QStringLiteral("BtnClose"), QStringLiteral("关闭(&C)"));
    BtnNext->setDefault(true);
    buttons->addWidget(BtnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BtnPrev);
    buttons->addSpacing(6);
    buttons->addWidget(BtnNext);
    buttons->addSpacing(12);
    buttons->addWidget(BtnClose);
    root->addLayout(buttons);

    // All four buttons lead to methods of this class. Closing goes through BtnCloseClick to
    // reject(), the same path that Escape takes, so one place decides whether a running import may
    // be interrupted.
    connect(BtnHelp, &QPushButton::clicked, this, &TFxinput::BtnHelpClick);
    InstallHelpKey(this, QStringLiteral("Input.htm"));
    connect(BtnPrev, &QPushButton::clicked, this, &TFxinput::BtnPrevClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFxinput::BtnNextClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFxinput::BtnCloseClick);
}

QWidget *TFxinput::buildSourcePage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(24, 16, 24, 12);
    l->addWidget(new QLabel(QStringLiteral("文件格式："), page));
    ListBoxFile = new QListWidget(page);
    ListBoxFile->setObjectName(QStringLiteral("ListBoxFile"));
    // The row number is cast to ImportKind in ListBoxFileClick, so these items, the icons below
    // and both note tables must keep the order of that enum.
    ListBoxFile->addItems({QStringLiteral("导入Mircosoft Excel文件"),
                           QStringLiteral("导入文本文件(以逗号分隔)"), QStringLiteral("导入vCard文件")});
    const std::pair<const char *, QStyle::StandardPixmap> icons[] = {
        {"x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
        {"text-x-generic", QStyle::SP_FileIcon},
        {"x-office-address-book", QStyle::SP_FileDialogInfoView}};
    for (int i = 0; i < ListBoxFile->count(); ++i) {
        // Takes the desktop theme's icon where it exists and otherwise the style's standard icon.
        // Width 0 in the size hint leaves the width to the list; the height of 30 feeds the fixed
        // height below, 3 * 30 + 8 = 98 pixels, so the three rows fit without scrolling.
        ListBoxFile->item(i)->setIcon(
            QIcon::fromTheme(QLatin1String(icons[i].first), style()->standardIcon(icons[i].second)));
        ListBoxFile->item(i)->setSizeHint(QSize(0, 30));
    }
    ListBoxFile->setIconSize(QSize(20, 20));
    ListBoxFile->setFixedHeight(3 * 30 + 8);
    l->addWidget(ListBoxFile);
    l->addSpacing(8);
    auto *box = new QGroupBox(QStringLiteral("说明"), page);
    auto *bl = new QVBoxLayout(box);
    LabelKindNote = makeLabel(box, QStringLiteral("LabelKindNote"));
    LabelKindNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelKindNote->setMinimumHeight(60);
    bl->addWidget(LabelKindNote);
    l->addWidget(box);
    l->addStretch(1);
    connect(ListBoxFile, &QListWidget::currentRowChanged, this, &TFxinput::ListBoxFileClick);
    return page;
}

QWidget *TFxinput::buildFilePage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(24, 16, 24, 12);
    l->addWidget(new QLabel(QStringLiteral("要导入的文件："), page));
    auto *row = new QHBoxLayout;
    EditFile = new QLineEdit(page);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    // The path is changed by BtnBrowseClick, not by typing. BtnNextClick therefore tests for an
    // empty text alone, and the loaders report a file they can't use.
    EditFile->setReadOnly(true);
    BtnBrowse = makeButton(page, QStringLiteral("BtnBrowse"), QStringLiteral("浏览(&R)..."));
    row->addWidget(EditFile, 1);
    row->addWidget(BtnBrowse);
    l->addLayout(row);
    l->addSpacing(10);
    auto *box = new QGroupBox(QStringLiteral("文件说明"), page);
    auto *bl = new QVBoxLayout(box);
    LabelFileNote = makeLabel(box, QStringLiteral("LabelFileNote"));
    LabelFileNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelFileNote->setMinimumHeight(60);
    bl->addWidget(LabelFileNote);
    l->addWidget(box);
    l->addStretch(1);
    connect(BtnBrowse, &QPushButton::clicked, this, &TFxinput::BtnBrowseClick);
    return page;
}

QWidget *TFxinput::buildMapPage() {
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    l->setContentsMargins(18, 12, 18, 8);
    l->addWidget(new QLabel(QStringLiteral("文件中的字段："), page), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("本地字段："), page), 0, 1);
    ListViewOld =
        makeMapList(page, QStringLiteral("ListViewOld"), {QStringLiteral("字段名"), QStringLiteral("列号")});
    ListViewNew = makeMapList(page, QStringLiteral("ListViewNew"),
                              {QStringLiteral("本地字段名"), QStringLiteral("映射字段名"),
                               QStringLiteral("列号"), QStringLiteral("字段")});
    // The hidden fourth column carries the database field name that refreshMapLists puts into each
    // row; the user sees the display name in the first column.
    ListViewNew->setColumnHidden(3, true);
    ListViewOld->setColumnWidth(0, 130);
    ListViewNew->setColumnWidth(0, 110);
    ListViewNew->setColumnWidth(1, 120);
    l->addWidget(ListViewOld, 1, 0);
    l->addWidget(ListViewNew, 1, 1);
    l->setColumnStretch(0, 5);
    l->setColumnStretch(1, 7);
    auto *row = new QHBoxLayout;
    BtnAutoMap = makeButton(page, QStringLiteral("BtnAutoMap"), QStringLiteral("自动映射"));
    BtnUnmap = makeButton(page, QStringLiteral("BtnUnmap"), QStringLiteral("取消映射"));
    BtnDemo = makeButton(page, QStringLiteral("BtnDemo"), QStringLiteral("查看演示"));
    row->addWidget(BtnAutoMap);
    row->addWidget(BtnUnmap);
    row->addStretch(1);
    row->addWidget(BtnDemo);
    l->addLayout(row, 2, 0, 1, 2);

    // Dropping a file field on a local field maps the two. The dragged item comes from
    // ListViewOld, so its RoleIndex is an external index, while the target's is a local one; a
    // drop on empty space names no local field and changes nothing.
    static_cast<MapTreeWidget *>(ListViewNew)->onDrop = [this](QTreeWidgetItem *dragged,
                                                               QTreeWidgetItem *target) {
        if (!target)
            return;
        const int ext = dragged->data(0, RoleIndex).toInt();
        const int local = target->data(0, RoleIndex).toInt();
        m_mapping.map(ext, local);
        // The drop handler runs inside the source list's drag loop. Rebuilding at once would
        // delete items the view is still working with, so the refresh waits for the next turn of
        // the event loop.
        QTimer::singleShot(0, this, &TFxinput::refreshMapLists);
    };
    // Dragging back to the file's list removes a mapping. Here the dragged item comes from
    // ListViewNew, so its RoleIndex is the local index that unmap takes, and the place of the drop
    // doesn't matter.
    static_cast<MapTreeWidget *>(ListViewOld)->onDrop = [this](QTreeWidgetItem *dragged, QTreeWidgetItem *) {
        m_mapping.unmap(dragged->data(0, RoleIndex).toInt());
        QTimer::singleShot(0, this, &TFxinput::refreshMapLists);
    };
    connect(BtnAutoMap, &QPushButton::clicked, this, &TFxinput::BtnAutoMapClick);
    connect(BtnUnmap, &QPushButton::clicked, this, &TFxinput::BtnUnmapClick);
    connect(BtnDemo, &QPushButton::clicked, this, &TFxinput::BtnDemoClick);
    return page;
}

QWidget *TFxinput::buildDuplicatePage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(24, 12, 24, 8);
    auto *rulesBox = new QGroupBox(QStringLiteral("检查重复的字段"), page);
    auto *rl = new QGridLayout(rulesBox);
    CBEmail = makeCheck(rulesBox, QStringLiteral("CBEmail"), QStringLiteral("电子邮箱"));
    CBMobileTel = makeCheck(rulesBox, QStringLiteral("CBMobileTel"), QStringLiteral("移动电话"));
    CBCOTel = makeCheck(rulesBox, QStringLiteral("CBCOTel"), QStringLiteral("办公电话"));
    CBClientName = makeCheck(rulesBox, QStringLiteral("CBClientName"), QStringLiteral("姓   名"), true);
    CBCOName = makeCheck(rulesBox, QStringLiteral("CBCOName"), QStringLiteral("单位名称"));
    CBCOAddress = makeCheck(rulesBox, QStringLiteral("CBCOAddress"), QStringLiteral("单位地址"));
    const QCheckBox *order[] = {CBEmail, CBMobileTel, CBCOTel, CBClientName, CBCOName, CBCOAddress};
    // Fills two rows of three: i = 4, CBCOName, lands in row 1, column 1. CBNoCheck then takes the
    // whole of row 2. This is display order; the link from box to KeyField is made in rules() and
    // again in showPage.
    for (int i = 0; i < 6; ++i)
        rl->addWidget(const_cast<QCheckBox *>(order[i]), i / 3, i % 3);
    CBNoCheck = makeCheck(rulesBox, QStringLiteral("CBNoCheck"), QStringLiteral("不检测并导入全部记录"));
    rl->addWidget(CBNoCheck, 2, 0, 1, 3);
    l->addWidget(rulesBox);

    auto *modeBox = new QGroupBox(QStringLiteral("重复记录的处理"), page);
    auto *ml = new QGridLayout(modeBox);
    RBUpdate = makeRadio(modeBox, QStringLiteral("RBUpdate"), QStringLiteral("更新成导入内容"), true);
    RBAppend = makeRadio(modeBox, QStringLiteral("RBAppend"), QStringLiteral("追加到原记录中"));
    auto *group = new QButtonGroup(modeBox);
    group->addButton(RBUpdate);
    group->addButton(RBAppend);
    ml->addWidget(RBUpdate, 0, 0);
    ml->addWidget(RBAppend, 1, 0);
    auto *example = new QGridLayout;
    example->setHorizontalSpacing(18);
    auto bold = [](QLabel *lab) {
        QFont f = lab->font();
        f.setBold(true);
        lab->setFont(f);
        return lab;
    };
    example->addWidget(bold(new QLabel(QStringLiteral("原有记录"), modeBox)), 0, 0);
    example->addWidget(bold(new QLabel(QStringLiteral("导入记录"), modeBox)), 0, 1);
    example->addWidget(bold(new QLabel(QStringLiteral("结果"), modeBox)), 0, 2);
    example->addWidget(new QLabel(QStringLiteral("A,B\n(0571,6666)"), modeBox), 1, 0);
    example->addWidget(new QLabel(QStringLiteral("A,C\n(0571,8888)"), modeBox), 1, 1);
    LabelModeResult = makeLabel(modeBox, QStringLiteral("LabelModeResult"));
    LabelModeResult->setWordWrap(false);
    LabelModeResult->setStyleSheet(QStringLiteral("color: #1d5fa8;"));
    example->addWidget(LabelModeResult, 1, 2);
    ml->setColumnMinimumWidth(0, 150);
    ml->addLayout(example, 0, 1, 2, 1);
    ml->setColumnStretch(1, 1);
    LabelModeNote =
        makeLabel(modeBox, QStringLiteral("LabelModeNote"), QStringLiteral("注:以小写逗号为分隔符"));
    LabelModeNote->setStyleSheet(QStringLiteral("color: gray;"));
    ml->addWidget(LabelModeNote, 2, 0, 1, 2);
    l->addWidget(modeBox);
    l->addStretch(1);
    // One connection is enough: the two radio buttons exclude each other, so choosing either one
    // toggles RBUpdate. The direct call afterwards fills the label for the initial state, which
    // emits no signal.
    connect(RBUpdate, &QRadioButton::toggled, this, &TFxinput::updateModeText);
    updateModeText();
    return page;
}

QWidget *TFxinput::buildSelectPage() {
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    l->setContentsMargins(18, 10, 18, 8);
    // Builds one half of the page and stores the new widgets in the members passed by reference,
    // so both lists get the same layout and buttons. Column 0 holds the new records, column 1 the
    // duplicates.
    auto column = [&](int col, QLabel *&label, const QString &labelName, QListWidget *&list,
                      const QString &listName, QPushButton *&all, const QString &allName, QPushButton *&none,
                      const QString &noneName) {
        label = makeLabel(page, labelName);
        list = new QListWidget(page);
        list->setObjectName(listName);
        // Lets the view measure one item instead of all of them, which matters when a file brings
        // thousands of rows.
        list->setUniformItemSizes(true);
        all = makeButton(page, allName, QStringLiteral("全部选择"));
        none = makeButton(page, noneName, QStringLiteral("全部取消"));
        auto *row = new QHBoxLayout;
        row->addWidget(all);
        row->addWidget(none);
        row->addStretch(1);
        l->addWidget(label, 0, col);
        l->addWidget(list, 1, col);
        l->addLayout(row, 2, col);
        // Captures the list pointer by value, since the click handlers holding this lambda run
        // long after column has returned.
        auto setAll = [list](bool on) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        };
        connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
        connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    };
    column(0, LabelNewRecord, QStringLiteral("LabelNewRecord"), CListBoxNewRecord,
           QStringLiteral("CListBoxNewRecord"), BtnNewAll, QStringLiteral("BtnNewAll"), BtnNewNone,
           QStringLiteral("BtnNewNone"));
    column(1, LabelReportRecord, QStringLiteral("LabelReportRecord"), CListBoxReportRecord,
           QStringLiteral("CListBoxReportRecord"), BtnReportAll, QStringLiteral("BtnReportAll"),
           BtnReportNone, QStringLiteral("BtnReportNone"));
    LabelNewRecord->setText(QStringLiteral("无重复的记录 (%1)").arg(0));
    LabelReportRecord->setText(QStringLiteral("重复的记录 (%1)").arg(0));
    return page;
}

QWidget *TFxinput::buildClassPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(24, 12, 24, 8);
    RBAutoSort =
        makeRadio(page, QStringLiteral("RBAutoSort"), QStringLiteral("按导入文件分组名自动添加"), true);
    RBSelectSort =
        makeRadio(page, QStringLiteral("RBSelectSort"), QStringLiteral("全部记录导入到指定分组下"));
    auto *group = new QButtonGroup(page);
    group->addButton(RBAutoSort);
    group->addButton(RBSelectSort);
    l->addWidget(RBAutoSort);
    l->addWidget(RBSelectSort);
    CheckTVSort = new QTreeWidget(page);
    CheckTVSort->setObjectName(QStringLiteral("CheckTVSort"));
    CheckTVSort->setHeaderHidden(true);
    auto *indent = new QHBoxLayout;
    indent->setContentsMargins(22, 0, 0, 0);
    indent->addWidget(CheckTVSort);
    l->addLayout(indent, 1);
    LabelVCardRules = makeLabel(page, QStringLiteral("LabelVCardRules"));
    LabelVCardRules->setStyleSheet(QStringLiteral("color: #555;"));
    l->addWidget(LabelVCardRules);
    connect(RBAutoSort, &QRadioButton::toggled, this, &TFxinput::updateClassMode);
    // Fires for changes of an item's check state and keeps the tree at one ticked class;
    // loadClassTree blocks it while filling.
    connect(CheckTVSort, &QTreeWidget::itemChanged, this, &TFxinput::CheckTVSortChanged);
    updateClassMode();
    return page;
}

QWidget *TFxinput::buildFinishPage() {
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(32, 24, 32, 12);
    LabelFinish = makeLabel(page, QStringLiteral("LabelFinish"));
    QFont f = LabelFinish->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    LabelFinish->setFont(f);
    l->addWidget(LabelFinish);
    l->addSpacing(12);
    GaugeF = new QProgressBar(page);
    GaugeF->setObjectName(QStringLiteral("GaugeF"));
    GaugeF->setValue(0);
    l->addWidget(GaugeF);
    LabelResult = makeLabel(page, QStringLiteral("LabelResult"));
    l->addWidget(LabelResult);
    l->addStretch(1);
    auto *row = new QHBoxLayout;
    BtnAddPinyin = makeButton(page, QStringLiteral("BtnAddPinyin"), QStringLiteral("自动添加姓名首字拼音"));
    // Stays hidden until an import has gone through to the end; runImport hides it again at the
    // start of each run.
    BtnAddPinyin->setVisible(false);
    row->addStretch(1);
    row->addWidget(BtnAddPinyin);
    l->addLayout(row);
    connect(BtnAddPinyin, &QPushButton::clicked, this, &TFxinput::BtnAddPinyinClick);
    return page;
}

// ---- page 0 and 1 ----

void TFxinput::ListBoxFileClick(int row) {
    // A list without a current row reports -1, which must not reach the cast or the note tables.
    if (row < 0 || row > 2)
        return;
    m_kind = static_cast<ImportKind>(row);
    switch (m_kind) {
    case ImportKind::Sheet:
        // The filter is in "text|pattern" pairs, which qtFilter converts when the default chooser
        // is used. A FileChooser put in its place gets this raw form.
        m_filter = QStringLiteral("Microsoft Office Excel (*.xls)|*.xls");
        m_defaultExt = QStringLiteral(".xls");
        break;
    case ImportKind::Text:
        m_filter = QStringLiteral("Microsoft Exchange(*.csv)|*.csv|文本文件(以逗号分隔)|*.txt");
        m_defaultExt = QStringLiteral(".csv");
        break;
    case ImportKind::VCard:
        m_filter = QStringLiteral("vCard File(*.vcf)|*.vcf");
        m_defaultExt = QString();
        break;
    }
    LabelKindNote->setText(QString::fromUtf8(kKindNotes[row]));
    LabelFileNote->setText(lines(QString::fromUtf8(kFileNotes[row])));
}

void TFxinput::BtnBrowseClick() {
    const QString file = FileChooser ? FileChooser(this, m_filter, m_defaultExt) : QString();
    if (!file.isEmpty())
        EditFile->setText(file);
}

// ---- page moves ----

void TFxinput::showPage(int page) {
    // Switches the view without checking anything; the callers have asked pageChanging or are
    // going back. The counter is one-based, so page 0 reads as step 1. Both buttons also depend on
    // m_writing, so a move can't begin while rows are being written.
    m_page = page;
    Pages->setCurrentIndex(page);
    Label1->setText(QString::fromUtf8(kPages[page].title));
    Label2->setText(QString::fromUtf8(kPages[page].hint));
    Label3->setText(QStringLiteral("第%1步/共%2步").arg(page + 1).arg(kPageCount));
    BtnPrev->setEnabled(page > 0 && !m_writing);
    BtnNext->setEnabled(page < kPageCount - 1 && !m_writing);
    if (page == 5) {
        const bool vcard = m_kind == ImportKind::VCard;
        LabelVCardRules->setVisible(vcard);
        if (vcard) {
            // vCard files skip page 3, so the user is told here which rules apply. They come from
            // the same check boxes: the name alone by default, or whatever was ticked if page 3
            // was visited earlier for another format.
            const DuplicateRules r = rules();
            QStringList names;
            const std::pair<KeyField, QCheckBox *> boxes[] = {
                {KeyEmail, CBEmail},           {KeyMobileTel, CBMobileTel}, {KeyCOTel, CBCOTel},
                {KeyClientName, CBClientName}, {KeyCOName, CBCOName},       {KeyCOAddress, CBCOAddress}};
            // simplified() shrinks the padding to one space and remove() takes that too, so the
            // caption "姓   名" is listed as "姓名".
            for (const auto &[k, box] : boxes)
                if (r[k])
                    names << box->text().simplified().remove(QLatin1Char(' '));
            LabelVCardRules->setText(
                r.noCheck || names.isEmpty()
                    ? QStringLiteral("vCard文件不检查重复，全部名片作为新记录导入。")
                    : QStringLiteral("vCard文件按以下字段检查重复：%1。重复的名片将更新原记录。")
                          .arg(names.join(QStringLiteral("、"))));
        }
        // The tree is read when the page is first shown and kept while it has entries, so a ticked
        // class survives moving back and forth. An empty tree, for instance after a failed read,
        // is tried again on the next visit.
        if (CheckTVSort->topLevelItemCount() == 0)
            loadClassTree();
    }
}

void TFxinput::BtnNextClick() {
    if (m_page >= kPageCount - 1 || m_writing)
        return;
    int target = m_page + 1;
    if (m_page == 1) {
        if (EditFile->text().isEmpty()) {
            msgBox(QStringLiteral("请点击浏览按钮，选择文件！"), QString(), MsgIcon::Information);
            return;
        }
        if (m_kind == ImportKind::VCard)
            target = 5;
    }
    // The check runs before the page changes, so a refused step leaves the user where the problem
    // can be corrected.
    if (!pageChanging(m_page, target))
        return;
    // The last page must be on screen first, because runImport returns only when the writing has
    // ended. Its texts and gauge then show the progress.
    showPage(target);
    if (target == 6)
        runImport();
}

void TFxinput::BtnPrevClick() {
    if (m_page <= 0 || m_writing)
        return;
    // Mirrors the jump in BtnNextClick: a vCard import goes from page 5 straight back to the file
    // page, as pages 2 to 4 were not filled for it.
    int target = m_page - 1;
    if (m_page == 5 && m_kind == ImportKind::VCard)
        target = 1;
    if (m_page == 6) {
        // Back from a failed import: the rows can be chosen again.
        GaugeF->setValue(0);
        LabelResult->clear();
    }
    showPage(target);
}

bool TFxinput::pageChanging(int oldPage, int newPage) {
    // Each pair of pages stands for work the next page depends on, and false keeps the old page.
    // Going from 4 to 5 needs nothing and falls through to true, and so does 5 to 6 when classes
    // are assigned automatically. BtnPrevClick doesn't come through here.
    if (oldPage == 1 && newPage == 2)
        return loadSource();
    if (oldPage == 1 && newPage == 5) {
        // A vCard file is not parsed at this point: its encoding is looked at, and the cards are
        // read when runImport hands the path to ImportVCardFile.
        DetectFileEncoding(EditFile->text(), m_hasBOM, m_isUnicode);
        return true;
    }
    if (oldPage == 2 && newPage == 3)
        return checkNameMapping();
    if (oldPage == 3 && newPage == 4) {
        fillRecordLists();
        return true;
    }
    if (oldPage == 5 && newPage == 6 && RBSelectSort->isChecked() && checkedClassID() < 0) {
        msgBox(QStringLiteral("请在列表中勾选要导入到的分组！"), QStringLiteral("系统提示"),
               MsgIcon::Information);
        return false;
    }
    return true;
}

// Reads the whole file into m_table and hands its header to the mapping. This happens on every
// step from page 1 to 2, so going back and choosing another file replaces the earlier rows.
bool TFxinput::loadSource() {
    const QString file = EditFile->text();
    QString error;
    bool ok = true;
    if (m_kind == ImportKind::Sheet) {
        ok = LoadXlsFile(file, m_table, error);
    } else {
        ParseCSVFile(file, m_table);
    }
    // ParseCSVFile reports no error of its own here, so a missing header line is what marks an
    // unusable text file. The same test covers a workbook that loads but has an empty first sheet.
    if (ok && m_table.header.empty())
        error = QStringLiteral("文件中没有找到字段名（第一行），请检查文件格式！");
    if (!error.isEmpty()) {
        m_table.clear();
        msgBox(error, QStringLiteral("系统提示"), MsgIcon::Warning);
        return false;
    }
    try {
        // The local field names are read from the database once; later files find locals() filled
        // and reuse it. Without a connection the read is skipped.
        if (m_mapping.locals().empty() && m_conn)
            m_mapping.loadLocalFields(*m_conn);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("不能读取字段名表：%1").arg(QString::fromUtf8(e.what())),
               QStringLiteral("系统提示"), MsgIcon::Warning);
        return false;
    }
    m_mapping.setExternalFields(m_table.header);
    refreshMapLists();
    return true;
}

bool TFxinput::checkNameMapping() {
    // A negative column means that no file field is mapped to the name. The name is required
    // because FindDuplicates takes just the rows with a non-empty name cell, and fillRecordLists
    // shows that cell as the text of each entry.
    if (m_mapping.keyColumn(KeyClientName) < 0) {
        msgBox(QStringLiteral("姓名必须为相应的映射字段名，请按上一步进行映射。"), QStringLiteral("系统提示"),
               MsgIcon::Question);
        return false;
    }
    return true;
}

// Reads the check boxes afresh on each call, so the duplicate search, the vCard note and the
// import follow the same settings. For tables they can't drift apart: page 3 is left forwards
// through fillRecordLists, which searches again.
DuplicateRules TFxinput::rules() const {
    DuplicateRules r;
    r[KeyEmail] = CBEmail->isChecked();
    r[KeyMobileTel] = CBMobileTel->isChecked();
    r[KeyCOTel] = CBCOTel->isChecked();
    r[KeyClientName] = CBClientName->isChecked();
    r[KeyCOName] = CBCOName->isChecked();
    r[KeyCOAddress] = CBCOAddress->isChecked();
    r.noCheck = CBNoCheck->isChecked();
    return r;
}

void TFxinput::fillRecordLists() {
    // Stays empty when there is no connection or the search fails, so both lists are cleared and
    // their counts show 0 instead of keeping results from an earlier search.
    DuplicateLists lists;
    try {
        if (m_conn)
            lists = FindDuplicates(*m_conn, m_table, m_mapping, rules());
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("检查重复记录时出错：%1").arg(QString::fromUtf8(e.what())),
               QStringLiteral("系统提示"), MsgIcon::Warning);
    }
    const int nameColumn = m_mapping.keyColumn(KeyClientName);
    auto fill = [&](QListWidget *list, const std::vector<int> &rows, bool checked) {
        // Repainting is off while the rows go in, as a large file would otherwise trigger updates
        // for each added item. Refilling discards the ticks set before.
        list->setUpdatesEnabled(false);
        list->clear();
        for (int r : rows) {
            auto *item = new QListWidgetItem(m_table.cell(r, nameColumn).trimmed());
            // Ties the entry to its row in m_table. Names may repeat, so runImport goes by this
            // index and not by the text.
            item->setData(RoleRow, r);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            list->addItem(item);
        }
        list->setUpdatesEnabled(true);
    };
    // New rows are ticked for import; duplicates wait for the user's choice.
    fill(CListBoxNewRecord, lists.newRows, true);
    fill(CListBoxReportRecord, lists.duplicateRows, false);
    LabelNewRecord->setText(QStringLiteral("无重复的记录 (%1)").arg(lists.newRows.size()));
    LabelReportRecord->setText(QStringLiteral("重复的记录 (%1)").arg(lists.duplicateRows.size()));
}

// ---- mapping page ----

void TFxinput::refreshMapLists() {
    // Rebuilds both lists from m_mapping, the one place where the mapping is kept. A file field is
    // listed on the left while unmapped; once mapped it appears beside its local field on the
    // right, in blue.
    ListViewOld->clear();
    for (int e : m_mapping.unmappedExternals()) {
        const ImportField &f = m_mapping.externals()[static_cast<size_t>(e)];
        auto *item =
            new QTreeWidgetItem(ListViewOld, {f.caption, QString::number(f.column + m_table.columnBase)});
        item->setData(0, RoleIndex, e);
    }
    ListViewNew->clear();
    const auto &locals = m_mapping.locals();
    for (int i = 0; i < static_cast<int>(locals.size()); ++i) {
        const LocalField &l = locals[static_cast<size_t>(i)];
        QStringList cols{l.displayName, QString(), QString(), l.field};
        if (l.mapped >= 0) {
            const ImportField &f = m_mapping.externals()[static_cast<size_t>(l.mapped)];
            cols[1] = f.caption;
            cols[2] = QString::number(f.column + m_table.columnBase);
        }
        auto *item = new QTreeWidgetItem(ListViewNew, cols);
        item->setData(0, RoleIndex, i);
        if (l.mapped >= 0)
            for (int c = 0; c < 3; ++c)
                item->setForeground(c, QColor(0x1d, 0x5f, 0xa8));
    }
}

// Does by row numbers what a drop does with the mouse. A row outside either list gives a null item
// and is ignored. No drag is running here, so the lists can be rebuilt at once.
void TFxinput::DropOnNew(int oldRow, int newRow) {
    QTreeWidgetItem *from = ListViewOld->topLevelItem(oldRow);
    QTreeWidgetItem *to = ListViewNew->topLevelItem(newRow);
    if (!from || !to)
        return;
    m_mapping.map(from->data(0, RoleIndex).toInt(), to->data(0, RoleIndex).toInt());
    refreshMapLists();
}

void TFxinput::DropOnOld(int newRow) {
    if (QTreeWidgetItem *item = ListViewNew->topLevelItem(newRow)) {
        m_mapping.unmap(item->data(0, RoleIndex).toInt());
        refreshMapLists();
    }
}

void TFxinput::BtnAutoMapClick() {
    m_mapping.autoMap();
    refreshMapLists();
}

void TFxinput::BtnUnmapClick() {
    m_mapping.unmapAll();
    refreshMapLists();
}

void TFxinput::BtnDemoClick() {
    // Joined without a separator, so AppPath has to end with one. When the animation is not
    // installed, the help page is opened instead.
    const QString picture = AppPath + QStringLiteral("syspic/fieldMap.gif");
    if (!QFileInfo(picture).isFile()) {
        ShellOpen(FieldMapHelpURL);
        return;
    }
    QDialog demo(this);
    demo.setObjectName(QStringLiteral("FieldMapDemo"));
    demo.setWindowTitle(QStringLiteral("查看演示"));
    demo.setFixedSize(436, 340);
    demo.setAutoFillBackground(true);
    QPalette pal = demo.palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    demo.setPalette(pal);
    auto *picLabel = new QLabel(&demo);
    picLabel->setAlignment(Qt::AlignCenter);
    // Owned by the label, and through it by the dialog on the stack, so the animation ends when
    // this method returns.
    auto *movie = new QMovie(picture, QByteArray(), picLabel);
    picLabel->setMovie(movie);
    movie->start();
    auto *close = new QPushButton(QStringLiteral("关闭"), &demo);
    close->setFixedSize(BtnDemo->size());
    close->move(demo.width() - close->width() - 20, demo.height() - close->height() - 20);
    // The picture gets the space above the button less a gap of 8. With a button 24 high, its top
    // is at 340 - 24 - 20 = 296 and the picture area is 288 high.
    picLabel->setGeometry(0, 0, demo.width(), close->y() - 8);
    connect(close, &QPushButton::clicked, &demo, &QDialog::accept);
    execModal(&demo);
}

// ---- duplicate and class pages ----

void TFxinput::updateModeText() {
    // Shows the two sample records under the chosen mode. Updating replaces the stored value;
    // appending adds the parts not there yet, so "0571,6666" with "0571,8888" gives
    // "0571,6666,8888" and 0571 is not repeated.
    LabelModeResult->setText(RBUpdate->isChecked() ? QStringLiteral("A,C\n(0571,8888)")
                                                   : QStringLiteral("A,B,C\n(0571,6666,8888)"));
}

void TFxinput::updateClassMode() {
    CheckTVSort->setEnabled(RBSelectSort->isChecked());
}

void TFxinput::loadClassTree() {
    CheckTVSort->clear();
    if (!m_conn)
        return;
    // Setting check states on new items would emit itemChanged for each of them; the blocker holds
    // until the method returns.
    QSignalBlocker block(CheckTVSort);
    QSet<int> seen; // a damaged PID chain must not loop
    // A std::function because the lambda calls itself for the children. An ID goes into seen
    // before its children are read, so a class that turns up again is skipped and the recursion
    // ends when no new ID is found.
    std::function<void(int, QTreeWidgetItem *)> add = [&](int pid, QTreeWidgetItem *parent) {
        for (const ClassRow &c : ReadClassChildren(*m_conn, pid, RightsLevel)) {
            if (seen.contains(c.ID))
                continue;
            seen.insert(c.ID);
            auto *item = parent ? new QTreeWidgetItem(parent, {c.Caption})
                                : new QTreeWidgetItem(CheckTVSort, {c.Caption});
            item->setData(0, RoleClass, c.ID);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(0, Qt::Unchecked);
            add(c.ID, item);
        }
    };
    try {
        // A failed read keeps the classes added up to that point, and the message tells the user
        // why the tree may be incomplete.
        add(kRootClassID, nullptr);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("不能读取分组：%1").arg(QString::fromUtf8(e.what())),
               QStringLiteral("系统提示"), MsgIcon::Warning);
    }
    CheckTVSort->expandAll();
}

void TFxinput::CheckTVSortChanged(QTreeWidgetItem *item) {
    // Unticking needs no action. It can leave the tree without a ticked class, which pageChanging
    // catches before the import starts.
    if (item->checkState(0) != Qt::Checked)
        return;
    // One class at a time.
    QSignalBlocker block(CheckTVSort);
    // Clearing the others would call this handler again for each item, hence the blocker. The item
    // just ticked is left out, so the latest choice wins.
    for (QTreeWidgetItemIterator it(CheckTVSort); *it; ++it)
        if (*it != item)
            (*it)->setCheckState(0, Qt::Unchecked);
}

// Returns the first ticked class in tree order, or -1 for none; CheckTVSortChanged sees to it that
// there is at most one.
int TFxinput::checkedClassID() const {
    for (QTreeWidgetItemIterator it(CheckTVSort); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            return (*it)->data(0, RoleClass).toInt();
    return -1;
}

// ---- writing ----

bool TFxinput::writeStep(int done, int total) {
    // Runs for every row, before the time check, so the hook sees each step even when the gauge
    // and the event loop are skipped.
    if (OnWriteStep)
        OnWriteStep();
    // Keep the window alive (and "中止操作" clickable) without paying for it on every row: the gauge
    // repaints itself on every change of its value, which costs more than writing a row.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Events are handled at most about every 50 ms, apart from the first row, which updates the
    // gauge at once. The user's abort is noticed at the next such moment, not necessarily at the
    // next row.
    if (now - m_lastEvents >= 50 || done == 1) {
        m_lastEvents = now;
        if (total > 0) {
            GaugeF->setMaximum(total);
            GaugeF->setValue(done);
        } else {
            // A total of 0 means the number of cards is unknown, so the gauge cycles instead of
            // filling: card 25 shows 25 % 11 = 3 out of 10.
            GaugeF->setMaximum(10);
            GaugeF->setValue(done % 11); // 1 to 10, then 0 again
        }
        // Clicks are delivered here, in the middle of the import. reject() may therefore run
        // inside this call and set m_abort, which the return value then passes to the writer.
        QCoreApplication::processEvents();
    }
    return !m_abort;
}

void TFxinput::runImport() {
    LabelFinish->setText(lines(QStringLiteral("导入数据需要花几分钟时间\r请耐心等待!")));
    LabelResult->clear();
    GaugeF->setMaximum(100);
    GaugeF->setValue(0);
    BtnAddPinyin->setVisible(false);
    BtnClose->setText(QStringLiteral("中止操作(&T)"));
    // Must be set before the first event is handled: it makes Next and Previous do nothing and
    // turns closing into the question about aborting. Each way out of this method has to clear it,
    // or the wizard could no longer be closed.
    m_writing = true;
    m_abort = false;
    BtnPrev->setEnabled(false);
    BtnNext->setEnabled(false);
    m_lastEvents = QDateTime::currentMSecsSinceEpoch();
    // Paired with the restore after the import call. No branch in between returns, and the two
    // writers are declared not to raise, so the busy cursor can't be left behind.
    QApplication::setOverrideCursor(Qt::BusyCursor);

    const auto progress = [this](int done, int total) { return writeStep(done, total); };
    if (!m_conn) {
        m_result = ImportResult();
        m_result.ok = false;
        m_result.error = QStringLiteral("数据库没有连接");
    } else if (m_kind == ImportKind::VCard) {
        m_result = ImportVCardFile(*m_conn, EditFile->text(), rules(), progress);
    } else {
        // Turns the ticks into row indexes of m_table, in list order. Reading them up front means
        // the writer works on plain vectors and doesn't touch the widgets.
        auto checkedRows = [](QListWidget *list) {
            std::vector<int> rows;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked)
                    rows.push_back(list->item(i)->data(RoleRow).toInt());
            return rows;
        };
        m_result =
            ImportTableRows(*m_conn, m_table, m_mapping, rules(),
                            RBAppend->isChecked() ? DuplicateMode::Append : DuplicateMode::Update,
                            checkedRows(CListBoxNewRecord), checkedRows(CListBoxReportRecord), progress);
    }
    QApplication::restoreOverrideCursor();
    // Stays true once a run has added or updated something, even if a later run fails or changes
    // nothing. Rows kept after an abort count too, since an aborted run is still ok.
    m_imported = m_imported || (m_result.ok && m_result.added + m_result.updated > 0);

    // A failed import was rolled back, so nothing needs undoing here. Previous is enabled again so
    // that the user can change the choices and come back, which starts a new run.
    if (!m_result.ok) {
        m_writing = false;
        BtnClose->setText(QStringLiteral("关闭(&C)"));
        GaugeF->setValue(0);
        LabelFinish->setText(QStringLiteral("导入没有完成，数据库没有任何改变。"));
        LabelResult->setText(m_result.error);
        BtnPrev->setEnabled(true);
        msgBox(QStringLiteral("导入数据失败，数据库没有任何改变。\r\n\r\n%1").arg(m_result.error),
               QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    GaugeF->setMaximum(100);
    GaugeF->setValue(100);
    QString counts =
        QStringLiteral("成功导入 %1 条记录,更新了 %2 条记录").arg(m_result.added).arg(m_result.updated);
    // Counts ticked duplicates whose stored row had disappeared between the check on page 3 and
    // the writing.
    if (m_result.notFound > 0)
        counts += QStringLiteral("；%1 条重复记录在数据库中已找不到，没有更新").arg(m_result.notFound);
    LabelResult->setText(counts);
    if (m_kind == ImportKind::VCard)
        msgBox(
            QStringLiteral("成功导入 %1 条记录,更新了 %2 条记录").arg(m_result.added).arg(m_result.updated),
            QString(), MsgIcon::Information);
    // Rows written before the abort stay, but they get no class. m_writing is cleared and the base
    // class's reject called directly, because the user has already confirmed and should not be
    // asked again.
    if (m_result.aborted) {
        m_writing = false;
        QDialog::reject();
        return;
    }

    // Classes for the rows just marked with IsSelect.
    if (RBAutoSort->isChecked()) {
        if (OnAutoAddSort)
            OnAutoAddSort();
    } else {
        QString message;
        GaugeF->setValue(0);
        // pageChanging has made sure that a class is ticked. The assignment is a transaction of
        // its own: stopping or failing undoes the class links but keeps the imported rows. A stop
        // closes the wizard, while another failure shows its message and goes on to the normal
        // ending.
        if (!AssignClassToSelected(*m_conn, checkedClassID(), message, progress)) {
            if (m_abort) {
                m_writing = false;
                QDialog::reject();
                return;
            }
            msgBox(QStringLiteral("导入的记录没有加入到分组中：%1").arg(message), QStringLiteral("系统提示"),
                   MsgIcon::Warning);
        }
        GaugeF->setMaximum(100);
        GaugeF->setValue(100);
    }
    // Previous and Next remain disabled after success, since nothing here enables them again; the
    // same rows can't be sent a second time by stepping back.
    m_writing = false;
    LabelFinish->setText(QStringLiteral("已经完成数据的导入!"));
    BtnAddPinyin->setVisible(true);
    BtnClose->setText(QStringLiteral("关闭(&C)"));
}

void TFxinput::BtnAddPinyinClick() {
    // The work is done by the hook; without one the button has no effect.
    if (OnCheckPinyin)
        OnCheckPinyin();
}

// ---- closing and help ----

void TFxinput::BtnCloseClick() {
    reject();
}

void TFxinput::reject() {
    // Reached from the close button, Escape and the window's own close box. During an import the
    // click arrives through processEvents in writeStep, so the writing waits while the question is
    // open and continues if the answer is no. On yes just the flag is set, because closing here
    // would pull the dialog away under runImport.
    if (m_writing) {
        // The writing loop sees the flag between two rows and closes the wizard itself.
        if (msgBox(QStringLiteral("系统没有完成工作,确定在中断操作吗?\r\n\r\n注意:"
                                  "如果是导入现在中断则不能加入到选中的分组中!"),
                   QStringLiteral("系统提示"), MsgIcon::Warning, MsgYes | MsgNo, MsgNo) == MsgYes)
            m_abort = true;
        return;
    }
    QDialog::reject();
}

void TFxinput::BtnHelpClick() {
    ShowHelpTopic(QStringLiteral("Input.htm"));
}

} // namespace qv
