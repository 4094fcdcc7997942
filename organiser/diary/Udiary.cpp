// The diary page: its controls, the day tree and calendar, the entry list, the editor and its format
// bar, private entries, the default font, and the save, delete and search commands.
#include "Udiary.h"

#include "ModalHook.h"
#include "Msg.h"
#include "Shell.h"
#include "UFCale.h"
#include "Udm.h"
#include "Usettings.h"

#include <QBuffer>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {
namespace {

// List rows in lvDiary carry kIdRole; items of the day tree carry the other two. A year or month
// item has only kPartRole and a day item only kDayRole, so a click handler can tell a day from its
// parents by whether the date is valid.
constexpr int kIdRole = Qt::UserRole;
constexpr int kDayRole = Qt::UserRole + 1;  // a day item's date
constexpr int kPartRole = Qt::UserRole + 2; // a year or month item's number
// Pictures wider than this are scaled down as they go in: the page stays readable and the row small.
constexpr int kMaxImageWidth = 800;

// The action is also added to owner itself, not just to a tool bar, because a shortcut limited to
// a widget and its children is matched against the widgets the action belongs to. Without a tip
// the visible text serves as the tool tip.
QAction *newAction(QWidget *owner, const char *name, const QString &text, const QString &tip = {}) {
    auto *a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(tip.isEmpty() ? text : tip);
    owner->addAction(a);
    return a;
}

// The password and hint of a private entry, asked twice.
class TFdiaryPass : public QDialog {
public:
    // The caller runs the dialog modally and reads EdtPass and EdtHint after it was accepted. The
    // OK button goes through btnYesClick instead of straight to accept, so an accepted dialog
    // holds a non-empty password that was typed the same way twice.
    explicit TFdiaryPass(QWidget *parent) : QDialog(parent) {
        setObjectName(QStringLiteral("FdiaryPass"));
        setWindowTitle(QStringLiteral("设置日记密码"));
        auto *form = new QFormLayout(this);
        EdtPass = new QLineEdit(this);
        EdtPass->setObjectName(QStringLiteral("EdtPass"));
        EdtPass->setEchoMode(QLineEdit::Password);
        EdtPass2 = new QLineEdit(this);
        EdtPass2->setObjectName(QStringLiteral("EdtPass2"));
        EdtPass2->setEchoMode(QLineEdit::Password);
        EdtHint = new QLineEdit(this);
        EdtHint->setObjectName(QStringLiteral("EdtHint"));
        form->addRow(QStringLiteral("密    码："), EdtPass);
        form->addRow(QStringLiteral("确认密码："), EdtPass2);
        form->addRow(QStringLiteral("密码提示："), EdtHint);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("确定(&A)"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { btnYesClick(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // The password is compared exactly as typed, spaces included: "abc" and "abc " count as
    // different. The hint is not checked, so it may stay empty. On a mismatch both password boxes
    // are emptied, as the hidden text gives no clue which one was mistyped, while the hint is
    // kept.
    void btnYesClick() {
        if (EdtPass->text().isEmpty()) {
            msgWarning(QStringLiteral("请输入密码！"), QStringLiteral("提示"));
            return;
        }
        if (EdtPass->text() != EdtPass2->text()) {
            msgWarning(QStringLiteral("两次输入的密码不同，\r\n请重新输入！"), QStringLiteral("提示"));
            EdtPass->clear();
            EdtPass2->clear();
            return;
        }
        accept();
    }
    QLineEdit *EdtPass, *EdtPass2, *EdtHint;
};

} // namespace

// ======== editor ========

TDiaryEdit::TDiaryEdit(QWidget *parent) : QTextEdit(parent) {
    setAcceptRichText(true);
}

// Puts the picture at the cursor with its whole content as its name. toHtml writes that name out
// as the image source, so saving the HTML saves the picture too. A null image is ignored. A
// 2400x1200 picture goes in as 800x400, as scaledToWidth keeps the proportions, and one of 640
// pixels stays as it is.
void TDiaryEdit::InsertImage(const QImage &source) {
    if (source.isNull())
        return;
    const QImage image = source.width() > kMaxImageWidth
                             ? source.scaledToWidth(kMaxImageWidth, Qt::SmoothTransformation)
                             : source;
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    const QString name = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    // Registers the decoded picture under the very URL used as its name, so the document can draw
    // it at once without decoding the base64 text again through loadResource.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(image.width());
    f.setHeight(image.height());
    textCursor().insertImage(f);
}

// Returns false when the file cannot be read as a picture. The picture button turns that into a
// message, while insertFromMimeData uses it to decide whether a dropped file was handled.
bool TDiaryEdit::InsertImageFile(const QString &path) {
    QImageReader reader(path);
    // Must be set before read: photos often store their rotation as a tag beside the pixels. It is
    // applied here because the PNG made in InsertImage is written from the pixels alone.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    InsertImage(image);
    return true;
}

// Has to accept the kinds that insertFromMimeData handles beyond those of QTextEdit. The editor
// asks here first, and a refused drop or paste does not get as far as the insertion.
bool TDiaryEdit::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasImage() || source->hasUrls() || QTextEdit::canInsertFromMimeData(source);
}

// Tries the richest form first: a bitmap, then local picture files, then HTML, then whatever
// QTextEdit makes of the rest. The order matters because one clipboard often offers several forms
// of the same content, and the first that fits ends the search.
void TDiaryEdit::insertFromMimeData(const QMimeData *source) {
    if (source->hasImage()) {
        InsertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    if (source->hasUrls()) {
        // InsertImageFile stands to the left of the || so that it runs for each local file even
        // after one has succeeded. With a.png, b.txt and c.png both pictures go in and b.txt is
        // passed over. If no file was a readable picture, any stays false and the data is tried as
        // HTML or plain text below.
        bool any = false;
        for (const QUrl &u : source->urls())
            if (u.isLocalFile())
                any = InsertImageFile(u.toLocalFile()) || any;
        if (any)
            return;
    }
    // Pasted pages may point at pictures elsewhere: only their text and formats are taken, never a
    // reference the entry cannot carry.
    if (source->hasHtml()) {
        // The HTML is parsed in a scratch document first, so that unwanted pictures can be taken
        // out before any of it reaches the entry.
        QTextDocument doc;
        doc.setHtml(source->html());
        // Positions are collected first and the text removed afterwards, since editing the
        // document during the walk would upset the block and fragment iterators.
        QList<std::pair<int, int>> foreign;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (frag.charFormat().isImageFormat() &&
                    !frag.charFormat().toImageFormat().name().startsWith(QLatin1String("data:")))
                    foreign.append({frag.position(), frag.length()});
            }
        // Removal runs from the last position to the first, so that the positions still to come
        // stay valid. With pictures at 3 and 10, removing the one at 3 first would move the other
        // to 9 and the wrong character would be deleted.
        for (auto it = foreign.crbegin(); it != foreign.crend(); ++it) {
            QTextCursor c(&doc);
            c.setPosition(it->first);
            c.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        textCursor().insertFragment(QTextDocumentFragment(&doc));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// The document asks here for a picture it does not hold yet, as happens after setHtml with a
// stored entry. This is the reading side of InsertImage: the name is taken apart and the picture
// rebuilt from it.
QVariant TDiaryEdit::loadResource(int type, const QUrl &name) {
    // Pictures live in the page as data: URLs; nothing is fetched from elsewhere.
    if (type == QTextDocument::ImageResource) {
        const QString s = name.toString();
        // The part before the first comma describes the data and the part after it is the data.
        // For "data:image/png;base64,iVBO" the comma is at index 21, the 21 characters before it
        // end in ";base64", and decoding starts at index 22.
        const int comma = s.indexOf(QLatin1Char(','));
        if (s.startsWith(QLatin1String("data:image/")) && comma > 0 &&
            s.left(comma).endsWith(QLatin1String(";base64"))) {
            QImage image;
            image.loadFromData(QByteArray::fromBase64(s.mid(comma + 1).toLatin1()));
            return image;
        }
        return {};
    }
    return QTextEdit::loadResource(type, name);
}

// ======== page ========

TFdiary::TFdiary(QWidget *parent) : QWidget(parent) {
    // The build order is fixed: buildRight inserts undo and redo into the bar that buildToolBar
    // made, and the settings below need the editor, the tree and the action to exist. The lists
    // are not filled here; RefreshDiary does that.
    setObjectName(QStringLiteral("Fdiary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    buildToolBar();
    layout->addWidget(tbDiary);

    SplitterDiary = new QSplitter(Qt::Horizontal, this);
    SplitterDiary->setObjectName(QStringLiteral("SplitterDiary"));
    SplitterDiary->setChildrenCollapsible(false);
    layout->addWidget(SplitterDiary, 1);
    // Being created with the splitter as parent adds the two panes to it in this order, which
    // makes the left one index 0 and the right one index 1. With stretch 0 and 1, extra window
    // width goes to the editor.
    auto *left = new QWidget(SplitterDiary);
    auto *right = new QWidget(SplitterDiary);
    buildLeft(left);
    buildRight(right);
    SplitterDiary->setStretchFactor(0, 0);
    SplitterDiary->setStretchFactor(1, 1);
    SplitterDiary->setSizes({230, 560});

    // The settings this page keeps in Config.ini.
    IniFile ini(ConfigFilePath());
    const QString fontText =
        ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("DiaryFontStr")).toString();
    // Starts from the editor's present default font. If the setting is empty or fromString cannot
    // read it, that font simply stays in use.
    QFont font = RichEditDiary->document()->defaultFont();
    if (!fontText.isEmpty() && font.fromString(fontText))
        RichEditDiary->document()->setDefaultFont(font);
    const bool tree = ReadSetting(ini, QStringLiteral("Others"), QStringLiteral("IsViewDayTree")).toBool();
    actViewDayTree->setChecked(tree);
    // Needed beside setChecked: the action starts unchecked, so a stored false changes nothing,
    // sends no toggled signal and would leave the tree showing.
    VSTreeDay->setVisible(tree);

    // Brings the page to its state without an entry, and through applyCommandState greys the
    // commands that need one.
    clearEditor();
    m_day = QDate::currentDate();
}

// Creates the page's own commands and the search box. The bar is only made here; the constructor
// puts it in the layout.
void TFdiary::buildToolBar() {
    tbDiary = new QToolBar(QStringLiteral("日记工具栏"), this);
    tbDiary->setObjectName(QStringLiteral("tbDiary"));
    tbDiary->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actDiaryNew = newAction(this, "actDiaryNew", QStringLiteral("新建"), QStringLiteral("新建日记 (Alt+N)"));
    actDiaryNew->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
    actDiarySave =
        newAction(this, "actDiarySave", QStringLiteral("保存"), QStringLiteral("保存日记 (Alt+S)"));
    actDiarySave->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    actDiaryDelete =
        newAction(this, "actDiaryDelete", QStringLiteral("删除"), QStringLiteral("删除当前日记"));
    actDiarySafe = newAction(this, "actDiarySafe", QStringLiteral("加密"), QStringLiteral("设置日记密码"));
    actDiarySafe->setCheckable(true);
    actDiaryRange =
        newAction(this, "actDiaryRange", QStringLiteral("查看权限"), QStringLiteral("修改日记的查看权限"));
    actDiaryFont =
        newAction(this, "actDiaryFont", QStringLiteral("默认字体"), QStringLiteral("设置日记的默认字体"));
    actViewDayTree =
        newAction(this, "actViewDayTree", QStringLiteral("日期树"), QStringLiteral("显示/隐藏日期树"));
    actViewDayTree->setCheckable(true);
    actDiaryHelp = newAction(this, "actDiaryHelp", QStringLiteral("帮助"));
    actDiaryHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Limits these shortcuts to when the focus is in the page or one of its children, so that F1
    // or Alt+S pressed elsewhere in the window does not act on the diary.
    for (QAction *a : {actDiaryNew, actDiarySave, actDiaryDelete, actDiarySafe, actDiaryRange, actDiaryFont,
                       actViewDayTree, actDiaryHelp})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tbDiary->addAction(actDiaryNew);
    tbDiary->addAction(actDiarySave);
    tbDiary->addAction(actDiaryDelete);
    tbDiary->addSeparator();
    tbDiary->addAction(actDiarySafe);
    tbDiary->addAction(actDiaryRange);
    tbDiary->addAction(actDiaryFont);
    tbDiary->addAction(actViewDayTree);
    tbDiary->addSeparator();
    tbDiary->addWidget(new QLabel(QStringLiteral(" 查找："), tbDiary));
    EdtDiarySeach = new QLineEdit(tbDiary);
    EdtDiarySeach->setObjectName(QStringLiteral("EdtDiarySeach"));
    EdtDiarySeach->setPlaceholderText(QStringLiteral("主题或内容，回车查找"));
    EdtDiarySeach->setClearButtonEnabled(true);
    EdtDiarySeach->setMaximumWidth(220);
    tbDiary->addWidget(EdtDiarySeach);
    tbDiary->addSeparator();
    tbDiary->addAction(actDiaryHelp);

    connect(actDiaryNew, &QAction::triggered, this, [this] { actDiaryNewExecute(); });
    connect(actDiarySave, &QAction::triggered, this, [this] { actDiarySaveExecute(); });
    connect(actDiaryDelete, &QAction::triggered, this, [this] { actDiaryDeleteExecute(); });
    // Connected to triggered, not toggled: showEntry, clearEditor and others call setChecked to
    // mirror the entry's state, and with toggled that would open the password dialog or remove the
    // password. triggered comes only from the user's click.
    connect(actDiarySafe, &QAction::triggered, this, [this](bool on) { actDiarySafeExecute(on); });
    connect(actDiaryRange, &QAction::triggered, this, [this] { actDiaryRangeExecute(); });
    connect(actDiaryFont, &QAction::triggered, this, [this] { actDiaryFontExecute(); });
    // Here toggled is used, so that the tree follows the action whether the user or the code
    // changes it.
    connect(actViewDayTree, &QAction::toggled, this, [this](bool on) { SetDayTreeVisible(on); });
    connect(actDiaryHelp, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Diary.htm")); });
    connect(EdtDiarySeach, &QLineEdit::returnPressed, this,
            [this] { SearchDiaryText(EdtDiarySeach->text()); });
    // Emptying the box, also by its clear button, ends a search and returns to the day shown
    // before it. The m_search test keeps the day from being loaded again when text was typed but
    // never searched for.
    connect(EdtDiarySeach, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty() && !m_search.isEmpty())
            SelectDay(m_day);
    });
}

// Builds the three ways to reach an entry: day tree, calendar and list. Tree and calendar both
// lead to SelectDay, which fills the list; a click in the list opens the entry.
void TFdiary::buildLeft(QWidget *left) {
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    VSTreeDay = new QTreeWidget(left);
    VSTreeDay->setObjectName(QStringLiteral("VSTreeDay"));
    VSTreeDay->setHeaderHidden(true);
    l->addWidget(VSTreeDay, 2);
    FDiaryCale = new TFCale(left);
    FDiaryCale->setObjectName(QStringLiteral("FDiaryCale"));
    FDiaryCale->ApplyMainWindowSettings();
    FDiaryCale->setMinimumHeight(kFXCaleHeight);
    FDiaryCale->setMaximumHeight(kFXCaleHeight + 20);
    l->addWidget(FDiaryCale);
    LblDiaryList = new QLabel(left);
    LblDiaryList->setObjectName(QStringLiteral("LblDiaryList"));
    l->addWidget(LblDiaryList);
    lvDiary = new QListWidget(left);
    lvDiary->setObjectName(QStringLiteral("lvDiary"));
    l->addWidget(lvDiary, 3);

    // Year and month items hold no date, so toDate gives an invalid one and a click on them loads
    // nothing.
    connect(VSTreeDay, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QDate d = item->data(0, kDayRole).toDate();
        if (d.isValid())
            SelectDay(d);
    });
    // SelectDay sets the calendar itself. Without the m_loading test that change would come back
    // here and start SelectDay a second time.
    connect(FDiaryCale->LCalendar, &ThvCalendar::OnChange, this, [this] {
        if (!m_loading)
            SelectDay(DateOfSerial(FDiaryCale->LCalendar->Date()));
    });
    // A click on the entry that is already open is ignored. Opening it again would ask about its
    // unsaved changes and replace the text in the editor.
    connect(lvDiary, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QString id = item->data(kIdRole).toString();
        if (!m_entry || m_entry->ID != id)
            OpenEntry(id);
    });
}

// Builds the entry's fields, the format bar and a stack of two pages: the editor, and the password
// panel shown in its place while a private entry is locked. buildToolBar must have run, since undo
// and redo go into its bar.
void TFdiary::buildRight(QWidget *right) {
    auto *l = new QVBoxLayout(right);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto *head = new QWidget(right);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(new QLabel(QStringLiteral("主题："), head));
    EdtSubject = new QLineEdit(head);
    EdtSubject->setObjectName(QStringLiteral("EdtSubject"));
    EdtSubject->setMaxLength(255);
    hl->addWidget(EdtSubject, 1);
    // The second row: weather, mood, class and time.
    auto *head2 = new QWidget(right);
    auto *hl2 = new QHBoxLayout(head2);
    hl2->setContentsMargins(0, 0, 0, 0);
    // From here hl stands for the second row. The controls below name head as their parent, but
    // adding them to this layout moves them to head2.
    hl = hl2;
    hl->addWidget(new QLabel(QStringLiteral("天气："), head));
    cbWeather = new QComboBox(head);
    cbWeather->setObjectName(QStringLiteral("cbWeather"));
    // The index is what gets stored, so the box must list the names in exactly the order of
    // DiaryWeatherNames. Mood and class are stored as text instead, which is why those two boxes
    // can be editable and take the user's own words.
    cbWeather->addItems(DiaryWeatherNames());
    hl->addWidget(cbWeather);
    hl->addWidget(new QLabel(QStringLiteral("心情："), head));
    cbMode = new QComboBox(head);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->setEditable(true);
    // The empty first choice stands for no mood given; clearEditor returns to it.
    cbMode->addItems({QString(), QStringLiteral("平静"), QStringLiteral("开心"), QStringLiteral("兴奋"),
                      QStringLiteral("郁闷"), QStringLiteral("伤心"), QStringLiteral("生气")});
    hl->addWidget(cbMode);
    hl->addWidget(new QLabel(QStringLiteral("分类："), head));
    cbType = new QComboBox(head);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setEditable(true);
    cbType->addItems({QString(), QStringLiteral("生活"), QStringLiteral("工作"), QStringLiteral("学习"),
                      QStringLiteral("旅行"), QStringLiteral("其他")});
    hl->addWidget(cbType);
    hl->addWidget(new QLabel(QStringLiteral("时间："), head));
    dtWtime = new QDateTimeEdit(head);
    dtWtime->setObjectName(QStringLiteral("dtWtime"));
    dtWtime->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    dtWtime->setCalendarPopup(true);
    hl->addWidget(dtWtime);
    hl->addStretch();
    l->addWidget(head);
    l->addWidget(head2);

    tbFormat = new QToolBar(QStringLiteral("格式工具栏"), right);
    tbFormat->setObjectName(QStringLiteral("tbFormat"));
    tbFormat->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cbFontName = new QFontComboBox(tbFormat);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setMaximumWidth(110);
    tbFormat->addWidget(cbFontName);
    cbFontSize = new QComboBox(tbFormat);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        cbFontSize->addItem(QString::number(s));
    cbFontSize->setMaximumWidth(56);
    tbFormat->addWidget(cbFontSize);
    actBold = newAction(this, "actBold", QStringLiteral("粗"), QStringLiteral("粗体"));
    actBold->setShortcut(QKeySequence::Bold);
    actItalic = newAction(this, "actItalic", QStringLiteral("斜"), QStringLiteral("斜体"));
    actItalic->setShortcut(QKeySequence::Italic);
    actUnderline = newAction(this, "actUnderline", QStringLiteral("下划线"));
    actUnderline->setShortcut(QKeySequence::Underline);
    for (QAction *a : {actBold, actItalic, actUnderline})
        a->setCheckable(true);
    QFont bf = actBold->font();
    bf.setBold(true);
    actBold->setFont(bf);
    actColor = newAction(this, "actColor", QStringLiteral("颜色"), QStringLiteral("文字颜色"));
    actBullet = newAction(this, "actBullet", QStringLiteral("符号"), QStringLiteral("项目符号"));
    actNumber = newAction(this, "actNumber", QStringLiteral("编号"));
    actAlignLeft = newAction(this, "actAlignLeft", QStringLiteral("左"), QStringLiteral("左对齐"));
    actAlignCenter = newAction(this, "actAlignCenter", QStringLiteral("中"), QStringLiteral("居中"));
    actAlignRight = newAction(this, "actAlignRight", QStringLiteral("右"), QStringLiteral("右对齐"));
    actPicture = newAction(this, "actPicture", QStringLiteral("图片"), QStringLiteral("插入图片"));
    actUndo = newAction(this, "actUndo", QStringLiteral("撤消"));
    actRedo = newAction(this, "actRedo", QStringLiteral("重做"));
    for (QAction *a : {actBold, actItalic, actUnderline, actColor})
        tbFormat->addAction(a);
    tbFormat->addSeparator();
    for (QAction *a : {actBullet, actNumber, actAlignLeft, actAlignCenter, actAlignRight})
        tbFormat->addAction(a);
    tbFormat->addSeparator();
    tbFormat->addAction(actPicture);
    // Undo and redo sit on the page's bar, where there is room for them.
    tbDiary->insertAction(actDiarySafe, actUndo);
    // Each insertion lands directly before actDiarySafe, so the calls appear in the order they are
    // made. The bar then reads new, save, delete, separator, undo, redo, separator, password.
    tbDiary->insertAction(actDiarySafe, actRedo);
    tbDiary->insertSeparator(actDiarySafe);
    l->addWidget(tbFormat);

    StackDiary = new QStackedWidget(right);
    StackDiary->setObjectName(QStringLiteral("StackDiary"));
    RichEditDiary = new TDiaryEdit(StackDiary);
    RichEditDiary->setObjectName(QStringLiteral("RichEditDiary"));
    StackDiary->addWidget(RichEditDiary);
    PnlLocked = new QWidget(StackDiary);
    PnlLocked->setObjectName(QStringLiteral("PnlLocked"));
    auto *pl = new QVBoxLayout(PnlLocked);
    pl->addStretch();
    auto *lockText = new QLabel(QStringLiteral("这是一篇加密日记，请输入密码后查看："), PnlLocked);
    lockText->setAlignment(Qt::AlignCenter);
    pl->addWidget(lockText);
    auto *row = new QHBoxLayout;
    row->addStretch();
    EdtPassword = new QLineEdit(PnlLocked);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setEchoMode(QLineEdit::Password);
    EdtPassword->setMaximumWidth(200);
    row->addWidget(EdtPassword);
    auto *btnUnlock = new QPushButton(QStringLiteral("确定"), PnlLocked);
    btnUnlock->setObjectName(QStringLiteral("btnUnlock"));
    row->addWidget(btnUnlock);
    row->addStretch();
    pl->addLayout(row);
    LblHint = new QLabel(PnlLocked);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->setAlignment(Qt::AlignCenter);
    // The hint is whatever the user typed. With automatic format detection a hint such as
    // "<b>cat</b>" would be shown as markup instead of as its characters.
    LblHint->setTextFormat(Qt::PlainText);
    pl->addWidget(LblHint);
    pl->addStretch();
    StackDiary->addWidget(PnlLocked);
    l->addWidget(StackDiary, 1);

    // Shared by the Enter key and the button. On success UnlockEntry has already switched the
    // stack to the editor; on failure it has emptied the password box.
    auto unlock = [this] {
        if (!UnlockEntry(EdtPassword->text()))
            msgBox(QStringLiteral("密码不正确！"), QStringLiteral("提示"), MsgIcon::Warning);
    };
    connect(EdtPassword, &QLineEdit::returnPressed, this, unlock);
    connect(btnUnlock, &QPushButton::clicked, this, unlock);

    // Format bar.
    connect(actBold, &QAction::triggered, this, [this](bool on) {
        // The format holds just the one property being changed. mergeFormat lays it over the text,
        // so bold leaves colour, size and font as they were; the commands below work the same way.
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(actItalic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(actUnderline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    connect(actColor, &QAction::triggered, this, [this] {
        const QColor c = QColorDialog::getColor(RichEditDiary->textColor(), this, QStringLiteral("文字颜色"));
        // Cancelling the colour dialog gives an invalid colour, which leaves the text alone.
        if (!c.isValid())
            return;
        QTextCharFormat f;
        f.setForeground(c);
        mergeFormat(f);
    });
    // textActivated is sent for the user's choice only. formatChanged also sets this box as the
    // cursor moves, and a plain change signal would write that font back into the text.
    connect(cbFontName, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString &size) {
        // The size box is editable, so it may hold anything: "abc" converts to 0 and is ignored,
        // while "10.5" is accepted.
        const double pt = size.toDouble();
        if (pt <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(pt);
        mergeFormat(f);
    });
    auto list = [this](QTextListFormat::Style style) {
        QTextCursor c = RichEditDiary->textCursor();
        if (QTextList *current = c.currentList(); current && current->format().style() == style) {
            // The same list command again takes the paragraph out of the list.
            QTextBlockFormat bf = c.blockFormat();
            current->remove(c.block());
            bf.setIndent(0);
            c.setBlockFormat(bf);
            return;
        }
        // Reached when the paragraph is in no list or in one of the other style; createList then
        // starts a new list with the wanted style from it.
        QTextListFormat lf;
        lf.setStyle(style);
        c.createList(lf);
    };
    connect(actBullet, &QAction::triggered, this, [list] { list(QTextListFormat::ListDisc); });
    connect(actNumber, &QAction::triggered, this, [list] { list(QTextListFormat::ListDecimal); });
    // AlignAbsolute makes left mean the left edge also in right-to-left paragraphs, where plain
    // AlignLeft would be mirrored.
    connect(actAlignLeft, &QAction::triggered, this,
            [this] { RichEditDiary->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(actAlignCenter, &QAction::triggered, this,
            [this] { RichEditDiary->setAlignment(Qt::AlignHCenter); });
    connect(actAlignRight, &QAction::triggered, this,
            [this] { RichEditDiary->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(actPicture, &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("插入图片"), QString(),
                                         QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!path.isEmpty() && !RichEditDiary->InsertImageFile(path))
            msgBox(QStringLiteral("无法读取图片文件！"), QStringLiteral("提示"), MsgIcon::Warning);
    });
    connect(actUndo, &QAction::triggered, RichEditDiary, &QTextEdit::undo);
    connect(actRedo, &QAction::triggered, RichEditDiary, &QTextEdit::redo);
    connect(RichEditDiary, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat &f) { formatChanged(f); });

    // Marks the entry as changed by the user. The m_loading test is needed because the boxes and
    // the time field also signal when showEntry or clearEditor fills them. The subject uses
    // textEdited, which setText does not send. The text itself is not followed here; IsModified
    // looks at the document.
    auto changed = [this] {
        if (!m_loading)
            m_fieldsChanged = true;
    };
    connect(EdtSubject, &QLineEdit::textEdited, this, changed);
    connect(cbWeather, &QComboBox::currentIndexChanged, this, changed);
    connect(cbMode, &QComboBox::currentTextChanged, this, changed);
    connect(cbType, &QComboBox::currentTextChanged, this, changed);
    connect(dtWtime, &QDateTimeEdit::dateTimeChanged, this, changed);
}

// Applies the format to the selection, or without one to the word at the cursor. The second merge
// sets the format for what is typed next, which also covers a cursor that is not in a word. The
// focus goes back to the editor, as a font box would otherwise keep the keyboard.
void TFdiary::mergeFormat(const QTextCharFormat &f) {
    QTextCursor c = RichEditDiary->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    RichEditDiary->mergeCurrentCharFormat(f);
    RichEditDiary->setFocus();
}

// Makes the format bar show the format at the cursor. None of these calls reaches the format
// commands, because those listen to triggered and textActivated, which setting a value from code
// does not send.
void TFdiary::formatChanged(const QTextCharFormat &f) {
    actBold->setChecked(f.fontWeight() >= QFont::Bold);
    actItalic->setChecked(f.fontItalic());
    actUnderline->setChecked(f.fontUnderline());
    const QFont font = f.font();
    cbFontName->setCurrentFont(font);
    const double pt = font.pointSizeF();
    // A font sized in pixels reports -1 as its point size; the box then keeps its old number.
    if (pt > 0)
        cbFontSize->setEditText(QString::number(pt));
}

// ======== lists ========

void TFdiary::RefreshDiary() {
    fillTree();
    if (m_search.isEmpty())
        SelectDay(m_day.isValid() ? m_day : QDate::currentDate());
    else
        SearchDiaryText(m_search);
}

// Builds year, month and day items in one pass, relying on DiaryDays returning the days in order:
// a new parent is made whenever the year or month differs from the previous day's. The tree is
// emptied first, so after a read error it stays empty.
void TFdiary::fillTree() {
    VSTreeDay->clear();
    QList<QDate> days;
    try {
        days = DiaryDays(DM->ADOCM, RightsLevel);
    } catch (const std::exception &e) {
        msgBox(QStringLiteral("读取日记出错：") + QString::fromUtf8(e.what()), QStringLiteral("提示"),
               MsgIcon::Critical);
        return;
    }
    QTreeWidgetItem *year = nullptr, *month = nullptr;
    for (const QDate &d : days) {
        if (!year || year->data(0, kPartRole).toInt() != d.year()) {
            year = new QTreeWidgetItem(VSTreeDay, {QStringLiteral("%1年").arg(d.year())});
            year->setData(0, kPartRole, d.year());
            // The month must be forgotten with its year. With 2023-05-10 followed by 2024-05-02
            // the month number is 5 both times, and without this line the second day would go
            // under May 2023.
            month = nullptr;
        }
        if (!month || month->data(0, kPartRole).toInt() != d.month()) {
            month = new QTreeWidgetItem(year, {QStringLiteral("%1月").arg(d.month())});
            month->setData(0, kPartRole, d.month());
        }
        auto *day = new QTreeWidgetItem(month, {QStringLiteral("%1日").arg(d.day())});
        day->setData(0, kDayRole, d);
    }
    VSTreeDay->expandAll();
}

// Shows one day's entries and ends any search. An invalid date is ignored. The entry in the editor
// stays open, even if it belongs to another day.
void TFdiary::SelectDay(const QDate &day) {
    if (!day.isValid())
        return;
    m_day = day;
    // Must be emptied before showItems, which chooses the time format of the rows by it.
    m_search.clear();
    m_loading = true;
    FDiaryCale->LCalendar->setDate(SerialOf(day));
    m_loading = false;
    std::vector<TDiaryItem> items;
    try {
        items = DiaryEntriesOfDay(DM->ADOCM, day, RightsLevel);
    } catch (const std::exception &) {
    }
    showItems(items, day.toString(QStringLiteral("yyyy年M月d日的日记：")));
}

// Blank text leads back to the chosen day. Otherwise the trimmed text is kept in m_search, which
// puts the list into search mode until SelectDay clears it and lets RefreshDiary repeat the
// search.
void TFdiary::SearchDiaryText(const QString &text) {
    if (text.trimmed().isEmpty()) {
        SelectDay(m_day);
        return;
    }
    m_search = text.trimmed();
    std::vector<TDiaryItem> items;
    try {
        items = SearchDiary(DM->ADOCM, m_search, RightsLevel);
    } catch (const std::exception &) {
    }
    showItems(items, QStringLiteral("查找“%1”：共%2篇").arg(m_search).arg(items.size()));
}

// Fills the list for both modes. A day's rows show the time alone, such as "08:30", as the caption
// names the day; search results come from many days and show the date as well.
void TFdiary::showItems(const std::vector<TDiaryItem> &items, const QString &caption) {
    LblDiaryList->setText(caption);
    lvDiary->clear();
    for (const TDiaryItem &it : items) {
        QString text = it.Wtime.toString(m_search.isEmpty() ? QStringLiteral("hh:mm")
                                                            : QStringLiteral("yyyy-MM-dd hh:mm"));
        text += QLatin1String("  ") + (it.Subject.isEmpty() ? QStringLiteral("(无主题)") : it.Subject);
        if (it.Issafe)
            text += QStringLiteral(" [加密]");
        auto *item = new QListWidgetItem(text, lvDiary);
        item->setData(kIdRole, it.ID);
        // Marks the open entry's row again after the list was rebuilt. This does not reopen it,
        // since opening hangs on itemClicked, which only a click sends.
        if (m_entry && m_entry->ID == it.ID)
            lvDiary->setCurrentItem(item);
    }
}

// ======== the open entry ========

bool TFdiary::IsModified() const {
    if (!m_entry || (m_entry->Issafe && !m_unlocked))
        return false;
    // setHtml and setPlainText clear the document's flag: the page itself tells.
    return m_fieldsChanged || RichEditDiary->document()->isModified() ||
           RichEditDiary->toHtml() != m_shownHtml;
}

// Call this before replacing the entry in the editor. True means go on; false means the user
// cancelled or the save failed, and the entry must stay. Where nothing can be saved, with grade 2
// or read-only media, no question is asked.
bool TFdiary::ResolvePending() {
    if (!IsModified() || m_grade == 2 || ReadOnlyMedia)
        return true;
    const int r = msgBox(QStringLiteral("当前日记已经修改，是否保存？"), QStringLiteral("提示"),
                         MsgIcon::Question, MsgYes | MsgNo | MsgCancel, MsgYes);
    if (r == MsgCancel)
        return false;
    if (r == MsgYes)
        return actDiarySaveExecute();
    clearEditor(); // "No" drops the changes: they are not asked about again
    return true;
}

// False means the pending entry was kept and nothing was opened. When the row cannot be had, the
// lists are reloaded so that the stale line goes away, and the result is still true because the
// pending changes were settled.
bool TFdiary::OpenEntry(const QString &id) {
    if (!ResolvePending())
        return false;
    std::optional<TDiaryEntry> e;
    try {
        e = LoadDiaryEntry(DM->ADOCM, id, RightsLevel);
    } catch (const std::exception &) {
    }
    if (!e) {
        msgBox(QStringLiteral("这篇日记已不存在，可能已被删除。"), QStringLiteral("提示"), MsgIcon::Warning);
        RefreshDiary();
        return true;
    }
    m_entry = std::move(e);
    // An ordinary entry counts as unlocked from the start, so elsewhere Issafe with m_unlocked
    // false is the one test for a locked entry.
    m_unlocked = !m_entry->Issafe;
    showEntry();
    return true;
}

// Fills the page from m_entry, which must be set along with m_unlocked. It serves a newly opened
// entry, a new one, and a private one again once its password was given. m_loading is held on
// throughout so that filling the fields does not count as a change.
void TFdiary::showEntry() {
    m_loading = true;
    const TDiaryEntry &e = *m_entry;
    EdtSubject->setText(e.Subject);
    // A stored number outside the choices would select nothing or the wrong thing. With six
    // choices, 9 shows index 5 and -1 shows index 0.
    cbWeather->setCurrentIndex(std::clamp(e.Weather, 0, static_cast<int>(cbWeather->count()) - 1));
    cbMode->setCurrentText(e.Mode);
    cbType->setCurrentText(e.Type);
    dtWtime->setDateTime(e.Wtime.isValid() ? e.Wtime : QDateTime::currentDateTime());
    actDiarySafe->setChecked(e.Issafe);
    EdtPassword->clear();
    if (m_unlocked) {
        RichEditDiary->setHtml(e.Doc);
        StackDiary->setCurrentWidget(RichEditDiary);
    } else {
        RichEditDiary->clear(); // the text of a locked entry never reaches the editor
        const QString hint = DiaryHint(e);
        LblHint->setText(hint.isEmpty() ? QString() : QStringLiteral("密码提示：") + hint);
        StackDiary->setCurrentWidget(PnlLocked);
    }
    // These lines come after the text is in place: they set the point from which changes are
    // counted and keep undo from going back beyond the loaded text.
    RichEditDiary->document()->setModified(false);
    RichEditDiary->document()->clearUndoRedoStacks();
    // Taken from the editor, not from e.Doc: Qt writes the HTML anew, so the stored text may
    // differ from it in form alone, and comparing with that would report a change nobody made.
    m_shownHtml = RichEditDiary->toHtml();
    m_fieldsChanged = false;
    m_loading = false;
    applyCommandState();
}

// Leaves the page without an entry and drops unsaved changes unasked, so callers settle those
// first. m_shownHtml can keep its old value, because IsModified answers false as long as m_entry
// is empty.
void TFdiary::clearEditor() {
    m_loading = true;
    m_entry.reset();
    m_unlocked = false;
    EdtSubject->clear();
    cbWeather->setCurrentIndex(0);
    cbMode->setCurrentText(QString());
    cbType->setCurrentText(QString());
    dtWtime->setDateTime(QDateTime::currentDateTime());
    actDiarySafe->setChecked(false);
    RichEditDiary->clear();
    RichEditDiary->document()->setModified(false);
    StackDiary->setCurrentWidget(RichEditDiary);
    m_fieldsChanged = false;
    m_loading = false;
    applyCommandState();
}

// Returns whether the entry is readable afterwards. With nothing to unlock it just reports
// m_unlocked, which is false when no entry is open. On a match showEntry runs again and this time
// puts the text into the editor.
bool TFdiary::UnlockEntry(const QString &password) {
    if (!m_entry || !m_entry->Issafe || m_unlocked)
        return m_unlocked;
    if (!DiaryPasswordMatches(*m_entry, password)) {
        EdtPassword->clear();
        return false;
    }
    m_unlocked = true;
    showEntry();
    return true;
}

// Changes the entry in memory only; the row gets the new password with the next save, which is why
// m_fieldsChanged is set. m_unlocked stays true, so the user goes on writing without typing the
// password at once. A locked entry is refused.
void TFdiary::SetEntryPrivate(const QString &password, const QString &hint) {
    if (!m_entry || (m_entry->Issafe && !m_unlocked))
        return;
    SetDiaryPassword(*m_entry, password, hint);
    m_fieldsChanged = true;
    actDiarySafe->setChecked(true);
}

// The counterpart of SetEntryPrivate, with the same rules: the entry must be readable, and the row
// remains private until it is saved.
void TFdiary::ClearEntryPrivate() {
    if (!m_entry || (m_entry->Issafe && !m_unlocked))
        return;
    ClearDiaryPassword(*m_entry);
    m_fieldsChanged = true;
    actDiarySafe->setChecked(false);
}

// The click has already flipped the check mark when this runs, so each path that changes nothing
// has to set it back from the entry. Unchecking removes the password from the open entry without a
// question; checking asks for a new one.
void TFdiary::actDiarySafeExecute(bool on) {
    if (!m_entry || (m_entry->Issafe && !m_unlocked)) {
        actDiarySafe->setChecked(m_entry && m_entry->Issafe);
        return;
    }
    if (!on) {
        ClearEntryPrivate();
        return;
    }
    TFdiaryPass d(this);
    if (execModal(&d) == QDialog::Accepted)
        SetEntryPrivate(d.EdtPass->text(), d.EdtHint->text());
    else
        actDiarySafe->setChecked(m_entry->Issafe);
}

// Overwrites what the page can edit. The identifier, the password data and RangeRefer have no
// field here, so e must already hold them; the save passes a copy of m_entry for that reason.
void TFdiary::readEditor(TDiaryEntry &e) const {
    e.Subject = EdtSubject->text().trimmed();
    e.Weather = cbWeather->currentIndex();
    e.Mode = cbMode->currentText().trimmed();
    e.Type = cbType->currentText().trimmed();
    e.Wtime = dtWtime->dateTime();
    e.Doc = RichEditDiary->toHtml();
}

// ======== commands ========

void TFdiary::actDiaryNewExecute() {
    if (m_grade == 2 || ReadOnlyMedia || !ResolvePending())
        return;
    // Read after ResolvePending, because a save made there moves m_day to the saved entry's date.
    // The new entry then gets the chosen day with the present time of day.
    const QDate day = m_day.isValid() ? m_day : QDate::currentDate();
    TDiaryEntry e;
    e.ID = NewDiaryID();
    e.Wtime = QDateTime(day, QTime::currentTime().addMSecs(-QTime::currentTime().msec()));
    e.Weather = 0;
    m_entry = e;
    m_unlocked = true;
    showEntry();
    // Must follow showEntry, which resets the flag.
    m_fieldsChanged = true; // a new entry is saved even before anything is typed
    EdtSubject->setFocus();
}

// True only when the row was written; ResolvePending relies on that to decide whether the entry
// may be replaced. Work is done on a copy, so after an error m_entry and the change marks are as
// before and the user can try again.
bool TFdiary::actDiarySaveExecute() {
    if (m_grade == 2 || ReadOnlyMedia || !m_entry)
        return false;
    if (m_entry->Issafe && !m_unlocked)
        return false;
    TDiaryEntry e = *m_entry;
    readEditor(e);
    // An empty subject is replaced by one made from the entry's date, for example "2024-03-05 日记",
    // and is put into the subject box further down.
    if (e.Subject.isEmpty())
        e.Subject = e.Wtime.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 日记");
    try {
        SaveDiaryEntry(DM->ADOCM, e);
    } catch (const std::exception &ex) {
        msgBox(QStringLiteral("保存日记出错：") + QString::fromUtf8(ex.what()), QStringLiteral("提示"),
               MsgIcon::Critical);
        return false;
    }
    // Set before the lists are rebuilt, since showItems finds the row to mark by m_entry's
    // identifier.
    m_entry = e;
    m_loading = true;
    EdtSubject->setText(e.Subject);
    m_loading = false;
    m_fieldsChanged = false;
    RichEditDiary->document()->setModified(false);
    // e.Doc came from toHtml in readEditor, so it is in the same form as what IsModified will
    // compare it with.
    m_shownHtml = e.Doc;
    fillTree();
    // The user may have changed the entry's date. If it moved from 5 to 7 March, the list follows
    // to the 7th, where the entry now is; during a search the results are reloaded instead.
    m_day = e.Wtime.date();
    if (m_search.isEmpty())
        SelectDay(m_day);
    else
        SearchDiaryText(m_search);
    applyCommandState();
    return true;
}

// Needs grade 0. The name in the question is the one last loaded or saved, not what may since have
// been typed. For a new entry that was not saved yet there is no row to remove, and this just
// empties the page.
void TFdiary::actDiaryDeleteExecute() {
    if (m_grade != 0 || ReadOnlyMedia || !m_entry)
        return;
    if (!msgYesNo(QStringLiteral("你确定要删除当前日记“%1”吗？此操作不能恢复！").arg(m_entry->Subject),
                  QStringLiteral("提示"), false))
        return;
    try {
        DeleteDiaryEntry(DM->ADOCM, m_entry->ID);
    } catch (const std::exception &ex) {
        msgBox(QStringLiteral("删除日记出错：") + QString::fromUtf8(ex.what()), QStringLiteral("提示"),
               MsgIcon::Critical);
        return;
    }
    // The entry is dropped before the lists are reloaded, and with it any unsaved changes, so
    // nothing asks later whether to save a deleted entry.
    clearEditor();
    RefreshDiary();
}

// Changes RangeRefer in memory; it reaches the row with the next save. "0" and "100" are accepted,
// while "101", "-1", "abc" or an empty answer bring the message and change nothing. Entering the
// same number does not mark the entry as changed.
void TFdiary::actDiaryRangeExecute() {
    if (m_grade != 0 || ReadOnlyMedia || !m_entry || (m_entry->Issafe && !m_unlocked))
        return;
    QString value = QString::number(m_entry->RangeRefer);
    if (!inputBox(
            QStringLiteral("查看权限修改"),
            QStringLiteral("当前查看权限为：%1\n修改为（0-100，查看权限低于此值的用户看不到这篇日记）：")
                .arg(m_entry->RangeRefer),
            value))
        return;
    bool ok = false;
    const int range = value.trimmed().toInt(&ok);
    if (!ok || range < 0 || range > 100) {
        msgBox(QStringLiteral("请输入 0 到 100 之间的数字。"), QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    if (range != m_entry->RangeRefer) {
        m_entry->RangeRefer = range;
        m_fieldsChanged = true;
    }
}

void TFdiary::actDiaryFontExecute() {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, RichEditDiary->document()->defaultFont(), this,
                                         QStringLiteral("日记默认字体"));
    if (ok)
        SetDiaryFont(f);
}

// Sets the font used where the text names none of its own, and remembers it as text that the
// constructor reads back with fromString.
void TFdiary::SetDiaryFont(const QFont &font) {
    RichEditDiary->document()->setDefaultFont(font);
    saveSetting(QStringLiteral("DiaryFontStr"), font.toString());
}

// Called by the action's toggled signal and open to other callers. If the check mark differs,
// setting it calls this method once more; by then the mark equals on, so it goes no deeper.
void TFdiary::SetDayTreeVisible(bool on) {
    VSTreeDay->setVisible(on);
    if (actViewDayTree->isChecked() != on)
        actViewDayTree->setChecked(on);
    saveSetting(QStringLiteral("IsViewDayTree"), on);
}

// On read-only media nothing is written: the change holds for this run only.
void TFdiary::saveSetting(const QString &key, const QVariant &value) {
    if (ReadOnlyMedia)
        return;
    IniFile ini(ConfigFilePath());
    WriteSetting(ini, QStringLiteral("Others"), key, value);
    ini.updateFile();
}

// Read-only media counts as grade 2 whatever the user's own grade is. In this page grade 2 may
// only read, and grade 0 alone may delete or change the viewing range.
void TFdiary::ApplyUserGrade(int grade) {
    m_grade = ReadOnlyMedia ? 2 : grade;
    applyCommandState();
}

// The one place that derives what is enabled from grade, entry and lock. Call it after any of
// these change, as showEntry, clearEditor and ApplyUserGrade do. The commands test the same
// conditions again themselves, since they can also be called without their button.
void TFdiary::applyCommandState() {
    const bool writer = m_grade != 2 && !ReadOnlyMedia;
    const bool open = m_entry.has_value();
    const bool readable = open && (!m_entry->Issafe || m_unlocked);
    actDiaryNew->setEnabled(writer);
    actDiarySave->setEnabled(writer && readable);
    // Deleting asks for an open entry, while the viewing range below asks for a readable one.
    actDiaryDelete->setEnabled(writer && m_grade == 0 && open);
    actDiarySafe->setEnabled(writer && readable);
    actDiaryRange->setEnabled(writer && m_grade == 0 && readable);
    const bool editable = writer && readable;
    // Read-only instead of disabled, so that a user who may not write can still scroll, select and
    // copy the text. The other fields and the format bar are disabled outright.
    RichEditDiary->setReadOnly(!editable);
    for (QWidget *w : {static_cast<QWidget *>(EdtSubject), static_cast<QWidget *>(cbWeather),
                       static_cast<QWidget *>(cbMode), static_cast<QWidget *>(cbType),
                       static_cast<QWidget *>(dtWtime), static_cast<QWidget *>(tbFormat)})
        w->setEnabled(editable);
}

} // namespace qv
