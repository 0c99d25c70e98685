/*
 * Reads XML as a stream of Start, End and Text events directly from a string_view, with no tree,
 * and supplies the escaping helpers for reading and writing those parts. next() advances pos_
 * through the buffer. name_, text_, attributes_ and the stack_ of open names all point into that
 * buffer, so the document must outlive the scanner, and name_, text_ and attributes_ describe only
 * the current event. End tags must match the top of the stack exactly, prefix included.
 */
#include "xlsx/XmlScanner.h"

#include <QString>
#include <cstring>

#include "xlsx/Error.h"

namespace xlsx {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Anything but whitespace, quotes and tag delimiters counts as a name character; scanning just
// stops at the first delimiter.
bool isNameChar(char c) { return !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\''; }

// Writes one to four bytes by range; for example, 0xE9 gives C3 A9.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view localPart(std::string_view qualifiedName) {
    const size_t colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view XmlScanner::localName() const { return localPart(name_); }

// parseTag advances only a local cursor, so an error inside a start tag reports the offset of its
// '<'.
void XmlScanner::fail(const char* what) const {
    throw Error(QStringLiteral("文档格式错误（第 %1 字节）：%2").arg(pos_).arg(QString::fromUtf8(what)));
}

// This is a linear search where the first attribute with a matching local name wins, so "r:id" and
// "id" are not told apart.
std::string_view XmlScanner::attribute(std::string_view local, bool* found) const {
    for (const auto& [n, v] : attributes_) {
        if (localPart(n) == local) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return {};
}

XmlScanner::Event XmlScanner::next() {
    // parseTag set pendingEnd_ for a self-closing tag. This call reports its End without reading
    // input, keeping name() from the Start, and pops the stack.
    if (pendingEnd_) {
        pendingEnd_ = false;
        stack_.pop_back();
        attributes_.clear();
        return End;
    }
    // This is reset on every call, so only a Text that came from a CDATA section reports
    // isCData().
    cdata_ = false;
    while (pos_ < doc_.size()) {
        // Text runs to the next '<', so text broken by a comment or processing instruction arrives
        // as several Text events.
        if (doc_[pos_] != '<') {
            const size_t lt = doc_.find('<', pos_);
            const size_t end = lt == std::string_view::npos ? doc_.size() : lt;
            text_ = doc_.substr(pos_, end - pos_);
            pos_ = end;
            // Outside the root only whitespace and UTF-8 byte-order-mark bytes may appear, and
            // such text is skipped rather than reported.
            if (stack_.empty()) {
                for (char c : text_)
                    if (!isSpace(c) && c != '\xEF' && c != '\xBB' && c != '\xBF')
                        fail("根元素之外有文字");
                continue;
            }
            return Text;
        }
        tagBegin_ = pos_;
        // Most tags open an element: the markup that starts "<!", "<?" or
        // "</" is told apart by its second character before any comparison.
        const char second = pos_ + 1 < doc_.size() ? doc_[pos_ + 1] : '\0';
        if (second == '!' && doc_.compare(pos_, 4, "<!--") == 0) {
            const size_t e = doc_.find("-->", pos_ + 4);
            if (e == std::string_view::npos)
                fail("注释没有结束");
            pos_ = e + 3;
            continue;
        }
        // The body is returned raw without its delimiters and is allowed only inside an element.
        if (second == '!' && doc_.compare(pos_, 9, "<![CDATA[") == 0) {
            const size_t e = doc_.find("]]>", pos_ + 9);
            if (e == std::string_view::npos)
                fail("字符数据段没有结束");
            if (stack_.empty())
                fail("根元素之外有字符数据段");
            text_ = doc_.substr(pos_ + 9, e - pos_ - 9);
            pos_ = e + 3;
            cdata_ = true;
            return Text;
        }
        if (second == '?') {
            const size_t e = doc_.find("?>", pos_ + 2);
            if (e == std::string_view::npos)
                fail("处理指令没有结束");
            pos_ = e + 2;
            continue;
        }
        // Any other "<!" markup, such as a DOCTYPE, stops the scan.
        if (second == '!')
            fail("不接受文档类型声明");
        if (second == '/') {
            size_t p = pos_ + 2;
            const size_t b = p;
            while (p < doc_.size() && isNameChar(doc_[p]))
                ++p;
            name_ = doc_.substr(b, p - b);
            while (p < doc_.size() && isSpace(doc_[p]))
                ++p;
            if (p >= doc_.size() || doc_[p] != '>')
                fail("结束标记格式错误");
            pos_ = p + 1;
            tagEnd_ = pos_;
            // Names are compared as written, so "</x:row>" closes "<x:row>" but not "<row>".
            if (stack_.empty() || stack_.back() != name_)
                fail("结束标记与开始标记不匹配");
            stack_.pop_back();
            attributes_.clear();
            return End;
        }
        parseTag();
        return Start;
    }
    // An element still open at end of input is an error; input with no element at all simply
    // yields Eof.
    if (!stack_.empty())
        fail("文档意外结束");
    return Eof;
}

// pos_ and tagEnd_ are committed only after the whole tag has been read. Attribute values end at
// the next matching quote, so a '>' inside one does not end the tag, and values are stored raw.
void XmlScanner::parseTag() {
    size_t p = pos_ + 1;
    const size_t b = p;
    while (p < doc_.size() && isNameChar(doc_[p]))
        ++p;
    if (p == b)
        fail("开始标记格式错误");
    name_ = doc_.substr(b, p - b);
    attributes_.clear();
    for (;;) {
        while (p < doc_.size() && isSpace(doc_[p]))
            ++p;
        if (p >= doc_.size())
            fail("开始标记没有结束");
        if (doc_[p] == '>') {
            ++p;
            break;
        }
        if (doc_[p] == '/') {
            if (p + 1 >= doc_.size() || doc_[p + 1] != '>')
                fail("开始标记格式错误");
            p += 2;
            pendingEnd_ = true;
            break;
        }
        const size_t nb = p;
        while (p < doc_.size() && isNameChar(doc_[p]))
            ++p;
        if (p == nb)
            fail("属性格式错误");
        const std::string_view an = doc_.substr(nb, p - nb);
        while (p < doc_.size() && isSpace(doc_[p]))
            ++p;
        if (p >= doc_.size() || doc_[p] != '=')
            fail("属性没有值");
        ++p;
        while (p < doc_.size() && isSpace(doc_[p]))
            ++p;
        if (p >= doc_.size() || (doc_[p] != '"' && doc_[p] != '\''))
            fail("属性值没有加引号");
        const char q = doc_[p++];
        const size_t ve = doc_.find(q, p);
        if (ve == std::string_view::npos)
            fail("属性值没有结束");
        attributes_.emplace_back(an, doc_.substr(p, ve - p));
        p = ve + 1;
    }
    // The check runs before the push, so the deepest element accepted is at depth 257.
    if (stack_.size() > 256)
        fail("元素嵌套过深");
    pos_ = p;
    tagEnd_ = p;
    stack_.push_back(name_);
}

// For example, "a&lt;b" becomes "a<b". An '&' with no ';' within 12 bytes is copied as a literal
// '&', and scanning resumes right after it. Unknown entity names are copied verbatim with their
// ';'.
void appendUnescaped(std::string& out, std::string_view raw) {
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const size_t semi = raw.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view ent = raw.substr(amp + 1, semi - amp - 1);
        if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "amp")
            out += '&';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (!ent.empty() && ent[0] == '#') {
            // Both "&#65;" and "&#x41;" give 'A'. An empty reference ("&#;", "&#x;"), a bad digit,
            // zero, or a value above 0x10FFFF is copied back unchanged.
            unsigned long cp = 0;
            bool ok = ent.size() > 1;
            if (ok && (ent[1] == 'x' || ent[1] == 'X')) {
                ok = ent.size() > 2;
                for (size_t k = 2; ok && k < ent.size(); ++k) {
                    const int h = hexValue(ent[k]);
                    ok = h >= 0;
                    cp = cp * 16 + unsigned(h);
                }
            } else {
                for (size_t k = 1; ok && k < ent.size(); ++k) {
                    ok = ent[k] >= '0' && ent[k] <= '9';
                    cp = cp * 10 + unsigned(ent[k] - '0');
                }
            }
            if (ok && cp > 0 && cp <= 0x10FFFF)
                appendUtf8(out, cp);
            else
                out.append(raw.substr(amp, semi - amp + 1));
        } else {
            out.append(raw.substr(amp, semi - amp + 1));
        }
        i = semi + 1;
    }
}

