#pragma once
// A small UI scene for the UI tests: an engine at a chosen screen size with one canvas, and
// helpers that add pinned images, texts and buttons and drive fingers frame by frame.
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace uitest {

inline constexpr float FRAME = 1 / 60.f;

struct UiTestScene {
    explicit UiTestScene(int width = 540, int height = 960) {
        engine::EngineConfig cfg;
        cfg.screenWidth = width;
        cfg.screenHeight = height;
        eng = std::make_unique<engine::Engine>(cfg);
        canvasObject = eng->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    engine::Engine& e() { return *eng; }

    // An object under parent (the canvas by default) pinned at its centre to `centre` (canvas
    // units from the parent's bottom left) with `size`.
    engine::SceneObject* Add(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                             engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = eng->CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->Pin({0, 0}, {centre.x - size.x / 2, centre.y - size.y / 2}, size);
        return o;
    }
    engine::Image* AddImage(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                            engine::SceneObject* parent = nullptr) {
        return Add(name, centre, size, parent)->AddComponent<engine::Image>();
    }
    engine::Button* AddButton(const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                              engine::SceneObject* parent = nullptr) {
        engine::Image* img = AddImage(name, centre, size, parent);
        return img->sceneObject().AddComponent<engine::Button>();
    }

    // Screen pixels of a canvas point (the canvas is scaled uniformly from the bottom left).
    engine::Vec2 Px(engine::Vec2 canvasPoint) const {
        const float s = canvas->ScaleFactor();
        return {canvasPoint.x * s, canvasPoint.y * s};
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Tick(FRAME);
    }
    // Finger down, moves along the points, up at the last one; one event per frame.
    void Tap(engine::Vec2 screen, int finger = 0) {
        eng->input().PressFinger(finger, screen);
        Tick();
        eng->input().ReleaseFinger(finger, screen);
        Tick();
    }

    std::unique_ptr<engine::Engine> eng;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
