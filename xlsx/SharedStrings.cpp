/*
 * StringPool copies each text into 1 MiB blocks and keeps a view per index. intern finds equal
 * texts through a linear-probing table whose slots hold index + 1. addRich appends formatted texts
 * outside that table, along with their run XML. readSharedStrings fills the pool from a
 * shared-string part and returns the pool index of each of its entries. writeSharedStrings emits
 * chosen entries, writing rich ones from their stored XML.
 */
#include "xlsx/SharedStrings.h"

#include <cstring>

#include "xlsx/XmlScanner.h"

namespace xlsx {

namespace {
uint64_t hashOf(std::string_view s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

std::string_view StringPool::store(std::string_view text) {
    // An empty text takes no block space; its entry is an empty view.
    if (text.empty())
        return {};
    // A text that doesn't fit in the rest of the block opens a new block at least as large as the
    // text. The rest of the old block is left unused, and blocks never move, so earlier views stay
    // valid.
    if (blocks_.empty() || blockUsed_ + text.size() > blockSize_) {
        blockSize_ = std::max<size_t>(size_t(1) << 20, text.size());
        blocks_.push_back(std::make_unique<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, text.data(), text.size());
    blockUsed_ += text.size();
    return {at, text.size()};
}

void StringPool::grow() {
    std::vector<uint32_t> old = std::move(slots_);
    // Sizes stay powers of two, 1024 and then doubling, so "& mask" picks a slot. Rich entries are
    // left out, so intern never returns them.
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (const uint32_t s : old) {
        if (!s || runs_.count(s - 1))
            continue;
        size_t i = hashOf(entries_[s - 1]) & mask;
        while (slots_[i])
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

uint32_t StringPool::intern(std::string_view text) {
    // Keeps the table at most half full, with rich entries counted. With 1024 slots and 512
    // entries, (512 + 1) * 2 = 1026, so the table doubles before the next entry is added.
    if ((entries_.size() + 1) * 2 > slots_.size())
        grow();
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(text) & mask;
    // Probes from the hashed slot to the first free one. An equal text returns its existing index;
    // otherwise the new entry takes that free slot.
    while (const uint32_t s = slots_[i]) {
        if (entries_[s - 1] == text)
            return s - 1;
        i = (i + 1) & mask;
    }
    entries_.push_back(store(text));
    slots_[i] = uint32_t(entries_.size());
    return uint32_t(entries_.size() - 1);
}

uint32_t StringPool::addRich(std::string_view text, std::string_view runsXml) {
    entries_.push_back(store(text));
    const uint32_t index = uint32_t(entries_.size() - 1);
    runs_.emplace(index, std::string(runsXml));
    return index;
}

const std::string* StringPool::runsXml(uint32_t index) const {
    if (runs_.empty())
        return nullptr;
    auto it = runs_.find(index);
    return it == runs_.end() ? nullptr : &it->second;
}

std::vector<uint32_t> readSharedStrings(std::string_view xml, StringPool& pool) {
    std::vector<uint32_t> result;
    XmlScanner sc(xml);
    std::string text;
    bool rootPrefixed = false;
    bool inSi = false, inT = false, hasRuns = false;
    int phoneticDepth = 0;
    size_t siContentBegin = 0;
    for (;;) {
        const XmlScanner::Event e = sc.next();
        if (e == XmlScanner::Eof)
            break;
        if (e == XmlScanner::Start) {
            const std::string_view ln = sc.localName();
            if (sc.depth() == 1) {
                rootPrefixed = sc.name() != ln;
                // The reservation is capped at 4 << 20 entries, so a large uniqueCount cannot
                // force a huge allocation up front.
                if (const std::string_view n = sc.attribute("uniqueCount"); !n.empty())
                    result.reserve(std::min<size_t>(std::strtoul(std::string(n).c_str(), nullptr, 10), 4u << 20));
            } else if (ln == "si" && sc.depth() == 2) {
                inSi = true;
                hasRuns = false;
                text.clear();
                // The runs XML is everything between the end of the opening si tag and the start
                // of its closing tag.
                siContentBegin = sc.tagEnd();
            } else if (inSi && ln == "rPh") {
                ++phoneticDepth;  // phonetic guides are not part of the value
            } else if (inSi && ln == "r") {
                hasRuns = true;
            } else if (inSi && ln == "t" && phoneticDepth == 0) {
                inT = true;
            }
        } else if (e == XmlScanner::End) {
            const std::string_view ln = sc.localName();
            if (ln == "t") {
                inT = false;
            } else if (ln == "rPh" && inSi) {
                --phoneticDepth;
            } else if (ln == "si" && sc.depth() == 1) {
                inSi = false;
                const std::string value = decodeSpreadsheetEscapes(text);
                // Runs are kept verbatim only under an unprefixed root, because they are written
                // back inside an unprefixed si. Otherwise only the joined text is kept.
                if (hasRuns && !rootPrefixed)
                    result.push_back(pool.addRich(value, xml.substr(siContentBegin, sc.tagBegin() - siContentBegin)));
                else
                    result.push_back(pool.intern(value));
            }
        } else if (e == XmlScanner::Text && inT) {
            // CDATA is taken as it is, and other text is unescaped. The spreadsheet's own escapes
            // are decoded once, over the joined text of all t elements, when the si closes.
            if (sc.isCData())
                text.append(sc.rawText());
            else
                appendUnescaped(text, sc.rawText());
        }
    }
    return result;
}

std::string writeSharedStrings(const StringPool& pool, const std::vector<uint32_t>& used, size_t references) {
    std::string out;
    size_t bytes = 0;
    for (const uint32_t i : used)
        bytes += pool.text(i).size();
    out.reserve(bytes + used.size() * 24 + 256);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
    out += std::to_string(references);
    out += "\" uniqueCount=\"";
    out += std::to_string(used.size());
    out += "\">";
    for (const uint32_t i : used) {
        if (const std::string* runs = pool.runsXml(i)) {
            out += "<si>";
            out += *runs;
            out += "</si>";
            continue;
        }
        const std::string_view t = pool.text(i);
        // Leading or trailing spaces, newlines or tabs get xml:space="preserve", so readers keep
        // them.
        const bool keepBlanks = !t.empty() && (t.front() == ' ' || t.back() == ' ' || t.front() == '\n' ||
                                               t.back() == '\n' || t.front() == '\t' || t.back() == '\t');
        out += keepBlanks ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendEscapedText(out, t);
        out += "</t></si>";
    }
    out += "</sst>";
    return out;
}

}  // namespace xlsx
