/*
 * Builds a small demonstration scene: a field of pictures, a camera that DemoPanner moves by
 * drags, and a screen overlay with a shuffle button. RegisterDemoScene only hands the engine a
 * builder; when it runs, BuildScene gathers the picture names, creates the objects, lets Scatter
 * place them, then adds the camera and calls BuildHud. The button's handler calls Scatter on the
 * same field again, so the first layout and later shuffles share one routine.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "app/DemoPanner.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

constexpr int kObjects = 200;
constexpr float kFieldWidth = 16;   // world units; the camera shows about 5.6 x 10
constexpr float kFieldHeight = 20;
constexpr float kObjectSize = 0.9f;

// Every object picture under the asset roots, as resource paths ("Images/objects/apple").
std::vector<std::string> ObjectPictures(const engine::Resources& resources) {
    // The set drops a name found under more than one root and sorts the rest, so the result does
    // not depend on the order in which a directory is listed.
    std::set<std::string> names;
    for (const std::string& root : resources.Roots()) {
        std::error_code ec;
        // Passing ec makes a root without this folder yield an empty range instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "Images/objects", ec))
            if (entry.path().extension() == ".png") names.insert(entry.path().stem().string());
    }
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back("Images/objects/" + n);
    return out;
}

engine::Text* AddText(engine::Engine& engine, engine::SceneObject* parent, const std::string& name, std::string text,
                      float size, bool bold) {
    engine::SceneObject* o = engine.CreateObject(name, parent);
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->bold = bold;
    return t;
}

void Scatter(engine::SceneObject& field) {
    // Four draws are made for each object: x, y, angle and scale. Changing their order or number
    // changes the layout a given seed produces.
    for (engine::SceneObject* o : field.Children()) {
        o->transform().SetLocalPosition({engine::Random::Range(-kFieldWidth / 2, kFieldWidth / 2),
                                         engine::Random::Range(-kFieldHeight / 2, kFieldHeight / 2), 0});
        o->transform().SetLocalEulerAngles({0, 0, engine::Random::Range(-25.0f, 25.0f)});
        const float s = engine::Random::Range(0.7f, 1.3f);
        o->transform().SetLocalScale({s, s, 1});
    }
}

// A title bar with a coin icon and a counter, a hint, and a button that scatters the field anew.
void BuildHud(engine::Engine& engine, engine::SceneObject* field) {
    engine::SceneObject* canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();

    engine::SceneObject* bar = engine.CreateObject("TopBar", canvasObject);
    auto* barImage = bar->AddComponent<engine::Image>();
    barImage->color = engine::Color::Hex(0x14241C, 0.85f);
    barImage->cornerRadius = 48;
    barImage->outlineColor = engine::Color::Hex(0xF2C14E);
    barImage->outlineWidth = 6;
    bar->GetComponent<engine::RectTransform>()->StretchTop(220, 30);

    engine::Text* title = AddText(engine, bar, "Title", "Varrow", 96, true);
    title->color = engine::Color::Hex(0xF2C14E);
    title->rectTransform().Pin({0.5f, 0.5f}, {0, 20}, {700, 120});
    engine::Text* hint = AddText(engine, bar, "Hint", "drag to look around", 40, false);
    hint->rectTransform().Pin({0.5f, 0}, {0, 20}, {800, 60});

    engine::SceneObject* coin = engine.CreateObject("Coin", bar);
    coin->AddComponent<engine::Image>()->picture = "Images/ui/coin";
    coin->GetComponent<engine::RectTransform>()->Pin({0, 0.5f}, {40, 0}, {110, 110});
    engine::Text* counter = AddText(engine, bar, "Counter", "0", 56, true);
    counter->hAlign = engine::HAlign::Left;
    counter->rectTransform().Pin({0, 0.5f}, {165, 0}, {140, 100});

    engine::SceneObject* buttonObject = engine.CreateObject("ShuffleButton", canvasObject);
    auto* buttonImage = buttonObject->AddComponent<engine::Image>();
    buttonImage->color = engine::Color::Hex(0xE8793A);
    buttonImage->cornerRadius = 60;
    buttonImage->outlineColor = engine::Color::Hex(0xFFFFFF, 0.9f);
    buttonImage->outlineWidth = 5;
    buttonObject->GetComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0, 90}, {520, 150});
    auto* button = buttonObject->AddComponent<engine::Button>();
    AddText(engine, buttonObject, "Label", "Shuffle", 64, true)->rectTransform().StretchFill();

    // The handler outlives this function, so it keeps Ref handles and asks them for the object on
    // each click; a null answer skips that part.
    engine::Ref<engine::SceneObject> fieldRef(field);
    engine::Ref<engine::Text> counterRef(counter);
    button->onClick.Add([fieldRef, counterRef] {
        if (engine::SceneObject* f = fieldRef.Get()) Scatter(*f);
        // stoi throws on text that does not begin with a number, so the counter has to start as
        // digits, here 0, and stay that way.
        if (engine::Text* t = counterRef.Get()) t->text = std::to_string(std::stoi(t->text) + 1);
    });
}

void BuildScene(engine::Engine& engine) {
    const std::vector<std::string> pictures = ObjectPictures(engine.resources());
    if (pictures.empty()) engine::Log::Error("Demo: no pictures under Images/objects in any asset root");
    engine::SceneObject* field = engine.CreateObject("Field");
    // The test for an empty list also keeps the modulo below from dividing by zero; without
    // pictures the field stays empty, and the camera and HUD are still built.
    for (int i = 0; i < kObjects && !pictures.empty(); ++i) {
        // Pictures repeat in turn: with 60 of them, 200 objects give the first 20 four copies each
        // and the others three.
        const std::string& picture = pictures[static_cast<size_t>(i) % pictures.size()];
        engine::SceneObject* o = engine.CreateObject(picture.substr(picture.rfind('/') + 1), field);
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->picture = picture;
        sprite->size = {kObjectSize, kObjectSize};
        // A different order for each object gives overlapping pictures a fixed stacking.
        sprite->sortingOrder = i;
    }
    Scatter(*field);

    engine::SceneObject* cam = engine.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = engine::Color::Hex(0x2E4A3A);
    auto* panner = cam->AddComponent<DemoPanner>();
    // The camera's centre may go from -5.5 to 5.5 on both axes: -8 + 2.5 with a width of 11, and
    // -10 + 4.5 with a height of 11. At 5.5 its 10 unit high view reaches 10.5, half a unit past
    // the field.
    panner->bounds = {-kFieldWidth / 2 + 2.5f, -kFieldHeight / 2 + 4.5f, kFieldWidth - 5, kFieldHeight - 9};
    BuildHud(engine, field);
}

}  // namespace

void RegisterDemoScene(engine::Engine& engine) {
    engine.RegisterScene(kDemoScene, [](engine::Engine& e) { BuildScene(e); });
}

}  // namespace app
