#pragma once
// Formatting constants. Borders, line styles and weights take the
// spreadsheet application's own numeric constants, so code written against
// its automation interface ("border item 4, line style 1, weight 2") maps
// one to one.
#include <optional>

namespace xlsx {

// Which border lines a call sets on a range.
enum class BorderItem {
    Left = 1,    // the left line of every cell of the range
    Right = 2,   // the right line of every cell
    Top = 3,     // the top line of every cell
    Bottom = 4,  // the bottom line of every cell
    DiagonalDown = 5,
    DiagonalUp = 6,
    EdgeLeft = 7,  // the range's outer left edge only
    EdgeTop = 8,
    EdgeBottom = 9,
    EdgeRight = 10,
    InsideVertical = 11,    // lines between the range's columns
    InsideHorizontal = 12,  // lines between the range's rows
};

enum class LineStyle {
    None = -4142,
    Continuous = 1,
    Dash = -4115,
    Dot = -4118,
    Double = -4119,
    DashDot = 4,
    DashDotDot = 5,
    SlantDashDot = 13,
};

enum class BorderWeight {
    Hairline = 1,
    Thin = 2,
    Medium = 3,  // the automation constant is -4138; 3 is accepted as well
    Thick = 4,
};

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterAcrossSelection, Distributed };
enum class VAlign { Top, Center, Bottom, Justify, Distributed };

// From the automation constants (xlLeft = -4131, xlCenter = -4108, xlGeneral = 1, ...)
// or their small-number forms (horizontal 1 general to 7 centre across selection,
// vertical 1 top to 5 distributed); nullopt for a number that is none of them.
std::optional<BorderItem> borderItemFromConstant(int value);
std::optional<LineStyle> lineStyleFromConstant(int value);
std::optional<BorderWeight> borderWeightFromConstant(int value);  // -4138 and 3 → Medium
std::optional<HAlign> hAlignFromConstant(int value);
std::optional<VAlign> vAlignFromConstant(int value);

}  // namespace xlsx
