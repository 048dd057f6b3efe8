/*
 * Sends every call to one mt19937 engine held in a function-local static, so all draws made here
 * move the same replayable position.
 */
#include "engine/Random.h"

namespace engine {
namespace {
Random::Engine& Gen() {
    static Random::Engine gen;
    return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) { Gen().seed(seed); }
uint32_t Random::CurrentSeed() { return Gen().Seed(); }
uint64_t Random::Draws() { return Gen().Draws(); }
void Random::Skip(uint64_t n) { Gen().discard(n); }
Random::Engine& Random::Generator() { return Gen(); }

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps gives every float of the grid, 0 and 1 included.
    const uint32_t bits = Gen()() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range makes no draw, so the sequence stays where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(maxExclusive - minInclusive);
    // The distribution may reject a value and draw again, so one call can advance Draws() by more
    // than one.
    std::uniform_int_distribution<uint32_t> dist(0, span - 1);
    return minInclusive + static_cast<int>(dist(Gen()));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
