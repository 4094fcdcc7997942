/*
 * Turns sort specifications into ORDER BY clauses, builds the contact grid's column list from
 * CFIELDNAME rows, writes widths and positions back, and translates the grid's own texts. A sort
 * item goes through parseSortItem, which checks it against ClientFields, and its checked parts go
 * on to clauseOf and BuildOrderBy. The two save functions share one helper that runs an update per
 * column inside a single transaction. The translations sit in one map filled once from
 * GridStringTable; GridString looks at that map only after the flag that LocalizeGridStrings sets
 * behind the filling, so it takes no lock.
 */
#include "Ufieldname.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>

namespace qv {

// Allow-list for parseSortItem: a column missing here cannot get into a clause through
// BuildOrderBy, so a new sortable column has to be added here and the array size raised with it.
const char *const ClientFields[66] = {
    "ClientName",
    "ClientSName",
    "ClassView",
    "ClientGrade",
    "ClientSex",
    "MobileTel",
    "MobileTel2",
    "MoveTel",
    "Email",
    "Email2",
    "MSN",
    "QQ",
    "ICQ",
    "COName",
    "CODepartment",
    "COHeadship",
    "COTel",
    "COFax",
    "COProvince",
    "COCity",
    "COAddress",
    "COPost",
    "Item1",
    "Item2",
    "COWeb",
    "COKind",
    "COIndustry",
    "COOperation",
    "COBankNumber",
    "COBankName",
    "COTaxNumber",
    "Item3",
    "Item9",
    "NetName",
    "Like",
    "",
    "Item10",
    "Item8",
    "Birthday",
    "ComDay",
    "ComEvent",
    "HomeTel",
    "HomeFax",
    "HomeAddress",
    "HomePost",
    "Item4",
    "Item5",
    "HomeWeb",
    "",
    "",
    "",
    "Item6",
    "",
    "Gov",
    "School",
    "Specialty",
    "Knowledge",
    "Duty",
    "ClientSource",
    "IDClass",
    "IDNumber",
    "CORemark",
    "Remark",
    "PhotoPath",
    "InputDate",
    "Item7",
};

namespace {

// A parsed sort item: the column and its direction ("", "ASC" or "DESC").
struct SortItem {
    QString field;
    QString direction;
};

// Splits an item into column and direction and accepts it only when the column equals an entry of
// ClientFields exactly. out is written on success only, so callers must not read it after false.
bool parseSortItem(const QString &item, SortItem &out) {
    if (item.isEmpty())
        return false;
    QString rest = item;
    QString dir;
    // The test is case-sensitive: "COName asc" keeps its whole text as the column name and is
    // therefore refused. "DESC" does not contain "ASC", so the order of the two tests does not
    // matter.
    if (item.contains(QLatin1String("ASC"))) {
        // Cuts the word and the one character before it: "COName ASC" has 10 characters, and the
        // first 6 are "COName". The branch for DESC cuts 5 for the same reason.
        rest = item.left(item.size() - 4).trimmed();
        dir = QStringLiteral("ASC");
    } else if (item.contains(QLatin1String("DESC"))) {
        rest = item.left(item.size() - 5).trimmed();
        dir = QStringLiteral("DESC");
    }
    if (rest.isEmpty()) // the five empty entries of ClientFields match nothing
        return false;
    for (const char *f : ClientFields)
        if (rest == QLatin1String(f)) {
            out = {rest, dir};
            return true;
        }
    return false;
}

// The clause is rebuilt from the parsed parts, never copied from the item: "ClientName xASC" passes the
// name test but must not reach SQL as it stands.
QString clauseOf(const SortItem &s) {
    // COLLATE belongs to the column expression and has to stand before the direction, as in
    // "COName COLLATE GBK DESC".
    QString c = s.field + QStringLiteral(" COLLATE GBK");
    if (!s.direction.isEmpty())
        c += QLatin1Char(' ') + s.direction;
    return c;
}

// Runs one prepared update for each pair. An exception from any of them leaves the block before
// commit() and becomes false here, so callers see no exception derived from std::exception.
bool saveColumnValues(db::Connection &conn, const QString &sql, const ColumnValues &values) {
    try {
        db::Transaction tx(conn);
        db::Statement st(conn, sql);
        for (const auto &[field, value] : values) {
            // The value comes first because the statements have it in SET, ahead of the field name
            // in WHERE.
            st.bindAll({value, field});
            st.step();
            // Readies the statement for the next pair, so the SQL is prepared once for the whole
            // list.
            st.reset();
        }
        tx.commit();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool IsClientField(const QString &sortItem) {
    SortItem s;
    return parseSortItem(sortItem, s);
}

// "COName DESC/ClientName" becomes " ORDER BY COName COLLATE GBK DESC,ClientName COLLATE GBK". The
// presence of "/" decides how a bad column is treated: a list is dropped whole, a single item
// falls back to the default.
QString BuildOrderBy(const QString &sortSpec) {
    static const QString kOrderBy = QStringLiteral(" ORDER BY ");
    if (sortSpec.contains(QLatin1Char('/'))) {
        QStringList clauses;
        // split() keeps empty parts, so "COName/" has an empty second item, which parseSortItem
        // refuses, and the result is no clause at all.
        for (const QString &item : sortSpec.split(QLatin1Char('/'))) {
            SortItem s;
            if (!parseSortItem(item, s))
                return {};
            clauses << clauseOf(s);
        }
        return kOrderBy + clauses.join(QLatin1Char(','));
    }
    SortItem s;
    if (parseSortItem(sortSpec, s))
        return kOrderBy + clauseOf(s);
    // An empty specification ends here too, since parseSortItem refuses an empty item.
    return kOrderBy + clauseOf({QStringLiteral("ClientName"), QStringLiteral("ASC")});
}

// Works in two passes: the displayed rows in their stored order, then the three service columns
// that were not among them. Appending those last leaves the positions of the displayed columns
// unchanged.
GridColumnsDesc ReadGridColumns(db::Connection &conn) {
    GridColumnsDesc out;
    const auto rows =
        conn.rows(QStringLiteral(" SELECT CN.OldFieldName,CN.DisplayName,CN.DisplayWidth  FROM CFIELDNAME "
                                 "AS CN WHERE (CN.IsDisplay = 1) ORDER BY CN.DisplaySort ASC "));
    // Holds lower-case names, so "Remark" and "REMARK" count as the same column and the row with
    // the lower DisplaySort wins.
    QSet<QString> seen;
    for (const auto &r : rows) {
        GridColumnDesc c;
        c.field = r[0].toString().trimmed();
        if (c.field.isEmpty() || seen.contains(c.field.toLower()))
            continue; // a column is bound once
        seen.insert(c.field.toLower());
        c.name = QStringLiteral("cxGDB") + c.field;
        c.caption = r[1].toString();
        // A null width gets 80, the same as the default of GridColumnDesc; a stored 0 stays 0.
        c.width = r[2].isNull() ? 80 : r[2].toInt();
        c.memo = c.field.compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0 ||
                 c.field.compare(QLatin1String("CORemark"), Qt::CaseInsensitive) == 0;
        // Taken before push_back, so it is the position this column is about to get. Skipped rows
        // do not count: the third accepted row has index 2.
        const int index = static_cast<int>(out.columns.size());
        if (c.field.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0)
            out.clientIDIndex = index;
        else if (c.field.compare(QLatin1String("TextColor"), Qt::CaseInsensitive) == 0)
            out.textColorIndex = index;
        else if (c.field.compare(QLatin1String("ClassView"), Qt::CaseInsensitive) == 0)
            out.classViewIndex = index;
        out.columns.push_back(std::move(c));
    }
    // Does nothing when the index was already set by a displayed row. Otherwise the column is
    // appended invisible: with 5 displayed columns and none of the three among them, ClassView,
    // TextColor and ClientID get 5, 6 and 7.
    auto addHidden = [&](int &index, const char *name, const char *field, const QString &caption) {
        if (index >= 0)
            return;
        index = static_cast<int>(out.columns.size());
        out.columns.push_back(
            {QString::fromLatin1(name), QString::fromLatin1(field), caption, 80, false, false});
    };
    addHidden(out.classViewIndex, "cxGDBClassView1", "ClassView", QStringLiteral("分组编号"));
    addHidden(out.textColorIndex, "cxGDBTextColor", "TextColor", QStringLiteral("颜色标志"));
    addHidden(out.clientIDIndex, "cxGDBClientID", "ClientID", QStringLiteral("内部编号"));
    return out;
}

bool SaveColumnWidths(db::Connection &conn, const QString &, const ColumnValues &widths) {
    return saveColumnValues(
        conn, QStringLiteral("UPDATE CFIELDNAME SET DisplayWidth= ? WHERE (OldFieldName = ?)"), widths);
}

bool SaveColumnOrder(db::Connection &conn, const QString &, const ColumnValues &positions) {
    return saveColumnValues(
        conn, QStringLiteral("UPDATE CFIELDNAME SET DisplaySort = ? WHERE (OldFieldName = ?)"), positions);
}

// ---- grid texts ----

const std::vector<std::pair<const char *, const char *>> &GridStringTable() {
    // The keys are looked up by exact text, including case and punctuation, so "Delete record" and
    // "Delete record?" are separate entries. The %1 and %2 placeholders must survive in a
    // translation, since GridString returns them unfilled.
    static const std::vector<std::pair<const char *, const char *>> table = {
        // header menu
        {"None", "无"},
        {"Sort Ascending", "升序"},
        {"Sort Descending", "降序"},
        {"Clear Sorting", "清除排序"},
        {"Group By This Field", "按该域分组"},
        {"Remove from grouping", "从组中移除"},
        {"Group By Box", "按箱分组"},
        {"Alignment", "布局"},
        {"Align Left", "居左"},
        {"Align Right", "居右"},
        {"Align Center", "居中"},
        {"Remove This Column", "移除该列"},
        {"Field Chooser", "范围选择"},
        {"Best Fit", "最匹配"},
        {"Best Fit (all columns)", "最匹配(所有列)"},
        {"Footer", "页脚"},
        {"Group Footers", "组页脚"},
        // footer summaries
        {"Sum", "和"},
        {"Min", "最小值"},
        {"Max", "最大值"},
        {"Count", "计数"},
        {"Average", "平均值"},
        // grid body and group box
        {"<No data to display>", "<没有数据显示>"},
        {"Drag a column header here to group by that column", "拖动列标题到此处以按该列分组"},
        {"Grouped by:", "分组依据:"},
        {"Expand All", "全部展开"},
        {"Collapse All", "全部收起"},
        {"Customize", "自定义"},
        {"Columns", "列"},
        {"Show", "显示"},
        {"Close", "关闭"},
        // navigator
        {"First record", "第一条记录"},
        {"Prior page", "上一页"},
        {"Prior record", "上一条记录"},
        {"Next record", "下一条记录"},
        {"Next page", "下一页"},
        {"Last record", "最后一条记录"},
        {"Insert record", "插入记录"},
        {"Delete record", "删除记录"},
        {"Edit record", "编辑记录"},
        {"Post edit", "保存编辑"},
        {"Cancel edit", "取消编辑"},
        {"Refresh", "刷新"},
        {"Delete record?", "删除记录吗？"},
        {"Delete all selected records?", "删除所有选中的记录吗？"},
        {"Record %1 of %2", "第 %1 条，共 %2 条"},
        // filter
        {"Filter", "过滤"},
        {"Custom...", "自定义..."},
        {"All", "全部"},
        {"Blanks", "空白"},
        {"Non blanks", "非空白"},
        {"equals", "等于"},
        {"does not equal", "不等于"},
        {"is less than", "小于"},
        {"is greater than", "大于"},
        {"like", "类似"},
        {"not like", "不类似"},
        {"is blank", "为空"},
        {"is not blank", "不为空"},
        {"and", "并且"},
        {"or", "或者"},
        {"Clear", "清除"},
        // export
        {"Can't create the export output file", "不能创建导出输出文件"},
        {"Export", "导出"},
    };
    return table;
}

namespace {
std::atomic<bool> g_gridStringsOn{false};
QHash<QString, QString> &gridStrings() {
    static QHash<QString, QString> map;
    return map;
}
std::once_flag g_gridOnce;
} // namespace

void LocalizeGridStrings() {
    // Later calls skip the filling, so the map does not change while GridString reads it. The flag
    // is set only after call_once returns; set earlier, another thread could read a half-filled
    // map.
    std::call_once(g_gridOnce, [] {
        for (const auto &[key, text] : GridStringTable())
            gridStrings().insert(QString::fromLatin1(key), QString::fromUtf8(text));
    });
    g_gridStringsOn = true;
}

QString GridString(const char *key) {
    const QString k = QString::fromLatin1(key);
    if (!g_gridStringsOn)
        return k;
    // The key doubles as the default value, so an entry missing from the table shows as its
    // English text.
    return gridStrings().value(k, k);
}

} // namespace qv
