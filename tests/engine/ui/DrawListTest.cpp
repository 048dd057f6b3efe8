/*
 * Checks the list of draw commands BuildDrawList makes from a scene: which objects get in, in what
 * order, and with which pixel rectangles, colours and clips. World sprites seen by the camera come
 * first, then the canvases by sorting order. Output y runs down from the top while world and
 * canvas y run up, so tops are worked out as 960 minus the upper edge in pixels. The fixture
 * refills one list, so a reference to a command has to be read before the next build.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "UiTestScene.h"
#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UiTestScene;

namespace {

using Kind = DrawCommand::Kind;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

// 540 x 960 with a camera of orthographic size 5 at the origin: 96 pixels per unit, the view
// spans x -2.8125 .. 2.8125 and y -5 .. 5.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* cam = s.e().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = Color::Hex(0x336699);
    }
    // Names the object after its picture, so a test can look it up later by that name. Left at its
    // default size the sprite is one world unit square, 96 px.
    SpriteRenderer* Sprite(const std::string& picture, Vec2 at, int order = 0) {
        SceneObject* o = s.e().CreateObject(picture);
        o->transform().SetLocalPosition({at.x, at.y, 0});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->picture = picture;
        sr->sortingOrder = order;
        return sr;
    }
    // Flattens the list to names so order and culling can be checked in one comparison. An image
    // without a picture shows up as an empty string.
    std::vector<std::string> Pictures() const {
        std::vector<std::string> out;
        for (const DrawCommand& c : list.commands) out.push_back(c.kind == Kind::Text ? "text:" + c.text : c.picture);
        return out;
    }
    void Build() { BuildDrawList(s.e(), list); }

    UiTestScene s;
    Camera* camera = nullptr;
    DrawList list;
};

TEST_F(DrawListTest, WorldSpritesAreCulledSortedAndInTopLeftPixels) {
    Sprite("a", {0, 0});
    Sprite("b", {1, 1}, -1);
    Sprite("outside", {10, 0});
    Sprite("edge", {3.2f, 0});  // spans 2.7 .. 3.7: its left part shows
    Sprite("inactive", {0, 0})->sceneObject().SetActive(false);
    Sprite("disabled", {0, 0})->SetEnabled(false);
    // Shares sorting order 0 with a and edge, so being created last puts it last.
    Sprite("late", {0, -2}, 0);

    Build();
    EXPECT_EQ(list.clearColor, Color::Hex(0x336699));
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"b", "a", "edge", "late"}));
    EXPECT_EQ(list.worldSprites, 4);
    // a: world -0.5 .. 0.5 on both axes -> pixels 222 .. 318 across, 432 .. 528 down from the top.
    ExpectRect(list.commands[1].dst, 222, 432, 96, 96);
    // b sits one unit up and right: 96 px right, 96 px higher (smaller y from the top).
    ExpectRect(list.commands[0].dst, 318, 336, 96, 96);

    // The camera moves right by 7 units: now only the far sprite is in view.
    camera->transform().SetLocalPosition({7, 0, -10});
    // The view is now x 4.1875..9.8125 and the far sprite spans 9.5..10.5, so just its left part
    // shows. Its rectangle runs 510..606 px, past the 540 px screen edge: a partly visible sprite
    // is not trimmed.
    Build();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"outside"}));
    ExpectRect(list.commands[0].dst, 270 + 3 * 96 - 48, 432, 96, 96);
}

TEST_F(DrawListTest, RotationScaleAndFlip) {
    SpriteRenderer* sr = Sprite("spin", {0, 0});
    sr->size = {2, 1};
    sr->sceneObject().transform().SetLocalEulerAngles({0, 0, 90});
    // Size times scale, leaving out the sign, is 3 x 1.5 units, or 288 x 144 px. The mirroring
    // goes into flipX and the turn into rotation, so dst stays the unturned rectangle about the
    // centre.
    sr->sceneObject().transform().SetLocalScale({-1.5f, 1.5f, 1});
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_NEAR(c.rotation, -90, 1e-3f);  // counter-clockwise in the world is clockwise-negative on screen
    EXPECT_TRUE(c.flipX);                 // mirrored by the negative scale
    ExpectRect(c.dst, 270 - 144, 480 - 72, 288, 144);

    // A tall sprite turned flat is culled by its turned bounds: at x 3.3 a 0.2 x 4 sprite is out
    // of view upright, in view when lying down.
    SpriteRenderer* pole = Sprite("pole", {3.3f, 0});
    // Upright it spans x 3.2..3.4, beyond the view's edge at 2.8125; lying down it spans 1.3..5.3
    // and reaches in.
    pole->size = {0.2f, 4};
    Build();
    EXPECT_EQ(list.worldSprites, 1);
    pole->sceneObject().transform().SetLocalEulerAngles({0, 0, 90});
    Build();
    EXPECT_EQ(list.worldSprites, 2);
}

TEST_F(DrawListTest, NoCameraNoWorld) {
    Sprite("a", {0, 0});
    // A disabled camera counts as none: no sprites, and black in place of the background colour
    // set in SetUp.
    camera->SetEnabled(false);
    Build();
    EXPECT_EQ(list.worldSprites, 0);
    EXPECT_EQ(list.clearColor, Color::Black());
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(DrawListTest, CanvasesFollowTheWorldInSortingAndHierarchyOrder) {
    Sprite("world", {0, 0});
    Image* panel = s.AddImage("Panel", {540, 960}, {800, 800});
    panel->cornerRadius = 24;
    panel->outlineColor = Color::Black();
    panel->outlineWidth = 4;
    s.AddImage("Icon", {400, 400}, {100, 100}, &panel->sceneObject())->picture = "Images/ui/icon";
    SceneObject* label = s.Add("Label", {540, 1500}, {600, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "Level 3";
    text->fontSize = 60;
    text->hAlign = HAlign::Left;
    s.AddImage("Hidden", {100, 100}, {10, 10})->sceneObject().SetActive(false);
    s.AddImage("Off", {100, 100}, {10, 10})->SetEnabled(false);

    SceneObject* popups = s.e().CreateObject("Popups");
    popups->AddComponent<Canvas>()->sortingOrder = 10;
    s.AddImage("Popup", {540, 960}, {200, 200}, popups)->picture = "Images/ui/popup";
    // Created last but drawn before the other canvases because of its -5; even so it comes after
    // the world sprite.
    SceneObject* under = s.e().CreateObject("Under");
    under->AddComponent<Canvas>()->sortingOrder = -5;
    s.AddImage("Backdrop", {540, 960}, {1080, 1920}, under)->picture = "Images/ui/backdrop";

    Build();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"world", "Images/ui/backdrop", "", "Images/ui/icon", "text:Level 3",
                                                    "Images/ui/popup"}));
    EXPECT_EQ(list.worldSprites, 1);
    const DrawCommand& p = list.commands[2];
    EXPECT_EQ(p.kind, Kind::Panel);
    ExpectRect(p.dst, 70, 280, 400, 400);  // 800 units at 0.5 px per unit, centred
    // Corner radius and outline are given in canvas units and scale with the canvas: 24 x 0.5 = 12
    // and 4 x 0.5 = 2.
    EXPECT_NEAR(p.cornerRadius, 12, 1e-4f);
    EXPECT_NEAR(p.outlineWidth, 2, 1e-4f);
    const DrawCommand& t = list.commands[4];
    EXPECT_EQ(t.kind, Kind::Text);
    EXPECT_NEAR(t.fontSize, 30, 1e-4f);
    EXPECT_EQ(t.hAlign, HAlign::Left);
    EXPECT_TRUE(t.wrap);
    // The label's upper edge is at canvas y 1550, which is 775 px up, hence 960 - 775 = 185 px
    // from the top.
    ExpectRect(t.dst, 120, 960 - 775, 300, 50);
}

TEST(DrawListTextTest, FontSizeFollowsTheCanvasScaleAndPopupScale) {
    // The smaller of the two screen ratios sets the scale: 1280 x 720 gives about 1.185 across and
    // 0.375 up, and 48 x 0.375 = 18.
    for (const auto& [w, h, px] : std::vector<std::tuple<int, int, float>>{{540, 960, 24}, {1080, 1920, 48}, {1280, 720, 18}}) {
        UiTestScene s(w, h);
        SceneObject* popup = s.Add("Popup", {540, 960}, {600, 400});
        SceneObject* o = s.Add("Title", {300, 200}, {600, 100}, popup);
        o->AddComponent<Text>()->text = "Paused";
        o->GetComponent<Text>()->fontSize = 48;
        DrawList list;
        BuildDrawList(s.e(), list);
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_NEAR(list.commands[0].fontSize, px, 1e-4f) << w << "x" << h;
        popup->transform().SetLocalScale({0.5f, 0.5f, 1});  // half-way through an opening animation
        BuildDrawList(s.e(), list);
        EXPECT_NEAR(list.commands[0].fontSize, px / 2, 1e-4f);
    }
}

TEST_F(DrawListTest, ScrollContentIsClippedToTheViewport) {
    SceneObject* view = s.Add("View", {540, 960}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = s.e().CreateObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    // The content spans canvas y -40..1160. Straddling, centred at 850 within it, covers 710..910
    // and crosses the viewport's bottom at 760; Far covers -40..160 and gets no command at all.
    crt->Pin({0.5f, 1}, {0, 0}, {400, 1200});
    scroll->content = crt;
    s.AddImage("Straddling", {200, 850}, {400, 200}, content)->picture = "row1";  // across the bottom edge
    s.AddImage("Far", {200, 100}, {400, 200}, content)->picture = "row2";         // scrolled away
    s.AddImage("After", {540, 200}, {100, 100})->picture = "after";               // outside the list
    s.Tick();
    Build();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"row1", "after"}));
    const DrawCommand& row = list.commands[0];
    EXPECT_TRUE(row.clipped);
    // The viewport: canvas x 340 .. 740, y 760 .. 1160 -> pixels 170 .. 370 across, top at 960 - 580.
    ExpectRect(row.clip, 170, 380, 200, 200);
    EXPECT_FALSE(list.commands[1].clipped);
}

TEST_F(DrawListTest, GroupAlphaTintAndFill) {
    SceneObject* group = s.Add("Group", {540, 960}, {1080, 1920});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* img = s.AddImage("Img", {540, 960}, {400, 200}, group);
    img->picture = "bar";
    img->color = {1, 0, 0, 0.8f};
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    img->fillOrigin = 1;  // from the right
    Image* gone = s.AddImage("Transparent", {540, 960}, {400, 200}, group);
    gone->color = Color::Clear();  // catches pointers, draws nothing
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    // Image alpha times group alpha: 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(c.color.a, 0.4f, 1e-6f);
    ExpectRect(c.dst, 170 + 150, 430, 50, 100);  // the right quarter of 170 .. 370
    // The uv is cut to the same quarter as the rectangle, so the picture is cropped and not
    // squeezed.
    ExpectRect(c.uv, 0.75f, 0, 0.25f, 1);

    // A pressed button's tint darkens its picture.
    gone->sceneObject().SetActive(false);
    img->type = Image::Type::Simple;
    auto* b = img->sceneObject().AddComponent<Button>();
    // With no fade the tint is complete by the tick that handles the press.
    b->colors.fadeDuration = 0;
    s.Tick();
    // The transparent image had to be switched off first: it lies over the bar and would catch
    // this press.
    s.e().input().PressFinger(0, {270, 480});
    s.Tick();
    Build();
    EXPECT_NEAR(list.commands[0].color.r, b->colors.pressedColor.r, 1e-6f);
    EXPECT_NEAR(list.commands[0].color.a, 0.4f * b->colors.pressedColor.a, 1e-6f);
}

TEST_F(DrawListTest, AListKeptBetweenFramesIsRewrittenInPlace) {
    for (int i = 0; i < 5; ++i) Sprite("Images/objects/long-picture-name-" + std::to_string(i), {0, 0});
    Build();
    const DrawList first = list;
    Build();
    ASSERT_EQ(list.commands.size(), first.commands.size());
    for (size_t i = 0; i < list.commands.size(); ++i) EXPECT_EQ(list.commands[i].picture, first.commands[i].picture);
    // No tick follows, so the destroyed object has to be left out of the very next build, and the
    // shorter result must not keep an old command at its end.
    s.e().Destroy(s.e().FindByName("Images/objects/long-picture-name-0"));
    Build();
    EXPECT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].picture, "Images/objects/long-picture-name-1");
}

}  // namespace
