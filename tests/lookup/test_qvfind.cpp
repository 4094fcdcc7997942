// The query tool's window: start, the three kinds of search, row colours, and a screenshot.
#include "LookupFixture.h"

#include "zipcode.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace qvtest;

class QvfindTest : public LookupTest {
protected:
    void SetUp() override {
        LookupTest::SetUp();
        copyShipped();
    }
    void search(qv::TfrmZipcode &w, const QString &text) {
        w.edtFind->setText(text);
        w.btnFindClick();
    }
    static int rows(qv::TfrmZipcode &w) { return w.DBGrid1->model()->rowCount(); }
    static QString cell(qv::TfrmZipcode &w, int row, int col) {
        return w.DBGrid1->model()->index(row, col).data().toString();
    }
};

TEST_F(QvfindTest, MissingFilesAreToldOnceEachAndEndTheProgram) {
    QFile::remove(cityPath());
    QFile::remove(mobPath());
    qv::TfrmZipcode w;
    EXPECT_TRUE(w.terminated());
    const auto log = qv::takeMsgLog();
    ASSERT_EQ(log.size(), 2u);
    for (const auto &r : log) {
        EXPECT_EQ(r.text, QStringLiteral("数据库文件没找到！"));
        EXPECT_EQ(r.caption, QStringLiteral("警告"));
        EXPECT_EQ(r.icon, qv::MsgIcon::Warning);
    }
    copyShipped();
    QFile::remove(mobPath());
    qv::TfrmZipcode w2;
    EXPECT_TRUE(w2.terminated());
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(QvfindTest, WindowAsTheToolShowsIt) {
    qv::TfrmZipcode w;
    ASSERT_FALSE(w.terminated());
    EXPECT_EQ(w.size(), QSize(479, 412));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orlina查询工具 V1.41 [www.halvorn.com]"));
    EXPECT_EQ(w.btnFind->text(), QStringLiteral("查找(&F)"));
    EXPECT_EQ(w.btnFind->toolTip(), QStringLiteral("开始查询"));
    EXPECT_FALSE(w.PanelMob->isVisibleTo(&w));
    EXPECT_FALSE(w.ADOC1.isOpen()); // the connections open with the first query
}

TEST_F(QvfindTest, EmptySearchShowsEveryRowByProvince) {
    qv::TfrmZipcode w;
    search(w, QStringLiteral("   "));
    EXPECT_TRUE(w.DBGrid1->isVisibleTo(&w));
    ASSERT_EQ(rows(w), 2850);
    const auto *m = w.DBGrid1->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"简称", "省份", "区域", "城市", "电话区号", "邮政编码"}));
    // By province in GBK (pinyin) order: 安徽省 (an) first, each province's rows together.
    EXPECT_EQ(cell(w, 0, 1), QStringLiteral("安徽省"));
    int changes = 0;
    for (int r = 1; r < rows(w); ++r)
        changes += cell(w, r, 1) != cell(w, r - 1, 1);
    EXPECT_EQ(changes, 30);
    EXPECT_EQ(w.DBGrid1->columnWidth(0), 40);
    EXPECT_EQ(w.DBGrid1->columnWidth(3), 90);
    // Odd record numbers (1, 3, ...) in the window colour, even ones in $F0E8D9.
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), w.palette().color(QPalette::Base));
    EXPECT_EQ(m->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xD9, 0xE8, 0xF0));
    EXPECT_EQ(m->index(1, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(QvfindTest, CodeSearchFindsContainedTextInEveryColumnButArea) {
    qv::TfrmZipcode w;
    search(w, QStringLiteral("0571"));
    ASSERT_GT(rows(w), 5);
    for (int r = 0; r < rows(w); ++r)
        EXPECT_TRUE(cell(w, r, 4) == QStringLiteral("0571") || cell(w, r, 5).contains(QStringLiteral("0571")))
            << r;
    search(w, QStringLiteral("310013"));
    ASSERT_EQ(rows(w), 1);
    EXPECT_EQ(cell(w, 0, 3), QStringLiteral("西湖区"));
    search(w, QStringLiteral("1234")); // four characters beginning with 1: not a mobile number
    EXPECT_FALSE(w.PanelMob->isVisibleTo(&w));
    EXPECT_TRUE(w.DBGrid1->isVisibleTo(&w));
    boxTexts();

    // 杭州市 is only an area, and area is not searched.
    search(w, QStringLiteral("杭州市"));
    EXPECT_EQ(rows(w), 0);
    const auto log = qv::takeMsgLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, QStringLiteral("找不到符合 杭州市 的记录!"));
    EXPECT_EQ(log[0].icon, qv::MsgIcon::Critical);
    EXPECT_EQ(log[0].buttons, int(qv::MsgOk));

    // Wildcards are taken as typed characters.
    for (const char *t : {"%", "_", "0_71"})
        search(w, QString::fromLatin1(t));
    EXPECT_EQ(boxTexts().size(), 3);
}

TEST_F(QvfindTest, MobileSearch) {
    qv::TfrmZipcode w;
    search(w, QStringLiteral("1380013")); // exactly seven characters
    EXPECT_TRUE(w.PanelMob->isVisibleTo(&w));
    EXPECT_FALSE(w.DBGrid1->isVisibleTo(&w));
    EXPECT_EQ(w.MobCityEdit->text(), QStringLiteral("城 市 : 北京市"));
    EXPECT_EQ(w.MobClassEdit->text(), QStringLiteral("卡 型 : 中国移动"));
    EXPECT_FALSE(w.QryMob.isActive());

    search(w, QStringLiteral("14000001234"));
    EXPECT_EQ(w.MobCityEdit->text(), QStringLiteral("无此记录"));
    EXPECT_EQ(w.MobClassEdit->text(), QString());
    search(w, QStringLiteral("1abcdefgh")); // no number
    EXPECT_EQ(w.MobCityEdit->text(), QStringLiteral("无此记录"));

    // A blank in front of the 1 makes it a code search (which finds nothing).
    search(w, QStringLiteral(" 13800138000"));
    EXPECT_FALSE(w.PanelMob->isVisibleTo(&w));
    EXPECT_EQ(boxTexts(), QStringList{"找不到符合  13800138000 的记录!"});

    search(w, QStringLiteral("13800138000"));
    search(w, QString());
    EXPECT_TRUE(w.DBGrid1->isVisibleTo(&w));
    EXPECT_FALSE(w.PanelMob->isVisibleTo(&w));
    EXPECT_EQ(rows(w), 2850);
}

TEST_F(QvfindTest, EnterInTheEditSearches) {
    qv::TfrmZipcode w;
    w.show();
    w.edtFind->setText(QStringLiteral("0769"));
    QTest::keyClick(w.edtFind, Qt::Key_Return);
    EXPECT_EQ(rows(w), 1);
    EXPECT_EQ(w.edtFind->text(), QStringLiteral("0769")); // the key itself is swallowed
}

TEST_F(QvfindTest, Screenshots) {
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    qv::TfrmZipcode w;
    w.show();
    search(w, QStringLiteral("0571"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/qvfind-code.png")));
    search(w, QStringLiteral("13905710000"));
    QTest::qWait(20);
    EXPECT_TRUE(w.grab().save(QStringLiteral(QV_ARTIFACT_DIR "/qvfind-mobile.png")));
}
