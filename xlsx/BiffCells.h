#pragma once
// What libfreexl does not tell of a legacy .xls workbook, read from its BIFF8
// records: each number with its cell format (so dates read by the same rules
// as .xlsx), booleans as booleans, error values, and which cells hold a
// formula (libfreexl gives such cells no value).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace xlsx {

struct BiffCell {
    enum class Kind : uint8_t { Number, Boolean, Error, Formula };
    uint16_t row = 0;     // 0-based
    uint16_t column = 0;  // 0-based
    uint16_t xf = 0;
    Kind kind = Kind::Number;
    double number = 0;    // the number; 1/0 for a boolean; the error code
};

struct BiffSheet {
    QString name;
    std::vector<BiffCell> cells;
};

struct BiffBook {
    bool date1904 = false;
    std::map<uint16_t, std::string> formats;  // custom number formats by id
    std::vector<uint16_t> xfFormats;          // number format id of each cell format
    std::vector<BiffSheet> sheets;            // worksheets, in workbook order
    // The number format code of cell format `xf` ("General" when unknown).
    std::string formatCode(uint16_t xf) const;
};

// Reads the workbook stream. Throws xlsx::Error for a workbook protected by
// a password or records that run past the stream.
BiffBook readBiffCells(const QByteArray& workbookStream);

// The text an error code stands for ("#DIV/0!").
const char* biffErrorText(uint8_t code);

}  // namespace xlsx
