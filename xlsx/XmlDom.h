#pragma once
// Helpers for the small parts kept as pugixml documents (workbook, styles,
// relationships, the sheet outside its cell data). Producers differ in
// namespace prefixes ("x:sheetData" as well as "sheetData"), so lookups go
// by local name and new elements take their parent's prefix.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace xlsx::dom {

inline constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string_view localName(pugi::xml_node node);
std::string_view localName(pugi::xml_attribute attr);
std::string prefixOf(pugi::xml_node node);  // "x:" or ""
pugi::xml_node child(pugi::xml_node parent, std::string_view local);
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local);
// A new child with the parent's prefix, appended or placed before `before`.
pugi::xml_node appendChild(pugi::xml_node parent, std::string_view local);
pugi::xml_node insertChildBefore(pugi::xml_node parent, std::string_view local, pugi::xml_node before);
// The prefix bound to `ns` on the root ("r:"); declares `fallback` when none.
std::string namespacePrefix(pugi::xml_node root, const char* ns, const char* fallback);
// Places a new child `local` of the root where the part's schema orders it.
pugi::xml_node ensureOrderedChild(pugi::xml_node root, std::string_view local, const std::string_view* order,
                                  size_t orderSize);

// Parses `text` or throws xlsx::Error naming `part`.
void parse(pugi::xml_document& doc, const std::string& text, const std::string& part);
std::string serialize(const pugi::xml_document& doc);

}  // namespace xlsx::dom
