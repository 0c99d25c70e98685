#pragma once
// How a sheet prints: orientation, scaling to a number of pages, and rows
// repeated at the top of every printed page (the workbook's print titles).
#include "xlsx/Worksheet.h"

namespace xlsx {

struct PrintLayout {
    bool landscape = false;
    int fitToWidth = 0;     // pages across; 0 = print at 100 %
    int fitToHeight = 0;    // pages down when fitting; 0 = as many as needed
    int titleFirstRow = 0;  // rows repeated on every page; 0 = none
    int titleLastRow = 0;
};

// Sets the layout on `sheet` of `book`; the sheet's other page settings stay.
void setPrintLayout(Workbook& book, Worksheet& sheet, const PrintLayout& layout);

// The layout as stored (fitToWidth 0 when the sheet is not fitted to pages).
PrintLayout printLayout(Workbook& book, const Worksheet& sheet);

}  // namespace xlsx
