// Every frame drawn after a change of screen shows the game's state: the frame that builds the
// gameplay scene is not drawn, so its HUD's template values ("Find 0", "00:00", the first-play
// hint, power-ups in their bought colours) never reach the screen.
#include <functional>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/DrawList.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "game/config/SavedGame.h"

namespace varrow_e2e {
namespace {

class SceneChangeE2e : public E2eTest {
protected:
    void TearDown() override {
        if (eng) eng->SetRenderer(nullptr);
        E2eTest::TearDown();
    }
    // Draws every frame from now on.
    void Watch() { Eng().SetRenderer(&renderer); }
    // The texts the last drawn frame shows.
    std::vector<std::string> DrawnTexts() const {
        std::vector<std::string> out;
        for (const engine::DrawCommand& c : renderer.LastFrame().commands)
            if (c.kind == engine::DrawCommand::Kind::Text) out.push_back(c.text);
        return out;
    }
    // Frames until the new game's start or return popup is up; each frame drawn on the way is
    // checked for the HUD's template values.
    void ExpectNoEmptyHud(const std::string& popupAfter) {
        int gameplayFrames = 0;
        for (int frame = 0; frame < 240 && OpenPopup() != popupAfter; ++frame) {
            Tick();
            if (Eng().ActiveScene() != "GameplayScene") continue;
            ++gameplayFrames;
            for (const std::string& text : DrawnTexts()) {
                EXPECT_NE(text, "Find 0") << "frame " << frame;
                EXPECT_NE(text, "00:00") << "frame " << frame;
                EXPECT_EQ(text.find("Drag to look around"), std::string::npos) << "frame " << frame;
            }
            // With 100 coins every price is red from the first frame drawn.
            for (const engine::DrawCommand& c : renderer.LastFrame().commands)
                if (c.kind == engine::DrawCommand::Kind::Text && c.text == "500")
                    EXPECT_EQ(c.color, engine::Color::Hex(0xff6b5e)) << "frame " << frame;
        }
        EXPECT_GT(gameplayFrames, 0);
        EXPECT_EQ(OpenPopup(), popupAfter);
    }
    engine::HeadlessRenderer renderer;
};

TEST_F(SceneChangeE2e, NextLevelDrawsNoEmptyHud) {
    StartGame("level", 1);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    AddPlayer();
    ASSERT_TRUE(RunUntil([&] { return !games.empty(); }, 60));
    ASSERT_TRUE(WaitForPopup("WonPopup", 3));
    // The win paid 350: spend it back to 100, so the prices must show red.
    Manager::Instance()->CoinSystem()->SpendCoins(static_cast<int>(Coins()) - 100);
    player->hold = true;
    Watch();
    TapButton("WonPopup", "Next");
    ExpectNoEmptyHud("StartGamePopup");
    EXPECT_EQ(Game()->gameInfo->levelID, 2);
}

TEST_F(SceneChangeE2e, ContinueDrawsNoEmptyHud) {
    StartGame("level", 2);
    ASSERT_TRUE(WaitForPopup("StartGamePopup", 2));
    TapButton("StartGamePopup", "Play");
    ASSERT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 2));
    Tick(30);
    Eng().SetPaused(true);
    Tick();
    touches.reset();
    eng.reset();

    app::GamePlan plan;
    plan.scene = "MenuScene";
    ASSERT_EQ(app::StartGame(Eng(), plan), "");
    ASSERT_TRUE(WaitForPopup("ContinuePopup", 2));
    Watch();
    TapButton("ContinuePopup", "Continue");
    ExpectNoEmptyHud("ReturnPopup");
    EXPECT_TRUE(Game()->resumed);
}

}  // namespace
}  // namespace varrow_e2e
