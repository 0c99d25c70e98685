#pragma once
// A small pull parser for the two parts that can be huge (sheet data and the
// shared-string table), where a DOM would cost several hundred bytes per
// cell. It checks that tags nest properly and refuses document type
// declarations, so entity tricks cannot blow up memory.
#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

class XmlScanner {
  public:
    enum Event { Start, End, Text, Eof };

    explicit XmlScanner(std::string_view document) : doc_(document) {}

    // The next event; throws xlsx::Error for malformed XML. A self-closing
    // element gives Start and then End.
    Event next();

    std::string_view name() const { return name_; }   // as written, with any prefix
    std::string_view localName() const;               // without the prefix
    int depth() const { return int(stack_.size()); }  // the root element is at depth 1 inside it
    // Raw attribute value (entities not yet decoded); `found` tells absent from empty.
    std::string_view attribute(std::string_view localName, bool* found = nullptr) const;
    // Text of a Text event; already decoded when `cdata` (CDATA is literal).
    std::string_view rawText() const { return text_; }
    bool isCData() const { return cdata_; }
    // Byte offsets of the current tag in the document: [tagBegin, tagEnd).
    size_t tagBegin() const { return tagBegin_; }
    size_t tagEnd() const { return tagEnd_; }

  private:
    [[noreturn]] void fail(const char* what) const;
    void parseTag();

    std::string_view doc_;
    size_t pos_ = 0;
    std::string_view name_, text_;
    bool cdata_ = false;
    bool pendingEnd_ = false;
    size_t tagBegin_ = 0, tagEnd_ = 0;
    std::vector<std::string_view> stack_;
    std::vector<std::pair<std::string_view, std::string_view>> attributes_;
};

// Decodes the five named entities and numeric character references.
void appendUnescaped(std::string& out, std::string_view raw);
inline std::string unescaped(std::string_view raw) {
    std::string s;
    appendUnescaped(s, raw);
    return s;
}
// Decodes the spreadsheet's own escapes of control characters ("_x000D_").
std::string decodeSpreadsheetEscapes(std::string_view text);

// Writing: text content and attribute values, with characters XML 1.0 cannot
// carry written as the spreadsheet's "_xHHHH_" escapes.
void appendEscapedText(std::string& out, std::string_view text);
void appendEscapedAttribute(std::string& out, std::string_view text);
std::string_view localPart(std::string_view qualifiedName);

}  // namespace xlsx
