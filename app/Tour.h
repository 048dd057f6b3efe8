#pragma once
// The autoplayer's tour: from the menu, opens and closes every popup (the achievements list
// scrolled to its end), toggles the settings and the language, lets level 1 run out of time in
// Turkish and loses it by misses in English with a new player's 100 coins, retries it to a win
// and goes on to level 2 from the won popup, shows the free hint's circle and the minimap, plays
// a classic, a timed and a relaxed game (the last with the hint), presses the back key on every
// screen, and writes a screenshot of each screen. The games themselves are played by
// the AutoPlayer; the tour drives the menu and decides what the won and lost popups lead to.
// It also plays the daily field on two days in a row (the clock set back a day for the first),
// shares the second, and shows the card and the calendar with the streak.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace app {

class AutoPlayer;

class Tour : public engine::Component {
public:
    AutoPlayer* player = nullptr;
    // Writes a screenshot of the next drawn frame under this name ("menu", "settings", ...).
    std::function<void(const std::string&)> screenshot;
    // How many screenshots could not be written so far (nullptr: none are counted).
    std::function<int()> screenshotsFailed;
    // Resizes the screen before the next frame (nullptr: the landscape game is skipped).
    std::function<void(int, int)> resize;
    float timeoutSeconds = 300;  // game seconds any one step may take before the tour gives up
    bool failed = false;
    bool finished = false;

protected:
    void Start() override;

private:
    engine::Task Run();
    engine::Task Settle(float seconds);
    engine::Task WaitForScene(std::string scene);
    engine::Task WaitForGameEnd(int games);
    engine::Task WaitForNoAdvert();
    engine::Task WaitForPopup(std::string popup);  // until it is open (the player may be held)
    engine::Task ScrollListToEnd();                // the open popup's list, by the mouse wheel
    engine::Task Keys(engine::Key key, int presses);
    // Back to the scene's view (1x) about the screen's centre, as a new game starts.
    void ResetZoom();
    bool Tap(const std::string& buttonName);
    // Taps a field object of a kind that is not the current target (a deliberate miss).
    bool TapMiss();
    // Taps the minimap at a share of its width and height from its bottom left.
    bool TapMinimap(float u, float v);
    void Shot(const std::string& name);

    int shots = 0;
};

}  // namespace app
