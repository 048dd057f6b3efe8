#include "game/manager/GameManagerScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/config/AchievementSchema.h"
#include "game/config/Achivements.h"
#include "game/config/ComfortSettings.h"
#include "game/config/Config.h"
#include "game/config/DailyDate.h"
#include "game/config/DailyRecords.h"
#include "game/config/Constants.h"
#include "game/gameplay/AchievementToast.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/CorrectObjectDisplay.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/FindAmountScript.h"
#include "game/gameplay/FindPop.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/Manager.h"
#include "game/manager/SoundManager.h"
#include "game/popup/GameLostPopupScript.h"
#include "game/popup/GameWonPopupScript.h"
#include "game/popup/ReturnPopup.h"
#include "game/popup/StartGamePopupScript.h"
#include "kit/popup/PopupController.h"

namespace com::tarnwick::varrow::manager {

using config::AchievementSchema;
using config::GameMode;
using gameplay::ObjectScript;
using com::tarnwick::plinth::popup::PopupController;

namespace {
// A copy marked for destruction can still be reached through its Ref, so the pending check makes
// it count as gone at once. The save made right after a tap and the draws in deleteClick depend on
// that.
bool OnField(const engine::Ref<ObjectScript>& o) { return o && !o->sceneObject().DestroyPending(); }
}  // namespace

void GameManagerScript::PlayFX(const std::string& name) {
    if (auto* sound = SoundManager::Instance()) sound->PlayFX(name, false, 3.0f);
}

// Uses at(), so an index past the last target throws instead of reading beyond the list.
const std::string& GameManagerScript::CurrentTarget() const {
    return gameInfo->correctObjects->at(static_cast<size_t>(whichCorrectObject));
}

void GameManagerScript::Awake() {
    if (tick) tick->SetActive(false);
    if (auto* m = Manager::Instance()) m->GameManager = this;
}

// Clears the manager's pointer only while it still names this controller; one that has registered
// since then keeps its place.
void GameManagerScript::OnDestroy() {
    // The manager may be gone while the application shuts down; nothing to undo then.
    if (auto* m = Manager::Existing(); m && m->GameManager.Get() == this) m->GameManager = nullptr;
}

void GameManagerScript::Start() {
    auto* m = Manager::Instance();
    if (!m || !m->GameInfo) throw std::runtime_error("GameManagerScript: no game settings; choose a mode or a level first");
    gameInfo = m->GameInfo;
    whichCorrectObject = 0;
    maxX = gameInfo->width * 0.5f;
    minX = gameInfo->width * -0.5f;
    maxY = gameInfo->height * 0.5f;
    minY = gameInfo->height * -0.5f;
    // The view fits the field (a landscape screen) while the start popup is up.
    camera->SetBounds(maxX, maxY, minX, minY);
    timer->SetGameTime(gameInfo->gameTime);
    // Each field is generated from its own seed (drawn from the run's stream, so a seeded run
    // still repeats), which is all a saved game needs to build the same field again.
    inputsDigest = config::SavedGame::InputsDigest(*gameInfo);
    std::optional<config::SavedGame> saved = m->TakeSavedGame();
    // A daily field is the same for everyone on its date: its seed is the date's, not the run's.
    fieldSeed = saved ? saved->seed : gameInfo->Daily() ? gameInfo->dailySeed : engine::Random::Generator()();
    engine::Random::Seed(fieldSeed);
    objectGenerator->GenerateObjects(gameInfo->width, gameInfo->height, gameInfo->howManyObjects,
                                     gameInfo->correctObjectCounts);
    camera->SetContent(objectGenerator->ContentRect({minX, minY, maxX - minX, maxY - minY}));
    const std::string field = objectGenerator->FieldText();
    fieldDigest = config::SavedGame::Fnv(field);
    if (onFieldBuilt) onFieldBuilt(field);
    if (saved && Restore(*saved)) return;

    if (gameInfo->gameMode != GameMode::LevelMode) {
        gameInfo->correctObjectCounts = objectGenerator->SelectRandomIDs(gameInfo->correctIdCount, -1);
        gameInfo->correctObjects = gameInfo->correctObjectCounts->Keys();
    }
    if (!gameInfo->correctObjects || gameInfo->correctObjects->empty())
        throw std::runtime_error("GameManagerScript: the game has no targets");
    ShowModeHud();
    ShowTarget();
    OpenStartGamePopup();
}

// The hook belongs to the class rather than to one controller, so it can be set before any
// controller exists and is dropped when the engine ends. Start calls it with the field's text
// before trying to restore a saved game.
void GameManagerScript::SetFieldBuiltHook(std::function<void(const std::string&)> hook) {
    onFieldBuilt = std::move(hook);
    engine::Engine::ResetAtEnd(&onFieldBuilt, [] { onFieldBuilt = {}; });
}

bool GameManagerScript::Restore(const config::SavedGame& saved) {
    const std::string key = config::SavedGame::GAME_IN_PLAY_PREFS;
    auto refuse = [&](const std::string& why) {
        engine::Log::Warning("GameManagerScript: \"" + key + "\" (" + saved.Describe() + ") " + why +
                             "; the saved game is discarded and a new game starts");
        if (auto* config = config::Config::Instance()) config->ClearGameInPlay();
        return false;
    };
    const std::vector<engine::Ref<ObjectScript>> field = objectGenerator->Field();
    const auto& active = objectGenerator->ActiveObjects();
    if (std::string misfit = saved.Misfit(*gameInfo, field.size(), fieldDigest, active.Keys()); !misfit.empty())
        return refuse(misfit);
    if (gameInfo->gameMode != GameMode::LevelMode) {
        gameInfo->correctObjectCounts = saved.targets;
        gameInfo->correctObjects = saved.targets.Keys();
        objectGenerator->RestoreSelected(saved.selected);
    }

    whichCorrectObject = saved.which;
    howManyCorrObjLeft = saved.left;
    clickedCorrectObjectCount = saved.finds;
    findsBeforeResume = saved.finds;
    coinsSpent = saved.spent;
    alreadyRemoved = saved.removed;
    timer->timeRemaining = saved.clock;
    if (ClockCountsUp()) timer->isUpTimer = true;
    for (size_t i = 0; i < field.size(); ++i)
        if (saved.gone[i] && field[i]) engine().Destroy(&field[i]->sceneObject());
    if (!saved.wobble.empty() && active.Contains(saved.wobble)) {
        rotatePowerUpUsed = true;
        rotationID = saved.wobble;
        for (const auto& c : *active.Find(rotationID))
            if (OnField(c)) Wobble(*c);
    }
    camera->SetZoom(saved.zoom, {engine().ScreenWidth() * 0.5f, engine().ScreenHeight() * 0.5f});
    engine::Transform& view = camera->transform();
    const engine::Vec3 at = view.Position();
    view.SetPosition({std::clamp(saved.cameraX, minX, maxX), std::clamp(saved.cameraY, minY, maxY), at.z});
    // The draws go on from where the saved game stood.
    const uint64_t made = engine::Random::Draws();
    if (saved.draws >= made) {
        engine::Random::Skip(saved.draws - made);
    } else {
        engine::Random::Seed(fieldSeed);
        engine::Random::Skip(saved.draws);
    }
    resumed = true;
    started = true;
    ShowModeHud();
    corrObjDisp->UpdateObjectsImage(CurrentTarget());
    howManyCorrectsToFind->updateCorrObjAmount(static_cast<float>(howManyCorrObjLeft));
    engine::Log::Info("GameManagerScript: continuing the saved game (" + saved.Describe() + ", " +
                      std::to_string(saved.finds) + " finds)");
    // Paused under the return popup, so the player can get ready (input, clock and camera are
    // still off: the back button's pause needs a game in play).
    SaveGameInPlay();
    OpenReturnPopup();
    return true;
}

void GameManagerScript::SaveGameInPlay() {
    // A daily game is not kept for a later continue: its record is its first finished game, and
    // the continue offer rebuilds levels and modes only.
    if (!Playing() || saveFailed || gameInfo->Daily()) return;
    auto* config = config::Config::Instance();
    if (!config) return;
    config::SavedGame g;
    g.mode = gameInfo->gameMode;
    g.level = gameInfo->levelID;
    g.savedAt = std::chrono::duration_cast<std::chrono::seconds>(config::Config::Now().time_since_epoch()).count();
    g.inputs = inputsDigest;
    g.seed = fieldSeed;
    g.draws = engine::Random::Draws();
    const std::vector<engine::Ref<ObjectScript>> field = objectGenerator->Field();
    g.fieldObjects = static_cast<int32_t>(field.size());
    g.fieldDigest = fieldDigest;
    g.gone.resize(field.size());
    for (size_t i = 0; i < field.size(); ++i) g.gone[i] = !OnField(field[i]);
    g.targets = *gameInfo->correctObjectCounts;
    g.which = whichCorrectObject;
    g.left = howManyCorrObjLeft;
    g.finds = clickedCorrectObjectCount;
    g.selected = objectGenerator->AlreadySelected();
    g.clock = timer->timeRemaining;
    g.spent = coinsSpent;
    g.removed = alreadyRemoved;
    if (rotatePowerUpUsed) g.wobble = rotationID;
    const engine::Vec3 at = camera->transform().Position();
    g.cameraX = at.x;
    g.cameraY = at.y;
    g.zoom = camera->Zoom();
    config->SaveGameInPlay(g);
    sinceSave = 0;
    // A store that cannot take writes (a full disk) would fail, and log, at every tap: one line,
    // and this game is saved no more.
    if (engine().prefs().LastWriteFailed()) {
        saveFailed = true;
        engine::Log::Error("GameManagerScript: the store refused the game in play (\"gameInPlay\"); this game will not survive the app being closed");
    }
}

void GameManagerScript::EndSavedGame() {
    ended = true;
    if (auto* config = config::Config::Instance()) config->ClearGameInPlay();
}

// Giving the game up removes the stored copy, unlike ReturnToMainMenu, which saves the game and
// pauses it.
void GameManagerScript::LeaveGame() { EndSavedGame(); }

// Call this last, after the coins are taken and the power-up has had its effect, and inside the
// purchase's transaction. The snapshot then holds the effect along with the new total.
void GameManagerScript::Spent(int coins) {
    coinsSpent += coins;
    SaveGameInPlay();
}

void GameManagerScript::Update() {
    if (pauseWhenAble) PauseAfterFocusLoss();
    if (!Playing() || !timer->Advancing()) return;
    sinceSave += engine().time.deltaTime;
    if (sinceSave >= SAVE_INTERVAL) SaveGameInPlay();
}

void GameManagerScript::OnApplicationPause(bool paused) {
    if (!paused) return;
    SaveGameInPlay();
    pauseWhenAble = true;
    PauseAfterFocusLoss();
}

void GameManagerScript::PauseAfterFocusLoss() {
    auto* popups = PopupController::Existing();
    if (popups && popups->Animating()) return;
    pauseWhenAble = false;
    if (!InPlay()) return;
    Pause();
    ShowReturnPopup();  // quietly: the player is away
}

void GameManagerScript::ShowModeHud() {
    // Nothing runs out in a relaxed game: no clock to watch, no time to buy. The clock is only
    // faded out, as it still counts the time the result shows.
    if (clockPanel) {
        auto* fade = clockPanel->GetComponent<engine::CanvasGroup>();
        if (!fade) fade = clockPanel->AddComponent<engine::CanvasGroup>();
        fade->alpha = Relaxed() ? 0.0f : 1.0f;
    }
    if (extraTimeButton) extraTimeButton->SetActive(!Relaxed());
}

// Starts the current target from its full count. Call it after whichCorrectObject or the target
// list has changed, not to refresh the display in the middle of a target.
void GameManagerScript::ShowTarget() {
    const std::string& target = CurrentTarget();
    corrObjDisp->UpdateObjectsImage(target);
    howManyCorrObjLeft = gameInfo->correctObjectCounts->At(target);
    howManyCorrectsToFind->updateCorrObjAmount(static_cast<float>(howManyCorrObjLeft));
}

bool GameManagerScript::ClockCountsUp() const {
    return gameInfo->gameMode == GameMode::ClassicMode || gameInfo->gameMode == GameMode::RelaxedMode;
}

void GameManagerScript::StartGame() {
    clickScript->isClickable = true;
    camera->StartGame(maxX, maxY, minX, minY);
    if (ClockCountsUp()) {
        timer->timeRemaining = 0.0f;
        timer->isUpTimer = true;
    }
    timer->timerRunning = true;
    started = true;
    ended = false;
    SaveGameInPlay();
}

void GameManagerScript::resumeAll() {
    if (ClockCountsUp()) timer->isUpTimer = true;
    timer->timerRunning = true;
    clickScript->isClickable = true;
    camera->StartGame(maxX, maxY, minX, minY);
}

bool GameManagerScript::InPlay() const {
    return clickScript && clickScript->isClickable && timer && timer->timerRunning && !isGameWon;
}

void GameManagerScript::ReturnToMainMenu() {
    if (!InPlay()) return;
    Pause();
    OpenReturnPopup();
}

void GameManagerScript::Pause() {
    clickScript->isClickable = false;
    timer->timerRunning = false;
    camera->gameStarted = false;
    SaveGameInPlay();
}

void GameManagerScript::ManageClick(const std::vector<engine::RaycastHit2D>& hits) {
    // Judging comes first so that the save holds the tap's outcome, including the time a miss
    // costs.
    Judge(hits);
    SaveGameInPlay();
}

void GameManagerScript::Judge(const std::vector<engine::RaycastHit2D>& hits) {
    const std::string& target = CurrentTarget();
    ObjectScript* found = nullptr;
    for (const auto& hit : hits) {
        auto* object = hit.sceneObject().GetComponent<ObjectScript>();
        if (!object) return;  // a collider that is not an object: the tap is dropped
        if (object->ID() == target) {
            found = object;
            break;
        }
    }
    if (!found) {
        ++misses;
        PlayFX("Button_9_Pack2");
        // A relaxed game marks the miss and costs nothing.
        const float change = Relaxed() ? 0.0f : gameInfo->gameMode == GameMode::ClassicMode ? 10.0f : -10.0f;
        timer->AddExtraTime(change);
        if (feedback) feedback->ShowMiss(clickScript->firstTouchAsWorldPoint, change);
        return;
    }

    ++clickedCorrectObjectCount;
    PlayFX("Button_12_Pack2");
    // The find disappears with a short pop of its picture.
    if (auto* sprite = found->GetComponent<engine::SpriteRenderer>()) gameplay::FindPop::Spawn(*sprite, 0.25f, 1.6f);
    if (feedback) feedback->ShowFind();
    engine().Destroy(&found->sceneObject());
    --howManyCorrObjLeft;
    howManyCorrectsToFind->updateCorrObjAmount(static_cast<float>(howManyCorrObjLeft));
    if (howManyCorrObjLeft > 0) return;

    if (feedback) feedback->ShowTargetDone();
    ++whichCorrectObject;
    if (rotatePowerUpUsed) {
        if (const auto* copies = objectGenerator->ActiveObjects().Find(rotationID))
            for (const auto& c : *copies)
                if (OnField(c)) c->canRotate = false;
    }
    rotatePowerUpUsed = false;

    if (whichCorrectObject < static_cast<int>(gameInfo->correctObjects->size())) {
        ShowTarget();
        if (gameInfo->gameMode == GameMode::TimedMode) {
            timer->AddExtraTime(5.0f);
            if (feedback) feedback->ShowTimeChange(5.0f);
        }
        return;
    }
    if (gameInfo->gameMode == GameMode::TimedMode && DrawBatch()) return;

    if (tick) tick->SetActive(true);
    howManyCorrectsToFind->clearCorrObjAmount();
    GameWon();
}

// Returns true with a fresh batch on display, or false when there is none, whether the generator
// throws or hands back an empty map. The old targets are replaced only after the draw has
// succeeded.
bool GameManagerScript::DrawBatch() {
    // Running out of kinds that have not been targets yet is the normal end of a timed game.
    try {
        auto counts = objectGenerator->SelectRandomIDs(gameInfo->correctIdCount, -1);
        if (counts.Empty()) return false;
        gameInfo->correctObjectCounts = std::move(counts);
        gameInfo->correctObjects = gameInfo->correctObjectCounts->Keys();
        whichCorrectObject = 0;
        ShowTarget();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("GameManagerScript: no new batch (") + e.what() + "); the game is won");
        return false;
    }
}

