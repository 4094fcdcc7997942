// The hex-text scrambler of stored hints.
#include "Text.h"
#include "Uscramble.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;

// The lengths lie around the eight-byte key: shorter, exactly one round, one byte more, and
// several rounds.
TEST(Scrambler, RoundTripOverTheKeyLength) {
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", ""},
        {"1 byte", "a"},
        {"8 bytes", "12345678"},
        {"9 bytes (key restarts)", "123456789"},
        {"20 bytes", "abcdefghijklmnopqrst"},
        {"GBK text", "密码提示张三1"},
        {"quotes and blanks", " it's \"x\" "},
    };
    const QRegularExpression upperHex("^([0-9A-F]{2})*$");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString s = ScrambleText(c.text);
        // Two hex digits for each GBK byte: 密码提示张三1 has six two-byte characters and one single
        // byte, 13 bytes or 26 digits.
        EXPECT_EQ(s.size(), 2 * toGbk(c.text).size());
        EXPECT_TRUE(upperHex.match(s).hasMatch()) << s.toStdString();
        EXPECT_EQ(UnscrambleText(s), c.text);
        EXPECT_EQ(UnscrambleText(s.toLower()), c.text);
    }
}

TEST(Scrambler, TheKeyRestartsAtTheNinthByte) {
    // The same byte at positions 0 and 8 scrambles the same; at 0 and 1 it does not (a real key).
    const QString s = ScrambleText("aaaaaaaaa");
    EXPECT_EQ(s.mid(0, 2), s.mid(16, 2));
    EXPECT_NE(s.mid(0, 2), s.mid(2, 2));
    // 61 is the plain hex code of "a", so the byte must really have been changed.
    EXPECT_NE(s.mid(0, 2), "61");
}

TEST(Scrambler, OddLastCharacterIsIgnoredAndNonHexRaises) {
    const QString s = ScrambleText("ab");
    // A lone digit at the end makes no byte and is dropped; "7" alone therefore gives an empty
    // text.
    EXPECT_EQ(UnscrambleText(s + "F"), "ab");
    EXPECT_EQ(UnscrambleText("7"), "");
    // "0x" and " 1" are forms a lenient number parser might take. In the second text a valid byte
    // comes first, and still no partial result may be returned.
    for (const QString &bad :
         {QStringLiteral("zz"), s.left(2) + "G1", QStringLiteral("0x"), QStringLiteral(" 1")}) {
        try {
            UnscrambleText(bad);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const ScrambleError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}
