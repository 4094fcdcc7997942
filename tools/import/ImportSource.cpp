#include "ImportSource.h"

#include "Text.h"

#include <QFile>
#include <QStringDecoder>

#include <freexl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

// ---- comma-separated text ----

namespace {

QString cleanField(QString f) {
    f = f.trimmed();
    // Only a closing quote goes with the opening one: a quoted field cut at its inner comma
    // ("\"Li" of "\"Li, Wei\"") keeps its last letter.
    if (f.startsWith(QLatin1Char('"'))) {
        f.remove(0, 1);
        if (f.endsWith(QLatin1Char('"')))
            f.chop(1);
    }
    f.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return f.trimmed();
}

} // namespace

QStringList SplitCSVLine(const QString &line) {
    QStringList fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            break;
        fields << cleanField(line.mid(start, comma - start));
        start = comma + 1;
    }
    const QString last = cleanField(line.mid(start));
    if (!last.isEmpty())
        fields << last;
    return fields;
}

ImportTable ParseCSVText(const QString &text) {
    ImportTable table;
    table.columnBase = 1;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QStringList fields = SplitCSVLine(line);
        if (i == 0) {
            table.columnCount = static_cast<int>(fields.size());
            for (int c = 0; c < fields.size(); ++c)
                if (!fields[c].isEmpty())
                    table.header.push_back({fields[c], c});
        } else {
            table.rows.push_back(std::move(fields));
        }
    }
    return table;
}

bool ParseCSVFile(const QString &path, ImportTable &table) {
    table.clear();
    table.columnBase = 1;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const bool ok = f.error() == QFileDevice::NoError;
    table = ParseCSVText(decodeUtf8OrGbk(bytes));
    return ok;
}

// ---- spreadsheet ----

namespace {

QString numberText(double d) {
    // Phone numbers and identifiers typed as numbers must not come back as "1.38001e+10".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

QString cellText(const FreeXL_CellValue &v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    default:
        return {};
    }
}

struct XlsHandle {
    const void *h = nullptr;
    ~XlsHandle() {
        if (h)
            freexl_close(h);
    }
};

} // namespace

bool LoadXlsFile(const QString &path, ImportTable &table, QString &error) {
    table.clear();
    XlsHandle x;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &x.h);
    if (rc != FREEXL_OK) {
        error = rc == FREEXL_FILE_NOT_FOUND
                    ? QStringLiteral("文件不存在：%1").arg(path)
                    : QStringLiteral(
                          "不能读取此文件：它不是Excel 97-2003格式(*.xls)的工作簿，或者文件已损坏（代码 %1）")
                          .arg(rc);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(x.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = QStringLiteral("Excel文件有密码保护，不能读取");
        return false;
    }
    if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0 ||
        freexl_select_active_worksheet(x.h, 0) != FREEXL_OK) {
        error = QStringLiteral("Excel文件中没有工作表");
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(x.h, &rows, &columns) != FREEXL_OK) {
        error = QStringLiteral("不能读取Excel工作表");
        return false;
    }
    table.columnCount = columns;
    table.rows.reserve(rows > 0 ? rows - 1 : 0);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            cells << (freexl_get_cell_value(x.h, r, c, &v) == FREEXL_OK ? cellText(v) : QString());
        }
        // Trailing empty cells carry nothing; dropping them keeps 100,000 rows small.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (r == 0) {
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].trimmed().isEmpty())
                    table.header.push_back({cells[c], c});
        } else {
            table.rows.push_back(std::move(cells));
        }
    }
    return true;
}

// ---- vCard ----

namespace {

// The lines of a file read in large blocks. CR, LF and CR LF all end a line: phones and old Mac tools
// write vCards with CR alone, which a reader splitting at LF only takes as one line holding every card.
class LineSplitter {
public:
    explicit LineSplitter(QFile &file) : m_file(file) {}
    // The next line without its end, valid until the next call; false at the end of the file or after
    // a read error (which ends the file with what was read).
    bool next(QByteArrayView &line) {
        for (;;) {
            const char *data = m_buf.constData();
            const qsizetype size = m_buf.size();
            qsizetype end = lineEnd(data, m_pos, size);
            // A CR at the end of the block may be the first half of CR LF: read on before deciding.
            if (end < size && !(data[end] == '\r' && end + 1 == size && !m_eof)) {
                line = QByteArrayView(data + m_pos, end - m_pos);
                m_pos = end + 1;
                if (data[end] == '\r' && m_pos < size && data[m_pos] == '\n')
                    ++m_pos;
                return true;
            }
            if (m_eof) {
                if (m_pos >= size)
                    return false;
                line = QByteArrayView(data + m_pos, size - m_pos);
                m_pos = size;
                return true;
            }
            fill();
        }
    }

    // Whether the bytes up to `end` (a position in the block of the last line given) are known to be
    // well-formed UTF-8, so the caller need not test that line again.
    bool knownUtf8(const QByteArrayView &line) const {
        return line.data() + line.size() <= m_buf.constData() + m_utf8End;
    }

private:
    // The first CR or LF from `from`, or `size`; memchr runs through the block many bytes at a time.
    static qsizetype lineEnd(const char *data, qsizetype from, qsizetype size) {
        const void *lf = std::memchr(data + from, '\n', static_cast<size_t>(size - from));
        const qsizetype stop = lf ? static_cast<const char *>(lf) - data : size;
        const void *cr = std::memchr(data + from, '\r', static_cast<size_t>(stop - from));
        return cr ? static_cast<const char *>(cr) - data : stop;
    }
    void fill() {
        m_buf.remove(0, m_pos);
        m_pos = 0;
        const qsizetype kept = m_buf.size();
        m_buf.resize(kept + kBlock);
        const qint64 got = m_file.read(m_buf.data() + kept, kBlock);
        m_buf.resize(kept + std::max<qint64>(got, 0));
        if (got <= 0)
            m_eof = true;
        // One test of the block up to its last line end stands for the test of each of its lines (a
        // line end is ASCII, so no character runs across one).
        qsizetype last = m_buf.size();
        while (last > 0 && m_buf[last - 1] != '\n' && m_buf[last - 1] != '\r')
            --last;
        if (m_eof)
            last = m_buf.size();
        m_utf8End = isUtf8(QByteArrayView(m_buf.constData(), last)) ? last : 0;
    }
    static constexpr qsizetype kBlock = 1 << 20;
    QFile &m_file;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qsizetype m_utf8End = 0;
    bool m_eof = false;
};

} // namespace

