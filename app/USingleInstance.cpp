/*
 * Lets one copy run per pair of names, using a lock file and a local socket in the user's runtime
 * folder. Loaded fixes the names and tries the lock: the copy that gets it listens on the socket,
 * while a copy that finds it held sends its message there and asks its own event loop to quit. The
 * listening copy compares the line with its own message, brings its window forward and shows its
 * text. StartSingleInstance sets the names before calling Loaded, since the setters throw
 * afterwards.
 */
#include "USingleInstance.h"

#include "Msg.h"
#include "Udm.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace qv {

ThvTrasOneInstComp *hvOne = nullptr;
QString SingleInstanceScope;

namespace {

constexpr int kWakeTimeoutMs = 1000;
constexpr qsizetype kMaxWakeBytes = 1024;

QString runtimeFolder() {
    // Resolved once per process, so the lock and the socket are looked for in the same folder
    // throughout.
    static const QString dir = [] {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return runtime.isEmpty() ? QDir::tempPath() : runtime;
    }();
    return dir;
}

// A file name part for a mutex or message name: readable when short, a digest when long (a local
// socket path must stay below about 100 bytes).
QString namePart(const QString &name) {
    const QByteArray enc = QUrl::toPercentEncoding(name);
    // Encoding turns "/" into "%2F", so the name stays a single file name part. A Chinese
    // character takes 3 bytes in UTF-8 and so 9 here: six of them make 54, over the limit, and the
    // name becomes a 40-digit hash.
    if (enc.size() <= 48)
        return QString::fromLatin1(enc);
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString pathFor(const QString &name, const char *suffix) {
    // The user ID keeps users apart where the temporary folder is shared. The last two values go
    // in through one arg call on purpose: with chained calls, a "%2F" inside the encoded name
    // could be taken for a place marker.
    return runtimeFolder() +
           QStringLiteral("/hvone-%1-%2%3").arg(::getuid()).arg(namePart(name), QString::fromLatin1(suffix));
}

QString dateName(const char *suffix) {
    return DateToStr(QDate::currentDate()) + QString::fromLatin1(suffix);
}

void defaultQuitRequest() {
    // An exit call made before the event loop runs has no effect, so it is queued and takes place
    // once the loop starts.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
}

} // namespace

std::function<void()> ThvTrasOneInstComp::QuitRequest = defaultQuitRequest;

ThvTrasOneInstComp::ThvTrasOneInstComp(QObject *parent)
    : QObject(parent), m_mutex(dateName("-mutex")), m_message(dateName("-message")) {}

ThvTrasOneInstComp::~ThvTrasOneInstComp() {
    // The socket is closed while the lock is still held. In the other order, a copy starting in
    // between could take the lock and listen under the same name, and closing here would then
    // remove its socket.
    unhook();
    releaseMutex();
}

void ThvTrasOneInstComp::SetMutex(const QString &value) {
    if (m_loaded)
        throw OneInstCompError("you can't change Mutex property at runtime!");
    m_mutex = value.isEmpty() ? dateName("-mutex") : value;
}

void ThvTrasOneInstComp::SetMessage(const QString &value) {
    if (m_loaded)
        throw OneInstCompError("you can't change Message property at runtime!");
    m_message = value.isEmpty() ? dateName("-message") : value;
}

void ThvTrasOneInstComp::SetEnabled(bool value) {
    if (value == m_enabled)
        return;
    m_enabled = value;
    // Before Loaded only the flag changes, and Loaded acts on it. A copy that has found another
    // one never arms later.
    if (!m_loaded || m_another)
        return;
    if (value) {
        // Calls arm, not check: switching the guard on again neither wakes another copy nor ends
        // this one.
        arm();
    } else {
        unhook();
        releaseMutex();
    }
}

bool ThvTrasOneInstComp::Armed() const {
    return m_lock && m_lock->isLocked();
}

QString ThvTrasOneInstComp::LockFilePath() const {
    return pathFor(m_mutex, ".lock");
}
QString ThvTrasOneInstComp::ServerName() const {
    return pathFor(m_message, ".sock");
}

void ThvTrasOneInstComp::Loaded() {
    if (m_loaded)
        return;
    m_loaded = true; // the message "registered": its name is fixed from here on
    if (m_enabled)
        check();
}

void ThvTrasOneInstComp::check() {
    arm();
    if (Armed() || m_lastLockError != QLockFile::LockFailedError)
        return; // armed, or no lock can be kept in the folder: the copy runs unguarded
    m_another = true;
    if (OnAnotherInstance)
        OnAnotherInstance();
    wake();
    if (QuitRequest)
        QuitRequest();
}

void ThvTrasOneInstComp::arm() {
    // A lock already held by this object would make the new attempt on the same file fail, so it
    // is let go first.
    releaseMutex();
    auto lock = std::make_unique<QLockFile>(LockFilePath());
    // Never stale by age: only a lock whose holder has died is taken over.
    lock->setStaleLockTime(0);
    // Does not wait. The stored error lets check tell a lock held by another copy from a folder
    // where no lock file can be made.
    if (!lock->tryLock(0)) {
        m_lastLockError = lock->error();
        return;
    }
    m_lastLockError = QLockFile::NoError;
    m_lock = std::move(lock);
    hook();
}

void ThvTrasOneInstComp::releaseMutex() {
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

void ThvTrasOneInstComp::hook() {
    if (m_server)
        return;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the mutex, so a socket left under the name belongs to a copy that has died.
    QLocalServer::removeServer(ServerName());
    // Without the socket the lock still holds: further copies are detected and end, but they
    // cannot wake this one.
    if (!server->listen(ServerName())) {
        delete server;
        return;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *s = server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The line may arrive in pieces, so nothing is read before its newline is there. A
                // sender that passes kMaxWakeBytes without one is cut off.
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > kMaxWakeBytes)
                        s->abort();
                    return;
                }
                const QByteArray line = s->readLine(kMaxWakeBytes).trimmed();
                s->abort();
                s->deleteLater();
                // Only the registered message wakes this copy.
                if (line == m_message.toUtf8())
                    woken();
            });
        }
    });
}

