#pragma once
// An animation controller: named states on one layer (the first and only one), each a short tween
// of the object's local scale and of an alpha value, with an optional state that follows when the
// tween has ended. The popup framework adds its "Open", "Close" and "Closed" states
// (kit/popup/PopupAnimation.h).
//
//   auto* anim = popup->AddComponent<Animator>();
//   anim->AddState({"Fade", 0.2f, Ease::InQuad, std::nullopt, TweenRange<float>{1, 0}, "Gone"});
//   anim->AddState({"Gone", 0, Ease::Linear, std::nullopt, TweenRange<float>{0, 0}, ""});
//   anim->Play("Fade");  // 0.2 s later IsInState("Gone")
//
// Time in a state counts from the frame after the state was entered, so a state entered during a
// frame shows its first values in that frame.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Math.h"

namespace engine {

// A value tweened from `from` to `to`.
template <typename T>
struct TweenRange {
    T from;
    T to;
};

struct AnimatorState {
    std::string name;
    float duration = 0;  // seconds; 0 shows the end values at once
    Ease ease = Ease::Linear;
    std::optional<TweenRange<Vec3>> scale;   // the object's local scale; none leaves it alone
    std::optional<TweenRange<float>> alpha;  // to alphaTarget or the CanvasGroup, clamped to [0, 1]
    std::string next;  // entered when the tween has ended; "" holds the end values
};

class Animator : public Component {
public:
    // Receives the alpha of the current state whenever a state with an alpha range shows a new
    // value. Empty: the alpha goes to the CanvasGroup on this object, if there is one (else it is
    // ignored).
    std::function<void(float)> alphaTarget;
    // True: advances by the frame's real (unscaled) time, so it also runs at a time scale of 0.
    bool useUnscaledTime = false;
    float speed = 1;  // multiplies the frame time
    // Entered from its start each time the animator is enabled; "" keeps the current state.
    std::string defaultState;

    // Adds a state, replacing one of the same name.
    void AddState(AnimatorState state);
    bool HasState(const std::string& name) const;
    const AnimatorState* FindState(const std::string& name) const;  // nullptr when none

    // Enters the state from its start (also when it is the current one) and shows its first values
    // at once. An unknown name logs one warning naming the state and the object, changes nothing
    // and returns false.
    bool Play(const std::string& name);

    const std::string& CurrentStateName() const;  // "" before any state was entered
    bool IsInState(const std::string& name) const;
    // Progress through the current state's tween, 0 to 1 (1 once it has ended, or for a state of
    // no duration); 0 before any state was entered.
    float NormalizedTime() const;
    float StateTime() const { return stateTime; }  // seconds spent in the current state

    void OnEnable() override;
    void Update() override;

private:
    void Enter(int index, float startTime);
    void Show();
    int IndexOf(const std::string& name) const;

    std::vector<AnimatorState> states;
    int current = -1;
    float stateTime = 0;
    int enteredFrame = -1;  // the frame in which the current state was entered
    int shownState = -1;    // what Show last applied
    float shownT = 0;
    std::string warnedNext;  // a missing next state already reported (one line, not one a frame)
};

}  // namespace engine
