// Reading, writing and drawing business-card layouts.
#include "CardLayout.h"

#include "Usettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace qv {

// Turns a card layout into an .ini file and back, and draws or lists a contact's values by it.
// CardLayoutForStyle maps a style name to a file, and LoadCardLayout parses it through readNumber
// and colourOf into a TCardLayout. PaintCard and CardPlainText then both take each item's words
// from CardItemText, so the drawn card and the plain text follow the same rule for empty fields.
// Lookups fall back in steps: the named file, default.ini, then the layout built in code. The
// folder is made by plain joining, so appPath must end with a slash.
QString CardsFolder(const QString &appPath) {
    return appPath + QStringLiteral("Cards/");
}

// Card size, background colour and photo frame come from the initialisers of TCardLayout; only the
// name and items are set here. The upper rows end at x 330, left of the photo frame at 340. The
// 410-wide address and web rows lie below the frame, which ends at y 24 + 112 = 136.
TCardLayout DefaultCardLayout() {
    TCardLayout l;
    l.name = QStringLiteral("默认名片");
    auto item = [&](const char *field, const QString &label, QRect r, int size, bool bold, QColor c) {
        TCardItem i;
        i.field = QString::fromLatin1(field);
        i.label = label;
        i.rect = r;
        i.size = size;
        i.bold = bold;
        i.color = c;
        l.items.push_back(i);
    };
    const QColor blue(0x3a, 0x6e, 0xa5), ink(0x20, 0x2a, 0x36), grey(0x55, 0x60, 0x70);
    item("COName", {}, QRect(20, 16, 310, 26), 15, true, blue);
    item("ClientName", {}, QRect(20, 60, 200, 36), 26, true, ink);
    item("COHeadship", {}, QRect(20, 98, 200, 22), 14, false, grey);
    item("MobileTel", QStringLiteral("手机："), QRect(20, 136, 310, 20), 13, false, ink);
    item("COTel", QStringLiteral("电话："), QRect(20, 158, 310, 20), 13, false, ink);
    item("COFax", QStringLiteral("传真："), QRect(20, 180, 310, 20), 13, false, ink);
    item("Email", QStringLiteral("邮件："), QRect(20, 202, 310, 20), 13, false, ink);
    item("COAddress", QStringLiteral("地址："), QRect(20, 224, 410, 20), 13, false, ink);
    item("COWeb", QStringLiteral("网址："), QRect(20, 246, 410, 20), 13, false, ink);
    return l;
}

