/*
 * Shows a short-lived notice window that places, animates and frees itself. ShowMsg and
 * ShowMsgLink both end in showNotice, which logs the request, builds a Notice with the look of its
 * kind, and runs slide in, pause and slide out as one animation group whose end closes the window.
 * Nothing outside keeps a pointer to the window, so closing it is what ends its life.
 */
#include "ShowMsg.h"

#include "PaintGradient.h"
#include "Shell.h"
#include "Ucheckin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {
namespace {

std::vector<NoticeRecord> &noticeLog() {
    static std::vector<NoticeRecord> log;
    return log;
}

struct KindLook {
    const char *title;
    QColor color;
    QStyle::StandardPixmap icon;
};

KindLook lookOf(int kind) {
    switch (kind) {
    case NoticeError:
        return {"错误", QColor(0xF2, 0xB8, 0xB8), QStyle::SP_MessageBoxCritical};
    case NoticeWarning:
        return {"警告", QColor(0xF6, 0xDE, 0x9C), QStyle::SP_MessageBoxWarning};
    case NoticeSystem:
        return {"系统提示", QColor(0xB8, 0xD8, 0xB0), QStyle::SP_ComputerIcon};
    // NoticeInformation and any unknown kind.
    default:
        return {"提示", GradientTopColor(), QStyle::SP_MessageBoxInformation};
    }
}

class Notice : public QWidget {
public:
    // With a link (ShowMsgLink) the text is plain text and a link line follows it.
    Notice(const QString &text, int kind, const QString &url = {}, bool plain = false)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        setObjectName(QStringLiteral("FShowMsg"));
        // Close frees the window, whether it comes from a click or from the end of the animation.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        const KindLook look = lookOf(kind);
        m_color = look.color;
        auto *outer = new QVBoxLayout(this);
        // Leaves one pixel free for the frame drawn in paintEvent; the children would cover it
        // otherwise.
        outer->setContentsMargins(1, 1, 1, 1);
        outer->setSpacing(0);
        auto *head = new GradientBox(this, m_color, Qt::white);
        head->setFixedHeight(24);
        auto *hl = new QHBoxLayout(head);
        hl->setContentsMargins(6, 0, 6, 0);
        auto *title = new QLabel(QString::fromUtf8(look.title), head);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        hl->addWidget(title);
        outer->addWidget(head);
        auto *body = new QWidget(this);
        auto *bl = new QHBoxLayout(body);
        bl->setContentsMargins(10, 8, 10, 10);
        auto *icon = new QLabel(body);
        icon->setPixmap(style()->standardIcon(look.icon).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        bl->addWidget(icon);
        auto *label = new QLabel(text.trimmed(), body);
        label->setObjectName(QStringLiteral("LblMsg"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Otherwise QLabel decides by itself whether the text is markup.
        if (plain)
            label->setTextFormat(Qt::PlainText);
        if (url.isEmpty()) {
            bl->addWidget(label, 1);
        } else {
            auto *col = new QVBoxLayout;
            col->addWidget(label, 1);
            auto *link = new QLabel(QStringLiteral("<a href=\"#\">查看详细内容...</a>"), body);
            link->setObjectName(QStringLiteral("LblLink"));
            link->setTextFormat(Qt::RichText);
            link->setToolTip(url);
            // The link text is ours; the address is opened as it was handed over.
            connect(link, &QLabel::linkActivated, this, [url] { ShellOpen(url); });
            col->addWidget(link);
            bl->addLayout(col, 1);
        }
        outer->addWidget(body, 1);
        // Fixed here because showNotice reads the size before the window is shown; the link line
        // takes 20 pixels more.
        setFixedSize(260, url.isEmpty() ? 110 : 130);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(m_color.darker(150));
        // drawRect's outline reaches one pixel past the given width and height, so a 260 by 110
        // window needs 259 by 109 to keep its right and bottom lines visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent *) override { close(); }

private:
    QColor m_color;
};

} // namespace

namespace {
void showNotice(const QString &text, int kind, int edge, int seconds, const QString &url, bool plain) {
    // Logged first, so the record exists even without a screen; seconds is kept as passed, before
    // the lower limit below.
    noticeLog().push_back({text, kind, edge, seconds, url});
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    auto *w = new Notice(text, kind, url, plain);
    const QSize s = w->size();
    // shown is the resting place and hidden the spot just outside the work area on the chosen
    // side. For an area of 1920 by 1040 at 0,0, right() is 1919 and bottom() 1039, so a 260 by 110
    // notice at the bottom rests at 1660,930 and starts from 1660,1040.
    QPoint shown, hidden;
    switch (edge) {
    case EdgeLeft:
        shown = QPoint(area.left(), area.bottom() - s.height() + 1);
        hidden = QPoint(area.left() - s.width(), shown.y());
        break;
    case EdgeTop:
        shown = QPoint(area.right() - s.width() + 1, area.top());
        hidden = QPoint(shown.x(), area.top() - s.height());
        break;
    case EdgeRight:
        shown = QPoint(area.right() - s.width() + 1, area.bottom() - s.height() + 1);
        hidden = QPoint(area.right() + 1, shown.y());
        break;
    default:
        shown = QPoint(area.right() - s.width() + 1, area.bottom() - s.height() + 1);
        hidden = QPoint(shown.x(), area.bottom() + 1);
        break;
    }
    w->move(hidden);
    w->show();
    // A child of the window, so a click that closes it mid-slide takes the animations along.
    auto *group = new QSequentialAnimationGroup(w);
    auto *in = new QPropertyAnimation(w, "pos", group);
    in->setDuration(300);
    in->setStartValue(hidden);
    in->setEndValue(shown);
    group->addAnimation(in);
    // Zero or negative seconds still give one second; 3 gives 3000 ms between the two 300 ms
    // slides.
    group->addPause(qMax(1, seconds) * 1000);
    auto *out = new QPropertyAnimation(w, "pos", group);
    out->setDuration(300);
    out->setStartValue(shown);
    out->setEndValue(hidden);
    group->addAnimation(out);
    QObject::connect(group, &QAbstractAnimation::finished, w, &QWidget::close);
    group->start();
}
} // namespace

void ShowMsg(const QString &text, int kind, int edge, int seconds) {
    showNotice(text, kind, edge, seconds, {}, false);
}

void ShowMsgLink(const QString &text, const QString &url, int edge, int seconds, int kind) {
    // An address that IsWebURL turns down becomes empty: the notice then has no link line, and its
    // text stays plain.
    showNotice(text, kind, edge, seconds, IsWebURL(url) ? url.trimmed() : QString(), true);
}

std::vector<NoticeRecord> takeNoticeLog() {
    std::vector<NoticeRecord> out;
    out.swap(noticeLog());
    return out;
}

} // namespace qv
