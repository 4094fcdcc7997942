// get_pywb: one pass over the GBK bytes, appending letters to a per-thread buffer of 20 characters.
#include "qvpy.h"

#include "PyTables.h"

#include <array>
#include <cstddef>

namespace qvpy {
namespace {

constexpr int kMaxCode = 20;

// Row 0xA2 from trail 0xA1: the numbered symbols as digit texts, "" elsewhere.
constexpr auto kNumbersRow = [] {
    std::array<std::array<char, 3>, 94> row{};
    auto fill = [&row](int firstTrail, int count) {
        for (int i = 0; i < count; ++i) {
            int n = i + 1;
            auto &cell = row[static_cast<std::size_t>(firstTrail - 0xA1 + i)];
            cell[0] = n < 10 ? char('0' + n) : char('0' + n / 10);
            cell[1] = n < 10 ? '\0' : char('0' + n % 10);
        }
    };
    fill(0xA1, 10); // small Roman numerals
    fill(0xB1, 20); // 1. to 20.
    fill(0xC5, 20); // (1) to (20)
    fill(0xD9, 10); // circled
    fill(0xE5, 10); // parenthesised ideographic
    fill(0xF1, 12); // Roman numerals
    return row;
}();

// Greek letters alpha to omega in GB2312 order, upper case as they are appended.
constexpr const char *kGreek[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I",  "K",  "L",  "M",
                                    "N", "X", "O", "P", "R", "S", "T", "U",  "PH", "KH", "PS", "O"};

constexpr bool isAsciiAlnum(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What a two-byte code appends in initial mode, for every lead from 0x81 and every trail, so that the
// common case is one load: the character's initial, a full-width letter or digit as it is, 0 for
// nothing, or kOwnRow where the numbers or Greek row supplies a text.
constexpr unsigned char kOwnRow = 1;
constexpr int kPairLeads = 0x100 - 0x81;

constexpr auto kPairs = [] {
    std::array<unsigned char, kPairLeads * 256> pairs{};
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char first = kSyllables[kCharTable[(lead - 0x81) * kCharCells + (trail - 0x40)]][0];
            pairs[(lead - 0x81) * 256 + trail] = first ? static_cast<unsigned char>(first - 'a' + 'A') : 0;
        }
    for (int trail = 0x40; trail <= 0xFF; ++trail) {
        const int c = trail - 0x80; // full-width ASCII keeps its case
        pairs[(0xA3 - 0x81) * 256 + trail] =
            c > 0 && isAsciiAlnum(static_cast<unsigned>(c)) ? static_cast<unsigned char>(c) : 0;
        pairs[(0xA2 - 0x81) * 256 + trail] = trail >= 0xA1 && trail <= 0xFE ? kOwnRow : 0;
        if ((trail >= 0xA1 && trail <= 0xB8) || (trail >= 0xC1 && trail <= 0xD8))
            pairs[(0xA6 - 0x81) * 256 + trail] = kOwnRow;
    }
    return pairs;
}();

const char *ownRowText(unsigned lead, unsigned trail) {
    if (lead == 0xA2)
        return kNumbersRow[trail - 0xA1].data();
    return kGreek[trail <= 0xB8 ? trail - 0xA1 : trail - 0xC1];
}

struct Writer {
    char *out;
    char *const end;
    bool full() const { return out == end; }
    void put(char c) {
        if (out != end)
            *out++ = c;
    }
    void put(const char *s) {
        for (; *s && out != end; ++s)
            *out++ = *s;
    }
    void putSyllable(const char *s) {
        for (; *s && out != end; ++s)
            *out++ = static_cast<char>(*s - 'a' + 'A');
    }
};

} // namespace
} // namespace qvpy

extern "C" QVPY_API const char *get_pywb(const char *Text, int Kind) {
    using namespace qvpy;
    // Per thread, so that callers on different threads never see each other's codes. The library is
    // linked at load time, so its few bytes fit the static TLS block and need no lookup per call.
    thread_local char result[kMaxCode + 1] __attribute__((tls_model("initial-exec")));

    const auto *p = reinterpret_cast<const unsigned char *>(Text ? Text : "");
    const bool wholeSyllables = Kind == 1;
    Writer w{result, result + kMaxCode};

    // The cut to 20 characters only drops what comes later, so the scan stops once the buffer is full.
    while (*p && !w.full()) {
        const unsigned lead = p[0];
        // A lead byte needs a trail of 0x40 or more; the terminating zero never counts as one.
        if (lead < 0x81 || p[1] < 0x40) {
            if (isAsciiAlnum(lead))
                w.put(static_cast<char>(lead >= 'a' ? lead - 'a' + 'A' : lead));
            ++p;
            continue;
        }
        const unsigned trail = p[1];
        p += 2;
        const unsigned char pair = kPairs[(lead - 0x81) * 256 + trail];
        if (pair == 0)
            continue;
        if (pair == kOwnRow)
            w.put(ownRowText(lead, trail));
        else if (wholeSyllables && lead != 0xA3)
            w.putSyllable(kSyllables[kCharTable[(lead - 0x81) * kCharCells + (trail - 0x40)]]);
        else
            w.put(static_cast<char>(pair));
    }
    // Only letters and digits are ever appended, so the code has no spaces or control characters to
    // trim.
    *w.out = '\0';
    return result;
}
