#pragma once
// What the HUD shows in answer to play: a mark where a tap missed, the clock's changes rising
// from it ("-10" in red for a miss, "+5" in green for a timed bonus, "+10" for extra time), a
// short message over a control (why a power-up can't be bought), and the clock blinking red in
// the last ten seconds of a count-down, its panel framed meanwhile (a shape beside the colour). Where the device can vibrate and the player left the
// switch on, a find is a short light pulse and a miss a longer, strong one.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace com::tarnwick::varrow::gameplay {

class TimerScript;

class GameFeedback : public engine::Component {
public:
    static constexpr float BLINK_FROM = 10.0f;   // seconds left when the clock starts blinking
    static constexpr float BLINK_PERIOD = 0.5f;  // seconds of one red-and-white cycle
    static constexpr float LAST_SECONDS_FRAME = 6;  // the clock panel's frame, canvas units
    struct Pulse {
        float strength;  // 0..1
        int milliseconds;
    };
    static constexpr Pulse FIND_PULSE{0.35f, 40};
    static constexpr Pulse MISS_PULSE{1.0f, 160};

    // Scene data.
    engine::SceneObject* layer = nullptr;  // a screen-filling UI node the marks and labels go in
    engine::Text* clockText = nullptr;     // the clock's text: blinks, and changes rise from it
    engine::Image* clockPanel = nullptr;   // framed in white in the last seconds; may be absent
    engine::Image* targetPicture = nullptr;  // the HUD's target picture: a completed one is ticked over it
    TimerScript* timer = nullptr;
    engine::Color clockColor = engine::Color::White();

    // A miss at a field point that changed the clock by `seconds`.
    void ShowMiss(engine::Vec2 worldPoint, float seconds);
    // A tap found a copy: the find's pulse (the copy's pop is the controller's).
    void ShowFind();
    // The clock changed by `seconds` for a bonus or bought time: rises from the clock in green.
    void ShowTimeChange(float seconds);
    // A message rising over a UI element.
    void ShowMessage(const engine::RectTransform& over, const std::string& text);
    // The target just completed, before the next one shows: a copy of its picture with a tick
    // over the HUD's target picture, fading as the next target shows beneath.
    void ShowTargetDone();
    // The width a message's backing takes, in canvas units: its text and a margin each side.
    static float MessageWidth(const std::string& text, float fontSize);
    // "+5", "\u221210" (a true minus sign).
    static std::string SecondsText(float seconds);

protected:
    void LateUpdate() override;  // the clock's blink, after the clock has set its text

private:
    void Vibrate(Pulse pulse);
    void Rise(engine::Vec2 screen, const std::string& text, engine::Color color, float fontSize, bool backed);
};

}  // namespace com::tarnwick::varrow::gameplay
