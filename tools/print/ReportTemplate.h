// Report templates of folder "report" in the program folder, and the print data set they draw from.
//
// A template is a UTF-8 .ini file (values read as Config.ini's are: ";" starts a comment):
//   [Report]   Name, Kind (List: a contact list with the chosen fields as columns; Record: one
//              contact per page with all fields grouped; Label: a sheet of address labels;
//              Envelope: one envelope per contact), Paper (A4, A5, B5, Letter, DL, C5, C6),
//              Orientation (Portrait, Landscape), Margin (mm), Font (family; empty for the default
//              CJK font), FontSize (points), Header and Footer (page texts; List and Record only)
//   [List]     Fields: the columns used when the user ticks none, separated by ","
//   [Label]    Columns, Rows, Width, Height, Left, Top, HGap, VGap (mm, the first label's corner
//              from the paper's corner), Padding (mm), FontSize, Line1 .. LineN
//   [Envelope] Blocks (the number of [BlockN] sections), Sender1 .. SenderN (the default sender)
//   [BlockN]   Left, Top, Width (mm from the paper's corner), FontSize, Bold, Align (left, center,
//              right), Spacing (letter spacing in points, for post-code boxes), Line1 .. LineN
// In texts, {name} stands for a field of the data set by its caption ({姓名}) or column
// ({ClientName}), or for {date}, {page}, {pages}, {count}, {title} and, on envelopes, {sender}.
#pragma once

#include "Connection.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

// One column of the print data set: the CLIENTINFO column and its caption (the alias).
struct TPrintField {
    QString column;
    QString alias;
};
// The data set's columns in its order; hidden fields (COCallName, IsSelect) are left out.
const std::vector<TPrintField> &PrintFields();
// The field of a caption or column name (any letter case), null when none.
const TPrintField *FindPrintField(const QString &name);

enum class ReportKind { List, Record, Label, Envelope };

struct TReportBlock {
    double left = 0, top = 0, width = 80; // mm
    double fontSize = 11;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    double spacing = 0;
    QStringList lines;
};

struct TReportTemplate {
    QString file; // path it was read from
    QString name;
    ReportKind kind = ReportKind::List;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margin = 15; // mm
    QString font;
    double fontSize = 10;
    QString header, footer;
    QStringList listFields; // List: default columns (aliases)
    // Label
    int columns = 3, rows = 8;
    double labelWidth = 70, labelHeight = 37, labelLeft = 0, labelTop = 0.5, hGap = 0, vGap = 0, padding = 4;
    QStringList labelLines;
    // Envelope
    std::vector<TReportBlock> blocks;
    QStringList sender;
};

// Reads a template. False with a message naming the file and what is wrong.
bool LoadReportTemplate(const QString &path, TReportTemplate &tpl, QString &error);
// The templates of a folder (*.ini, by file name) that read; the messages of those that do not.
std::vector<TReportTemplate> LoadReportTemplates(const QString &folder, QStringList *problems = nullptr);
QString ReportFolder(const QString &appPath);

// The caption names of a template's texts ({...}) that are neither data-set fields nor the page
// placeholders.
QStringList UnknownPlaceholders(const QString &text);

// The groups of the one-contact page: (group title, fields) in the field-name table's order of pages
// (InputClass) and fields (InputSort). Raises db::Error.
std::vector<std::pair<QString, std::vector<TPrintField>>> RecordGroups(db::Connection &conn);

} // namespace qv
