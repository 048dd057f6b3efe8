/*
 * Keeps a button's look in step with the coin balance and answers its taps. Awake remembers the
 * scene's colours, and LateUpdate repaints only when the answer of Affordable flips. A tap runs
 * the purchase whatever the balance.
 */
#include "game/gameplay/PowerUpButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/LanguageKeys.h"
#include "game/gameplay/GameFeedback.h"
#include "game/manager/Manager.h"
#include "kit/manager/BasicCoinSystem.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
constexpr engine::Color GREYED = engine::Color::Hex(0x7d7790);
constexpr engine::Color PRICE_RED = engine::Color::Hex(0xff6b5e);
}  // namespace

bool PowerUpButton::Affordable() const {
    auto* m = manager::Manager::Existing();
    // Without a manager or a coin system the button counts as unaffordable and shows greyed.
    if (!m || !m->CoinSystem()) return false;
    const float coins = m->CoinSystem()->Coins();
    // At a price of 500, a balance of 500 passes the second test but not the first, which needs
    // more.
    return needsMoreThanPrice ? coins > static_cast<float>(price) : coins >= static_cast<float>(price);
}

std::string PowerUpButton::Reason() const {
    return com::tarnwick::plinth::util::Language::getText(
        needsMoreThanPrice ? config::LanguageKeys::POWER_UP_NEEDS_MORE_COINS : config::LanguageKeys::POWER_UP_NEEDS_COINS,
        {std::to_string(price)});
}

void PowerUpButton::Awake() {
    // Read before the first Show, which overwrites these colours and needs them to restore the
    // look.
    if (panel) panelColor = panel->color;
    if (icon) iconColor = icon->color;
    if (priceText) priceColor = priceText->color;
    GetComponent<engine::Button>()->onClick.Add([this] { Tapped(); });
}

void PowerUpButton::Tapped() {
    // Asked before the purchase, which may lower the balance and make a paid tap look refused.
    const bool couldPay = Affordable();
    if (purchase) purchase();
    if (!couldPay && feedback) feedback->ShowMessage(*GetComponent<engine::RectTransform>(), Reason());
}

void PowerUpButton::Show(bool affordable) {
    if (panel) panel->color = affordable ? panelColor : GREYED;
    if (icon) icon->color = affordable ? iconColor : engine::Color(1, 1, 1, 0.45f);
    if (priceText) priceText->color = affordable ? priceColor : PRICE_RED;
    if (lockMark) lockMark->SetActive(!affordable);
    shown = affordable ? 1 : 0;
}

void PowerUpButton::LateUpdate() {
    const bool affordable = Affordable();
    // The initial -1 matches neither value, so the first pass always paints.
    if (shown != (affordable ? 1 : 0)) Show(affordable);
}

}  // namespace com::tarnwick::varrow::gameplay
