// A game in play survives the app going away: played in part, sent to the background, the
// engine destroyed, a new engine started on the same store, Continue answered in the menu and
// the level finished, it ends as the same game played without a break ends.
#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "E2eFixture.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "game/config/SavedGame.h"
#include "game/gameplay/DragCamera.h"
#include "game/gameplay/TimerScript.h"

namespace varrow_e2e {
namespace {

using com::tarnwick::varrow::config::SavedGame;

class ResumeE2e : public E2eTest {
protected:
    // One move of a scripted player: a tap on the copy of the target nearest the view's centre
    // when it shows clear of the HUD, else a drag that brings it toward the centre. Played out,
    // then a short pause. The same field and view give the same move.
    void Act() {
        GameManagerScript* gm = Game();
        ASSERT_NE(gm, nullptr);
        engine::Camera* cam = Eng().MainCamera();
        const engine::Vec2 centre = cam->transform().Position().xy();
        const com::tarnwick::varrow::gameplay::ObjectScript* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const auto& c : *gm->objectGenerator->ActiveObjects().Find(gm->CurrentTarget())) {
            if (!c || c->sceneObject().DestroyPending()) continue;
            const float d = (c->transform().Position().xy() - centre).SqrLength();
            if (d < bestDistance) bestDistance = d, best = c.Get();
        }
        ASSERT_NE(best, nullptr);
        const engine::Vec3 p = cam->WorldToScreenPoint(best->transform().Position());
        const engine::Vec2 screen{p.x, p.y};
        const engine::Vec2 mid{Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f};
        const bool clear = screen.x > 40 && screen.y > 40 && screen.x < Eng().ScreenWidth() - 40 &&
                           screen.y < Eng().ScreenHeight() - 40 && Eng().ui().RaycastAll(screen).empty();
        if (clear) {
            touches->Tap(touches->NextFrame(), screen);
        } else {
            engine::Vec2 delta = mid - screen;
            const float most = Eng().ScreenHeight() * 0.3f;
            if (delta.Length() > most) delta = delta.Normalized() * most;
            touches->Drag(touches->NextFrame(), mid, mid + delta, 8);
        }
        while (!touches->Done()) Tick();
        Tick(10);
    }

    // Plays until the game has ended or `finds` finds are made.
    void PlayUntil(int finds) {
        for (int moves = 0; moves < 400 && Game() && !Game()->isGameWon && OpenPopup() == "" &&
                            Game()->clickedCorrectObjectCount < finds;
             ++moves) {
            Act();
            if (HasFatalFailure()) return;
        }
    }

    struct Outcome {
        bool won = false;
        int finds = 0, stars = 0;
        float clock = 0, coins = 0;
        std::string stored, status, storedStars;
        bool recordLeft = true;
    };
    Outcome Finish() {
        PlayUntil(std::numeric_limits<int>::max());
        Outcome o;
        EXPECT_TRUE(WaitForPopup("WonPopup", 5)) << OpenPopup();
        o.won = Game()->isGameWon;
        o.finds = Game()->clickedCorrectObjectCount;
        o.stars = Game()->starsEarned;
        o.clock = Clock().timeRemaining;
        o.coins = Coins();
        o.stored = prefs().GetString("Level_2");
        o.status = prefs().GetString("Status_2");
        o.storedStars = prefs().GetString("Stars_2");
        o.recordLeft = prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS);
        return o;
    }

    // The app goes away and starts again: a new engine, on the same store.
    void Restart() {
        touches.reset();
        eng.reset();
        LocalAdService::SetDefaultMode(LocalAdService::Mode::Instant);
    }
};

