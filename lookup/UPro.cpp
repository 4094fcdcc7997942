/*
 * Lets the user fill in a province, an area, a city and two codes, passing the values through
 * public strings. The caller sets these before showing the dialog, showEvent copies them into the
 * edits, and btnYesClick writes the trimmed texts back and accepts. Cancelling leaves the strings
 * as the caller set them.
 */
#include "UPro.h"

#include "Msg.h"
#include "ULookupUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::city {

TfPro::TfPro(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPro"));
    setWindowTitle(QStringLiteral("省市区信息"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 12);
    lay->addWidget(MakeHeader(this, QStringLiteral("省市区信息"), QStringLiteral("带 * 的内容必须填写")));

    edtPro = MakeFormEdit(this, "edtPro");
    edtArea = MakeFormEdit(this, "edtArea");
    edtCity = MakeFormEdit(this, "edtCity");
    edtZonecode = MakeFormEdit(this, "edtZonecode");
    edtPostcode = MakeFormEdit(this, "edtPostcode");
    // Mind the pairing: the postal code (邮编) is edited in edtZonecode and the dialling code (区号)
    // in edtPostcode. The columns zonecode and postcode of table CODE are used the same way round.
    auto *grid = MakeFormGrid(this, {{"省名称", edtPro, true},
                                     {"市名称", edtArea, true},
                                     {"区名称", edtCity, true},
                                     {"邮   编", edtZonecode, false},
                                     {"区   号", edtPostcode, false}});
    lay->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 6, 24, 0);
    buttons->addStretch(1);
    btnYes = new QPushButton(QStringLiteral("确定"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnYes);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnYes, &QPushButton::clicked, this, &TfPro::btnYesClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at each show, so texts left in the edits give way to the strings. When the caller has
// disabled the province edit, the focus goes to the area instead.
void TfPro::showEvent(QShowEvent *event) {
    edtPro->setText(Province);
    edtArea->setText(Area);
    edtCity->setText(City);
    edtZonecode->setText(Zonecode);
    edtPostcode->setText(Postcode);
    (edtPro->isEnabled() ? edtPro : edtArea)->setFocus();
    QDialog::showEvent(event);
}

void TfPro::btnYesClick() {
    // Trimming first makes a field of blanks count as empty; the dialog then stays open.
    if (edtCity->text().trimmed().isEmpty() || edtPro->text().trimmed().isEmpty() ||
        edtArea->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("请填写完整带有*的内容！"), QStringLiteral("提示"), MsgIcon::Information);
        return;
    }
    Province = edtPro->text().trimmed();
    Area = edtArea->text().trimmed();
    City = edtCity->text().trimmed();
    Postcode = edtPostcode->text().trimmed();
    Zonecode = edtZonecode->text().trimmed();
    accept();
}

} // namespace qv::city
