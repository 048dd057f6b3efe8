/*
 * Reads a picture's pixel size through the resources and remembers it for the path it was read
 * from, so SetNativeSize() and other callers share one read.
 */
#include "engine/ui/Image.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

Vec2 Image::PictureSize() const {
    if (picture.empty()) return {};
    if (!cacheValid || cachedPicture != picture) {
        cachedPicture = picture;
        // Set before the load, so a failed read is remembered as (0, 0) and not tried again until
        // the path changes.
        cacheValid = true;
        cachedSize = {};
        if (auto info = engine().resources().LoadPicture(picture))
            cachedSize = {static_cast<float>(info->width), static_cast<float>(info->height)};
    }
    return cachedSize;
}

void Image::SetNativeSize() {
    const Vec2 size = PictureSize();
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("Image '" + sceneObject().name + "': picture '" + picture + "' cannot be read; size unchanged");
        return;
    }
    rectTransform().sizeDelta = size;
}

}  // namespace engine
