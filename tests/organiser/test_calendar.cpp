// The month-calendar control: date rules and OnChange, the grid's first day, keys and mouse, layout
// of the cell boxes, the festival cut, the gradient, the hint window, skins, the frame, screenshots.
#include "CalendarHint.h"
#include "HvCalendar.h"
#include "UFCale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

using namespace qv;

namespace {

TDateTime D(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

void click(QWidget *w, QPoint pos) {
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

void hover(QWidget *w, QPoint pos) {
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

QPoint cellCentre(const ThvCalendar &cal, TDateTime day) {
    return cal.CellRect(DayNumber(day) - cal.FirstShownDay()).center();
}

QString isoOf(TDateTime x) {
    return DateOfSerial(x).toString(Qt::ISODate);
}

struct Calendar : ::testing::Test {
    ThvCalendar cal;
    void SetUp() override {
        cal.resize(350, 240); // cells of 50 x 30
        cal.setDate(D(2008, 2, 15));
    }
};

} // namespace

TEST_F(Calendar, DateSetterRulesAndOnChange) {
    QSignalSpy changes(&cal, &ThvCalendar::OnChange);
    cal.setDate(D(1899, 12, 31));
    cal.setDate(D(2101, 1, 1));
    cal.setDate(D(2008, 2, 15) + 0.5); // the same day at noon
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(cal.Date(), D(2008, 2, 15));

    cal.setDate(D(2008, 2, 20) + 0.25);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(cal.Date(), D(2008, 2, 20)); // time part dropped
    cal.setDate(D(1900, 1, 1));
    cal.setDate(D(2100, 12, 31));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(Calendar, FirstShownDay) {
    struct Row {
        TDateTime date;
        bool iso;
        TDateTime first;
    } rows[] = {
        {D(2008, 6, 10), false, D(2008, 5, 25)}, // June 2008 starts on a Sunday: a whole week before
        {D(2008, 6, 10), true, D(2008, 5, 26)},
        {D(2008, 9, 10), false, D(2008, 8, 31)}, // September 2008 starts on a Monday
        {D(2008, 9, 10), true, D(2008, 8, 25)},
        {D(2008, 2, 15), false, D(2008, 1, 27)},
    };
    for (const Row &r : rows) {
        cal.setUseISO8601(r.iso);
        cal.setDate(r.date);
        EXPECT_EQ(isoOf(cal.FirstShownDay()), isoOf(r.first))
            << isoOf(r.date).toStdString() << " iso " << r.iso;
    }
}

TEST_F(Calendar, Keyboard) {
    QSignalSpy clicks(&cal, &ThvCalendar::OnClick);
    struct Row {
        TDateTime from;
        int key;
        TDateTime to;
    } rows[] = {
        {D(2008, 2, 15), Qt::Key_Home, D(2008, 2, 1)},      {D(2008, 2, 15), Qt::Key_End, D(2008, 2, 29)},
        {D(2008, 1, 31), Qt::Key_PageDown, D(2008, 2, 29)}, {D(2008, 3, 31), Qt::Key_PageUp, D(2008, 2, 29)},
        {D(2008, 2, 15), Qt::Key_Left, D(2008, 2, 14)},     {D(2008, 2, 29), Qt::Key_Right, D(2008, 3, 1)},
        {D(2008, 2, 15), Qt::Key_Up, D(2008, 2, 8)},        {D(2008, 2, 25), Qt::Key_Down, D(2008, 3, 3)},
        {D(1900, 1, 15), Qt::Key_PageUp, D(1900, 1, 15)}, // 1899 is out of range
    };
    for (const Row &r : rows) {
        cal.setDate(r.from);
        key(&cal, r.key);
        EXPECT_EQ(isoOf(cal.Date()), isoOf(r.to)) << isoOf(r.from).toStdString() << " key " << r.key;
    }
    cal.setDate(D(2008, 2, 15));
    key(&cal, Qt::Key_Home, Qt::ControlModifier);
    key(&cal, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cal.Date(), D(2008, 2, 15));
    key(&cal, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Calendar, MouseSelectsCellsAndArrowsMove) {
    QSignalSpy changes(&cal, &ThvCalendar::OnChange);
    click(&cal, cellCentre(cal, D(2008, 2, 20)));
    EXPECT_EQ(cal.Date(), D(2008, 2, 20));
    click(&cal, cellCentre(cal, D(2008, 2, 20))); // the same day again: no change
    EXPECT_EQ(changes.count(), 1);
    click(&cal, cellCentre(cal, D(2008, 1, 27))); // a trailing day of the previous month
    EXPECT_EQ(cal.Date(), D(2008, 1, 27));

    cal.setDate(D(2008, 2, 29));
    click(&cal, cal.ArrowRect(ThvCalendar::arNextYear).center());
    EXPECT_EQ(cal.Date(), D(2009, 2, 28));
    click(&cal, cal.ArrowRect(ThvCalendar::arPrevMonth).center());
    EXPECT_EQ(cal.Date(), D(2009, 1, 28));
    click(&cal, cal.ArrowRect(ThvCalendar::arNextMonth).center());
    EXPECT_EQ(cal.Date(), D(2009, 2, 28));
    click(&cal, cal.ArrowRect(ThvCalendar::arPrevYear).center());
    EXPECT_EQ(cal.Date(), D(2008, 2, 28));

    // Dragging with the left button held selects the cell under the cursor.
    mouse(&cal, QEvent::MouseButtonPress, cellCentre(cal, D(2008, 2, 10)), Qt::LeftButton, Qt::LeftButton);
    mouse(&cal, QEvent::MouseMove, cellCentre(cal, D(2008, 2, 12)), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(cal.Date(), D(2008, 2, 12));
    mouse(&cal, QEvent::MouseButtonRelease, cellCentre(cal, D(2008, 2, 12)), Qt::LeftButton, Qt::NoButton);
    hover(&cal, cellCentre(cal, D(2008, 2, 14)));
    EXPECT_EQ(cal.Date(), D(2008, 2, 12));
}

TEST_F(Calendar, HintLinesOverCellsAndArrows) {
    cal.show();
    cal.setDate(D(2009, 6, 15));
    TCalendarHint *hint = cal.Hint();
    hover(&cal, cellCentre(cal, D(2009, 6, 23))); // first day of the leap fifth month
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Labels(), QStringList({"公元:", "农历:", "干支:", "节日:"}));
    EXPECT_EQ(hint->Values().value(3), QStringLiteral(" 国际奥林匹克日"));
    EXPECT_EQ(hint->Values().value(1), QStringLiteral(" 二零零九年闰五月初一"));
    EXPECT_TRUE(hint->Values().value(0).startsWith(QStringLiteral(" 2009年6月23日 星期二  第")));
    EXPECT_EQ(hint->Values().value(2), QStringLiteral(" 己丑(牛)年庚午月") +
                                           GanZhiText(GanZhiNumbers(D(2009, 6, 23)).day) +
                                           QStringLiteral("日"));
    const QPoint at = hint->pos();

    hover(&cal, cellCentre(cal, D(2009, 6, 2))); // no festival: three lines
    EXPECT_EQ(hint->Labels().size(), 3);
    hover(&cal, cellCentre(cal, D(2009, 6, 1)));
    EXPECT_EQ(hint->Values().value(3), QStringLiteral(" 国际儿童节"));
    EXPECT_NE(hint->pos(), at);

    hover(&cal, cal.ArrowRect(ThvCalendar::arNextYear).center());
    EXPECT_EQ(hint->Text(), QStringLiteral("下一年"));
    hover(&cal, cal.TitleRect().center()); // the title text is no hint spot
    EXPECT_FALSE(hint->isVisible());
    hover(&cal, cellCentre(cal, D(2009, 6, 1)));
    EXPECT_TRUE(hint->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cal, &leave);
    EXPECT_FALSE(hint->isVisible());

    cal.setShowHint(false);
    hover(&cal, cellCentre(cal, D(2009, 6, 1)));
    EXPECT_FALSE(hint->isVisible());
}

TEST(CalendarHint, LinesLabelsSizeAndPassThrough) {
    TCalendarHint hint;
    EXPECT_TRUE(hint.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(hint.windowFlags() & Qt::WindowTransparentForInput);

    hint.setText("甲= 1\r\n\r\n乙乙 =22\nno label");
    EXPECT_EQ(hint.Labels(), QStringList({"甲:", "乙乙:", ""}));
    EXPECT_EQ(hint.Values(), QStringList({" 1", "22", "no label"}));
    const QFontMetrics fm(hint.font());
    EXPECT_EQ(hint.LabelWidth(), fm.horizontalAdvance("乙乙:"));
    EXPECT_EQ(hint.height(), 3 * fm.height() + 10);
    EXPECT_GE(hint.width(), hint.LabelWidth() + fm.horizontalAdvance("no label") + 10);
    EXPECT_TRUE(hint.isVisible());

    // Labels in red at x = 5, values after the widest label.
    QImage img(hint.size(), QImage::Format_RGB32);
    hint.render(&img);
    bool red = false;
    for (int y = 5; y < 5 + fm.height() && !red; ++y)
        for (int x = 5; x < 5 + hint.LabelWidth() && !red; ++x)
            red = img.pixelColor(x, y).red() > 180 && img.pixelColor(x, y).green() < 90;
    EXPECT_TRUE(red);

    hint.setText("上一年");
    EXPECT_TRUE(hint.Labels().isEmpty());
    EXPECT_EQ(hint.Values(), QStringList({"上一年"}));
    hint.setText("");
    EXPECT_FALSE(hint.isVisible());

    hint.setAlpha(300);
    EXPECT_EQ(hint.Alpha(), 255);
    hint.setAlpha(200);
    EXPECT_EQ(hint.Alpha(), 200);
}

TEST_F(Calendar, CellBoxesOfTheNineStyles) {
    // Cells 50 x 30: bottom strip b = round(30 / 4) = 8 (7.5 to even), right strip r = 50 / 2.5 = 20.
    struct Row {
        ThvCalStyle lunar, ftv;
        QRect number, lunarBox, ftvBox;
    } rows[] = {
        {csBottom, csBottom, {0, 0, 50, 22}, {0, 22, 50, 8}, {0, 22, 50, 8}},
        {csBottom, csRight, {0, 0, 30, 22}, {0, 22, 50, 8}, {30, 0, 20, 22}},
        {csBottom, csNone, {0, 0, 50, 22}, {0, 22, 50, 8}, {}},
        {csRight, csBottom, {0, 0, 30, 22}, {30, 0, 20, 22}, {0, 22, 50, 8}},
        {csRight, csRight, {0, 0, 30, 30}, {30, 0, 20, 30}, {30, 0, 20, 30}},
        {csRight, csNone, {0, 0, 30, 30}, {30, 0, 20, 30}, {}},
        {csNone, csBottom, {0, 0, 50, 22}, {}, {0, 22, 50, 8}},
        {csNone, csRight, {0, 0, 30, 30}, {}, {30, 0, 20, 30}},
        {csNone, csNone, {0, 0, 50, 30}, {}, {}},
    };
    for (const Row &r : rows) {
        cal.setLunarCalStyle(r.lunar);
        cal.setFtvCalStyle(r.ftv);
        const std::string name = std::to_string(r.lunar) + "/" + std::to_string(r.ftv);
        EXPECT_EQ(cal.NumberBox(), r.number) << name;
        EXPECT_EQ(cal.LunarBox(), r.lunarBox) << name;
        EXPECT_EQ(cal.FtvBox(), r.ftvBox) << name;
    }
    EXPECT_EQ(cal.TitleRect(), QRect(0, 0, 350, 30));
    EXPECT_EQ(cal.WeekRect(), QRect(0, 30, 350, 30));
    EXPECT_EQ(cal.DayRect(), QRect(0, 60, 350, 180));
    EXPECT_EQ(cal.CellRect(8), QRect(50, 90, 50, 30));

    cal.resize(350, 208); // cells 26 high: 6.5 rounds to 6
    cal.setLunarCalStyle(csBottom);
    cal.setFtvCalStyle(csNone);
    EXPECT_EQ(cal.LunarBox(), QRect(0, 20, 50, 6));
    cal.setVerticalScale(0.0005); // ignored
    EXPECT_EQ(cal.VerticalScale(), 4.0);
}

TEST_F(Calendar, FitFontSizeAndTheFestivalByteLimit) {
    const QFont font = cal.CalColors().FtvTextFont().font;
    const int size = ThvCalendar::FitFontSize(font, "九九九", 60, 20);
    QFont f = font;
    f.setPointSize(size);
    EXPECT_LE(QFontMetrics(f).horizontalAdvance("九九九"), 60);
    EXPECT_LE(QFontMetrics(f).height(), 20);
    f.setPointSize(size + 1);
    EXPECT_TRUE(QFontMetrics(f).horizontalAdvance("九九九") > 60 || QFontMetrics(f).height() > 20);
    EXPECT_EQ(ThvCalendar::FitFontSize(font, "九九九", 2, 2), 4);

    // The limit counts the "九"s that fit the festival box, in bytes, less 2.
    cal.setLunarCalStyle(csRight);
    cal.setFtvCalStyle(csBottom);
    const QFontMetrics fm(cal.CalColors().FtvTextFont().font);
    int fits = 3;
    while (fm.horizontalAdvance(QString(fits + 1, u'九')) <= cal.FtvBox().width() &&
           fm.height() <= cal.FtvBox().height())
        ++fits;
    EXPECT_EQ(cal.FtvByteLimit(), 2 * (fits + 1) - 2);
    cal.setFtvCalStyle(csRight);
    cal.setShowVertical(true);
    cal.UpdateLayout();
    EXPECT_EQ(cal.FtvByteLimit(), 6);
}

TEST(FestivalCut, NeverSplitsATwoByteCharacter) {
    struct Row {
        const char *text;
        int limit;
        const char *expected;
    } rows[] = {
        {"国际消费者权益日", 8, "国际消…"}, {"国际消费", 8, "国际消费"}, // exactly the limit
        {"a国际消费", 8, "a国际…"}, // odd single-byte count: one byte fewer
        {"ab国际消费", 8, "ab国际…"},       {"abcdefghij", 8, "abcdef…"}, {"国际消费者", 6, "国际…"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ThvCalendar::CutFestivalText(QString::fromUtf8(r.text), r.limit),
                  QString::fromUtf8(r.expected))
            << r.text;
}

TEST_F(Calendar, GradientFillBands) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        cal.GradientFill(p, QRect(10, 10, 10, 20), rgbColor(0, 100, 200), 20, fdTopToBottom,
                         rgbColor(100, 5, 10));
    }
    for (int i = 0; i < 20; ++i) {
        const QColor c = img.pixelColor(15, 10 + i);
        EXPECT_EQ(c, QColor(std::lround(100.0 * i / 19), 100 + std::lround(-95.0 * i / 19),
                            200 + std::lround(-190.0 * i / 19)))
            << "band " << i;
        EXPECT_EQ(img.pixelColor(10, 10 + i), c);
        EXPECT_EQ(img.pixelColor(19, 10 + i), c);
    }
    EXPECT_EQ(img.pixelColor(15, 29), QColor(100, 5, 10)); // exactly the end colour
    for (QPoint outside : {QPoint(15, 9), QPoint(15, 30), QPoint(9, 15), QPoint(20, 15)})
        EXPECT_EQ(img.pixelColor(outside), QColor(Qt::white));

    // Right to left runs from the end colour; the width's remainder takes the last band's colour.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        cal.GradientFill(p, QRect(0, 0, 23, 5), rgbColor(0, 0, 0), 20, fdRightToLeft,
                         rgbColor(190, 190, 190));
        cal.GradientFill(p, QRect(0, 10, 23, 5), rgbColor(9, 9, 9), 1, fdTopToBottom,
                         rgbColor(190, 190, 190));
        cal.GradientFill(p, QRect(0, 20, 0, 5), rgbColor(9, 9, 9), 20, fdTopToBottom,
                         rgbColor(190, 190, 190));
    }
    EXPECT_EQ(img.pixelColor(0, 2), QColor(190, 190, 190));
    for (int x = 19; x < 23; ++x)
        EXPECT_EQ(img.pixelColor(x, 2), QColor(0, 0, 0)) << x;
    EXPECT_EQ(img.pixelColor(22, 12), QColor(9, 9, 9)); // fewer than 2 bands: the start colour
    EXPECT_EQ(img.pixelColor(0, 22), QColor(Qt::white));
}

TEST_F(Calendar, SkinStyles) {
    cal.setSkinStyle(lsOffice);
    const ThvCalColors &c = cal.CalColors();
    EXPECT_EQ(c.WeekBackGroupColorStart(), clBtnFace);
    EXPECT_EQ(c.SelDateFillColorStart(), 0xEBDAC7);
    EXPECT_EQ(c.SelDateFillColorEnd(), 0xFBF7F2);
    EXPECT_EQ(c.TitleBackColor(), clBtnShadow);
    EXPECT_TRUE(cal.ShowGrid() && cal.OneWeekName() && cal.ShowBorder());
    EXPECT_FALSE(cal.ShowBackMonth());
    EXPECT_EQ(cal.LunarCalStyle(), csNone);
    EXPECT_EQ(c.DayTextFont().font.family(), QStringLiteral("Arial"));
    EXPECT_FALSE(c.DayTextFont().font.bold());
    EXPECT_EQ(cal.NumberBox(), QRect(0, 0, 50, 30)); // laid out again

    cal.setSkinStyle(lsClassic);
    EXPECT_EQ(c.HightlightBackColor(), clScrollBar);
    EXPECT_EQ(c.HightlightTextColor(), clBlack);
    EXPECT_FALSE(cal.ShowGrid());

    cal.setSkinStyle(lsNone);
    EXPECT_EQ(cal.LunarCalStyle(), csRight);
    EXPECT_EQ(cal.FtvCalStyle(), csBottom);
    EXPECT_TRUE(cal.ShowBackMonth());
    EXPECT_EQ(c.DayTextFont().font.family(), QStringLiteral("Arial Black"));

    // Unchanged style: nothing is set again.
    cal.setShowBackMonth(false);
    cal.setSkinStyle(lsNone);
    EXPECT_FALSE(cal.ShowBackMonth());
}

TEST_F(Calendar, ClassicSelectionAndTodayFrame) {
    cal.setSkinStyle(lsClassic);
    cal.CalColors().setHightlightBackColor(rgbColor(10, 200, 30));
    cal.setDate(Today());
    const QImage img = cal.grab().toImage();
    const QRect cell = cal.SelectedCell();
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(img.pixelColor(cell.left() + 1, cell.bottom() - 1), QColor(10, 200, 30));
    EXPECT_EQ(img.pixelColor(cell.left(), cell.center().y()), QColor(Qt::red)); // today's frame
    EXPECT_EQ(img.pixelColor(cell.right(), cell.top()), QColor(Qt::red));
}

TEST(FCale, FrameAndMainWindowSettings) {
    TFCale frame;
    ThvCalendar *cal = frame.LCalendar;
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->objectName(), QStringLiteral("LCalendar"));
    EXPECT_EQ(cal->CalColors().LunarTermColor(), clNavy);
    EXPECT_EQ(cal->CalColors().SelDateFillColorStart(), 0);
    EXPECT_EQ(cal->FtvList().SolarFestivals().size(), 99);
    EXPECT_EQ(cal->FestivalText(D(2008, 12, 25)).color, 0); // stored rows carry no colours
    EXPECT_EQ(cal->FestivalText(D(2008, 12, 25)).name, QStringLiteral("圣诞节"));

    frame.ApplyMainWindowSettings();
    EXPECT_EQ(cal->SkinStyle(), lsOffice);
    EXPECT_EQ(cal->LunarCalStyle(), csNone);
    EXPECT_EQ(cal->FtvCalStyle(), csNone);
    EXPECT_EQ(cal->CalColors().TitleBackColor(), clBtnShadow);
    EXPECT_EQ(cal->CalColors().SelDateFillColorEnd(), 0xFBF7F2);
    EXPECT_TRUE(cal->ShowGrid() && cal->ShowBorder() && cal->OneWeekName());
    EXPECT_FALSE(cal->ShowBackMonth());
    EXPECT_EQ(cal->CalColors().DayTextFont().font.family(), QStringLiteral("Arial"));

    frame.resize(240, kFXCaleHeight);
    frame.show();
    EXPECT_EQ(cal->geometry(), QRect(0, 0, 240, kFXCaleHeight));
}

TEST(Screenshots, MainWindowStyleAndDefaultStyle) {
    QDir().mkpath(QV_ARTIFACT_DIR);
    QFont ui(QStringLiteral("WenQuanYi Zen Hei"));
    ui.setPixelSize(12);
    QApplication::setFont(ui);

    TFCale frame;
    frame.ApplyMainWindowSettings();
    frame.resize(240, kFXCaleHeight);
    frame.LCalendar->setDate(D(2008, 2, 7));
    frame.show();
    const QString mainPath = QStringLiteral(QV_ARTIFACT_DIR "/calendar-main-window.png");
    ASSERT_TRUE(frame.grab().save(mainPath));

    ThvCalendar cal;
    cal.resize(560, 400);
    cal.setDate(D(2009, 6, 23));
    cal.show();
    const QString defaultPath = QStringLiteral(QV_ARTIFACT_DIR "/calendar-default.png");
    ASSERT_TRUE(cal.grab().save(defaultPath));

    ThvCalendar ear;
    ear.resize(560, 400);
    ear.setSkinStyle(lsWindows);
    ear.setChineseEar(true);
    ear.setShowGrid(true);
    ear.setFtvCalStyle(csRight);
    ear.setLunarCalStyle(csBottom);
    ear.setDate(D(2008, 10, 1));
    ear.show();
    ASSERT_TRUE(ear.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/calendar-windows-chinese-era.png")));
    TCalendarHint *hint = cal.Hint();
    hint->setText(cal.HintText(D(2009, 6, 23)));
    ASSERT_TRUE(hint->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/calendar-hint.png")));
    EXPECT_FALSE(QImage(mainPath).isNull());
}

TEST(CalendarWidths, TitleClearsTheArrowsAndDayNumbersKeepAGap) {
    QDir().mkpath(QV_ARTIFACT_DIR);
    for (int width : {240, 180, 150, 120}) {
        SCOPED_TRACE(width);
        TFCale frame;
        frame.ApplyMainWindowSettings();
        frame.resize(width, kFXCaleHeight);
        frame.LCalendar->setDate(D(2008, 12, 27));
        frame.show();
        ThvCalendar *cal = frame.LCalendar;
        const QRect title = cal->TitleTextRect();
        EXPECT_GT(title.left(), cal->ArrowRect(ThvCalendar::arPrevMonth).right());
        EXPECT_LT(title.right(), cal->ArrowRect(ThvCalendar::arNextMonth).left());
        const int twoDigits = QFontMetrics(cal->DayNumberFont()).horizontalAdvance(QStringLiteral("28"));
        EXPECT_LT(twoDigits, cal->CellRect(0).width() - 1);
        ASSERT_TRUE(frame.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/calendar-width-%1.png").arg(width)));
    }
}
