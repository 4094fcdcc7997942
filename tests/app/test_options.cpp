// The options dialog: every key it owns round-trips through Config.ini with its type, values out of range
// and bad texts are refused, Cancel changes nothing, the field page writes CFIELDNAME, and the main
// window's commands open it.
#include "AppFixture.h"

#include "Uremind.h"
#include "Uset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

using namespace qv;
using qvtest::AppTest;

namespace {

class OptionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        openDataModule();
    }
    void TearDown() override {
        delete DM;
        DM = nullptr;
        AppTest::TearDown();
    }
    static int row(TFset &w, const QString &field) {
        for (int r = 0; r < w.GridFields->rowCount(); ++r)
            if (w.GridFields->item(r, 0)->text() == field)
                return r;
        return -1;
    }
};

// Sets a control to a value other than the one it shows; returns the value it holds now.
QVariant changeControl(TFset &w, const QString &key) {
    if (QCheckBox *c = w.check(key)) {
        c->setChecked(!c->isChecked());
        return c->isChecked();
    }
    if (QSpinBox *s = w.spin(key)) {
        s->setValue(s->value() == s->maximum() ? s->minimum() : s->value() + 1);
        return s->value();
    }
    if (QComboBox *c = w.combo(key)) {
        c->setCurrentIndex((c->currentIndex() + 1) % c->count());
        return c->currentData().toInt();
    }
    if (QLineEdit *e = w.edit(key)) {
        e->setText(key == "AutoIDFormat" ? "KH-%.5d" : "备份;目录\"x");
        return e->text();
    }
    if (key == "Option") {
        w.BakOptionGroup->button(2)->setChecked(true);
        return 2;
    }
    return {};
}

} // namespace

TEST_F(OptionsTest, EveryOptionKeyRoundTripsWithItsTypeAndOtherKeysAreKept) {
    writeConfig("[View]\nsFont=11\n[Others]\nLastBakDate=2026-01-05\nIsShowLogin=1\n");
    TFset w;
    QMap<QString, QVariant> set;
    for (const SettingKey &k : SettingsTable()) {
        if (!k.byOptions || k.key == "Code")
            continue;
        const QVariant v = changeControl(w, k.key);
        ASSERT_TRUE(v.isValid()) << "no control for [" << k.section.toStdString() << "] "
                                 << k.key.toStdString();
        set.insert(k.section + "/" + k.key, v);
    }
    w.PageSearchTabs->setCurrentIndex(1);
    set.insert("FindView/Code", 1);
    ASSERT_TRUE(w.BtnOKClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);

    IniFile ini(ConfigFilePath());
    for (auto it = set.begin(); it != set.end(); ++it) {
        const QString section = it.key().section('/', 0, 0), key = it.key().section('/', 1);
        const SettingKey *k = FindSetting(section, key);
        const QVariant back =
            key == "BakNumber" ? QVariant(ini.readInteger(section, key, -1)) : ReadSetting(ini, section, key);
        EXPECT_EQ(back, it.value()) << it.key().toStdString();
        EXPECT_EQ(back.typeId(), it.value().typeId()) << it.key().toStdString();
        // The running program has the new value too.
        std::visit(
            [&](auto p) {
                if constexpr (!std::is_same_v<decltype(p), std::monostate>) {
                    EXPECT_EQ(QVariant::fromValue(*p).toString(), it.value().toString())
                        << it.key().toStdString();
                }
            },
            k->variable);
    }
    EXPECT_EQ(ini.readInteger("View", "sFont", 0), 11);
    EXPECT_EQ(ini.readString("Others", "LastBakDate"), "2026-01-05");
    EXPECT_TRUE(ini.readBool("Others", "IsShowLogin", false));
}

TEST_F(OptionsTest, OnlyChangedKeysAreWrittenSoAnotherCopysChangesStay) {
    TFset w;
    w.check("IsWav")->setChecked(!IsWav);
    // Another copy of the program stores its own options change meanwhile.
    {
        IniFile other(ConfigFilePath());
        other.writeInteger("Remind", "Birthday", 30);
        other.writeBool("Others", "IsRunOne", false);
        ASSERT_TRUE(other.updateFile());
    }
    ASSERT_TRUE(w.BtnOKClick());
    EXPECT_EQ(w.changedKeys(), QStringList({"IsWav"}));
    IniFile ini(ConfigFilePath());
    EXPECT_EQ(ini.readInteger("Remind", "Birthday", 0), 30);
    EXPECT_FALSE(ini.readBool("Others", "IsRunOne", true));
}

