// libqvpy's get_pywb on raw GBK bytes, and the program's GetPinyinCode on text.
#include "Pinyin.h"
#include "qvpy.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Checks pinyin codes at two levels: text cases go through qv::GetPinyinCode, and raw GBK bytes go
// straight to get_pywb. In both, kind 1 yields whole syllables and the other kinds tried here
// yield initials. Two parameterised suites hold the tables of cases; single tests cover null text,
// the result buffer of each thread and the library loaded at run time. The last two tests walk the
// GB2312 codes through the helper code(), which copies each result into a string before the next
// call.
struct TextCase {
    const char *name;
    const char *text; // UTF-8
    int kind;
    const char *code;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. It makes a failure print the case's name.
void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.name;
}

class PinyinCodeTest : public testing::TestWithParam<TextCase> {};

TEST_P(PinyinCodeTest, GivesCode) {
    const TextCase &c = GetParam();
    EXPECT_EQ(qv::GetPinyinCode(QString::fromUtf8(c.text), c.kind).toStdString(), c.code);
}

// The code is cut at 20 characters, even inside a syllable or number. In CutInsideNumber 19
// characters give 19 initials, and of the "10" for ⑩ just the 1 still fits. ASCII small letters
// are upcased, while full-width ones stay small. Each case name becomes part of a test name, so it
// must be unique and plain alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, PinyinCodeTest,
    testing::Values(
        TextCase{"NameInitials", "张三", 3, "ZS"}, TextCase{"NameSyllables", "张三", 1, "ZHANGSAN"},
        TextCase{"FullWidth", "ＡＢ1号", 3, "AB1H"}, TextCase{"FullWidthLowerStays", "ａｂ０", 3, "ab0"},
        TextCase{"FullWidthSyllables", "ＡＢ1号ｚ", 1, "AB1HAOz"},
        TextCase{"SpacesAndHyphen", "王 小-明", 3, "WXM"}, TextCase{"MixedLatin", "Li 李", 3, "LIL"},
        TextCase{"LowerAsciiUpcased", "abc xyz 09", 1, "ABCXYZ09"}, TextCase{"Polyphonic", "行", 3, "H"},
        TextCase{"PolyphonicSyllable", "行", 1, "HANG"}, TextCase{"AnyOtherKindIsInitials", "张三", 0, "ZS"},
        TextCase{"KindTwo", "张三", 2, "ZS"}, TextCase{"Empty", "", 3, ""},
        TextCase{"EmptySyllables", "", 1, ""},
        TextCase{"PunctuationOnly", " ,.!?，。、；：“”（）【】 \t\n", 1, ""},
        TextCase{"NotInGbk", "😀é", 3, ""},
        TextCase{"TwentyFiveInitials", "中国中国中国中国中国中国中国中国中国中国中国中国中", 3,
                 "ZGZGZGZGZGZGZGZGZGZG"},
        TextCase{"TwentyFiveSyllablesCut", "中国中国中国中国中国中国中国中国中国中国中国中国中", 1,
                 "ZHONGGUOZHONGGUOZHON"},
        TextCase{"CutInsideNumber", "一二三四五六七八九十一二三四五六七八九⑩", 3, "YESSWLQBJSYESSWLQBJ1"},
        TextCase{"NumbersRow", "ⅰⅹ⒈⒛⑴⒇①⑩㈠㈩ⅠⅫ", 3, "110120120110110112"},
        TextCase{"NumbersRowEnds", "⒇Ⅻ", 1, "2012"},
        TextCase{"GreekSmall", "αβγδεζηθικλμ", 1, "ABGDEZETHIKLM"},
        TextCase{"GreekSmallRest", "νξοπρστυφχψω", 3, "NXOPRSTUPHKHPSO"},
        TextCase{"GreekCapitals", "ΑΘΦΧΨΩ", 3, "ATHPHKHPSO"}, TextCase{"GreekRowPunctuation", "︵︶", 1, ""},
        TextCase{"TellingRows", "中国张长行乐的一亍", 3, "ZGZZHLDYC"},
        TextCase{"TellingSyllables1", "中国张长", 1, "ZHONGGUOZHANGZHANG"},
        TextCase{"TellingSyllables2", "行乐的一亍", 1, "HANGLEDEYICHU"},
        TextCase{"GbkExtension", "丂亐", 1, "KAOYU"}, TextCase{"ReadingOutsideList", "给谁", 1, "JISHUI"}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

// The bytes end at the first zero, so a case cannot hold a zero byte inside. Some literals are
// split because a hex escape takes in every hex digit after it: "\xD51" would be one oversized
// escape, not 0xD5 followed by the digit 1.
struct BytesCase {
    const char *name;
    const char *bytes; // GBK
    int kind;
    const char *code;
};

void PrintTo(const BytesCase &c, std::ostream *os) {
    *os << c.name;
}

class PinyinBytesTest : public testing::TestWithParam<BytesCase> {};

TEST_P(PinyinBytesTest, GivesCode) {
    const BytesCase &c = GetParam();
    // The caller gets a pointer it does not own: nothing here frees it.
    const char *code = get_pywb(c.bytes, c.kind);
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code, c.code);
}

