#include "game/gameplay/ClickScript.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "game/config/Constants.h"
#include "game/gameplay/DragCamera.h"
#include "game/manager/GameManagerScript.h"
#include "kit/util/TouchController.h"

namespace com::tarnwick::varrow::gameplay {

using com::tarnwick::plinth::util::TouchController;

void ClickScript::Update() {
    // A paused app (a window without focus, a phone in the background) takes no taps on the field,
    // and a touch that was down when it paused is not finished as a tap afterwards.
    if (!isClickable || engine().Paused()) following = false;
    if (!isClickable || engine().Paused() || TouchController::touchCount <= 0 || TouchController::touches.empty()) return;
    const engine::TouchPhase phase = TouchController::phase;
    const engine::Vec2 position = TouchController::touches.front().position;
    if (phase == engine::TouchPhase::Began) {
        firstTouchPosition = position;
        if (engine::Camera* cam = engine().MainCamera()) firstTouchAsWorldPoint = cam->ScreenToWorldPoint({position.x, position.y, 0}).xy();
        lastTouchPosition = position;
        following = true;
        dragged = false;
    }
    if (phase == engine::TouchPhase::Moved || phase == engine::TouchPhase::Stationary) {
        lastTouchPosition = position;
        // Out past the threshold and back is still a drag: the view followed it out there.
        if ((lastTouchPosition - firstTouchPosition).Length() >= TapThreshold(engine().input())) dragged = true;
    }
    if (phase == engine::TouchPhase::Canceled) following = false;
    // A second finger makes the touch a pinch: it never taps, whichever finger lifts first.
    if (TouchController::touchCount >= 2) following = false;
    if (phase != engine::TouchPhase::Ended || !following) return;
    following = false;
    if (dragged || (lastTouchPosition - firstTouchPosition).Length() >= TapThreshold(engine().input())) return;
    if (IsPointerOverUIObject()) return;
    const engine::Vec3 forward = transform().Forward();
    // The hit circle shrinks as the view magnifies, so a tap covers the same pixels at every zoom.
    const float radius = gameManager && gameManager->camera ? gameManager->camera->TapRadius(config::Constants::CIRCLE_CAST_RADIUS)
                                                            : config::Constants::CIRCLE_CAST_RADIUS;
    auto hits = engine().physics().CircleCastAll(firstTouchAsWorldPoint, radius, forward.xy());
    if (!hits.empty() && gameManager) gameManager->ManageClick(hits);
}

float ClickScript::TapThreshold(const engine::Input& input) {
    return config::Constants::TOUCH_THRESHOLD * input.PixelsPerPoint();
}

bool ClickScript::IsPointerOverUIObject() const {
    const auto results = engine().ui().RaycastAll(lastTouchPosition);
    if (!nonFunctionalUIElements) return !results.empty();
    for (const auto& r : results) {
        engine::SceneObject* o = r.sceneObject;
        if (std::find(nonFunctionalUIElements->begin(), nonFunctionalUIElements->end(), o) == nonFunctionalUIElements->end())
            return true;
    }
    return false;
}

}  // namespace com::tarnwick::varrow::gameplay