TEST_F(OptionsTest, ValuesOutOfRangeAndBadTextsAreRefusedNamingTheField) {
    struct Row {
        const char *section, *key;
        int value;
        bool refused;
    } rows[] = {
        {"DBAct", "BakNumber", 0, false},        {"DBAct", "BakNumber", 10, false},
        {"DBAct", "BakNumber", 11, true},        {"DBAct", "BakNumber", -1, true},
        {"Remind", "Birthday", 366, true},       {"Others", "PMinute", 1441, true},
        {"Others", "DlgAutoCloseTime", 0, true}, {"Others", "AutoIDCount", -1, true},
    };
    for (const Row &r : rows) {
        const QString text = TFset::RangeMessage(r.section, r.key, "保留备份个数", r.value);
        EXPECT_EQ(!text.isEmpty(), r.refused) << r.key << " " << r.value;
        if (r.refused) {
            EXPECT_TRUE(text.contains("保留备份个数")) << text.toStdString();
        }
    }

    struct Text {
        const char *key, *value, *names;
    } texts[] = {
        {"BakPath", "  ", "备份文件夹"}, {"AutoIDFormat", "ABC", "编号格式"}, {"WavPath", "", "声音文件"}};
    for (const Text &t : texts) {
        TFset w;
        w.check("IsWav")->setChecked(true);
        w.edit(t.key)->setText(t.value);
        w.check("IsRemind")->setChecked(!IsRemind);
        takeMsgLog();
        EXPECT_FALSE(w.BtnOKClick()) << t.key;
        const QStringList m = messages();
        ASSERT_EQ(m.size(), 1) << t.key;
        EXPECT_TRUE(m[0].contains(QString::fromUtf8(t.names))) << m[0].toStdString();
        EXPECT_EQ(w.Pages->currentWidget(), w.edit(t.key)->parentWidget()->parentWidget())
            << "its page is shown";
        EXPECT_FALSE(QFile::exists(ConfigFilePath())) << "nothing stored";
    }
}

TEST_F(OptionsTest, CancelChangesNothingAndBakNumberZeroKeepsEveryBackup) {
    const bool wav = IsWav;
    {
        TFset w;
        w.check("IsWav")->setChecked(!wav);
        w.spin("BakNumber")->setValue(0);
        w.BtnCancel->click();
    }
    EXPECT_EQ(IsWav, wav);
    EXPECT_EQ(BakNumber, 2);
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
    TFset w;
    w.spin("BakNumber")->setValue(0);
    EXPECT_EQ(w.spin("BakNumber")->text(), "全部保留") << "0 is shown as keeping every backup";
    ASSERT_TRUE(w.BtnOKClick());
    EXPECT_EQ(BakNumber, 0);
    EXPECT_EQ(IniFile(ConfigFilePath()).readInteger("DBAct", "BakNumber", -1), 0);
}

TEST_F(OptionsTest, FieldPageWritesOnlyWhatChangedInOneTransaction) {
    db::Connection &c = DM->ADOCM;
    TFset w(TFset::PageFields);
    const int name = row(w, "ClientName"), sname = row(w, "ClientSName");
    ASSERT_GE(name, 0);
    ASSERT_GE(sname, 0);
    w.GridFields->item(name, 2)->setText("名字");
    w.GridFields->item(name, 4)->setText("130");
    w.GridFields->item(sname, 3)->setCheckState(Qt::Checked);
    w.GridFields->setCurrentCell(sname, 0);
    w.BtnFieldUpClick();
    // Another copy changes the width of a row this dialog leaves alone.
    c.exec("UPDATE CFIELDNAME SET DisplayWidth = 222 WHERE OldFieldName = 'COName'");
    ASSERT_TRUE(w.BtnOKClick()) << messages().join("\n").toStdString();
    EXPECT_TRUE(w.fieldsChanged());
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toString(),
              "名字");
    EXPECT_EQ(c.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toInt(), 130);
    EXPECT_EQ(c.scalar("SELECT IsDisplay FROM CFIELDNAME WHERE OldFieldName = 'ClientSName'").toInt(), 1);
    EXPECT_EQ(c.scalar("SELECT DisplaySort FROM CFIELDNAME WHERE OldFieldName = 'ClientSName'").toInt(),
              sname - 1);
    EXPECT_EQ(c.scalar("SELECT DisplayWidth FROM CFIELDNAME WHERE OldFieldName = 'COName'").toInt(), 222);
    EXPECT_EQ(xlogRows("修改字段设置"), 1);

    // Back to the default names; an empty name or a width out of range is refused and nothing written.
    TFset again(TFset::PageFields);
    again.BtnFieldResetClick();
    EXPECT_EQ(again.GridFields->item(row(again, "ClientName"), 2)->text(), "姓名");
    again.GridFields->item(row(again, "COName"), 2)->setText(" ");
    EXPECT_FALSE(again.BtnOKClick());
    EXPECT_TRUE(messages().join("").contains("COName"));
    again.GridFields->item(row(again, "COName"), 2)->setText("公司");
    again.GridFields->item(row(again, "COName"), 4)->setText("5");
    EXPECT_FALSE(again.BtnOKClick());
    EXPECT_TRUE(messages().join("").contains("宽度"));
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toString(),
              "名字");
    again.GridFields->item(row(again, "COName"), 4)->setText("100");
    ASSERT_TRUE(again.BtnOKClick());
    EXPECT_EQ(c.scalar("SELECT DisplayName FROM CFIELDNAME WHERE OldFieldName = 'ClientName'").toString(),
              "姓名");

    // The search page's fields are the IsSeach flags.
    TFset search(TFset::PageSearch);
    ASSERT_GT(search.ListSearchFields->count(), 0);
    QListWidgetItem *item = search.ListSearchFields->item(0);
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const int before = c.scalar("SELECT IsSeach FROM CFIELDNAME WHERE FieldID = ?", {id}).toInt();
    item->setCheckState(before ? Qt::Unchecked : Qt::Checked);
    ASSERT_TRUE(search.BtnOKClick());
    EXPECT_EQ(c.scalar("SELECT IsSeach FROM CFIELDNAME WHERE FieldID = ?", {id}).toInt(), before ? 0 : 1);
}

