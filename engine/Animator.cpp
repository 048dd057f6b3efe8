#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
// Frame times add up in floats; a state this close to its end has ended (0.05 * 4 may fall a hair
// short of 0.2).
constexpr float END_SLACK = 1e-5f;
}  // namespace

// Replacing keeps the state's index, so current stays valid even when the replaced state is
// playing; its elapsed time carries on against the new duration.
void Animator::AddState(AnimatorState state) {
    const int at = IndexOf(state.name);
    if (at >= 0)
        states[static_cast<size_t>(at)] = std::move(state);
    else
        states.push_back(std::move(state));
    // The new definition may give other values at the same progress, so the next Show must not
    // skip.
    shownState = -1;
}

bool Animator::HasState(const std::string& name) const { return IndexOf(name) >= 0; }

const AnimatorState* Animator::FindState(const std::string& name) const {
    const int at = IndexOf(name);
    return at >= 0 ? &states[static_cast<size_t>(at)] : nullptr;
}

int Animator::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::Play(const std::string& name) {
    const int at = IndexOf(name);
    if (at < 0) {
        Log::Warning("Animator.Play: no state \"" + name + "\" on '" + sceneObject().name + "'");
        return false;
    }
    Enter(at, 0);
    // Time counts from the next frame: what this frame shows is the state's start.
    enteredFrame = engine().InFrame() ? engine().time.frameCount : -1;
    return true;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return current >= 0 ? states[static_cast<size_t>(current)].name : none;
}

bool Animator::IsInState(const std::string& name) const { return current >= 0 && CurrentStateName() == name; }

float Animator::NormalizedTime() const {
    if (current < 0) return 0;
    const float d = states[static_cast<size_t>(current)].duration;
    // The early 1 also avoids dividing by a zero duration.
    return d <= 0 ? 1.0f : Clamp01(stateTime / d);
}

void Animator::OnEnable() {
    if (defaultState.empty()) return;
    if (IndexOf(defaultState) < 0) {
        Log::Warning("Animator: default state \"" + defaultState + "\" is missing on '" + sceneObject().name + "'");
        return;
    }
    Play(defaultState);
}

void Animator::Update() {
    if (current < 0) return;
    if (enteredFrame == engine().time.frameCount) return;
    const float dt = (useUnscaledTime ? engine().time.unscaledDeltaTime : engine().time.deltaTime) * speed;
    // A negative speed therefore pauses the state instead of running it backwards.
    stateTime += std::max(0.0f, dt);

    // Follow ended states into their next ones, carrying the time left over. Bounded, so a ring of
    // states of no duration cannot spin forever within one frame.
    for (size_t hops = 0; hops <= states.size(); ++hops) {
        const AnimatorState& s = states[static_cast<size_t>(current)];
        // With a duration of 0.2 and 0.25 s elapsed, the next state starts 0.05 s in.
        if (s.next.empty() || stateTime < s.duration - END_SLACK) break;
        const int next = IndexOf(s.next);
        if (next < 0) {
            if (warnedNext != s.next) {
                warnedNext = s.next;
                Log::Warning("Animator: state \"" + s.name + "\" leads to a missing state \"" + s.next + "\" on '" +
                             sceneObject().name + "'");
            }
            break;
        }
        // END_SLACK lets a state end slightly early, which would make this difference negative.
        Enter(next, std::max(0.0f, stateTime - s.duration));
    }
    Show();
}

void Animator::Enter(int index, float startTime) {
    current = index;
    stateTime = startTime;
    // Forces Show to write the values even when the same state restarts at the same progress.
    shownState = -1;
    Show();
}

void Animator::Show() {
    const AnimatorState& s = states[static_cast<size_t>(current)];
    const float t = Evaluate(s.ease, NormalizedTime());
    // A state holding its end values leaves the transform untouched (no change bump every frame).
    if (shownState == current && shownT == t) return;
    shownState = current;
    shownT = t;
    if (s.scale) transform().SetLocalScale(Vec3::Lerp(s.scale->from, s.scale->to, t));
    if (!s.alpha) return;
    // An overshooting ease takes t past 1, which alpha must not follow.
    const float a = Clamp01(Lerp(s.alpha->from, s.alpha->to, t));
    if (alphaTarget)
        alphaTarget(a);
    else if (auto* group = GetComponent<CanvasGroup>())
        group->alpha = a;
}

}  // namespace engine
