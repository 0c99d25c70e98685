/*
 * Keeps a workbook's cell-format table as a parsed XML document and hands out format indexes for
 * cells. Styles::load parses a styles part and index() fills in any required list or default entry
 * that is missing, then caches the font, border and cell-format nodes and the custom number
 * formats. derive copies an existing cell format into a scratch document, applies a StyleChange to
 * it, and reuses an identical font, border or format entry if one exists or appends a new one. The
 * other queries read a format index back as a number format, a date or duration kind, or plain
 * font, alignment and border values.
 */
#include "xlsx/Styles.h"

#include <QString>
#include <algorithm>
#include <cstring>

#include "xlsx/Error.h"
#include "xlsx/XmlDom.h"

namespace xlsx {

namespace {

// Parsed by the constructor, so a new Styles starts with one font, the two fills, one border and
// one cell format, all at index 0.
const char* kDefaultStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset "
    "val=\"134\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
    "defaultPivotStyle=\"PivotStyleLight16\"/>"
    "</styleSheet>";

// Schema order of the style sheet's lists; ensureOrderedChild uses it to insert a missing list at
// a valid position.
constexpr std::string_view kSheetOrder[] = {"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                            "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
// Required order of a font's children; derive may append a child out of place, and reorderChildren
// puts it back before the font is compared and stored.
constexpr std::string_view kFontOrder[] = {"b",         "i",  "strike", "condense", "extend", "outline", "shadow", "u",
                                           "vertAlign", "sz", "color",  "name",     "family", "charset", "scheme"};
constexpr std::string_view kBorderOrder[] = {"start",  "left",     "end",      "right",     "top",
                                             "bottom", "diagonal", "vertical", "horizontal"};

struct Builtin {
    uint32_t id;
    const char* code;
};
// Built-in number format ids with their codes; numberFormatId looks up codes here before it
// creates a custom format, and builtinNumberFormat looks up ids.
const Builtin kBuiltins[] = {{0, "General"},
                             {1, "0"},
                             {2, "0.00"},
                             {3, "#,##0"},
                             {4, "#,##0.00"},
                             {9, "0%"},
                             {10, "0.00%"},
                             {11, "0.00E+00"},
                             {12, "# ?/?"},
                             {13,
                              "# ?"
                              "?/??"},
                             {14, "mm-dd-yy"},
                             {15, "d-mmm-yy"},
                             {16, "d-mmm"},
                             {17, "mmm-yy"},
                             {18, "h:mm AM/PM"},
                             {19, "h:mm:ss AM/PM"},
                             {20, "h:mm"},
                             {21, "h:mm:ss"},
                             {22, "m/d/yy h:mm"},
                             {37, "#,##0 ;(#,##0)"},
                             {38, "#,##0 ;[Red](#,##0)"},
                             {39, "#,##0.00;(#,##0.00)"},
                             {40, "#,##0.00;[Red](#,##0.00)"},
                             {45, "mm:ss"},
                             {46, "[h]:mm:ss"},
                             {47, "mmss.0"},
                             {48, "##0.0E+0"},
                             {49, "@"}};

// Serializes a node without indentation, giving the key findOrAdd uses to spot equal entries; the
// same attributes in a different order give a different key and so a separate entry.
std::string nodeXml(pugi::xml_node n) {
    struct W : pugi::xml_writer {
        std::string s;
        void write(const void* d, size_t z) override { s.append(static_cast<const char*>(d), z); }
    } w;
    n.print(w, "", pugi::format_raw);
    return w.s;
}

uint32_t attrIndex(pugi::xml_node n, const char* name) { return n.attribute(name).as_uint(0); }

// Puts the listed children first, in the given order, and leaves unlisted ones after them. For
// font children sz, b, name: name is moved to the front, then sz, then b, giving b, sz, name.
void reorderChildren(pugi::xml_node node, const std::string_view* order, size_t n) {
    // Walks the order from its last name back so that each prepend lands before the names that
    // must follow it.
    for (size_t i = n; i-- > 0;) {
        // Scans from the last child backwards; prepending same-named elements in that direction
        // keeps them in their original relative order.
        for (pugi::xml_node c = node.last_child(); c;) {
            pugi::xml_node prev = c.previous_sibling();
            if (c.type() == pugi::node_element && dom::localName(c) == order[i])
                node.prepend_move(c);
            c = prev;
        }
    }
}

// Maps an alignment to its attribute value; an unlisted value falls back to general.
const char* hName(HAlign h) {
    switch (h) {
        case HAlign::General:
            return "general";
        case HAlign::Left:
            return "left";
        case HAlign::Center:
            return "center";
        case HAlign::Right:
            return "right";
        case HAlign::Fill:
            return "fill";
        case HAlign::Justify:
            return "justify";
        case HAlign::CenterAcrossSelection:
            return "centerContinuous";
        case HAlign::Distributed:
            return "distributed";
    }
    return "general";
}

const char* vName(VAlign v) {
    switch (v) {
        case VAlign::Top:
            return "top";
        case VAlign::Center:
            return "center";
        case VAlign::Bottom:
            return "bottom";
        case VAlign::Justify:
            return "justify";
        case VAlign::Distributed:
            return "distributed";
    }
    return "bottom";
}

// Both diagonal sides map to the single diagonal element; derive tells them apart by the
// diagonalDown and diagonalUp flags.
const char* sideName(BorderSide s) {
    switch (s) {
        case BorderSide::Left:
            return "left";
        case BorderSide::Right:
            return "right";
        case BorderSide::Top:
            return "top";
        case BorderSide::Bottom:
            return "bottom";
        default:
            return "diagonal";
    }
}

// A null value removes the attribute; any other value creates it if missing and then sets it, so
// callers can pass nullptr for "leave at the default".
void setOrRemove(pugi::xml_node n, const char* name, const char* value) {
    if (!value) {
        n.remove_attribute(name);
        return;
    }
    if (!n.attribute(name))
        n.append_attribute(name);
    n.attribute(name) = value;
}

}  // namespace

// Returns nullptr for an id that is not in the built-in table, for example any custom id.
const char* builtinNumberFormat(uint32_t id) {
    for (const Builtin& b : kBuiltins)
        if (b.id == id)
            return b.code;
    return nullptr;
}

// Builds a cache key for derive from the fields that are set. Text fields end with a 0x1F
// separator so that neighbouring values cannot run together; bold true adds "B" and bold false
// adds "b", so "unset" and "false" give different keys.
std::string StyleChange::key() const {
    std::string k;
    if (numberFormat)
        k += "n" + *numberFormat + '\x1f';
    if (fontName)
        k += "f" + *fontName + '\x1f';
    if (fontSize)
        k += "s" + std::to_string(*fontSize) + '\x1f';
    if (bold)
        k += *bold ? "B" : "b";
    if (horizontal)
        k += "h" + std::to_string(int(*horizontal));
    if (vertical)
        k += "v" + std::to_string(int(*vertical));
    if (wrap)
        k += *wrap ? "W" : "w";
    for (const auto& [side, style] : borders)
        k += "|" + std::to_string(int(side)) + style;
    return k;
}

// Starts from the default style sheet, so every index query has at least entry 0 to fall back on.
Styles::Styles() { load(kDefaultStyles, "xl/styles.xml"); }

// Every cache refers to nodes of the previous document or to indexes taken from it, so all of them
// are cleared before index() rebuilds from the new one.
void Styles::load(const std::string& xml, const std::string& part) {
    doc_.reset();
    dom::parse(doc_, xml, part);
    customFormats_.clear();
    fontByXml_.clear();
    borderByXml_.clear();
    xfByXml_.clear();
    derived_.clear();
    index();
}

// Brings a parsed style sheet into a form the other methods rely on: the lists exist in schema
// order, each has a default entry at index 0, and the node vectors match the document's children.
void Styles::index() {
    pugi::xml_node root = doc_.document_element();
    constexpr size_t n = std::size(kSheetOrder);
    numFmts_ = dom::child(root, "numFmts");
    fonts_ = dom::ensureOrderedChild(root, "fonts", kSheetOrder, n);
    pugi::xml_node fills = dom::ensureOrderedChild(root, "fills", kSheetOrder, n);
    borders_ = dom::ensureOrderedChild(root, "borders", kSheetOrder, n);
    cellXfs_ = dom::ensureOrderedChild(root, "cellXfs", kSheetOrder, n);
    // Every list needs its default entry for index 0 to mean something.
    if (!dom::child(fonts_, "font")) {
        pugi::xml_node f = dom::appendChild(fonts_, "font");
        dom::appendChild(f, "sz").append_attribute("val") = "11";
        dom::appendChild(f, "name").append_attribute("val") = "宋体";
    }
    if (!dom::child(fills, "fill")) {
        dom::appendChild(dom::appendChild(fills, "fill"), "patternFill").append_attribute("patternType") = "none";
        dom::appendChild(dom::appendChild(fills, "fill"), "patternFill").append_attribute("patternType") = "gray125";
    }
    if (!dom::child(borders_, "border"))
        dom::appendChild(borders_, "border");
    // The named "Normal" style every cell format falls back on; some writers leave it out.
    pugi::xml_node styleXfs = dom::ensureOrderedChild(root, "cellStyleXfs", kSheetOrder, n);
    if (!dom::child(styleXfs, "xf")) {
        pugi::xml_node xf = dom::appendChild(styleXfs, "xf");
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
            xf.append_attribute(a) = "0";
        setOrRemove(styleXfs, "count", "1");
    }
    pugi::xml_node cellStyles = dom::ensureOrderedChild(root, "cellStyles", kSheetOrder, n);
    if (!dom::child(cellStyles, "cellStyle")) {
        pugi::xml_node cs = dom::appendChild(cellStyles, "cellStyle");
        cs.append_attribute("name") = "Normal";
        cs.append_attribute("xfId") = "0";
        cs.append_attribute("builtinId") = "0";
        setOrRemove(cellStyles, "count", "1");
    }
    if (!dom::child(cellXfs_, "xf")) {
        pugi::xml_node xf = dom::appendChild(cellXfs_, "xf");
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
            xf.append_attribute(a) = "0";
    }
    // The vectors hold the real list nodes in document order, so a vector position is the index
    // that cell formats refer to.
    fonts.clear();
    borders.clear();
    xfs_.clear();
    for (pugi::xml_node c = fonts_.first_child(); c; c = c.next_sibling())
        if (dom::localName(c) == "font")
            fonts.push_back(c);
    for (pugi::xml_node c = borders_.first_child(); c; c = c.next_sibling())
        if (dom::localName(c) == "border")
            borders.push_back(c);
    for (pugi::xml_node c = cellXfs_.first_child(); c; c = c.next_sibling())
        if (dom::localName(c) == "xf")
            xfs_.push_back(c);
    // Each count attribute is rewritten to the number of element children, because a loaded file's
    // count may not match what is now in the list.
    for (pugi::xml_node l : {fonts_, fills, borders_, cellXfs_}) {
        size_t count = 0;
        for (pugi::xml_node c = l.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                ++count;
        setOrRemove(l, "count", std::to_string(count).c_str());
    }
    // Without a numFmts list there are no custom formats; numberFormatId creates the list when it
    // first needs one.
    if (numFmts_)
        for (pugi::xml_node c = numFmts_.first_child(); c; c = c.next_sibling())
            if (dom::localName(c) == "numFmt")
                customFormats_[attrIndex(c, "numFmtId")] = c.attribute("formatCode").value();
}

std::string Styles::toXml() const { return dom::serialize(doc_); }

// Returns the id of a code: a built-in one first, then an existing custom one, and only then a new
// custom entry.
uint32_t Styles::numberFormatId(const std::string& code) {
    for (const Builtin& b : kBuiltins)
        if (code == b.code)
            return b.id;
    for (const auto& [id, c] : customFormats_)
        if (c == code)
            return id;
    // New custom ids start at 164, or one past the highest existing custom id; with customs 164
    // and 170 the new one gets 171.
    uint32_t id = 164;
    if (!customFormats_.empty())
        id = std::max(id, customFormats_.rbegin()->first + 1);
    if (!numFmts_)
        numFmts_ = dom::ensureOrderedChild(doc_.document_element(), "numFmts", kSheetOrder, std::size(kSheetOrder));
    pugi::xml_node f = dom::appendChild(numFmts_, "numFmt");
    f.append_attribute("numFmtId") = id;
    f.append_attribute("formatCode") = code.c_str();
    customFormats_[id] = code;
    // The count is the number of custom formats recorded, which is also the number of numFmt
    // entries this class has added or read.
    setOrRemove(numFmts_, "count", std::to_string(customFormats_.size()).c_str());
    return id;
}

// Returns the index of an entry equal to candidate in list, appending a copy of it if none is
// equal. The key map is filled from the existing nodes on first use; if two existing entries are
// equal, the lower index is kept.
uint32_t Styles::findOrAdd(pugi::xml_node list, std::vector<pugi::xml_node>& nodes,
                           std::unordered_map<std::string, uint32_t>& byXml, pugi::xml_node candidate) {
    if (byXml.empty())
        for (uint32_t i = 0; i < nodes.size(); ++i)
            byXml.emplace(nodeXml(nodes[i]), i);
    const std::string key = nodeXml(candidate);
    if (auto it = byXml.find(key); it != byXml.end())
        return it->second;
    // The copy goes into the real document, and its handle is kept so that the vector and the list
    // stay the same length.
    nodes.push_back(list.append_copy(candidate));
    const uint32_t index = uint32_t(nodes.size() - 1);
    byXml.emplace(key, index);
    setOrRemove(list, "count", std::to_string(nodes.size()).c_str());
    return index;
}

// Returns the index of a cell format equal to format xf with change applied. An out-of-range xf is
// treated as format 0. Results are cached per (xf, change key), so repeating a call adds nothing.
uint32_t Styles::derive(uint32_t xf, const StyleChange& change) {
    if (xf >= xfs_.size())
        xf = 0;
    const auto cacheKey = std::make_pair(xf, change.key());
    if (auto it = derived_.find(cacheKey); it != derived_.end())
        return it->second;

    // The scratch document holds the edited copies until findOrAdd decides whether they are new;
    // resetting it drops the previous call's nodes.
    scratch_.reset();
    pugi::xml_node x = scratch_.append_copy(xfs_[xf]);

    if (change.numberFormat) {
        setOrRemove(x, "numFmtId", std::to_string(numberFormatId(*change.numberFormat)).c_str());
        setOrRemove(x, "applyNumberFormat", "1");
    }
    // The font is edited on a copy and then matched against the font list, so cells that share the
    // old font keep it.
    if (change.fontName || change.fontSize || change.bold) {
        uint32_t fontId = attrIndex(x, "fontId");
        if (fontId >= fonts.size())
            fontId = 0;
        pugi::xml_node f = scratch_.append_copy(fonts[fontId]);
        auto element = [&](const char* local) {
            pugi::xml_node e = dom::child(f, local);
            return e ? e : dom::appendChild(f, local);
        };
        // The name element is looked up twice; it is created on the first lookup if missing, and
        // the old value is dropped before the new one is set.
        if (change.fontName) {
            element("name").remove_attribute("val");
            element("name").append_attribute("val") = change.fontName->c_str();
            // A theme scheme would override the name; family and charset belonged to the old font.
            for (const char* gone : {"scheme", "family", "charset"})
                if (pugi::xml_node e = dom::child(f, gone))
                    f.remove_child(e);
        }
        if (change.fontSize) {
            element("sz").remove_attribute("val");
            char buf[32];
            // The size is written with %g, so 11.0 becomes "11" and 10.5 stays "10.5".
            std::snprintf(buf, sizeof buf, "%g", *change.fontSize);
            element("sz").append_attribute("val") = buf;
        }
        if (change.bold) {
            if (pugi::xml_node b = dom::child(f, "b"))
                f.remove_child(b);
            if (*change.bold)
                element("b");
        }
        // Reordered before matching, so a font built here matches an existing one whose children
        // are in schema order.
        reorderChildren(f, kFontOrder, std::size(kFontOrder));
        const uint32_t id = findOrAdd(fonts_, fonts, fontByXml_, f);
        setOrRemove(x, "fontId", std::to_string(id).c_str());
        setOrRemove(x, "applyFont", "1");
    }
    if (change.horizontal || change.vertical || change.wrap) {
        pugi::xml_node a = dom::child(x, "alignment");
        // A new alignment element goes before any other child of the format, keeping the format
        // element's namespace prefix.
        if (!a)
            a = x.first_child() ? x.insert_child_before((dom::prefixOf(x) + "alignment").c_str(), x.first_child())
                                : dom::appendChild(x, "alignment");
        // The default values (general horizontal, bottom vertical, no wrap) are removed rather
        // than written out.
        if (change.horizontal)
            setOrRemove(a, "horizontal", *change.horizontal == HAlign::General ? nullptr : hName(*change.horizontal));
        if (change.vertical)
            setOrRemove(a, "vertical", *change.vertical == VAlign::Bottom ? nullptr : vName(*change.vertical));
        if (change.wrap)
            setOrRemove(a, "wrapText", *change.wrap ? "1" : nullptr);
        setOrRemove(x, "applyAlignment", "1");
    }
    if (!change.borders.empty()) {
        uint32_t borderId = attrIndex(x, "borderId");
        if (borderId >= borders.size())
            borderId = 0;
        pugi::xml_node b = scratch_.append_copy(borders[borderId]);
        // All five side elements are made present first, so that sideName always finds an element
        // to edit.
        for (const char* side : {"left", "right", "top", "bottom", "diagonal"})
            if (!dom::child(b, side))
                dom::appendChild(b, side);
        for (const auto& [side, style] : change.borders) {
            pugi::xml_node e = dom::child(b, sideName(side));
            // Both diagonals share one line style. Clearing one diagonal while the other flag is
            // still set keeps the shared style; only the flag is dropped.
            if (side == BorderSide::DiagonalDown || side == BorderSide::DiagonalUp) {
                const char* flag = side == BorderSide::DiagonalDown ? "diagonalDown" : "diagonalUp";
                setOrRemove(b, flag, style.empty() ? nullptr : "1");
                if (style.empty() && (b.attribute("diagonalDown") || b.attribute("diagonalUp")))
                    continue;
            }
            // A side is cleared before its new style is written, so its old color cannot stay with
            // the new line.
            while (e.first_child())
                e.remove_child(e.first_child());
            e.remove_attribute("style");
            if (!style.empty()) {
                e.append_attribute("style") = style.c_str();
                dom::appendChild(e, "color").append_attribute("indexed") = "64";
            }
        }
        reorderChildren(b, kBorderOrder, std::size(kBorderOrder));
        const uint32_t id = findOrAdd(borders_, borders, borderByXml_, b);
        setOrRemove(x, "borderId", std::to_string(id).c_str());
        setOrRemove(x, "applyBorder", "1");
    }
    // The edited format is matched last, after its fontId and borderId point to the final entries.
    const uint32_t result = findOrAdd(cellXfs_, xfs_, xfByXml_, x);
    derived_.emplace(cacheKey, result);
    return result;
}

// Gives a custom code first, then a built-in one, and "General" for an unknown id or an
// out-of-range format.
std::string Styles::numberFormatCode(uint32_t xf) const {
    if (xf >= xfs_.size())
        return "General";
    const uint32_t id = attrIndex(xfs_[xf], "numFmtId");
    if (auto it = customFormats_.find(id); it != customFormats_.end())
        return it->second;
    if (const char* b = builtinNumberFormat(id))
        return b;
    return "General";
}

// Text means built-in id 49 or a custom format whose code is exactly "@".
bool Styles::isTextFormat(uint32_t xf) const {
    if (xf >= xfs_.size())
        return false;
    const uint32_t id = attrIndex(xfs_[xf], "numFmtId");
    if (id == 49)
        return true;
    auto it = customFormats_.find(id);
    return it != customFormats_.end() && it->second == "@";
}

namespace {

// What a format code shows a number as. Quoted text, escaped characters and
// bracketed parts ([Red], [$-409]) are not date parts; a bracketed [h], [mm]
// or [ss] is an elapsed time, which runs past 24 hours and has no date.
ValueForm formOfCode(const std::string& code) {
    // Letters y, m, d, h or s outside quotes, escapes and brackets mark a date. For example,
    // "yyyy-mm-dd" is a date, while "0.00" and "[Red]0" are numbers.
    bool quoted = false, date = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\\')
            ++i;
        else if (c == '[') {
            // An unclosed bracket ends the scan, and the date letters seen so far decide.
            const size_t close = code.find(']', i);
            if (close == std::string::npos)
                break;
            const std::string inside = code.substr(i + 1, close - i - 1);
            // A bracket holding only h, m or s letters, such as [h] in "[h]:mm:ss", makes the
            // whole code a duration, whatever else it holds.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string::npos)
                return ValueForm::Duration;
            i = close;
        } else if (c == ';')
            break;  // the first section decides
        else if (std::strchr("ymdhsYMDHS", c))
            date = true;
    }
    return date ? ValueForm::Date : ValueForm::Number;
}

}  // namespace

// Built-in id 46 is a duration, the listed built-in ranges are dates, a custom id is classified
// from its code, and anything else, including an out-of-range format, is a number.
ValueForm Styles::valueForm(uint32_t xf) const {
    if (xf >= xfs_.size())
        return ValueForm::Number;
    const uint32_t id = attrIndex(xfs_[xf], "numFmtId");
    if (id == 46)
        return ValueForm::Duration;
    // Ids 45 and 47 are minute and second formats without bracketed hours, and are counted as
    // dates, not durations.
    if ((id >= 14 && id <= 22) || id == 45 || id == 47 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return ValueForm::Date;
    auto it = customFormats_.find(id);
    return it == customFormats_.end() ? ValueForm::Number : formOfCode(it->second);
}

bool Styles::isDateFormat(uint32_t xf) const { return valueForm(xf) == ValueForm::Date; }

// Reads a format back as plain values; an out-of-range format is read as format 0. A missing
// attribute gives an empty string, zero or false, and a font or border id past its list leaves
// those fields at their defaults.
Styles::Info Styles::info(uint32_t xf) const {
    Info info;
    if (xf >= xfs_.size())
        xf = 0;
    const pugi::xml_node x = xfs_[xf];
    uint32_t fontId = attrIndex(x, "fontId");
    if (fontId < fonts.size()) {
        info.fontName = dom::child(fonts[fontId], "name").attribute("val").value();
        info.fontSize = dom::child(fonts[fontId], "sz").attribute("val").as_double();
        info.bold = bool(dom::child(fonts[fontId], "b"));
    }
    if (pugi::xml_node a = dom::child(x, "alignment")) {
        info.horizontal = a.attribute("horizontal").value();
        info.vertical = a.attribute("vertical").value();
        info.wrap = a.attribute("wrapText").as_bool();
    }
    uint32_t borderId = attrIndex(x, "borderId");
    if (borderId < borders.size()) {
        const pugi::xml_node b = borders[borderId];
        info.left = dom::child(b, "left").attribute("style").value();
        info.right = dom::child(b, "right").attribute("style").value();
        info.top = dom::child(b, "top").attribute("style").value();
        info.bottom = dom::child(b, "bottom").attribute("style").value();
    }
    return info;
}

// Turns a line style and weight into the border style name derive stores. None gives an empty
// string, which derive treats as clearing the side. Medium and Thick pick the medium dashed
// variants, and a hairline dot becomes "hair".
std::string Styles::lineStyleName(LineStyle style, BorderWeight weight) {
    const bool medium = weight == BorderWeight::Medium || weight == BorderWeight::Thick;
    switch (style) {
        case LineStyle::None:
            return "";
        case LineStyle::Continuous:
            switch (weight) {
                case BorderWeight::Hairline:
                    return "hair";
                case BorderWeight::Thin:
                    return "thin";
                case BorderWeight::Medium:
                    return "medium";
                case BorderWeight::Thick:
                    return "thick";
            }
            return "thin";
        case LineStyle::Dash:
            return medium ? "mediumDashed" : "dashed";
        case LineStyle::Dot:
            return weight == BorderWeight::Hairline ? "hair" : "dotted";
        case LineStyle::Double:
            return "double";
        case LineStyle::DashDot:
            return medium ? "mediumDashDot" : "dashDot";
        case LineStyle::DashDotDot:
            return medium ? "mediumDashDotDot" : "dashDotDot";
        case LineStyle::SlantDashDot:
            return "slantDashDot";
    }
    return "thin";
}

}  // namespace xlsx
