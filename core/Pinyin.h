// The pinyin short name of a text, through libqvpy.
#pragma once

#include <QString>

namespace qv {

// Pinyin code of a text: whole syllables when kind is 1, initials for any other kind (3 by
// convention). Characters GBK lacks and characters without a syllable leave no trace. At most 20
// characters. Safe from any thread.
QString GetPinyinCode(const QString &text, int kind = 3);

} // namespace qv
