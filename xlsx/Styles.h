#pragma once
// The styles part: number formats, fonts, fills, borders and the cell
// formats (xf) that combine them. A cell holds an xf index; changing one
// aspect of a cell derives a new xf from its present one, so the other
// aspects stay as they were.
#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/Format.h"

namespace xlsx {

// How a format shows a number: as a number, a date-time, or an elapsed time.
enum class ValueForm { Number, Date, Duration };

enum class BorderSide { Left, Right, Top, Bottom, DiagonalDown, DiagonalUp };

// One change to a cell format; unset members are left alone. Every member
// starts empty ({}), so a change names only the attributes it sets.
struct StyleChange {
    std::optional<std::string> numberFormat{};
    std::optional<std::string> fontName{};
    std::optional<double> fontSize{};
    std::optional<bool> bold{};
    std::optional<HAlign> horizontal{};
    std::optional<VAlign> vertical{};
    std::optional<bool> wrap{};
    // Border lines to set: side → OOXML style name ("thin"; "" removes the line).
    std::vector<std::pair<BorderSide, std::string>> borders{};

    // A key that tells changes apart, for caching derived formats.
    std::string key() const;
};

class Styles {
  public:
    // A fresh styles part with the default font.
    Styles();
    void load(const std::string& xml, const std::string& part);
    std::string toXml() const;

    uint32_t xfCount() const { return uint32_t(xfs_.size()); }
    // The format derived from `xf` by `change` (an existing equal one when there is one).
    uint32_t derive(uint32_t xf, const StyleChange& change);

    std::string numberFormatCode(uint32_t xf) const;  // "General" by default
    bool isTextFormat(uint32_t xf) const;             // "@"
    bool isDateFormat(uint32_t xf) const;
    ValueForm valueForm(uint32_t xf) const;

    // Description of a format for tests and checks: font name/size/bold, alignment, border styles.
    struct Info {
        std::string fontName;
        double fontSize = 0;
        bool bold = false;
        std::string horizontal, vertical;  // OOXML names, "" when unset
        bool wrap = false;
        std::string left, right, top, bottom;  // OOXML line style names, "" when none
    };
    Info info(uint32_t xf) const;

    // OOXML line style for the automation's line style and weight.
    static std::string lineStyleName(LineStyle style, BorderWeight weight);

  private:
    void index();
    uint32_t numberFormatId(const std::string& code);
    uint32_t findOrAdd(pugi::xml_node list, std::vector<pugi::xml_node>& nodes,
                       std::unordered_map<std::string, uint32_t>& byXml, pugi::xml_node candidate);

    pugi::xml_document doc_;
    pugi::xml_node numFmts_, fonts_, borders_, cellXfs_;
    std::vector<pugi::xml_node> fonts, borders, xfs_;
    std::map<uint32_t, std::string> customFormats_;  // numFmtId → code
    std::unordered_map<std::string, uint32_t> fontByXml_, borderByXml_, xfByXml_;
    std::map<std::pair<uint32_t, std::string>, uint32_t> derived_;
    pugi::xml_document scratch_;
};

// Built-in number format codes by id ("0.00" for 2, "@" for 49).
const char* builtinNumberFormat(uint32_t id);

}  // namespace xlsx
