/*
 * Derives, prints and checks salted password hashes. Hashing draws a fresh salt, runs the
 * derivation and joins iteration count, salt and result with "$"; verifying splits that text,
 * repeats the derivation with the stored values and compares the bytes. Because the count and both
 * lengths travel in the text, a new default count leaves existing hashes verifiable, up to the
 * caller's iteration limit.
 */
#include "PasswordHash.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qv {

QByteArray pbkdf2Sha256(const QString &password, const QByteArray &salt, int iterations, int length) {
    QByteArray pw = password.toUtf8();
    QByteArray out(length, '\0');
    PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()));
    // Wipes the UTF-8 copy made above. A plain memset before the buffer is released could be
    // optimised away; this call is not.
    OPENSSL_cleanse(pw.data(), static_cast<size_t>(pw.size()));
    return out;
}

QByteArray randomBytes(int count) {
    QByteArray b(count, '\0');
    // qFatal ends the process, so a caller cannot receive the zero-filled buffer as if it were
    // random.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(b.data()), count) != 1)
        qFatal("no random source");
    return b;
}

QString hashPassword(const QString &password, bool compact) {
    const int saltLen = compact ? 8 : 16;
    const int hashLen = compact ? 16 : 32;
    QByteArray salt = randomBytes(saltLen);
    QByteArray hash = pbkdf2Sha256(password, salt, kPasswordIterations, hashLen);
    const auto opts = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;
    return QStringLiteral("p2$%1$%2$%3")
        .arg(kPasswordIterations)
        .arg(QString::fromLatin1(salt.toBase64(opts)), QString::fromLatin1(hash.toBase64(opts)));
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

bool isPasswordHash(const QString &stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // toInt gives 0 for text that is no number or does not fit an int, so both are refused here.
    return parts.size() == 4 && parts[0] == QLatin1String("p2") && parts[1].toInt() > 0;
}

bool verifyPassword(const QString &password, const QString &stored, int maxIterations) {
    if (!isPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    if (iterations > maxIterations)
        return false;
    QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    QByteArray want = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty stored hash would make the comparison below cover zero bytes and succeed for every
    // password.
    if (salt.isEmpty() || want.isEmpty())
        return false;
    QByteArray got = pbkdf2Sha256(password, salt, iterations, static_cast<int>(want.size()));
    return CRYPTO_memcmp(got.constData(), want.constData(), static_cast<size_t>(want.size())) == 0;
}

} // namespace qv
