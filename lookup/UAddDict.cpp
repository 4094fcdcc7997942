/*
 * Carries one city's name and codes from the dialog's public strings into three edits and, on
 * "确定", back again. The caller fills the strings before showing the dialog, because showEvent
 * copies them into the edits, and reads them after an accepted result. Within the dialog only
 * btnYesClick writes them, so a cancelled dialog leaves them as the caller set them.
 */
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

    edtCity = MakeFormEdit(this, "edtCity");
    edtZonecode = MakeFormEdit(this, "edtZonecode");
    edtPostcode = MakeFormEdit(this, "edtPostcode");
    // The edit beside "邮    编" (postal code) is edtZonecode and the one beside "区    号" (dialling
    // code) is edtPostcode, so Zonecode carries the postal code and Postcode the dialling code.
    auto *grid = MakeFormGrid(
        this, {{"城市名称", edtCity, true}, {"邮    编", edtZonecode, false}, {"区    号", edtPostcode, false}});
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
    // A name of blanks alone counts as empty; the dialog then stays open and the strings keep
    // their values.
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