bool IsUTF8File(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    LineSplitter lines(f);
    QByteArray joined;
    QByteArrayView line;
    for (int i = 0; i < 21 && lines.next(line); ++i)
        joined += line;
    if (f.error() != QFileDevice::NoError)
        return false;
    // isUtf8 accepts four-byte sequences (names with emoji) and refuses the overlong leads C0 and C1,
    // which are ordinary GBK lead bytes.
    return isUtf8(joined);
}

bool DetectFileEncoding(const QString &path, bool &hasBOM, bool &isUnicode) {
    hasBOM = false;
    isUnicode = false;
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
        (head.size() == 3 && head.startsWith("\xEF\xBB"))) {
        hasBOM = true;
        isUnicode = true;
        return true;
    }
    isUnicode = IsUTF8File(path);
    return true;
}

struct VCardFileReader::Impl {
    QFile file;
    std::unique_ptr<LineSplitter> lines;
    bool utf16 = false;
    QStringList utf16Lines; // a UTF-16 file, decoded whole
    qsizetype utf16Next = 0;
    bool first = true;
    QByteArray decoded; // a line that had to be converted to UTF-8
    bool havePending = false;
    QByteArray pending;          // a BEGIN line that ended the card before it
    std::vector<qsizetype> ends; // where each line of the card being read ends
};

VCardFileReader::VCardFileReader() : d(std::make_unique<Impl>()) {}
VCardFileReader::~VCardFileReader() = default;

bool VCardFileReader::open(const QString &path) {
    d = std::make_unique<Impl>();
    DetectFileEncoding(path, m_hasBOM, m_isUnicode);
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = d->file.peek(2);
    if (m_hasBOM && (head == "\xFF\xFE" || head == "\xFE\xFF")) {
        // Read as UTF-8 these would be noise: decode them as what their mark says.
        QStringDecoder dec(head == "\xFF\xFE" ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        QString text = dec(d->file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        d->utf16Lines = text.split(QLatin1Char('\n'));
        d->utf16 = true;
    } else {
        d->lines = std::make_unique<LineSplitter>(d->file);
    }
    return true;
}

bool VCardFileReader::nextLine(QByteArrayView &line) {
    if (d->utf16) {
        if (d->utf16Next >= d->utf16Lines.size())
            return false;
        QStringView text = d->utf16Lines[d->utf16Next++];
        if (d->first && text.startsWith(QChar(0xFEFF)))
            text = text.sliced(1);
        d->first = false;
        d->decoded = text.toUtf8();
        line = d->decoded;
        return true;
    }
    QByteArrayView bytes;
    if (!d->lines || !d->lines->next(bytes))
        return false;
    if (d->first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3); // the mark is no part of the first line
    d->first = false;
    if (m_isUnicode && (d->lines->knownUtf8(bytes) || isUtf8(bytes))) {
        line = bytes;
    } else {
        d->decoded = fromGbk(bytes.toByteArray()).toUtf8();
        line = d->decoded;
    }
    return true;
}

bool VCardFileReader::nextCard(VCardCardLines &card) {
    card.bytes.resize(0);
    d->ends.clear();
    auto isBegin = [](QByteArrayView l) {
        return l.size() >= 11 && (l[0] | 0x20) == 'b' &&
               l.first(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
    };
    auto isEnd = [](QByteArrayView l) {
        return l.size() >= 9 && (l[0] | 0x20) == 'e' && l.first(9).compare("END:VCARD", Qt::CaseInsensitive) == 0;
    };
    auto keep = [&](QByteArrayView l) {
        const qsizetype at = card.bytes.size();
        if (card.bytes.capacity() < at + l.size())
            card.bytes.reserve(2 * (at + l.size()) + 1024);
        card.bytes.resize(at + l.size());
        if (!l.isEmpty())
            std::memcpy(card.bytes.data() + at, l.data(), static_cast<size_t>(l.size()));
        d->ends.push_back(card.bytes.size());
    };
    auto finish = [&] {
        card.lines.clear();
        qsizetype start = 0;
        for (qsizetype end : d->ends) {
            card.lines.emplace_back(card.bytes.constData() + start, end - start);
            start = end;
        }
        return true;
    };
    QByteArrayView line;
    if (d->havePending) {
        keep(d->pending);
        d->havePending = false;
    } else {
        do {
            if (!nextLine(line))
                return false;
        } while (!isBegin(line));
        keep(line);
    }
    while (nextLine(line)) {
        if (isEnd(line))
            return finish();
        if (isBegin(line)) {
            // A card without its END: the next card starts here instead of being swallowed.
            d->pending = line.toByteArray();
            d->havePending = true;
            return finish();
        }
        keep(line);
    }
    return finish(); // the file ended inside the card: what was read is the card
}

bool VCardFileReader::nextCard(QStringList &lines) {
    lines.clear();
    VCardCardLines card;
    if (!nextCard(card))
        return false;
    for (QByteArrayView l : card.lines)
        lines << QString::fromUtf8(l);
    return true;
}

} // namespace qv
