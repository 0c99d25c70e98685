#pragma once
// Hashing row keys for the sets the audit and the imports keep in memory:
// splitmix64's finaliser, and one random seed per process, so that keys a
// sender chose cannot be made to collide.
#include <QtGlobal>

namespace survey {

inline quint64 mixedBits(quint64 x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Drawn once per process.
quint64 keyHashSeed();

}  // namespace survey
