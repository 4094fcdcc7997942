#include "ULookupUi.h"

#include <QLabel>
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

} // namespace qv::city
