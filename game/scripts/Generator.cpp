#include "game/scripts/Generator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Task.h"
#include "game/scripts/PoissonDiskGenerate.h"

using engine::Vec2;

namespace {

// Rises from 0 to 1 over one second and falls back over the next.
float PingPong(float t) {
    const float r = t - 2.0f * std::floor(t / 2.0f);
    return 1.0f - std::fabs(r - 1.0f);
}

// The cubic ease 3f^2 - 2f^3 of f clamped to 0..1.
float SmoothStep(float f) {
    f = engine::Clamp01(f);
    return f * f * (3.0f - 2.0f * f);
}

std::string Size(const engine::Rect& r) { return std::to_string(r.w) + " x " + std::to_string(r.h); }

}  // namespace

void Generator::StartRotation() {
    if (powerUpUsed) return;
    powerUpUsed = 1;
    canRotate = !canRotate;
}

void Generator::RemoveStart() {
    if (powerUpRemoveUsed) return;
    powerUpRemoveUsed = 1;
    removeSome = !removeSome;
}

void Generator::Start() { StartTask(Generate()); }

engine::Task Generator::Generate() {
    engine::SceneObject* back = background.Get();
    if (!back) throw std::runtime_error("Generator: no background to fill");
    const auto* picture = back->GetComponent<engine::SpriteRenderer>();
    if (!picture || picture->picture.empty())
        throw std::runtime_error("Generator: the background '" + back->name + "' has no picture");
    const engine::Rect bounds = picture->WorldBounds();
    // A background no wider (or taller) than its two margins leaves no room: the area shrinks to
    // its centre, where the object to find still goes.
    float width = bounds.w - 2 * MARGIN;
    float height = bounds.h - 2 * MARGIN;
    if (!(width >= 0) || !(height >= 0)) {
        engine::Log::Warning("Generator: the background '" + back->name + "' (" + Size(bounds) +
                             ") leaves no room inside its margins; only its centre is used");
        width = width >= 0 ? width : 0.0f;
        height = height >= 0 ? height : 0.0f;
    }

    PoissonDiskGenerate sampler(width, height, SPACING);
    engine::Sequence<Vec2> samples = sampler.Samples();
    arrOfObjects = {firstFalseOne, secondFalseOne, rightOne};
    int n = 0;
    while (const std::optional<Vec2> sample = samples.Next()) {
        ++n;
        const engine::Vec3 position{sample->x - width * 0.5f, sample->y - height * 0.5f, 0};
        const std::string& path = n == 1 ? arrOfObjects[2] : arrOfObjects[static_cast<size_t>(engine::Random::Range(0, 2))];
        if (!engine().HasTemplate(path)) throw std::runtime_error("Generator: there is no object template '" + path + "'");
        engine::SceneObject* copy = engine().Instantiate(path, parent.Get());
        if (!copy) throw std::runtime_error("Generator: the object template '" + path + "' made nothing");
        copy->transform().SetPosition(position);
        copy->transform().SetRotation(engine::Quat::Identity());
        objectsInMap.push_back(copy);

        co_await engine::NextFrame{};
        if (n >= numToMake) co_return;
        engine::Log::Info("Current Object Count = " + std::to_string(n));
    }
}

void Generator::Update() {
    if (removeSome) {
        for (int i = 1; i < static_cast<int>(objectsInMap.size()) / 5; ++i) {
            const int count = static_cast<int>(objectsInMap.size());
            // Entry 0, the object to find, is never drawn; an entry can be drawn twice.
            if (engine::SceneObject* o = objectsInMap[static_cast<size_t>(engine::Random::Range(1, count))].Get())
                o->SetActive(false);
        }
        removeSome = false;
    }
    if (canRotate && !objectsInMap.empty()) {
        if (engine::SceneObject* first = objectsInMap.front().Get()) {
            const float f = SmoothStep(PingPong(engine().time.time));
            // The same swing as the main game's wobble, so it reads as one gesture wherever the
            // object lies.
            rotation1 = engine::Quat::Euler(0, 0, SWING_DEGREES);
            rotation2 = engine::Quat::Euler(0, 0, -SWING_DEGREES);
            first->transform().SetRotation(engine::Quat::Slerp(rotation1, rotation2, f));
        }
    }
}
