#include "UAddDict.h"

#include "Msg.h"
#include "ULookupUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::city {

TFAddDict::TFAddDict(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FAddDict"));
    setWindowTitle(QStringLiteral("新增数据项"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    lay->addWidget(MakeHeader(this, QStringLiteral("新增数据项"), QStringLiteral("城市名称必须填写")));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 10, 24, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(200);
        return e;
    };
    edtCity = edit("edtCity");
    edtZonecode = edit("edtZonecode");
    edtPostcode = edit("edtPostcode");
    grid->addWidget(new QLabel(QStringLiteral("城市名称"), this), 0, 0);
    grid->addWidget(edtCity, 0, 1);
    grid->addWidget(MakeRequiredMark(this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("邮    编"), this), 1, 0);
    grid->addWidget(edtZonecode, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("区    号"), this), 2, 0);
    grid->addWidget(edtPostcode, 2, 1);
    lay->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 6, 24, 0);
    buttons->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("确定"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in an edit clicks "确定" once (edtCityKeyPress), so no button is the dialog's default.
    for (QPushButton *b : {btnYes, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(btnYes, &QPushButton::clicked, this, &TFAddDict::btnYesClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *e : {edtCity, edtZonecode, edtPostcode})
        connect(e, &QLineEdit::returnPressed, btnYes, &QPushButton::click);
}

void TFAddDict::showEvent(QShowEvent *event) {
    edtCity->setText(City);
    edtZonecode->setText(Zonecode);
    edtPostcode->setText(Postcode);
    edtCity->setFocus();
    QDialog::showEvent(event);
}

void TFAddDict::btnYesClick() {
    if (edtCity->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("请填写城市名称！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    City = edtCity->text().trimmed();
    Postcode = edtPostcode->text().trimmed();
    Zonecode = edtZonecode->text().trimmed();
    accept();
}

} // namespace qv::city
