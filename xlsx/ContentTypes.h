/*
 * Holds the media types a package declares, as one map keyed by lower-case extension and one keyed
 * by part name, together with the fixed type strings of the spreadsheet, drawing and package parts
 * the engine reads and writes.
 */
#pragma once
// [Content_Types].xml: the media type of every part, by extension (Default)
// or by part name (Override).
#include <map>
#include <string>
#include <vector>

namespace xlsx {

namespace ctype {
inline constexpr const char* kWorkbook = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr const char* kWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char* kSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* kDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr const char* kTheme = "application/vnd.openxmlformats-officedocument.theme+xml";
inline constexpr const char* kCore = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* kApp = "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char* kRels = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char* kPrinterSettings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings";
}  // namespace ctype

class ContentTypes {
  public:
    ContentTypes();  // rels and xml defaults
    static ContentTypes parse(const std::string& xml);
    std::string toXml(const std::vector<std::string>& parts) const;  // overrides only for these parts

    std::string typeOf(const std::string& part) const;  // "" when unknown
    // The key is stored as given; typeOf tries it exactly and then ignoring case.
    void setOverride(const std::string& part, const std::string& type) { overrides_[part] = type; }
    // The key is stored as given while typeOf looks up the lower-cased extension, so only a
    // lower-case key is found there.
    void setDefault(const std::string& extension, const std::string& type) { defaults_[extension] = type; }
    // Erases only an exact key match, unlike the case-insensitive fallback in typeOf.
    void removeOverride(const std::string& part) { overrides_.erase(part); }
    bool hasOverride(const std::string& part) const { return overrides_.count(part) != 0; }

  private:
    std::map<std::string, std::string> defaults_;   // lower-case extension → type
    std::map<std::string, std::string> overrides_;  // part name without leading '/' → type
};

}  // namespace xlsx
