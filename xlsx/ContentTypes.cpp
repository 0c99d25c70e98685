/*
 * Reads and writes [Content_Types].xml. parse fills the defaults and overrides maps from Default
 * and Override elements, typeOf looks an override up by part name before falling back to the
 * default for the part's extension, and toXml writes every default but only the overrides of the
 * parts it is given, in their order. Part names are kept without a leading slash and extensions in
 * lower case.
 */
#include "xlsx/ContentTypes.h"

#include <QString>
#include <algorithm>

#include "xlsx/XmlDom.h"
#include "xlsx/XmlScanner.h"

namespace xlsx {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
// Only a dot in the last path segment counts: "xl/media/image1.PNG" gives "png", "_rels/.rels"
// gives "rels", "xl.d/file" gives "".
std::string extensionOf(const std::string& part) {
    const size_t dot = part.rfind('.');
    const size_t slash = part.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return lower(part.substr(dot + 1));
}
}  // namespace

ContentTypes::ContentTypes() {
    defaults_["rels"] = ctype::kRels;
    defaults_["xml"] = "application/xml";
}

ContentTypes ContentTypes::parse(const std::string& xml) {
    pugi::xml_document doc;
    dom::parse(doc, xml, "[Content_Types].xml");
    ContentTypes types;
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (dom::localName(n) == "Default")
            types.defaults_[lower(n.attribute("Extension").value())] = n.attribute("ContentType").value();
        else if (dom::localName(n) == "Override") {
            std::string part = n.attribute("PartName").value();
            // The leading slash is dropped so keys match part names as the rest of the engine
            // writes them.
            if (!part.empty() && part[0] == '/')
                part.erase(0, 1);
            types.overrides_[part] = n.attribute("ContentType").value();
        }
    }
    return types;
}

std::string ContentTypes::typeOf(const std::string& part) const {
    if (auto it = overrides_.find(part); it != overrides_.end())
        return it->second;
    // Part names compare case-insensitively in a package.
    for (const auto& [name, type] : overrides_)
        if (lower(name) == lower(part))
            return type;
    if (auto it = defaults_.find(extensionOf(part)); it != defaults_.end())
        return it->second;
    return {};
}

std::string ContentTypes::toXml(const std::vector<std::string>& parts) const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    for (const auto& [ext, type] : defaults_) {
        out += "<Default Extension=\"";
        appendEscapedAttribute(out, ext);
        out += "\" ContentType=\"";
        appendEscapedAttribute(out, type);
        out += "\"/>";
    }
    // Overrides are written only for listed parts and in their order, so an override whose part is
    // not listed is left out of the output.
    for (const std::string& part : parts) {
        auto it = overrides_.find(part);
        if (it == overrides_.end())
            continue;
        out += "<Override PartName=\"/";
        appendEscapedAttribute(out, part);
        out += "\" ContentType=\"";
        appendEscapedAttribute(out, it->second);
        out += "\"/>";
    }
    out += "</Types>";
    return out;
}

}  // namespace xlsx
