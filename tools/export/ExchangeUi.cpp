// Shared pieces of the export, print and card-design windows.
#include "ExchangeUi.h"

#include "PaintGradient.h"
#include "Shell.h"
#include "UHelp.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qv {

// Builds the widgets that the export, print and card-design windows have in common and holds the
// replaceable file questions. The helpers only create and wire widgets: apart from
// AddDialogHeader, which fills the layout it is given, they leave it to the caller to place the
// result. TScopeBox turns a ContactSource into radio buttons, and its chosen method turns the
// ticked button back into a scope.
std::function<QString(QWidget *, const QString &, const QString &, const QString &)> ExchangeSaveFileHook =
    [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
// Like the save question, this returns an empty string when the user cancels, so callers need only
// one test for both the dialog and a replacement.
std::function<QString(QWidget *, const QString &, const QString &, const QString &)> ExchangeOpenFileHook =
    [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };

// The strip and the line below it are appended to `root`, so this must be called before other
// widgets are added if the header is to stand on top.
void AddDialogHeader(QWidget *dialog, QBoxLayout *root, const QString &title, const QString &text) {
    auto *header = new GradientBox(dialog);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(60);
    auto *hl = new QVBoxLayout(header);
    // Of the fixed height of 60, the margins of 9 and 8 leave 43 pixels for the two labels and the
    // gap between them.
    hl->setContentsMargins(18, 9, 18, 8);
    auto *t = new QLabel(title, header);
    QFont tf = t->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    t->setFont(tf);
    auto *sub = new QLabel(text, header);
    sub->setContentsMargins(12, 0, 0, 0);
    hl->addWidget(t);
    hl->addWidget(sub);
    root->addWidget(header);
    auto *line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    root->addWidget(line);
}

QPushButton *ExchangeButton(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them by accident.
    b->setAutoDefault(false);
    return b;
}

TScopeBox::TScopeBox(QWidget *parent, const QString &title, const ContactSource &source) {
    box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    rbSelected = new QRadioButton(QStringLiteral("选中的记录（%1 条）").arg(source.selectedIDs.size()), box);
    rbSelected->setObjectName(QStringLiteral("rbSelected"));
    rbClass = new QRadioButton(QStringLiteral("当前分组的记录"), box);
    rbClass->setObjectName(QStringLiteral("rbClass"));
    rbAll = new QRadioButton(QStringLiteral("全部记录"), box);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    auto *group = new QButtonGroup(box);
    for (QRadioButton *r : {rbSelected, rbClass, rbAll}) {
        group->addButton(r);
        l->addWidget(r);
    }
    // Availability is set before the ticking below, which relies on isEnabled. A source that asks
    // for the selection with nothing selected thus falls through to rbAll, which is not disabled
    // here.
    rbSelected->setEnabled(!source.selectedIDs.isEmpty());
    rbClass->setEnabled(!source.classSQL.trimmed().isEmpty());
    if (source.scope == ContactScope::Selected && rbSelected->isEnabled())
        rbSelected->setChecked(true);
    else if (source.scope == ContactScope::CurrentClass && rbClass->isEnabled())
        rbClass->setChecked(true);
    else
        rbAll->setChecked(true);
}

// Works on its own copy: only the scope is replaced, while the selection, class statement, order
// and rights level pass through unchanged.
ContactSource TScopeBox::chosen(ContactSource source) const {
    source.scope = rbSelected->isChecked() ? ContactScope::Selected
                   : rbClass->isChecked()  ? ContactScope::CurrentClass
                                           : ContactScope::All;
    return source;
}

QPushButton *AddHelpButton(QWidget *dialog, const QString &topic) {
    QPushButton *b = ExchangeButton(QStringLiteral("btnHelp"), QStringLiteral("帮助(&H)"), dialog);
    // The topic is captured by value because the click comes long after this call has returned.
    QObject::connect(b, &QPushButton::clicked, dialog, [topic] { ShowHelpTopic(topic); });
    InstallHelpKey(dialog, topic);
    return b;
}

} // namespace qv