// Text without "_x" is copied as is. Otherwise each '_', 'x', four hex digits and '_' become that
// code point in UTF-8: "_x000D_" gives a carriage return and "_x005F_" gives an underscore. Any
// other underscore passes through.
std::string decodeSpreadsheetEscapes(std::string_view text) {
    std::string out;
    if (text.find("_x") == std::string_view::npos) {
        out.assign(text);
        return out;
    }
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned cp = 0;
            bool ok = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                const int h = hexValue(text[k]);
                ok = ok && h >= 0;
                cp = cp * 16 + unsigned(h);
            }
            if (ok) {
                appendUtf8(out, cp);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

namespace {

// This is only called for bytes below 0x20, so the first two hex digits are always "00"; for
// example, 0x0D becomes "_x000D_".
void appendControlEscape(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += "_x00";
    out += hex[c >> 4];
    out += hex[c & 15];
    out += '_';
}

// "_x0041_" typed by a person must survive as itself: its underscore is escaped.
bool looksLikeEscape(std::string_view s, size_t i) {
    // This is the same pattern decodeSpreadsheetEscapes accepts.
    if (i + 6 >= s.size() || s[i + 1] != 'x' || s[i + 6] != '_')
        return false;
    for (size_t k = i + 2; k < i + 6; ++k)
        if (hexValue(s[k]) < 0)
            return false;
    return true;
}

}  // namespace

// Typed "_x0041_" is written as "_x005F_x0041_", which decodes back to "_x0041_". Tab and newline
// stay literal, while carriage return and other control bytes become escapes. Bytes from 0x80 up
// pass through, so UTF-8 sequences are kept.
void appendEscapedText(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '_':
                if (looksLikeEscape(text, i))
                    out += "_x005F_";
                else
                    out += '_';
                break;
            default:
                if ((c < 0x20 && c != '\t' && c != '\n'))
                    appendControlEscape(out, c);
                else
                    out += char(c);
        }
    }
}

// Tab, newline and carriage return become character references, because attribute-value
// normalization would turn literal ones into spaces. '"' becomes &quot;, so the value fits inside
// double quotes.
void appendEscapedAttribute(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                if (c < 0x20)
                    appendControlEscape(out, c);
                else
                    out += ch;
        }
    }
}

}  // namespace xlsx