TEST_F(ResumeE2e, ALevelContinuedAfterTheEngineWentAwayEndsAsTheUnbrokenGame) {
    // The unbroken game.
    StartGame("level", 2);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    const Outcome unbroken = Finish();
    ASSERT_TRUE(unbroken.won);
    ASSERT_EQ(unbroken.finds, 5);

    // The same game from a fresh store and the same seed, broken after two finds.
    Restart();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsPath + suffix);
    engine::Random::Seed(7);
    StartGame("level", 2);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    PlayUntil(2);
    ASSERT_EQ(Game()->clickedCorrectObjectCount, 2);
    Tick(20);  // the clock runs on past the last save
    const float clockAtBackground = Clock().timeRemaining;
    const engine::Vec3 view = Eng().MainCamera()->transform().Position();
    Eng().SetPaused(true);
    Tick(30);
    Restart();
    engine::Random::Seed(999);  // another process, another stream

    // The next start: the menu offers the game.
    app::GamePlan plan;
    plan.scene = "MenuScene";
    ASSERT_EQ(app::StartGame(Eng(), plan), "");
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 2));
    const auto* line = PopupController::Existing()->GetPopup("ContinuePopup")->sceneObject().Find("Card/Game/Text");
    ASSERT_NE(line, nullptr);
    const std::string shown = line->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, "Level 2 · " + com::tarnwick::varrow::gameplay::TimerScript::Format(clockAtBackground) + " left");
    TapButton("ContinuePopup", "Continue");
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    // Paused under the return popup, on the saved field, view and clock.
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_EQ(Clock().timeRemaining, clockAtBackground);
    EXPECT_EQ(Game()->clickedCorrectObjectCount, 2);
    EXPECT_EQ(Eng().MainCamera()->transform().Position().x, view.x);
    EXPECT_EQ(Eng().MainCamera()->transform().Position().y, view.y);
    EXPECT_FALSE(Game()->clickScript->isClickable);
    Tick(60);
    EXPECT_EQ(Clock().timeRemaining, clockAtBackground);
    TapButton("ReturnPopup", "Resume");
    Tick(20);
    const Outcome continued = Finish();

    EXPECT_EQ(continued.won, unbroken.won);
    EXPECT_EQ(continued.finds, unbroken.finds);
    EXPECT_EQ(continued.stars, unbroken.stars);
    EXPECT_EQ(continued.coins, unbroken.coins);
    EXPECT_EQ(continued.status, unbroken.status);
    EXPECT_EQ(continued.storedStars, unbroken.storedStars);
    // The breaks were placed differently in the two games; the clock differs by those frames.
    EXPECT_NEAR(continued.clock, unbroken.clock, 1.0f);
    EXPECT_FALSE(unbroken.recordLeft);
    EXPECT_FALSE(continued.recordLeft);
    EXPECT_TRUE(Game()->resumed);
    EXPECT_EQ(Game()->findsBeforeResume, 2);
}

