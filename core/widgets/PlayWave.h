// The reminder sound: a wave file played asynchronously through Qt Multimedia.
#pragma once

#include <QString>

namespace qv {

// Starts playing a wave file and returns at once; a sound still playing is stopped first. True when
// the file is a readable RIFF/WAVE file and playback was started; false otherwise (nothing plays).
bool PlayWaveFile(const QString &path);

} // namespace qv
