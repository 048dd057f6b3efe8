/*
 * Shows queued achievement names as banners, one at a time. Show only fills the queue; Update
 * takes the next name when no banner is up, has Build create its objects under layer, then ages,
 * fades and finally destroys it. The banner reference tells which of the two states holds, and
 * elapsed belongs to the current banner alone.
 */
#include "game/gameplay/AchievementToast.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/Achivements.h"
#include "game/config/LanguageKeys.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
using com::tarnwick::plinth::util::Language;
constexpr float WIDTH = 960, HEIGHT = 170, TOP = 40;  // canvas units
constexpr float DROP = 60;                             // canvas units it slides down as it appears

// Anchor and pivot are the same point, so pos is the offset between matching corners or edges of
// child and parent.
engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size) {
    engine::SceneObject* o = parent->engine().CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->pivot = anchor;
    rect->anchoredPosition = pos;
    rect->sizeDelta = size;
    return o;
}

engine::Text* Line(engine::SceneObject* o, const std::string& text, float size, engine::Color color) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    t->color = color;
    t->hAlign = engine::HAlign::Left;
    t->wrap = false;
    return t;
}
}  // namespace

// Names are translated as they are queued, so Pending returns them in the language in use at that
// time.
void AchievementToast::Show(const std::vector<std::string>& titles) {
    for (const std::string& title : titles) {
        const int32_t row = config::Achivements::RowOf(title);
        // A row's name is its language text; a title the table lacks shows as it is.
        queue.push_back(row > 0 ? Language::getText(config::LanguageKeys::ACHIEVEMENT_NAME_PREFIX + std::to_string(row)) : title);
    }
}

std::vector<std::string> AchievementToast::Pending() const {
    std::vector<std::string> out;
    // The shown name has left the queue, and shown keeps its text after the banner goes, so banner
    // decides whether it counts.
    if (banner) out.push_back(shown);
    out.insert(out.end(), queue.begin(), queue.end());
    return out;
}

void AchievementToast::Build(const std::string& name) {
    engine::SceneObject* o = Child(layer, "AchievementToast", {0.5f, 1}, {0, -TOP}, {WIDTH, HEIGHT});
    auto* back = o->AddComponent<engine::Image>();
    back->color = engine::Color::Hex(0x1d1530);
    back->cornerRadius = 50;
    back->outlineColor = engine::Color::Hex(0xf6c343);
    back->outlineWidth = 5;
    // The banner lies over the popups, so its backing is kept out of raycasts that look for what
    // was tapped.
    back->raycastTarget = false;
    auto* trophy = Child(o, "Trophy", {0, 0.5f}, {30, 0}, {120, 120})->AddComponent<engine::Image>();
    trophy->picture = "Images/ui/trophy";
    trophy->preserveAspect = true;
    trophy->raycastTarget = false;
    // The trophy spans 30 to 150, so text starting at 180 and 750 wide ends at 930, leaving 30
    // units on both sides.
    Line(Child(o, "Title", {0, 1}, {180, -22}, {750, 56}), Language::getText(config::LanguageKeys::ACHIEVEMENT_UNLOCKED), 36,
         engine::Color::Hex(0xf6c343));
    Line(Child(o, "Name", {0, 0}, {180, 24}, {750, 72}), name, 52, engine::Color::White());
    banner = o;
    shown = name;
    elapsed = 0;
}

void AchievementToast::Update() {
    // Without a layer nothing is taken from the queue, so the names wait.
    if (!layer) return;
    if (!banner) {
        if (queue.empty()) return;
        // Copied, because pop_front destroys the element.
        const std::string name = queue.front();
        queue.pop_front();
        Build(name);
    }
    elapsed += engine().time.unscaledDeltaTime;
    const float in = std::clamp(elapsed / FADE_SECONDS, 0.0f, 1.0f);
    const float out = std::clamp((SHOW_SECONDS - elapsed) / FADE_SECONDS, 0.0f, 1.0f);
    // With these times alpha is 0.5 at 0.15 s, 1 from 0.3 s to 2.3 s, and 0.5 again at 2.45 s. It
    // is set in the same Update that builds the banner, so no frame shows it at full strength
    // first.
    const float alpha = std::min(in, out);
    // Starts at -40 + 60 = 20 and settles at -40. Only the fade in moves it; it fades out in
    // place.
    if (auto* rect = banner->GetComponent<engine::RectTransform>()) rect->anchoredPosition.y = -TOP + DROP * (1 - in);
    // Replaces each graphic's alpha, so a translucent colour set in Build would not last.
    for (engine::Graphic* g : banner->GetComponentsInChildren<engine::Graphic>()) g->color.a = alpha;
    if (elapsed >= SHOW_SECONDS) {
        engine().Destroy(banner.Get());
        // Cleared at once, so the next Update can start the following name.
        banner = nullptr;
    }
}

}  // namespace com::tarnwick::varrow::gameplay
