#pragma once
// A short banner at the top of the screen for each achievement a game has just won ("Achievement
// unlocked" and its name), one after another, over the end popups. Runs on unscaled time, so it
// plays out whatever the popups do to the clock.
#include <deque>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace com::tarnwick::varrow::gameplay {

class AchievementToast : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 2.6f;  // each banner, its fades included
    static constexpr float FADE_SECONDS = 0.3f;

    // Scene data: a screen-filling UI node above the popups; the banners go in it.
    engine::SceneObject* layer = nullptr;

    // Queues a banner for each title, in order (the achievement table's titles; the names shown
    // are the localised ones of their rows).
    void Show(const std::vector<std::string>& titles);
    // The names queued or on screen, the shown one first.
    std::vector<std::string> Pending() const;

protected:
    void Update() override;

private:
    void Build(const std::string& name);
    std::deque<std::string> queue;  // localised names still to show
    engine::Ref<engine::SceneObject> banner;
    std::string shown;
    float elapsed = 0;
};

}  // namespace com::tarnwick::varrow::gameplay
