// A fresh program folder with the shipped database open in a data module, a few contacts and
// classes, and helpers to read them back and to answer the windows' boxes.
#pragma once

#include "DataModuleFixture.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

// Adds SQL helpers to the data module fixture, so tests can write rows and read them back through
// conn() without the windows. A CLASSRECORD row written by link() ties a contact to a class by
// their two ids; link() itself checks neither. Box answers are queued with answer() before the
// action that raises the boxes.
struct RecordsDb : DataModuleTest {

    // An empty remark is stored as NULL. The fixed input date keeps results the same on any day.
    void addContact(const QString &id, const QString &name, int range = 0, const QString &remark = {}) {
        conn().exec(
            QStringLiteral(
                "INSERT INTO CLIENTINFO (ClientID, ClientName, Remark, InputDate, RangeEdit, IsSelect)"
                " VALUES (?, ?, ?, '2020-01-02', ?, 0)"),
            {id, name, remark.isEmpty() ? QVariant() : QVariant(remark), range});
    }
    // A sort of 0 means "use the id", so ClassSort cannot be set to 0 through this helper.
    void addClass(int id, int pid, const QString &caption, int sort = 0, int range = 0) {
        conn().exec(QStringLiteral(
                        "INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer) VALUES (?, ?, ?, ?, ?)"),
                    {id, pid, caption, sort ? sort : id, range});
    }
    void link(int classID, const QString &cid) {
        conn().exec(QStringLiteral("INSERT INTO CLASSRECORD (CLASSID, CID) VALUES (?, ?)"), {classID, cid});
    }
    QVariant field(const QString &id, const QString &column) {
        // A placeholder can bind a value but not a column name, so the name goes into the text and
        // must contain no double quote.
        return conn().scalar(QStringLiteral("SELECT \"%1\" FROM CLIENTINFO WHERE ClientID = ?").arg(column),
                             {id});
    }
    QStringList marked() {
        QStringList out;
        for (const auto &r : conn().rows(
                 QStringLiteral("SELECT ClientID FROM CLIENTINFO WHERE IsSelect = 1 ORDER BY ClientID")))
            out << r[0].toString();
        return out;
    }
    QStringList classesOf(const QString &cid) {
        QStringList out;
        for (const auto &r : conn().rows(
                 QStringLiteral("SELECT CLASSID FROM CLASSRECORD WHERE CID = ? ORDER BY CLASSID"), {cid}))
            out << r[0].toString();
        return out;
    }
    // Answers the next boxes in order (MsgYes, MsgNo, MsgOk ...).
    void answer(std::initializer_list<int> buttons) {
        for (int b : buttons)
            qv::pushMsgAnswer(b);
    }
    static void shot(QWidget *w, const QString &name) {
        QDir().mkpath(QStringLiteral(QV_ARTIFACT_DIR));
        w->show();
        // Lets the window be laid out and painted before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QStringLiteral(QV_ARTIFACT_DIR "/") + name + QStringLiteral(".png")));
    }
};

} // namespace qvtest
