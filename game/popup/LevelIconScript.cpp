/*
 * Shows one level's state on the map and shakes the icon when a locked level is tapped. Start
 * turns the star pictures off and then sets the padlock, stars and marks from what LevelPopup and
 * the store report. Refuse only starts a countdown; LateUpdate runs it down and shifts the icon
 * until it reaches zero.
 */
#include "game/popup/LevelIconScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/config/StoreKeys.h"
#include "game/manager/SoundManager.h"
#include "game/popup/LevelPopup.h"
#include "kit/util/FormatError.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::FormatError;
using com::tarnwick::plinth::util::XMLManager;

void LevelIconScript::Show(const std::vector<engine::Ref<engine::SceneObject>>& pictures, int index, bool on) {
    // Lists that are too short and pictures that no longer exist are skipped, so callers can loop
    // over all three places unchecked.
    if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return;
    if (engine::SceneObject* picture = pictures[static_cast<size_t>(index)].Get()) picture->SetActive(on);
}

void LevelIconScript::Start() {
    if (fullStars.size() < size_t{STAR_COUNT} || emptyStars.size() < size_t{STAR_COUNT})
        engine::Log::Warning("LevelIconScript: " + sceneObject().name + " has " + std::to_string(fullStars.size()) +
                             " earned and " + std::to_string(emptyStars.size()) + " missed star pictures, " +
                             std::to_string(STAR_COUNT) + " of each expected");
    // A level not won gets no further star update, so this is what leaves it with neither earned
    // nor missed pictures.
    for (int i = 0; i < STAR_COUNT; ++i) {
        Show(fullStars, i, false);
        Show(emptyStars, i, false);
    }
    CheckLevelLock();
    CheckLevelStars();
    if (wonMark) wonMark->SetActive(LevelPopup::IsLevelWon(levelNum));
    if (nextMark) nextMark->SetActive(LevelPopup::IsNextToPlay(levelNum));
}

void LevelIconScript::Refuse() {
    // A tap during a shake starts it again at full length.
    shakeLeft = SHAKE_SECONDS;
    if (auto* sound = manager::SoundManager::Instance()) sound->PlayFX(LOCKED_SOUND, false, 3.0f);
}

void LevelIconScript::LateUpdate() {
    if (shakeLeft <= 0) return;
    // Held at zero, where the offset is zero too, so the last frame adds nothing to the icon's
    // place.
    shakeLeft = std::max(0.0f, shakeLeft - engine().time.unscaledDeltaTime);
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Three swings that die away; the layout puts the icon back in place every frame.
    const float t = SHAKE_SECONDS - shakeLeft;
    // The angle runs through 6 pi, three full waves, while the second factor falls from 1 to 0. A
    // twelfth of the way in, the sine is 1 and the factor about 0.92, so the icon is shifted by
    // 16.5 of the 18 units.
    const float swing = std::sin(t / SHAKE_SECONDS * 6.0f * 3.14159265f) * (shakeLeft / SHAKE_SECONDS);
    rt->anchoredPosition.x += SHAKE_PIXELS * swing;
}

void LevelIconScript::CheckLevelLock() {
    if (lockIcon) lockIcon->SetActive(!LevelPopup::IsLevelOpen(levelNum));
}

void LevelIconScript::CheckLevelStars() {
    engine::Prefs& prefs = engine().prefs();
    if (!LevelPopup::IsLevelWon(levelNum)) return;
    const std::string key = config::StoreKeys::Stars(levelNum);
    const std::string stored = prefs.GetString(key, "");
    int32_t stars = 0;
    try {
        stars = XMLManager::ParseInteger(stored, "\"" + key + "\"");
    } catch (const FormatError&) {
        engine::Log::Warning("LevelIconScript: \"" + key + "\" holds " + engine::Log::Quote(stored) +
                             ", not a star count; level " + std::to_string(levelNum) + " shows no stars earned");
        stars = 0;
    }
    for (int i = 0; i < STAR_COUNT; ++i) {
        // Counts out of range need no check: above 3 all three show as earned, below 0 all as
        // missed.
        Show(fullStars, i, i < stars);
        Show(emptyStars, i, i >= stars);
    }
}

}  // namespace com::tarnwick::varrow::popup
