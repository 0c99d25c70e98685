#pragma once
// Relationship parts (_rels/*.rels): which part points at which.
#include <string>
#include <vector>

namespace xlsx {

namespace reltype {
inline constexpr const char* kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* kStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr const char* kTheme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr const char* kDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr const char* kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kCalcChain =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
inline constexpr const char* kPrinterSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings";
inline constexpr const char* kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
}  // namespace reltype

// True when `type` is the relationship type whose last segment is `kind`
// ("worksheet"), whichever namespace flavour the producer used.
bool isRelType(const std::string& type, const char* kind);

struct Relationship {
    std::string id, type, target;
    bool external = false;
};

class Relationships {
  public:
    // Parses a .rels part; throws xlsx::Error naming `part` when broken.
    static Relationships parse(const std::string& xml, const std::string& part);
    std::string toXml() const;

    const std::vector<Relationship>& all() const { return list_; }
    const Relationship* byId(const std::string& id) const;
    const Relationship* firstOfType(const char* kind) const;
    // Adds a relationship with a fresh id and returns the id.
    std::string add(const std::string& type, const std::string& target, bool external = false);
    void insert(const Relationship& r) { list_.push_back(r); }  // keeps its id
    void remove(const std::string& id);
    bool empty() const { return list_.empty(); }

  private:
    std::vector<Relationship> list_;
};

// Part names: "xl/worksheets/sheet1.xml" and its relationships
// "xl/worksheets/_rels/sheet1.xml.rels".
std::string relsPartOf(const std::string& part);
std::string folderOf(const std::string& part);  // "xl/worksheets/" ("" at the root)
// Resolves a target relative to the part holding the relationship; throws
// xlsx::Error when it leaves the package.
std::string resolveTarget(const std::string& sourcePart, const std::string& target);
// The target text that leads from `sourcePart` to `part`.
std::string relativeTarget(const std::string& sourcePart, const std::string& part);

}  // namespace xlsx
