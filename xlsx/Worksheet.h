#pragma once
// One sheet of a workbook: its cells, their formats, merged cells and
// pictures. Obtained from xlsx::Workbook (see Workbook.h for usage).
#include <QByteArray>
#include <QString>
#include <QList>
#include <memory>

#include "xlsx/Format.h"
#include "xlsx/Range.h"

namespace xlsx {

struct SheetImpl;
class Workbook;

// A rectangle on the sheet in points, measured from the sheet's top-left corner.
struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
};

class Worksheet {
  public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    QString name() const;
    // Renames the sheet; throws for an empty, too long (over 31), duplicate
    // name or one with any of : \ / ? * [ ].
    void setName(const QString& name);

    // --- Reading ---------------------------------------------------------
    // Rows from the first to the last row holding a value or a format
    // (the spreadsheet's UsedRange.Rows.Count); 0 for an empty sheet.
    int usedRowCount() const;
    int firstUsedRow() const;    // 0 for an empty sheet
    int lastUsedRow() const;     // 0 for an empty sheet
    int lastUsedColumn() const;  // 0 for an empty sheet
    // Walking the cells that hold a value or a formula, skipping everything
    // else: a format reaching the sheet's last row or column (a whole row or
    // column styled, an empty formatted cell) counts in the used range above,
    // and a loop up to it would visit a million empty rows. Cost follows the
    // rows the file holds, not their numbers.
    //
    //     for (int r = sheet.nextValueRow(0); r; r = sheet.nextValueRow(r))
    //         for (int c = sheet.nextValueColumn(r, 0); c; c = sheet.nextValueColumn(r, c))
    //             use(sheet.text(r, c));
    //
    // The first row after `row` holding a value or a formula; 0 when none.
    int nextValueRow(int row) const;
    // The first column after `column` in `row` holding a value or a formula; 0 when none.
    int nextValueColumn(int row, int column) const;
    // The cell's value as text: "" when empty, numbers in their shortest
    // form (up to 15 significant digits), "TRUE"/"FALSE", the cached value of
    // a formula, the error text ("#N/A").
    QString text(int row, int column) const;
    bool isNumber(int row, int column) const;  // holds a number (or a number-valued formula)
    bool isEmpty(int row, int column) const;
    // Holds a formula. Its result is the cell's value; a file that does not
    // carry the result (a legacy .xls, a tool that never calculates) leaves
    // the cell empty.
    bool hasFormula(int row, int column) const;

    // --- Writing ---------------------------------------------------------
    // Writes the text the way typing it into the cell does: a text that reads
    // as a number ("42", "-3.5", "00123", "1e3") is stored as a number, unless
    // the cell's number format (or else its row's, or else its column's) is
    // text "@", which keeps the text as typed with its leading zeros. Texts
    // with more than 15 significant digits stay text, since a number would
    // lose digits. An empty text clears the value and keeps the format.
    void setValue(int row, int column, const QString& text);
    // A text beyond the cell's 32,767 characters keeps its first 32,767.
    void setText(int row, int column, const QString& text);  // always text
    // A number no cell can hold (infinite, NaN) becomes the error value #NUM!.
    void setNumber(int row, int column, double value);
    void clear(int row, int column);  // value only

    // --- Formatting (each keeps the other formats of the cells touched) ---
    // Number format of every cell of the range ("@", "0.0000", "yyyy-mm-dd").
    void setNumberFormat(const Range& range, const QString& format);
    // Number format of a whole row: its present cells and cells written later.
    void setRowNumberFormat(int row, const QString& format);
    QString numberFormat(int row, int column) const;  // effective format; "General" by default

    void setRowHeight(int row, double points);
    void setRowHeight(const Range& rows, double points);  // every row of the range
    double rowHeight(int row) const;                      // points
    // Width in characters of the default font's digit, as the spreadsheet shows it.
    void setColumnWidth(int column, double characters);
    double columnWidth(int column) const;

    void setFont(const Range& range, const QString& name, double size);
    void setFontName(const Range& range, const QString& name);
    void setFontSize(const Range& range, double size);
    void setBold(const Range& range, bool bold);
    void setAlignment(const Range& range, HAlign horizontal, VAlign vertical);
    void setHorizontalAlignment(const Range& range, HAlign horizontal);
    void setVerticalAlignment(const Range& range, VAlign vertical);
    void setWrapText(const Range& range, bool wrap);
    void setBorder(const Range& range, BorderItem item, LineStyle style, BorderWeight weight);

    // Merges the range (its top-left cell keeps the value). Throws when it
    // overlaps an existing merged range.
    void merge(const Range& range);
    QList<Range> mergedRanges() const;

    // --- Geometry and pictures -------------------------------------------
    // The area the cells of the range cover, in points.
    Rect area(const Range& range) const;
    // Inserts a PNG or JPEG picture file at the given place and size in points.
    void insertPicture(const QString& file, const Rect& place);
    // The same from the picture's bytes, for pictures made in memory.
    void insertPicture(const QByteArray& picture, const Rect& place);
    int pictureCount() const;

    SheetImpl& impl() { return *impl_; }
    const SheetImpl& impl() const { return *impl_; }

  private:
    // Typing rules when `asTyped`: a text that reads as a number becomes one
    // unless the cell's format is text.
    void write(int row, int column, const QString& text, bool asTyped);
    friend class Workbook;
    friend struct SheetImpl;
    explicit Worksheet(std::unique_ptr<SheetImpl> impl);
    std::unique_ptr<SheetImpl> impl_;
};

}  // namespace xlsx