void ThvTrasOneInstComp::unhook() {
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

// Runs before this copy's event loop is needed, hence the blocking waits. Each is limited to
// kWakeTimeoutMs, so a running copy that does not answer delays the exit by about two seconds at
// most.
void ThvTrasOneInstComp::wake() {
    QLocalSocket s;
    s.connectToServer(ServerName());
    if (!s.waitForConnected(kWakeTimeoutMs))
        return;
    // The newline is what canReadLine waits for on the other side.
    s.write(m_message.toUtf8() + '\n');
    s.waitForBytesWritten(kWakeTimeoutMs);
    s.disconnectFromServer();
}

void ThvTrasOneInstComp::woken() {
    if (QWidget *w = MainForm.data()) {
        if (w->isHidden()) {
            if (OnRestoreFromTray)
                OnRestoreFromTray();
        } else {
            // Clears only the minimised bit, so a window that was maximised before comes back
            // maximised.
            if (w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->raise();
            w->activateWindow();
        }
    }
    // A further start while the box is up brings the window forward again without a second box.
    if (Text.isEmpty() || m_inWoken)
        return;
    // Further wake messages can arrive while the box is open, and this flag stops them from
    // opening another.
    m_inWoken = true;
    // The guard may be deleted while the box is open, so its members are touched afterwards only
    // if it still exists.
    const QPointer<ThvTrasOneInstComp> self(this);
    msgBox(Text, Title.isEmpty() ? ApplicationTitle : Title, MsgIcon::None, MsgOk);
    if (self)
        m_inWoken = false;
}

// ---- the main program's guard ----

QString ProgramFolderKey(const QString &programFolder) {
    if (programFolder.isEmpty())
        return {};
    // One folder reached through a link or with a trailing "/" is still one installation.
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the cleaned text then stands in.
    // An existing "/opt/app/" that is not a link gives "@/opt/app".
    return QLatin1Char('@') + (canonical.isEmpty() ? QDir::cleanPath(programFolder) : canonical);
}

bool StartSingleInstance(const QString &programFolder) {
    // Later calls keep the first guard and repeat its answer, whatever folder they pass.
    if (!hvOne) {
        const QString key = ProgramFolderKey(programFolder) + SingleInstanceScope;
        hvOne = new ThvTrasOneInstComp;
        hvOne->SetMutex(QStringLiteral("2009-5-28-mutex") + key);
        hvOne->SetMessage(QStringLiteral("2009-5-28-message") + key);
        hvOne->Text = QStringLiteral("程序已经在运行");
        hvOne->Loaded();
    }
    return !hvOne->AnotherInstance();
}

void FinishSingleInstance() {
    // The destructor stops listening and frees the lock, so a later StartSingleInstance checks
    // anew.
    delete hvOne;
    hvOne = nullptr;
}

} // namespace qv
