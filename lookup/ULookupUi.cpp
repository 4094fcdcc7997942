/*
 * Builds the widgets that the city editor's dialogs share. Nothing is kept between calls: each
 * widget gets a parent, and Qt deletes it together with that parent. A dialog makes its edits with
 * MakeFormEdit first, since MakeFormGrid only places the edits it is given.
 */
#include "ULookupUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv::city {

GradientBox *MakeHeader(QWidget *parent, const QString &title, const QString &text) {
    auto *box = new GradientBox(parent, HeaderFromColor(), HeaderToColor());
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(16, 10, 16, 10);
    lay->setSpacing(4);
    auto *t = new QLabel(title, box);
    QFont f = t->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    t->setFont(f);
    t->setStyleSheet(QStringLiteral("color: #1A3274;"));
    lay->addWidget(t);
    // Without a text no label is made, so the header keeps no blank line under the title.
    if (!text.isEmpty()) {
        auto *l = new QLabel(text, box);
        l->setObjectName(QStringLiteral("lblHint"));
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #404040;"));
        lay->addWidget(l);
    }
    return box;
}

QLabel *MakeRequiredMark(QWidget *parent) {
    auto *l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

QLineEdit *MakeFormEdit(QWidget *parent, const char *objectName) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setMinimumWidth(200);
    return e;
}

QGridLayout *MakeFormGrid(QWidget *parent, std::initializer_list<FormRow> rows) {
    // Made without a parent: the caller must add the grid to a layout or widget, which then owns
    // it.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 10, 24, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int r = 0;
    for (const FormRow &row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), parent), r, 0);
        grid->addWidget(row.edit, r, 1);
        if (row.required)
            grid->addWidget(MakeRequiredMark(parent), r, 2);
        ++r;
    }
    return grid;
}

} // namespace qv::city
