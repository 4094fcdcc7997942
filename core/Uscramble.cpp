/*
 * Converts short texts to hex digits and back by running their GBK bytes through a repeating
 * eight-byte XOR. Both directions pick the key byte by position, so decoding must start at the
 * first pair.
 */
#include "Uscramble.h"

#include "Text.h"

namespace qv {
namespace {

// One constant of the build: texts scrambled by another key do not read back.
constexpr unsigned char kKey[8] = {0x5A, 0xC3, 0x17, 0x9E, 0x64, 0xB8, 0x2D, 0xF1};

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString ScrambleText(const QString &plain) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = toGbk(plain);
    QString out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The unsigned cast keeps a byte of 0x80 or more from going negative, which would push v
        // >> 4 outside the 16 digits. For example "A" is 0x41, XOR 0x5A gives 0x1B, written "1B".
        const unsigned v = static_cast<unsigned char>(bytes[i]) ^ kKey[i % 8];
        out += QLatin1Char(kHex[v >> 4]);
        out += QLatin1Char(kHex[v & 0xF]);
    }
    return out;
}

QString UnscrambleText(const QString &scrambled) {
    QByteArray bytes;
    bytes.reserve(scrambled.size() / 2);
    for (qsizetype i = 0; i < scrambled.size() / 2; ++i) {
        const int hi = hexDigit(scrambled[2 * i]), lo = hexDigit(scrambled[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw ScrambleError(QStringLiteral("'%1' 不是有效的十六进制数（第 %2 对）")
                                    .arg(scrambled.mid(2 * i, 2))
                                    .arg(i + 1));
        bytes += static_cast<char>((hi << 4 | lo) ^ kKey[i % 8]);
    }
    return fromGbk(bytes);
}

} // namespace qv
