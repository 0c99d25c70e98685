/*
 * Keeps a set of byte keys in two pieces. One byte block holds each key as a 4-byte length
 * followed by its bytes. An open-addressing table holds 8-byte slots with linear probing. A slot
 * stores its key's offset plus one, so 0 marks an empty slot, together with the key's 32-bit hash.
 * The key's bytes are compared only when the hashes match.
 */
#include "audit/RowLinks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "survey/KeyHash.h"

namespace audit {

namespace {

// Eight bytes at a time: the keys are short codes, hashed a few million
// times an audit.
quint32 hashOf(QByteArrayView key) {
    // Seeding with the length keeps keys apart that differ only by trailing zero bytes, since the
    // tail below is zero-padded.
    quint64 h = survey::keyHashSeed() ^ quint64(key.size());
    const char* p = key.data();
    qsizetype n = key.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word = 0;
        std::memcpy(&word, p, 8);
        h = survey::mixedBits(h ^ word);
    }
    quint64 tail = 0;
    // With n from 0 to 7, the tail is mixed in even when it is empty.
    std::memcpy(&tail, p, size_t(n));
    h = survey::mixedBits(h ^ tail);
    return quint32(h ^ (h >> 32));
}

}  // namespace

QByteArrayView KeySet::keyAt(quint32 at) const {
    const char* p = bytes_.constData() + (at - 1);
    quint32 length = 0;
    std::memcpy(&length, p, sizeof length);
    return QByteArrayView(p + sizeof length, length);
}

size_t KeySet::slotOf(QByteArrayView key, quint32 hash) const {
    const size_t mask = slots_.size() - 1;
    // Masking works because grow() only makes power-of-two sizes. The loop ends because at least
    // half the slots stay empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.at == 0 || (s.hash == hash && keyAt(s.at) == key))
            return i;
    }
}

// The emptiness test must come first: with no slots, the mask in slotOf would wrap to the largest
// size_t.
bool KeySet::contains(QByteArrayView key) const { return !slots_.empty() && slots_[slotOf(key, hashOf(key))].at != 0; }

void KeySet::insert(QByteArrayView key) {
    // The first insert grows 0 to 1024 slots. The insert made at count 512 sees 513*2 > 1024 and
    // grows to 2048.
    if (size_t(count_ + 1) * 2 > slots_.size())
        grow();
    const quint32 hash = hashOf(key);
    Slot& s = slots_[slotOf(key, hash)];
    if (s.at != 0)
        return;
    const quint32 length = quint32(key.size());
    // The stored offset plus one must still fit a quint32. The slot is left empty when this
    // throws.
    if (bytes_.size() + qsizetype(sizeof length) + key.size() >= qsizetype(std::numeric_limits<quint32>::max()))
        throw std::length_error("more owner keys than the audit can hold");
    s = {quint32(bytes_.size() + 1), hash};
    bytes_.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes_.append(key.data(), key.size());
    ++count_;
}

// Twice the slots, so at most half are ever used and a probe ends soon.
void KeySet::grow() {
    std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.at == 0)
            continue;
        size_t i = s.hash & mask;
        while (slots_[i].at != 0)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace audit
