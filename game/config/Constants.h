#pragma once
// The game's fixed numbers and names.
#include <cstdint>

namespace com::tarnwick::varrow::config {

class Constants {
public:
    Constants() = default;

    static constexpr int32_t CLASSIC_ID_COUNT = 5;        // target kinds drawn in classic mode
    static constexpr int32_t CLASSIC_OBJECT_AMOUNT = 800;  // objects on a classic field
    static constexpr int32_t CLASSIC_WIDTH = 18;           // world units
    static constexpr int32_t CLASSIC_HEIGHT = 23;          // world units
    static constexpr int32_t TIMED_ID_COUNT = 5;           // target kinds per timed batch
    static constexpr int32_t TIMED_OBJECT_AMOUNT = 600;    // objects on a timed field
    static constexpr int32_t TIMED_WIDTH = 18;             // world units
    static constexpr int32_t TIMED_HEIGHT = 23;            // world units
    static constexpr float TIMED_GAME_TIME = 15.0f;        // seconds on the clock at a timed start
    // A relaxed game is a classic-sized field at the player's pace; its win pays a small fixed
    // amount, so it never pays better than the timed modes.
    static constexpr int32_t RELAXED_ID_COUNT = CLASSIC_ID_COUNT;
    static constexpr int32_t RELAXED_OBJECT_AMOUNT = CLASSIC_OBJECT_AMOUNT;
    static constexpr int32_t RELAXED_WIDTH = CLASSIC_WIDTH;
    static constexpr int32_t RELAXED_HEIGHT = CLASSIC_HEIGHT;
    static constexpr int32_t RELAXED_COINS = 50;
    // Preference key of the moment from which the menu's coin gift is offered again.
    static constexpr const char* MONEY_REWARD_AD_TITLE = "MoneyRewardAdDateTime";
    // Placement with which the menu asks for its coin-gift advert and recognises its reward.
    static constexpr const char* MONEY_REWARD_AD = "getMeSomeMoneyAd";
    static constexpr float TOUCH_THRESHOLD = 20.0f;     // largest finger travel of a tap, pixels
    static constexpr float CIRCLE_CAST_RADIUS = 0.1f;   // radius of the tap's hit test, world units
};

}  // namespace com::tarnwick::varrow::config
