// Report layout: page frame (header, footer), list rows, one-contact pages, label sheets, envelopes.
#include "ReportRender.h"

#include "CardLayout.h"
#include "ContactRows.h"
#include "Udm.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qv {

// A row holds its texts in the order of PrintFields(), so the field's position there is the index
// into the row. An unknown column gives an empty text. The row itself isn't checked: callers must
// keep it below rows.size().
QString TPrintData::value(size_t row, const TPrintField &field) const {
    const auto &fields = PrintFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].column == field.column)
            return rows[row].value(static_cast<qsizetype>(i));
    return {};
}

// Reads the contacts into rows with one text per entry of PrintFields(), the layout value()
// depends on.
TPrintData LoadPrintData(db::Connection &conn, const QStringList &ids, int rightsLevel) {
    QStringList wanted;
    for (const TPrintField &f : PrintFields())
        wanted << f.column;
    const QStringList columns = CheckedClientColumns(conn, wanted);
    // Maps the print fields to positions in the columns read, with -1 for a column that isn't
    // there. For print fields A, B, C and columns A, C it holds 0, -1, 1.
    std::vector<int> at;
    for (const TPrintField &f : PrintFields()) {
        int found = -1;
        for (int i = 0; i < columns.size() && found < 0; ++i)
            if (columns[i].compare(f.column, Qt::CaseInsensitive) == 0)
                found = i;
        at.push_back(found);
    }
    TPrintData data;
    ContactRowReader reader(conn, ids, columns, rightsLevel);
    std::vector<QVariant> row;
    while (reader.next(row)) {
        QStringList out;
        for (int i : at) {
            // A missing column still adds an empty text; skipping it would shift the later fields
            // of the row. Dates go through DateToStr so that they look the same as the report
            // date.
            const QVariant v = i >= 0 ? row[static_cast<size_t>(i)] : QVariant();
            out << (v.metaType().id() == QMetaType::QDate ? DateToStr(v.toDate()) : v.toString());
        }
        data.rows.push_back(out);
    }
    return data;
}

// The measures of a page for one printer and template, in device pixels. metrics() fills them, and
// paging and drawing both use them, so the two agree on how many rows fit.
struct TReportRenderer::Metrics {
    double dpm = 1; // device pixels per millimetre
    QRectF page;    // the paper in device pixels
    QRectF body;    // inside the margins, below the header, above the footer
    double rowHeight = 0;
    double headHeight = 0;
    std::vector<double> colWidths;
    double mm(double v) const;
};

double TReportRenderer::Metrics::mm(double v) const {
    return v * dpm;
}

TReportRenderer::TReportRenderer(const TReportTemplate &tpl, const TPrintData &data, TPrintOptions options)
    : m_tpl(tpl), m_data(data), m_opt(std::move(options)) {}

// Full page and zero margins put the painter's origin at the corner of the paper, which is where
// metrics() starts its page rectangle. render() doesn't call this; without it the positions would
// be offset by the printer's margins.
void TReportRenderer::setupPrinter(QPrinter &printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(m_tpl.paper), m_tpl.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(m_tpl.name);
}

