/*
 * Builds UI objects in layers: some functions create an object with its rectangle, others add an
 * image or text to an object they are given, and the buttons and the popup root are put together
 * from both. Each returns what it made, so calls nest and the caller can adjust the result. A
 * rectangle has to be placed before a landscape variant is added, since that step copies the
 * placement it finds.
 */
#include "scenes/UiBuild.h"

#include "engine/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/popup/PopupMotion.h"
#include "kit/popup/PopupAnimation.h"
#include "kit/ui/LanguageController.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;

SceneObject* Canvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    SceneObject* o = e.CreateObject(name);
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

SceneObject* Node(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    // The engine comes from the parent, so parent must not be null.
    SceneObject* o = parent->engine().CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Pin(anchor, pos, size);
    return o;
}

SceneObject* Fill(SceneObject* parent, const std::string& name, float inset) {
    SceneObject* o = parent->engine().CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->StretchFill(inset);
    return o;
}

engine::Image* Panel(SceneObject* o, engine::Color color, float radius, bool raycast) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    img->raycastTarget = raycast;
    return img;
}

engine::Image* Picture(SceneObject* o, const std::string& picture, bool raycast) {
    auto* img = o->AddComponent<engine::Image>();
    img->picture = picture;
    img->preserveAspect = true;
    img->raycastTarget = raycast;
    return img;
}

engine::Text* Literal(SceneObject* o, const std::string& text, float fontSize, engine::Color color, bool bold) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

engine::Text* Label(SceneObject* o, const std::string& key, float fontSize, engine::Color color, bool bold,
                    std::vector<std::string> values) {
    // The key itself is the first text; the controller is given the same key, plus the values for
    // its placeholders.
    auto* t = Literal(o, key, fontSize, color, bold);
    auto* lc = o->AddComponent<com::tarnwick::plinth::ui::LanguageController>();
    lc->languageTag = key;
    lc->values = std::move(values);
    return t;
}

engine::Button* TextButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                           engine::Color color, const std::string& key, std::function<void()> onClick,
                           const std::string& icon, float fontSize) {
    SceneObject* o = Node(parent, name, anchor, pos, size);
    Panel(o, color, size.y * 0.32f);
    auto* b = o->AddComponent<engine::Button>();
    // An empty std::function throws when called, so none is added; the caller can still add a
    // handler to the returned button.
    if (onClick) b->onClick.Add(std::move(onClick));
    float textLeft = 24;
    if (!icon.empty()) {
        // For a button 100 high the icon is 62 wide and starts 22 from the left edge, so the
        // caption starts at 84. Without an icon it starts at 24, matching the margin on the right.
        const float s = size.y * 0.62f;
        Picture(Node(o, "Icon", {0, 0.5f}, {size.y * 0.22f, 0}, {s, s}), icon);
        textLeft = size.y * 0.22f + s;
    }
    if (!key.empty()) {
        SceneObject* label = Fill(o, "Label");
        label->GetComponent<engine::RectTransform>()->Stretch(textLeft, 8, 24, 8);
        Label(label, key, fontSize > 0 ? fontSize : size.y * 0.40f, engine::Color::White(), true);
    }
    return b;
}

engine::Button* IconButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                           engine::Color color, const std::string& icon, std::function<void()> onClick) {
    SceneObject* o = Node(parent, name, anchor, pos, {size, size});
    // A radius of half the side makes the square a circle. The icon is inset by 18% of the size,
    // so a button of 100 shows it at 64.
    Panel(o, color, size * 0.5f);
    auto* b = o->AddComponent<engine::Button>();
    if (onClick) b->onClick.Add(std::move(onClick));
    Picture(Fill(o, "Icon", size * 0.18f), icon);
    return b;
}

engine::OrientationLayout* Landscape(SceneObject* o, const std::function<void(engine::RectTransform&)>& place) {
    auto* rect = o->GetComponent<engine::RectTransform>();
    auto* layout = o->AddComponent<engine::OrientationLayout>();
    // The order matters: the portrait placement is saved before `place` overwrites the rectangle,
    // the landscape one is read after it, and the portrait one is then put back, so o leaves here
    // placed as it came. Whatever `place` doesn't touch carries over from portrait.
    layout->portrait = engine::OrientationLayout::Placement::Of(*rect);
    place(*rect);
    layout->landscape = engine::OrientationLayout::Placement::Of(*rect);
    layout->portrait.ApplyTo(*rect);
    return layout;
}

engine::OrientationLayout* Landscape(SceneObject* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    // `place` runs during the call and isn't stored, so capturing the arguments by reference
    // holds.
    return Landscape(o, [&](engine::RectTransform& r) { r.Pin(anchor, pos, size); });
}

SceneObject* PopupFrame(engine::Engine& e, SceneObject* parent, const std::string& name, Vec2 cardSize,
                        SceneObject** card) {
    SceneObject* root = e.CreateObject(name, parent);
    // The dimmer reaches well past the screen, so it still covers it while the open and close
    // animations scale the popup down; it blocks taps on what lies below.
    root->AddComponent<engine::RectTransform>()->Stretch(-600, -900, -600, -900);
    // The negative insets push the edges outward: under a 1080 x 1920 parent the dimmer measures
    // 2280 x 3720, enough to cover that area even at a scale of 0.6.
    Panel(root, palette::dim, 0, true);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // Before the animator, so the states it enters on each showing follow the player's motion choice.
    root->AddComponent<com::tarnwick::varrow::popup::PopupMotion>();
    auto* anim = root->AddComponent<engine::Animator>();
    com::tarnwick::plinth::popup::PopupAnimation::AddStates(*anim);
    // The animator keeps the lambda, so it holds a Ref and tests it before each write instead of
    // relying on a raw pointer.
    engine::Ref<engine::CanvasGroup> g = group;
    anim->alphaTarget = [g](float a) {
        if (g) g->alpha = a;
    };
    SceneObject* c = Node(root, "Card", {0.5f, 0.5f}, {0, 0}, cardSize);
    // A soft shadow under the card.
    SceneObject* shadow = Node(root, "Shadow", {0.5f, 0.5f}, {0, -14}, {cardSize.x + 12, cardSize.y + 12});
    // The shadow is 6 units larger than the card on each side and sits 14 lower, so it shows 20
    // below and 6 at the sides, with its top edge hidden. Its radius is the card's 56 plus those
    // 6, which keeps the corners parallel.
    Panel(shadow, engine::Color(0, 0, 0, 0.28f), 62, false);
    // The shadow was created after the card, so it is moved to the front of the child list to lie
    // beneath it.
    shadow->SetSiblingIndex(0);
    Panel(c, palette::panel, 56);
    if (card) *card = c;
    return root;
}

}  // namespace scenes
