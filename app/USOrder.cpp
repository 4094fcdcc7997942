/*
 * Lets the user pick sort fields, their order and their direction, and turns the choice into one
 * text and back. Each client field is in exactly one of two lists: the choices, kept in the order
 * of ClientFields, or the sort list, whose row order is the sort order. The items carry field name
 * and direction as data, and the visible text is only made from them. Edit() runs the whole round:
 * SetSortFields() fills the lists, the buttons move items, SortFields() reads the result.
 */
#include "USOrder.h"

#include "ModalHook.h"
#include "UHelp.h"
#include "Ufieldname.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {
namespace {
// The sort list uses both roles, the list of choices only the first, since a direction matters
// only once a field is chosen.
constexpr int kFieldRole = Qt::UserRole;
constexpr int kDescRole = Qt::UserRole + 1;
} // namespace

TFSOrder::TFSOrder(db::Connection *conn, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FSOrder"));
    InstallHelpKey(this, QStringLiteral("Search.htm"));
    setWindowTitle(QStringLiteral("选择排序窗口"));
    if (conn) {
        try {
            for (const auto &r :
                 conn->rows(QStringLiteral("SELECT OldFieldName, DisplayName FROM CFIELDNAME")))
                m_captions.insert(r[0].toString().toLower(), r[1].toString());
        } catch (const std::exception &) {
        }
    }
    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstOrder = new QListWidget(this);
    lstOrder->setObjectName(QStringLiteral("lstOrder"));
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("添加 >>"));
    btnRemove = button("btnRemove", QStringLiteral("<< 移除"));
    btnUp = button("btnUp", QStringLiteral("上移"));
    btnDown = button("btnDown", QStringLiteral("下移"));
    btnAsc = button("btnAsc", QStringLiteral("升序"));
    btnDesc = button("btnDesc", QStringLiteral("降序"));
    btnOK = button("btnOK", QStringLiteral("确定"));
    btnCancel = button("btnCancel", QStringLiteral("取消"));
    btnOK->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("可选字段:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("排序字段 (先排前面的):"), this), 0, 2);
    grid->addWidget(lstFields, 1, 0);
    auto *mid = new QVBoxLayout;
    mid->addStretch();
    for (QPushButton *b : {btnAdd, btnRemove, btnUp, btnDown, btnAsc, btnDesc})
        mid->addWidget(b);
    mid->addStretch();
    grid->addLayout(mid, 1, 1);
    grid->addWidget(lstOrder, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(bottom);

    connect(btnAdd, &QPushButton::clicked, this, [this] {
        QListWidgetItem *it = lstFields->currentItem();
        if (!it)
            return;
        const QString field = it->data(kFieldRole).toString();
        // Deleting an item also takes it out of its list, so the field name has to be copied
        // before this.
        delete it;
        lstOrder->addItem(makeItem(field, false));
        lstOrder->setCurrentRow(lstOrder->count() - 1);
    });
    // Goes through the button, so a double click and the button run the same code.
    connect(lstFields, &QListWidget::itemDoubleClicked, btnAdd, &QPushButton::click);
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        QListWidgetItem *it = lstOrder->currentItem();
        if (!it)
            return;
        const QString field = it->data(kFieldRole).toString();
        delete it;
        // Back into the list of choices at its place in the column order.
        int at = 0;
        // Counts the choices that come before the field. With the column order A, B, C, D and the
        // choices A and D, C passes A (at = 1) and B (not listed), then stops, and goes in at 1
        // between A and D. This relies on the choices being in column order already.
        for (const char *f : ClientFields) {
            if (!*f)
                continue;
            if (QLatin1String(f) == field)
                break;
            if (at < lstFields->count() &&
                lstFields->item(at)->data(kFieldRole).toString() == QLatin1String(f))
                ++at;
        }
        auto *item = new QListWidgetItem(m_captions.value(field.toLower(), field));
        item->setData(kFieldRole, field);
        lstFields->insertItem(at, item);
    });
    connect(lstOrder, &QListWidget::itemDoubleClicked, btnRemove, &QPushButton::click);
    connect(btnUp, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(btnAsc, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *it = lstOrder->currentItem())
            setDirection(it, false);
    });
    connect(btnDesc, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *it = lstOrder->currentItem())
            setDirection(it, true);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Puts every field among the choices. It needs both lists and the captions, so it comes after
    // them.
    SetSortFields(QString());
    resize(460, 340);
}

QListWidgetItem *TFSOrder::makeItem(const QString &field, bool descending) const {
    auto *item = new QListWidgetItem;
    item->setData(kFieldRole, field);
    setDirection(item, descending);
    return item;
}

// Sets data and text together, so that the direction shown is the one SortFields() will write.
void TFSOrder::setDirection(QListWidgetItem *item, bool descending) const {
    const QString field = item->data(kFieldRole).toString();
    item->setData(kDescRole, descending);
    item->setText(m_captions.value(field.toLower(), field) +
                  (descending ? QStringLiteral("  (降序)") : QStringLiteral("  (升序)")));
}

void TFSOrder::moveCurrent(int step) {
    const int row = lstOrder->currentRow();
    const int to = row + step;
    // No selected row gives row -1; the first row cannot go up nor the last one down.
    if (row < 0 || to < 0 || to >= lstOrder->count())
        return;
    // takeItem() hands the item over without deleting it, and insertItem() gives it back to the
    // list. The selection does not follow by itself, so it is set again for the next press.
    QListWidgetItem *it = lstOrder->takeItem(row);
    lstOrder->insertItem(to, it);
    lstOrder->setCurrentRow(to);
}

// Fills both lists anew, so a second call replaces the earlier choice. Items that IsClientField()
// refuses are skipped.
void TFSOrder::SetSortFields(const QString &spec) {
    lstFields->clear();
    lstOrder->clear();
    QStringList chosen;
    for (const QString &raw : spec.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        if (!IsClientField(item))
            continue;
        const bool desc = item.endsWith(QLatin1String("DESC"));
        const QString field = item.section(QLatin1Char(' '), 0, 0);
        // The first mention of a field wins: of A ASC, B DESC, A DESC the last is skipped and A
        // stays ascending.
        if (chosen.contains(field))
            continue;
        chosen << field;
        lstOrder->addItem(makeItem(field, desc));
    }
    // What was not chosen goes to the choices in column order, which the remove button counts on.
    for (const char *f : ClientFields) {
        const QString field = QString::fromLatin1(f);
        if (field.isEmpty() || chosen.contains(field))
            continue;
        auto *item = new QListWidgetItem(m_captions.value(field.toLower(), field));
        item->setData(kFieldRole, field);
        lstFields->addItem(item);
    }
}

QString TFSOrder::SortFields() const {
    QStringList items;
    for (int i = 0; i < lstOrder->count(); ++i) {
        const QListWidgetItem *it = lstOrder->item(i);
        // The direction is always written out, so two rows read like "A DESC/B ASC", the form
        // SetSortFields() splits.
        items << it->data(kFieldRole).toString() +
                     (it->data(kDescRole).toBool() ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return items.join(QLatin1Char('/'));
}

bool TFSOrder::Edit(db::Connection *conn, QString &spec, QWidget *parent) {
    TFSOrder d(conn, parent);
    d.SetSortFields(spec);
    if (execModal(&d) != QDialog::Accepted)
        return false;
    const QString s = d.SortFields();
    // OK with an empty sort list counts as no change: the caller's spec stays and the result is
    // false, as on cancel.
    if (s.isEmpty())
        return false;
    spec = s;
    return true;
}

} // namespace qv
