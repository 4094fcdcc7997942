/*
 * Builds the header, buttons and bottom row that dialogs assemble in their root layout, and hooks
 * F1 to a help topic. The header and the key filter are made as children of the dialog and are
 * freed with it.
 */
#include "DialogParts.h"

#include "PaintGradient.h"
#include "Shell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

GradientBox *AddDialogHeader(QVBoxLayout *root, QWidget *dialog, const QString &text, int height) {
    auto *head = new GradientBox(dialog);
    head->setObjectName(QStringLiteral("PaintBox"));
    head->setFixedHeight(height);
    auto *hl = new QVBoxLayout(head);
    hl->setContentsMargins(16, 6, 16, 6);
    hl->addWidget(new QLabel(text, head));
    root->addWidget(head);
    return head;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a QDialog push buttons are auto-default, so Enter would press the focused one.
    b->setAutoDefault(false);
    return b;
}

void AddButtonRow(QVBoxLayout *root, QPushButton *help, std::initializer_list<QPushButton *> right) {
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 4, 16, 12);
    bottom->addWidget(help);
    // The stretch takes the spare width and so pushes the other buttons to the right edge.
    bottom->addStretch();
    for (QPushButton *b : right)
        bottom->addWidget(b);
    root->addLayout(bottom);
}

namespace {

// F1 pressed anywhere in the dialog reaches the dialog when no control inside takes it.
class HelpKey : public QObject {
public:
    HelpKey(QWidget *dialog, const QString &topic) : QObject(dialog), m_topic(topic) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
            ShowHelpTopic(m_topic);
            // Consumed here, so the dialog's own key handling does not see F1.
            return true;
        }
        return false;
    }

private:
    QString m_topic;
};

} // namespace

void AddHelpKey(QWidget *dialog, const QString &topic) {
    dialog->installEventFilter(new HelpKey(dialog, topic));
}

} // namespace qv
