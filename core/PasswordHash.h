// Salted, slow password hashes (PBKDF2-HMAC-SHA256) for user and backup passwords.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Raw PBKDF2-HMAC-SHA256 of the UTF-8 bytes of a password.
QByteArray pbkdf2Sha256(const QString &password, const QByteArray &salt, int iterations, int length);
// Cryptographically random bytes.
QByteArray randomBytes(int count);

// A self-describing printable hash: "p2$<iterations>$<salt b64>$<hash b64>" (at most 64 characters).
// `compact` makes a shorter form (8-byte salt, 16-byte hash, at most 50 characters) for fixed-width fields.
QString hashPassword(const QString &password, bool compact = false);
// True when the password matches a text made by hashPassword; constant time over the hash bytes.
// A hash asking for more than `maxIterations` is refused without being computed.
bool verifyPassword(const QString &password, const QString &stored, int maxIterations = 10'000'000);
// Byte texts compared in time that depends only on their lengths.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b);
// True when the text has the shape of a hashPassword result.
bool isPasswordHash(const QString &stored);

// Iterations fit for an interactive login on a desktop (about 0.1 s).
constexpr int kPasswordIterations = 120000;

} // namespace qv
