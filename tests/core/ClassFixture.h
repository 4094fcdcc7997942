// A fresh copy of the shipped database with helpers to add classes and contacts.
#pragma once

#include "Connection.h"
#include "ProgramDir.h"
#include "Udm.h"

#include <gtest/gtest.h>

namespace qvtest {

// SetUp opens conn on a file that belongs to dir, so dir is declared first: members are destroyed
// in reverse order, and the connection goes before the directory object. A fixture that overrides
// SetUp must call this one.
struct ClassDbTest : ::testing::Test {
    ProgramDir dir;
    qv::db::Connection conn;

    void SetUp() override { conn.open(dir.databasePath(), qv::DatabasePassword(dir.folder())); }

    // With the default sort of 0, classes added this way tie on ClassSort.
    void addClass(int id, int pid, const QString &caption, int sort = 0, int range = 0, int count = 0) {
        conn.exec("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer, RCount) VALUES (?,?,?,?,?,?)",
                  {id, pid, caption, sort, range, count});
    }
    // Writes only the ClassView text. Membership is a CLASSRECORD row, which needs a separate
    // link() call.
    void addContact(const QString &id, const QString &name, const QVariant &classView = {}, int range = 0) {
        conn.exec("INSERT INTO CLIENTINFO (ClientID, ClientName, ClassView, RangeEdit) VALUES (?,?,?,?)",
                  {id, name, classView, range});
    }
    void link(int classID, const QString &id) {
        conn.exec("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (?,?)", {classID, id});
    }
    // The values of one column of a query, as texts.
    QStringList column(const QString &sql, const qv::db::Params &params = {}) {
        QStringList out;
        for (const auto &r : conn.rows(sql, params))
            out << r[0].toString();
        return out;
    }
    // A NULL ClassView and an empty one both come back as an empty text.
    QString classView(const QString &id) {
        return conn.scalar("SELECT ClassView FROM CLIENTINFO WHERE ClientID = ?", {id}).toString();
    }
};

} // namespace qvtest
