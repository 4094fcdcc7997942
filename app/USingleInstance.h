// The single-instance guard: a second copy of the program finds the first one, wakes it and ends before
// it shows anything of itself.
//
// The other platform's named mutex is a lock file named from `Mutex` (held with an advisory lock while
// the guard is armed, so it is released by the system when a copy dies), and its broadcast window
// message a local socket named from `Message`, on which the armed copy listens. Both live in the user's
// runtime folder, so copies of other users do not meet; the program's names also carry its folder, so
// copies of other installations do not meet either.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

class QLocalServer;
class QLockFile;

namespace qv {

class OneInstCompError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ThvTrasOneInstComp : public QObject {
    Q_OBJECT
public:
    explicit ThvTrasOneInstComp(QObject *parent = nullptr);
    ~ThvTrasOneInstComp() override;

    // Names of the mutex and of the message; an empty value gives today's date + "-mutex" / "-message".
    // Settable only until Loaded(); afterwards they raise OneInstCompError.
    QString Mutex() const { return m_mutex; }
    void SetMutex(const QString &value);
    QString Message() const { return m_message; }
    void SetMessage(const QString &value);

    // True after construction. Off: stops listening and releases the mutex; on again: arms again.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    QString Text;  // shown by the running copy when woken; empty shows nothing
    QString Title; // caption of that box; empty takes the program's title (ApplicationTitle)
    // Called in the second copy before it ends.
    std::function<void()> OnAnotherInstance;

    // The window brought forward when woken: restored when minimised, raised and activated.
    QPointer<QWidget> MainForm;
    // Called when woken while MainForm is hidden (in the notification area), in place of showing it,
    // so that the window's own restore can ask for a login that is owed. Unset: a hidden form stays hidden.
    std::function<void()> OnRestoreFromTray;

    // The end of loading: registers the message and, when Enabled, runs the check.
    void Loaded();
    // The check found a running copy (it has been woken): this copy must not show its main window.
    bool AnotherInstance() const { return m_another; }
    // The guard holds the mutex.
    bool Armed() const;

    // Asks this copy's message loop to end with exit code 0 (queued, so it also works before the loop
    // runs). Replaceable for tests.
    static std::function<void()> QuitRequest;

    // Where the mutex and the message live (for tests and diagnostics).
    QString LockFilePath() const;
    QString ServerName() const;

private:
    void check();
    void arm();
    void hook();
    void unhook();
    void releaseMutex();
    void wake();  // the broadcast, from the second copy
    void woken(); // the hook, in the running copy

    QString m_mutex, m_message;
    bool m_enabled = true;
    bool m_loaded = false;
    bool m_another = false;
    bool m_inWoken = false;
    int m_lastLockError = 0; // QLockFile::LockError of the last arm
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// ---- the main program's guard ----

// The guard of the main window: Mutex "2009-5-28-mutex", Message "2009-5-28-message",
// Text "程序已经在运行". Created and loaded by the start-up; nullptr before and after.
extern ThvTrasOneInstComp *hvOne;
// Appended to both names of hvOne; empty in the program. Tests give each run its own scope, so that
// test programs running side by side do not take each other for a running copy.
extern QString SingleInstanceScope;

// The part of the guard's names that keys them by installation: "@" + the program folder's canonical
// path; empty for an empty folder. Two installations in other folders run side by side.
QString ProgramFolderKey(const QString &programFolder);
// Creates and loads hvOne for the program in programFolder. False when another copy of that
// installation runs: it has been woken and this start ends here, before the splash, the database and
// the login.
bool StartSingleInstance(const QString &programFolder = {});
// Frees hvOne.
void FinishSingleInstance();

} // namespace qv
