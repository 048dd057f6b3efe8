#include "game/gameplay/GameFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/ComfortSettings.h"
#include "game/gameplay/MissMark.h"
#include "game/gameplay/RisingLabel.h"
#include "game/gameplay/TimerScript.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
constexpr engine::Color MISS_RED = engine::Color::Hex(0xff5a4e);
constexpr engine::Color BONUS_GREEN = engine::Color::Hex(0x5fe08a);
constexpr float MARK_SIZE = 96;  // canvas units
constexpr float MESSAGE_PADDING = 36;    // canvas units each side of a message's text
constexpr float MESSAGE_MARGIN = 16;     // canvas units kept clear of the window's edge
constexpr float MESSAGE_SECONDS = 1.6f;  // long enough to read a message, not only a number
constexpr float TARGET_DONE_SECONDS = 0.9f;
// The game's bold font averages under this share of its size per letter (DejaVu Sans Bold, in
// English and Turkish), so a message measured so is never cut by its own backing.
constexpr float BOLD_LETTER_WIDTH = 0.62f;

// Letters (UTF-8 code points) of a text.
size_t Letters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// A node pinned at the bottom left of the layer with its centre at a screen point.
engine::SceneObject* PinnedAt(engine::SceneObject* layer, const std::string& name, engine::Vec2 screen, engine::Vec2 size) {
    engine::SceneObject* o = layer->engine().CreateObject(name, layer);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    // Anchored at the layer's corner, the position is the screen point in canvas units: at 2
    // pixels per unit, (300, 600) becomes (150, 300).
    const engine::Vec2 ppu = rect->PixelsPerUnit();
    rect->anchoredPosition = {screen.x / ppu.x, screen.y / ppu.y};
    return o;
}
}  // namespace

std::string GameFeedback::SecondsText(float seconds) {
    // The size is rounded without its sign, halves upward, and the sign comes from the unrounded
    // value: 2.5 gives "+3" and -9.6 gives a minus sign and 10.
    const long whole = std::lround(std::fabs(seconds));
    return (seconds < 0 ? "\u2212" : "+") + std::to_string(whole);
}

void GameFeedback::Vibrate(Pulse pulse) {
    engine::Haptics* haptics = engine().HapticsOut();
    if (!haptics || !config::ComfortSettings(engine().prefs()).Haptics()) return;
    haptics->Vibrate(pulse.strength, pulse.milliseconds);
}

void GameFeedback::ShowFind() { Vibrate(FIND_PULSE); }

void GameFeedback::ShowMiss(engine::Vec2 worldPoint, float seconds) {
    Vibrate(MISS_PULSE);
    if (layer) {
        // Placed now as well as every frame after, so its first frame is drawn where it belongs.
        engine::Vec2 at{};
        if (const engine::Camera* cam = engine().MainCamera()) at = cam->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0}).xy();
        engine::SceneObject* mark = PinnedAt(layer, "MissMark", at, {MARK_SIZE, MARK_SIZE});
        auto* ring = mark->AddComponent<engine::Image>();
        ring->color = engine::Color(1, 1, 1, 0.15f);
        ring->cornerRadius = MARK_SIZE / 2;
        ring->outlineColor = MISS_RED;
        ring->outlineWidth = 9;
        ring->raycastTarget = false;
        engine::SceneObject* cross = layer->engine().CreateObject("Cross", mark);
        cross->AddComponent<engine::RectTransform>()->StretchFill();
        auto* x = cross->AddComponent<engine::Text>();
        x->text = "\u00d7";
        x->fontSize = 72;
        x->bold = true;
        x->color = MISS_RED;
        auto* m = mark->AddComponent<MissMark>();
        m->worldPoint = worldPoint;
    }
    if (seconds != 0 && clockText) Rise(clockText->rectTransform().ScreenRect().Center(), SecondsText(seconds), MISS_RED, 56, false);
}

void GameFeedback::ShowTimeChange(float seconds) {
    if (seconds != 0 && clockText) Rise(clockText->rectTransform().ScreenRect().Center(), SecondsText(seconds), BONUS_GREEN, 56, false);
}

