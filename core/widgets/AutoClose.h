// Auto-closing message boxes: arm just before showing a box; the next new window that becomes active
// (in practice a box of the message module, Msg.h) gets a countdown in front of its caption and is
// answered with Enter (its default button) or closed (its cancel answer) when the time is up.
// One arming at a time, driven by a 100 ms timer; main thread only.
//
//     SetDlgAutoClose(DlgAutoCloseTime, true);
//     msgInfo(QStringLiteral("当前记录没有编号，不能添加联系记录"));
#pragma once

namespace qv {

// Arms for Seconds (0 gives 5) with the countdown shown in the caption.
void SetDlgAutoClose(int seconds, bool pressEnter = true);
// Drops any earlier arming and remembers every top-level window that exists now, so that the box
// shown next is the one new active window.
void ArmDlgAutoClose(int milliseconds, bool showCountdown, bool pressEnter);
// Gives a found box its caption back (when the box still exists) and stops the timer.
void DisarmDlgAutoClose();
bool DlgAutoCloseArmed();

} // namespace qv
