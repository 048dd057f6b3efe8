#pragma once
// The player's coin balance, kept in the preference store under "coins". The application
// manager owns one wallet for the whole run; screens pay into it and spend from it, and the coin
// counter listens to coinsUpdated. Main thread only.
#include "engine/Event.h"

namespace com::tarnwick::plinth::manager {

// Raised with the new balance after every successful change.
using CoinsUpdated = engine::Event<float>;

class BasicCoinSystem {
public:
    static constexpr const char* COIN_PREFS = "coins";
    // The balance is a 32-bit float, which counts every coin up to 2^24: AddCoins holds it there
    // (with one line) rather than let a payment vanish in rounding. A stored balance above it is
    // kept as it is, and not raised.
    static constexpr float MAX_COINS = 16777216.0f;

    // Loads the balance: the stored one, else the settings' defaultCoin (nothing is written
    // until the first change). A derived wallet's LoadCoins override is not called from here.
    BasicCoinSystem();
    virtual ~BasicCoinSystem() = default;

    CoinsUpdated coinsUpdated;

    virtual float Coins() const { return coins; }
    // Each change reads the stored balance again and writes the new one in one store
    // transaction, so two copies of the game on one store keep each other's coins.
    // Adds amount (negative lowers the balance), stores the balance, notifies; always true. A
    // balance that would pass MAX_COINS stops there (one warning line).
    virtual bool AddCoins(int amount);
    // false, changing nothing stored, when the balance is below amount; else deducts, stores,
    // notifies and returns true (spending the whole balance leaves 0).
    virtual bool SpendCoins(int amount);

protected:
    virtual void SetCoins(float value) { coins = value; }
    virtual void SaveCoins();
    // A stored value that is not a finite float (a damaged store) is logged and replaced by the
    // default, so the wallet never holds NaN or infinity.
    virtual void LoadCoins();

private:
    void Notify();
    float coins = 0;
};

}  // namespace com::tarnwick::plinth::manager