void GameFeedback::ShowMessage(const engine::RectTransform& over, const std::string& text) {
    const engine::Rect r = over.ScreenRect();
    // Screen y grows upward, so y + h is the element's top edge; the message starts centred on it.
    Rise({r.Center().x, r.y + r.h}, text, engine::Color::White(), 38, true);
}

void GameFeedback::ShowTargetDone() {
    if (!layer || !targetPicture) return;
    const engine::Rect r = targetPicture->rectTransform().ScreenRect();
    const engine::Vec2 ppu = targetPicture->rectTransform().PixelsPerUnit();
    engine::SceneObject* o = PinnedAt(layer, "TargetDone", r.Center(), {r.w / ppu.x, r.h / ppu.y});
    auto* rising = o->AddComponent<RisingLabel>();
    rising->duration = TARGET_DONE_SECONDS;
    rising->rise = 0;
    auto* done = o->AddComponent<engine::Image>();
    done->picture = targetPicture->picture;
    done->raycastTarget = false;
    engine::SceneObject* tick = layer->engine().CreateObject("Tick", o);
    auto* tickRect = tick->AddComponent<engine::RectTransform>();
    tickRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    tickRect->sizeDelta = {r.w / ppu.x * 0.8f, r.h / ppu.y * 0.8f};
    auto* mark = tick->AddComponent<engine::Image>();
    mark->picture = "Images/ui/tick";
    mark->raycastTarget = false;
}

float GameFeedback::MessageWidth(const std::string& text, float fontSize) {
    return static_cast<float>(Letters(text)) * fontSize * BOLD_LETTER_WIDTH + 2 * MESSAGE_PADDING;
}

void GameFeedback::Rise(engine::Vec2 screen, const std::string& text, engine::Color color, float fontSize, bool backed) {
    if (!layer) return;
    const float width = backed ? MessageWidth(text, fontSize) : 200.0f;
    engine::SceneObject* o = PinnedAt(layer, "Rising", screen, {width, fontSize * 1.6f});
    auto* rect = o->GetComponent<engine::RectTransform>();
    auto* rising = o->AddComponent<RisingLabel>();
    if (backed) {
        // Over a control at the window's edge the message moves in until all of it shows.
        const float ppu = rect->PixelsPerUnit().x;
        const float half = width * 0.5f + MESSAGE_MARGIN;
        const float right = static_cast<float>(engine().ScreenWidth()) / ppu;
        rect->anchoredPosition.x = half * 2 > right ? right * 0.5f : std::clamp(rect->anchoredPosition.x, half, right - half);
        rising->duration = MESSAGE_SECONDS;
    }
    if (!backed) {
        // Upright the clock sits at the screen's top: its change starts just under the HUD bar,
        // below the clock, and rises toward it, where it can be read over the field. In a
        // landscape window's column the clock sits low: the change starts above it, in the column.
        const bool clockHigh = screen.y >= static_cast<float>(layer->engine().ScreenHeight()) * 0.5f;
        rect->anchoredPosition.y += clockHigh ? -250.0f : 170.0f;
        rising->rise = 80;
    }
    if (backed) {
        auto* back = o->AddComponent<engine::Image>();
        back->color = engine::Color::Hex(0x1d1530, 0.9f);
        back->cornerRadius = fontSize * 0.8f;
        back->raycastTarget = false;
    }
    engine::SceneObject* label = backed ? layer->engine().CreateObject("Text", o) : o;
    if (backed) label->AddComponent<engine::RectTransform>()->StretchFill();
    auto* t = label->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->color = color;
    t->wrap = false;
}

void GameFeedback::LateUpdate() {
    if (!clockText || !timer) return;
    const bool lastSeconds = timer->timerRunning && !timer->isUpTimer && timer->timeRemaining <= BLINK_FROM;
    const bool red = lastSeconds && std::fmod(engine().time.time, BLINK_PERIOD) < BLINK_PERIOD * 0.5f;
    clockText->color = red ? MISS_RED : clockColor;
    if (clockPanel) {
        clockPanel->outlineColor = lastSeconds ? engine::Color::White() : engine::Color::Clear();
        clockPanel->outlineWidth = lastSeconds ? LAST_SECONDS_FRAME : 0;
    }
}

}  // namespace com::tarnwick::varrow::gameplay