// Sizes are in points, which Qt converts with the resolution of the device, so they need no mm()
// scaling.
QFont TReportRenderer::font(double points, bool bold) const {
    QFont f(m_tpl.font.isEmpty() ? CardDefaultFont() : m_tpl.font);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Columns from the options take precedence over the template's. Names that FindPrintField doesn't
// know are dropped, and a default set is used if nothing remains.
std::vector<TPrintField> TReportRenderer::listColumns() const {
    const QStringList names = m_opt.columns.isEmpty() ? m_tpl.listFields : m_opt.columns;
    std::vector<TPrintField> out;
    for (const QString &n : names)
        if (const TPrintField *f = FindPrintField(n))
            out.push_back(*f);
    // The result is dereferenced unchecked, so these five names must stay in the print fields.
    if (out.empty())
        for (const char *c : {"ClientName", "COName", "MobileTel", "COTel", "Email"})
            out.push_back(*FindPrintField(QString::fromLatin1(c)));
    return out;
}

TReportRenderer::Metrics TReportRenderer::metrics(QPrinter &printer) const {
    Metrics m;
    // At 600 dpi this is about 23.62 pixels per millimetre, so a 10 mm margin becomes about 236
    // pixels.
    m.dpm = printer.resolution() / 25.4;
    QSizeF mmSize = QPageSize(m_tpl.paper).size(QPageSize::Millimeter);
    // The paper size is given for portrait whatever the template's orientation, so the sides are
    // swapped for landscape.
    if (m_tpl.orientation == QPageLayout::Landscape)
        mmSize.transpose();
    m.page = QRectF(0, 0, m.mm(mmSize.width()), m.mm(mmSize.height()));
    // Passing the printer makes the font measured at its resolution; screen metrics would give
    // rows far too low for the paper.
    const QFontMetricsF fm(font(m_tpl.fontSize), &printer);
    m.rowHeight = fm.height() * 1.45;
    const QRectF inner =
        m.page.adjusted(m.mm(m_tpl.margin), m.mm(m_tpl.margin), -m.mm(m_tpl.margin), -m.mm(m_tpl.margin));
    // Lists and record pages give up height for header and footer. Labels and envelopes are placed
    // from the corner of the paper and have no frame.
    const bool framed = m_tpl.kind == ReportKind::List || m_tpl.kind == ReportKind::Record;
    // The size and weight must match the header font in drawFrame, or the header could run into
    // its line.
    const double head = framed ? QFontMetricsF(font(m_tpl.fontSize + 4, true), &printer).height() * 1.6 : 0;
    const double foot = framed ? fm.height() * 1.6 : 0;
    m.body = inner.adjusted(0, head, 0, -foot);
    if (m_tpl.kind == ReportKind::List) {
        m.headHeight = m.rowHeight;
        const auto cols = listColumns();
        const QFontMetricsF bold(font(m_tpl.fontSize, true), &printer);
        const double cap = m.mm(70), pad = m.mm(3);
        double sum = 0;
        for (const TPrintField &c : cols) {
            double w = bold.horizontalAdvance(c.alias);
            // Measuring stops after 2000 rows to bound the work. A longer text further down
            // doesn't widen its column and is shortened when drawn.
            for (size_t r = 0; r < m_data.rows.size() && r < 2000; ++r)
                w = std::max(w, fm.horizontalAdvance(m_data.value(r, c)));
            // The cap applies before the padding and keeps one long text from taking the width of
            // the other columns.
            w = std::min(w, cap) + pad;
            m.colWidths.push_back(w);
            sum += w;
        }
        // Columns share the width of the page by their natural widths.
        for (double &w : m.colWidths)
            w *= m.body.width() / std::max(sum, 1.0);
    }
    return m;
}

// Tells how many contacts one page takes. The result divides in pageCount, so a label template
// needs at least one column and one row.
int TReportRenderer::perPage(const Metrics &m) const {
    switch (m_tpl.kind) {
    case ReportKind::List:
        // Part rows are cut off: a body of 1000 with a head of 40 and rows of 40 takes 24. At
        // least one row is assumed even on a tiny page, so paging can advance.
        return std::max(1, int((m.body.height() - m.headHeight) / m.rowHeight));
    case ReportKind::Label:
        return m_tpl.columns * m_tpl.rows;
    default:
        return 1;
    }
}

int TReportRenderer::pageCount(QPrinter &printer) const {
    const Metrics m = metrics(printer);
    const int n = static_cast<int>(m_data.rows.size());
    const int per = perPage(m);
    // Rounds up: 50 rows at 24 per page give (50 + 23) / 24 = 3 pages. Without data there is still
    // one page.
    return std::max(1, (n + per - 1) / per);
}

// Replaces {name} marks. Built-in names are tested first, without regard to case, and so win over
// a print field of the same name. An unknown name, or a field when row is past the data, leaves
// nothing in its place. Inserted values aren't scanned again, so braces in a contact's data are
// printed as they are.
QString TReportRenderer::expand(const QString &text, size_t row, int page, int pages) const {
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // Copies the plain text between the previous mark and this one. For "A{page}B" on page 2
        // that is "A", then "2" is added, and the "B" follows after the loop.
        out += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1).trimmed();
        const QString key = name.toLower();
        if (key == QLatin1String("date"))
            out += DateToStr(m_opt.date);
        else if (key == QLatin1String("page"))
            out += QString::number(page);
        else if (key == QLatin1String("pages"))
            out += QString::number(pages);
        else if (key == QLatin1String("count"))
            out += QString::number(m_data.rows.size());
        else if (key == QLatin1String("title"))
            out += m_tpl.name;
        else if (key == QLatin1String("sender"))
            out += m_opt.sender.isEmpty() ? m_tpl.sender.join(QLatin1Char('\n')) : m_opt.sender;
        else if (const TPrintField *f = FindPrintField(name); f && row < m_data.rows.size())
            out += m_data.value(row, *f);
    }
    out += text.mid(last);
    return out;
}

