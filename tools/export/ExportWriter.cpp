// The export's file writers; each streams rows and finishes with an atomic replace.
#include "ExportWriter.h"

#include "TableFile.h"
#include "Text.h"
#include "Udm.h"
#include "VCardDriver.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <memory>
#include <mutex>

namespace qv {

// Turns contact rows into one output file through a Sink chosen by format. ExportContacts checks
// the columns, calls begin, hands each row from a ContactRowReader to the sink and ends with
// commit, or with cancel when a step fails or the callback stops it. The text formats share
// TextSink, which encodes and writes through QSaveFile, while the spreadsheet goes through a
// TableWorkbook. Values are matched to columns and headers by position, so their order must stay
// the same from the check to the sink.
std::vector<TExportField> ReadExportFields(db::Connection &conn) {
    std::vector<std::vector<QVariant>> rows;
    {
        std::lock_guard<std::recursive_mutex> hold(conn.lock());
        rows = conn.rows(QStringLiteral("SELECT OldFieldName, DisplayName, IsExportView FROM CFIELDNAME "
                                        "WHERE IsExport = 1 ORDER BY ViewSort, FieldID"));
    }
    QStringList names;
    for (const auto &r : rows)
        names << r[0].toString();
    const QStringList known = CheckedClientColumns(conn, names);
    std::vector<TExportField> out;
    for (const auto &r : rows) {
        const QString name = r[0].toString();
        if (name.compare(QLatin1String("IsSelect"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("RangeEdit"), Qt::CaseInsensitive) == 0)
            continue;
        // Looked up by name, not by index, since `known` is shorter than `rows` when a configured
        // field has no column. The table's spelling is kept, and it also serves as caption when
        // DisplayName is blank.
        for (const QString &k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0) {
                const QString caption = r[1].toString().trimmed();
                out.push_back({k, caption.isEmpty() ? k : caption, r[2].toInt() != 0});
                break;
            }
    }
    return out;
}

QString ExportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Tab:
    case ExportFormat::EmailList:
        return QStringLiteral("txt");
    default:
        return QStringLiteral("vcf");
    }
}

int VCardVariantOf(ExportFormat format) {
    switch (format) {
    case ExportFormat::VCardWandoujia:
        return kVCardVariantWandoujia;
    case ExportFormat::VCard91:
        return kVCardVariant91;
    // ExportContacts asks only for the vCard formats, so here 0 stands for the plain dialect; the
    // other formats get it too.
    default:
        return 0;
    }
}

