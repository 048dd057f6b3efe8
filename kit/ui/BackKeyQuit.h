#pragma once
// The menu's answer to the back key. Where the app may close itself (a desktop window) the first
// press shows a one-line notice for WINDOW seconds and a second press within them quits; on a
// phone or in a page the system closes the app, and the back key does nothing here.
#include "engine/SceneObject.h"
#include "kit/ui/BackKeyHandler.h"

namespace com::tarnwick::plinth::ui {

class BackKeyQuit : public BackKeyHandler {
public:
    static constexpr float WINDOW = 2.0f;  // real seconds

    engine::SceneObject* notice = nullptr;  // scene data: the notice, hidden until a first press

    void OnBack() override;
    bool Armed() const { return armed; }

protected:
    void Start() override;
    void Update() override;

private:
    bool armed = false;
    float armedAt = 0;  // engine time.unscaledTime of the first press
};

}  // namespace com::tarnwick::plinth::ui