// Pays 350 up to 60 s and 100 from 300 s on, with a straight line between and the fraction cut
// off: 180 s gives a lerp of 0.5 and 350 - 125 = 225. lerpOut is written only between the two
// limits.
int GameManagerScript::ClassicPayout(float t, float* lerpOut) {
    if (t >= 300.0f) return 100;
    if (t <= 60.0f) return 350;
    const float lerp = (t - 60.0f) / 240.0f;
    if (lerpOut) *lerpOut = lerp;
    return static_cast<int>(350.0f + (100.0f - 350.0f) * lerp);
}

void GameManagerScript::GameWon() {
    isGameWon = true;
    int payout = 350;
    if (Relaxed()) {
        payout = config::Constants::RELAXED_COINS;
    } else if (gameInfo->gameMode != GameMode::LevelMode) {
        payout = ClassicPayout(timer->timeRemaining, &scoreLerp);
        classicScore = payout;
    }
    if (gameInfo->gameMode == GameMode::LevelMode && gameInfo->starTimes)
        for (int32_t starTime : *gameInfo->starTimes)
            if (timer->timeRemaining >= static_cast<float>(starTime)) ++starsEarned;
    EndGame(payout);
    // The result is stored; the popup waits for the last find's pop to play out.
    StartTask(OpenWonPopupAfterTheFind(payout));
}

