// The pick lists behind the editor's drop-downs: table DICT, one row per entry (SortName the list,
// Content the entry, Taxis its place), and their defaults in dat/boxcfg.ini.
//
// boxcfg.ini holds one section per list, named after the contact field whose drop-down it fills, and
// one "key=entry" line per entry in the order shown (the keys are not used). UTF-8, or GBK when the
// bytes are not UTF-8.
//
// Every change is one transaction and writes its XLOG row. Entries are addressed by their ID, so two
// copies of the program on one file never change each other's rows by position: a row the other copy
// removed meanwhile is reported as gone.
#pragma once

#include "Connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace qv {

struct TDictEntry {
    qint64 id = 0;
    QString content;
};

// The lists of boxcfg.ini in file order; an unreadable file gives none.
QList<QPair<QString, QStringList>> ReadBoxConfig(const QString &path);

// The names of the lists in DICT together with those given (the editor's fields), each once.
QStringList DictListNames(db::Connection &conn, const QStringList &known);
// The entries of a list by Taxis, then ID.
QList<TDictEntry> DictEntries(db::Connection &conn, const QString &list);

// The routines raise db::Error on a failed statement (nothing changed). Rename and delete give false
// when the entry is no longer there.
qint64 AddDictEntry(db::Connection &conn, const QString &list, const QString &content);
bool RenameDictEntry(db::Connection &conn, qint64 id, const QString &content);
bool DeleteDictEntry(db::Connection &conn, qint64 id);
// Numbers the list's entries 1..n in the order of `ids`; entries not named keep their place after them.
void ReorderDictEntries(db::Connection &conn, const QString &list, const QList<qint64> &ids);
// Replaces every list that boxcfg.ini names with its defaults (lists it does not name stay); the
// number of entries written. False (nothing changed) when the file gives no list.
bool ResetDictFromBoxConfig(db::Connection &conn, const QString &path, int *written = nullptr);
// At start: a DICT without any row gets the defaults of boxcfg.ini (a copy of the program that finds
// the rows another copy just wrote leaves them). True when it seeded. Never raises.
bool SeedDictIfEmpty(db::Connection &conn, const QString &path);

} // namespace qv
