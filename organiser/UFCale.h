// TFCale: the frame that holds the month calendar LCalendar over its whole area. The main window
// embeds one as FXCale in a 163-pixel panel at the bottom of its left pane, under the splitter
// SplitterCale, and calls ApplyMainWindowSettings on it.
#pragma once

#include "HvCalendar.h"

#include <QWidget>

namespace qv {

constexpr int kFXCaleHeight = 163;
inline const char *const kSplitterCaleHint = "显示/关闭日历";

// What the main window's instance sets on top of the frame's settings.
struct FXCaleSettings {
    TColor titleBackColor = clBtnShadow;
    TColor weekBackGroupColorStart = clBtnFace;
    TColor weekBackGroupColorEnd = clWindow;
    TColor selDateFillColorStart = 0xEBDAC7;
    TColor selDateFillColorEnd = 0xFBF7F2;
    int titleFontHeight = 15;
    int weekFontHeight = 15;
    QString dayFontFamily = QStringLiteral("Arial");
    bool dayFontBold = false;
    int backMonthFontHeight = 110;
    ThvCalStyle lunarCalStyle = csNone;
    ThvCalStyle ftvCalStyle = csNone;
    int controlFontHeight = 15;
    bool showBackMonth = false;
    bool showBorder = true;
    bool showGrid = true;
    bool oneWeekName = true;
    ThvSkinStyle skinStyle = lsOffice;
};

class TFCale : public QWidget {
    Q_OBJECT
public:
    // The frame's own settings of the calendar are applied here.
    explicit TFCale(QWidget *parent = nullptr);

    // Applies the main window's settings on top of the frame's own.
    void ApplyMainWindowSettings(const FXCaleSettings &s = FXCaleSettings());

    ThvCalendar *LCalendar;
};

} // namespace qv
