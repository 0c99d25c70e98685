/*
 * Draws one seed per process from the system generator on first call.
 */
#include "survey/KeyHash.h"

#include <QRandomGenerator>

namespace survey {

quint64 keyHashSeed() {
    static const quint64 seed = QRandomGenerator::system()->generate64();
    return seed;
}

}  // namespace survey
