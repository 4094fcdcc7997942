/*
 * Runs a single search window over the two look-up files. btnFindClick picks one of three ways
 * from the typed text: list every place, search the places, or find the segment of a mobile
 * number. Place rows reach the grid through Qry and m_model, while a mobile result is copied from
 * QryMob into two labels on PanelMob. Grid and panel share one layout cell, so each way shows one
 * and hides the other. Each connection opens at its first query and stays open for later ones.
 * RunQvfind must set AppPath before it makes the window, because the constructor already builds
 * the file paths from it.
 */
#include "zipcode.h"

#include "DatasetModel.h"
#include "Msg.h"
#include "QtMsg.h"
#include "QtTranslations.h"
#include "UHelp.h"
#include "Udm.h"
#include "Ulookupdb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

// Delphi colours are $BBGGRR.
const QColor kPanelColor(0xEF, 0xF4, 0xF8);   // $F8F4EF
const QColor kEvenRowColor(0xD9, 0xE8, 0xF0); // $F0E8D9

// One entry drives the selected field, its caption and its width. The order of kColumns is the
// order of the result columns, so a new field needs only a new entry here, provided that CODE has
// it.
struct GridColumn {
    const char *field;
    const char *title;
    int width;
};
const GridColumn kColumns[] = {{"short", "简称", 40},        {"province", "省份", 80},
                               {"area", "区域", 75},         {"city", "城市", 90},
                               {"postcode", "电话区号", 80}, {"zonecode", "邮政编码", 90}};

QString columnList() {
    QStringList names;
    for (const GridColumn &c : kColumns)
        names << QString::fromLatin1(c.field);
    return names.join(QStringLiteral(", "));
}

// LIKE wildcards typed by the user are taken literally: the search is for text that contains it.
QString containsPattern(const QString &typed) {
    // Backslashes must be doubled first, or those added for the wildcards would be doubled as
    // well. Typed 5_% becomes %5\_\%%. The pattern works only in a query that names the backslash
    // in its ESCAPE clause.
    QString t = typed;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// Accepts only the ASCII digits, so full-width digits fail, and so does an empty text.
bool allDigits(const QString &s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

} // namespace

TRoundPanel::TRoundPanel(QWidget *parent) : QFrame(parent) {}

void TRoundPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel shift puts the one-pixel outline on pixel centres, which keeps its straight
    // sides sharp under antialiasing.
    path.addRoundedRect(QRectF(rect().marginsRemoved(kInset)).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(path, kPanelColor);
    p.setPen(QPen(QColor(0x9C, 0xB4, 0xCC), 1));
    p.drawPath(path);
}

TfrmZipcode::TfrmZipcode(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmZipcode"));
    InstallHelpKey(this, QStringLiteral("Qvfind.htm"));
    // CustomizeWindowHint drops the default title bar buttons, leaving only the hints listed. The
    // fixed-size hint acts on Windows alone; setFixedSize below holds the size everywhere.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Orlina查询工具 V1.41 [%1]").arg(QString::fromLatin1(kMakerDomain)));
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(479, 412);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setAutoFillBackground(true);
    QPalette tp = top->palette();
    tp.setColor(QPalette::Window, kPanelColor);
    top->setPalette(tp);
    auto *tl = new QGridLayout(top);
    tl->setContentsMargins(12, 9, 12, 9);
    tl->setHorizontalSpacing(6);
    tl->setVerticalSpacing(6);
    auto *title = new QLabel(QStringLiteral("邮编查询  手机查询"), top);
    QFont bf = f;
    bf.setBold(true);
    bf.setPixelSize(14);
    title->setFont(bf);
    title->setStyleSheet(QStringLiteral("color: #0000FF;"));
    auto *sub = new QLabel(QStringLiteral("全国各地邮编区号查询...\n全国手机号归属地查询..."), top);
    sub->setStyleSheet(QStringLiteral("color: #808080;"));
    auto *cond = new QLabel(QStringLiteral("模糊条件："), top);
    edtFind = new QLineEdit(top);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setToolTip(
        QStringLiteral("输入电话区号、邮政编码或地名查询邮编区号，输入完整的手机号码查询归属地"));
    // Sends the edit's key presses through eventFilter, where Enter starts the search.
    edtFind->installEventFilter(this);
    btnFind = new QToolButton(top);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("查找(&F)"));
    btnFind->setToolTip(QStringLiteral("开始查询"));
    btnFind->setAutoRaise(true);
    btnFind->setMinimumWidth(64);
    connect(btnFind, &QToolButton::clicked, this, &TfrmZipcode::btnFindClick);
    tl->addWidget(title, 0, 0, 1, 3);
    tl->addWidget(sub, 1, 0, 1, 3);
    tl->addWidget(cond, 2, 0);
    tl->addWidget(edtFind, 2, 1);
    tl->addWidget(btnFind, 2, 2);
    lay->addWidget(top);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);

    auto *bottom = new QWidget(this);
    auto *bl = new QGridLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new QTableView(bottom);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model keeps a pointer to Qry, so it must not outlive that member.
    m_model = new db::DatasetModel(&Qry, this);
    m_model->styleData = [this](int row, int col, int role) { return cellStyle(row, col, role); };
    for (const GridColumn &c : kColumns)
        m_model->setCaption(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(19);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setFrameShape(QFrame::NoFrame);
    bl->addWidget(DBGrid1, 0, 0);

    PanelMob = new TRoundPanel(bottom);
    PanelMob->setObjectName(QStringLiteral("PanelMob"));
    auto *ml = new QVBoxLayout(PanelMob);
    const QMargins m = TRoundPanel::kInset;
    // The labels must clear the inset as well as the padding to land on the painted face: 40 + 36
    // = 76 pixels from the left, 56 + 24 = 80 from the top.
    ml->setContentsMargins(m.left() + 36, m.top() + 24, m.right() + 36, m.bottom() + 24);
    ml->setSpacing(18);
    QFont mf = f;
    mf.setPixelSize(16);
    mf.setBold(true);
    MobCityEdit = new QLabel(QStringLiteral("城  市:"), PanelMob);
    MobCityEdit->setObjectName(QStringLiteral("MobCityEdit"));
    MobClassEdit = new QLabel(QStringLiteral("卡  型:"), PanelMob);
    MobClassEdit->setObjectName(QStringLiteral("MobClassEdit"));
    for (QLabel *l : {MobCityEdit, MobClassEdit}) {
        l->setFont(mf);
        l->setStyleSheet(QStringLiteral("color: #1A3274;"));
        ml->addWidget(l);
    }
    // The same cell as the grid, so the panel covers exactly its place. Whoever shows one of the
    // two must hide the other.
    bl->addWidget(PanelMob, 0, 0);
    PanelMob->hide();
    lay->addWidget(bottom, 1);

    setupColumns();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    FormCreate();
}

