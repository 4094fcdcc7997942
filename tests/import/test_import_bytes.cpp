// The import's fast road keeps what the database gets: UTF-8 trimming as text trims, identifiers as
// the database would hand them out, rows a file adds changed in memory by its later cards, a stop
// keeping the cards read, and another copy of the program on the same file.
#include "ImportFixture.h"
#include "ImportWriter.h"
#include "Umanage.h"
#include "VCardDriver.h"

#include <QFile>

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qv;

namespace {

std::string s(const QString &t) {
    return t.toStdString();
}

TEST(TrimmedUtf8, TakesWhatTextTrimmingTakes) {
    // 刚 ends in 0x9A and 乐 in 0x90: bytes that a careless test could take for the tail of U+0085.
    const QString cases[] = {
        "",          " ",           "\t a \n",         "\u3000张三\u3000", "\u00A0x\u00A0",   "\u2028y\u2029",
        "刚",        "x\u0085",     "a b",             "\u1680z\u205F",    "\u200Bw\u200B",   "\u2000\u200A",
        "乐 ",       " \u202F",     "😀 ",             "\u3000",           "\r\n张\r\n",      "\u00A9",
    };
    for (const QString &c : cases) {
        const QByteArray utf8 = c.toUtf8();
        EXPECT_EQ(QString::fromUtf8(trimmedUtf8(utf8)), c.trimmed()) << s(c);
    }
}

struct ImportBytes : qvtest::ImportDb {
    QDate today{2024, 3, 5};
    QTemporaryDir tmp;

    QString vcf(const QByteArray &text) {
        const QString path = tmp.filePath(QStringLiteral("cards.vcf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    QStringList column(const QString &sql) {
        QStringList out;
        for (const auto &r : conn().rows(sql))
            out << r[0].toString();
        return out;
    }
};

TEST_F(ImportBytes, IdentifiersAreThoseTheDatabaseWouldHandOut) {
    // Taken in several forms: letter case, a run, a number past the four stepped digits.
    for (const char *id : {"KH-20240305-00002", "kh-20240305-00003", "KH-20240305-00004", "KH-20240305-00006"})
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate) VALUES (?, 'x', '2020-01-01')",
                    {QString::fromLatin1(id)});
    std::vector<QString> fast;
    {
        db::Transaction tx(conn());
        ClientIDSequence ids(conn(), today);
        for (int i = 0; i < 6; ++i)
            fast.push_back(QString::fromUtf8(ids.next()));
    }
    // The same through the database, one identifier at a time, each stored before the next.
    std::vector<QString> slow;
    db::Transaction tx(conn());
    QString id = NewClientID(conn(), QStringLiteral("KH"), today);
    for (int i = 0; i < 6; ++i) {
        if (i)
            id = ClientIDSequence::stepped(id);
        id = GetFreeClientID(conn(), id);
        slow.push_back(id);
        conn().exec("INSERT INTO CLIENTINFO (ClientID, ClientName) VALUES (?, 'y')", {id});
    }
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(fast.front(), "KH-20240305-00001");
}

TEST_F(ImportBytes, LaterCardsChangeRowsTheFileAdded) {
    addContact("A1", "王五", "13900000009");
    const QString file = vcf("BEGIN:VCARD\r\nFN:张三\r\nTEL;CELL:13900000001\r\nEMAIL:a@x.cn\r\nNOTE:一\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:李四\r\nTEL;CELL:13900000002\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:张三\r\nEMAIL:b@x.cn\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nTEL;CELL:13900000002\r\nNOTE:二\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:ZHANG\r\nTEL;CELL:13900000001\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:zhang\r\nTEL;CELL:13900000009\r\nTITLE:经理\r\nEND:VCARD\r\n");
    DuplicateRules rules;
    rules[KeyMobileTel] = true;
    const ImportResult r = ImportVCardFile(conn(), file, rules, {}, today);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.updated, 4);
    // In the order the cards came, with the values of every later card of the same contact. The last
    // card's name matches the added row, its mobile the stored one: the earlier row takes it.
    EXPECT_EQ(column("SELECT ClientID || '|' || ClientName || '|' || IFNULL(Email, '') || '|' || "
                     "IFNULL(Remark, '') || '|' || IFNULL(COHeadship, '') FROM CLIENTINFO ORDER BY rowid"),
              (QStringList{"A1|zhang|||经理", "KH-20240305-00001|ZHANG|b@x.cn|一|",
                           "KH-20240305-00002|李四||二|"}));
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO WHERE IsSelect = 1"), 3);
}

TEST_F(ImportBytes, OnlyTheImportedRowsAreMarked) {
    addContact("A1", "旧一");
    addContact("A2", "旧二");
    conn().exec("UPDATE CLIENTINFO SET IsSelect = NULL WHERE ClientID = 'A2'");
    const ImportResult r = ImportVCardFile(conn(), vcf("BEGIN:VCARD\r\nFN:新\r\nEND:VCARD\r\n"), {}, {}, today);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(column("SELECT ClientName || '|' || IFNULL(IsSelect, 'NULL') FROM CLIENTINFO ORDER BY rowid"),
              (QStringList{"旧一|0", "旧二|0", "新|1"}));
}

