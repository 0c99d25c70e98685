#pragma once
// The cells of a legacy .xls workbook (Excel 95 and 97–2003 record streams),
// read from the workbook stream of its compound file: texts from the shared
// string table or the cell, numbers with their cell format (so dates read by
// the same rules as .xlsx), booleans, error values and the cached results of
// formulas. The stream comes from elsewhere: every length and offset is
// checked, and damage ends the reading with an error, never a read outside
// the stream.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "xlsx/Error.h"

namespace xlsx {

struct BiffCell {
    enum class Kind : uint8_t { Number, Boolean, Error, String, Empty };
    uint16_t row = 0;     // 0-based
    uint16_t column = 0;  // 0-based
    uint16_t xf = 0;
    Kind kind = Kind::Number;
    bool formula = false;  // the value is a formula's cached result (Empty: none)
    double number = 0;     // the number; 1/0 for a boolean; the error code
    QString text;          // Kind::String
};

struct BiffSheet {
    QString name;
    std::vector<BiffCell> cells;  // in stream order; a later cell at the same place wins
};

struct BiffBook {
    bool date1904 = false;
    std::map<uint16_t, std::string> formats;  // custom number formats by id
    std::vector<uint16_t> xfFormats;          // number format id of each cell format
    std::vector<BiffSheet> sheets;            // worksheets, in workbook order
    // The number format code of cell format `xf` ("General" when unknown).
    std::string formatCode(uint16_t xf) const;
};

// A workbook protected by a password: its records cannot be read.
class BiffProtected : public Error {
  public:
    using Error::Error;
};

// Reads the workbook stream. Throws BiffProtected for a workbook protected by
// a password and xlsx::Error, whose message says in a few words what is
// wrong, for a damaged or unknown stream.
BiffBook readBiffCells(const QByteArray& workbookStream);

// The text an error code stands for ("#DIV/0!").
const char* biffErrorText(uint8_t code);

}  // namespace xlsx
