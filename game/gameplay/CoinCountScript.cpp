#include "game/gameplay/CoinCountScript.h"

#include "game/gameplay/GeneralNumber.h"
#include "game/manager/Manager.h"

namespace com::tarnwick::varrow::gameplay {

void CoinCountScript::OnEnable() {
    if (subscribed) return;
    auto* manager = manager::Manager::Instance();
    if (!manager || !manager->CoinSystem()) return;
    coinCount = manager->CoinSystem()->Coins();
    listener = manager->CoinSystem()->coinsUpdated.Add([this](float coins) { updateCoinText(coins); }, this);
    subscribed = true;
    if (textComponent) textComponent->text = FormatGeneral(coinCount);
}

void CoinCountScript::updateCoinText(float coins) {
    coinCount = coins;
    if (textComponent) textComponent->text = FormatGeneral(coins);
}

void CoinCountScript::OnDestroy() {
    if (!subscribed) return;
    // The manager may be gone at shutdown; a failure here is of no consequence.
    try {
        if (auto* manager = manager::Manager::Existing(); manager && manager->CoinSystem())
            manager->CoinSystem()->coinsUpdated.Remove(listener);
    } catch (...) {
    }
}

}  // namespace com::tarnwick::varrow::gameplay
