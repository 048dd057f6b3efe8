#pragma once
// One icon of the level map: shows a padlock while its level is locked and, for a won level, its
// best stars as earned and missed star pictures; the won level's look and the mark of the next
// level to play (LevelPopup::IsNextToPlay) when the template has them. It reads the store once, when it first runs
// (the first opening of the level map in a menu scene); a new menu scene shows new progress.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace com::tarnwick::varrow::popup {

class LevelIconScript : public engine::Component {
public:
    // Scene data (the popup's template).
    engine::Ref<engine::SceneObject> lockIcon;                 // the padlock picture
    std::vector<engine::Ref<engine::SceneObject>> fullStars;   // earned-star pictures, three used
    std::vector<engine::Ref<engine::SceneObject>> emptyStars;  // missed-star pictures, three used
    int32_t levelNum = 0;                                      // this icon's level; 1 is the first
    engine::Ref<engine::SceneObject> wonMark;                  // on for a won level (may be none)
    engine::Ref<engine::SceneObject> nextMark;                 // on for the next level to play (may be none)

    static constexpr int STAR_COUNT = 3;
    static constexpr float SHAKE_SECONDS = 0.4f;
    static constexpr float SHAKE_PIXELS = 18.0f;  // canvas units, the widest swing
    static constexpr const char* LOCKED_SOUND = "Locked";

    // The answer to a tap on a locked level: the icon shakes and the padlock rattles.
    void Refuse();
    bool Shaking() const { return shakeLeft > 0; }

protected:
    // Every star picture off, then the padlock and the stars from the store.
    void Start() override;
    // After the level map's layout has placed the icon this frame: the shake's offset.
    void LateUpdate() override;

private:
    // Padlock on exactly while the level is locked (see LevelPopup::IsLevelOpen).
    void CheckLevelLock();
    // For a won level with s stored stars: the first s earned pictures and the rest missed ones.
    // A stored star count that is not a whole number is logged and shown as no stars earned.
    void CheckLevelStars();
    static void Show(const std::vector<engine::Ref<engine::SceneObject>>& pictures, int index, bool on);

    float shakeLeft = 0;  // seconds
};

}  // namespace com::tarnwick::varrow::popup
