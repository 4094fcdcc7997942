// The reminder window: its pages, its settings and marking due contacts done.
#include "RemindFixture.h"

#include "HvLunar.h"
#include "Uremind.h"
#include "Usettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace qv;
using namespace qvtest;

namespace {

// Drives the reminder window TFremind over contacts whose dates are worked out from the current
// day, so the expected rows hold on whatever day the tests run. SetUp first puts the global
// reminder settings back to known values, because the tests and the window change them, and then
// adds three contacts and two log rows. A test that needs other settings assigns the globals
// before it builds its window, since the window takes its start page and visible pages from them.
struct RemindWindowTest : RemindTest {
    void SetUp() override {
        RemindTest::SetUp();
        RemindDays = 7;
        RemindMinutes = 5;
        RemindPageIndex = 0;
        IsRemind = true;
        RemindViewCnday = true;
        cnBirthdayRemind = true;
        const QDate today = QDate::currentDate();
        // Thirty years before the day after tomorrow: with a look-ahead of 7 days the first page
        // shows "2 天" and the age 30.
        contact("KH-0001", "张三", {{"Birthday", db::dateText(today.addDays(2).addYears(-30))}});
        contact("KH-0002", "李四", {{"ComDay", db::dateText(today.addYears(-5))}, {"ComEvent", "公司成立"}});
        // Tomorrow's lunar month and day are put into a 1960 lunar birthday, so the lunar page has
        // its row in any season.
        const LunarDateRecord l = LunarDate(SerialOf(today.addDays(1)));
        contact("KH-0003", "王五",
                {{"CnBirthday", "1960" + LunarMonthText(l.month, 0) + LunarDayText(l.day)}});
        due = logRow("KH-0001", QDateTime::currentDateTime().addSecs(-3600), false, "商量合同的细节");
        // Usually still ahead when the test runs, yet the due page lists it beside the overdue
        // row, which makes 2 rows.
        logRow("KH-0002", QDateTime(today, QTime(23, 30)), false, "送资料");
    }
    qint64 due = 0;
};

} // namespace

TEST_F(RemindWindowTest, PagesListTheRemindersAndDoubleClickLocatesTheContact) {
    TFremind w;
    EXPECT_EQ(w.PageControl->count(), 5);
    EXPECT_EQ(w.Grids[0]->rowCount(), 1);
    EXPECT_EQ(w.Grids[0]->item(0, 0)->text(), "张三");
    EXPECT_EQ(w.Grids[0]->item(0, 2)->text(), "2 天");
    EXPECT_EQ(w.Grids[0]->item(0, 3)->text(), "30");
    EXPECT_EQ(w.Grids[1]->item(0, 2)->text(), "今天");
    EXPECT_EQ(w.Grids[2]->rowCount(), 2);
    EXPECT_EQ(w.Grids[4]->item(0, 0)->text(), "王五");
    EXPECT_EQ(w.PageControl->tabText(2), "到期联系(2)");
    QString located;
    w.OnLocateContact = [&](const QString &id) { located = id; };
    // Emitting the signal directly runs the window's handler without a mouse event; the handler
    // must pass on the contact ID belonging to that row.
    Q_EMIT w.Grids[1]->cellDoubleClicked(0, 0);
    EXPECT_EQ(located, "KH-0002");

    w.show();
    w.resize(760, 460);
    w.PageControl->setCurrentIndex(2);
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/remind_window.png")));
    w.PageControl->setCurrentIndex(4);
    EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/remind_window_lunar.png")));
}

