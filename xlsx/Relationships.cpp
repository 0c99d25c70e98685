/*
 * Reads and writes relationship parts as an ordered list, finds entries by id or by type, and
 * hands out unused ids. It also maps between a relationship's target text and the package part
 * name it leads to. relativeTarget makes the text that resolveTarget turns back into the part
 * name, and folderOf is shared by both.
 */
#include "xlsx/Relationships.h"

#include <QString>

#include "xlsx/Error.h"
#include "xlsx/Packager.h"
#include "xlsx/XmlDom.h"
#include "xlsx/XmlScanner.h"

namespace xlsx {

// Only what follows the last slash is compared, so any namespace prefix matches:
// ".../relationships/worksheet" with kind "worksheet" is true. A type with no slash never matches.
bool isRelType(const std::string& type, const char* kind) {
    const size_t slash = type.rfind('/');
    return slash != std::string::npos && type.compare(slash + 1, std::string::npos, kind) == 0;
}

Relationships Relationships::parse(const std::string& xml, const std::string& part) {
    pugi::xml_document doc;
    dom::parse(doc, xml, part);
    Relationships rels;
    // Children other than Relationship elements are skipped. A missing Type or Target becomes an
    // empty string; only an empty Id is an error.
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || dom::localName(n) != "Relationship")
            continue;
        Relationship r;
        r.id = n.attribute("Id").value();
        r.type = n.attribute("Type").value();
        r.target = n.attribute("Target").value();
        r.external = std::string_view(n.attribute("TargetMode").value()) == "External";
        if (r.id.empty())
            throw Error(QStringLiteral("part %1 has a relationship without id").arg(QString::fromStdString(part)));
        rels.list_.push_back(std::move(r));
    }
    return rels;
}

std::string Relationships::toXml() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Entries come out in list order. TargetMode is written only for external targets.
    for (const Relationship& r : list_) {
        out += "<Relationship Id=\"";
        appendEscapedAttribute(out, r.id);
        out += "\" Type=\"";
        appendEscapedAttribute(out, r.type);
        out += "\" Target=\"";
        appendEscapedAttribute(out, r.target);
        out += r.external ? "\" TargetMode=\"External\"/>" : "\"/>";
    }
    out += "</Relationships>";
    return out;
}

const Relationship* Relationships::byId(const std::string& id) const {
    for (const Relationship& r : list_)
        if (r.id == id)
            return &r;
    return nullptr;
}

const Relationship* Relationships::firstOfType(const char* kind) const {
    for (const Relationship& r : list_)
        if (isRelType(r.type, kind))
            return &r;
    return nullptr;
}

// Starts at size + 1 and counts up past ids already taken: with rId1 and rId3 present, rId3 is
// tried first and is taken, so rId4 is returned.
std::string Relationships::add(const std::string& type, const std::string& target, bool external) {
    int n = int(list_.size()) + 1;
    std::string id;
    do {
        id = "rId" + std::to_string(n++);
    } while (byId(id));
    list_.push_back({id, type, target, external});
    return id;
}

void Relationships::remove(const std::string& id) {
    // Removes every entry with that id; an unknown id changes nothing.
    std::erase_if(list_, [&](const Relationship& r) { return r.id == id; });
}

std::string folderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and a name with no folder gets "_rels/" at
// the root.
std::string relsPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
    std::string path = target;
    // Targets are URIs: a few producers percent-encode or leave a fragment.
    if (const size_t hash = path.find('#'); hash != std::string::npos)
        path.erase(hash);
    // A leading slash makes the target package-absolute; otherwise it is joined to the source
    // part's folder.
    std::string combined = !path.empty() && path[0] == '/' ? path.substr(1) : folderOf(sourcePart) + path;
    std::vector<std::string> segments;
    size_t start = 0;
    // "<=" lets the segment after the final slash be read too. "xl/worksheets/" joined with
    // "../drawings/d1.xml" keeps xl, drops worksheets at "..", and ends as "xl/drawings/d1.xml".
    // "." and the empty segments left by doubled slashes are dropped.
    while (start <= combined.size()) {
        size_t slash = combined.find('/', start);
        if (slash == std::string::npos)
            slash = combined.size();
        const std::string seg = combined.substr(start, slash - start);
        if (seg == "..") {
            if (segments.empty())
                throw Error(QStringLiteral("a relationship of %1 points outside the package")
                                .arg(QString::fromStdString(sourcePart)));
            segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& s : segments) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    // The normalised name must still pass isSafePartName.
    if (!isSafePartName(out))
        throw Error(
            QStringLiteral("a relationship of %1 has an unsafe target").arg(QString::fromStdString(sourcePart)));
    return out;
}

// From "xl/worksheets/sheet1.xml" to "xl/drawings/d1.xml", the shared prefix is "xl/". One folder
// of the source is left, which gives "../drawings/d1.xml".
std::string relativeTarget(const std::string& sourcePart, const std::string& part) {
    const std::string from = folderOf(sourcePart);
    size_t common = 0;
    // Common folder prefix, whole segments only.
    for (size_t i = 0; i < from.size() && i < part.size() && from[i] == part[i]; ++i)
        if (from[i] == '/')
            common = i + 1;
    std::string out;
    for (size_t i = common; i < from.size(); ++i)
        if (from[i] == '/')
            out += "../";
    return out + part.substr(common);
}

}  // namespace xlsx
