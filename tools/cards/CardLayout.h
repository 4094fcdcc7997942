// Business-card layouts: which contact fields a card shows, where, in which font, size and colour,
// over which background, and where the photo goes. A layout is an .ini file in folder "Cards" of the
// program folder; Config.ini [CardStyle] Style names the one in use.
//
// File format (UTF-8 text, values read as Config.ini's are: ";" starts a comment, quotes keep one):
//   [Card]   Name, Width, Height (card units; the view scales the card to fit), BackColor (#rrggbb),
//            Background (picture file, relative to folder Cards or absolute; empty for none),
//            Photo (1 shows the contact's photo), PhotoLeft, PhotoTop, PhotoWidth, PhotoHeight,
//            Items (the number of [ItemN] sections)
//   [Item1] .. [ItemN]
//            Field (a CLIENTINFO column; empty for a fixed text), Label (text put before the value,
//            or the fixed text), Left, Top, Width, Height, Font (family; empty for the default CJK
//            font), Size (pixel size in card units), Bold, Italic, Color (#rrggbb),
//            Align (left, center, right)
// A field without a value draws nothing, its label neither.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

namespace qv {

struct TCardItem {
    QString field;
    QString label;
    QRect rect;
    QString font;
    int size = 14;
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0x20, 0x2a, 0x36);
    Qt::Alignment align = Qt::AlignLeft;

    bool operator==(const TCardItem &o) const = default;
};

struct TCardLayout {
    QString name;
    QSize size{450, 270};
    QColor backColor = Qt::white;
    QString background;
    bool showPhoto = true;
    QRect photo{340, 24, 90, 112};
    std::vector<TCardItem> items;

    bool operator==(const TCardLayout &o) const = default;
};

// The folder of the layouts, and the name of the default layout.
QString CardsFolder(const QString &appPath);
constexpr const char *kDefaultCardStyle = "default.ini";

// The layout built into the program; the shipped Cards/default.ini holds the same.
TCardLayout DefaultCardLayout();

// Reads a layout file. False, with the reason, for a missing file, a file that is no text, or one
// whose [Card] section or an item's position is missing or not a number.
bool LoadCardLayout(const QString &path, TCardLayout &layout, QString &error);
// Writes the layout (write, flush, rename over the old file). False with the reason.
bool SaveCardLayout(const QString &path, const TCardLayout &layout, QString &error);

// The layout named by [CardStyle] Style: the file of folder Cards, else the default layout. A missing
// default.ini quietly gives the built-in layout; any other missing or damaged file gives the default
// with the message in `problem`.
TCardLayout CardLayoutForStyle(const QString &appPath, const QString &style, QString *problem = nullptr);

// The contact a card shows: values by CLIENTINFO column (any letter case), and the photo.
struct TCardContact {
    QHash<QString, QString> values; // keys in lower case
    QImage photo;
    QString value(const QString &field) const { return values.value(field.toLower()); }
};

// The text an item draws for the contact (label and value; empty when the field has no value).
QString CardItemText(const TCardItem &item, const TCardContact &contact);
// Draws the card scaled into `target` (keeping its proportions). `cardsFolder` resolves a relative
// background picture.
void PaintCard(QPainter &p, const QRectF &target, const TCardLayout &layout, const TCardContact &contact,
               const QString &cardsFolder);
// The card's texts top to bottom, for tests and the clipboard.
QString CardPlainText(const TCardLayout &layout, const TCardContact &contact);

// "left", "center", "right" (any case; anything else is left) and back, as the layout and report
// files write them.
Qt::Alignment AlignmentOfName(const QString &name);
QString AlignmentName(Qt::Alignment align);

// The family used for CJK text when an item names none (the first installed of the usual ones).
QString CardDefaultFont();

} // namespace qv
