#include "audit/RowLinks.h"

#include <QHashFunctions>

#include <algorithm>

namespace audit {

size_t KeySet::slotOf(QByteArrayView key, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.offset < 0 || (s.hash == hash && QByteArrayView(bytes_.constData() + s.offset, s.length) == key))
            return i;
    }
}

bool KeySet::contains(QByteArrayView key) const {
    return !slots_.empty() && slots_[slotOf(key, qHash(key))].offset >= 0;
}

void KeySet::insert(QByteArrayView key) {
    if (size_t(count_ + 1) * 2 > slots_.size())
        grow();
    const size_t hash = qHash(key);
    Slot& s = slots_[slotOf(key, hash)];
    if (s.offset >= 0)
        return;
    s = {bytes_.size(), key.size(), hash};
    bytes_.append(key.data(), key.size());
    ++count_;
}

// Twice the slots, so at most half are ever used and a probe ends soon.
void KeySet::grow() {
    std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2));
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.offset < 0)
            continue;
        size_t i = s.hash & mask;
        while (slots_[i].offset >= 0)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace audit
