// Business-card layouts: the file format, damaged files, and the designer.
#include "CardLayout.h"
#include "ExchangeFixture.h"
#include "UCardDesign.h"

#include <QCheckBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace qv;
using qvtest::ExchangeTest;

namespace {

// The tests work on the copies that SetUp puts into the program folder, so they may overwrite or
// delete default.ini and the shipped file stays as it is.
struct Cards : ExchangeTest {
    QString cards(const QString &name) const { return dir->path("Cards/" + name); }
    // The file is closed, and so flushed, when f goes out of scope, before a test loads it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void write(const QString &name, const QByteArray &text) {
        QFile f(cards(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The keys are lower case, while a layout item may name its field as "QQ"; the lookup has to
    // match them without regard to case.
    static TCardContact zhang() {
        TCardContact c;
        c.values = {{"clientname", "张三"},
                    {"coname", "星海贸易"},
                    {"mobiletel", "013800138000"},
                    {"coheadship", "经理"},
                    {"qq", "10001"}};
        return c;
    }
};

} // namespace

TEST_F(Cards, ShippedDefaultIsTheBuiltInLayout) {
    TCardLayout l;
    QString error;
    ASSERT_TRUE(LoadCardLayout(cards("default.ini"), l, error)) << error.toStdString();
    EXPECT_TRUE(l == DefaultCardLayout());
    // Only fields that the layout places appear: the contact has a qq value, yet the default
    // layout gives no line for it.
    EXPECT_EQ(CardPlainText(l, zhang()), "星海贸易\n张三\n经理\n手机：013800138000");

    // Drawn at twice its size, as a person would look at it.
    QImage img(920, 560, QImage::Format_ARGB32);
    img.fill(Qt::lightGray);
    QPainter p(&img);
    TCardContact c = zhang();
    c.values.insert("email", "zhang@example.com");
    c.values.insert("coaddress", "北京市海淀区中关村大街1号");
    c.photo = QImage(60, 80, QImage::Format_RGB32);
    c.photo.fill(QColor(0x88, 0xaa, 0xcc));
    PaintCard(p, QRectF(10, 10, 900, 540), l, c, cards(""));
    p.end();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    EXPECT_TRUE(img.save(QStringLiteral(QV_ARTIFACT_DIR "/card_default.png")));
    // The card starts at 10,10 and is drawn at scale two, so card point 345,60 is pixel 700,130.
    // The photo is filled with one colour, so a single pixel proves its place even after scaling.
    EXPECT_EQ(img.pixelColor(10 + 2 * 345, 10 + 2 * 60), QColor(0x88, 0xaa, 0xcc))
        << "the photo in its place";
}

TEST_F(Cards, SaveAndLoadKeepEverything) {
    TCardLayout l = DefaultCardLayout();
    // In an INI file a semicolon can start a comment and quotes can wrap a value, so this name
    // only comes back whole if saving escapes it.
    l.name = "带;分号 \"引号\"";
    l.size = QSize(500, 300);
    l.backColor = QColor("#102030");
    l.background = "bg.png";
    l.showPhoto = false;
    l.photo = QRect(1, 2, 3, 4);
    // A value left at its default could be lost on saving and still compare equal, so the items
    // are changed before the round trip. The default layout must have at least three items for
    // these indexes.
    l.items[0].align = Qt::AlignRight;
    l.items[1].align = Qt::AlignHCenter;
    l.items[1].italic = true;
    l.items[2].font = "Liberation Serif";
    // An item without a field name shows its own fixed text. The semicolon at the very end would
    // be the first thing lost to a comment.
    l.items.push_back(
        {"", "固定文字;", QRect(5, 6, 70, 8), "", 9, false, false, QColor("#abcdef"), Qt::AlignLeft});
    QString error;
    ASSERT_TRUE(SaveCardLayout(cards("mine.ini"), l, error)) << error.toStdString();
    TCardLayout back;
    ASSERT_TRUE(LoadCardLayout(cards("mine.ini"), back, error)) << error.toStdString();
    EXPECT_TRUE(back == l);
}

TEST_F(Cards, BackgroundPictureOfFolderCardsIsDrawnUnderTheText) {
    // The picture is a tenth of the card's size, so it must be stretched to reach the pixel
    // checked at 225,120; drawn unscaled it would end at 45,27.
    QImage bg(45, 27, QImage::Format_RGB32);
    bg.fill(QColor(0x20, 0x80, 0x40));
    ASSERT_TRUE(bg.save(cards("bg.png")));
    TCardLayout l = DefaultCardLayout();
    l.background = "bg.png";
    QImage img(450, 270, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    PaintCard(p, QRectF(0, 0, 450, 270), l, zhang(), cards(""));
    // The painter must be finished before the image is read.
    p.end();
    EXPECT_EQ(img.pixelColor(225, 120), QColor(0x20, 0x80, 0x40));
    // A picture that is not there leaves the card's colour.
    l.background = "none.png";
    // The image is blackened again so that the green of the first drawing cannot be mistaken for
    // the result of the second.
    img.fill(Qt::black);
    QPainter q(&img);
    PaintCard(q, QRectF(0, 0, 450, 270), l, zhang(), cards(""));
    q.end();
    EXPECT_EQ(img.pixelColor(225, 120), QColor(Qt::white));
}

TEST_F(Cards, DamagedOrMissingLayoutsFallBackToTheDefault) {
    // Each text is broken in one way, and says is the part of the message that must name it:
    // items.ini promises two items and holds one, so [Item2] is reported. The binary case gives
    // its length, 6 characters and 2 zero bytes, because a plain C string would end at the first
    // zero.
    const struct {
        const char *file;
        QByteArray text;
        const char *says;
    } cases[] = {
        {"nocard.ini", "[Item1]\nLeft=1\n", "[Card]"},
        {"width.ini", "[Card]\nWidth=wide\nHeight=10\n", "Width"},
        {"items.ini", "[Card]\nWidth=100\nHeight=50\nItems=2\n[Item1]\nLeft=1\nTop=1\nWidth=5\nHeight=5\n",
         "[Item2]"},
        {"left.ini", "[Card]\nWidth=100\nHeight=50\nItems=1\n[Item1]\nLeft=x\nTop=1\nWidth=5\nHeight=5\n",
         "Left"},
        {"binary.ini", QByteArray("[Card]\0\0", 8), "不是文本文件"},
    };
    for (const auto &c : cases) {
        write(QString::fromLatin1(c.file), c.text);
        QString problem;
        const TCardLayout l = CardLayoutForStyle(AppPath, QString::fromLatin1(c.file), &problem);
        // One bad value discards the whole file; no half-read layout is mixed with default values.
        EXPECT_TRUE(l == DefaultCardLayout()) << c.file;
        EXPECT_TRUE(problem.contains(cards(QString::fromLatin1(c.file)))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << c.file << problem.toStdString();
    }
    QString problem;
    CardLayoutForStyle(AppPath, "gone.ini", &problem);
    EXPECT_TRUE(problem.contains("gone.ini"));
    // The default named and missing: the built-in layout, without a word.
    QFile::remove(cards("default.ini"));
    // The call before left its text in problem, so it is emptied to show that this call adds none.
    problem.clear();
    EXPECT_TRUE(CardLayoutForStyle(AppPath, "default.ini", &problem) == DefaultCardLayout());
    EXPECT_TRUE(problem.isEmpty());
    // A style names a file of folder Cards, nothing outside it.
    write("outside.ini", "[Card]\nWidth=123\nHeight=45\n");
    EXPECT_EQ(CardLayoutForStyle(AppPath, "../Cards/outside.ini").size, QSize(123, 45));
    EXPECT_EQ(CardLayoutForStyle(AppPath, "../dat/qvdata.dat").size, DefaultCardLayout().size);
}

TEST_F(Cards, DesignerPlacesFieldsByDragAndByCoordinatesAndSaves) {
    TFCardDesign w(zhang(), "default.ini");
    w.show();
    const size_t before = w.layout().items.size();

    // A field dropped from the field list lands where it is dropped.
    QMimeData mime;
    mime.setData(TCardFieldList::kMime, "QQ");
    // Card units become canvas pixels by the factor of the drawn width to the default card's 450.
    // On a card drawn 900 pixels wide, the offset 100,150 would be 200,300 pixels.
    const QPointF at =
        w.CardCanvas->cardRect().topLeft() + QPointF(100, 150) * (w.CardCanvas->cardRect().width() / 450.0);
    // The events only point to mime, so it has to outlive both. The enter event comes first, as in
    // a real drag, where a drop follows only an accepted enter.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.CardCanvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.CardCanvas, &drop);
    ASSERT_EQ(w.layout().items.size(), before + 1);
    const TCardItem &qq = w.layout().items.back();
    EXPECT_EQ(qq.field, "QQ");
    // The way through pixels and back rounds, hence the tolerance of one unit.
    EXPECT_NEAR(qq.rect.x(), 100, 1);
    EXPECT_NEAR(qq.rect.y(), 150, 1);
    // The dropped item becomes the selected one. The edits below rely on this, since the boxes act
    // on the selection.
    EXPECT_EQ(w.spnLeft->value(), qq.rect.x());

    // Coordinates typed move it; dragging on the card moves it again.
    w.spnLeft->setValue(200);
    w.spnTop->setValue(40);
    w.spnSize->setValue(18);
    w.chkBold->setChecked(true);
    EXPECT_EQ(w.layout().items.back().rect.topLeft(), QPoint(200, 40));
    const qreal scale = w.CardCanvas->cardRect().width() / 450.0;
    // The press is 5 units inside the item's corner at 200,40, so it hits the item. Moving by
    // 30,20 units must give 230,60: the item keeps its distance to the pointer and its corner does
    // not jump to it.
    const QPointF grab = w.CardCanvas->cardRect().topLeft() + QPointF(205, 45) * scale;
    QMouseEvent press(QEvent::MouseButtonPress, grab, w.CardCanvas->mapToGlobal(grab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.CardCanvas, &press);
    const QPointF to = grab + QPointF(30, 20) * scale;
    // A move event has no button of its own and reports the held one in the button state; the
    // release below is the reverse, with the left button named and none still held.
    QMouseEvent move(QEvent::MouseMove, to, w.CardCanvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w.CardCanvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w.CardCanvas->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.CardCanvas, &release);
    EXPECT_EQ(w.layout().items.back().rect.topLeft(), QPoint(230, 60));
    EXPECT_EQ(w.spnLeft->value(), 230);

    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    ASSERT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/card_designer.png")));

    // The extension is added when the name has none.
    ASSERT_TRUE(w.saveAs("我的名片"));
    EXPECT_EQ(w.fileName(), "我的名片.ini");
    TCardLayout saved;
    QString error;
    ASSERT_TRUE(LoadCardLayout(cards("我的名片.ini"), saved, error));
    EXPECT_TRUE(saved == w.layout());
    EXPECT_TRUE(CardPlainText(saved, zhang()).contains("QQ：10001"));
    EXPECT_FALSE(w.saveAs("../elsewhere.ini"));
    EXPECT_FALSE(QFile::exists(dir->path("elsewhere.ini")));

    QString chosen;
    QObject::connect(&w, &TFCardDesign::styleChosen, [&](const QString &f) { chosen = f; });
    // The signal carries the bare file name, and it is still that of the last successful save, so
    // the refused one above did not change it.
    w.btnUseClick();
    EXPECT_EQ(chosen, "我的名片.ini");
}

TEST_F(Cards, DesignerAsksBeforeClosingWithUnsavedChanges) {
    TFCardDesign w(zhang(), "default.ini");
    w.show();
    w.spnCardWidth->setValue(480);
    // The answer must be queued before the click, because the question is asked during it. Cancel
    // keeps the window open with the change; Yes saves to default.ini and then closes.
    pushMsgAnswer(MsgCancel);
    w.btnClose->click();
    EXPECT_TRUE(w.isVisible());
    pushMsgAnswer(MsgYes);
    w.btnClose->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(CardLayoutForStyle(AppPath, "default.ini").size, QSize(480, 270));
    // One question for each of the two clicks. Reading messages() also empties the list, which is
    // why the check at the end of this test starts from zero.
    EXPECT_EQ(messages().size(), 2);
    // Nothing changed: no question.
    TFCardDesign again(zhang(), "default.ini");
    again.show();
    again.btnClose->click();
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Cards, DesignerOpeningADamagedLayoutSaysSoAndKeepsWorking) {
    write("bad.ini", "[Card]\nWidth=x\n");
    TFCardDesign w(zhang(), "bad.ini");
    // The list is read once and kept, since reading clears it. The constructor loads the layout,
    // so the message is there before the window is shown.
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("bad.ini") && shown[0].contains("Width"));
    EXPECT_TRUE(w.layout() == DefaultCardLayout());
}
