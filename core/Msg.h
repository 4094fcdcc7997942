// The one road for every message box and input box of the program. The GUI installs a handler that
// shows real boxes; tests queue answers and read back what was asked. Without a handler (tools,
// early start) messages go to stderr and the default button answers.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace qv {

enum class MsgIcon { None, Information, Warning, Critical, Question };

enum MsgButton : int {
    MsgNone = 0,
    MsgOk = 0x1,
    MsgCancel = 0x2,
    MsgYes = 0x4,
    MsgNo = 0x8,
    MsgAbort = 0x10,
    MsgRetry = 0x20,
    MsgIgnore = 0x40,
};

struct MsgRequest {
    MsgIcon icon = MsgIcon::None;
    QString caption;
    QString text;
    int buttons = MsgOk;
    int defaultButton = MsgOk;
    // Input boxes only.
    bool isInput = false;
    QString inputValue;
};

struct MsgAnswer {
    int button = MsgOk;
    QString input;
};

// The program's title: the caption of boxes that name none (the main program's is "Orlina通讯录").
extern QString ApplicationTitle;

using MsgHandler = std::function<MsgAnswer(const MsgRequest &)>;

// Installs the handler that shows boxes (the widgets library does this at start).
void setMsgHandler(MsgHandler handler);

// Shows a box and returns the button chosen.
int msgBox(const QString &text, const QString &caption = {}, MsgIcon icon = MsgIcon::None, int buttons = MsgOk,
           int defaultButton = 0);
inline int msgInfo(const QString &text, const QString &caption = QStringLiteral("提示")) {
    return msgBox(text, caption, MsgIcon::Information);
}
inline int msgWarning(const QString &text, const QString &caption = QStringLiteral("警告")) {
    return msgBox(text, caption, MsgIcon::Warning);
}
inline int msgError(const QString &text, const QString &caption = QStringLiteral("错误")) {
    return msgBox(text, caption, MsgIcon::Critical);
}
// Yes/No question; true for Yes.
bool msgYesNo(const QString &text, const QString &caption = QStringLiteral("提示"), bool defaultYes = true);
// Input box: true and the text when accepted.
bool inputBox(const QString &caption, const QString &prompt, QString &value);

// Test hooks: answers used in order by the next boxes (no box is shown), and the record of boxes asked.
void pushMsgAnswer(int button, const QString &input = {});
void clearMsgAnswers();
std::vector<MsgRequest> takeMsgLog();

} // namespace qv