// A lead byte without a valid trail is dropped alone, and the next byte is read afresh. In
// LeadBeforeLowByte, D5 goes and "1" stays, then D5 and the space go and "A" stays, giving "1A".
// Pairs that are well formed but have no code, such as the gaps in the A2 row, add nothing.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PinyinBytesTest,
    testing::Values(BytesCase{"TrailingLoneLead", "\xD5\xC5\xC8\xFD\xD5", 1, "ZHANGSAN"},
                    BytesCase{"LeadBeforeLowByte",
                              "\xD5"
                              "1\xD5 A",
                              3, "1A"},
                    BytesCase{"ByteFFPairs", "\xFF\xFF\xD5\xFF\xFF\xC5", 1, ""},
                    BytesCase{"ByteFFAlone", "\xFF", 3, ""}, BytesCase{"Trail7F", "\xB0\x7F\xD5\xC5", 3, "Z"},
                    BytesCase{"Byte80Dropped",
                              "\x80"
                              "A",
                              3, "A"},
                    BytesCase{"ControlBytes", "\x01\x1F\x7F", 3, ""},
                    BytesCase{"NumbersRowLowTrail", "\xA2\xA0\xA2\x40", 3, ""},
                    BytesCase{"NumbersRowGaps",
                              "\xA2\xAB\xA2\xB0\xA2\xE3\xA2\xE4\xA2\xEF\xA2\xF0\xA2\xFD\xA2\xFE", 3, ""},
                    BytesCase{"FullWidthLowTrails", "\xA3\x41\xA3\x7F\xA3\xA1\xA3\xAF", 3, ""}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

// Null text counts as empty text: the result is a readable empty string, not a null pointer.
TEST(Pinyin, NullTextGivesEmptyCode) {
    const char *code = get_pywb(nullptr, 3);
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code, "");
}

TEST(Pinyin, ResultBufferIsPerThread) {
    const char *mine = get_pywb("\xD5\xC5", 3);
    const char *theirs = nullptr;
    std::string theirCode;
    std::thread([&] {
        theirs = get_pywb("\xC0\xEE", 3);
        // Copied inside the thread, because its buffer may be gone once the thread ends. After the
        // join, theirs serves as an address to compare and is not read through.
        theirCode = theirs;
    }).join();
    // With one shared buffer the addresses would be equal, and the second call would have turned
    // "Z" into "L".
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, "Z");
    EXPECT_EQ(theirCode, "L");
}

// The program binds the library by name: the file in the program folder must export get_pywb.
TEST(Pinyin, LibraryExportsGetPywb) {
    // RTLD_NOW resolves the library's undefined functions at load time, so a missing dependency
    // fails here and not at a later call.
    void *lib = dlopen(QV_PROGRAM_DIR "/libqvpy.so", RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Fn = const char *(*)(const char *, int);
    // dlsym returns an untyped address and nothing checks the signature, so Fn must be kept in
    // step with get_pywb by hand.
    auto fn = reinterpret_cast<Fn>(dlsym(lib, "get_pywb"));
    ASSERT_NE(fn, nullptr);
    EXPECT_STREQ(fn("\xD5\xC5\xC8\xFD", 1), "ZHANGSAN");
    dlclose(lib);
}

// Splits a GBK code into lead and trail byte plus a terminator: 0xD5C5 becomes D5, C5, 0. A null
// result would be undefined behaviour in the string constructor, so this relies on get_pywb
// returning a string.
std::string code(unsigned gbk, int kind) {
    const char bytes[3] = {static_cast<char>(gbk >> 8), static_cast<char>(gbk & 0xFF), 0};
    return get_pywb(bytes, kind);
}

// Every GB2312 character, both levels, has a syllable.
TEST(PinyinTable, EveryGb2312CharacterHasSyllable) {
    // 72 lead bytes with 94 trail bytes each make 6768 cells; without the five unassigned ones,
    // 6763 characters are checked.
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            unsigned gbk = lead << 8 | trail;
            if (gbk >= 0xD7FA && gbk <= 0xD7FE) // unassigned
                continue;
            std::string syllable = code(gbk, 1);
            // Six letters is the longest a syllable can be, as in ZHUANG.
            EXPECT_TRUE(syllable.size() >= 1 && syllable.size() <= 6) << std::hex << gbk << " " << syllable;
        }
}

