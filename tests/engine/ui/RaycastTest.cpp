#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UiTestScene;

namespace {

std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const RaycastResult& r : hits) out.push_back(r.sceneObject->name);
    return out;
}

using Names_t = std::vector<std::string>;

class RaycastTest : public ::testing::Test {
protected:
    UiTestScene s;
    Vec2 centre = s.Px({540, 960});
};

TEST_F(RaycastTest, TopmostFirstByCanvasThenDrawOrder) {
    Image* back = s.AddImage("Back", {540, 960}, {600, 600});
    s.AddImage("Child", {300, 300}, {100, 100}, &back->sceneObject());  // centred in Back
    s.AddImage("Front", {540, 960}, {300, 300});
    s.AddImage("Elsewhere", {100, 100}, {50, 50});

    // A second canvas with a higher sorting order wins over everything on the first, even though
    // it was created later and holds a single small element.
    SceneObject* hudObject = s.e().CreateObject("Hud");
    hudObject->AddComponent<Canvas>()->sortingOrder = 5;
    s.AddImage("Hud", {540, 960}, {50, 50}, hudObject);

    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"Hud", "Front", "Child", "Back"}));
    // Lower the HUD below the first canvas: it comes last.
    hudObject->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"Front", "Child", "Back", "Hud"}));
    // Moving Back to the last sibling puts it (and its child) on top of Front.
    back->sceneObject().SetAsLastSibling();
    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"Child", "Back", "Front", "Hud"}));

    const auto hits = s.e().ui().RaycastAll(centre);
    EXPECT_EQ(hits.front().graphic, s.e().FindByName("Child")->GetComponent<Image>());
    EXPECT_EQ(hits.front().canvas, s.canvas);
    EXPECT_TRUE(s.e().ui().RaycastAll(s.Px({900, 1800})).empty());
    EXPECT_FALSE(s.e().ui().IsPointerOverUI(s.Px({900, 1800})));
    EXPECT_TRUE(s.e().ui().IsPointerOverUI(centre));
}

TEST_F(RaycastTest, SkipsWhatCannotBeHit) {
    Image* inactive = s.AddImage("Inactive", {540, 960}, {200, 200});
    inactive->sceneObject().SetActive(false);
    Image* underInactive = s.AddImage("UnderInactive", {540, 960}, {200, 200}, &inactive->sceneObject());
    (void)underInactive;
    Image* noTarget = s.AddImage("NoTarget", {540, 960}, {200, 200});
    noTarget->raycastTarget = false;
    Image* disabled = s.AddImage("Disabled", {540, 960}, {200, 200});
    disabled->SetEnabled(false);
    SceneObject* label = s.Add("Label", {540, 960}, {200, 200});
    label->AddComponent<Text>()->text = "labels let pointers through";
    s.AddImage("Target", {540, 960}, {200, 200});
    // An invisible image still catches pointers (a click blocker).
    s.AddImage("Blocker", {540, 960}, {200, 200})->color = Color::Clear();

    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"Blocker", "Target"}));

    // A disabled canvas hits nothing.
    s.canvas->SetEnabled(false);
    EXPECT_TRUE(s.e().ui().RaycastAll(centre).empty());
}

TEST_F(RaycastTest, CanvasGroupsThatDoNotBlockLetRaycastsThrough) {
    SceneObject* panel = s.Add("Panel", {540, 960}, {600, 600});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    s.AddImage("InGroup", {300, 300}, {300, 300}, panel);  // centred in the panel
    SceneObject* island = s.Add("Island", {300, 300}, {300, 300}, panel);
    island->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    s.AddImage("InIsland", {150, 150}, {300, 300}, island);
    Image* below = s.AddImage("Below", {540, 960}, {600, 600});
    below->sceneObject().SetAsFirstSibling();

    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"InIsland", "Below"}));
    group->blocksRaycasts = true;
    EXPECT_EQ(Names(s.e().ui().RaycastAll(centre)), (Names_t{"InIsland", "InGroup", "Below"}));
}

TEST_F(RaycastTest, ScrollViewportClipsItsContent) {
    // A viewport 400 x 400 centred on the screen; its content is a tall column of rows.
    SceneObject* view = s.Add("View", {540, 960}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = s.e().CreateObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->Pin({0.5f, 1}, {0, 0}, {400, 1200});
    scroll->content = crt;
    s.AddImage("Visible", {200, 1100}, {400, 200}, content);  // at the viewport's top
    s.AddImage("Hidden", {200, 100}, {400, 200}, content);    // far below the viewport
    s.Tick();

    // Hidden lies at canvas y -40 .. 160: on screen but outside the viewport (760 .. 1160).
    EXPECT_TRUE(s.e().ui().RaycastAll(s.Px({540, 60})).empty());
    EXPECT_EQ(Names(s.e().ui().RaycastAll(s.Px({540, 1100}))), (Names_t{"Visible"}));
    // Scrolled to the bottom, Hidden shows in the viewport and is hit there.
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_EQ(Names(s.e().ui().RaycastAll(s.Px({540, 860}))), (Names_t{"Hidden"}));
}

}  // namespace
