// The shipped database without contacts, and helpers that add the contacts and contact-log rows the
// reminder tests look at.
#pragma once

#include "DataModuleFixture.h"
#include "URemindData.h"

namespace qvtest {

// Empties the contact log and the contacts before a test, so a reminder query can return only what
// the test added through contact() and logRow(). scopeAt() sets the clock to 09:00 of a chosen
// day, which makes the results independent of the real date.
struct RemindTest : DataModuleTest {
    void SetUp() override {
        DataModuleTest::SetUp();
        conn().exec("DELETE FROM CONTACT");
        conn().exec("DELETE FROM CLIENTINFO");
    }
    // A contact; column values by name (Birthday, ComDay, CnBirthday, RangeEdit, IsRmBday...).
    void contact(const QString &id, const QString &name, const QVariantMap &values = {}) {
        QStringList cols{"ClientID", "ClientName", "MobileTel"};
        // The phone ends in the last four characters of the ID: KH-0001 gives 13900000001.
        qv::db::Params params{id, name, "1390000" + id.right(4)};
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << it.key();
            // Names and values grow in step, and the statement gets one question mark per column.
            params.push_back(it.value());
        }
        conn().exec(QStringLiteral("INSERT INTO CLIENTINFO(%1) VALUES(%2)")
                        .arg(cols.join(','), QStringList(cols.size(), "?").join(',')),
                    params);
    }
    qint64 logRow(const QString &clientID, const QDateTime &next, bool done = false,
                  const QString &matter = QStringLiteral("回访")) {
        conn().exec(
            "INSERT INTO CONTACT(ClientID, NextContactDate, IsRemindOver, NextTaskMatter) VALUES(?,?,?,?)",
            {clientID, qv::db::dateTimeText(next), done ? 1 : 0, matter});
        // Read straight after the insert, since a further insert on this connection would change
        // it.
        return conn().lastInsertId();
    }
    static qv::TRemindScope scopeAt(const QDate &today, int days = 7) {
        qv::TRemindScope s;
        s.today = today;
        s.now = QDateTime(today, QTime(9, 0));
        s.days = days;
        s.minutes = 5;
        s.rightsLevel = 100;
        s.withLunar = true;
        return s;
    }
    static QStringList names(const QList<qv::TRemindRow> &rows) {
        QStringList out;
        // The order of the rows is kept, so tests can check sorting too.
        for (const auto &r : rows)
            out << r.Name;
        return out;
    }
};

} // namespace qvtest
