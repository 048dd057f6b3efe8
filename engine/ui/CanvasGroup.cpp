/*
 * Answers, for one object, whether the groups on it and its ancestors let it take input or catch
 * raycasts. Both checks walk upwards and stop at the first enabled group that settles the answer;
 * if none does, the answer is yes.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/SceneObject.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    // One group per object is the rule; the first one counts.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            if (!g->interactable) return false;
            // Tested after the group's own flag, so a group that ignores its parents can still
            // refuse for itself.
            if (g->ignoreParentGroups) return true;
        }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) return true;
        }
    return true;
}

}  // namespace engine
