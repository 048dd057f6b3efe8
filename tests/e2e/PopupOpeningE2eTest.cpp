// Popup buttons take taps only once their popup has finished opening: a quick tap on a button
// that has only just appeared does nothing.
#include <string>

#include "E2eFixture.h"

namespace varrow_e2e {
namespace {

using PopupOpening = E2eTest;

TEST_F(PopupOpening, ATapDuringTheOpeningAnimationIsIgnoredAndOneAfterItCounts) {
    StartGame("level", 1);
    ASSERT_TRUE(RunUntil([&] { return OpenPopup() == "StartGamePopup"; }, 2));
    const auto play = ButtonCentre("StartGamePopup", "Play");
    ASSERT_TRUE(play);
    touches->Tap(touches->NextFrame(), *play);  // down and up within the 0.25 s of the opening
    Tick(4);
    EXPECT_EQ(OpenPopup(), "StartGamePopup");
    EXPECT_FALSE(Game()->clickScript->isClickable);
    Tick(20);
    TapButton("StartGamePopup", "Play");
    EXPECT_TRUE(RunUntil([&] { return Game()->clickScript->isClickable; }, 1));
}

// A free mode's start popup used to keep the level's goal text under its own panel, where the
// first letter peeked out at the panel's rounded corner.
TEST_F(PopupOpening, AStartPopupShowsOnlyItsModesGoal) {
    for (const std::string mode : {"classic", "timed", "level"}) {
        StartGame(mode);
        ASSERT_TRUE(WaitForPopup("StartGamePopup", 2)) << mode;
        engine::SceneObject& card = *PopupController::Existing()->GetPopup("StartGamePopup")->sceneObject().Find("Card");
        EXPECT_EQ(card.Find("LevelInfo")->ActiveInHierarchy(), mode == "level") << mode;
        EXPECT_EQ(card.Find("ClassicInfo")->ActiveInHierarchy(), mode == "classic") << mode;
        EXPECT_EQ(card.Find("TimedInfo")->ActiveInHierarchy(), mode == "timed") << mode;
    }
}

}  // namespace
}  // namespace varrow_e2e
