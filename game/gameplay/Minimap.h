#pragma once
// A small map of the whole field in a corner of the HUD: the field, the part of it in view, and,
// while the slow hint shows, where its circle is. A tap on the map centres the view on that
// point of the field (as near as the camera's range allows). Shown while a game is in play,
// unless the player hid it in the settings (Config::MinimapShown).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace com::tarnwick::varrow::manager {
class GameManagerScript;
}

namespace com::tarnwick::varrow::gameplay {

class DragCamera;
class SlowHint;

class Minimap : public engine::Component {
public:
    static constexpr float INSET = 10;  // canvas units between the map's frame and the field in it

    // Scene data.
    manager::GameManagerScript* game = nullptr;
    DragCamera* camera = nullptr;
    SlowHint* hint = nullptr;
    engine::SceneObject* map = nullptr;   // the map's root (a button); hidden when not shown
    engine::RectTransform* field = nullptr;  // the field's rectangle, inside the map
    engine::RectTransform* view = nullptr;   // the view's rectangle, a child of field
    engine::RectTransform* spot = nullptr;   // the hint's circle, a child of field

    // Whether the map shows now.
    bool Shown() const;
    // A screen point (pixels from the bottom left) on the map as a point of the field, world units.
    engine::Vec2 ScreenToWorld(engine::Vec2 screen) const;
    // A point of the field as a point on screen over the map.
    engine::Vec2 WorldToScreen(engine::Vec2 world) const;
    // Centres the view on the field's point under a screen point of the map.
    void TapAt(engine::Vec2 screen);

protected:
    void Start() override;
    void LateUpdate() override;  // after the camera moved this frame

private:
    engine::Rect FieldWorld() const;
    void Fit();
    bool enabledBySettings = true;
    float fittedWidth = 0, fittedHeight = 0;  // the field size the map was last fitted to
};

}  // namespace com::tarnwick::varrow::gameplay
