/*
 * Mirrors the wallet's balance into a text, reading it once when subscribing and then on each
 * change event.
 */
#include "game/gameplay/CoinCountScript.h"

#include "game/gameplay/GeneralNumber.h"
#include "game/manager/Manager.h"

namespace com::tarnwick::varrow::gameplay {

void CoinCountScript::OnEnable() {
    // Enabling again must not subscribe twice; an enabling that finds no wallet leaves it to the
    // next.
    if (listener.Active()) return;
    auto* manager = manager::Manager::Instance();
    if (!manager || !manager->CoinSystem()) return;
    coinCount = manager->CoinSystem()->Coins();
    listener = manager->CoinSystem()->coinsUpdated.Subscribe([this](float coins) { updateCoinText(coins); });
    if (textComponent) textComponent->text = FormatGeneral(coinCount);
}

void CoinCountScript::updateCoinText(float coins) {
    coinCount = coins;
    if (textComponent) textComponent->text = FormatGeneral(coins);
}


}  // namespace com::tarnwick::varrow::gameplay