TEST_F(ResumeE2e, PowerUpsBoughtBeforeTheBreakAreInEffectAfterIt) {
    prefs().SetFloat("coins", 2000.0f);
    StartGame("timed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    Game()->rotateClick();
    Game()->deleteClick();
    Tick();
    const std::string wobbling = Game()->rotationID;
    auto onField = [&] {
        int n = 0;
        for (const auto& o : Game()->objectGenerator->Field()) n += o && !o->sceneObject().DestroyPending();
        return n;
    };
    const int left = onField();
    const int removed = Game()->alreadyRemoved;
    ASSERT_GT(removed, 0);
    EXPECT_EQ(Coins(), 1000.0f);
    const float clock = Clock().timeRemaining;
    const std::vector<std::string> batch = *Game()->gameInfo->correctObjects;
    Eng().SetPaused(true);
    Restart();

    app::GamePlan plan;
    plan.resume = true;
    ASSERT_EQ(app::StartGame(Eng(), plan), "");
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_EQ(Coins(), 1000.0f);  // nothing charged twice, nothing given back
    EXPECT_EQ(Game()->coinsSpent, 1000);
    EXPECT_EQ(Game()->alreadyRemoved, removed);
    EXPECT_EQ(onField(), left);
    EXPECT_EQ(*Game()->gameInfo->correctObjects, batch);
    EXPECT_EQ(Clock().timeRemaining, clock);
    EXPECT_TRUE(Game()->rotatePowerUpUsed);
    EXPECT_EQ(Game()->rotationID, wobbling);
    for (const auto& c : *Game()->objectGenerator->ActiveObjects().Find(wobbling))
        if (c && !c->sceneObject().DestroyPending()) EXPECT_TRUE(c->canRotate);
    // A second rotate for the same target still charges nothing.
    Game()->rotateClick();
    EXPECT_EQ(Coins(), 1000.0f);
}

// A timed game broken after its first batch of targets and continued goes on as the unbroken game
// does: the random draws go on from where they stood, so the batch after the one in play is the
// same, and the view keeps its zoom. The field built again replays the field's draws only; the
// removal power-up's draws in the first batch are what a continued game must skip (a batch's own
// draws would not tell: drawn again, its kinds are all taken and are drawn past).
TEST_F(ResumeE2e, ATimedGameContinuesWithTheUnbrokenGamesNextBatchAndZoom) {
    constexpr float ZOOM = 1.8f;
    // Plays until the batch of targets changes; the new batch.
    auto nextBatch = [&]() -> std::vector<std::string> {
        const std::vector<std::string> batch = *Game()->gameInfo->correctObjects;
        for (int moves = 0; moves < 200 && *Game()->gameInfo->correctObjects == batch && OpenPopup().empty(); ++moves) {
            Act();
            if (HasFatalFailure()) return {};
        }
        EXPECT_NE(*Game()->gameInfo->correctObjects, batch) << "the batch was not completed";
        return *Game()->gameInfo->correctObjects;
    };
    // One game from the fixture's seed: its first batch played with a removal bought, zoomed in,
    // broken there when asked, then its second batch played; the third batch.
    auto play = [&](bool broken) -> std::vector<std::string> {
        prefs().SetFloat("coins", 2000.0f);
        StartGame("timed");
        EXPECT_TRUE(WaitForPopup("StartGamePopup", 2));
        TapButton("StartGamePopup", "Play");
        EXPECT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
        Game()->deleteClick();
        EXPECT_EQ(Coins(), 1500.0f);
        nextBatch();
        if (HasFailure()) return {};
        Game()->camera->SetZoom(ZOOM, {Eng().ScreenWidth() * 0.5f, Eng().ScreenHeight() * 0.5f});
        Tick();
        if (broken) {
            Eng().SetPaused(true);  // saves the game in play
            Restart();
            engine::Random::Seed(999);  // another process, another stream
            app::GamePlan plan;
            plan.resume = true;
            EXPECT_EQ(app::StartGame(Eng(), plan), "");
            EXPECT_TRUE(WaitForPopup("ReturnPopup", 2));
            EXPECT_FLOAT_EQ(Game()->camera->Zoom(), ZOOM);
            TapButton("ReturnPopup", "Resume");
            Tick(20);
        }
        return nextBatch();
    };
    const std::vector<std::string> unbroken = play(false);
    ASSERT_FALSE(HasFailure());
    Restart();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefsPath + suffix);
    engine::Random::Seed(7);
    const std::vector<std::string> continued = play(true);
    EXPECT_EQ(continued, unbroken);
}

TEST_F(ResumeE2e, NewGameGivesTheSavedGameUpAndLeavingFromTheReturnPopupLeavesNoneBehind) {
    StartGame("classic");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));  // nothing before play starts
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    EXPECT_TRUE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    Restart();

    app::GamePlan plan;
    plan.scene = "MenuScene";
    ASSERT_EQ(app::StartGame(Eng(), plan), "");
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 2));
    TapButton("ContinuePopup", "NewGame");
    EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    // A new game of the same mode, from its start popup.
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "GameplayScene"; }, 3));
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    EXPECT_EQ(Game()->gameInfo->gameMode, com::tarnwick::varrow::config::GameMode::ClassicMode);
    EXPECT_FALSE(Game()->resumed);
    EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));

    // A game left from the return popup is over: the next start offers nothing.
    StartGame("timed");
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    engine::SceneObject* back = Eng().FindByName("Return");
    touches->Tap(touches->NextFrame(), back->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    Tick(4);
    ASSERT_TRUE(WaitForPopup("ReturnPopup", 2));
    EXPECT_TRUE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    TapButton("ReturnPopup", "Leave");
    EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    ASSERT_TRUE(RunUntil([&] { return Eng().ActiveScene() == "MenuScene"; }, 5));
    Tick(60);
    EXPECT_EQ(OpenPopup(), "");
}