QString DelimitedField(const QString &value, QChar delimiter) {
    // Only the delimiter in use forces quotes: a comma is left alone in tab-separated text. The
    // isEmpty test must come before front and back, which need at least one character. For
    // example, a"b becomes "a""b".
    const bool quote = value.contains(delimiter) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString MailboxLine(const QString &name, const QString &address) {
    // Collapsing white space also removes line breaks, which would otherwise split the entry over
    // several lines.
    const QString n = name.simplified();
    if (n.isEmpty())
        return address;
    QString q = n;
    // Backslashes are doubled first; in the reverse order the ones added before quotes would be
    // doubled as well. The name Li "Bo" becomes "Li \"Bo\"".
    q.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + q + QStringLiteral("\" <") + address + QLatin1Char('>');
}

namespace {

// A cell's text: dates as the program writes them, everything else as stored.
QString cellText(const QVariant &v) {
    if (v.isNull())
        return {};
    // QDate and QDateTime are caught before the general toString, which would write them in Qt's
    // ISO form with a "T" between date and time.
    if (v.metaType().id() == QMetaType::QDate)
        return DateToStr(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v.toString();
}

// Encodes text for the chosen encoding and counts what GBK cannot hold.
class Encoder {
public:
    explicit Encoder(TextEncoding e) : m_enc(e) {}
    QByteArray operator()(const QString &text) {
        if (m_enc == TextEncoding::Utf8)
            return text.toUtf8();
        const QByteArray b = toGbk(text);
        // Losses are found by counting question marks, less those already in the text: one in the
        // text and three in the bytes adds 2. Counting bytes works because the second byte of a
        // GBK pair is 0x40 or higher and so cannot be "?" (0x3F).
        if (b.contains('?')) {
            const auto asked = text.count(QLatin1Char('?'));
            const auto got = b.count('?');
            m_lost += static_cast<int>(got - asked);
        }
        return b;
    }
    int lost() const { return m_lost; }

private:
    TextEncoding m_enc;
    int m_lost = 0;
};

// Streams one contact after another into a file format.
class Sink {
public:
    // ExportContacts owns the sink through a pointer to this base, so the destructor must be
    // virtual for the derived file object to be released.
    virtual ~Sink() = default;
    // Order of calls: begin once, row for each contact, then commit. After a false from any of
    // them, the caller calls cancel.
    virtual bool begin(const QStringList &headers, QString &error) = 0;
    // values by the reader's columns; false on a write failure (error set).
    virtual bool row(const std::vector<QVariant> &values, QString &error) = 0;
    virtual bool commit(QString &error) = 0;
    virtual void cancel() = 0;
    int lost = 0;
};

// Base of the text formats. QSaveFile collects the output in a temporary file, and the target is
// replaced only by a successful commit.
class TextSink : public Sink {
public:
    TextSink(const QString &path, TextEncoding enc) : m_file(path), m_encode(enc), m_enc(enc) {}
    // The headers are ignored here, because vCards and mail lists have no header line;
    // DelimitedSink overrides this to write one.
    bool begin(const QStringList &, QString &error) override {
        if (!m_file.open(QIODevice::WriteOnly)) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool put(const QString &text, QString &error) {
        const QByteArray b = m_encode(text);
        // A short write counts as a failure too, not only the -1 of an error.
        if (m_file.write(b) != b.size()) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }
    bool commit(QString &error) override {
        // The count is handed over only here, so `lost` is meaningful after commit and stays 0
        // before it.
        lost = m_encode.lost();
        if (!m_file.commit()) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }
    void cancel() override {
        // After a failed begin or commit the file is no longer open, and there is nothing left to
        // mark as cancelled.
        if (m_file.isOpen())
            m_file.cancelWriting();
        m_file.commit(); // drops the temporary file
    }

protected:
    QSaveFile m_file;
    Encoder m_encode;
    TextEncoding m_enc;
};

class DelimitedSink : public TextSink {
public:
    DelimitedSink(const QString &path, TextEncoding enc, QChar delimiter)
        : TextSink(path, enc), m_delim(delimiter) {}
    bool begin(const QStringList &headers, QString &error) override {
        if (!TextSink::begin(headers, error))
            return false;
        // The mark is written as raw bytes, past the encoder, and must precede the header line to
        // be recognised. GBK files get none.
        if (m_enc == TextEncoding::Utf8 && m_file.write("\xEF\xBB\xBF") != 3) {
            error = m_file.errorString();
            return false;
        }
        return put(line(headers), error);
    }
    bool row(const std::vector<QVariant> &values, QString &error) override {
        // clear keeps the meaning of a fresh line for each contact while the string object is
        // reused.
        m_line.clear();
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                m_line += m_delim;
            m_line += DelimitedField(cellText(values[i]), m_delim);
        }
        m_line += QStringLiteral("\r\n");
        return put(m_line, error);
    }

private:
    QString line(const QStringList &cells) const {
        QStringList out;
        for (const QString &c : cells)
            out << DelimitedField(c, m_delim);
        return out.join(m_delim) + QStringLiteral("\r\n");
    }
    QChar m_delim;
    QString m_line; // reused: one allocation for the whole file
};

// Writes one card per contact. The columns are kept because the card is filled by column name,
// while the reader delivers bare values.
class VCardSink : public TextSink {
public:
    VCardSink(const QString &path, TextEncoding enc, int variant, QStringList columns)
        : TextSink(path, enc), m_variant(variant), m_columns(std::move(columns)) {}
    bool row(const std::vector<QVariant> &values, QString &error) override {
        // The card object is reused, so it has to be emptied or fields of the previous contact
        // could remain in this one.
        m_card.Clear();
        for (size_t i = 0; i < values.size(); ++i)
            AssignVCardField(m_card, m_columns[static_cast<qsizetype>(i)], values[i], m_variant);
        // Runs once all fields are assigned and before the lines are taken, with the same dialect
        // as the assignments.
        m_card.FormatProperties(m_variant);
        return put(m_card.GetVCardLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), error);
    }

private:
    int m_variant;
    QStringList m_columns;
    TnewCard m_card;
};

// Columns read for a mail list: name, e-mail, second e-mail.
class MailSink : public TextSink {
public:
    using TextSink::TextSink;
    bool row(const std::vector<QVariant> &values, QString &error) override {
        QString out;
        // Starts at 1 because value 0 is the name. A contact with both addresses gives two lines
        // under the same name.
        for (size_t i = 1; i < values.size(); ++i) {
            const QString address = cellText(values[i]).trimmed();
            if (!address.isEmpty())
                out += MailboxLine(cellText(values[0]), address) + QStringLiteral("\r\n");
        }
        // A contact without an address writes nothing and still returns true, so the export
        // carries on.
        return out.isEmpty() || put(out, error);
    }
};

// Spreadsheet output. It takes no encoding and leaves `lost` at 0, since no text is converted to
// GBK on this path.
class XlsxSink : public Sink {
public:
    explicit XlsxSink(const QString &path) : m_book(path, layout()) {}
    bool begin(const QStringList &headers, QString &error) override { return done(m_book.begin(headers), error); }
    bool row(const std::vector<QVariant> &values, QString &error) override {
        m_cells.clear();
        // Cells go through the same cellText as delimited text, so dates look alike in both kinds
        // of file.
        for (const QVariant &v : values)
            m_cells << cellText(v);
        return done(m_book.row(m_cells), error);
    }
    bool commit(QString &error) override { return done(m_book.commit(), error); }
    void cancel() override { m_book.cancel(); }

private:
    // Constant memory: rows go to the file as they come, so a large export stays small.
    static TableLayout layout() {
        TableLayout l;
        l.constantMemory = true;
        return l;
    }
    // Maps the workbook's result to the Sink convention: `error` is touched only on failure. A
    // failed creation gets a fixed message, other steps pass on the workbook's detail.
    bool done(bool ok, QString &error) const {
        if (!ok)
            error = m_book.error().step == TableFileError::Create ? QStringLiteral("无法创建文件")
                                                                  : m_book.error().detail;
        return ok;
    }
    TableWorkbook m_book;
    QStringList m_cells; // reused: one allocation for the whole file
};

// Every CLIENTINFO column the vCard writer takes.
const QStringList kVCardColumns{
    QStringLiteral("ClientName"), QStringLiteral("CODepartment"), QStringLiteral("Email"),
    QStringLiteral("COName"),     QStringLiteral("COHeadship"),   QStringLiteral("Birthday"),
    QStringLiteral("ClientSex"),  QStringLiteral("COTel"),        QStringLiteral("COFax"),
    QStringLiteral("MobileTel"),  QStringLiteral("MobileTel2"),   QStringLiteral("COWeb"),
    QStringLiteral("Remark"),     QStringLiteral("QQ"),           QStringLiteral("ClassView"),
    QStringLiteral("MSN"),        QStringLiteral("COAddress"),    QStringLiteral("HomeAddress"),
    QStringLiteral("HomeTel")};

} // namespace

ExportResult ExportContacts(db::Connection &conn, const QStringList &ids, int rightsLevel,
                            const ExportOptions &options, const QString &path,
                            const ExportProgress &progress) {
    ExportResult result;
    QStringList wanted, headers;
    switch (options.format) {
    case ExportFormat::VCard:
    case ExportFormat::VCardWandoujia:
    case ExportFormat::VCard91:
        wanted = kVCardColumns;
        break;
    case ExportFormat::EmailList:
        wanted = {QStringLiteral("ClientName"), QStringLiteral("Email"), QStringLiteral("Email2")};
        break;
    default:
        // Column and caption are appended together, so that header i belongs to value i.
        for (const TExportField &f : options.fields) {
            wanted << f.column;
            headers << f.caption;
        }
    }
    try {
        const QStringList columns = CheckedClientColumns(conn, wanted);
        // One missing column refuses the whole export, before any sink is created. Going on with
        // fewer would shift the values against their headers, and MailSink would take the wrong
        // value for the name.
        if (columns.size() != wanted.size() || columns.isEmpty()) {
            result.error = QStringLiteral("没有可以导出的字段");
            return result;
        }
        std::unique_ptr<Sink> sink;
        switch (options.format) {
        case ExportFormat::Xlsx:
            sink = std::make_unique<XlsxSink>(path);
            break;
        case ExportFormat::Csv:
            sink = std::make_unique<DelimitedSink>(path, options.encoding, QLatin1Char(','));
            break;
        case ExportFormat::Tab:
            sink = std::make_unique<DelimitedSink>(path, options.encoding, QLatin1Char('\t'));
            break;
        case ExportFormat::EmailList:
            sink = std::make_unique<MailSink>(path, options.encoding);
            break;
        default:
            sink =
                std::make_unique<VCardSink>(path, options.encoding, VCardVariantOf(options.format), columns);
        }
        // `headers` is empty for vCard and mail lists, whose sinks do not use it.
        if (!sink->begin(headers, result.error)) {
            sink->cancel();
            return result;
        }
        // Nothing is read until the first next, so a database error can arise in the middle of the
        // export. It then leaves through the catch below without reaching commit.
        ContactRowReader reader(conn, ids, columns, rightsLevel);
        std::vector<QVariant> row;
        while (reader.next(row)) {
            if (!sink->row(row, result.error)) {
                sink->cancel();
                return result;
            }
            ++result.written;
            // The total counts identifiers, not rows found. With 10 identifiers of which one was
            // deleted meanwhile, the last call is (9, 10), so a caller must not wait for both
            // numbers to meet.
            if (progress && !progress(result.written, reader.total())) {
                sink->cancel();
                result.aborted = true;
                return result;
            }
        }
        if (!sink->commit(result.error)) {
            sink->cancel();
            return result;
        }
        // Read after commit, which is where the text sinks set it.
        result.lostCharacters = sink->lost;
        result.ok = true;
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

} // namespace qv
