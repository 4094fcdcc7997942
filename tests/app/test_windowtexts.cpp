// What a Chinese-speaking user reads and meets in the windows: Qt's own texts, the program's title,
// captions that fit, placement across restarts, counts that follow changes, help pages.
#include "AppFixture.h"

#include "QtTranslations.h"
#include "Uuser.h"
#include "Uuser_add.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

using namespace qv;
using qvtest::AppTest;

namespace {

QString shot(const QString &name) {
    QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
    return QStringLiteral(QV_ARTIFACT_DIR "/") + name + QStringLiteral(".png");
}

class WindowTexts : public AppTest {};

} // namespace

TEST_F(WindowTexts, UserGridShowsOnlyCaptionedColumnsAfterEveryReopen) {
    openDataModule();
    TFuser users;
    users.show();
    auto visibleCaptions = [&users] {
        QStringList out;
        QHeaderView *h = users.cxGridUser->horizontalHeader();
        const QFontMetrics fm(h->font());
        for (int c = 0; c < users.cxGridUser->model()->columnCount(); ++c) {
            if (users.cxGridUser->isColumnHidden(c))
                continue;
            const QString caption = users.cxGridUser->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(c), fm.horizontalAdvance(caption)) << caption.toStdString() << " is cut";
            out << caption;
        }
        return out;
    };
    const QStringList expected{"用户名", "用户级别", "登陆次数", "查看权限", "列表中隐藏"};
    EXPECT_EQ(visibleCaptions(), expected);
    for (const char *name : {"boss", "oper"}) {
        TFuser_add d(&users);
        d.edtUserName->setText(QString::fromLatin1(name));
        d.edtPassword->setText("pw");
        d.edtRePassword->setText("pw");
        d.edtHelp->setText("提示");
        d.btnOKClick(); // reopens the query
        EXPECT_EQ(visibleCaptions(), expected) << "after adding " << name;
    }
    EXPECT_EQ(users.cxGridUser->model()->rowCount(), 2);
    EXPECT_TRUE(users.grab().save(shot("app_users_after_add")));
}

TEST_F(WindowTexts, QtOwnButtonsReadChinese) {
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n missing";
    QMessageBox box(QMessageBox::Question, "提示", "是否要备份数据库?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith("是")) << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith("否"));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith("取消"));
    QMessageBox ok(QMessageBox::Information, "提示", "完成", QMessageBox::Ok);
    EXPECT_TRUE(ok.button(QMessageBox::Ok)->text().startsWith("确定"));
    box.show();
    EXPECT_TRUE(box.grab().save(shot("qt_box_chinese")));
}
