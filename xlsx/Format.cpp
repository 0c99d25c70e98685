/*
 * Maps the integer constants a macro passes for border items, line styles, border weights and
 * alignment to the engine's enums, returning nullopt for any value not listed.
 */
#include "xlsx/Format.h"

namespace xlsx {

std::optional<BorderItem> borderItemFromConstant(int value) {
    // The integer becomes the BorderItem enumerator with that same value.
    if (value >= 1 && value <= 12)
        return BorderItem(value);
    return std::nullopt;
}

std::optional<LineStyle> lineStyleFromConstant(int value) {
    switch (value) {
        case -4142:
            return LineStyle::None;
        case 1:
            return LineStyle::Continuous;
        case -4115:
            return LineStyle::Dash;
        case -4118:
            return LineStyle::Dot;
        case -4119:
            return LineStyle::Double;
        case 4:
            return LineStyle::DashDot;
        case 5:
            return LineStyle::DashDotDot;
        case 13:
            return LineStyle::SlantDashDot;
        default:
            return std::nullopt;
    }
}

std::optional<BorderWeight> borderWeightFromConstant(int value) {
    switch (value) {
        case 1:
            return BorderWeight::Hairline;
        case 2:
            return BorderWeight::Thin;
        case 3:
        // Medium is reached both by 3 and by -4138.
        case -4138:
            return BorderWeight::Medium;
        case 4:
            return BorderWeight::Thick;
        default:
            return std::nullopt;
    }
}

// Besides the named constants, older macros and recorded code set alignment
// with the small numbers 1-7 (horizontal) and 1-5 (vertical); both forms occur
// in the same code, so both are understood.
std::optional<HAlign> hAlignFromConstant(int value) {
    switch (value) {
        // The small numbers are handled first, then the named constants; Left, for example, comes
        // from both 2 and -4131.
        case 1:
            return HAlign::General;
        case 2:
            return HAlign::Left;
        case 3:
            return HAlign::Center;
        case 4:
            return HAlign::Right;
        case 6:
            return HAlign::Justify;
        case -4131:
            return HAlign::Left;
        case -4108:
            return HAlign::Center;
        case -4152:
            return HAlign::Right;
        // Fill and CenterAcrossSelection have only their small-number forms here.
        case 5:
            return HAlign::Fill;
        case -4130:
            return HAlign::Justify;
        case 7:
            return HAlign::CenterAcrossSelection;
        case -4117:
            return HAlign::Distributed;
        default:
            return std::nullopt;
    }
}

std::optional<VAlign> vAlignFromConstant(int value) {
    // Vertical alignment accepts 1 to 5 as well as the named constants, each pair giving the same
    // value.
    switch (value) {
        case 1:
            return VAlign::Top;
        case 2:
            return VAlign::Center;
        case 3:
            return VAlign::Bottom;
        case 4:
            return VAlign::Justify;
        case 5:
            return VAlign::Distributed;
        case -4160:
            return VAlign::Top;
        case -4108:
            return VAlign::Center;
        case -4107:
            return VAlign::Bottom;
        case -4130:
            return VAlign::Justify;
        case -4117:
            return VAlign::Distributed;
        default:
            return std::nullopt;
    }
}

}  // namespace xlsx