TEST_F(ImportBytes, RowsWrittenEarlyForMemoryAreChangedInTheDatabase) {
    // The same cards with room for every kept row, and with room for none: the same rows.
    const char *const cards[][3] = {{"张三", "1", "a"}, {"李四", "2", ""}, {"", "1", "b"}, {"张三", "", "c"},
                                    {"王五", "2", "d"}, {"李四", "3", ""}};
    QStringList results;
    for (qint64 room : {qint64(1) << 30, qint64(0)}) {
        conn().exec("DELETE FROM CLIENTINFO");
        DuplicateRules rules;
        rules[KeyMobileTel] = true;
        db::Transaction tx(conn());
        VCardImporter importer(conn(), rules, today, room);
        int added = 0;
        for (const auto &c : cards) {
            TVCard card;
            QStringList lines{"BEGIN:VCARD"};
            if (*c[0])
                lines << QStringLiteral("FN:") + QString::fromUtf8(c[0]);
            if (*c[1])
                lines << QStringLiteral("TEL;CELL:") + QString::fromUtf8(c[1]);
            if (*c[2])
                lines << QStringLiteral("NOTE:") + QString::fromUtf8(c[2]);
            card.parse(lines);
            added += importer.ImportVCardContact(card, false);
        }
        importer.flush();
        tx.commit();
        EXPECT_EQ(added, 3) << room;
        results << column("SELECT ClientID || '|' || ClientName || '|' || IFNULL(MobileTel, '') || '|' || "
                          "IFNULL(Remark, '') FROM CLIENTINFO ORDER BY rowid")
                       .join(' ');
    }
    // The fifth card renames 李四's row, so the last one 李四 is new.
    EXPECT_EQ(results[0], "KH-20240305-00001|张三|1|c KH-20240305-00002|王五|2|d KH-20240305-00003|李四|3|");
    EXPECT_EQ(results[1], results[0]);
}

TEST_F(ImportBytes, StopKeepsTheCardsReadAndFailureKeepsNothing) {
    const QString file = vcf("BEGIN:VCARD\r\nFN:一\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:二\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:一\r\nNOTE:改\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:三\r\nEND:VCARD\r\n");
    int calls = 0;
    const ImportResult r = ImportVCardFile(
        conn(), file, {}, [&](int done, int) { return ++calls, done < 3; }, today);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(column("SELECT ClientName || '|' || IFNULL(Remark, '') FROM CLIENTINFO ORDER BY rowid"),
              (QStringList{"一|改", "二|"}));

    // A row refused when the kept rows are written: nothing of the file stays.
    conn().exec("DELETE FROM CLIENTINFO");
    conn().exec("CREATE TRIGGER boom BEFORE INSERT ON CLIENTINFO WHEN NEW.ClientName = '三' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const ImportResult failed = ImportVCardFile(conn(), file, {}, {}, today);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(count("SELECT count(*) FROM CLIENTINFO"), 0);
}

TEST_F(ImportBytes, CardsParsedAheadKeepTheFilesOrderAcrossBatches) {
    // Thousands of cards are parsed in batches side by side: names repeat from batch to batch, so a
    // batch stored out of turn leaves another card's note on a contact. A stop in the middle keeps
    // exactly the cards counted.
    constexpr int kCards = 5000, kNames = 700;
    QByteArray text;
    for (int i = 0; i < kCards; ++i)
        text += QStringLiteral("BEGIN:VCARD\r\nFN:人%1\r\nNOTE:%2\r\nEND:VCARD\r\n").arg(i % kNames).arg(i).toUtf8();
    const QString file = vcf(text);
    for (const int stopAt : {kCards + 1, 3001}) {
        conn().exec("DELETE FROM CLIENTINFO");
        int last = 0;
        const ImportResult r = ImportVCardFile(
            conn(), file, {}, [&](int done, int) { EXPECT_EQ(done, last + 1); last = done; return done < stopAt; },
            today);
        ASSERT_TRUE(r.ok) << s(r.error);
        const int read = std::min(kCards, stopAt);
        EXPECT_EQ(r.added + r.updated, read);
        EXPECT_EQ(r.added, kNames);
        QStringList expected;
        for (int n = 0; n < kNames; ++n)
            expected << QStringLiteral("人%1|%2").arg(n).arg((read - 1 - n) / kNames * kNames + n);
        EXPECT_EQ(column("SELECT ClientName || '|' || Remark FROM CLIENTINFO ORDER BY rowid"), expected);
    }
}

TEST_F(ImportBytes, AnotherCopysRowsAreSeenAndItSeesTheImport) {
    // The other copy adds today's first identifiers and a contact of the same name just before.
    db::Connection other;
    other.open(dir->databasePath(), DatabasePassword(dir->folder()));
    for (const char *id : {"KH-20240305-00001", "KH-20240305-00002"})
        other.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, InputDate) VALUES (?, '别人', '2020-01-01')",
                   {QString::fromLatin1(id)});
    other.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, MobileTel) VALUES ('B1', '张三', '1')");
    const QString file = vcf("BEGIN:VCARD\r\nFN:张三\r\nTEL;CELL:2\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:李四\r\nEND:VCARD\r\n");
    const ImportResult r = ImportVCardFile(conn(), file, {}, {}, today);
    ASSERT_TRUE(r.ok) << s(r.error);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(other.scalar("SELECT MobileTel FROM CLIENTINFO WHERE ClientID = 'B1'").toString(), "2");
    EXPECT_EQ(other.scalar("SELECT ClientID FROM CLIENTINFO WHERE ClientName = '李四'").toString(),
              "KH-20240305-00003");
}

} // namespace
