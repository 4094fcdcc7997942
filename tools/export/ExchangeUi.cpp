// Shared pieces of the export, print and card-design windows.
#include "ExchangeUi.h"

#include "PaintGradient.h"
#include "Shell.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace qv {

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> ExchangeSaveFileHook =
    [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
std::function<QString(QWidget *, const QString &, const QString &, const QString &)> ExchangeOpenFileHook =
    [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };

void AddDialogHeader(QWidget *dialog, QBoxLayout *root, const QString &title, const QString &text) {
    auto *header = new GradientBox(dialog);
    header->setObjectName(QStringLiteral("PaintBox"));
    header->setFixedHeight(60);
    auto *hl = new QVBoxLayout(header);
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

QPushButton *AddHelpButton(QWidget *dialog, const QString &topic) {
    auto *b = new QPushButton(QStringLiteral("帮助(&H)"), dialog);
    b->setObjectName(QStringLiteral("btnHelp"));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, [topic] { ShowHelpTopic(topic); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, [topic] { ShowHelpTopic(topic); });
    return b;
}

} // namespace qv
