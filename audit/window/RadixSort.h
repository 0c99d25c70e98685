#pragma once
// Stable sorts of millions of list positions by small integer keys. Each
// position is packed with its key into one 64-bit word and the words are
// sorted by the key's 11-bit digits, lowest first: every pass streams
// through one array and writes to at most 2048 places at once, so a sort of
// ten million rows costs a few sequential passes, where 16-bit digits
// scattered to 65,536 places and missed the cache on nearly every write.
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace audit {

namespace radix {

inline constexpr int kDigitBits = 11;
inline constexpr size_t kBuckets = size_t(1) << kDigitBits;
inline constexpr quint64 kDigitMask = kBuckets - 1;

// The sort's working arrays, kept by the caller from one sort to the next:
// a new array of 80 MB for ten million rows costs tens of thousands of
// page faults, more than a pass over it.
struct Scratch {
    std::vector<quint64> words, other;
};

inline int bitsOf(quint64 highest) { return int(std::bit_width(highest)); }

// `items` sorted by the key of each (at most 32 bits) into `sorted`,
// keeping the order of equal ones: each item is packed with its key into
// one word, the words sorted by the key's digits, lowest first.
template <typename KeyOf>
void sortBy32(const std::vector<quint32>& items, std::vector<quint32>& sorted, KeyOf keyOf, quint32 highest,
              Scratch& scratch) {
    const size_t n = items.size();
    const int passes = (bitsOf(highest) + kDigitBits - 1) / kDigitBits;
    std::vector<quint64>& words = scratch.words;
    words.resize(n);
    // Every pass's counts while packing.
    std::vector<std::array<size_t, kBuckets>> counts = std::vector<std::array<size_t, kBuckets>>(size_t(passes));
    for (auto& c : counts)
        c.fill(0);
    for (size_t i = 0; i < n; ++i) {
        const quint32 key = keyOf(items[i]);
        words[i] = (quint64(key) << 32) | items[i];
        for (int p = 0; p < passes; ++p)
            ++counts[size_t(p)][(key >> (p * kDigitBits)) & kDigitMask];
    }
    for (int p = 0; p < passes; ++p) {
        std::array<size_t, kBuckets>& start = counts[size_t(p)];
        // A digit all keys share moves nothing.
        if (std::find(start.begin(), start.end(), n) != start.end())
            continue;
        size_t sum = 0;
        for (size_t& c : start) {
            const size_t here = c;
            c = sum;
            sum += here;
        }
        scratch.other.resize(n);
        const int shift = 32 + p * kDigitBits;
        quint64* to = scratch.other.data();
        for (const quint64 w : words)
            to[start[(w >> shift) & kDigitMask]++] = w;
        words.swap(scratch.other);
    }
    sorted.resize(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = quint32(words[i]);
}

}  // namespace radix

// `items` (positions in the store) sorted by the key of each into
// `sorted`, keeping the order of equal ones; no key is above `highest`.
template <typename KeyOf>
void stableSortBy(const std::vector<quint32>& items, std::vector<quint32>& sorted, KeyOf keyOf, quint64 highest,
                  radix::Scratch& scratch) {
    if (highest <= 0xffffffffu) {
        radix::sortBy32(items, sorted, [&](quint32 i) { return quint32(keyOf(i)); }, quint32(highest), scratch);
        return;
    }
    // The low half first, then the high half: a stable sort keeps the
    // first among equal high halves.
    std::vector<quint32> byLow;
    radix::sortBy32(items, byLow, [&](quint32 i) { return quint32(keyOf(i)); }, 0xffffffffu, scratch);
    radix::sortBy32(byLow, sorted, [&](quint32 i) { return quint32(quint64(keyOf(i)) >> 32); }, quint32(highest >> 32),
                    scratch);
}

}  // namespace audit
