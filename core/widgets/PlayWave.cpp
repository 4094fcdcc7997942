/*
 * Checks a file's header and plays it on an effect object that frees itself, with current()
 * remembering the latest one so that the next call can stop it.
 */
#include "PlayWave.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace qv {
namespace {

bool isWaveFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

// A QPointer, because the effect deletes itself: it then reads null and the next call finds
// nothing to stop.
QPointer<QSoundEffect> &current() {
    static QPointer<QSoundEffect> effect;
    return effect;
}

} // namespace

bool PlayWaveFile(const QString &path) {
    if (!QCoreApplication::instance() || !isWaveFile(path))
        return false;
    if (QSoundEffect *old = current()) {
        old->stop();
        old->deleteLater();
    }
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    // Freed once it has played, or when the file turns out not to decode.
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        // While the file still loads, not playing does not mean finished, so the effect has to
        // stay.
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    current() = effect;
    return true;
}

} // namespace qv