// The grid and its model go before the datasets they show, which die with the members.
TfrmZipcode::~TfrmZipcode() {
    // The view goes first because it uses the model. Deleting a child also takes it off its
    // parent's list, so the QWidget destructor does not delete it again.
    delete DBGrid1;
    delete m_model;
}

void TfrmZipcode::FormCreate() {
    m_cityPath = AppPath + QStringLiteral("dat/city.dat");
    m_mobPath = AppPath + QStringLiteral("dat/mob.dat");
    // Both files are tested, so with both missing the box shows twice.
    for (const QString &path : {m_cityPath, m_mobPath}) {
        if (!QFile::exists(path)) {
            msgBox(QStringLiteral("数据库文件没找到！"), QStringLiteral("警告"), MsgIcon::Warning);
            m_terminate = true;
        }
    }
}

// The connections open with the first query; read-only, since the tool writes nothing and other
// programs may look up the same files meanwhile.
void TfrmZipcode::openLookup(db::Connection &conn, const QString &path) {
    // A connection that is already open is kept, so the password file is read only when a
    // connection has to be opened.
    if (!conn.isOpen())
        OpenLookupDatabase(conn, path, LookupPassword(AppPath), true);
}

// Takes both the main and the keypad Enter key and goes through click(), so keyboard and mouse
// follow one path. Returning true keeps the key from the edit itself.
bool TfrmZipcode::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edtFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnFind->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmZipcode::closeEvent(QCloseEvent *event) {
    // Ends the result sets only; the connections last until the window object is destroyed.
    Qry.close();
    QryMob.close();
    event->accept();
}

// The length test keeps postal codes out of the mobile search: 100000 starts with 1 but has six
// characters and goes to searchCode, while 1380013 has seven and goes to searchMobile. Both
// searches may throw, and the handler here reports it, since an exception must not escape into
// Qt's event loop.
void TfrmZipcode::btnFindClick() {
    const QString typed = edtFind->text();
    const QString t = typed.trimmed();
    try {
        if (t.isEmpty()) {
            PanelMob->hide();
            DBGrid1->show();
            // Must come before the SQL is built, because CodeRowOrder reads the table's columns
            // over this connection. GBK is no built-in SQLite collation, so the connection must
            // have it registered as well.
            openLookup(ADOC1, m_cityPath);
            Qry.close();
            Qry.setSql(
                QStringLiteral("SELECT %1 FROM CODE ORDER BY province COLLATE GBK, %2")
                    .arg(columnList(), CodeRowOrder(ADOC1)));
            Qry.setParams({});
            Qry.open();
            setupColumns();
        } else if (t.size() > 6 && typed.startsWith(QLatin1Char('1'))) {
            searchMobile(t);
        } else {
            searchCode(typed);
        }
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), ApplicationTitle, MsgIcon::Critical);
    }
}