// GB2312 level 1 is ordered by pinyin, so each character's initial is the letter of its block, save
// for the characters whose table reading is not the one the order was made by.
TEST(PinyinTable, Level1InitialsMatchTheirLetterBlock) {
    // A block runs from its first code up to the first code of the next entry. The entries must
    // stay in ascending order, because the search below only moves forward.
    struct Block {
        char letter;
        unsigned first;
    };
    // I, U and V have no block, since no pinyin syllable begins with them.
    static const Block blocks[] = {{'A', 0xB0A1}, {'B', 0xB0C5}, {'C', 0xB2C1}, {'D', 0xB4EE}, {'E', 0xB6EA},
                                   {'F', 0xB7A2}, {'G', 0xB8C1}, {'H', 0xB9FE}, {'J', 0xBBF7}, {'K', 0xBFA6},
                                   {'L', 0xC0AC}, {'M', 0xC2E8}, {'N', 0xC4C3}, {'O', 0xC5B6}, {'P', 0xC5BE},
                                   {'Q', 0xC6DA}, {'R', 0xC8BB}, {'S', 0xC8F6}, {'T', 0xCBFA}, {'W', 0xCDDA},
                                   {'X', 0xCEF4}, {'Y', 0xD1B9}, {'Z', 0xD4D1}};
    // Characters whose expected syllable starts with a letter other than their block's.
    struct Exception {
        unsigned gbk;
        const char *syllable;
    };
    static const Exception exceptions[] = {
        // Fixed readings.
        {0xB3A4, "ZHANG"}, // 长, ordered as chang
        {0xD0D0, "HANG"},  // 行, ordered as xing
        // gei is not among the syllables, so the next reading.
        {0xB8F8, "JI"}, // 给
        // The customary reading comes first; the order was made by the one in the comment.
        {0xB1D9, "PI"},   // 辟 bi
        {0xB2B4, "PO"},   // 泊 bo
        {0xB3D7, "SHI"},  // 匙 chi
        {0xB8AC, "PU"},   // 脯 fu
        {0xB8F2, "HA"},   // 蛤 ge
        {0xBCF7, "KAN"},  // 槛 jian
        {0xBFA9, "GE"},   // 咯 ka
        {0xBFC8, "HAI"},  // 咳 ke
        {0xBFFE, "GUI"},  // 傀 kui
        {0xC6D2, "BU"},   // 埔 pu
        {0xC7D1, "JIA"},  // 茄 qie
        {0xC8B2, "GUI"},  // 炔 que
        {0xCBC5, "CI"},   // 伺 si
        {0xD0F3, "CHU"},  // 畜 xu
        {0xD3F5, "XU"},   // 吁 yu
        {0xD4FE, "YA"},   // 轧 zha
        {0xD5B7, "NIAN"}, // 辗 zhan
        {0xD7B5, "CHUI"}, // 椎 zhui
    };

    // Kept across the whole loop: codes rise, so the block never has to go back.
    std::size_t block = 0;
    int checked = 0;
    for (unsigned gbk = 0xB0A1; gbk <= 0xD7F9; ++gbk) {
        // Skips the codes between two rows, for example 0xB0FF to 0xB1A0, which are not GB2312
        // cells.
        if ((gbk & 0xFF) < 0xA1 || (gbk & 0xFF) > 0xFE)
            continue;
        // At 0xB0C4 the block is still A; 0xB0C5 reaches the next entry's first code and moves it
        // to B.
        while (block + 1 < std::size(blocks) && gbk >= blocks[block + 1].first)
            ++block;
        const Exception *exception = nullptr;
        for (const Exception &e : exceptions)
            if (e.gbk == gbk)
                exception = &e;
        if (exception) {
            EXPECT_EQ(code(gbk, 1), exception->syllable) << std::hex << gbk;
            // An exception must really differ from its block letter, so an entry that is no longer
            // needed fails the test. 长 lies in block C and must give ZHANG, hence not C.
            EXPECT_NE(code(gbk, 3), std::string(1, blocks[block].letter)) << std::hex << gbk;
        } else {
            EXPECT_EQ(code(gbk, 3), std::string(1, blocks[block].letter)) << std::hex << gbk;
        }
        ++checked;
    }
    // 40 rows of 94 cells less the five unassigned ones. This shows that the filter above skipped
    // no character.
    EXPECT_EQ(checked, 3755);
}

} // namespace
