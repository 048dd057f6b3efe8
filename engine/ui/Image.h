#pragma once
// A picture on a canvas, or, without one, a filled rounded panel (the renderer draws panels).
#include <string>

#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    // Resource path of the picture ("Images/ui/coin"); empty: a panel in `color`.
    std::string picture;
    // Panel corner radius and border, canvas units (panels only).
    float cornerRadius = 0;
    Color outlineColor = Color::Clear();  // alpha 0: no border
    float outlineWidth = 0;
    // Fits the picture inside the rectangle keeping its proportions (placed by the pivot).
    bool preserveAspect = false;
    // Filled: only `fillAmount` (0..1) of the rectangle is drawn, from the fill origin
    // (0: left or bottom, 1: right or top); the picture is cropped, not squeezed.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;

    // The picture's size in pixels; (0, 0) when there is none or it cannot be read.
    Vec2 PictureSize() const;
    // Sets sizeDelta to the picture's pixel size (one canvas unit per picture pixel). A picture
    // that cannot be read logs one error naming it and changes nothing.
    void SetNativeSize();

private:
    // The size read for `cachedPicture`, so drawing does not re-read the file every frame.
    mutable std::string cachedPicture;
    mutable Vec2 cachedSize;
    mutable bool cacheValid = false;
};

}  // namespace engine
