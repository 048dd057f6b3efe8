/*
 * Supplies the steps that layout groups build their Rebuild() from: gathering the children that
 * take part, measuring them and pinning them in place. Groups register with the UI event system
 * and are laid out as soon as they are enabled.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/SceneObject.h"

namespace engine {

void LayoutGroup::Awake() { engine().ui().Register(this); }

void LayoutGroup::OnEnable() {
    engine().ui().Register(this);
    Rebuild();
}

// The returned reference is to a member that the next call refills, so callers must not keep it.
const std::vector<RectTransform*>& LayoutGroup::Children() {
    children.clear();
    for (SceneObject* child : sceneObject().Children()) {
        if (child->DestroyPending() || !child->ActiveSelf()) continue;
        if (RectTransform* rt = child->GetComponent<RectTransform>()) children.push_back(rt);
    }
    return children;
}

Vec2 LayoutGroup::ChildSize(const RectTransform& child, Vec2 groupSize) {
    return {(child.anchorMax.x - child.anchorMin.x) * groupSize.x + child.sizeDelta.x,
            (child.anchorMax.y - child.anchorMin.y) * groupSize.y + child.sizeDelta.y};
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float yDown, Vec2 size) {
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // Converts a top-left corner to a pivot position with y up: x 10, yDown 20, size 200 x 50 and
    // a centred pivot give (110, -45).
    child.anchoredPosition = {x + child.pivot.x * size.x, -yDown - (1 - child.pivot.y) * size.y};
}

}  // namespace engine
