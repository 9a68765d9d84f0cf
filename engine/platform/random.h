// The shared random engine. Screens draw from it; tests seed it so a run repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

std::mt19937& randomEngine();
void seedRandom(uint32_t seed);
// Uniform integer in [lo, hi].
int randomInt(int lo, int hi);
// Uniform float in [0, 1).
float random01();
// Uniform float in [-1, 1).
float randomMinus1To1();

}  // namespace engine
