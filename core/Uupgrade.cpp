/*
 * Brings a contact database to the schema of kSchemaVersion in two stages that share only the
 * connection and a version text. CheckDBVersion makes sure that DBVER and the program tables exist
 * and returns the version to upgrade from; UpgradeDatabase takes that text, adds columns, fills
 * CFIELDNAME and stores the new number, all in one transaction. The text returned for a database
 * without DBVER differs from the number just stored there, so pass on the returned text and don't
 * read the table again. The helpers look before they change anything, so a step can run twice, and
 * they answer a std::exception with a plain result instead of passing it on.
 */
#include "Uupgrade.h"

#include "Umanage.h"

#include <QStringList>

namespace qv {
namespace {

// Pairs of table name and CREATE statement. The name is what CheckDBVersion looks for, so both
// halves of a pair must name the same table. Pword and Phint carry no NOCASE, so they compare with
// letter case, unlike their neighbours. ATTACHMENT already has Name and Mode here, so the
// upgrade's later additions of these two find nothing to do on a table made from this list.
const char *const kCreateTables[][2] = {
    {"DICT", "CREATE TABLE DICT (ID INTEGER PRIMARY KEY AUTOINCREMENT, SortName varchar(50) NULL COLLATE NOCASE,"
             "SortSmOldName varchar(50) NULL COLLATE NOCASE, SortSmName varchar(50) NULL COLLATE NOCASE,"
             "Content varchar(50) NULL COLLATE NOCASE, Taxis int NULL)"},
    {"TRADE", "CREATE TABLE TRADE (ID INTEGER PRIMARY KEY AUTOINCREMENT, ClientID varchar(50) NULL COLLATE NOCASE,"
              "SDate datetime NULL, Remark varchar(255) NULL COLLATE NOCASE, Account varchar(255) NULL COLLATE NOCASE,"
              "Mark varchar(255) NULL COLLATE NOCASE, Income float NULL, Payment float NULL, Balance float NULL)"},
    {"DIARY", "CREATE TABLE DIARY (ID varchar(50) NOT NULL PRIMARY KEY COLLATE NOCASE, Wtime datetime NULL,"
              "Subject varchar(255) NULL COLLATE NOCASE, Type varchar(255) NULL COLLATE NOCASE,"
              "Pword varchar(255) NULL, Phint varchar(255) NULL, Mode varchar(255) NULL COLLATE NOCASE,"
              "Doc blob NULL, Issafe bit NULL, Weather int NULL, RangeRefer int NULL)"},
    {"ATTACHMENT", "CREATE TABLE ATTACHMENT (ID INTEGER PRIMARY KEY AUTOINCREMENT, Title varchar(100) NULL COLLATE NOCASE,"
                   "ExName varchar(20) NULL COLLATE NOCASE, Remark varchar(255) NULL COLLATE NOCASE,"
                   "CreateDate datetime NULL, Attach blob NULL, FileSize varchar(30) NULL,"
                   "ClientID varchar(100) NULL COLLATE NOCASE, RangeRefer int NULL,"
                   "Name varchar(250) NULL COLLATE NOCASE, Mode int NULL)"},
    {"XLOG", "CREATE TABLE XLOG (ID INTEGER PRIMARY KEY AUTOINCREMENT, Operator varchar(100) NULL COLLATE NOCASE,"
             "Remark varchar(250) NULL COLLATE NOCASE, WriteDate datetime NULL)"},
};

// The four placeholders take table, column, caption and caption again, in the order
// AddFieldNameRow passes them. The fixed values follow the column list by position:
// IsFastInputView 1, IsModify 0, IsAgain 1, DefaultInputWidth 120.
const char *const kFieldNameInsert =
    "INSERT INTO CFIELDNAME(TableName,OldFieldName,DisplayName,DefaultDisplayName,ViewSort,DisplayMinWidth,"
    "DisplayWidth,IsFastInputView,IsModify,IsAgain,DefaultInputWidth) VALUES(?,?,?,?,68,20,60,1,0,1,120)";

// Takes the same four values as kFieldNameInsert, but sets IsModify to 1 and writes 0 into the six
// export, display, search and detail flags instead of leaving them to the table's defaults.
const char *const kRangeEditInsert =
    "INSERT INTO CFIELDNAME(TableName,OldFieldName,DisplayName,DefaultDisplayName,ViewSort,DisplayMinWidth,"
    "DisplayWidth,IsFastInputView,IsModify,IsAgain,DefaultInputWidth,IsExport,IsExportView,IsDisplay,IsSeach,"
    "IsSeachView,IsDetail) VALUES(?,?,?,?,68,20,60,1,1,1,120,0,0,0,0,0,0)";

// Text columns compare without letter case, as the rest of the schema does.
QString withCollation(const QString &type) {
    // The trimmed lower-case copy serves the test alone; the suffix goes onto the text as given.
    // "text(250) NULL" becomes "text(250) NULL COLLATE NOCASE", while "int NULL" comes back
    // unchanged.
    const QString t = type.trimmed().toLower();
    if (t.startsWith(QLatin1String("text")) || t.startsWith(QLatin1String("varchar")) ||
        t.startsWith(QLatin1String("char")))
        return type + QStringLiteral(" COLLATE NOCASE");
    return type;
}

// Looks for the same three words by which SQLite gives a column text affinity, anywhere in the
// declaration: "varchar(50)" counts as text, "datetime" does not.
bool isTextType(const QString &declared) {
    const QString t = declared.toLower();
    return t.contains(QLatin1String("char")) || t.contains(QLatin1String("text")) || t.contains(QLatin1String("clob"));
}

} // namespace

QString CheckDBVersion(db::Connection &conn) {
    QString version;
    if (!conn.hasTable(QStringLiteral("DBVER"))) {
        conn.exec(QStringLiteral("CREATE TABLE DBVER(VerNumber varchar(20) NOT NULL primary key COLLATE NOCASE)"));
        conn.exec(QStringLiteral("INSERT INTO DBVER(VerNumber) VALUES (?)"), {QString::fromLatin1(kSchemaVersion)});
        version = QStringLiteral("0");
    } else {
        // scalar() gives an invalid value when DBVER has no row, so an empty table also counts as
        // version "0" and gets the whole upgrade.
        QVariant v = conn.scalar(QStringLiteral("SELECT VerNumber FROM DBVER"));
        version = v.isValid() ? v.toString() : QStringLiteral("0");
    }
    // Runs for old and new databases alike. It has to come before UpgradeDatabase, whose ALTER
    // TABLE on ATTACHMENT needs the table to exist.
    for (const auto &t : kCreateTables)
        if (!conn.hasTable(QString::fromLatin1(t[0])))
            conn.exec(QString::fromLatin1(t[1]));
    return version;
}

// True means that this call added the column. False covers both a column that was already there
// and a failure, so it can't be read as an error. Table, column and type go into the SQL text
// unquoted and must be plain names from the code.
bool AddColumnIfMissing(db::Connection &conn, const QString &table, const QString &column, const QString &type,
                        bool setDefault, int defaultValue) {
    try {
        // A column that differs only in letter case passes this test, but SQLite then refuses the
        // ALTER as a duplicate name, which again ends in false.
        if (conn.columnNames(table).contains(column, Qt::CaseSensitive))
            return false;
        conn.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, withCollation(type)));
        // ADD without a DEFAULT clause leaves NULL in the existing rows, so this fills them once.
        // Rows inserted later don't get the value by themselves: IsRmBday becomes 1 for the
        // contacts present now, and stays NULL in a later insert that doesn't name it.
        if (setDefault)
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE (1=1)").arg(table, column), {defaultValue});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// SQLite keeps any value in any column, so a type change has nothing to do; it succeeds when the column is there.
bool AlterColumn(db::Connection &conn, const QString &table, const QString &column, const QString &, const QString &,
                 int) {
    try {
        return conn.columnNames(table).contains(column, Qt::CaseInsensitive);
    } catch (const std::exception &) {
        return false;
    }
}

void AlterColumnsOfType(db::Connection &conn, const QString &table, const QString &typeName, int size,
                        const QString &fieldKind, const QString &nullText) {
    try {
        const QStringList names = conn.columnNames(table);
        const QStringList types = conn.columnTypes(table);
        const bool wantText = fieldKind.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0;
        for (int i = 0; i < names.size(); ++i)
            if (isTextType(types.value(i)) == wantText)
                AlterColumn(conn, table, names[i], typeName, nullText, size);
    } catch (const std::exception &) {
    }
}

bool AddFieldNameRow(db::Connection &conn, const QString &table, const QString &column, const QString &insertSql,
                     const QString &caption) {
    try {
        // The test goes by column name alone: a row for the same column under another table also
        // prevents the insert. The result is true in each case, so it doesn't tell whether a row
        // was added.
        QVariant n = conn.scalar(QStringLiteral("SELECT count(*) FROM CFIELDNAME WHERE (OldFieldName = ?)"), {column});
        if (n.toInt() == 0)
            ExecuteSQL(conn, insertSql, {table, column, caption, caption});
    } catch (const std::exception &) {
    }
    return true;
}

void UpgradeDatabase(db::Connection &conn, const QString &version) {
    bool ok = false;
    const double v = version.trimmed().toDouble(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("“%1”不是有效的数据库版本号").arg(version));
    // Versions compare as decimal numbers, so "1.10" would read as 1.1 and count as older than
    // 1.8. This bound is separate from kSchemaVersion; raising one means looking at the other.
    if (v >= 1.8)
        return;
    // One transaction: the steps are idempotent anyway, and this makes them fast and all-or-nothing on a crash.
    db::Transaction tx(conn);

    const QString CI = QStringLiteral("CLIENTINFO");
    AddColumnIfMissing(conn, CI, QStringLiteral("AutoID"), QStringLiteral("text(100) Null"), false, 0);
    AddColumnIfMissing(conn, CI, QStringLiteral("IsRmBday"), QStringLiteral("bit NULL"), true, 1);
    AddColumnIfMissing(conn, CI, QStringLiteral("IsRmCnBday"), QStringLiteral("bit NULL"), true, 1);
    AddColumnIfMissing(conn, QStringLiteral("ATTACHMENT"), QStringLiteral("Name"), QStringLiteral("text(250) NULL"), false, 0);
    AddColumnIfMissing(conn, QStringLiteral("ATTACHMENT"), QStringLiteral("Mode"), QStringLiteral("int NULL"), true, 3);
    AddColumnIfMissing(conn, QStringLiteral("SYSUSER"), QStringLiteral("IsHide"), QStringLiteral("bit"), false, 0);
    AddColumnIfMissing(conn, QStringLiteral("SYSUSER"), QStringLiteral("IsHide"), QStringLiteral("bit"), false, 0);
    AddColumnIfMissing(conn, QStringLiteral("CLASS"), QStringLiteral("RangeRefer"), QStringLiteral("int NULL"), true, 0);
    AddColumnIfMissing(conn, QStringLiteral("CLASS"), QStringLiteral("ImageIndex"), QStringLiteral("int NULL"), true, 0);
    AddColumnIfMissing(conn, CI, QStringLiteral("RangeEdit"), QStringLiteral("int NULL"), true, 0);
    AddColumnIfMissing(conn, QStringLiteral("SYSUSER"), QStringLiteral("RangeRefer"), QStringLiteral("int NULL"), true, 100);
    // Must come before the CFIELDNAME inserts and updates below, because they name TableName.
    AddColumnIfMissing(conn, QStringLiteral("CFIELDNAME"), QStringLiteral("TableName"), QStringLiteral("varchar(40)"), false, 0);
    AddColumnIfMissing(conn, CI, QStringLiteral("IsSelect"), QStringLiteral("bit"), true, 0);
    AddColumnIfMissing(conn, CI, QStringLiteral("TextColor"), QStringLiteral("int"), false, 0);
    AddColumnIfMissing(conn, QStringLiteral("CONTACT"), QStringLiteral("IsRemindOver"), QStringLiteral("bit"), true, 0);
    AddColumnIfMissing(conn, QStringLiteral("CLASS"), QStringLiteral("RCount"), QStringLiteral("int"), true, 0);
    AddColumnIfMissing(conn, CI, QStringLiteral("CnBirthday"), QStringLiteral("varchar(40)"), false, 0);
    AddColumnIfMissing(conn, QStringLiteral("CLIENTMAIN"), QStringLiteral("IsCnday"), QStringLiteral("bit"), false, 0);

    AddFieldNameRow(conn, CI, QStringLiteral("CnBirthday"), QString::fromLatin1(kFieldNameInsert), QStringLiteral("农历生日"));
    AddFieldNameRow(conn, CI, QStringLiteral("AutoID"), QString::fromLatin1(kFieldNameInsert), QStringLiteral("编号"));
    // kFieldNameInsert already writes IsModify 0; this also reaches a CnBirthday row that was
    // there before.
    ExecuteSQL(conn, QStringLiteral("UPDATE CFIELDNAME SET IsModify = 0 where ((TableName = 'CLIENTINFO') and "
                                    "(OldFieldName = 'CnBirthday'))"));

    // "0" and "1.2" take these steps, "1.3" and later skip them.
    if (v < 1.3) {
        ExecuteSQL(conn, QStringLiteral("UPDATE CONTACT SET IsRemindOver = 0 WHERE 1=1"));
        // IsCnday was added above without a value, so its rows hold NULL until this sets them to
        // 0.
        ExecuteSQL(conn, QStringLiteral("UPDATE CLIENTMAIN SET IsCnday = 0 WHERE 1=1"));
        // Has to run before the captions loop below, which finds its rows by TableName.
        ExecuteSQL(conn, QStringLiteral("UPDATE CFIELDNAME SET TableName = 'CLIENTINFO' WHERE 1=1"));
        const QString caption = QStringLiteral("UPDATE CFIELDNAME SET DisplayName = ?,DefaultDisplayName = ? WHERE (OldFieldName = ?)");
        // The captions loop further down sets COCountry and HomeCountry again, so the order
        // decides the result: COCountry gets "区域" here and ends as "城市".
        ExecuteSQL(conn, caption, {QStringLiteral("区域"), QStringLiteral("区域"), QStringLiteral("COCountry")});
        ExecuteSQL(conn, caption, {QStringLiteral("区域(家庭)"), QStringLiteral("区域(家庭)"), QStringLiteral("HomeCountry")});
        AlterColumnsOfType(conn, CI, QStringLiteral("varchar"), 150, QStringLiteral("string"), QStringLiteral("NULL"));
        AlterColumn(conn, QStringLiteral("CLIENTMAIN"), QStringLiteral("CMID"), QStringLiteral("varchar"), QStringLiteral("NULL"), 50);
        AlterColumn(conn, QStringLiteral("CLASSRECORD"), QStringLiteral("CID"), QStringLiteral("varchar"), QStringLiteral("NULL"), 50);
        AlterColumn(conn, QStringLiteral("CLIENTMAIN"), QStringLiteral("LastModifyDate"), QStringLiteral("smalldatetime"), QStringLiteral("NULL"), 0);
        for (const char *c : {"CreatDate", "ModifyDate", "AccessDate"})
            AlterColumn(conn, QStringLiteral("CLIENTDOC"), QString::fromLatin1(c), QStringLiteral("smalldatetime"), QStringLiteral("NULL"), 0);
        AddFieldNameRow(conn, CI, QStringLiteral("RangeEdit"), QString::fromLatin1(kRangeEditInsert), QStringLiteral("查看权限"));
        const QString tableCaption = QStringLiteral("Update CFIELDNAME set DisplayName = ?,DefaultDisplayName = ? WHERE "
                                                    "((TableName = 'CLIENTINFO') and (OldFieldName = ?))");
        // The captions are UTF-8 literals and need fromUtf8; fromLatin1 would garble them. The
        // column names are plain ASCII.
        const char *const captions[][2] = {
            {"HomeCountry", "城市(家庭)"}, {"HomeCity", "区域(家庭)"}, {"COCountry", "城市"}, {"COCity", "区域"}};
        for (const auto &c : captions)
            ExecuteSQL(conn, tableCaption, {QString::fromUtf8(c[1]), QString::fromUtf8(c[1]), QString::fromLatin1(c[0])});
    }

    // Deleting first leaves a single row, which CheckDBVersion relies on, since it reads just the
    // first one.
    ExecuteSQL(conn, QStringLiteral("Delete from DBVER"));
    ExecuteSQL(conn, QStringLiteral("insert into DBVER(VerNumber) Values(?)"), {QString::fromLatin1(kSchemaVersion)});
    // If an exception leaves the function before this point, the Transaction's destructor rolls
    // back the steps and the new version number together.
    tx.commit();
}

} // namespace qv
