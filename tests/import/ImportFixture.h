// A fresh program folder with the shipped database open in a data module, and helpers to put contacts
// and classes into it and read them back.
#pragma once

#include "DataModuleFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

inline QString data(const char *name) {
    return QStringLiteral(QV_TEST_DATA "/") + QString::fromUtf8(name);
}

struct ImportDb : DataModuleTest {

    void addContact(const QString &id, const QString &name, const QString &mobile = {},
                    const QString &email = {}, const QString &remark = {}) {
        auto v = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        conn().exec(QStringLiteral(
                        "INSERT INTO CLIENTINFO (ClientID, ClientName, MobileTel, Email, Remark, InputDate,"
                        " RangeEdit, IsSelect) VALUES (?, ?, ?, ?, ?, '2020-01-02', 0, 1)"),
                    {id, name, v(mobile), v(email), v(remark)});
    }
    void addClass(int id, int pid, const QString &caption) {
        conn().exec(QStringLiteral(
                        "INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, ?, ?, ?, 0)"),
                    {id, pid, caption, id});
    }
    QVariant value(const QString &sql, const qv::db::Params &p = {}) { return conn().scalar(sql, p); }
    // One column of the contact with that name.
    QVariant field(const QString &name, const QString &column) {
        return conn().scalar(QStringLiteral("SELECT \"%1\" FROM CLIENTINFO WHERE ClientName = ?").arg(column),
                             {name});
    }
};

} // namespace qvtest
