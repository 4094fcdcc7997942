// The class tree in the database: the node record of the tree, the SQL of a class's contacts, and the
// class edits (add, rename, delete, move, reparent, access range, contact assignment).
//
// Captions and contact identifiers always reach the statements as bound values. An edit that writes
// several rows runs in one transaction: all of it happens or none. Edits report failure as false with
// the engine's own text in `message` (the window shows it), never by raising.
#pragma once

#include "Connection.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace qv {

// The data of one class-tree node.
struct rCatalogData {
    int ID = 0;            // CLASS.ID; 0 for the root
    QString Reserved;      // not used
    QString Caption;       // CLASS.Caption; "所有记录" for the root
    int Kind = 0;          // 0 root, 1 class; also the node's image index
    int RangeRefer = 0;    // CLASS.RangeRefer (0 for the root)
    int RCount = 0;        // record count shown behind the caption; 0 = none shown
    bool IsClass = false;  // a class (not the root)
    bool IsSystem = false; // a system node (the root)
    int SystemKind = 0;    // 1 the root, 0 a class; 3 is refused by delete as well
};

constexpr int kRootClassID = 0;
// The system node of contacts without a class (only the class SQL knows it; the tree shows the root).
constexpr int kUnclassifiedClassID = -1;
constexpr int kMaxClassDescendants = 250;

// The root node "所有记录".
rCatalogData RootCatalogData();

// One row of CLASS as the tree loader reads it.
struct ClassRow {
    int ID = 0;
    int PID = 0;
    QString Caption;
    int ClassSort = 0;
    int RangeRefer = 0;
    int RCount = 0;
};

// The children of class `pid` whose RangeRefer is below `rangeLimit`, by ClassSort. Raises db::Error.
std::vector<ClassRow> ReadClassChildren(db::Connection &conn, int pid, int rangeLimit);

// The node data of a class row (counts kept only when showCounts).
rCatalogData CatalogDataOf(const ClassRow &row, bool showCounts);

// The SQL of the contacts of a node, always limited to RangeEdit below rightsLevel: every contact for
// the root, the unclassified ones for kUnclassifiedClassID, else the members of the class and of up to
// 250 descendant classes (those below the range, like the tree shows them). A contact in several of
// those classes is listed once. `columnList` is a program constant such as "CI.*" (names, aliases with
// AS, stars; anything else raises db::Error). The captions of the
// descendants (sorted, the class itself left out; empty for system nodes) go to descendantCaptions.
// The text holds no placeholders (only numbers of the program), so other windows can wrap it.
// Raises db::Error when CLASS cannot be read.
QString GetClassSQLEx(db::Connection &conn, int classID, int rightsLevel, bool isSystem,
                      const QString &columnList = QStringLiteral("CI.*"),
                      QStringList *descendantCaptions = nullptr);

// The class and its descendants (visible below rightsLevel), breadth first, the class itself first; at
// most 1 + kMaxClassDescendants IDs.
std::vector<int> ClassWithDescendants(db::Connection &conn, int classID, int rightsLevel,
                                      QStringList *descendantCaptions = nullptr);

// A free class ID: the number of classes plus one, stepped on while TableValueExists finds it.
int NextClassID(db::Connection &conn);

// A new class beside `siblingID` (same parent), last among its siblings. newID gets its ID.
bool AddClassSibling(db::Connection &conn, int siblingID, const QString &caption, int &newID,
                     QString &message);
// A new class under `parentID` (0: a top-level class), last among its siblings.
bool AddClassChild(db::Connection &conn, int parentID, const QString &caption, int &newID, QString &message);

// Progress of an edit over many contacts: (done, total).
using ClassProgress = std::function<void(int done, int total)>;

// New caption for a class, and the same in the ClassView text of its members: each "/"-separated item
// equal to the old caption becomes the new one (an empty ClassView becomes the new caption). One
// transaction. `updated` gets the number of members rewritten.
bool RenameClass(db::Connection &conn, int id, const QString &newCaption, QString &message,
                 const ClassProgress &progress = {}, int *updated = nullptr);

// Removes a class without children, its CLASSRECORD rows and its caption from its members' ClassView.
// A class with children is refused.
bool DeleteClassNode(db::Connection &conn, int id, QString &message);

// Moves a class one place up (direction 1) or down (3) among its siblings visible below rightsLevel,
// by exchanging sort positions (siblings are renumbered first, so equal ClassSort values work). False
// with an empty message when it is already first or last. `otherID` gets the sibling it passed.
bool MoveClassNode(db::Connection &conn, int id, int direction, int rightsLevel, QString &message,
                   int *otherID = nullptr);

// New parent for a class (0: top level). Refused when the parent is the class itself or one of its
// descendants (the class would leave the tree). ClassSort is kept.
bool SetClassParent(db::Connection &conn, int id, int newParentID, QString &message);

// The class's RangeRefer.
bool SetClassRange(db::Connection &conn, int id, int range, QString &message);
// RangeEdit of every member of the class (not of its sub-classes), one statement.
bool SetClassMembersRange(db::Connection &conn, int id, int range, QString &message);
// The stored record count of a class (administrators' counts). Never raises.
bool UpdateClassCount(db::Connection &conn, int id, int count);

// Puts contacts into a class, in one transaction. With replace their former classes go and ClassView
// becomes the caption; without, the class is added (a contact already in it is left as it is) and the
// caption is appended to ClassView with "/" (an empty ClassView becomes the caption).
bool AddRecordsToClass(db::Connection &conn, const QStringList &ids, int classID, bool replace,
                       const QString &caption, QString &message, const ClassProgress &progress = {});

// "/"-separated ClassView items, without empty ones.
QStringList ClassViewItems(const QString &classView);

} // namespace qv
