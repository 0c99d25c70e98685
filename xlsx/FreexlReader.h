#pragma once
// libfreexl reads legacy .xls workbooks, and crashes on some damaged ones
// (a double free, a wild read). It therefore runs in a child process of its
// own: a file that brings it down is reported as damaged, and the program
// goes on.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace xlsx {

struct FreexlCell {
    uint32_t row = 0;     // 0-based
    uint16_t column = 0;  // 0-based
    int type = 0;         // FREEXL_CELL_*
    double number = 0;    // FREEXL_CELL_INT and _DOUBLE
    std::string text;     // the text kinds (texts, and dates as libfreexl writes them)
};

struct FreexlSheet {
    std::string name;
    std::vector<FreexlCell> cells;  // by row, then column
};

struct FreexlBook {
    std::vector<FreexlSheet> sheets;
};

// Every value libfreexl reads from `path`; `file` names it in messages.
// Throws xlsx::Error for an unreadable, protected, too large or damaged file.
FreexlBook readWithFreexl(const QString& path, const QString& file);

}  // namespace xlsx
