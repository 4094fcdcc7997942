// A fresh program folder with the shipped database open in a data module, and a few helpers to put
// contacts, classes and contact-log rows into it.
#pragma once

#include "DataModuleFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

struct EditorDb : DataModuleTest {

    void addContact(const QString &id, const QString &name, const QString &mobile = {}, const QString &company = {}) {
        conn().exec(QStringLiteral("INSERT INTO CLIENTINFO (ClientID, ClientName, MobileTel, COName, InputDate, RangeEdit)"
                                   " VALUES (?, ?, ?, ?, '2024-01-02', 0)"),
                    {id, name, mobile.isEmpty() ? QVariant() : QVariant(mobile),
                     company.isEmpty() ? QVariant() : QVariant(company)});
    }
    void addClass(int id, int pid, const QString &caption, int range = 0) {
        conn().exec(QStringLiteral("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, ?, ?, ?, ?)"),
                    {id, pid, caption, id, range});
    }
    void addContactLog(const QString &id, const QString &content, const QString &begin = QStringLiteral("2024-03-04 09:30:00")) {
        conn().exec(QStringLiteral("INSERT INTO CONTACT (ClientID, ContactContent, ContactBeginTime, InputDate, XClientName)"
                                   " VALUES (?, ?, ?, '2024-03-04 10:00:00', ?)"),
                    {id, content, begin, id});
    }
};

} // namespace qvtest