// Returns false if the printer can't be started, a new page fails or the job doesn't end properly.
// setupPrinter has to be called beforehand.
bool TReportRenderer::render(QPrinter &printer) const {
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const Metrics m = metrics(printer);
    const int pages = pageCount(printer);
    for (int page = 1; page <= pages; ++page) {
        // The first page is already open after begin(); asking for a new one there would put out a
        // blank sheet.
        if (page > 1 && !printer.newPage())
            return false;
        drawPage(p, m, page, pages);
    }
    return p.end();
}

void TReportRenderer::drawPage(QPainter &p, const Metrics &m, int page, int pages) const {
    // Pages count from 1, rows from 0: page 3 at 24 per page starts at row 48.
    const size_t first = static_cast<size_t>((page - 1) * perPage(m));
    p.setRenderHint(QPainter::TextAntialiasing);
    switch (m_tpl.kind) {
    case ReportKind::List:
        drawFrame(p, m, page, pages, first);
        drawList(p, m, page);
        break;
    case ReportKind::Record:
        drawFrame(p, m, page, pages, first);
        // pageCount gives one page even without contacts, so the row has to be checked; the frame
        // is then printed alone.
        if (first < m_data.rows.size())
            drawRecord(p, m, first);
        break;
    case ReportKind::Label:
        drawLabels(p, m, page);
        break;
    case ReportKind::Envelope:
        if (first < m_data.rows.size())
            drawEnvelope(p, m, first);
        break;
    }
}

void TReportRenderer::drawFrame(QPainter &p, const Metrics &m, int page, int pages, size_t row) const {
    const double margin = m.mm(m_tpl.margin);
    const QRectF inner = m.page.adjusted(margin, margin, -margin, -margin);
    // The header gets the strip that metrics() kept free above the body, as the footer below gets
    // the one beneath it. The row lets both name fields of a contact: on a list, the first one of
    // the page.
    const QRectF head(inner.left(), inner.top(), inner.width(), m.body.top() - inner.top());
    p.setPen(Qt::black);
    p.setFont(font(m_tpl.fontSize + 4, true));
    p.drawText(head, Qt::AlignLeft | Qt::AlignTop, expand(m_tpl.header, row, page, pages));
    p.setFont(font(m_tpl.fontSize));
    p.drawText(head, Qt::AlignRight | Qt::AlignTop, DateToStr(m_opt.date));
    p.setPen(QPen(Qt::black, m.mm(0.3)));
    p.drawLine(QPointF(inner.left(), m.body.top() - m.mm(1.5)),
               QPointF(inner.right(), m.body.top() - m.mm(1.5)));
    const QRectF foot(inner.left(), m.body.bottom(), inner.width(), inner.bottom() - m.body.bottom());
    p.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, expand(m_tpl.footer, row, page, pages));
}

