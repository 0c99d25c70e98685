#pragma once
// Skelvar's own workbook engine for Office Open XML spreadsheets (.xlsx),
// with legacy .xls (BIFF8) files readable through the same interface.
//
// Reading a catalogue:
//
//     xlsx::Workbook book = xlsx::Workbook::open(path);     // throws xlsx::Error
//     xlsx::Worksheet& sheet = book.sheet(u"tz_qiye"_s);      // or book.sheet(1)
//     for (int r = 1; r <= sheet.usedRowCount(); ++r)
//         QString name = sheet.text(r, 1);                    // "" when empty
//
// Filling a copy of a template:
//
//     xlsx::Workbook book = xlsx::Workbook::open(copyPath);
//     xlsx::Worksheet& s = book.activate(1);
//     s.setRowNumberFormat(10, u"@"_s);         // the row keeps leading zeros
//     s.setValue(10, 3, u"00123"_s);            // typed as a person would type it
//     s.setBorder(xlsx::Range::parse(u"A5:J9"_s), xlsx::BorderItem::Bottom,
//                 xlsx::LineStyle::Continuous, xlsx::BorderWeight::Thin);
//     if (!book.saved())
//         book.save();
//
// Rows and columns are counted from 1, as in the spreadsheet's own Cells(row, col).
// Every failure (unreadable file, unknown sheet, invalid name, a broken or
// hostile package) throws xlsx::Error with a message fit to show a person.
// Sheet references stay valid until that sheet is deleted or the workbook dies.
#include <QString>
#include <QStringList>
#include <memory>

#include "xlsx/Error.h"
#include "xlsx/Range.h"
#include "xlsx/Worksheet.h"

namespace xlsx {

class Workbook {
  public:
    // A new workbook with one empty sheet "Sheet1"; it has no file until saveAs.
    static Workbook create();
    // Opens an .xlsx workbook, or an .xls workbook read-only (values only).
    // The kind is recognised by the file's content, not its name.
    static Workbook open(const QString& path);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    QString path() const;     // empty for a workbook never saved
    bool isReadOnly() const;  // true for legacy .xls workbooks

    // Sheets, by 1-based position or by name (names compare case-insensitively).
    int sheetCount() const;
    Worksheet& sheet(int index);                // throws when out of range
    Worksheet& sheet(const QString& name);      // throws when no such sheet
    Worksheet* findSheet(const QString& name);  // nullptr when no such sheet
    int indexOf(const Worksheet& sheet) const;  // 1-based
    QStringList sheetNames() const;

    // The active sheet (the one the spreadsheet shows first when opened).
    Worksheet& activeSheet();
    Worksheet& activate(int index);
    Worksheet& activate(const QString& name);

    // Adds an empty sheet after the last one, named "SheetN" (first free N)
    // when no name is given. It becomes the active sheet.
    Worksheet& addSheet(const QString& name = {});
    // Removes the sheet at `index`; the last remaining sheet cannot be removed.
    void deleteSheet(int index);
    // Copies sheet `index` with its cells, styles, merged cells, column widths,
    // row heights, page set-up and pictures. The copy is placed after the
    // active sheet, named "<name> (2)" (first free number), and becomes active.
    Worksheet& copySheet(int index);

    // True when nothing changed since open or the last save.
    bool saved() const;
    // Writes the workbook back to its own file (throws for a new or .xls workbook).
    void save();
    // Writes to `path`, which becomes the workbook's file.
    void saveAs(const QString& path);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace xlsx
