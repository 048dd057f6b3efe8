#pragma once
// Small builders for authored UI: canvases, panels, pictures, localised labels and buttons, so
// each scene file reads as its layout. Sizes and positions are canvas units (1080 x 1920).
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenes {

// The game's palette.
namespace palette {
constexpr engine::Color ink = engine::Color::Hex(0x2b2140);
constexpr engine::Color cream = engine::Color::Hex(0xfff8ec);
constexpr engine::Color panel = engine::Color::Hex(0xfffaf2);
constexpr engine::Color bar = engine::Color::Hex(0x3b2f5c, 0.92f);
constexpr engine::Color accent = engine::Color::Hex(0xff8a3d);
constexpr engine::Color green = engine::Color::Hex(0x3fb56b);
constexpr engine::Color blue = engine::Color::Hex(0x4a8fe7);
constexpr engine::Color red = engine::Color::Hex(0xe5534b);
constexpr engine::Color gold = engine::Color::Hex(0xf6c343);
constexpr engine::Color grey = engine::Color::Hex(0x9a94a8);
constexpr engine::Color teal = engine::Color::Hex(0x2aa198);
constexpr engine::Color dim = engine::Color::Hex(0x120c1e, 0.62f);
}  // namespace palette

engine::SceneObject* Canvas(engine::Engine& e, const std::string& name, int sortingOrder = 0);
// A child with a RectTransform pinned at anchor (also its pivot), at pos, of size.
engine::SceneObject* Node(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 pos, engine::Vec2 size);
// A child that fills its parent, inset on every side.
engine::SceneObject* Fill(engine::SceneObject* parent, const std::string& name, float inset = 0);
// A rounded panel (no picture).
engine::Image* Panel(engine::SceneObject* o, engine::Color color, float radius = 36, bool raycast = true);
// A picture; keeps its aspect inside the rect.
engine::Image* Picture(engine::SceneObject* o, const std::string& picture, bool raycast = false);
// A label that shows the language text under key (with placeholders filled from values).
engine::Text* Label(engine::SceneObject* o, const std::string& key, float fontSize, engine::Color color,
                    bool bold = false, std::vector<std::string> values = {});
// A label with literal text (numbers, clocks).
engine::Text* Literal(engine::SceneObject* o, const std::string& text, float fontSize, engine::Color color,
                      bool bold = false);
// A rounded button with a localised caption (key "" for none) and an optional icon on its left.
// fontSize 0: 40% of the button's height.
engine::Button* TextButton(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size, engine::Color color, const std::string& key,
                           std::function<void()> onClick, const std::string& icon = "", float fontSize = 0);
// A round icon button.
engine::Button* IconButton(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                           float size, engine::Color color, const std::string& icon, std::function<void()> onClick);

// A second placement of o for a landscape screen: `place` sets it on o's rectangle, whose
// placement so far is kept for a portrait one (see engine::OrientationLayout).
engine::OrientationLayout* Landscape(engine::SceneObject* o, const std::function<void(engine::RectTransform&)>& place);
// The same, with the landscape rectangle pinned at anchor (also its pivot), at pos, of size.
engine::OrientationLayout* Landscape(engine::SceneObject* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);

// The root of a popup template under parent: a full-screen dimmer that blocks taps, a canvas
// group faded by the standard popup animator, and a centred card of `cardSize`. Returns the
// root; *card receives the card.
engine::SceneObject* PopupFrame(engine::Engine& e, engine::SceneObject* parent, const std::string& name,
                                engine::Vec2 cardSize, engine::SceneObject** card);

// A button handler that reports an action number to the popup component P on root, once the
// popup takes input (see Popup::Press).
template <typename P>
std::function<void()> PopupAction(engine::SceneObject* root, int action) {
    engine::Ref<engine::SceneObject> r = root;
    return [r, action] {
        if (r)
            if (auto* p = r->GetComponent<P>()) p->Press(action);
    };
}

}  // namespace scenes
