/*
 * Builds a small demo scene and the templates its popups come from. The scene's buttons call a
 * PopupExampleManager that sits on the scene's own canvas, and each template is a card whose Close
 * button reports back to the ExamplePopup on its root. Both registrations hand the engine a
 * builder function, so the objects are created only when the engine runs it. The manager's popup
 * names double as template names, which ties the two halves together.
 */
#include "scenes/PopupExampleScene.h"

#include <string>

#include "kit/example/ExamplePopup.h"
#include "kit/example/PopupExampleManager.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;
using com::tarnwick::popupexample::manager::PopupExampleManager;
using com::tarnwick::popupexample::popup::ExamplePopup;

namespace {

// A button with a literal caption: the example is not localised.
engine::Button* CaptionButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                              engine::Color color, const std::string& caption, float fontSize, std::function<void()> onClick) {
    // The empty key makes TextButton skip its localised label, so the Caption child added next is
    // the only text.
    engine::Button* b = TextButton(parent, name, anchor, pos, size, color, "", std::move(onClick));
    Literal(Fill(&b->sceneObject(), "Caption", 12), caption, fontSize, engine::Color::White(), true);
    return b;
}

// One template for both example popups; the opener chooses the colours and the text.
SceneObject* ExamplePopupTemplate(engine::Engine& e, SceneObject* parent, const std::string& name) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, name, {860, 760}, &card);
    auto* popup = root->AddComponent<ExamplePopup>();
    popup->background = card->GetComponent<engine::Image>();
    // A light rim keeps a dark card apart from the dimmed screen behind it.
    popup->background->outlineColor = engine::Color(1, 1, 1, 0.22f);
    popup->background->outlineWidth = 5;
    // Node's anchor is also the pivot, so offsets run from the card's top edge: the title spans 50
    // to 140 units down and the rule begins at 160.
    Literal(Node(card, "Title", {0.5f, 1}, {0, -50}, {760, 90}), name, 50, engine::Color(1, 1, 1, 0.62f), true);
    Panel(Node(card, "Rule", {0.5f, 1}, {0, -160}, {600, 6}), engine::Color(1, 1, 1, 0.2f), 3, false);
    popup->message = Literal(Node(card, "Message", {0.5f, 0.5f}, {0, 40}, {740, 260}), "", 72, engine::Color::White(), true);
    // The handler belongs to the root made in this run of the builder, and does nothing if that
    // root or its component is gone.
    engine::Ref<SceneObject> r = root;
    CaptionButton(card, "Close", {0.5f, 0}, {0, 60}, {460, 130}, palette::accent, "Close", 50, [r] {
        if (r)
            if (auto* p = r->GetComponent<ExamplePopup>()) p->Clicked(0);
    });
    root->SetActive(false);
    return root;
}

}  // namespace

void RegisterExamplePopups(engine::Engine& e) {
    for (const char* name : {PopupExampleManager::POPUP_1, PopupExampleManager::POPUP_2}) {
        // The builder keeps its own copy of the name, which becomes the last part of the template
        // path, the root's name and the card's title.
        const std::string n = name;
        e.RegisterTemplate(std::string("Popups/") + n,
                           [n](engine::Engine& eng, SceneObject* parent) { return ExamplePopupTemplate(eng, parent, n); });
    }
}

void RegisterPopupExampleScene(engine::Engine& e) {
    RegisterExamplePopups(e);
    e.RegisterScene(POPUP_EXAMPLE_SCENE, [](engine::Engine& eng) {
        SceneObject* canvas = Canvas(eng, "ExampleCanvas", 0);
        SceneObject* back = Fill(canvas, "Background");
        // Negative insets push the felt 400 units past each canvas edge; dropping the aspect below
        // lets it fill that whole rect instead of fitting inside.
        back->GetComponent<engine::RectTransform>()->Stretch(-400, -400, -400, -400);
        Picture(back, "Images/backgrounds/felt")->preserveAspect = false;
        Panel(Fill(canvas, "Tint"), engine::Color::Hex(0x3b2f5c, 0.62f), 0, false);

        auto* manager = canvas->AddComponent<PopupExampleManager>();
        manager->openOnStart = PopupExampleManager::POPUP_1;

        Literal(Node(canvas, "Title", {0.5f, 1}, {0, -250}, {1040, 150}), "Popup Example", 108, palette::cream, true);
        Literal(Node(canvas, "Subtitle", {0.5f, 1}, {0, -410}, {960, 90}), "Popups dressed as they open", 50, palette::gold, true);
        engine::Ref<PopupExampleManager> m = manager;
        CaptionButton(canvas, "OpenExamplePopup1", {0.5f, 0.5f}, {0, 80}, {760, 180}, PopupExampleManager::BLUE,
                      "Open ExamplePopup1", 56, [m] {
                          if (m) m->OpenExamplePopup1();
                      });
        CaptionButton(canvas, "OpenExamplePopup2", {0.5f, 0.5f}, {0, -150}, {760, 180}, engine::Color::Hex(0x1d1828),
                      "Open ExamplePopup2", 56, [m] {
                          if (m) m->OpenExamplePopup2();
                      });
        Literal(Node(canvas, "Hint", {0.5f, 0}, {0, 140}, {900, 120}), "Every popup traces its callbacks in the log\n(run with --verbose)",
                38, engine::Color(1, 1, 1, 0.7f), false);

        // Order 10 against 0 draws popups over the scene's buttons.
        SceneObject* popupCanvas = Canvas(eng, "PopupCanvas", 10);
        Fill(popupCanvas, "PopupLayer")->tag = "PopupLayer";
    });
}

}  // namespace scenes
