/*
 * Builds a read-only dialog for one contact out of two tables: the contact's row from CLIENTINFO
 * and the arrangement of its fields from CFIELDNAME. The constructor does all the database work
 * and creates a page the first time a field needs it; ShowInfo checks the outcome through isLoaded
 * before it runs the window. The page left open is kept in the shared InfoPageIndex, which done
 * writes and the next constructor reads.
 */
#include "Uinfo.h"

#include "ModalHook.h"
#include "Msg.h"
#include "Udm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace qv {
namespace {

QString pageTitle(int inputClass) {
    switch (inputClass) {
    case 0:
        return QStringLiteral("常用信息");
    case 1:
        return QStringLiteral("个人信息");
    case 2:
        return QStringLiteral("单位信息");
    default:
        return QStringLiteral("其它信息");
    }
}

} // namespace

TFinfo::TFinfo(db::Connection &conn, const QString &clientID, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Finfo"));
    setWindowTitle(QStringLiteral("联系人详细信息"));
    LblTitle = new QLabel(this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    QFont f = LblTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    LblTitle->setFont(f);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(LblTitle);
    lay->addWidget(PageControl, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    lay->addLayout(bottom);
    resize(520, 480);

    std::vector<std::vector<QVariant>> row, fields;
    QStringList names;
    try {
        // One lock covers both queries, and st is declared after the guard, so the statement is
        // destroyed before the lock is released.
        std::lock_guard guard(conn.lock());
        db::Statement st(conn, QStringLiteral("SELECT * FROM CLIENTINFO WHERE ClientID = ?"));
        st.bindAll({clientID});
        if (st.step()) {
            std::vector<QVariant> values;
            for (int i = 0; i < st.columnCount(); ++i) {
                // Names are lowered here and at each lookup, so CFIELDNAME may spell a column in
                // another case.
                names << st.columnName(i).toLower();
                values.push_back(st.value(i));
            }
            row.push_back(std::move(values));
        }
        fields = conn.rows(
            QStringLiteral("SELECT OldFieldName, DisplayName, InputClass, InputHeight FROM CFIELDNAME "
                           "ORDER BY InputClass, InputSort, ViewSort"));
    } catch (const std::exception &) {
        // A database error leaves m_loaded false, just as a missing contact does, and ShowInfo
        // shows the same message for both.
        return;
    }
    if (row.empty())
        return;
    m_loaded = true;
    const auto &values = row.front();
    auto valueOf = [&](const QString &field) {
        const int i = static_cast<int>(names.indexOf(field.toLower()));
        return i >= 0 ? values[static_cast<size_t>(i)] : QVariant();
    };
    LblTitle->setText(valueOf(QStringLiteral("ClientName")).toString() + QStringLiteral("  (") + clientID +
                      QLatin1Char(')'));
    // Pages in the order of the table's groups: 0 common, 1 personal, 2 company, then the others.
    std::map<int, QFormLayout *> pages;
    // Finds or creates the form of a group; negative groups and those above 2 share key 3. The tab
    // goes after the pages with smaller keys: with 0 and 2 present, group 1 is inserted at
    // position 1.
    auto pageFor = [&](int group) {
        const int key = group >= 0 && group <= 2 ? group : 3;
        auto it = pages.find(key);
        if (it != pages.end())
            return it->second;
        auto *scroll = new QScrollArea(PageControl);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget(scroll);
        auto *form = new QFormLayout(inner);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        scroll->setWidget(inner);
        int at = 0;
        for (const auto &[k, v] : pages)
            at += k < key;
        PageControl->insertTab(at, scroll, pageTitle(key));
        pages.emplace(key, form);
        return form;
    };
    QStringList shown;
    for (const auto &fr : fields) {
        const QString field = fr[0].toString();
        // Skips rows without a name, repeats of a field already shown, and names that are no
        // column of CLIENTINFO.
        if (field.isEmpty() || shown.contains(field, Qt::CaseInsensitive) || !names.contains(field.toLower()))
            continue;
        shown << field;
        // A null InputClass puts the field on the common page.
        QFormLayout *form = pageFor(fr[2].isNull() ? 0 : fr[2].toInt());
        const QString text = valueOf(field).toString();
        QWidget *editor;
        if (fr[3].toInt() > 1 || text.contains(QLatin1Char('\n'))) {
            auto *memo = new QPlainTextEdit(text, form->parentWidget());
            memo->setReadOnly(true);
            memo->setMaximumHeight(72);
            editor = memo;
        } else {
            auto *line = new QLineEdit(text, form->parentWidget());
            line->setReadOnly(true);
            // Otherwise a long text would show its end.
            line->setCursorPosition(0);
            editor = line;
        }
        editor->setObjectName(QStringLiteral("info") + field);
        const QString caption = fr[1].toString().isEmpty() ? field : fr[1].toString();
        form->addRow(caption + QStringLiteral("："), editor);
    }
    // The remembered index may lie beyond the pages built this time.
    if (InfoPageIndex >= 0 && InfoPageIndex < PageControl->count())
        PageControl->setCurrentIndex(InfoPageIndex);
}

void TFinfo::done(int result) {
    // A window without pages has the index -1, which would overwrite the remembered one.
    if (m_loaded)
        InfoPageIndex = PageControl->currentIndex();
    QDialog::done(result);
}

void TFinfo::ShowInfo(db::Connection &conn, const QString &clientID, QWidget *parent) {
    TFinfo d(conn, clientID, parent);
    if (!d.isLoaded()) {
        msgBox(QStringLiteral("当前没有联系人记录被选中!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    execModal(&d);
}

} // namespace qv
