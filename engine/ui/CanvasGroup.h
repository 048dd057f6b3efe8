#pragma once
// Settings shared by a UI subtree: an alpha that multiplies every colour below, whether the
// controls below accept input, and whether the elements below catch raycasts at all.
#include "engine/Component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;              // 0..1, multiplied down the tree
    bool interactable = true;     // false: buttons below are disabled
    bool blocksRaycasts = true;   // false: raycasts pass through everything below
    bool ignoreParentGroups = false;  // true: groups above do not affect this subtree

    // Whether the groups on `object` and above let its controls take input (and its elements
    // catch raycasts).
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine
