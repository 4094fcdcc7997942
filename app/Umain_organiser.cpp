// The main window's reminders: the reminder command and status-bar indicator, the start-up reminder
// check, the blink of the tray icon and indicator while reminders are due and unseen, the due-contact
// check, and making a contact of the reminder window current.
#include "Umain.h"

#include "PlayWave.h"
#include "UIcons.h"
#include "URemindData.h"
#include "Udm.h"
#include "Ujobs.h"
#include "Uremind.h"

#include <QDir>
#include <QStatusBar>

namespace qv {
namespace {

constexpr int kBlinkMs = 700;
constexpr int kDueCheckMs = 15000;

QIcon remindIcon() {
    return CommandIcon("appointment-soon", QStyle::SP_MessageBoxInformation);
}

// [Others] WavPath, relative to the program folder unless absolute.
QString soundFile() {
    return QDir::isAbsolutePath(WavPath) ? WavPath : AppPath + WavPath;
}

} // namespace

void TFmain::InitOrganiser() {
    BXItemRemind = newAction(QStringLiteral("BXItemRemind"), QStringLiteral("提醒窗口..."));
    BXItemRemind->setIcon(remindIcon());
    const QList<QAction *> tools = mnuTool->actions();
    mnuTool->insertAction(tools.isEmpty() ? nullptr : tools.first(), BXItemRemind);
    if (!tools.isEmpty())
        mnuTool->insertSeparator(tools.first());
    OnCommand(BXItemRemind, [this] { ShowRemindWindow(); });

    RzSPRemind = new QToolButton(statusBar());
    RzSPRemind->setObjectName(QStringLiteral("RzSPRemind"));
    RzSPRemind->setAutoRaise(true);
    RzSPRemind->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RzSPRemind->setIcon(remindIcon());
    RzSPRemind->setText(QStringLiteral("提醒"));
    RzSPRemind->setToolTip(QStringLiteral("打开提醒窗口"));
    statusBar()->addPermanentWidget(RzSPRemind);
    connect(RzSPRemind, &QToolButton::clicked, this, [this] { ShowRemindWindow(); });

    connect(this, &TFmain::remindersCounted, this, &TFmain::RemindersDue);
    // A newly due contact is a reminder not yet seen.
    connect(this, &TFmain::dueContactsFound, this, [this](const QStringList &) {
        if (FRemind && FRemind->isVisible()) {
            FRemind->Reload();
            return;
        }
        SetRemindBlink(true);
    });
}

void TFmain::PostReminderJobs() {
    JobPool &jobs = JobPool::instance();
    SetRemindBlink(false);
    // The settings and the login are read on the main thread, after the settings load posted beside.
    auto scopeOnMain = [](const JobToken &token, TRemindScope &scope) {
        return token.runOnMain([&scope] { scope = CurrentRemindScope(); });
    };
    jobs.post(this, JobPool::Where::Worker, [this, scopeOnMain](const JobToken &token) {
        TRemindScope scope;
        if (!scopeOnMain(token, scope) || !DM)
            return;
        int total = 0;
        try {
            total = CountReminders(DM->ADOCM, scope).total();
        } catch (const std::exception &) {
            return;
        }
        token.postToMain([this, total] { Q_EMIT remindersCounted(total); });
    });
    jobs.post(
        this, JobPool::Where::Worker,
        [this](const JobToken &token) {
            if (FBlinkWanted.load())
                token.postToMain([this] {
                    if (!FRemindBlink)
                        return;
                    FBlinkPhase = !FBlinkPhase;
                    const QIcon icon = FBlinkPhase ? remindIcon() : ProgramIcon();
                    TrayIcon->setIcon(icon);
                    RzSPRemind->setIcon(FBlinkPhase ? remindIcon() : QIcon());
                });
        },
        kBlinkMs, kBlinkMs);
    jobs.post(
        this, JobPool::Where::Worker,
        [this, scopeOnMain](const JobToken &token) {
            TRemindScope scope;
            if (!scopeOnMain(token, scope) || !DM)
                return;
            QStringList due;
            try {
                due =
                    DueContactIDs(DM->ADOCM, QDateTime::currentDateTime(), scope.minutes, scope.rightsLevel);
            } catch (const std::exception &) {
                return;
            }
            token.postToMain([this, due] { DueContactCheck(due); });
        },
        kDueCheckMs, kDueCheckMs);
}

void TFmain::RemindersDue(int total) {
    FRemindTotal = total;
    RzSPRemind->setText(total ? QStringLiteral("提醒(%1)").arg(total) : QStringLiteral("提醒"));
    if (total <= 0)
        return;
    if (IsWav)
        PlayWaveFile(soundFile()); // a missing or broken sound file is skipped quietly
    // Hidden in the tray with a login still to come, the window would show contacts to whoever sits
    // there: only the icon blinks.
    const bool loginFirst = !MainFormShown && (LoginOwed || IsShowLogin);
    if (IsRemind && !loginFirst)
        ShowRemindWindow();
    else
        SetRemindBlink(true);
}

void TFmain::SetRemindBlink(bool on) {
    FRemindBlink = on;
    FBlinkWanted.store(on);
    if (!on) {
        FBlinkPhase = false;
        TrayIcon->setIcon(ProgramIcon());
        RzSPRemind->setIcon(remindIcon());
    }
}

void TFmain::ShowRemindWindow() {
    if (!DM || !DM->ADOCM.isOpen())
        return;
    if (!FRemind) {
        FRemind = new TFremind(this);
        FRemind->setAttribute(Qt::WA_DeleteOnClose);
        FRemind->OnLocateContact = [this](const QString &id) { LocateContact(id); };
        connect(FRemind, &TFremind::remindersChanged, this, [this](int total) {
            FRemindTotal = total;
            RzSPRemind->setText(total ? QStringLiteral("提醒(%1)").arg(total) : QStringLiteral("提醒"));
        });
        FRemindTotal = FRemind->counts().total();
        RzSPRemind->setText(FRemindTotal ? QStringLiteral("提醒(%1)").arg(FRemindTotal)
                                         : QStringLiteral("提醒"));
    } else {
        FRemind->Reload();
    }
    SetRemindBlink(false);
    FRemind->show();
    FRemind->raise();
    FRemind->activateWindow();
}

void TFmain::LocateContact(const QString &clientID) {
    if (!DM || clientID.isEmpty())
        return;
    if (!MainFormShown)
        RestoreFromTray();
    if (!ResolvePendingEdit())
        return;
    db::Dataset &q = DM->QryViewClient;
    if (!ListViewShown() && q.isActive() && q.locate(QStringLiteral("ClientID"), clientID))
        return;
    // Not among the contacts shown: the contact alone (still within the user's range).
    const db::Params params{clientID, RightsLevel};
    if (ListViewShown())
        ShowClassContacts(
            ListViewM,
            QStringLiteral("SELECT CI.ClientID, CI.ClientName, CI.ClientSex FROM CLIENTINFO AS CI "
                           "WHERE (CI.ClientID = ?) AND (CI.RangeEdit < ?)"),
            params);
    else
        SetGridIndicatorWidth(OpenGridQuery(
            QStringLiteral("SELECT * FROM CLIENTINFO WHERE (ClientID = ?) AND (RangeEdit < ?)"), params));
}

} // namespace qv
