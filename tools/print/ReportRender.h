// Laying out and drawing reports from a template and the print data set onto a printer: the
// preview, the printer and PDF files all go through a QPrinter.
#pragma once

#include "ReportTemplate.h"

#include <QDate>
#include <QStringList>

#include <vector>

class QPainter;
class QPrinter;

namespace qv {

// The rows of the print data set, values in the order of PrintFields().
struct TPrintData {
    std::vector<QStringList> rows;
    QString value(size_t row, const TPrintField &field) const;
};

// Reads the rows of `ids` (their order), within the access range. Raises db::Error.
TPrintData LoadPrintData(db::Connection &conn, const QStringList &ids, int rightsLevel);

struct TPrintOptions {
    QStringList columns; // List: the captions of the columns (empty: the template's)
    QString sender;      // Envelope: the sender's lines ({sender}); empty: the template's
    QDate date = QDate::currentDate();
    std::vector<std::pair<QString, std::vector<TPrintField>>> groups; // Record: RecordGroups()
};

class TReportRenderer {
public:
    TReportRenderer(const TReportTemplate &tpl, const TPrintData &data, TPrintOptions options);
    // Paper, orientation and full-page drawing as the template asks.
    void setupPrinter(QPrinter &printer) const;
    int pageCount(QPrinter &printer) const;
    // Draws every page; false when the printer could not be drawn on.
    bool render(QPrinter &printer) const;

    // The columns a list prints (captions), after the options and the template.
    std::vector<TPrintField> listColumns() const;

private:
    struct Metrics;
    Metrics metrics(QPrinter &printer) const;
    int perPage(const Metrics &m) const;
    void drawPage(QPainter &p, const Metrics &m, int page, int pages) const;
    void drawFrame(QPainter &p, const Metrics &m, int page, int pages, size_t row) const;
    void drawList(QPainter &p, const Metrics &m, int page) const;
    void drawRecord(QPainter &p, const Metrics &m, size_t row) const;
    void drawLabels(QPainter &p, const Metrics &m, int page) const;
    void drawEnvelope(QPainter &p, const Metrics &m, size_t row) const;
    QString expand(const QString &text, size_t row, int page, int pages) const;
    QFont font(double points, bool bold = false) const;

    const TReportTemplate &m_tpl;
    const TPrintData &m_data;
    TPrintOptions m_opt;
};

} // namespace qv
