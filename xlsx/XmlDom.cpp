/*
 * Lets parts written with or without a namespace prefix be handled alike. Lookups compare only the
 * text after the first colon, and new elements copy their parent's prefix. parse loads a part and
 * turns failures into xlsx::Error, the helpers find, add or order children, and serialize writes
 * the document back as compact UTF-8. namespacePrefix is the only helper here that adds
 * attributes, declaring an xmlns binding on the root when needed.
 */
#include "xlsx/XmlDom.h"

#include <QString>
#include <cstring>

#include "xlsx/Error.h"

namespace xlsx::dom {

namespace {
// Splits at the first colon, so "x:sheetData" gives "sheetData" and an unprefixed name comes back
// whole.
std::string_view localOf(const char* qname) {
    const char* colon = std::strchr(qname, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(qname);
}
}  // namespace

std::string_view localName(pugi::xml_node node) { return localOf(node.name()); }
std::string_view localName(pugi::xml_attribute attr) { return localOf(attr.name()); }

// Keeps the colon ("x:sheetData" gives "x:"), so the result can be prepended to a local name
// directly; an unprefixed node gives "".
std::string prefixOf(pugi::xml_node node) {
    const std::string_view n = node.name();
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

// The first element child in document order wins; text and comment nodes are skipped, and a null
// node means none matched.
pugi::xml_node child(pugi::xml_node parent, std::string_view local) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == local)
            return c;
    return {};
}

// The first match in written order wins, so when both "r:id" and "id" are present the earlier one
// is returned.
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localName(a) == local) {
            const std::string_view n = a.name();
            // "r:id" and "id" both answer "id"; namespace declarations never do.
            if (n.starts_with("xmlns"))
                continue;
            return a;
        }
    return {};
}

// For example, "cols" under "x:worksheet" becomes "x:cols".
pugi::xml_node appendChild(pugi::xml_node parent, std::string_view local) {
    return parent.append_child((prefixOf(parent) + std::string(local)).c_str());
}

// A null `before` falls back to appending, so a failed lookup can be passed directly.
pugi::xml_node insertChildBefore(pugi::xml_node parent, std::string_view local, pugi::xml_node before) {
    const std::string name = prefixOf(parent) + std::string(local);
    return before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
}

// Only the root's own attributes are searched. With fallback "r" and xmlns:r already bound
// elsewhere, xmlns:r1, xmlns:r2 and so on are tried until one is free, and that prefix is
// returned.
std::string namespacePrefix(pugi::xml_node root, const char* ns, const char* fallback) {
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = a.name();
        if (n.starts_with("xmlns:") && std::strcmp(a.value(), ns) == 0)
            return std::string(n.substr(6)) + ":";
    }
    std::string decl = std::string("xmlns:") + fallback;
    // The fallback prefix may be bound to something else already.
    int k = 1;
    while (root.attribute(decl.c_str()))
        decl = std::string("xmlns:") + fallback + std::to_string(k++);
    root.append_attribute(decl.c_str()) = ns;
    return decl.substr(6) + ":";
}

// `rank` is the position of `local` in `order`, or orderSize when absent. With order {a, b, c, d}
// and local b, the new element goes before the first existing c or d. It is appended when `local`
// is unlisted or no later sibling exists.
pugi::xml_node ensureOrderedChild(pugi::xml_node root, std::string_view local, const std::string_view* order,
                                  size_t orderSize) {
    if (pugi::xml_node existing = child(root, local))
        return existing;
    size_t rank = orderSize;
    for (size_t i = 0; i < orderSize; ++i)
        if (order[i] == local)
            rank = i;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = localName(c);
        for (size_t i = rank + 1; i < orderSize; ++i)
            if (order[i] == n)
                return insertChildBefore(root, local, c);
    }
    return appendChild(root, local);
}

// parse_ws_pcdata_single keeps a whitespace-only text node that is an element's only child, so a
// value made only of spaces survives. r.offset is a byte offset into `text`.
void parse(pugi::xml_document& doc, const std::string& text, const std::string& part) {
    const pugi::xml_parse_result r = doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!r)
        throw Error(QStringLiteral("部件 %1 的格式错误（第 %2 字节）[%3]")
                        .arg(QString::fromStdString(part))
                        .arg(r.offset)
                        .arg(QString::fromLatin1(r.description())));
    if (!doc.document_element())
        throw Error(QStringLiteral("部件 %1 没有内容").arg(QString::fromStdString(part)));
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_doctype)
            throw Error(QStringLiteral("部件 %1 含有文档类型声明，不予读取").arg(QString::fromStdString(part)));
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
}  // namespace

// The declaration is written by hand and pugixml's own is suppressed, so every part gets the same
// standalone header; format_raw adds no indentation.
std::string serialize(const pugi::xml_document& doc) {
    StringWriter w;
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
}

}  // namespace xlsx::dom
