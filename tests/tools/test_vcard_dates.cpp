// The vCard birthday is read strictly: trailing text makes it no date, a time part in the standard's
// form keeps its date.
#include "VCardDriver.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(VCardBirthday, TheWholeValueMustBeADate) {
    const struct {
        const char *bday, *date;
    } cases[] = {
        {"1985-03-12", "1985-03-12"},
        {" 1985-3-2 ", "1985-03-02"},
        {"1985-03-12T10:20:30Z", "1985-03-12"},
        {"1985-03-12T102030+0800", "1985-03-12"},
        {"1985-03-12T10:20", "1985-03-12"},
        {"1985-03-12junk", ""},
        {"1985-03-12 10:20:30", ""},
        {"1985-03-12T", ""},
        {"1985-03-12T25:00:00", ""},
        {"1985-03-12Tnoon", ""},
        {"1985-03-1", "1985-03-01"},
        {"1985-03-123", ""},
    };
    for (const auto &c : cases) {
        TVCard card;
        card.parse({QStringLiteral("BDAY:") + QString::fromLatin1(c.bday)});
        EXPECT_EQ(card.birthday.isValid() ? card.birthday.toString("yyyy-MM-dd") : QString(), QString(c.date))
            << c.bday;
    }
}
