#include "kit/manager/BasicCoinSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/config/TarnUtilsSettings.h"

namespace com::tarnwick::plinth::manager {

using config::TarnUtilsSettings;

namespace {
// The settings' default balance; a missing settings asset has been logged by its loader, so the
// wallet quietly uses the value a new settings object has.
float DefaultCoins() {
    const auto settings = TarnUtilsSettings::Instance();
    return settings ? settings->defaultCoin : TarnUtilsSettings{}.defaultCoin;
}
}  // namespace

BasicCoinSystem::BasicCoinSystem() { LoadCoins(); }

bool BasicCoinSystem::AddCoins(int amount) {
    {
        // Against the stored balance, under the store's write lock: another copy of the game
        // may have changed it since this one last looked.
        engine::Prefs::Transaction change(engine::Engine::Current().prefs());
        LoadCoins();
        const double sum = static_cast<double>(Coins()) + amount;
        if (amount > 0 && sum > MAX_COINS) {
            // Past 2^24 a float no longer counts every coin: a payout would vanish in rounding.
            const float held = std::max(Coins(), MAX_COINS);
            engine::Log::Warning("BasicCoinSystem: the balance is held at " + std::to_string(static_cast<long long>(held)) +
                                 " coins (past " + std::to_string(static_cast<long long>(MAX_COINS)) +
                                 " the stored 32-bit float no longer counts every coin); " +
                                 std::to_string(static_cast<long long>(sum - held)) + " coin(s) of this payment are not added");
            SetCoins(held);
        } else {
            SetCoins(static_cast<float>(sum));
        }
        SaveCoins();
    }
    Notify();
    return true;
}

bool BasicCoinSystem::SpendCoins(int amount) {
    {
        engine::Prefs::Transaction change(engine::Engine::Current().prefs());
        const float shown = Coins();
        LoadCoins();
        if (Coins() < static_cast<float>(amount)) {
            if (Coins() != shown) Notify();  // another copy of the game changed the balance
            return false;
        }
        SetCoins(Coins() - static_cast<float>(amount));
        SaveCoins();
    }
    Notify();
    return true;
}

void BasicCoinSystem::SaveCoins() { engine::Engine::Current().prefs().SetFloat(COIN_PREFS, Coins()); }

void BasicCoinSystem::LoadCoins() {
    const engine::Prefs& prefs = engine::Engine::Current().prefs();
    if (prefs.HasKey(COIN_PREFS)) {
        const float stored = prefs.GetFloat(COIN_PREFS, std::numeric_limits<float>::quiet_NaN());
        if (std::isfinite(stored)) {
            SetCoins(stored);
            return;
        }
        engine::Log::Error(std::string("BasicCoinSystem: the stored \"") + COIN_PREFS +
                           "\" is not a finite float; using the default balance");
    }
    SetCoins(DefaultCoins());
}

void BasicCoinSystem::Notify() {
    if (coinsUpdated.HasListeners()) coinsUpdated.Invoke(Coins());
}

}  // namespace com::tarnwick::plinth::manager
