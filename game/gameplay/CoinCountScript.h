#pragma once
// Shows the coin balance and follows every change of the wallet.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Text.h"

namespace com::tarnwick::varrow::gameplay {

class CoinCountScript : public engine::Component {
public:
    engine::Text* textComponent = nullptr;  // scene data
    float coinCount = 0;

    void updateCoinText(float coins);

protected:
    void OnEnable() override;  // the first enabling subscribes

private:
    engine::Subscription listener;  // to the wallet; removed with this component
};

}  // namespace com::tarnwick::varrow::gameplay