void TReportRenderer::drawList(QPainter &p, const Metrics &m, int page) const {
    const auto cols = listColumns();
    const double pad = m.mm(1.2);
    double y = m.body.top();
    // Draws one row at y and moves y on, so the order of the calls is the order on the paper. The
    // pen is set again for each text because the rule under the previous row changes it.
    auto drawRow = [&](const QStringList &cells, bool head) {
        double x = m.body.left();
        if (head)
            p.fillRect(QRectF(x, y, m.body.width(), m.headHeight), QColor(0xe4, 0xea, 0xf2));
        p.setFont(font(m_tpl.fontSize, head));
        const QFontMetricsF fm(p.font(), p.device());
        for (size_t c = 0; c < cols.size(); ++c) {
            const double w = m.colWidths[c];
            QString t = cells.value(static_cast<qsizetype>(c));
            // A row is one line high, so line breaks in a value become spaces.
            t.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            p.setPen(Qt::black);
            // The padding takes 2.4 mm of the width, within the 3 mm that metrics() added to each
            // column, so unshrunk columns show their measured texts whole.
            p.drawText(QRectF(x + pad, y, w - 2 * pad, head ? m.headHeight : m.rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(t, Qt::ElideRight, w - 2 * pad));
            x += w;
        }
        y += head ? m.headHeight : m.rowHeight;
        p.setPen(QPen(QColor(0xa0, 0xa8, 0xb4), m.mm(0.15)));
        p.drawLine(QPointF(m.body.left(), y), QPointF(m.body.right(), y));
    };
    QStringList head;
    for (const TPrintField &c : cols)
        head << c.alias;
    drawRow(head, true);
    const int per = perPage(m);
    const size_t first = static_cast<size_t>((page - 1) * per);
    for (size_t r = first; r < m_data.rows.size() && r < first + static_cast<size_t>(per); ++r) {
        QStringList cells;
        for (const TPrintField &c : cols)
            cells << m_data.value(r, c);
        drawRow(cells, false);
    }
}

// Prints the groups of fields in two columns, one line per field, and holds back the long texts
// for the end of the page.
void TReportRenderer::drawRecord(QPainter &p, const Metrics &m, size_t row) const {
    static const QStringList kMemo{QStringLiteral("Remark"), QStringLiteral("CORemark"),
                                   QStringLiteral("COOperation"), QStringLiteral("ComEvent")};
    const QFont plain = font(m_tpl.fontSize), bold = font(m_tpl.fontSize + 1, true);
    const QFontMetricsF fm(plain, p.device());
    const double lineH = fm.height() * 1.35, labelW = m.mm(26), colW = m.body.width() / 2;
    double y = m.body.top();
    std::vector<std::pair<QString, QString>> memos;
    for (const auto &[title, fields] : m_opt.groups) {
        p.setFont(bold);
        p.setPen(QColor(0x1f, 0x4e, 0x8c));
        p.drawText(QRectF(m.body.left(), y, m.body.width(), lineH * 1.2), Qt::AlignLeft | Qt::AlignVCenter,
                   title);
        y += lineH * 1.2;
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), m.mm(0.2)));
        p.drawLine(QPointF(m.body.left(), y), QPointF(m.body.right(), y));
        y += m.mm(1);
        p.setFont(plain);
        int col = 0;
        for (const TPrintField &f : fields) {
            const QString v = m_data.value(row, f);
            // A long text leaves the loop before col is advanced, so it leaves no gap between the
            // short fields.
            if (kMemo.contains(f.column)) {
                memos.push_back({f.alias, v});
                continue;
            }
            const double x = m.body.left() + col * colW;
            p.setPen(QColor(0x55, 0x60, 0x70));
            p.drawText(QRectF(x, y, labelW, lineH), Qt::AlignLeft | Qt::AlignVCenter, f.alias);
            p.setPen(Qt::black);
            QString t = v;
            t.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            p.drawText(QRectF(x + labelW, y, colW - labelW - m.mm(2), lineH),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(t, Qt::ElideRight, colW - labelW - m.mm(2)));
            // y moves on after the second column only. Five fields thus fill two lines and half of
            // a third.
            if (++col == 2) {
                col = 0;
                y += lineH;
            }
        }
        // Closes a half-filled line; otherwise the next title would be printed over the last
        // field.
        if (col)
            y += lineH;
        y += lineH * 0.4;
    }
    // Long texts last, across the page and wrapped, as far as the page holds them.
    for (const auto &[alias, v] : memos) {
        if (y >= m.body.bottom())
            break;
        p.setPen(QColor(0x55, 0x60, 0x70));
        p.drawText(QRectF(m.body.left(), y, labelW, lineH), Qt::AlignLeft | Qt::AlignTop, alias);
        p.setPen(Qt::black);
        // The box ends at the bottom of the body, so a text that is too long is cut off there and
        // doesn't reach the footer.
        const QRectF box(m.body.left() + labelW, y, m.body.width() - labelW, m.body.bottom() - y);
        const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, v);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, v);
        // An empty text still takes a full line because its caption has been printed. A text
        // taller than the box pushes y past the body, which ends the loop.
        y += std::max(lineH, used.height()) + lineH * 0.3;
    }
}

