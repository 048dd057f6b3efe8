/*
 * Keeps the button in step with the hint by asking it each frame whether it can be used and how
 * long is left; a tap goes the other way, straight to the hint.
 */
#include "game/gameplay/HintButton.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/LanguageKeys.h"
#include "game/gameplay/SlowHint.h"
#include "game/popup/ResultText.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
constexpr engine::Color GREYED = engine::Color::Hex(0x7d7790);
}

// Seconds are rounded up, so 41.3 left reads 0:42 and a zero never shows while time is left.
std::string HintButton::LabelText() const {
    if (!hint || hint->RechargeLeft() <= 0) return com::tarnwick::plinth::util::Language::getText(config::LanguageKeys::HINT_FREE);
    return popup::ResultText::Clock(std::ceil(hint->RechargeLeft()));
}

void HintButton::Awake() {
    // The scene's colours are the ready look, kept so that greying can be undone.
    if (panel) panelColor = panel->color;
    if (icon) iconColor = icon->color;
    GetComponent<engine::Button>()->onClick.Add([this] {
        if (hint) hint->Use();
    });
}

void HintButton::LateUpdate() {
    const bool ready = hint && hint->Ready();
    GetComponent<engine::Button>()->interactable = ready;
    if (label) {
        const std::string text = LabelText();
        if (label->text != text) label->text = text;
    }
    // The initial -1 matches neither state, so the first frame always paints; later only a flip
    // does.
    if (shown == (ready ? 1 : 0)) return;
    if (panel) panel->color = ready ? panelColor : GREYED;
    if (icon) icon->color = ready ? iconColor : engine::Color(1, 1, 1, 0.45f);
    shown = ready ? 1 : 0;
}

}  // namespace com::tarnwick::varrow::gameplay
