/*
 * Draws every number from one generator created on first use, so reseeding affects all later
 * draws.
 */
#include "engine/platform/random.h"

namespace engine {

std::mt19937& randomEngine() {
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

void seedRandom(uint32_t seed) { randomEngine().seed(seed); }

int randomInt(int lo, int hi) {
    // The distribution requires lo <= hi, so an inverted range returns lo without drawing.
    if (hi < lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(randomEngine());
}

float random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(randomEngine()); }

float randomMinus1To1() { return random01() * 2.0f - 1.0f; }

}  // namespace engine
