/*
 * Converts between QString and GBK or GB2312 bytes through iconv, and tells UTF-8 input from GBK
 * input. The buffer conversions share one helper that uses UTF-8 on the Unicode side and puts a
 * replacement where iconv stops at bad input. Decoding of unknown bytes tests for UTF-8 first and
 * falls back to GBK. The single-character lookup has a table of its own, filled once by the first
 * caller that needs it.
 */
#include "Text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace qv {
namespace {

// iconv over a whole buffer; unconvertible input is replaced so that no text is ever lost whole.
// One converter per direction and thread: iconv_open costs more than converting a name.
struct Converter {
    iconv_t cd;
    Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    // iconv_open reports failure as -1 cast to iconv_t, which is no handle and must not be closed.
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

QByteArray convert(const char *to, const char *from, const QByteArray &in, const QByteArray &replacement) {
    // A thread's first call opens all three converters, whichever one it needs; they are closed
    // when the thread ends.
    thread_local Converter toGbkCd("GBK", "UTF-8"), fromGbkCd("UTF-8", "GBK"), toGb2312Cd("GB2312", "UTF-8");
    iconv_t cd = std::string_view(to) == "GBK"      ? toGbkCd.cd
                 : std::string_view(to) == "GB2312" ? toGb2312Cd.cd
                                                    : fromGbkCd.cd;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // With null buffers iconv returns to its initial state, so nothing left from an earlier text
    // affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buf[4096];
    while (srcLeft > 0) {
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Output is kept before the error is looked at: iconv may convert part of the input before
        // it stops, and src and srcLeft have already moved past that part.
        out.append(buf, static_cast<qsizetype>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // The output buffer is merely full; the next round goes on from src with buf empty
            // again.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one input unit and put the replacement in its place.
            out.append(replacement);
            size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                unsigned char c = static_cast<unsigned char>(*src);
                // The lead byte gives the length of the whole character, so one unconvertible
                // character yields one replacement: a lead byte of F0 skips 4 bytes for a single
                // "?". GBK input skips one byte at a time.
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (skip > srcLeft)
                    skip = srcLeft;
            }
            src += skip;
            srcLeft -= skip;
        }
    }
    return out;
}

} // namespace

QByteArray toGbk(const QString &text) {
    if (text.isEmpty())
        return {};
    return convert("GBK", "UTF-8", text.toUtf8(), "?");
}

QByteArray toGb2312(const QString &text) {
    if (text.isEmpty())
        return {};
    return convert("GB2312", "UTF-8", text.toUtf8(), "?");
}

QString fromGbk(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, "\xEF\xBF\xBD"));
}

bool isUtf8(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time: most of a vCard file.
        if (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            // The mask picks the top bit of each of the eight bytes; if one is set, the byte-wise
            // tests below take over from the same position.
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Chinese text is three-byte sequences: test those first, whole.
        if ((c & 0xF0) == 0xE0 && end - p > 2 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            p += 3;
            continue;
        }
        // n counts the continuation bytes: E4 gives 2, F0 gives 3, a stray 80 gives -1. Leads C0
        // and C1 could only encode ASCII in two bytes and are refused, as is a sequence cut off by
        // the end.
        int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0 || (n == 1 && c < 0xC2) || end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += n + 1;
    }
    return true;
}

QString decodeUtf8OrGbk(const QByteArray &bytes) {
    if (isUtf8(bytes)) {
        QByteArray b = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        return QString::fromUtf8(b);
    }
    return fromGbk(bytes);
}

unsigned gbkCode(char32_t ch) {
    if (ch < 0x80)
        return ch;
    if (ch > 0xFFFF)
        return 0;
    static std::unique_ptr<std::array<uint16_t, 0x10000>> table;
    static std::once_flag once;
    // Concurrent first callers wait here until the table is full; afterwards it is only read. If
    // iconv_open fails it stays all zero, so each character beyond ASCII gives 0.
    std::call_once(once, [] {
        table = std::make_unique<std::array<uint16_t, 0x10000>>();
        table->fill(0);
        iconv_t cd = iconv_open("GBK", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (unsigned c = 0x80; c < 0x10000; ++c) {
            // Surrogates are halves of a pair and no characters by themselves.
            if (c >= 0xD800 && c < 0xE000)
                continue;
            // Low byte first, as UTF-16LE wants: U+4E2D goes in as 2D 4E, comes out as D6 D0 and
            // is stored as 0xD6D0.
            char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            char out[4];
            char *src = in, *dst = out;
            size_t sl = 2, dl = 4;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &sl, &dst, &dl) != static_cast<size_t>(-1) && dst - out == 2)
                (*table)[c] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                                    static_cast<unsigned char>(out[1]));
        }
        iconv_close(cd);
    });
    return (*table)[ch];
}

} // namespace qv
