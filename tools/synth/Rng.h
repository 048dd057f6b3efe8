#pragma once
// Deterministic random numbers for the synthesiser: SplitMix64, identical on every platform, so
// a build always writes the same audio.
#include <cstdint>

namespace synth {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Value() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Value(); }
    /// Uniform integer in [0, n); n must be positive.
    int Below(int n) { return static_cast<int>(Value() * n); }
    bool Chance(double p) { return Value() < p; }
    /// White noise sample in [-1, 1).
    float Noise() { return static_cast<float>(Value() * 2.0 - 1.0); }

private:
    std::uint64_t state;
};

}  // namespace synth
