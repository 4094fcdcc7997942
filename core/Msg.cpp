#include "Msg.h"

#include <QMutex>

#include <cstdio>
#include <deque>

namespace qv {

QString ApplicationTitle;

namespace {

struct State {
    QMutex mutex;
    MsgHandler handler;
    std::deque<MsgAnswer> answers;
    std::vector<MsgRequest> log;
};

State &state() {
    static State s;
    return s;
}

int firstButton(int buttons) {
    for (int b = 1; b <= MsgIgnore; b <<= 1)
        if (buttons & b)
            return b;
    return MsgOk;
}

MsgAnswer ask(MsgRequest req) {
    if (req.defaultButton == 0)
        req.defaultButton = firstButton(req.buttons);
    State &s = state();
    MsgHandler handler;
    {
        QMutexLocker lock(&s.mutex);
        s.log.push_back(req);
        if (!s.answers.empty()) {
            MsgAnswer a = s.answers.front();
            s.answers.pop_front();
            return a;
        }
        handler = s.handler;
    }
    if (handler)
        return handler(req);
    std::fprintf(stderr, "%s%s%s\n", qPrintable(req.caption), req.caption.isEmpty() ? "" : ": ", qPrintable(req.text));
    return {req.defaultButton, req.inputValue};
}

} // namespace

void setMsgHandler(MsgHandler handler) {
    QMutexLocker lock(&state().mutex);
    state().handler = std::move(handler);
}

int msgBox(const QString &text, const QString &caption, MsgIcon icon, int buttons, int defaultButton) {
    MsgRequest r;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return ask(r).button;
}

bool msgYesNo(const QString &text, const QString &caption, bool defaultYes) {
    return msgBox(text, caption, MsgIcon::Question, MsgYes | MsgNo, defaultYes ? MsgYes : MsgNo) == MsgYes;
}

bool inputBox(const QString &caption, const QString &prompt, QString &value) {
    MsgRequest r;
    r.icon = MsgIcon::Question;
    r.caption = caption;
    r.text = prompt;
    r.buttons = MsgOk | MsgCancel;
    r.defaultButton = MsgOk;
    r.isInput = true;
    r.inputValue = value;
    MsgAnswer a = ask(r);
    if (a.button != MsgOk)
        return false;
    value = a.input;
    return true;
}

void pushMsgAnswer(int button, const QString &input) {
    QMutexLocker lock(&state().mutex);
    state().answers.push_back({button, input});
}

void clearMsgAnswers() {
    QMutexLocker lock(&state().mutex);
    state().answers.clear();
}

std::vector<MsgRequest> takeMsgLog() {
    QMutexLocker lock(&state().mutex);
    std::vector<MsgRequest> out;
    out.swap(state().log);
    return out;
}

} // namespace qv