TEST_F(RemindWindowTest, SettingsChangedInTheWindowAreWrittenWhenItCloses) {
    RemindPageIndex = 1;
    RemindViewCnday = false;
    {
        // A key of another section is planted first, so that the check at the end can tell merging
        // from overwriting. The block closes the file before the window exists.
        QFile f(dir->path("Config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[View]\nsFont=11\n");
    }
    TFremind w;
    EXPECT_EQ(w.PageControl->currentIndex(), 1);
    EXPECT_FALSE(w.PageControl->isTabVisible(4)) << "RemindViewCnday off";
    // With 0 days the birthday two days ahead drops out, while the company day that falls today
    // stays.
    w.SpinDays->setValue(0);
    EXPECT_EQ(w.Grids[0]->rowCount(), 0) << "the look-ahead follows at once";
    EXPECT_EQ(w.Grids[1]->rowCount(), 1);
    w.ChkIsRemind->setChecked(false);
    w.ChkViewCnday->setChecked(true);
    EXPECT_TRUE(w.PageControl->isTabVisible(4));
    w.PageControl->setCurrentIndex(3);
    w.SpinMinutes->setValue(30);
    w.BtnClose->click();
    IniFile ini(dir->path("Config.ini"));
    EXPECT_EQ(ReadSetting(ini, "Remind", "Birthday").toInt(), 0);
    EXPECT_EQ(ReadSetting(ini, "Others", "PMinute").toInt(), 30);
    EXPECT_EQ(ReadSetting(ini, "Others", "RemindPageIndex").toInt(), 3);
    EXPECT_FALSE(ReadSetting(ini, "Others", "IsRemind").toBool());
    EXPECT_TRUE(ReadSetting(ini, "Others", "RemindViewCnday").toBool());
    EXPECT_EQ(ReadSetting(ini, "View", "sFont").toInt(), 11) << "other writers' keys are kept";

    // A window closed with the main window still writes what changed; one that changed nothing writes
    // nothing.
    QFile::remove(dir->path("Config.ini"));
    { TFremind untouched; }
    EXPECT_FALSE(QFile::exists(dir->path("Config.ini")));
    {
        // Destroyed at the end of the block without a click on BtnClose, so the write has to come
        // from the destruction itself.
        TFremind other;
        other.SpinDays->setValue(3);
    }
    EXPECT_EQ(ReadSetting(IniFile(dir->path("Config.ini")), "Remind", "Birthday").toInt(), 3);
}

TEST_F(RemindWindowTest, MarkingDoneAndRemindingAgain) {
    TFremind w;
    // No real total is negative, so -1 would show that the signal never came.
    int reported = -1;
    QObject::connect(&w, &TFremind::remindersChanged, [&](int total) { reported = total; });
    w.show();
    w.PageControl->setCurrentIndex(2);
    EXPECT_FALSE(w.BtnDone->isEnabled()) << "nothing selected";
    w.Grids[2]->selectRow(0);
    ASSERT_TRUE(w.BtnDone->isEnabled());
    w.BtnDone->click();
    EXPECT_EQ(count("SELECT IsRemindOver FROM CONTACT WHERE ContactID = ?", {due}), 1);
    EXPECT_EQ(w.Grids[2]->rowCount(), 1);
    EXPECT_EQ(reported, w.counts().total());
    EXPECT_EQ(count("SELECT count(*) FROM XLOG WHERE Remark = '联系提醒已处理:张三'"), 1);

    // Queued before the click, because the question is asked inside it. "No" must leave the one
    // remaining row as it is.
    pushMsgAnswer(MsgNo);
    w.BtnResetDone->click();
    EXPECT_EQ(w.Grids[2]->rowCount(), 1);
    pushMsgAnswer(MsgYes);
    w.BtnResetDone->click();
    EXPECT_EQ(w.Grids[2]->rowCount(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM CONTACT WHERE IsRemindOver <> 0"), 0);

    // A read-only user looks only.
    UserGrade = 2;
    TFremind ro;
    ro.show();
    ro.PageControl->setCurrentIndex(2);
    // For a normal user a selected row enables BtnDone, so a disabled button here comes from the
    // grade and not from an empty selection.
    ro.Grids[2]->selectRow(0);
    EXPECT_FALSE(ro.BtnDone->isEnabled());
    EXPECT_FALSE(ro.BtnResetDone->isEnabled());
}