TEST_F(OptionsTest, ClearingTheContactRemindersAndViewingOnly) {
    DM->ADOCM.exec("INSERT INTO CONTACT(ClientID, IsRemindOver) VALUES('KH-1', 1), ('KH-2', 1)");
    {
        TFset w(TFset::PageRemind);
        pushMsgAnswer(MsgYes);
        w.BtnClearRemind->click();
        EXPECT_EQ(DM->ADOCM.scalar("SELECT count(*) FROM CONTACT WHERE IsRemindOver <> 0").toInt(), 0);
    }
    UserGrade = 2;
    TFset w(TFset::PageFields);
    EXPECT_TRUE(w.viewOnly());
    EXPECT_TRUE(w.BtnOK->isHidden());
    EXPECT_FALSE(w.check("IsRemind")->isEnabled());
    EXPECT_FALSE(w.BtnClearRemind->isEnabled());
    EXPECT_FALSE(w.GridFields->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w.BtnOKClick());
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
}

TEST_F(OptionsTest, ScreenshotsOfEveryPage) {
    TFset w;
    w.show();
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    for (int i = 0; i < TFset::PageCount; ++i) {
        w.ListPages->setCurrentRow(i);
        if (i == TFset::PageSearch)
            for (int t = 0; t < 2; ++t) {
                w.PageSearchTabs->setCurrentIndex(t);
                EXPECT_TRUE(
                    w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/options_page%1_%2.png").arg(i).arg(t)));
            }
        else
            EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/options_page%1.png").arg(i)));
    }
}

// ---- the main window's commands ----

class OptionsCommandTest : public AppTest {};

TEST_F(OptionsCommandTest, CommandsOpenTheDialogOnTheirPagesAndOkApplies) {
    ASSERT_TRUE(start());
    settle();
    for (QAction *a : {Fmain->BXItemTOption, Fmain->BXItemOption, Fmain->pmMinOption, Fmain->BXItemFindSet})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    int page = -1;
    pushModalHandler([&](QDialog &d) {
        auto &w = dynamic_cast<TFset &>(d);
        page = w.ListPages->currentRow();
        return QDialog::Rejected;
    });
    Fmain->BXItemFindSet->trigger();
    EXPECT_EQ(page, TFset::PageSearch);
    ASSERT_TRUE(hvOne);
    EXPECT_TRUE(hvOne->Enabled());
    pushModalHandler([&](QDialog &d) {
        auto &w = dynamic_cast<TFset &>(d);
        page = w.ListPages->currentRow();
        w.check("IsRunOne")->setChecked(false);
        w.BtnOKClick();
        return w.result();
    });
    Fmain->pmMinOption->trigger();
    EXPECT_EQ(page, TFset::PageGeneral);
    EXPECT_FALSE(IsRunOne);
    EXPECT_FALSE(hvOne->Enabled()) << "the single-instance guard follows at once";
    EXPECT_FALSE(IniFile(ConfigFilePath()).readBool("Others", "IsRunOne", true));

    // An open reminder window follows the reminder settings.
    Fmain->ShowRemindWindow();
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFset &>(d);
        w.spin("Birthday")->setValue(21);
        w.check("RemindViewCnday")->setChecked(false);
        w.BtnOKClick();
        return w.result();
    });
    Fmain->BXItemTOption->trigger();
    EXPECT_EQ(Fmain->FRemind->SpinDays->value(), 21);
    EXPECT_FALSE(Fmain->FRemind->PageControl->isTabVisible(4));
}

TEST_F(OptionsCommandTest, ChangedFieldNamesReachTheContactGrid) {
    ASSERT_TRUE(start());
    settle();
    pushModalHandler([](QDialog &d) {
        auto &w = dynamic_cast<TFset &>(d);
        for (int r = 0; r < w.GridFields->rowCount(); ++r)
            if (w.GridFields->item(r, 0)->text() == "ClientName")
                w.GridFields->item(r, 2)->setText("联系人姓名");
        w.BtnOKClick();
        return w.result();
    });
    Fmain->BXItemOption->trigger();
    QStringList captions;
    for (int c = 0; c < Fmain->cxGDB->model()->columnCount(); ++c)
        captions << Fmain->cxGDB->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(captions.contains("联系人姓名")) << captions.join(",").toStdString();
}
