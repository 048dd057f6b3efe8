#include "kit/util/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/util/Ads.h"
#include "kit/util/Language.h"

namespace com::tarnwick::plinth::util {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

const Color BACKDROP = Color::Hex(0x0d1018, 0.97f);
const Color CARD = Color::Hex(0x232a3a);
const Color CARD_EDGE = Color::Hex(0x3d4a66);
const Color TITLE = Color::Hex(0xe8ebf2);
const Color ACCENT = Color::Hex(0xffc857);
const Color HINT = Color::Hex(0xa9b1c4);
const Color CLOSE = Color::Hex(0x3a4357);

// Sets content and style only; the caller places the text afterwards with Pin or StretchFill.
engine::Text* AddText(engine::Engine& e, SceneObject* parent, const char* name, std::string value, float size,
                      bool bold, Color color) {
    SceneObject* o = e.CreateObject(name, parent);
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(value);
    t->fontSize = size;
    t->bold = bold;
    t->color = color;
    return t;
}

// Uses the RectTransform without a null check, so c must sit on an object that has one; Create
// passes only texts and images it has just added.
void Pin(engine::Component* c, Vec2 anchor, Vec2 pos, Vec2 size) {
    c->GetComponent<engine::RectTransform>()->Pin(anchor, pos, size);
}

// The result is a reference, so a missing label yields a static empty string, which outlives the
// call, and not a temporary.
const std::string& TextOf(const engine::Ref<engine::Text>& t) {
    static const std::string none;
    return t ? t->text : none;
}

// The overlay's text in the game's language, English where the language file lacks the key (the
// overlay belongs to the kit and may run under a game without these keys).
std::string Localised(const char* key, const char* english) {
    // A result equal to the key counts as a missing entry: "adTitle" coming back for adTitle gives
    // "Advertisement".
    const std::string text = Language::getText(key);
    return text.empty() || text == key ? english : text;
}
}  // namespace

AdOverlay* AdOverlay::Create(Ads& owner) {
    engine::Engine& e = owner.engine();
    engine::Engine::BuildScope scope(e);  // wire everything before the creation hooks run

    SceneObject* root = e.CreateObject(OBJECT_NAME, &owner.sceneObject());
    root->AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    AdOverlay* overlay = root->AddComponent<AdOverlay>();
    overlay->ads = &owner;

    // The backdrop covers the whole screen and catches every pointer.
    SceneObject* panel = e.CreateObject("Panel", root);
    auto* backdrop = panel->AddComponent<engine::Image>();
    backdrop->color = BACKDROP;
    backdrop->raycastTarget = true;
    panel->GetComponent<engine::RectTransform>()->StretchFill();
    overlay->panel = panel;

    engine::Text* title = AddText(e, panel, "Title", "", 88, true, TITLE);
    Pin(title, {0.5f, 1}, {0, -220}, {1000, 120});
    overlay->title = title;
    engine::Text* kind = AddText(e, panel, "Kind", "", 52, false, ACCENT);
    Pin(kind, {0.5f, 1}, {0, -340}, {1000, 80});
    overlay->kind = kind;

    SceneObject* card = e.CreateObject("Card", panel);
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->color = CARD;
    cardImage->cornerRadius = 56;
    cardImage->outlineColor = CARD_EDGE;
    cardImage->outlineWidth = 6;
    Pin(cardImage, {0.5f, 0.5f}, {0, 80}, {760, 760});
    engine::Text* countdown = AddText(e, card, "Countdown", "", 300, true, TITLE);
    countdown->GetComponent<engine::RectTransform>()->StretchFill();
    countdown->wrap = false;
    overlay->countdown = countdown;

    engine::Text* hint = AddText(e, panel, "Hint", "", 44, false, HINT);
    Pin(hint, {0.5f, 0.5f}, {0, -460}, {900, 160});
    overlay->hint = hint;

    SceneObject* close = e.CreateObject("Close", panel);
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->color = CLOSE;
    closeImage->cornerRadius = 56;
    Pin(closeImage, {1, 1}, {-40, -40}, {440, 120});
    auto* button = close->AddComponent<engine::Button>();
    button->targetGraphic = closeImage;
    overlay->closeButton = button;
    engine::Text* label = AddText(e, close, "Label", "", 40, true, TITLE);
    label->GetComponent<engine::RectTransform>()->StretchFill(12);
    label->wrap = false;
    overlay->closeLabel = label;
    button->onClick.Add([overlay] { overlay->Close(); }, overlay);

    // Only the panel is switched off. The overlay component sits on the root, which stays active
    // so that LateUpdate can notice the next advert.
    panel->SetActive(false);
    return overlay;
}

LocalAdService* AdOverlay::Showing() const {
    if (!ads) return nullptr;
    auto* service = dynamic_cast<LocalAdService*>(ads->Service());
    if (!service || service->NowShowing() == LocalAdService::Showing::Nothing) return nullptr;
    return service;
}

bool AdOverlay::Visible() const { return panel && panel->ActiveSelf(); }

const std::string& AdOverlay::CountdownText() const { return TextOf(countdown); }
const std::string& AdOverlay::KindText() const { return TextOf(kind); }
const std::string& AdOverlay::CloseText() const { return TextOf(closeLabel); }

void AdOverlay::LateUpdate() { Refresh(); }

void AdOverlay::Refresh() {
    if (!panel) return;
    LocalAdService* service = Showing();
    panel->SetActive(service != nullptr);
    if (!service) return;
    const bool rewarded = service->NowShowing() == LocalAdService::Showing::Rewarded;
    // Rounds up, so 4.2 seconds left shows 5, and 0 appears only when no time remains; a negative
    // rest is clamped to 0.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0f, service->SecondsLeft())));
    // Written before the early return below, since the count changes while kind and language stay
    // the same.
    if (countdown) countdown->text = std::to_string(secondsLeft);
    // The words are looked up again only when the kind of advert or the language changes.
    const int kindShown = rewarded ? 2 : 1;
    // shownKind starts at 0, which matches neither kind, so the first advert fills in the words.
    if (kindShown == shownKind && Language::LANGUAGE == shownLanguage) return;
    shownKind = kindShown;
    shownLanguage = Language::LANGUAGE;
    if (title) title->text = Localised("adTitle", "Advertisement");
    if (kind) kind->text = rewarded ? Localised("adRewarded", "Rewarded video") : Localised("adInterstitial", "Interstitial");
    if (hint)
        hint->text = rewarded ? Localised("adRewardedHint", "Watch to the end to earn your reward")
                              : Localised("adInterstitialHint", "Closes by itself when the count ends");
    if (closeLabel) closeLabel->text = rewarded ? Localised("adCloseNoReward", "Close (no reward)") : Localised("close", "Close");
}

void AdOverlay::Close() {
    // Asks for the service again, as the advert may have ended by the time of the press; then only
    // the refresh runs.
    if (LocalAdService* service = Showing()) service->CloseEarly();
    // Takes the panel down without waiting for the next LateUpdate if the service has stopped
    // showing.
    Refresh();
}

}  // namespace com::tarnwick::plinth::util
