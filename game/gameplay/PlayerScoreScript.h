#pragma once
// A lives count shared by the whole program. No rule of the game spends lives.
#include "engine/Component.h"

namespace com::tarnwick::varrow::gameplay {

class PlayerScoreScript : public engine::Component {
public:
    static int PlayerLifeCount() { return _playerLifeCount; }
    static void SetPlayerLifeCount(int v) { _playerLifeCount = v; }
    static bool IsSuccess() { return _isSuccess; }
    static void SetIsSuccess(bool v) { _isSuccess = v; }

protected:
    void Awake() override {
        _playerLifeCount = 3;
        _isSuccess = false;
    }

private:
    static inline int _playerLifeCount = 3;
    static inline bool _isSuccess = false;
};

}  // namespace com::tarnwick::varrow::gameplay
