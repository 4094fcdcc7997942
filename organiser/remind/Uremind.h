// The reminder window "提醒": five pages (birthdays, anniversaries, due contacts, today's contacts, lunar
// birthdays) over the lists of URemindData, the look-ahead settings, and marking due contacts done.
//
// The main window keeps one, shown without blocking:
//
//     auto *w = new TFremind(this);
//     w->OnLocateContact = [this](const QString &id) { /* make the contact current */ };
//     connect(w, &TFremind::remindersChanged, this, [this](int total) { /* counts, blink */ });
//     w->show();
//
// The settings the window changes ([Remind] Birthday, [Others] PMinute, RemindPageIndex, IsRemind,
// RemindViewCnday) go into the program-wide switches at once and into Config.ini when it closes.
#pragma once

#include "URemindData.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace qv {

class TFremind : public QDialog {
    Q_OBJECT
public:
    explicit TFremind(QWidget *parent = nullptr);
    ~TFremind() override;

    // Reads the five lists again (under the connection lock) and fills the pages.
    void Reload();
    // The settings changed elsewhere (the options dialog): the boxes follow, then the lists.
    void SettingsChanged();
    // "标记为已处理": the selected rows of the due-contact page.
    void BtnDoneClick();
    // "全部重新提醒": every contact-log row is reminded again.
    void BtnResetDoneClick();
    void btnHelpClick();
    // Double click on a row: the main window makes that contact current.
    std::function<void(const QString &clientID)> OnLocateContact;

    const QList<TRemindRow> &rows(TRemindKind kind) const { return m_rows[static_cast<int>(kind)]; }
    TRemindCounts counts() const;
    // Asks, then clears IsRemindOver on every contact-log row (with its log row); true when cleared.
    // Shared with the options dialog.
    static bool ResetAllContactReminders();
    // Writes the window's keys into Config.ini (not from read-only media); true when stored.
    static bool SaveRemindSettings();

    QLabel *LabelToday, *LabelSummary;
    QSpinBox *SpinDays, *SpinMinutes;
    QCheckBox *ChkIsRemind, *ChkViewCnday;
    QTabWidget *PageControl;
    // In page order: cxGridBirthday, cxGridComDay, cxGridContact, cxGridDayContact, cxGridCnBirthday.
    std::array<QTableWidget *, 5> Grids{};
    QPushButton *BtnDone, *BtnResetDone, *BtnRefresh, *btnHelp, *BtnClose;

Q_SIGNALS:
    // After every reload: what is due now (TRemindCounts::total).
    void remindersChanged(int total);

private:
    void fillPage(TRemindKind kind);
    void updateTabTexts();
    void applyLunarPage();
    void gridDoubleClicked(int page, int row);
    void updateButtons();

    std::array<QList<TRemindRow>, 5> m_rows;
    bool m_loading = false;
    bool m_dirty = false; // a setting changed since the last write
};

} // namespace qv
