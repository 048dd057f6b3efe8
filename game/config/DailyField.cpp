/*
 * Builds a day's game by hashing the rules version, the date and the kinds of object into a seed,
 * then drawing size, targets, copies and field seed from one generator. The draws share that
 * generator's state, so their order is part of the result: adding, removing or moving one changes
 * what follows.
 */
#include "game/config/DailyField.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace com::tarnwick::varrow::config {
namespace {

struct Size {
    int32_t objects;
    float width, height;
};
// The field sizes of the shipped levels 8 to 20.
constexpr std::array<Size, 7> SIZES = {{{270, 12, 15}, {300, 12, 16}, {360, 13, 17}, {420, 14, 18},
                                        {480, 14, 18}, {540, 15, 19}, {600, 16, 20}}};

// A small generator of our own (splitmix64), so the draws never depend on the standard library's
// distributions or on the run's stream.
class Draw {
public:
    explicit Draw(uint64_t seed) : state(seed) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included, and hi must not be below lo.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }  // [lo, hi]

private:
    uint64_t state;
};

// Passing an earlier result as h continues that hash over more text.
uint64_t Fnv(const std::string& text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Rounds to the nearest 5 for times of zero or more: 28 becomes 30, and 27 becomes 25.
int32_t RoundTo5(float seconds) { return static_cast<int32_t>((seconds + 2.5f) / 5.0f) * 5; }

}  // namespace

GameInfo DailyField::Make(const DailyDate& date, const std::vector<std::string>& kinds) {
    if (kinds.empty()) throw std::invalid_argument("DailyField: no kinds of object to draw the day's targets from");
    uint64_t h = Fnv(std::string(RULES_VERSION) + "|" + date.Text() + "|");
    // Names and order both count, so adding, renaming or reordering a kind changes the field of
    // every date.
    for (const std::string& k : kinds) h = Fnv(k + ",", h);
    Draw draw(h);

    const Size size = SIZES[static_cast<size_t>(draw.Range(0, static_cast<int>(SIZES.size()) - 1))];
    // The cap keeps the pool from running empty, since each round below removes one kind.
    const int wanted = std::min(draw.Range(MIN_TARGETS, MAX_TARGETS), static_cast<int>(kinds.size()));
    std::vector<std::string> pool = kinds;
    std::vector<std::string> targets;
    IdCountMap counts;
    int copies = 0;
    for (int i = 0; i < wanted; ++i) {
        const size_t at = static_cast<size_t>(draw.Range(0, static_cast<int>(pool.size()) - 1));
        const int n = draw.Range(MIN_COPIES, MAX_COPIES);
        targets.push_back(pool[at]);
        counts.Add(pool[at], n);
        copies += n;
        // Removing the drawn kind keeps it from being picked again.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // About the shipped levels' pace: a level of 16 copies allows 270 s, 3 stars at 160 s left.
    const float time = 90.0f + 12.0f * static_cast<float>(copies);
    const int32_t gameTime = RoundTo5(time);
    // With 16 copies the time is 282 s, rounded to 280, and the star times become 30, 85 and 155.
    const std::array<int32_t, 3> stars = {RoundTo5(gameTime * 0.10f), RoundTo5(gameTime * 0.30f),
                                          RoundTo5(gameTime * 0.55f)};
    GameInfo info(GameMode::LevelMode, static_cast<float>(gameTime), size.objects, size.width, size.height, 0, targets,
                  counts, 0, stars);
    info.dailyDate = date.Text();
    info.dailySeed = static_cast<uint32_t>(draw.Next() >> 32);
    return info;
}

}  // namespace com::tarnwick::varrow::config
