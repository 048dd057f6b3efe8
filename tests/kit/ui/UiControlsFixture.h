#pragma once
// A fresh engine per test with one canvas (540 x 960 pixels, so one canvas unit is half a pixel)
// and helpers that place controls on it and drive a finger frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace varrow_test {

class UiControlsTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1 / 60.f;

    void SetUp() override {
        eng.reset();  // one engine at a time (a table test may start over)
        engine::EngineConfig cfg;
        cfg.screenWidth = 540;
        cfg.screenHeight = 960;
        eng = std::make_unique<engine::Engine>(cfg);
        canvasObject = eng->CreateObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }
    void TearDown() override { eng.reset(); }

    // An object on the canvas centred at `centre` (canvas units from the bottom left).
    engine::SceneObject* Place(const std::string& name, engine::Vec2 centre, engine::Vec2 size = {300, 120},
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = eng->CreateObject(name, parent ? parent : canvasObject);
        o->AddComponent<engine::RectTransform>()->Pin({0, 0}, {centre.x - size.x / 2, centre.y - size.y / 2},
                                                      size);
        return o;
    }
    // A control of type T over an image, with its fields set by `wire` before its creation hooks
    // run (as scene data sets them).
    template <typename T, typename Wire>
    T* AddControl(const std::string& name, engine::Vec2 centre, Wire wire, engine::SceneObject* parent = nullptr) {
        engine::Engine::BuildScope scope(*eng);
        engine::SceneObject* o = Place(name, centre, {300, 120}, parent);
        o->AddComponent<engine::Image>();
        T* control = o->AddComponent<T>();
        wire(*control);
        return control;
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->Tick(FRAME);
    }
    // Screen pixels of a canvas point.
    static engine::Vec2 Px(engine::Vec2 canvasPoint) { return {canvasPoint.x / 2, canvasPoint.y / 2}; }
    void Down(engine::Vec2 canvasPoint) {
        eng->input().PressFinger(0, Px(canvasPoint));
        Tick();
    }
    void Up(engine::Vec2 canvasPoint) {
        eng->input().ReleaseFinger(0, Px(canvasPoint));
        Tick();
    }
    void Tap(engine::Vec2 canvasPoint) {
        Down(canvasPoint);
        Up(canvasPoint);
    }

    engine::Log::Capture log;
    std::unique_ptr<engine::Engine> eng;
    engine::SceneObject* canvasObject = nullptr;
};

}  // namespace varrow_test
