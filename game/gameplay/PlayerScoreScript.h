#pragma once
// A lives count shared by the whole program (until the engine ends). No rule of the game spends
// lives.
#include "engine/Component.h"
#include "engine/Engine.h"

namespace com::tarnwick::varrow::gameplay {

class PlayerScoreScript : public engine::Component {
public:
    static int PlayerLifeCount() { return _playerLifeCount; }
    static void SetPlayerLifeCount(int v) {
        ForgetWithEngine();
        _playerLifeCount = v;
    }
    static bool IsSuccess() { return _isSuccess; }
    static void SetIsSuccess(bool v) {
        ForgetWithEngine();
        _isSuccess = v;
    }

protected:
    void Awake() override {
        ForgetWithEngine();
        _playerLifeCount = 3;
        _isSuccess = false;
    }

private:
    static void ForgetWithEngine() {
        engine::Engine::ResetAtEnd(&_playerLifeCount, [] {
            _playerLifeCount = 3;
            _isSuccess = false;
        });
    }

    static inline int _playerLifeCount = 3;
    static inline bool _isSuccess = false;
};

}  // namespace com::tarnwick::varrow::gameplay
