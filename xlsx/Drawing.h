#pragma once
// Drawing parts: pictures anchored to cells. The functions are declared in
// BookModel.h with the rest of the model; this header names the part's
// fixed texts.
namespace xlsx::drawing {
inline constexpr const char* kSpreadsheetDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr const char* kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr long long kEmuPerPoint = 12700;
}  // namespace xlsx::drawing
