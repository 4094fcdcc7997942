// The password field of a backup: the salted hash this writer stores, and the password itself as
// every earlier writer stored it; a crafted hash that asks for endless work is refused unworked. And
// the scrambler's key step for keys whose product overflows an int.
#include "BackupFile.h"
#include "PasswordHash.h"
#include "ProgramDir.h"
#include "Text.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A copy of `backup` whose password field holds `field` (scrambled as the format wants).
QString withPasswordField(const QString &backup, const QString &copy, const QByteArray &field) {
    QFile in(backup);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray data = in.readAll();
    BackupScrambler(kBackupInitialKey).unscramble(data.data(), kBackupScrambledSize);
    QByteArray padded = field.left(kBackupPasswordWidth);
    padded.append(QByteArray(kBackupPasswordWidth - padded.size(), '\r'));
    data.replace(30, kBackupPasswordWidth, padded);
    BackupScrambler(kBackupInitialKey).scramble(data.data(), kBackupScrambledSize);
    QFile out(copy);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    return copy;
}

} // namespace

TEST(BackupPassword, BothStoredFormsAreAcceptedAndCraftedHashesRefused) {
    qvtest::ProgramDir dir;
    const QString plain = dir.path("plain.pim");
    WriteBackupFile(dir.databasePath(), plain, "No", kBackupInitialKey, "No");
    const QString hashed = dir.path("hashed.pim");
    WriteBackupFile(dir.databasePath(), hashed, "新密码", kBackupInitialKey, "No");

    QByteArray costly = hashPassword("x", true).toLatin1();
    costly.replace(QByteArray("$") + QByteArray::number(kPasswordIterations) + "$", "$10000000$");
    const struct {
        const char *name;
        QString file;
        QString typed;
        bool matches;
    } cases[] = {
        {"hash, right", hashed, "新密码", true},
        {"hash, wrong", hashed, "旧密码", false},
        {"hash typed as it stands in the file", hashed, ReadBackupInfo(hashed).passwordHash, false},
        {"password itself, right", withPasswordField(plain, dir.path("old.pim"), toGbk("旧密码")), "旧密码", true},
        {"password itself, wrong", dir.path("old.pim"), "旧密", false},
        {"password itself, longer", dir.path("old.pim"), "旧密码1", false},
        {"endless hash", withPasswordField(plain, dir.path("costly.pim"), costly), "x", false},
    };
    for (const auto &c : cases) {
        const TBackupInfo info = ReadBackupInfo(c.file);
        ASSERT_TRUE(info.hasPassword) << c.name;
        EXPECT_EQ(BackupPasswordMatches(info, c.typed), c.matches) << c.name;
    }
}

// The key step is defined mod 65536; the product of a large key and the multiplier does not fit an
// int, so it is computed here in 64 bits and the scrambler must agree (the sanitizer build checks
// that it gets there without overflow).
TEST(BackupScrambler, KeyStepIsModulo65536ForLargeKeys) {
    for (quint16 start : {quint16(0xFFFF), quint16(0xFF00), kBackupInitialKey}) {
        QByteArray data(600, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(255 - i % 256);
        const QByteArray plain = data;
        BackupScrambler s(start);
        s.scramble(data.data(), data.size());
        quint64 k = start;
        for (int i = 0; i < plain.size(); ++i) {
            const auto c = static_cast<unsigned char>(uchar(plain[i]) ^ (k >> 8));
            ASSERT_EQ(uchar(data[i]), c) << start << " byte " << i;
            k = ((k + c) * BackupScrambler::kMultiplier + BackupScrambler::kIncrement) % 65536;
        }
        EXPECT_EQ(s.key(), k);
        BackupScrambler back(start);
        back.unscramble(data.data(), data.size());
        EXPECT_EQ(data, plain);
    }
}