void TReportRenderer::drawLabels(QPainter &p, const Metrics &m, int page) const {
    const int per = perPage(m);
    const size_t first = static_cast<size_t>((page - 1) * per);
    const QFont f = font(m_tpl.fontSize);
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    const double lineH = fm.height() * 1.25, pad = m.mm(m_tpl.padding);
    for (int i = 0; i < per && first + static_cast<size_t>(i) < m_data.rows.size(); ++i) {
        const size_t row = first + static_cast<size_t>(i);
        // Labels fill the sheet row by row: with 3 columns, i = 4 is the second label of the
        // second row.
        const int c = i % m_tpl.columns, r = i / m_tpl.columns;
        // Positions count from the corner of the paper and ignore the template's margin. With
        // labelLeft 5, width 60 and gap 3, the second column starts at 5 + 63 = 68 mm.
        const QRectF cell(m.mm(m_tpl.labelLeft + c * (m_tpl.labelWidth + m_tpl.hGap)),
                          m.mm(m_tpl.labelTop + r * (m_tpl.labelHeight + m_tpl.vGap)), m.mm(m_tpl.labelWidth),
                          m.mm(m_tpl.labelHeight));
        const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
        double y = inner.top();
        p.setPen(Qt::black);
        // A value typed with line breaks takes as many lines of the label.
        QStringList lines;
        // Marks are expanded before the split, since the line breaks may come from the inserted
        // values.
        for (const QString &line : m_tpl.labelLines)
            lines << expand(line, row, page, 0).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString t = line.trimmed();
            // Empty lines take no space, so a contact without some value gets no hole in the
            // label.
            if (t.isEmpty())
                continue;
            // Half a pixel of tolerance keeps rounding from dropping a last line that just fits.
            // Lines beyond that are left out, as they would run into the next label.
            if (y + lineH > inner.bottom() + 0.5)
                break;
            p.drawText(QRectF(inner.left(), y, inner.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(t, Qt::ElideRight, inner.width()));
            y += lineH;
        }
    }
}

// Prints the template's blocks for one contact. A block has its own position, counted in
// millimetres from the corner of the paper, and its own font.
void TReportRenderer::drawEnvelope(QPainter &p, const Metrics &m, size_t row) const {
    for (const TReportBlock &b : m_tpl.blocks) {
        QFont f = font(b.fontSize, b.bold);
        if (b.spacing > 0)
            // Qt takes the spacing in pixels of a 96-dpi screen and scales it to the device.
            f.setLetterSpacing(QFont::AbsoluteSpacing, b.spacing * 96.0 / 72.0);
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetricsF fm(f, p.device());
        const double lineH = fm.height() * 1.3;
        // y starts anew for each block, so the length of one address doesn't move another block.
        double y = m.mm(b.top);
        QStringList lines;
        for (const QString &l : b.lines)
            lines << expand(l, row, 1, 1).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString t = line.trimmed();
            // Skipping empty lines closes up the address when a contact lacks a value.
            if (t.isEmpty())
                continue;
            // Unlike on labels, a line wider than its block isn't shortened with an ellipsis, and
            // the number of lines has no limit here.
            p.drawText(QRectF(m.mm(b.left), y, m.mm(b.width), lineH), b.align | Qt::AlignVCenter, t);
            y += lineH;
        }
    }
}

} // namespace qv
