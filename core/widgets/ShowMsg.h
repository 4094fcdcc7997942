// Pop-up notices: a small window that slides in at an edge of the work area, stays a few seconds and
// slides out again, without taking the focus.
#pragma once

#include <QString>

#include <vector>

namespace qv {

enum NoticeKind { NoticeError = 0, NoticeInformation = 1, NoticeWarning = 2, NoticeSystem = 3 };
enum NoticeEdge { EdgeLeft = 0, EdgeTop = 1, EdgeRight = 2, EdgeBottom = 3 };

// Shows a notice of one of the four kinds at an edge (bottom and right edges use the bottom-right
// corner, the top edge the top-right, the left edge the bottom-left) for `seconds` seconds.
void ShowMsg(const QString &text, int kind = NoticeInformation, int edge = EdgeBottom, int seconds = 3);
// The same with a link under the text that opens url in the browser. The text is shown as plain text;
// only http and https addresses become a link (a notice may carry text that came over the network).
void ShowMsgLink(const QString &text, const QString &url, int edge = EdgeBottom, int seconds = 3,
                 int kind = NoticeInformation);

// Test hook: the notices shown since the last call.
struct NoticeRecord {
    QString text;
    int kind;
    int edge;
    int seconds;
    QString url; // the link of ShowMsgLink when it became one, else empty
};
std::vector<NoticeRecord> takeNoticeLog();

} // namespace qv
