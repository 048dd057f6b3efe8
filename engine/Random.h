#pragma once
// The one shared random generator of the run. Seed it (--seed) and a game repeats draw for draw.
//
// The generator's position is (seed, draws since that seed): Seed(s) and then Skip(n) brings it
// back to exactly where it was, so a saved game can continue with the same draws.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // std::mt19937 that counts its draws (a standard random bit generator).
    class Engine {
    public:
        using result_type = std::mt19937::result_type;
        static constexpr result_type min() { return std::mt19937::min(); }
        static constexpr result_type max() { return std::mt19937::max(); }
        result_type operator()() {
            ++draws;
            return gen();
        }
        void seed(uint32_t s) {
            gen.seed(s);
            seedValue = s;
            draws = 0;
        }
        void discard(uint64_t n) {
            gen.discard(n);
            draws += n;
        }
        uint32_t Seed() const { return seedValue; }
        uint64_t Draws() const { return draws; }

    private:
        std::mt19937 gen{12345u};
        uint32_t seedValue = 12345u;
        uint64_t draws = 0;
    };

    static void Seed(uint32_t seed);
    // The seed last given (12345 before any) and the 32-bit draws made since.
    static uint32_t CurrentSeed();
    static uint64_t Draws();
    // Advances by n draws, as if they had been made.
    static void Skip(uint64_t n);
    // A float in [0, 1], both ends included (1.0 does occur: 2^-24 of draws).
    static float Value();
    // An int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // The underlying engine, for standard distributions and shuffles.
    static Engine& Generator();
};

}  // namespace engine
