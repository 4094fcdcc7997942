// The hex-text scrambler of stored hints and similar short texts: each GBK byte of the text is XOR-ed
// with a fixed 8-byte key and written as two upper-case hex digits. An obfuscation, not encryption:
// user passwords are hashed (PasswordHash.h).
#pragma once

#include <QString>

#include <stdexcept>

namespace qv {

// Raised by UnscrambleText for a pair that is not a hexadecimal number.
class ScrambleError : public std::runtime_error {
public:
    explicit ScrambleError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Two upper-case hex digits per GBK byte of plain (characters GBK lacks become "?").
QString ScrambleText(const QString &plain);
// The text back from its scrambled form; hex digits of either case; an odd last character is ignored.
// Raises ScrambleError for a pair that is not hexadecimal.
QString UnscrambleText(const QString &scrambled);

} // namespace qv