void TfrmZipcode::searchMobile(const QString &t) {
    Qry.close();
    DBGrid1->hide();
    // Lets the window repaint without the grid before the query holds up the event loop.
    QCoreApplication::processEvents();
    PanelMob->show();
    // Clears the previous answer, so a failed or empty search cannot leave an old place or card
    // type on show.
    MobCityEdit->clear();
    MobClassEdit->clear();
    // Segments are stored by seven-digit prefix, so the rest of the number plays no part.
    const QString p = t.left(7);
    bool found = false;
    // A prefix that is no number finds no segment.
    if (allDigits(p)) {
        openLookup(ADOC2, m_mobPath);
        QryMob.close();
        // The inner query finds the last segment starting at or below the prefix, the outer test
        // whether it reaches that far. With segments 1380000 to 1380099 and 1380200 to 1380299,
        // prefix 1380050 hits the first; 1380150 also picks the first, but 1380099 is below it and
        // no row comes back. A prefix below every segment makes max NULL, which equals nothing.
        QryMob.setSql(QStringLiteral("SELECT * FROM phone WHERE haomaa = "
                                     "(SELECT max(haomaa) FROM phone WHERE haomaa <= ?1) AND haomab >= ?1"));
        QryMob.setParams({p.toLongLong()});
        QryMob.open();
        if (!QryMob.isEmpty()) {
            found = true;
            MobCityEdit->setText(QStringLiteral("城 市 : ") + QryMob.text(QStringLiteral("area")));
            MobClassEdit->setText(QStringLiteral("卡 型 : ") + QryMob.text(QStringLiteral("type")));
        }
        QryMob.close();
    }
    if (!found)
        MobCityEdit->setText(QStringLiteral("无此记录"));
}

// Finds the text anywhere in one of the five columns tested, so 10 matches a code that merely
// contains it. All five tests use ?1, hence the single parameter.
void TfrmZipcode::searchCode(const QString &typed) {
    DBGrid1->show();
    PanelMob->hide();
    openLookup(ADOC1, m_cityPath);
    Qry.close();
    Qry.setSql(
        QStringLiteral("SELECT %1 FROM CODE WHERE short LIKE ?1 ESCAPE '\\' OR province LIKE ?1 ESCAPE '\\' "
                       "OR city LIKE ?1 ESCAPE '\\' OR postcode LIKE ?1 ESCAPE '\\' "
                       "OR zonecode LIKE ?1 ESCAPE '\\' ORDER BY short COLLATE GBK, %2")
            .arg(columnList(), CodeRowOrder(ADOC1)));
    Qry.setParams({containsPattern(typed)});
    Qry.open();
    setupColumns();
    // The grid already shows the empty result when the box appears; afterwards the focus returns
    // to the edit so the text can be corrected.
    if (Qry.isEmpty()) {
        msgBox(QStringLiteral("找不到符合 ") + typed + QStringLiteral(" 的记录!"), QStringLiteral("错误"),
               MsgIcon::Critical, MsgOk);
        edtFind->setFocus();
    }
}

// The model calls this through styleData for each cell and role. Rows count from 0: row 0 is
// record 1 and gets the palette's base colour, row 1 is record 2 and gets kEvenRowColor. The
// column makes no difference.
QVariant TfrmZipcode::cellStyle(int row, int, int role) const {
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd ones get the window colour.
        return (row + 1) % 2 == 1 ? palette().color(QPalette::Base) : kEvenRowColor;
    default:
        return {};
    }
}

// Index i fits both the array and the grid because columnList selects the fields in array order.
// Runs once at construction and again after each opening of Qry.
void TfrmZipcode::setupColumns() {
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        DBGrid1->setColumnWidth(i, kColumns[i].width);
}

int RunQvfind(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlina查询小工具"));
    ApplicationTitle = QApplication::applicationName();
    // Comes before the window, whose constructor can already show message boxes.
    installQtMsgHandler();
    // The program folder is the current directory and the root of every path.
    const QString folder = QCoreApplication::applicationDirPath();
    InstallQtTranslations(folder);
    QDir::setCurrent(folder);
    // Paths are made by plain joining, so AppPath must end in a slash: /opt/tool becomes
    // /opt/tool/, while a root such as C:/ stays as it is.
    AppPath = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    TfrmZipcode w;
    // The warning has been shown by now, so the program ends with code 0 without entering the
    // event loop.
    if (w.terminated())
        return 0;
    w.show();
    return app.exec();
}

} // namespace qv