// A game is offered for less than 24 hours either way: a clock set back a day no more revives an
// old record than a day's wait does.
TEST_F(ResumeE2e, TheOfferEndsAt24HoursFromTheSaveEitherWay) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    std::string why;
    const SavedGame saved = *SavedGame::Decode(prefs().GetString(SavedGame::GAME_IN_PLAY_PREFS), why);
    Restart();

    const Config::TimePoint now = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{9};
    const int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    struct Case {
        int64_t age;  // seconds from the save to now
        bool offered;
    };
    for (const Case c : {Case{86399, true}, Case{86400, false}, Case{-86399, true}, Case{-86400, false}}) {
        SCOPED_TRACE("saved " + std::to_string(c.age) + " s ago");
        Eng();
        Config::SetClock([now] { return now; });
        SavedGame g = saved;
        g.savedAt = nowSeconds - c.age;
        prefs().SetString(SavedGame::GAME_IN_PLAY_PREFS, g.Encode());
        engine::Log::Capture capture;
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(60);
        EXPECT_EQ(OpenPopup(), c.offered ? "ContinuePopup" : "");
        EXPECT_EQ(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS), c.offered);
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), c.offered ? 0u : 1u);
        Restart();
    }
}

TEST_F(ResumeE2e, AStaleOrForeignRecordIsDiscardedWithOneLineAndTheMenuOpensAsUsual) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    const std::string good = prefs().GetString(SavedGame::GAME_IN_PLAY_PREFS);
    Restart();
    std::string why;
    const SavedGame saved = *SavedGame::Decode(good, why);

    struct Case {
        std::string what, why;
        std::function<void(SavedGame&)> change;
    };
    const std::vector<Case> cases = {
        {"older than a day", "was saved 25 hours ago", [](SavedGame& g) { g.savedAt -= 25 * 3600; }},
        {"other level data", "other settings than the game data has now", [](SavedGame& g) { g.inputs ^= 1; }},
        {"no such level", "has no settings now", [](SavedGame& g) { g.level = 999; }},
        // A day ahead of the clock is no age at all: the line says what is true.
        {"dated a day ahead", "is dated 25 hours ahead of this device's clock", [](SavedGame& g) { g.savedAt += 25 * 3600; }},
        // What an update that changes generation does to a record: checked before it is offered.
        {"another field", "describes another field than this build generates from its seed", [](SavedGame& g) { g.fieldDigest ^= 1; }},
        {"another seed", "describes another field than this build generates from its seed", [](SavedGame& g) { g.seed ^= 1; }},
        {"a target not on the field", "has a target 'no-such-kind' that is not on the field",
         [](SavedGame& g) {
             g.targets = com::tarnwick::varrow::config::IdCountMap{{"no-such-kind", 1}};
             g.which = 0;
             g.left = 1;
         }},
    };
    for (const Case& c : cases) {
        SavedGame g = saved;
        c.change(g);
        {
            engine::Prefs store(prefsPath);
            store.SetString(SavedGame::GAME_IN_PLAY_PREFS, g.Encode());
        }
        engine::Log::Capture capture;
        app::GamePlan plan;
        plan.scene = "MenuScene";
        ASSERT_EQ(app::StartGame(Eng(), plan), "");
        Tick(60);
        EXPECT_EQ(OpenPopup(), "") << c.what;
        EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS)) << c.what;
        EXPECT_TRUE(capture.Contains(c.why, engine::LogLevel::Warning)) << c.what;
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u) << c.what;
        Restart();
    }

    // --resume on such a record plays no new game: one line with the reason (the caller's), and
    // the record is gone.
    SavedGame other = saved;
    other.fieldDigest ^= 1;
    {
        engine::Prefs store(prefsPath);
        store.SetString(SavedGame::GAME_IN_PLAY_PREFS, other.Encode());
    }
    engine::Log::Capture capture;
    app::GamePlan plan;
    plan.resume = true;
    EXPECT_EQ(app::StartGame(Eng(), plan), "--resume: the saved game in " + prefsPath +
                                                " cannot be continued: \"gameInPlay\" (level 1) describes another field than "
                                                "this build generates from its seed; the saved game is discarded");
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning) + capture.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(prefs().HasKey(SavedGame::GAME_IN_PLAY_PREFS));
    Tick(30);
    EXPECT_EQ(Eng().FindObjectOfType<com::tarnwick::varrow::manager::GameManagerScript>(), nullptr);
}

}  // namespace
}  // namespace varrow_e2e
