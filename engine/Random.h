#pragma once
// The one shared random generator of the run. Seed it (--seed) and a game repeats draw for draw.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // A float in [0, 1], both ends included (1.0 does occur: 2^-24 of draws).
    static float Value();
    // An int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // The underlying engine, for standard distributions and shuffles.
    static std::mt19937& Generator();
};

}  // namespace engine
