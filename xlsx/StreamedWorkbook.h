#pragma once
// A workbook written as its rows are made, for sheets too large to hold:
// each sheet's XML is produced row by row while the zip file deflates it,
// so memory stays the same whether a sheet has ten rows or a million. It
// writes values and a bold heading row only (no formats, merges or
// pictures: Workbook does those, in memory).
//
//     xlsx::StreamedSheet sheet;
//     sheet.name = u"错误"_s;
//     sheet.columnWidths = {8, 30};
//     int n = 0;
//     sheet.nextRow = [&](xlsx::StreamedRow& row) {
//         if (n == rows.size()) return false;
//         row.text(rows[n].name);
//         row.number(rows[n++].count);
//         return true;
//     };
//     xlsx::writeStreamedWorkbook(path, {sheet});   // throws xlsx::Error
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <string>

namespace xlsx {

// The rows of a sheet hold at most this many rows (the heading included).
inline constexpr int kSheetRowLimit = 1048576;

// The cells of one row, from column A on.
class StreamedRow {
  public:
    void text(QStringView text);
    // UTF-8 text, as a text cell (escaped here).
    void text(const QByteArray& utf8);
    // A number no cell can hold (infinite, NaN) is written as an empty text.
    void number(double value);
    void empty();  // skips a column

    // Used by the writer.
    void begin(std::string* out, int row, bool bold);
    void end();

  private:
    void cellStart(const char* type);
    std::string* out_ = nullptr;
    int row_ = 0;
    int column_ = 0;
    bool bold_ = false;
};

struct StreamedSheet {
    QString name;
    QList<double> columnWidths;  // in characters, from column A
    // The first row is a heading: bold, frozen, repeated on every printed
    // page and the range of an autofilter.
    bool heading = true;
    // Printed on A4 landscape, as wide as one page.
    bool landscapeOnePageWide = true;
    // Fills the next row; false when the sheet has no more rows. Called
    // while the file is written, at most kSheetRowLimit times.
    std::function<bool(StreamedRow& row)> nextRow;
};

// Writes the sheets in order (the first active) at `path`, completely or
// not at all: an existing file stays as it was on a failure. Throws
// xlsx::Error, also for more rows than a sheet holds or an invalid name.
void writeStreamedWorkbook(const QString& path, const QList<StreamedSheet>& sheets);

}  // namespace xlsx
