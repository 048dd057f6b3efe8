/*
 * Plays the game by sending finger input to the engine, one small move per frame. Update runs in a
 * fixed order: lift the finger of a tap, advance a pinch or drag, sit out the pause, wait for an
 * advert, then let HandlePopup press a button or, with no popup up, let Play choose a move on the
 * field. Tap, the pinch and the pan just press; later Updates move and release, so pendingRelease
 * and step must be settled before a new move is chosen. HandlePopup reports an ended game through
 * Report, and CountAction stops a game that gets nowhere.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/config/Config.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/SlowHint.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "kit/popup/PopupController.h"
#include "kit/util/LocalAdService.h"

namespace app {

using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::varrow::config::GameMode;
using com::tarnwick::varrow::manager::GameManagerScript;
using com::tarnwick::varrow::manager::Manager;
using com::tarnwick::varrow::manager::ResultKeeper;
using engine::Vec2;

namespace {
constexpr int FINGER = 0;

const char* ModeName(GameMode m) {
    switch (m) {
        case GameMode::LevelMode: return "level";
        case GameMode::ClassicMode: return "classic";
        case GameMode::TimedMode: return "timed";
        case GameMode::RelaxedMode: return "relaxed";
    }
    return "?";
}

// The first button under root whose object has exactly this name, or null for a null root or no
// match. It does not ask whether the button is active; TapButton does that.
engine::Button* FindButton(engine::SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>())
        if (b->sceneObject().name == name) return b;
    return nullptr;
}
}  // namespace

std::string GameSummary::Line() const {
    char buf[256];
    // A daily game is named by its date instead of a level.
    const std::string where = date.empty() ? "level=" + std::to_string(level) : "date=" + date;
    // The buffer bounds this first part: snprintf cuts a longer text at 255 characters. The
    // endings below are added to a std::string instead, so they cannot be cut.
    std::snprintf(buf, sizeof buf, "game: mode=%s %s result=%s clock=%.1f finds=%d coins=%d stars=%d", mode.c_str(),
                  where.c_str(), won ? "won" : "lost", clock, finds, coins, stars);
    std::string line = buf;
    if (!date.empty()) line += record ? " record=new" : " record=no";
    if (resumed) line += " resumed=yes before=" + std::to_string(findsBefore);
    // saved wins over later. A lost game that reached the file has no saved= part at all, and
    // neither has a won one.
    return line + (saved ? "" : later ? " saved=later" : " saved=no");
}

// Presses now and leaves the release to the next Update, so press and release fall in different
// frames. The pause starts to run down after that release, because Update returns early for it.
void AutoPlayer::Tap(Vec2 screen) {
    engine().input().PressFinger(FINGER, screen);
    pendingRelease = true;
    releaseAt = screen;
    wait = thinkSeconds;
}

// True when a finger put here would reach the field and not the UI. A point within 4 pixels of the
// screen's edge, or off the screen, counts as not free, which is what makes Play pan toward a
// distant copy instead of tapping it.
bool AutoPlayer::FreeOfUi(Vec2 screen) const {
    const engine::Engine& e = engine();
    if (screen.x < 4 || screen.y < 4 || screen.x > e.ScreenWidth() - 4 || screen.y > e.ScreenHeight() - 4) return false;
    return const_cast<engine::Engine&>(e).ui().RaycastAll(screen).empty();
}

// Presses the middle of a popup's button. A popup or button that is missing, or a button that is
// inactive, gives false with no input sent, and HandlePopup uses that to fall back to another
// button.
bool AutoPlayer::TapButton(const std::string& popupName, const std::string& buttonName) {
    auto* controller = PopupController::Instance();
    auto* popup = controller ? controller->GetPopup(popupName) : nullptr;
    engine::Button* b = popup ? FindButton(&popup->sceneObject(), buttonName) : nullptr;
    if (!b || !b->sceneObject().ActiveInHierarchy()) return false;
    const engine::Rect r = b->GetComponent<engine::RectTransform>()->ScreenRect();
    Tap(r.Center());
    return true;
}

bool AutoPlayer::AskHint() {
    Manager* m = Manager::Instance();
    GameManagerScript* gm = m ? m->GameManager.Get() : nullptr;
    auto* hint = gm ? gm->GetComponent<com::tarnwick::varrow::gameplay::SlowHint>() : nullptr;
    // False here, or when no usable button turns up below, lets Play go on to an ordinary move in
    // the same frame.
    if (!hint || !hint->Ready()) return false;
    // The button, as a finger finds it on screen.
    for (engine::Button* b : engine().FindObjectsOfType<engine::Button>()) {
        if (b->sceneObject().name != "Hint" || !b->IsInteractable()) continue;
        Tap(b->GetComponent<engine::RectTransform>()->ScreenRect().Center());
        return true;
    }
    return false;
}

// Fills the summary from the game manager, updates the counters and calls onGameEnd. It has no
// guard against a second call: HandlePopup's reported flag keeps it to one per game. Without a
// game it returns before counting anything.
void AutoPlayer::Report() {
    Manager* m = Manager::Instance();
    GameManagerScript* gm = m ? m->GameManager.Get() : nullptr;
    if (!gm || !gm->gameInfo) return;
    GameSummary s;
    s.mode = gm->gameInfo->Daily() ? "daily" : ModeName(gm->gameInfo->gameMode);
    s.level = gm->gameInfo->levelID;
    s.date = gm->gameInfo->dailyDate;
    s.record = gm->dailyRecord;
    s.won = gm->isGameWon;
    s.clock = gm->timer ? gm->timer->timeRemaining : 0;
    s.finds = gm->clickedCorrectObjectCount;
    // A lost game reports 0 coins, whatever payout holds.
    s.coins = s.won ? gm->payout : 0;
    s.stars = gm->starsEarned;
    // The game's end has been written (or kept to be written later) by now: its own batch says
    // whether the result is in the file, whatever earlier writes did; and a platform that is not
    // keeping the file (a page whose browser refused IndexedDB, or whose store another tab owns)
    // keeps nothing.
    const engine::Prefs& prefs = engine().prefs();
    const bool kept = prefs.IsPersistent() && engine().ProgressKept();
    s.saved = kept && gm->resultOutcome == ResultKeeper::Outcome::Saved;
    s.later = gm->resultOutcome == ResultKeeper::Outcome::Kept;
    // A result kept for later is not counted as unsaved. One whose outcome is Saved while the
    // platform does not keep the file has neither flag, so it is counted.
    if (!s.saved && !s.later) ++gamesUnsaved;
    s.resumed = gm->resumed;
    s.findsBefore = gm->findsBeforeResume;
    ++gamesFinished;
    if (onGameEnd) onGameEnd(s);
}

bool AutoPlayer::CountAction(int finds) {
    // Any change restarts the count, a drop included, so a new game that begins with fewer finds
    // than the last one ended with starts afresh.
    if (finds != lastFinds) {
        lastFinds = finds;
        actionsWithoutFind = 0;
    }
    Manager* m = Manager::Instance();
    GameManagerScript* gm = m ? m->GameManager.Get() : nullptr;
    // A clock that counts down ends the game by itself (lost); only one that counts up never does.
    if (!gm || !gm->timer || !gm->timer->isUpTimer) return true;
    // The count goes up before the test, so with a limit of 300 the 300th action in a row still
    // goes ahead and the 301st ends the run.
    if (++actionsWithoutFind <= MAX_ACTIONS_WITHOUT_FIND) return true;
    std::string game = "the game";
    if (gm && gm->gameInfo) {
        game = std::string(ModeName(gm->gameInfo->gameMode)) + " game";
        if (gm->gameInfo->gameMode == GameMode::LevelMode) game = "level " + std::to_string(gm->gameInfo->levelID) + " game";
        if (gm->timer) game += " at clock " + com::tarnwick::varrow::config::Config::FloatText(gm->timer->timeRemaining);
    }
    gaveUp = std::to_string(MAX_ACTIONS_WITHOUT_FIND) + " taps and pans in a row without a find (" + game + ", " +
             std::to_string(finds) + " finds)";
    // gaveUp is set by now, and Update tests it first, so a frame that still runs after Quit sends
    // no more input.
    engine().Quit();
    return false;
}

// Deals with the popup in front and returns true while there is one, which keeps Play off the
// field under it. Buttons are pressed again after each pause for as long as the popup stays up.
bool AutoPlayer::HandlePopup() {
    auto* controller = PopupController::Instance();
    if (!controller || !controller->IsPopupActive()) {
        // Forgetting the name makes the same popup count as new when it opens again, so its timer
        // and its one request for extra time start over.
        lastPopup.clear();
        return false;
    }
    actionsWithoutFind = 0;  // the game's flow moved on (started, paused, ended)
    const std::string name = *controller->ActivePopup();
    if (name != lastPopup) {
        lastPopup = name;
        popupSeen = 0;
        continueAsked = false;
        // The report is made at first sight, ahead of the settling time and the "stay" return
        // below, so a run that leaves the popup open still reports its game.
        if (name == "WonPopup" || name == "LostPopup") {
            if (!reported) Report();
            reported = true;
        }
    }
    // This time grows just in Updates that get this far; pauses after a tap and adverts on screen
    // do not add to it.
    popupSeen += engine().time.unscaledDeltaTime;
    if (popupSeen < 0.6f) return true;  // let the opening animation settle, as a person would
    if (afterWin == "stay" && (name == "WonPopup" || name == "LostPopup")) return true;
    if (name == "StartGamePopup") {
        // A new game is about to start, so its end may be reported again.
        reported = false;
        TapButton(name, "Play");
    } else if (name == "ContinuePopup") {
        TapButton(name, continueSaved ? "Continue" : "NewGame");
    } else if (name == "ReturnPopup") {
        TapButton(name, "Resume");
    } else if (name == "WonPopup") {
        const std::string button = afterWin == "next" ? "Next" : afterWin == "replay" ? "Replay" : "Menu";
        // Menu is the way out when the wanted button is absent or inactive, for example when there
        // is no Next to press.
        if (!TapButton(name, button)) TapButton(name, "Menu");
    } else if (name == "LostPopup") {
        Manager* m = Manager::Instance();
        const bool canContinue = takeContinue && GameManagerScript::CanBuyExtraTime() && m && m->Ads && m->Ads->HasRewardedVideo();
        // Extra time is asked for once per showing of the popup. After that the player waits for
        // the popup to go; if the offer lapses, or 20 seconds pass, it takes the Retry or Menu way
        // below.
        if (canContinue && !continueAsked) {
            continueAsked = true;
            reported = false;  // the continued game reports again when it ends
            TapButton(name, "ExtraTime");
        } else if (!canContinue || popupSeen > 20.0f) {
            if (afterLoss != "retry" || !TapButton(name, "Retry")) TapButton(name, "Menu");
        }
    }
    return true;
}

// Makes one move on the field: press the hint button, or pick a copy of the target and tap it,
// pinch about it, or pan toward it. It returns without input when the field is not clickable, or
// no copy can be chosen.
void AutoPlayer::Play() {
    Manager* m = Manager::Instance();
    GameManagerScript* gm = m ? m->GameManager.Get() : nullptr;
    if (!gm || !gm->clickScript || !gm->clickScript->isClickable || !gm->gameInfo || !gm->gameInfo->correctObjects) return;
    engine::Camera* cam = engine().MainCamera();
    if (!cam) return;
    if (useHints && AskHint()) return;
    const std::string target = gm->CurrentTarget();
    const auto* copies = gm->objectGenerator->ActiveObjects().Find(target);
    if (!copies) return;
    // With the hint's circle lit, its copy is the one to go for.
    const auto* hint = useHints ? gm->GetComponent<com::tarnwick::varrow::gameplay::SlowHint>() : nullptr;
    const auto* hinted = hint ? hint->Copy() : nullptr;
    const Vec2 center = cam->transform().Position().xy();
    // The nearest copy that is not stuck under the HUD (a copy that stayed out of reach for a
    // while is passed over).
    const com::tarnwick::varrow::gameplay::ObjectScript* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& c : *copies) {
        if (!c || c->sceneObject().DestroyPending()) continue;
        // The first pan toward a copy sets the tries to 1 and each further one adds 1, so a copy
        // is passed over after seven pans in a row.
        if (c.Get() == unreachable && unreachableTries > 6) continue;
        // Squared distances are zero or more, so -1 puts the hinted copy ahead of all others.
        // Squares order the copies just as true distances would.
        const float d = c.Get() == hinted ? -1.0f : (c->transform().Position().xy() - center).SqrLength();
        if (d < bestDistance) {
            bestDistance = d;
            best = c.Get();
        }
    }
    if (!best) {
        // With all copies passed over, clearing the tries brings the stuck one back at the next
        // turn; otherwise a lone copy would be ignored for good.
        unreachableTries = 0;
        return;
    }
    // The random draw comes last in the test, so a player that does not buy uses up no draw. The
    // power-up is called on the game manager directly, and the turn then goes on to its tap or
    // pan.
    if (buyPowerUps && m->CoinSystem() && m->CoinSystem()->Coins() >= 2000.0f && engine::Random::Value() < 0.05f) {
        const int which = engine::Random::Range(0, 3);
        if (which == 0) gm->rotateClick();
        else if (which == 1) gm->deleteClick();
        else gm->ButtonGetExtraTime();
    }

    const Vec2 world = best->transform().Position().xy();
    const engine::Vec3 sp = cam->WorldToScreenPoint({world.x, world.y, 0});
    Vec2 screen{sp.x, sp.y};
    // A copy partly under the HUD can still be tapped on its visible part, which must stay
    // inside its collider: a flat picture's is lower than the usual reach.
    Vec2 reach{cam->PixelsPerUnit() * 0.22f, cam->PixelsPerUnit() * 0.22f};
    // Two fifths of the side stays short of the collider's edge at one half. At 100 pixels per
    // unit, a box 1.0 by 0.3 gives a reach of 22 across (the usual one) and 12 in height.
    if (const auto* box = best->GetComponent<engine::BoxCollider2D>()) {
        reach.x = std::min(reach.x, cam->PixelsPerUnit() * box->size.x * 0.4f);
        reach.y = std::min(reach.y, cam->PixelsPerUnit() * box->size.y * 0.4f);
    }
    // The centre is tried first, then the four sides, and the first free point wins. If none is
    // free, screen stays at the centre and the test below leads to a pan.
    for (const Vec2 offset : {Vec2{0, 0}, Vec2{0, -reach.y}, Vec2{0, reach.y}, Vec2{-reach.x, 0}, Vec2{reach.x, 0}})
        if (FreeOfUi(screen + offset)) {
            screen = screen + offset;
            break;
        }
    // Counted before the choice between tap, pinch and pan, so each costs one action. The finds
    // are read afresh, so a find made by the previous tap resets the count here.
    if (!CountAction(gm->clickedCorrectObjectCount)) return;
    if (FreeOfUi(screen)) {
        unreachableTries = 0;
        // 0 means no pinch. A spread of 2 takes the half distance from (40, 10) to (80, 20), so
        // the fingers part; 0.5 takes it to (20, 5), so they close in.
        const float spread = pinchRate > 0 && engine::Random::Value() < pinchRate ? engine::Random::Range(0.5f, 2.0f) : 0;
        const Vec2 from{40, 10}, to = from * spread;
        // Both fingers are checked where they start and where they end. If one of the four points
        // is taken, the turn falls through to an ordinary tap.
        if (spread > 0 && FreeOfUi(screen - from) && FreeOfUi(screen + from) && FreeOfUi(screen - to) && FreeOfUi(screen + to)) {
            // Two fingers about the target spread apart or come together (never over a button);
            // the next look finds the target where the zoom left it.
            pinchCentre = screen;
            pinchFrom = from;
            pinchTo = to;
            dragFrame = 0;
            dragFrames = 8;
            step = Step::Pinching;
            engine().input().PressFinger(FINGER, pinchCentre - pinchFrom);
            engine().input().PressFinger(FINGER + 1, pinchCentre + pinchFrom);
            return;
        }
        if (trace) {
            std::printf("play: finds=%d clock=%s\n", gm->clickedCorrectObjectCount,
                        com::tarnwick::varrow::config::Config::FloatText(gm->timer->timeRemaining).c_str());
            std::fflush(stdout);
            // Flushed first, so the line is out before the process stops. The count is at least 1
            // here, so a traceStopAt of 0 never matches.
            if (++traceLines == traceStopAt) ::raise(SIGSTOP);
        }
        // If no object of another kind is free to tap, the loop runs out and the target is tapped
        // after all.
        if (missRate > 0 && engine::Random::Value() < missRate) {
            // A deliberate miss: a visible object of another kind.
            for (const auto& id : gm->objectGenerator->ActiveObjects().Keys()) {
                if (id == target) continue;
                for (const auto& o : *gm->objectGenerator->ActiveObjects().Find(id)) {
                    if (!o || o->sceneObject().DestroyPending()) continue;
                    const engine::Vec3 p = cam->WorldToScreenPoint(o->transform().Position());
                    if (FreeOfUi({p.x, p.y})) {
                        Tap({p.x, p.y});
                        return;
                    }
                }
            }
        }
        Tap(screen);
        return;
    }
    // Pan: drag the field so the target comes toward the middle of the screen, a bounded step at
    // a time (the camera drops moves that would pass the field's edge).
    if (best == unreachable) ++unreachableTries;
    else {
        unreachable = best;
        unreachableTries = 1;
    }
    const engine::Engine& e = engine();
    const Vec2 mid{e.ScreenWidth() * 0.5f, e.ScreenHeight() * 0.5f};
    Vec2 delta = Vec2{mid.x - screen.x, mid.y - screen.y};
    const float maxStep = e.ScreenHeight() * 0.3f;
    // On a screen 960 high the step is at most 288 pixels: a target 500 to the right of the middle
    // gives a drag of 288 to the left, and a later turn measures again.
    if (delta.Length() > maxStep) delta = delta.Normalized() * maxStep;
    dragFrom = mid;
    dragTo = mid + delta;
    dragFrame = 0;
    dragFrames = 8;
    step = Step::Dragging;
    // Just the press. Update moves the finger over the next 8 frames and releases it, and Play is
    // not reached until then.
    engine().input().PressFinger(FINGER, dragFrom);
}

void AutoPlayer::Update() {
    // This comes before the release below, so a hold set in the middle of a tap or drag leaves the
    // finger down until the hold ends. Idle() tells whether one is down.
    if (hold || !gaveUp.empty()) return;
    engine::Input& input = engine().input();
    if (pendingRelease) {
        input.ReleaseFinger(FINGER, releaseAt);
        pendingRelease = false;
        return;
    }
    if (step == Step::Pinching) {
        ++dragFrame;
        const float t = std::min(1.0f, static_cast<float>(dragFrame) / static_cast<float>(dragFrames));
        // The half spread runs evenly from pinchFrom to pinchTo: from (40, 10) to (80, 20) it is
        // (60, 15) at frame 4 of 8. The fingers sit at equal distances on either side of the
        // centre, so their midpoint stays on the target.
        const Vec2 half = pinchFrom + (pinchTo - pinchFrom) * t;
        input.MoveFinger(FINGER, pinchCentre - half);
        input.MoveFinger(FINGER + 1, pinchCentre + half);
        if (dragFrame >= dragFrames) {
            input.ReleaseFinger(FINGER + 1, pinchCentre + half);
            input.ReleaseFinger(FINGER, pinchCentre - half);
            step = Step::Idle;
            wait = 0.1f;
        }
        return;
    }
    if (step == Step::Dragging) {
        ++dragFrame;
        const float t = static_cast<float>(dragFrame) / static_cast<float>(dragFrames);
        input.MoveFinger(FINGER, dragFrom + (dragTo - dragFrom) * std::min(t, 1.0f));
        if (dragFrame >= dragFrames) {
            // The last move above had t at 1, so the finger is already at dragTo and the release
            // adds no jump.
            input.ReleaseFinger(FINGER, dragTo);
            step = Step::Idle;
            wait = 0.1f;
        }
        return;
    }
    if (wait > 0) {
        wait -= engine().time.unscaledDeltaTime;
        // Returns even when the pause has just run out, so the next move comes one frame later.
        return;
    }
    // An advert on screen plays out by itself.
    if (Manager* m = Manager::Instance(); m && m->Ads)
        if (auto* local = dynamic_cast<com::tarnwick::plinth::util::LocalAdService*>(m->Ads->Service()))
            if (local->NowShowing() != com::tarnwick::plinth::util::LocalAdService::Showing::Nothing) return;
    // Reached just when no gesture, pause or local advert is in progress, so a popup hidden behind
    // an advert is neither timed nor pressed.
    if (HandlePopup()) return;
    Play();
}

}  // namespace app
