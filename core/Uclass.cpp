/*
 * Maintains the class tree in CLASS, the memberships in CLASSRECORD and, on each CLIENTINFO row,
 * ClassView: the captions of the contact's classes joined by "/". ClassView is a stored copy, so
 * edits that rename, delete or fill a class rewrite it in the same transaction as the rows it
 * mirrors. Apart from the plain count update, edits run through one helper that commits on success
 * and turns exceptions into a message. For selection, a class is flattened into the IDs of its
 * visible subtree, and the caller gets SQL text to run.
 */
#include "Uclass.h"

#include "Umanage.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <deque>

namespace qv {
namespace {

const QString kOk = QStringLiteral("执行成功！");

// The column list is spliced into the class SQL: only names (with an alias), dots, stars and commas pass.
const QString &checkColumnList(const QString &list) {
    // "CI.ClientID, CI.Name AS N" passes; an empty list, "count(*)" or anything with quotes,
    // parentheses or a semicolon throws. The caller of GetClassSQLEx has to expect that exception,
    // as it is not turned into a message there.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*([A-Za-z_*][A-Za-z0-9_.*]*(\\s+AS\\s+[A-Za-z_][A-Za-z0-9_]*)?)(\\s*,\\s*[A-Za-z_"
                       "*][A-Za-z0-9_.*]*(\\s+AS\\s+"
                       "[A-Za-z_][A-Za-z0-9_]*)?)*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!plain.match(list).hasMatch())
        throw db::Error(QStringLiteral("not a column list: ") + list);
    return list;
}

// Runs an edit under one transaction; exceptions become false and their text.
template <class Fn> bool runEdit(db::Connection &conn, QString &message, Fn &&fn) {
    try {
        db::Transaction tx(conn);
        // On false, fn has set the message itself, and returning here skips commit(). The success
        // text is set after commit(), so an error while committing is reported as a failure.
        if (!fn())
            return false;
        tx.commit();
        message = kOk;
        return true;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
        return false;
    }
}

bool classExists(db::Connection &conn, int id) {
    return conn.scalar(QStringLiteral("SELECT count(*) FROM CLASS WHERE ID = ?"), {id}).toInt() > 0;
}

QString noSuchClass(int id) {
    return QStringLiteral("分组不存在 (ID %1)").arg(id);
}

bool addClass(db::Connection &conn, int parentID, const QString &caption, int &newID, QString &message) {
    const QString text = caption.trimmed();
    if (text.isEmpty()) {
        message = QStringLiteral("分组名称不能为空");
        return false;
    }
    return runEdit(conn, message, [&] {
        // The root is accepted without a lookup because it is an entry made in code, see
        // RootCatalogData; other parents need a row.
        if (parentID != kRootClassID && !classExists(conn, parentID)) {
            message = noSuchClass(parentID);
            return false;
        }
        const int id = NextClassID(conn);
        // The new class goes behind its siblings: sort numbers 1, 2 and 5 give 6, and a parent
        // without children gives 0 + 1 = 1.
        const int sort =
            conn.scalar(QStringLiteral("SELECT IFNULL(MAX(ClassSort), 0) + 1 FROM CLASS WHERE PID = ?"),
                        {parentID})
                .toInt();
        conn.exec(
            QStringLiteral("INSERT INTO CLASS (ID, PID, Caption, ClassSort, RangeRefer, ImageIndex, RCount) "
                           "VALUES (?, ?, ?, ?, 0, 0, 0)"),
            {id, parentID, text, sort});
        // Set before the commit, so the caller may use newID only when the call returns true.
        newID = id;
        return true;
    });
}

} // namespace

// The top entry of the tree is built here rather than read from CLASS. Kind 0 and IsSystem set it
// apart from the entries CatalogDataOf makes.
rCatalogData RootCatalogData() {
    rCatalogData d;
    d.ID = kRootClassID;
    d.Caption = QStringLiteral("所有记录");
    d.Kind = 0;
    d.IsClass = false;
    d.IsSystem = true;
    d.SystemKind = 1;
    return d;
}

// Reads one level of the tree. rangeLimit is exclusive: a class with RangeRefer 3 is listed for
// limit 4 but not for limit 3. ID as second sort key keeps the order fixed when sort numbers are
// equal.
std::vector<ClassRow> ReadClassChildren(db::Connection &conn, int pid, int rangeLimit) {
    // Held until the last row is read, so other users of this lock cannot get in between the
    // steps.
    std::lock_guard guard(conn.lock());
    db::Statement st(conn,
                     QStringLiteral("SELECT ID, PID, Caption, ClassSort, RangeRefer, RCount FROM CLASS "
                                    "WHERE ((PID = ?) and (RangeRefer < ?)) Order by ClassSort ASC, ID ASC"));
    st.bindAll({pid, rangeLimit});
    std::vector<ClassRow> out;
    while (st.step())
        out.push_back({static_cast<int>(st.integer(0)), static_cast<int>(st.integer(1)), st.text(2),
                       static_cast<int>(st.integer(3)), static_cast<int>(st.integer(4)),
                       static_cast<int>(st.integer(5))});
    return out;
}

rCatalogData CatalogDataOf(const ClassRow &row, bool showCounts) {
    rCatalogData d;
    d.ID = row.ID;
    d.Caption = row.Caption;
    d.Kind = 1;
    d.RangeRefer = row.RangeRefer;
    // RCount is the number last stored by UpdateClassCount; it is not counted anew here. With
    // counts switched off the entry carries 0.
    d.RCount = showCounts ? row.RCount : 0;
    d.IsClass = true;
    d.IsSystem = false;
    d.SystemKind = 0;
    return d;
}

std::vector<int> ClassWithDescendants(db::Connection &conn, int classID, int rightsLevel,
                                      QStringList *captions) {
    struct Child {
        int id;
        QString caption;
    };
    // The whole table is read once and grouped by parent, so the walk below needs no query per
    // class.
    QHash<int, std::vector<Child>> children;
    for (const auto &r :
         conn.rows(QStringLiteral("SELECT ID, PID, Caption, RangeRefer FROM CLASS ORDER BY ClassSort, ID"))) {
        // Leaving out a class also cuts off everything below it, since the walk reaches children
        // only through their parent. With rightsLevel 3, a chain A (0), B (5), C (0) started at A
        // gives A alone. The starting class itself is not tested.
        if (r[3].toInt() >= rightsLevel)
            continue;
        children[r[1].toInt()].push_back({r[0].toInt(), r[2].toString()});
    }
    // The result begins with classID even if CLASS has no such row, so it has at least one entry.
    // The rest follows level by level.
    std::vector<int> ids{classID};
    QSet<int> seen{classID};
    std::deque<int> queue{classID};
    if (captions)
        captions->clear();
    // ids includes the starting class, so the walk ends with at most kMaxClassDescendants classes
    // besides it. Further ones are left out without an error.
    while (!queue.empty() && static_cast<int>(ids.size()) <= kMaxClassDescendants) {
        const int n = queue.front();
        queue.pop_front();
        for (const Child &c : children.value(n)) {
            if (static_cast<int>(ids.size()) > kMaxClassDescendants)
                break;
            if (seen.contains(c.id)) // a damaged table with a cycle must not loop
                continue;
            seen.insert(c.id);
            ids.push_back(c.id);
            queue.push_back(c.id);
            if (captions)
                captions->append(c.caption);
        }
    }
    // Sorted by text for display: a caption's position does not correspond to a position in ids.
    // The starting class's own caption is not in the list.
    if (captions)
        captions->sort();
    return ids;
}

QString GetClassSQLEx(db::Connection &conn, int classID, int rightsLevel, bool isSystem,
                      const QString &columnList, QStringList *descendantCaptions) {
    const QString cols = checkColumnList(columnList);
    // The rights level is used twice: here against RangeEdit of each contact, and in
    // ClassWithDescendants against RangeRefer of each class.
    const QString range = QStringLiteral("(CI.RangeEdit < %1)").arg(rightsLevel);
    if (isSystem || classID == kRootClassID || classID == kUnclassifiedClassID) {
        if (descendantCaptions)
            descendantCaptions->clear();
        // This ID takes precedence over isSystem. The condition looks for any membership at all,
        // so a contact that is only in a class hidden from this user does not count as
        // unclassified.
        if (classID == kUnclassifiedClassID)
            return QStringLiteral("SELECT %1 FROM CLIENTINFO AS CI WHERE %2 AND (NOT EXISTS (SELECT 1 FROM "
                                  "CLASSRECORD AS CR "
                                  "WHERE CR.CID = CI.ClientID))")
                .arg(cols, range);
        return QStringLiteral("SELECT %1 FROM CLIENTINFO AS CI WHERE %2").arg(cols, range);
    }
    // The IDs are integers, so joining them into the SQL needs no quoting, and the list is not
    // empty because the walk starts with the class itself; "IN ()" cannot arise.
    QStringList idTexts;
    for (int id : ClassWithDescendants(conn, classID, rightsLevel, descendantCaptions))
        idTexts << QString::number(id);
    // IN rather than a join: a contact that belongs to both class 4 and class 7 appears once for
    // the list "4,7".
    return QStringLiteral(
               "SELECT %1 FROM CLIENTINFO AS CI WHERE %2 AND (CI.ClientID IN (SELECT CR.CID FROM CLASSRECORD "
               "AS CR WHERE CR.CLASSID IN (%3)))")
        .arg(cols, range, idTexts.join(QLatin1Char(',')));
}

int NextClassID(db::Connection &conn) {
    std::lock_guard guard(conn.lock());
    // The search starts at the row count plus one and moves up past IDs in use: with 1, 2 and 4 it
    // tries 4, finds it taken and returns 5. The ID of a deleted class can come back: after 3 is
    // removed from 1, 2, 3 the next one is 3 again. So a deleted class must leave no CLASSRECORD
    // rows behind, or a new class would inherit its members.
    int id = GetTableCount(conn, QStringLiteral("CLASS")) + 1;
    while (TableValueExists(conn, QStringLiteral("CLASS"), QStringLiteral("ID"), QString::number(id), true))
        ++id;
    return id;
}

bool AddClassSibling(db::Connection &conn, int siblingID, const QString &caption, int &newID,
                     QString &message) {
    QVariant pid;
    // This lookup runs before addClass opens its transaction through runEdit, so it has to catch
    // its own exceptions.
    try {
        pid = conn.scalar(QStringLiteral("SELECT PID FROM CLASS WHERE ID = ?"), {siblingID});
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
        return false;
    }
    // An invalid variant means that no row was found. The new class shares the sibling's parent
    // but is placed last in that group, not next to the sibling.
    if (!pid.isValid()) {
        message = noSuchClass(siblingID);
        return false;
    }
    return addClass(conn, pid.toInt(), caption, newID, message);
}

bool AddClassChild(db::Connection &conn, int parentID, const QString &caption, int &newID, QString &message) {
    return addClass(conn, parentID, caption, newID, message);
}

QStringList ClassViewItems(const QString &classView) {
    QStringList out;
    // Empty and blank items are dropped: "A/ B //" gives "A" and "B".
    for (const QString &s : classView.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

bool RenameClass(db::Connection &conn, int id, const QString &newCaption, QString &message,
                 const ClassProgress &progress, int *updated) {
    const QString caption = newCaption.trimmed();
    if (caption.isEmpty()) {
        message = QStringLiteral("分组名称不能为空");
        return false;
    }
    int count = 0;
    const bool ok = runEdit(conn, message, [&] {
        // The old caption has to be read before the UPDATE below, because it is what finds the
        // item to replace in each contact's ClassView.
        const QVariant old = conn.scalar(QStringLiteral("SELECT Caption FROM CLASS WHERE ID = ?"), {id});
        if (!old.isValid()) {
            message = noSuchClass(id);
            return false;
        }
        const QString oldCaption = old.toString();
        conn.exec(QStringLiteral("UPDATE CLASS SET Caption = ? WHERE ID = ?"), {caption, id});
        const auto members =
            conn.rows(QStringLiteral("SELECT CI.ClientID, CI.ClassView FROM CLIENTINFO AS CI WHERE "
                                     "CI.ClientID IN (SELECT CID FROM CLASSRECORD WHERE CLASSID = ?)"),
                      {id});
        db::Statement upd(conn, QStringLiteral("UPDATE CLIENTINFO SET ClassView = ? WHERE ClientID = ?"));
        const int total = static_cast<int>(members.size());
        for (int i = 0; i < total; ++i) {
            const QString view = members[static_cast<size_t>(i)][1].toString();
            QString result;
            // A member with a blank ClassView gets the new caption. One whose text is filled but
            // lacks the old caption keeps its text.
            if (view.trimmed().isEmpty()) {
                result = caption;
            } else {
                // Whole items only: renaming "销售" must not touch "销售部".
                QStringList items = view.split(QLatin1Char('/'));
                // Renaming "销售" to "市场" turns "销售部/销售" into "销售部/市场". The split keeps empty items,
                // so a text without a match is joined back exactly as it was and causes no write
                // below.
                for (QString &item : items)
                    if (item.trimmed() == oldCaption)
                        item = caption;
                result = items.join(QLatin1Char('/'));
            }
            if (result != view) {
                upd.bindAll({result, members[static_cast<size_t>(i)][0]});
                upd.step();
                upd.reset();
                ++count;
            }
            // Called for each member, changed or not, so the count reaches total. It runs inside
            // the open transaction: an exception from it makes the whole rename fail, and a slow
            // one keeps the transaction open longer.
            if (progress)
                progress(i + 1, total);
        }
        return true;
    });
    // count may already be above zero when a later step fails; since nothing is committed then, 0
    // is reported.
    if (updated)
        *updated = ok ? count : 0;
    return ok;
}

bool DeleteClassNode(db::Connection &conn, int id, QString &message) {
    return runEdit(conn, message, [&] {
        const QVariant caption = conn.scalar(QStringLiteral("SELECT Caption FROM CLASS WHERE ID = ?"), {id});
        if (!caption.isValid()) {
            message = noSuchClass(id);
            return false;
        }
        // The count has no rights filter, so subclasses the user cannot see block the deletion as
        // well. Without this test they would be left with a parent that no longer exists.
        if (conn.scalar(QStringLiteral("SELECT count(*) FROM CLASS WHERE PID = ?"), {id}).toInt() > 0) {
            message = QStringLiteral("当前分组下有子分组,请先删除子分组再进行删除操作.");
            return false;
        }
        const QString text = caption.toString();
        // The members have to be read before their CLASSRECORD rows are deleted below, as those
        // rows are the only way to find them.
        const auto members =
            conn.rows(QStringLiteral("SELECT CI.ClientID, CI.ClassView FROM CLIENTINFO AS CI WHERE "
                                     "CI.ClientID IN (SELECT CID FROM CLASSRECORD WHERE CLASSID = ?)"),
                      {id});
        db::Statement upd(conn, QStringLiteral("UPDATE CLIENTINFO SET ClassView = ? WHERE ClientID = ?"));
        for (const auto &m : members) {
            QStringList items = m[1].toString().split(QLatin1Char('/'));
            for (int i = 0; i < items.size(); ++i)
                if (items[i].trimmed() == text) {
                    items.removeAt(i); // one occurrence: another class may carry the same caption
                    break;
                }
            // Deleting "A" turns "A/B/A" into "B/A". A contact in no other class ends up with an
            // empty text.
            const QString result = items.join(QLatin1Char('/'));
            if (result != m[1].toString()) {
                upd.bindAll({result, m[0]});
                upd.step();
                upd.reset();
            }
        }
        // Removes the memberships, not the contacts. Rows left here would pass to a later class
        // that is given the same ID by NextClassID.
        conn.exec(QStringLiteral("DELETE FROM CLASSRECORD WHERE CLASSID = ?"), {id});
        conn.exec(QStringLiteral("DELETE FROM CLASS WHERE ID = ?"), {id});
        return true;
    });
}

// Swaps a class with a visible sibling: direction 1 moves it up, 3 moves it down, any other value
// is refused. The parent stays the same.
bool MoveClassNode(db::Connection &conn, int id, int direction, int rightsLevel, QString &message,
                   int *otherID) {
    if (direction != 1 && direction != 3) {
        message = QStringLiteral("移动方向无效");
        return false;
    }
    return runEdit(conn, message, [&] {
        const QVariant pid = conn.scalar(QStringLiteral("SELECT PID FROM CLASS WHERE ID = ?"), {id});
        if (!pid.isValid()) {
            message = noSuchClass(id);
            return false;
        }
        // Hidden siblings are read too, because the renumbering below has to cover the whole
        // group. The sort order must match that of ReadClassChildren, or the class would move
        // relative to an order the user does not see.
        const auto sibs =
            conn.rows(QStringLiteral("SELECT ID, RangeRefer, ClassSort FROM CLASS WHERE PID = ? "
                                     "ORDER BY ClassSort ASC, ID ASC"),
                      {pid});
        std::vector<int> order;
        int at = -1;
        for (const auto &r : sibs) {
            if (r[0].toInt() == id)
                at = static_cast<int>(order.size());
            order.push_back(r[0].toInt());
        }
        // The nearest sibling the user sees in that direction; hidden ones are passed over.
        const int step = direction == 1 ? -1 : 1;
        int other = -1;
        for (int i = at + step; i >= 0 && i < static_cast<int>(order.size()); i += step)
            if (sibs[static_cast<size_t>(i)][1].toInt() < rightsLevel) {
                other = i;
                break;
            }
        // The class is already first or last among the visible ones. The empty message lets the
        // caller tell this from a real error, which carries a text.
        if (at < 0 || other < 0) {
            message.clear();
            return false;
        }
        // With A, B (hidden), C, moving C up gives C, B, A: the two visible classes change places
        // and the hidden one keeps its position.
        std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(other)]);
        QHash<int, int> oldSort;
        for (const auto &r : sibs)
            oldSort.insert(r[0].toInt(), r[2].toInt());
        db::Statement upd(conn, QStringLiteral("UPDATE CLASS SET ClassSort = ? WHERE ID = ?"));
        // The group is renumbered from 1 instead of exchanging two sort numbers, which would
        // change nothing where they are equal: 0, 0, 0 becomes 1, 2, 3. Rows that already have the
        // right number are not written.
        for (size_t i = 0; i < order.size(); ++i) {
            const int sort = static_cast<int>(i) + 1;
            if (oldSort.value(order[i]) == sort)
                continue;
            upd.bindAll({sort, order[i]});
            upd.step();
            upd.reset();
        }
        // After the swap, the moved class's former position holds the other class, so this is the
        // ID of the sibling it changed places with.
        if (otherID)
            *otherID = order[static_cast<size_t>(at)];
        return true;
    });
}

bool SetClassParent(db::Connection &conn, int id, int newParentID, QString &message) {
    return runEdit(conn, message, [&] {
        if (!classExists(conn, id)) {
            message = noSuchClass(id);
            return false;
        }
        // Climbs from the new parent to the root. Meeting id on the way means the new parent is
        // the class itself or lies below it, and the move would cut that branch off from the root
        // in a ring.
        QSet<int> seen;
        for (int p = newParentID; p != kRootClassID;) {
            if (p == id) {
                message = QStringLiteral("不能移动到本分组或其子分组中");
                return false;
            }
            // A ring already in the table that does not contain id would keep the climb going for
            // ever; a parent seen twice ends it.
            if (seen.contains(p))
                break;
            seen.insert(p);
            const QVariant up = conn.scalar(QStringLiteral("SELECT PID FROM CLASS WHERE ID = ?"), {p});
            // A missing ancestor refuses the move, and the message names that ancestor's ID, not
            // the ID of the class being moved.
            if (!up.isValid()) {
                message = noSuchClass(p);
                return false;
            }
            p = up.toInt();
        }
        // ClassSort is left as it was, so the place among the new siblings follows from the old
        // number, with ID deciding between equal ones.
        conn.exec(QStringLiteral("UPDATE CLASS SET PID = ? WHERE ID = ?"), {newParentID, id});
        return true;
    });
}

bool SetClassRange(db::Connection &conn, int id, int range, QString &message) {
    return runEdit(conn, message, [&] {
        // The number of rows changed doubles as the existence test: 0 means there is no class with
        // this ID.
        if (conn.exec(QStringLiteral("UPDATE CLASS SET RangeRefer = ? WHERE ID = ?"), {range, id}) == 0) {
            message = noSuchClass(id);
            return false;
        }
        return true;
    });
}

// Writes RangeEdit of the contacts, the column GetClassSQLEx filters by; the class's own
// RangeRefer is set by SetClassRange. Members of subclasses are not included, and a contact that
// is also in other classes has the new level there too. A class without members, or an unknown ID,
// counts as success.
bool SetClassMembersRange(db::Connection &conn, int id, int range, QString &message) {
    return runEdit(conn, message, [&] {
        conn.exec(QStringLiteral(
                      "UPDATE CLIENTINFO SET RangeEdit = ? WHERE ClientID IN (SELECT CID FROM CLASSRECORD "
                      "WHERE CLASSID = ?)"),
                  {range, id});
        return true;
    });
}

// Stores a number the caller has worked out. It does not go through runEdit and gives no message,
// just the result.
bool UpdateClassCount(db::Connection &conn, int id, int count) {
    return ExecuteSQL(conn, QStringLiteral("UPDATE CLASS SET RCount = ? WHERE (ID = ?)"), {count, id});
}

// Puts contacts into one class, either in addition to their present classes or, with replace,
// instead of them. caption is joined into ClassView as given and not compared with the CLASS row,
// so the caller has to pass the class's own caption for the two to agree. RCount is not changed
// here.
bool AddRecordsToClass(db::Connection &conn, const QStringList &ids, int classID, bool replace,
                       const QString &caption, QString &message, const ClassProgress &progress) {
    return runEdit(conn, message, [&] {
        if (!classExists(conn, classID)) {
            message = noSuchClass(classID);
            return false;
        }
        // The five statements are prepared once and reused for each contact, so each one has to be
        // reset before it is bound again.
        db::Statement view(conn, QStringLiteral("SELECT ClassView FROM CLIENTINFO WHERE ClientID = ?"));
        db::Statement inClass(
            conn, QStringLiteral("SELECT count(*) FROM CLASSRECORD WHERE CLASSID = ? AND CID = ?"));
        db::Statement dropAll(conn, QStringLiteral("DELETE FROM CLASSRECORD WHERE (CLASSRECORD.CID = ?)"));
        db::Statement ins(conn, QStringLiteral("INSERT INTO CLASSRECORD(CLASSID,CID) VALUES(?,?)"));
        db::Statement setView(conn,
                              QStringLiteral("UPDATE CLIENTINFO SET ClassView = ? WHERE (ClientID = ?)"));
        const int total = static_cast<int>(ids.size());
        for (int i = 0; i < total; ++i) {
            const QString &id = ids[i];
            view.bindAll({id});
            const bool exists = view.step();
            // The text is copied out before reset(), after which the statement no longer stands on
            // a row.
            const QString current = exists ? view.text(0) : QString();
            view.reset();
            if (exists) { // a stale identifier gets no class row
                QString result;
                bool link = true;
                // All memberships go first, including one in this very class, so the insert below
                // cannot produce a second row for it.
                if (replace) {
                    dropAll.bindAll({id});
                    dropAll.step();
                    dropAll.reset();
                    result = caption;
                } else {
                    inClass.bindAll({classID, id});
                    inClass.step();
                    // A contact already in the class gets neither a second row nor a second
                    // caption. So repeating the call, or listing an identifier twice, changes
                    // nothing more: "A" plus caption "B" gives "A/B" once.
                    link = inClass.integer(0) == 0;
                    inClass.reset();
                    result = !link                         ? current
                             : current.trimmed().isEmpty() ? caption
                                                           : current + QLatin1Char('/') + caption;
                }
                if (link) {
                    ins.bindAll({classID, id});
                    ins.step();
                    ins.reset();
                }
                if (result != current) {
                    setView.bindAll({result, id});
                    setView.step();
                    setView.reset();
                }
            }
            // Stale identifiers are counted too, so the progress still ends at total.
            if (progress)
                progress(i + 1, total);
        }
        return true;
    });
}

} // namespace qv
