#pragma once
// One power-up button: a tap buys the power-up, and while the balance can't pay for it the
// button is greyed with its price in red and a padlock in its corner (a shape, for eyes that
// don't tell the colours apart), and a tap says why ("Needs 500 coins", "Needs more than 500
// coins") over the button. The tap still reaches the power-up itself, which charges nothing then.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace com::tarnwick::varrow::gameplay {

class GameFeedback;

class PowerUpButton : public engine::Component {
public:
    using Requires = engine::Requires<engine::Button>;

    // Scene data.
    int price = 500;                   // coins
    bool needsMoreThanPrice = false;   // the balance must exceed the price (extra time)
    std::function<void()> purchase;    // the power-up itself, run by each tap
    engine::Image* panel = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* priceText = nullptr;
    engine::SceneObject* lockMark = nullptr;  // shown while the balance can't pay; may be absent
    GameFeedback* feedback = nullptr;

    bool Affordable() const;
    // "Needs 500 coins" or "Needs more than 500 coins" in the current language.
    std::string Reason() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // A tap: the refusal is judged on the balance the purchase met, not the one it left.
    void Tapped();
    void Show(bool affordable);
    engine::Color panelColor, iconColor, priceColor;
    int shown = -1;  // -1 nothing shown yet, else whether affordable was shown
};

}  // namespace com::tarnwick::varrow::gameplay
