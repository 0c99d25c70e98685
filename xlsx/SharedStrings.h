#pragma once
// The workbook's texts: one pool shared by all sheets (cells hold an index),
// read from and written to the shared-string part. Texts live in large
// blocks with an open-addressing index, a few bytes per text beyond the
// text itself, so a sheet of half a million distinct texts stays small.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xlsx {

class StringPool {
  public:
    StringPool() = default;
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // The index of `text` (UTF-8), added when new.
    uint32_t intern(std::string_view text);
    // A formatted text (runs with fonts); kept as its XML, never merged.
    uint32_t addRich(std::string_view text, std::string_view runsXml);

    std::string_view text(uint32_t index) const { return entries_[index]; }
    const std::string* runsXml(uint32_t index) const;
    size_t size() const { return entries_.size(); }

  private:
    std::string_view store(std::string_view text);
    void grow();

    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0, blockSize_ = 0;
    std::vector<std::string_view> entries_;
    std::vector<uint32_t> slots_;  // index + 1, 0 = free
    std::unordered_map<uint32_t, std::string> runs_;
};

// Reads a shared-string part into the pool; element i of the result is the
// pool index of the part's string i. `unprefixed` tells whether formatted
// runs may be kept as XML (they can only be re-emitted without a prefix).
std::vector<uint32_t> readSharedStrings(std::string_view xml, StringPool& pool);

// The part for the pool entries `used` (in that order); `references` is the
// number of cells pointing at them.
std::string writeSharedStrings(const StringPool& pool, const std::vector<uint32_t>& used, size_t references);

}  // namespace xlsx