engine::Task GameManagerScript::OpenWonPopupAfterTheFind(int coins) {
    co_await engine::Seconds{WON_POPUP_DELAY};
    OpenWonPopup(coins);
}

// Called by the clock when a count-down has run out. The payout of 0 leaves the coins untouched.
void GameManagerScript::GameLost() {
    isGameWon = false;
    EndGame(0);
    OpenLostPopup();
}

void GameManagerScript::EndGame(int paid) {
    payout = paid;
    // The game's end is one commit, synced to the disk: all of it is stored, or none of it and
    // the whole result is kept to be written later (ResultKeeper).
    ended = true;
    const float timeRemaining = timer->timeRemaining;
    timeTaken = gameInfo->gameMode == GameMode::LevelMode ? gameInfo->gameTime - timeRemaining : timeRemaining;
    config::GameResult result;
    result.id = config::GameResult::NewId();
    result.mode = gameInfo->gameMode;
    result.level = gameInfo->levelID;
    result.timeRemaining = timeRemaining;
    result.timeTaken = timeTaken;
    result.stars = gameInfo->gameMode == GameMode::LevelMode ? starsEarned : -1;
    result.finds = clickedCorrectObjectCount;
    result.won = isGameWon;
    result.payout = paid;
    result.powerUp = rotatePowerUpUsed || alreadyRemoved != 0;
    result.seed = fieldSeed;
    if (gameInfo->Daily()) {
        result.daily = gameInfo->dailyDate;
        result.misses = misses;
        // Whether it may be the date's record is decided now, by the clock of the game's end, so a
        // result written later (the next day) still counts for its day.
        const std::optional<config::DailyDate> date = config::DailyDate::Parse(gameInfo->dailyDate);
        result.dailyRecord = date && config::DailyRecords(engine().prefs()).StandingOf(*date, config::DailyDate::Today()) ==
                                         config::DailyRecords::Standing::Open;
    }
    dailyRecord = result.dailyRecord;
    newBest = false;
    std::vector<std::string> won;
    if (auto* m = Manager::Instance())
        resultOutcome = m->Results().Store(result, &newBest, &won);
    else
        resultOutcome = ResultKeeper::Outcome::Lost;
    if (achievementToast) achievementToast->Show(won);
    timer->timerRunning = false;
    clickScript->isClickable = false;
    camera->gameStarted = false;
}