// Tests flags, so vertical bits in the value don't matter; with neither horizontal flag the result
// is left.
QString AlignmentName(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Returns a horizontal flag alone; PaintCard adds the vertical centring itself.
Qt::Alignment AlignmentOfName(const QString &name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (n == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

namespace {

// Writes out only on success. An optional key that is absent or blank returns true and leaves out
// as the caller preset it, which is how defaults survive. An optional key with text that is no
// whole number, such as 12px, still fails.
bool readNumber(const IniFile &ini, const QString &section, const char *key, int &out, QString &error,
                bool required = true) {
    const QString raw = ini.readString(section, QString::fromLatin1(key)).trimmed();
    if (raw.isEmpty() && !required)
        return true;
    bool ok = false;
    const int v = raw.toInt(&ok);
    if (!ok) {
        error = QStringLiteral("[%1] %2 不是数字").arg(section, QString::fromLatin1(key));
        return false;
    }
    out = v;
    return true;
}

// Unreadable or missing colours give def instead of failing the load, unlike numbers.
QColor colourOf(const QString &text, const QColor &def) {
    const QColor c = QColor::fromString(text.trimmed());
    return c.isValid() ? c : def;
}

} // namespace

// Builds the layout in a local and copies it out at the very end, so a failed load leaves the
// caller's layout untouched.
bool LoadCardLayout(const QString &path, TCardLayout &layout, QString &error) {
    QFile f(path);
    if (!f.exists()) {
        error = QStringLiteral("文件不存在");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    const QByteArray head = f.read(65536);
    // A NUL byte in the first 64 KB marks a binary file, or UTF-16 text, before the parser sees
    // it.
    if (head.contains('\0')) {
        error = QStringLiteral("不是文本文件");
        return false;
    }
    f.close();
    const IniFile ini(path);
    const QString card = QStringLiteral("Card");
    if (!ini.sectionExists(card)) {
        error = QStringLiteral("缺少 [Card] 节");
        return false;
    }
    TCardLayout l;
    l.items.clear();
    // Without a Name the file name serves: blue.ini gives "blue".
    l.name = ini.readString(card, QStringLiteral("Name"), QFileInfo(path).completeBaseName());
    int w = 0, h = 0, count = 0;
    if (!readNumber(ini, card, "Width", w, error) || !readNumber(ini, card, "Height", h, error) ||
        !readNumber(ini, card, "Items", count, error, false))
        return false;
    // The upper limits stop a damaged file from driving the item loop or the card size to huge
    // values. Zero items is allowed.
    if (w <= 0 || h <= 0 || w > 10000 || h > 10000 || count < 0 || count > 500) {
        error = QStringLiteral("[Card] 的尺寸或项目数不在范围内");
        return false;
    }
    l.size = QSize(w, h);
    l.backColor = colourOf(ini.readString(card, QStringLiteral("BackColor")), Qt::white);
    l.background = ini.readString(card, QStringLiteral("Background"));
    // A file without Photo shows no photo, although a fresh TCardLayout does.
    l.showPhoto = ini.readBool(card, QStringLiteral("Photo"), false);
    // Preset from the struct's frame, so each photo key left out keeps its default on its own.
    int px = l.photo.x(), py = l.photo.y(), pw = l.photo.width(), ph = l.photo.height();
    if (!readNumber(ini, card, "PhotoLeft", px, error, false) ||
        !readNumber(ini, card, "PhotoTop", py, error, false) ||
        !readNumber(ini, card, "PhotoWidth", pw, error, false) ||
        !readNumber(ini, card, "PhotoHeight", ph, error, false))
        return false;
    l.photo = QRect(px, py, pw, ph);
    // Sections must run from 1 to Items without a gap: Items=3 with no [Item2] fails the load.
    // Sections past the count are ignored.
    for (int n = 1; n <= count; ++n) {
        const QString s = QStringLiteral("Item%1").arg(n);
        if (!ini.sectionExists(s)) {
            error = QStringLiteral("缺少 [%1] 节").arg(s);
            return false;
        }
        TCardItem i;
        i.field = ini.readString(s, QStringLiteral("Field")).trimmed();
        i.label = ini.readString(s, QStringLiteral("Label"));
        int x = 0, y = 0, iw = 0, ih = 0;
        if (!readNumber(ini, s, "Left", x, error) || !readNumber(ini, s, "Top", y, error) ||
            !readNumber(ini, s, "Width", iw, error) || !readNumber(ini, s, "Height", ih, error) ||
            !readNumber(ini, s, "Size", i.size, error, false))
            return false;
        i.rect = QRect(x, y, iw, ih);
        // An out-of-range size is pulled in, not refused: 0 becomes 4 and 500 becomes 200. QFont
        // needs a pixel size above zero.
        i.size = std::clamp(i.size, 4, 200);
        i.font = ini.readString(s, QStringLiteral("Font")).trimmed();
        i.bold = ini.readBool(s, QStringLiteral("Bold"), false);
        i.italic = ini.readBool(s, QStringLiteral("Italic"), false);
        i.color = colourOf(ini.readString(s, QStringLiteral("Color")), i.color);
        i.align = AlignmentOfName(ini.readString(s, QStringLiteral("Align")));
        l.items.push_back(i);
    }
    layout = l;
    return true;
}

// The text is built from the layout alone, so comments or extra keys in an existing file are not
// carried over.
bool SaveCardLayout(const QString &path, const TCardLayout &l, QString &error) {
    QString t;
    auto put = [&t](const QString &key, const QString &value) {
        t += key + QLatin1Char('=') + IniFile::encodeValue(value) + QLatin1Char('\n');
    };
    auto num = [&put](const char *key, int v) { put(QString::fromLatin1(key), QString::number(v)); };
    t += QStringLiteral("; 名片样式，由名片设计器写入；可以复制后修改\n[Card]\n");
    put(QStringLiteral("Name"), l.name);
    num("Width", l.size.width());
    num("Height", l.size.height());
    put(QStringLiteral("BackColor"), l.backColor.name());
    put(QStringLiteral("Background"), l.background);
    num("Photo", l.showPhoto ? 1 : 0);
    num("PhotoLeft", l.photo.x());
    num("PhotoTop", l.photo.y());
    num("PhotoWidth", l.photo.width());
    num("PhotoHeight", l.photo.height());
    // Must equal the number of sections written below, since the loader reads exactly that many.
    num("Items", static_cast<int>(l.items.size()));
    int n = 0;
    for (const TCardItem &i : l.items) {
        t += QStringLiteral("\n[Item%1]\n").arg(++n);
        put(QStringLiteral("Field"), i.field);
        put(QStringLiteral("Label"), i.label);
        num("Left", i.rect.x());
        num("Top", i.rect.y());
        num("Width", i.rect.width());
        num("Height", i.rect.height());
        put(QStringLiteral("Font"), i.font);
        num("Size", i.size);
        num("Bold", i.bold ? 1 : 0);
        num("Italic", i.italic ? 1 : 0);
        put(QStringLiteral("Color"), i.color.name());
        put(QStringLiteral("Align"), AlignmentName(i.align));
    }
    // The result isn't checked here; if the folder can't be made, the open below fails and
    // supplies the reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    const QByteArray bytes = t.toUtf8();
    // The old file is replaced only by commit, so a failed open or a short write leaves it as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

// A blank style means default.ini. The result is usable in every case, because the last step needs
// no file.
TCardLayout CardLayoutForStyle(const QString &appPath, const QString &style, QString *problem) {
    const QString name = style.trimmed().isEmpty() ? QString::fromLatin1(kDefaultCardStyle) : style.trimmed();
    // A style names a file of folder Cards, never a path elsewhere.
    const QString file = QFileInfo(name).fileName();
    const QString path = CardsFolder(appPath) + file;
    TCardLayout l;
    QString error;
    if (!file.isEmpty() && LoadCardLayout(path, l, error))
        return l;
    const bool isDefault = file.compare(QLatin1String(kDefaultCardStyle), Qt::CaseInsensitive) == 0;
    // Must come before the second load, which reuses error and would overwrite the reason for the
    // first failure.
    if (problem && !(isDefault && !QFileInfo::exists(path)))
        *problem = QStringLiteral("名片样式文件 %1 无法使用（%2），已改用默认样式。").arg(path, error);
    if (!isDefault && LoadCardLayout(CardsFolder(appPath) + QLatin1String(kDefaultCardStyle), l, error))
        return l;
    return DefaultCardLayout();
}

// An item without a field is fixed text. For the others the value decides: an empty one drops the
// label too.
QString CardItemText(const TCardItem &item, const TCardContact &contact) {
    if (item.field.isEmpty())
        return item.label;
    QString v = contact.value(item.field).trimmed();
    // The pair goes first, or each CRLF would leave a stray carriage return. "A\r\nB" becomes "A
    // B", fit for a single line.
    v.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.isEmpty() ? QString() : item.label + v;
}

// Looked up once, on the first call, and kept for the run; that call needs a running
// QGuiApplication. Empty when none of the families is installed.
QString CardDefaultFont() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *f : {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC",
                              "AR PL UMing CN"})
            if (installed.contains(QString::fromLatin1(f)))
                return QString::fromLatin1(f);
        return QString();
    }();
    return family;
}

void PaintCard(QPainter &p, const QRectF &target, const TCardLayout &l, const TCardContact &contact,
               const QString &cardsFolder) {
    if (l.size.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio makes the card fit both ways: a 450x270 card in 900x600 gets min(2, 2.22)
    // = 2 and fills 900x540 from the top left corner. Everything below is in card units.
    const qreal scale = std::min(target.width() / l.size.width(), target.height() / l.size.height());
    p.save();
    p.translate(target.topLeft());
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(QPointF(0, 0), QSizeF(l.size));
    p.fillRect(card, l.backColor);
    if (!l.background.isEmpty()) {
        const QString pic = QFileInfo(l.background).isAbsolute() ? l.background : cardsFolder + l.background;
        const QImage img(pic);
        if (!img.isNull())
            p.drawImage(card, img);
    }
    p.setPen(QPen(QColor(0xb8, 0xc6, 0xd8), 1));
    // The half-unit inset keeps the one-unit pen wholly inside the card's edge.
    p.drawRect(card.adjusted(0.5, 0.5, -0.5, -0.5));
    if (l.showPhoto && !contact.photo.isNull() && !l.photo.isEmpty()) {
        // Fits the photo into the frame, centred across and aligned to the top. A 300x400 photo in
        // the 90x112 frame becomes 84x112 and starts 3 units in.
        const QSize s = contact.photo.size().scaled(l.photo.size(), Qt::KeepAspectRatio);
        const QRect r(l.photo.x() + (l.photo.width() - s.width()) / 2, l.photo.y(), s.width(), s.height());
        p.drawImage(r, contact.photo);
    }
    for (const TCardItem &i : l.items) {
        const QString text = CardItemText(i, contact);
        if (text.isEmpty())
            continue;
        QFont f(i.font.isEmpty() ? CardDefaultFont() : i.font);
        // Pixels here are card units, because the painter is already scaled.
        f.setPixelSize(i.size);
        f.setBold(i.bold);
        f.setItalic(i.italic);
        p.setFont(f);
        p.setPen(i.color);
        // Measured in card units, so the view's scale doesn't change where a long text is cut.
        const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, i.rect.width());
        p.drawText(QRectF(i.rect), int(i.align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }
    p.restore();
}

// Sorts pointers, so the layout keeps its own order, which is also the drawing order.
QString CardPlainText(const TCardLayout &l, const TCardContact &contact) {
    std::vector<const TCardItem *> items;
    for (const TCardItem &i : l.items)
        items.push_back(&i);
    // Rows match only on an equal top; then the left edge decides. Items at the same point keep
    // their layout order.
    std::stable_sort(items.begin(), items.end(), [](const TCardItem *a, const TCardItem *b) {
        return a->rect.y() != b->rect.y() ? a->rect.y() < b->rect.y() : a->rect.x() < b->rect.x();
    });
    QStringList lines;
    for (const TCardItem *i : items) {
        const QString t = CardItemText(*i, contact);
        if (!t.isEmpty())
            lines << t;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv
