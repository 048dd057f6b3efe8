/*
 * Builds the background as a grid of sprites parented to this object, which is how a later Cover
 * finds the earlier tiles to remove. Start covers the current game's field, and lays nothing while
 * there is no manager or game settings.
 */
#include "game/gameplay/FieldBackground.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "game/manager/Manager.h"

namespace com::tarnwick::varrow::gameplay {

void FieldBackground::Start() {
    auto* m = manager::Manager::Instance();
    if (m && m->GameInfo) Cover(m->GameInfo->width, m->GameInfo->height);
}

void FieldBackground::Cover(float width, float height) {
    for (engine::SceneObject* child : sceneObject().Children()) engine().Destroy(child);
    // Written as negations so that NaN is refused too. The old tiles have been given up by now, so
    // a bad size leaves the field bare.
    if (!(width > 0) || !(height > 0)) return;
    // Whole tiles that divide the field evenly, none larger than tileSize.
    const int columns = std::max(1, static_cast<int>(std::ceil(width / tileSize)));
    const int rows = std::max(1, static_cast<int>(std::ceil(height / tileSize)));
    const float w = width / static_cast<float>(columns);
    const float h = height / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            engine::SceneObject* tile = engine().CreateObject("Tile", &sceneObject());
            // With tileSize 4, a field 10 wide gets 3 columns of 3.33, centred at -3.33, 0 and
            // 3.33.
            tile->transform().SetPosition({-width / 2 + w * (static_cast<float>(c) + 0.5f), -height / 2 + h * (static_cast<float>(r) + 0.5f), 0});
            auto* sprite = tile->AddComponent<engine::SpriteRenderer>();
            sprite->picture = picture;
            // A hair of overlap hides the seam that filtering leaves between neighbouring tiles.
            sprite->size = {w * 1.01f, h * 1.01f};
            sprite->sortingOrder = sortingOrder;
        }
    }
}

}  // namespace com::tarnwick::varrow::gameplay