void GameManagerScript::OpenStartGamePopup() {
    PopupController::Instance()->Open<popup::StartGamePopupScript>(
        "StartGamePopup", [this](popup::StartGamePopupScript* p) { p->Initialize(successBack); });
}

void GameManagerScript::OpenReturnPopup() {
    PlayFX("Button_18_Pack2");
    ShowReturnPopup();
}

void GameManagerScript::ShowReturnPopup() {
    PopupController::Instance()->Open<popup::ReturnPopup>("ReturnPopup", [this](popup::ReturnPopup* p) {
        if (p->background) p->background->picture = returnBack;
    });
}

void GameManagerScript::OpenWonPopup(int coins) {
    PopupController::Instance()->Open<popup::GameWonPopupScript>(
        "WonPopup", [this, coins](popup::GameWonPopupScript* p) {
            p->Initialize(starsEarned, coins);
            p->ShowResult(timeTaken, clickedCorrectObjectCount, resumed ? -1 : misses, newBest);
        });
}

void GameManagerScript::OpenLostPopup() {
    PopupController::Instance()->Open<popup::GameLostPopupScript>(
        "LostPopup", [this](popup::GameLostPopupScript* p) {
            p->Initialize("");
            p->ShowResult(clickedCorrectObjectCount, resumed ? -1 : misses, newBest);
        });
}

