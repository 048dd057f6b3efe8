#pragma once
// Where the field's camera may stand. Two promises, per axis:
//  - every point of the objects' area can be brought into the part of the view that no HUD bar
//    covers (so any copy can be seen whole and tapped), and
//  - the view may go as far as the field's own edges (the player can see where the field ends),
// and no further than both ask. The range is worked out from the rectangle the camera sees and
// the part of it left clear of the HUD, so it holds at any window shape and any view size (a
// zoomed view passes its own, smaller rectangles).
#include "engine/Math.h"

namespace com::tarnwick::varrow::gameplay {

struct CameraBounds {
    engine::Rect field;    // the play field, world units
    engine::Rect content;  // the area the objects' pictures can cover, world units

    // The camera positions allowed (a rectangle of centres, world units; zero width or height when
    // there is one position only on that axis). `view` is the world rectangle the camera sees
    // now and `clear` the part of it no HUD bar covers, both at the same camera position.
    engine::Rect Range(const engine::Rect& view, const engine::Rect& clear) const;
    // `centre` moved to the nearest allowed position.
    engine::Vec2 Clamp(engine::Vec2 centre, const engine::Rect& view, const engine::Rect& clear) const;
};

}  // namespace com::tarnwick::varrow::gameplay
