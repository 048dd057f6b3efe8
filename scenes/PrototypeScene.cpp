#include "scenes/PrototypeScene.h"

#include <algorithm>
#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/scripts/Generator.h"
#include "game/scripts/RotateForButton.h"
#include "scenes/ObjectTemplates.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;

namespace {

// The object to find and its two decoys: red fruit among red fruit.
constexpr const char* RIGHT_ONE = "strawberry";
constexpr const char* FIRST_FALSE_ONE = "cherries";
constexpr const char* SECOND_FALSE_ONE = "apple";

// World layout for the 1080 x 1920 reference screen (11.2 world units high). The objects keep
// 1.5 units inside the background's edges, so the background reaches past the screen's sides and
// under both bars, and the objects fill exactly the part of the view the bars leave free.
constexpr float VIEW_HALF_HEIGHT = 5.6f;
constexpr float PROTOTYPE_OBJECT_SIZE = 0.52f;  // longer side; the generator keeps centres 0.5 apart
constexpr Vec2 BACKGROUND_SIZE{8.6f, 10.5f};
constexpr float TOP_BAR = 250;     // canvas units
constexpr float BOTTOM_BAR = 290;  // canvas units
// The camera sits so the free band between the bars is centred on the origin, like the objects.
constexpr float CAMERA_Y = (BOTTOM_BAR - TOP_BAR) / 2 * (2 * VIEW_HALF_HEIGHT / 1920.0f) * -1;
constexpr int NUM_TO_MAKE = 150;  // more than the area holds: it fills until the sampler runs out
constexpr float TURN_SPEED = 90;  // degrees per second
// The bars are opaque: the background stops under them, and a see-through bar would show its edge.
constexpr engine::Color BAR = engine::Color::Hex(0x3b2f5c);

std::string TemplatePath(const std::string& id) { return std::string("Prototype/") + id; }

void RegisterTemplate(engine::Engine& e, const std::string& id) {
    RegisterPictureTemplate(e, TemplatePath(id), id, PROTOTYPE_OBJECT_SIZE, "the prototype object");
}

// A power-up style button: a coloured slot with an icon over a caption. Returns the caption.
engine::Text* SlotButton(SceneObject* bar, const std::string& name, float x, engine::Color color, const std::string& icon,
                         const std::string& caption, engine::Button** button) {
    SceneObject* slot = Node(bar, name, {0.5f, 0.5f}, {x, 0}, {300, 220});
    Panel(slot, color, 48);
    *button = slot->AddComponent<engine::Button>();
    Picture(Node(slot, "Icon", {0.5f, 1}, {0, -18}, {112, 112}), icon);
    return Literal(Node(slot, "Caption", {0.5f, 0}, {0, 14}, {280, 70}), caption, 44, engine::Color::White(), true);
}

void Build(engine::Engine& eng) {
    SceneObject* cameraObject = eng.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, CAMERA_Y, -10});
    auto* cam = cameraObject->AddComponent<engine::Camera>();
    cam->orthographicSize = VIEW_HALF_HEIGHT;
    cam->backgroundColor = palette::ink;

    SceneObject* background = eng.CreateObject("Background");
    auto* felt = background->AddComponent<engine::SpriteRenderer>();
    felt->picture = "Images/backgrounds/felt";
    felt->size = BACKGROUND_SIZE;
    felt->sortingOrder = -100;
    SceneObject* objects = eng.CreateObject("Objects");

    auto* generator = eng.CreateObject("Generator")->AddComponent<Generator>();
    generator->rightOne = TemplatePath(RIGHT_ONE);
    generator->firstFalseOne = TemplatePath(FIRST_FALSE_ONE);
    generator->secondFalseOne = TemplatePath(SECOND_FALSE_ONE);
    generator->numToMake = NUM_TO_MAKE;
    generator->background = background;
    generator->parent = objects;

    SceneObject* hud = Canvas(eng, "HUD", 0);

    // --- top: what to find, on its turntable
    SceneObject* top = Node(hud, "TopBar", {0.5f, 1}, {0, 0}, {1080, TOP_BAR});
    top->GetComponent<engine::RectTransform>()->StretchTop(TOP_BAR);
    Panel(top, BAR, 0);
    SceneObject* plate = Node(top, "Plate", {0, 0.5f}, {40, 0}, {200, 200});
    Panel(plate, palette::cream, 100, false);
    SceneObject* turntable = Node(plate, "Turntable", {0.5f, 0.5f}, {0, 0}, {150, 150});
    Picture(turntable, "Images/objects/" + std::string(RIGHT_ONE));
    Literal(Node(top, "Find", {0, 0.5f}, {280, 34}, {760, 80}), "Find the " + std::string(RIGHT_ONE), 58, engine::Color::White(), true)->hAlign =
        engine::HAlign::Left;
    Literal(Node(top, "Among", {0, 0.5f}, {280, -44}, {760, 64}), "hidden among cherries and apples", 38, palette::gold)->hAlign =
        engine::HAlign::Left;

    // --- bottom: the two power-ups, each good once, and the turntable switch
    SceneObject* bottom = Node(hud, "PowerUps", {0.5f, 0}, {0, 0}, {1080, BOTTOM_BAR});
    bottom->GetComponent<engine::RectTransform>()->StretchBottom(BOTTOM_BAR);
    Panel(bottom, BAR, 0);

    engine::Button* remove = nullptr;
    SlotButton(bottom, "Remove", -340, palette::red, "Images/ui/delete", "Remove", &remove);
    engine::Ref<engine::Button> removeRef = remove;
    remove->onClick.Add([generator, removeRef] {
        generator->RemoveStart();
        if (removeRef) removeRef->interactable = false;  // used up
    });

    engine::Button* swing = nullptr;
    SlotButton(bottom, "Swing", 0, palette::accent, "Images/ui/rotate", "Swing", &swing);
    engine::Ref<engine::Button> swingRef = swing;
    swing->onClick.Add([generator, swingRef] {
        generator->StartRotation();
        if (swingRef) swingRef->interactable = false;
    });

    engine::Button* spin = nullptr;
    engine::Text* spinCaption = SlotButton(bottom, "TurntableButton", 340, palette::blue, "Images/ui/settings", "Spin", &spin);
    auto* turner = spin->sceneObject().AddComponent<RotateForButton>();
    turner->turntable = turntable;
    turner->turnSpeed = TURN_SPEED;
    engine::Ref<engine::Text> captionRef = spinCaption;
    spin->onClick.Add([turner, captionRef] {
        turner->StartRotation();
        if (captionRef) captionRef->text = turner->canRotate ? "Stop" : "Spin";
    });
}

}  // namespace

void RegisterPrototypeScene(engine::Engine& e) {
    for (const char* id : {RIGHT_ONE, FIRST_FALSE_ONE, SECOND_FALSE_ONE}) RegisterTemplate(e, id);
    e.RegisterScene(PROTOTYPE_SCENE, Build);
}

}  // namespace scenes