// --- power-ups ---------------------------------------------------------------------------------

void GameManagerScript::rotateClick() {
    PlayFX("Button_5_Pack2");
    if (rotatePowerUpUsed) return;
    // The coins and the saved game change in one commit: a kill never keeps one without the other.
    engine::Prefs::Transaction purchase(engine().prefs());
    auto* m = Manager::Instance();
    if (!m || !m->CoinSystem() || !m->CoinSystem()->SpendCoins(POWER_UP_PRICE)) return;
    rotatePowerUpUsed = true;
    rotationID = CurrentTarget();
    if (const auto* copies = objectGenerator->ActiveObjects().Find(rotationID))
        for (const auto& c : *copies)
            if (OnField(c)) Wobble(*c);
    Spent(POWER_UP_PRICE);
}

void GameManagerScript::Wobble(gameplay::ObjectScript& copy) {
    // Less motion asked for: the copies stand out by size instead of swinging.
    copy.steady = config::ComfortSettings(engine().prefs()).ReducedMotion();
    copy.canRotate = true;
}

// Removes about a tenth of the remaining objects, chosen at random from kinds that are not in the
// current target list. The copies still on the field are counted first, because the lists keep
// entries for those already gone.
void GameManagerScript::deleteClick() {
    PlayFX("Button_7_Pack2");
    const auto& active = objectGenerator->ActiveObjects();
    std::vector<const gameplay::ActiveObjectMap::List*> candidates;
    int onField = 0;
    for (const auto& id : active.Keys()) {
        const auto& targets = *gameInfo->correctObjects;
        if (std::find(targets.begin(), targets.end(), id) != targets.end()) continue;
        const auto* list = active.Find(id);
        candidates.push_back(list);
        for (const auto& o : *list) onField += OnField(o);
    }
    // Nothing left to remove: no charge (the removal could never finish).
    if (onField == 0) return;
    engine::Prefs::Transaction purchase(engine().prefs());  // the coins with the saved game
    auto* m = Manager::Instance();
    if (!m || !m->CoinSystem() || !m->CoinSystem()->SpendCoins(POWER_UP_PRICE)) return;
    // With 200 copies placed and 20 removed earlier, 180 / 10 gives 18. Fewer than ten would round
    // down to nothing, so at least one is taken for the price.
    const int n = objectGenerator->totalObjectAmount - alreadyRemoved;
    int count = static_cast<int>(std::floor(static_cast<float>(n) / 10.0f));
    if (count < 1) count = 1;
    // Each round draws a kind and then one of its copies, and draws again when that copy is
    // already gone. The onField limit ends the loop once no candidate is left, where it would
    // otherwise draw forever.
    for (int removed = 0; removed < count && onField > 0;) {
        const auto* list = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        if (list->empty()) continue;
        const auto& pick = (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
        if (!OnField(pick)) continue;
        // Gone from the field at once; its picture fades out where it was.
        if (auto* sprite = pick->GetComponent<engine::SpriteRenderer>()) gameplay::FindPop::Spawn(*sprite, 0.45f, 1.0f);
        engine().Destroy(&pick->sceneObject());
        ++alreadyRemoved;
        ++removed;
        --onField;
    }
    Spent(POWER_UP_PRICE);
}

bool GameManagerScript::CanBuyExtraTime() {
    auto* m = Manager::Instance();
    return m && m->CoinSystem() && m->CoinSystem()->Coins() > static_cast<float>(POWER_UP_PRICE);
}

bool GameManagerScript::GetExtraTime() {
    // A relaxed game has no clock to run out: the time would be bought for nothing.
    if (Relaxed() || !CanBuyExtraTime()) return false;
    auto* m = Manager::Instance();
    engine::Prefs::Transaction purchase(engine().prefs());  // the coins with the saved game
    m->CoinSystem()->SpendCoins(POWER_UP_PRICE);
    timer->AddExtraTime(10.0f);
    if (feedback) feedback->ShowTimeChange(10.0f);
    Spent(POWER_UP_PRICE);
    return true;
}

}  // namespace com::tarnwick::varrow::manager
