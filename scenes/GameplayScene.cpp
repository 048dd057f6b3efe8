#include "scenes/GameplayScene.h"

#include <algorithm>
#include <sstream>

#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/config/LanguageKeys.h"
#include "game/gameplay/AchievementToast.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/CoinCountScript.h"
#include "game/gameplay/CorrectObjectDisplay.h"
#include "game/gameplay/DragCamera.h"
#include "game/config/ComfortSettings.h"
#include "game/gameplay/FieldBackground.h"
#include "game/gameplay/FindAmountScript.h"
#include "game/gameplay/FirstPlayHint.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/HintButton.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/gameplay/PowerUpButton.h"
#include "game/gameplay/ScrollIndicator.h"
#include "game/gameplay/SlowHint.h"
#include "game/gameplay/SpotlightView.h"
#include "game/gameplay/TimerScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/popup/DailyShareButton.h"
#include "game/popup/GameLostPopupScript.h"
#include "game/popup/GameWonPopupScript.h"
#include "game/popup/ReturnPopup.h"
#include "game/popup/StartGamePopupScript.h"
#include "kit/ui/BackKeyButton.h"
#include "kit/ui/LanguageController.h"
#include "scenes/ObjectTemplates.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;
namespace gp = com::tarnwick::varrow::gameplay;
namespace pop = com::tarnwick::varrow::popup;
using com::tarnwick::varrow::manager::GameManagerScript;

namespace {
template <typename P>
P* PopupOf(SceneObject* root) {
    return root->GetComponent<P>();
}
}  // namespace

// --- popups ------------------------------------------------------------------------------------

namespace {


SceneObject* StartPopup(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "StartGamePopup", {900, 1260}, &card);
    auto* p = root->AddComponent<pop::StartGamePopupScript>();
    p->backImage = Picture(Node(card, "Back", {0.5f, 1}, {0, 90}, {300, 300}), "Images/ui/map");
    Label(Node(card, "Title", {0.5f, 1}, {0, -230}, {820, 100}), "startTitle", 64, palette::ink, true);
    // Level mode: one row per star time, 1, 2 and 3 stars.
    SceneObject* levelInfo = Node(card, "LevelInfo", {0.5f, 1}, {0, -340}, {820, 480});
    p->levelInfo = levelInfo;
    Label(Node(levelInfo, "Goal", {0.5f, 1}, {0, 10}, {820, 130}), "startLevelGoal", 36, palette::ink);
    int star = 0;
    for (int row = 0; row < 3; ++row) {
        SceneObject* line = Node(levelInfo, "Row" + std::to_string(row), {0.5f, 1}, {0, -130.0f - row * 110.0f}, {640, 96});
        Panel(line, palette::cream, 30, false);
        for (int s = 0; s <= row; ++s) {
            SceneObject* pic = Node(line, "Star", {0, 0.5f}, {24.0f + s * 80.0f, 0}, {72, 72});
            Picture(pic, "Images/ui/star");
            p->stars[static_cast<size_t>(star++)] = pic;
        }
        // "1:10 left": the time left on the clock that earns the row's stars.
        SceneObject* time = Node(line, "Time", {1, 0.5f}, {-150, 0}, {200, 80});
        p->starLossWhen[static_cast<size_t>(row)] = Literal(time, "", 48, palette::ink, true);
        p->starLossWhen[static_cast<size_t>(row)]->hAlign = engine::HAlign::Right;
        Label(Node(line, "Left", {1, 0.5f}, {-24, 0}, {116, 70}), "starTimeLeft", 40, palette::ink)->hAlign = engine::HAlign::Left;
    }
    p->classicInfo = Node(card, "ClassicInfo", {0.5f, 1}, {0, -360}, {800, 420});
    Panel(p->classicInfo, palette::cream, 40, false);
    Label(Fill(p->classicInfo, "Text", 40), "classicGoal", 44, palette::ink);
    // Under the goal, over the buttons: the level's best time.
    p->bestText = Literal(Node(card, "Best", {0.5f, 0}, {0, 392}, {800, 70}), "", 46, palette::accent, true);
    p->timedInfo = Node(card, "TimedInfo", {0.5f, 1}, {0, -360}, {800, 420});
    Panel(p->timedInfo, palette::cream, 40, false);
    Label(Fill(p->timedInfo, "Text", 40), "timedGoal", 44, palette::ink);
    p->relaxedInfo = Node(card, "RelaxedInfo", {0.5f, 1}, {0, -360}, {800, 420});
    Panel(p->relaxedInfo, palette::cream, 40, false);
    Label(Fill(p->relaxedInfo, "Text", 40), "relaxedGoal", 44, palette::ink);
    TextButton(card, "Play", {0.5f, 0}, {0, 200}, {560, 140}, palette::green, "play", PopupAction<pop::StartGamePopupScript>(root, 0));
    TextButton(card, "Menu", {0.5f, 0}, {0, 50}, {560, 120}, palette::grey, "menu", PopupAction<pop::StartGamePopupScript>(root, 1));
    root->SetActive(false);
    return root;
}

// The simplest of the four cards: it has one form, and its script is given only the picture at the
// top.
SceneObject* ReturnPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "ReturnPopup", {860, 760}, &card);
    auto* p = root->AddComponent<pop::ReturnPopup>();
    p->background = Picture(Node(card, "Back", {0.5f, 1}, {0, 80}, {240, 240}), "Images/ui/back");
    Label(Node(card, "Title", {0.5f, 1}, {0, -190}, {780, 100}), "pausedTitle", 62, palette::ink, true);
    Label(Node(card, "Question", {0.5f, 1}, {0, -290}, {760, 120}), "leaveQuestion", 40, palette::ink);
    TextButton(card, "Resume", {0.5f, 0}, {0, 200}, {560, 140}, palette::green, "resume", PopupAction<pop::ReturnPopup>(root, 0));
    // Leave is action 6 in this script, not the next number after resume's 0.
    TextButton(card, "Leave", {0.5f, 0}, {0, 50}, {560, 120}, palette::red, "leave", PopupAction<pop::ReturnPopup>(root, 6));
    root->SetActive(false);
    return root;
}

// The share button of a daily game's end (it hides itself after any other game).
void ShareButton(SceneObject* card, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* button = TextButton(card, "Share", anchor, pos, size, palette::gold, "", {});
    auto* share = button->sceneObject().AddComponent<pop::DailyShareButton>();
    share->caption = Literal(Fill(&button->sceneObject(), "Label", 8), "", size.y * 0.40f, palette::ink, true);
    button->onClick.Add([share = engine::Ref<pop::DailyShareButton>(share)] {
        if (share) share->Share();
    });
}

SceneObject* WonPopup(engine::Engine& e, SceneObject* parent) {
    using com::tarnwick::varrow::config::LanguageKeys;
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "WonPopup", {900, 1240}, &card);
    auto* p = root->AddComponent<pop::GameWonPopupScript>();
    Label(Node(card, "Title", {0.5f, 1}, {0, -60}, {820, 110}), "wonTitle", 72, palette::ink, true);
    // A level: its stars, the time left with the best, and the star it missed.
    SceneObject* level = Fill(card, "LevelResult");
    p->levelResult = level;
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * 210.0f;
        const float y = i == 1 ? -210.0f : -250.0f;
        const float size = i == 1 ? 200.0f : 170.0f;
        SceneObject* empty = Node(level, "EmptyStar", {0.5f, 1}, {x, y}, {size, size});
        Picture(empty, "Images/ui/star_empty");
        SceneObject* full = Node(level, "Star", {0.5f, 1}, {x, y}, {size, size});
        Picture(full, "Images/ui/star");
        p->emptyStars[static_cast<size_t>(i)] = empty;
        p->stars[static_cast<size_t>(i)] = full;
    }
    p->resultText = Literal(Node(level, "Result", {0.5f, 1}, {0, -430}, {840, 70}), "", 44, palette::ink, true);
    p->missedStarText = Literal(Node(level, "MissedStar", {0.5f, 1}, {0, -505}, {840, 56}), "", 38, palette::accent, true);
    // A classic or timed game: a row each for time, finds, misses and best.
    SceneObject* free = Fill(card, "FreeResult");
    p->freeResult = free;
    constexpr float ROW = 90;
    SceneObject* table = Node(free, "Rows", {0.5f, 1}, {0, -190}, {760, ROW * 4 + 30});
    Panel(table, palette::cream, 40, false);
    for (size_t i = 0; i < pop::GameWonPopupScript::ROWS; ++i) {
        SceneObject* row = Node(table, "Row" + std::to_string(i), {0.5f, 1}, {0, -15 - ROW * static_cast<float>(i)}, {700, ROW});
        p->rowLabels[i] = Literal(Node(row, "Label", {0, 0.5f}, {0, 0}, {420, 70}), "", 44, palette::ink);
        p->rowLabels[i]->hAlign = engine::HAlign::Left;
        p->rowValues[i] = Literal(Node(row, "Value", {1, 0.5f}, {0, 0}, {280, 70}), "", 50, palette::ink, true);
        p->rowValues[i]->hAlign = engine::HAlign::Right;
    }
    p->newBestMark = Node(card, "NewBest", {0.5f, 1}, {0, -590}, {600, 64});
    Panel(p->newBestMark, palette::gold, 32, false);
    Label(Fill(p->newBestMark, "Text"), LanguageKeys::RESULT_NEW_BEST, 38, palette::ink, true);
    // The coins paid: "+350" with what it is.
    SceneObject* coins = Node(card, "Coins", {0.5f, 1}, {0, -680}, {600, 150});
    Panel(coins, palette::cream, 50, false);
    Picture(Node(coins, "Icon", {0, 0.5f}, {30, 0}, {100, 100}), "Images/ui/coin");
    auto* plus = Literal(Node(coins, "Plus", {0, 1}, {150, -8}, {50, 90}), "+", 64, palette::ink, true);
    plus->hAlign = engine::HAlign::Right;
    p->coinsWon = Literal(Node(coins, "Amount", {0, 1}, {202, -8}, {360, 90}), "0", 64, palette::ink, true);
    p->coinsWon->hAlign = engine::HAlign::Left;
    Label(Node(coins, "Label", {0, 0}, {156, 12}, {420, 48}), "coinsEarned", 34, palette::ink)->hAlign = engine::HAlign::Left;
    auto* next = TextButton(card, "Next", {0.5f, 0}, {0, 220}, {700, 140}, palette::green, "nextLevel", PopupAction<pop::GameWonPopupScript>(root, 1));
    p->nextLevelButton = &next->sceneObject();
    // Where the next level's button is: a daily field has none.
    ShareButton(card, {0.5f, 0}, {0, 220}, {700, 140});
    TextButton(card, "Replay", {0.5f, 0}, {-180, 60}, {340, 120}, palette::blue, "replay", PopupAction<pop::GameWonPopupScript>(root, 3), "", 44);
    TextButton(card, "Menu", {0.5f, 0}, {180, 60}, {340, 120}, palette::grey, "menu", PopupAction<pop::GameWonPopupScript>(root, 0), "", 44);
    root->SetActive(false);
    return root;
}

SceneObject* LostPopup(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "LostPopup", {880, 960}, &card);
    auto* lost = root->AddComponent<pop::GameLostPopupScript>();
    Picture(Node(card, "Clock", {0.5f, 1}, {0, 90}, {240, 240}), "Images/ui/clock");
    lost->resultText = Literal(Node(card, "Result", {0.5f, 1}, {0, -496}, {820, 60}), "", 36, palette::accent, true);
    Label(Node(card, "Title", {0.5f, 1}, {0, -190}, {800, 110}), "lostTitle", 72, palette::ink, true);
    Label(Node(card, "Offer", {0.5f, 1}, {0, -310}, {760, 180}), "extraTimeOffer", 40, palette::ink);
    // The continue button with its price on the right.
    auto* extra = TextButton(card, "ExtraTime", {0.5f, 0}, {0, 250}, {680, 140}, palette::accent, "extraTime",
                             PopupAction<pop::GameLostPopupScript>(root, pop::GameLostPopupScript::EXTRA_TIME), "Images/ui/extra_time", 46);
    if (SceneObject* label = extra->sceneObject().Find("Label"))
        label->GetComponent<engine::RectTransform>()->Stretch(110, 8, 190, 8);
    SceneObject* price = Node(&extra->sceneObject(), "Price", {1, 0.5f}, {-24, 0}, {170, 90});
    Picture(Node(price, "Coin", {0, 0.5f}, {0, 0}, {60, 60}), "Images/ui/coin");
    Literal(Node(price, "Amount", {1, 0.5f}, {0, 0}, {104, 80}), std::to_string(GameManagerScript::POWER_UP_PRICE), 44,
            engine::Color::White(), true);
    lost->extraTimeButton = extra;
    SceneObject* needs = Node(card, "ExtraTimeNeeds", {0.5f, 0}, {0, 190}, {680, 56});
    Label(needs, com::tarnwick::varrow::config::LanguageKeys::POWER_UP_NEEDS_MORE_COINS, 38, palette::red, true, {std::to_string(GameManagerScript::POWER_UP_PRICE)});
    lost->extraTimeNeeds = needs->GetComponent<com::tarnwick::plinth::ui::LanguageController>();
    // In the top-left corner, clear of the clock over the card's top edge.
    ShareButton(card, {0, 1}, {30, -30}, {230, 90});
    // Wide enough for the longest label on one line ("Yeniden dene").
    TextButton(card, "Retry", {0.5f, 0}, {-200, 50}, {380, 120}, palette::blue, "retry",
               PopupAction<pop::GameLostPopupScript>(root, pop::GameLostPopupScript::RETRY), "", 42);
    TextButton(card, "Menu", {0.5f, 0}, {200, 50}, {380, 120}, palette::grey, "menu",
               PopupAction<pop::GameLostPopupScript>(root, pop::GameLostPopupScript::MENU), "", 42);
    root->SetActive(false);
    return root;
}

}  // namespace

// The names are the keys under which the popups are requested, so a renamed template must be
// renamed wherever it is asked for. The builders are handed over as functions; no popup is created
// here.
void RegisterGamePopups(engine::Engine& e) {
    e.RegisterTemplate("Popups/StartGamePopup", StartPopup);
    e.RegisterTemplate("Popups/ReturnPopup", ReturnPopupTemplate);
    e.RegisterTemplate("Popups/WonPopup", WonPopup);
    e.RegisterTemplate("Popups/LostPopup", LostPopup);
}

// --- the scene ---------------------------------------------------------------------------------

void RegisterGameplayScene(engine::Engine& e) {
    std::string indexProblem;
    const std::vector<std::string> ids = ObjectIds(e, &indexProblem);
    // With no object at all no game can start: the app refuses it, in its own one line.
    if (!indexProblem.empty() && !ids.empty())
        engine::Log::Warning(std::string("Scene data: ") + OBJECT_INDEX + ": " + indexProblem + "; the field is filled from the other " + std::to_string(ids.size()));
    RegisterObjectTemplates(e, ids);
    RegisterGamePopups(e);
    // Wider top and bottom margins than the default: the HUD bars cover about 1.7 world units of
    // the view at each end, so the field's edge shows beyond the outermost rows (the camera's
    // range still lets any row come out from under the bars). The menu checks a saved game
    // against the field this recipe gives before it offers it.
    gp::FieldRecipe recipe;
    recipe.kinds = ids;
    recipe.yPivot = 2.2f;
    gp::FieldRecipe::SetShipped(recipe);
    e.RegisterScene(GAMEPLAY_SCENE, [recipe](engine::Engine& eng) {
        SceneObject* cameraObject = eng.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 0, -10});
        auto* cam = cameraObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 6.5f;
        cam->backgroundColor = engine::Color::Hex(0x2b2140);
        auto* drag = cameraObject->AddComponent<gp::DragCamera>();
        drag->objectSide = OBJECT_SIZE;
        const com::tarnwick::varrow::config::ComfortSettings comfort(eng.prefs());
        // Left-handed: the back button and the power-ups change sides (in a landscape window the
        // two columns do), so the hand that plays reaches the buttons it uses most; the clock and
        // coins take the back button's place.
        const bool leftHanded = comfort.LeftHanded();
        const float mirror = leftHanded ? -1.0f : 1.0f;

        SceneObject* field = eng.CreateObject("Field");
        field->AddComponent<gp::FieldBackground>();
        SceneObject* objects = eng.CreateObject("Objects");

        auto* generator = eng.CreateObject("ObjectGenerator")->AddComponent<gp::ObjectGenerator>();
        generator->parent = objects;
        generator->xPivot = recipe.xPivot;
        generator->yPivot = recipe.yPivot;
        generator->maxDonorDraws = recipe.maxDonorDraws;
        for (const auto& id : recipe.kinds) generator->objectTemplates.push_back({"Objects/" + id, id});

        SceneObject* managerObject = eng.CreateObject("GameManager");
        auto* game = managerObject->AddComponent<GameManagerScript>();
        auto* click = managerObject->AddComponent<gp::ClickScript>();
        click->gameManager = game;
        game->clickScript = click;
        game->objectGenerator = generator;
        game->camera = drag;
        game->successBack = "Images/ui/map";
        game->returnBack = "Images/ui/back";

        // --- the slow hint's veil: over the field, under the HUD; one canvas unit a pixel, so its
        // pieces are placed on whole pixels and meet without a seam
        auto* hint = managerObject->AddComponent<gp::SlowHint>();
        hint->game = game;
        hint->camera = drag;
        SceneObject* veilCanvas = Canvas(eng, "HintVeil", -1);
        {
            auto* c = veilCanvas->GetComponent<engine::Canvas>();
            c->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
            c->scaleFactor = 1;
        }
        auto* spotlight = veilCanvas->AddComponent<gp::SpotlightView>();
        spotlight->hint = hint;
        spotlight->camera = drag;
        const engine::Color veil = engine::Color::Hex(0x120c1e, 0.7f);
        spotlight->hole = Picture(Node(veilCanvas, "Hole", {0, 0}, {0, 0}, {0, 0}), "Images/ui/spotlight");
        spotlight->hole->preserveAspect = false;
        spotlight->hole->color = veil;
        const char* sides[] = {"VeilLeft", "VeilRight", "VeilBelow", "VeilAbove"};
        for (size_t i = 0; i < 4; ++i) spotlight->veil[i] = Panel(Node(veilCanvas, sides[i], {0, 0}, {0, 0}, {0, 0}), veil, 0, false);

        // --- HUD
        SceneObject* hud = Canvas(eng, "HUD", 0);
        // The HUD keeps its size in a landscape window; the field takes the width beside it.
        hud->GetComponent<engine::Canvas>()->screenMatchMode = engine::Canvas::ScreenMatchMode::ExpandUpright;
        SceneObject* top = Node(hud, "TopBar", {0.5f, 1}, {0, -24}, {1040, 220});
        top->GetComponent<engine::RectTransform>()->SetAnchors({0, 1}, {1, 1});
        top->GetComponent<engine::RectTransform>()->sizeDelta = {-40, 220};
        Panel(top, palette::bar, 60);
        // A landscape window: this bar is a column down the left edge and the power-ups one down
        // the right, so the field keeps the window's whole height between them.
        Landscape(top, [leftHanded](engine::RectTransform& r) {
            const float side = leftHanded ? 1.0f : 0.0f;
            r.SetAnchors({side, 0}, {side, 1});
            r.pivot = {side, 0.5f};
            r.anchoredPosition = {leftHanded ? -24.0f : 24.0f, 0};
            r.sizeDelta = {340, -48};
        });
        auto* back = IconButton(top, "Return", {leftHanded ? 1.0f : 0.0f, 0.5f}, {30 * mirror, 0}, 150, palette::red, "Images/ui/back",
                                [game] { game->ReturnToMainMenu(); });
        back->sceneObject().AddComponent<com::tarnwick::plinth::ui::BackKeyButton>();
        Landscape(&back->sceneObject(), {0.5f, 1}, {0, -30}, {150, 150});

        SceneObject* target = Node(top, "Target", {0.5f, 0.5f}, {-40 * mirror, 0}, {420, 184});
        Panel(target, palette::cream, 46, true);
        Landscape(target, {0.5f, 1}, {0, -210}, {292, 330});  // the picture over the count
        auto* display = managerObject->AddComponent<gp::CorrectObjectDisplay>();
        if (comfort.HighContrast()) {
            // A white plate with a thick ink frame round the target, so its picture stands off
            // the paper in any colour.
            SceneObject* outline = Node(target, "Outline", {0, 0.5f}, {6, 0}, {174, 174});
            auto* plate = Panel(outline, engine::Color::White(), 30, false);
            plate->outlineColor = palette::ink;
            plate->outlineWidth = 10;
            Landscape(outline, {0.5f, 1}, {0, -6}, {184, 184});
        }
        display->image = Picture(Node(target, "Picture", {0, 0.5f}, {18, 0}, {150, 150}), "");
        Landscape(&display->image->sceneObject(), {0.5f, 1}, {0, -18}, {160, 160});
        game->corrObjDisp = display;
        SceneObject* countNode = Node(target, "Count", {1, 0.5f}, {-16, 0}, {230, 150});
        auto* countText = Label(countNode, "findCount", 46, palette::ink, true, {"0"});
        countText->wrap = true;
        Landscape(countNode, {0.5f, 0}, {0, 16}, {264, 130});
        auto* amount = managerObject->AddComponent<gp::FindAmountScript>();
        amount->textComponent = countNode->GetComponent<com::tarnwick::plinth::ui::LanguageController>();
        game->howManyCorrectsToFind = amount;

        SceneObject* right = Node(top, "Right", {leftHanded ? 0.0f : 1.0f, 0.5f}, {-24 * mirror, 0}, {290, 184});
        Landscape(right, {0.5f, 0}, {0, 24}, {290, 184});
        SceneObject* clock = Node(right, "Clock", {1, 1}, {0, 0}, {290, 88});
        game->clockPanel = clock;
        auto* clockPanel = Panel(clock, engine::Color(0, 0, 0, 0.25f), 30, false);
        Picture(Node(clock, "Icon", {0, 0.5f}, {10, 0}, {70, 70}), "Images/ui/clock");
        SceneObject* clockText = Node(clock, "Time", {1, 0.5f}, {-16, 0}, {190, 80});
        auto* clockLabel = Literal(clockText, "00:00", 52, engine::Color::White(), true);
        auto* timer = clockText->AddComponent<gp::TimerScript>();
        timer->gameManager = game;
        game->timer = timer;
        auto* feedback = managerObject->AddComponent<gp::GameFeedback>();
        feedback->clockText = clockLabel;
        feedback->clockPanel = clockPanel;
        feedback->clockColor = clockLabel->color;
        feedback->timer = timer;
        feedback->targetPicture = display->image;
        game->feedback = feedback;
        SceneObject* coins = Node(right, "Coins", {1, 0}, {0, 0}, {290, 88});
        Panel(coins, engine::Color(0, 0, 0, 0.25f), 30, false);
        Picture(Node(coins, "Icon", {0, 0.5f}, {10, 0}, {70, 70}), "Images/ui/coin");
        SceneObject* coinText = Node(coins, "Amount", {1, 0.5f}, {-16, 0}, {190, 80});
        auto* coinCount = coinText->AddComponent<gp::CoinCountScript>();
        coinCount->textComponent = Literal(coinText, "0", 48, palette::gold, true);

        SceneObject* bottom = Node(hud, "PowerUps", {0.5f, 0}, {0, 30}, {1000, 200});
        Panel(bottom, palette::bar, 60);
        // The buttons in a row upright and in a column down the right edge of a landscape
        // window; the bar fits them, so a button added under it takes its place in either.
        auto* row = bottom->AddComponent<engine::HorizontalLayoutGroup>();
        row->padding = {35, 35, 20, 20};
        row->spacing = 30;
        row->childAlignment = {0.5f, 0.5f};
        row->controlChildHeight = false;
        row->fitContent = true;
        auto* column = bottom->AddComponent<engine::VerticalLayoutGroup>();
        column->padding = {25, 25, 30, 30};
        column->spacing = 30;
        column->childAlignment = {0.5f, 1};
        column->controlChildWidth = false;
        column->fitContent = true;
        column->SetEnabled(false);
        engine::OrientationLayout* barShape = Landscape(bottom, {leftHanded ? 0.0f : 1.0f, 0.5f}, {-24 * mirror, 0}, {340, 600});
        barShape->portraitOnly = {row};
        barShape->landscapeOnly = {column};
        struct PowerUp {
            const char* name;
            const char* icon;
            std::function<void()> act;
            bool needsMoreThanPrice;  // extra time
        };
        const int price = GameManagerScript::POWER_UP_PRICE;
        const PowerUp powerUps[] = {
            {"Rotate", "Images/ui/rotate", [game] { game->rotateClick(); }, false},
            {"Delete", "Images/ui/delete", [game] { game->deleteClick(); }, false},
            {"ExtraTime", "Images/ui/extra_time", [game] { game->ButtonGetExtraTime(); }, true},
        };
        // The layouts place the buttons in creation order: mirrored, they are made last first.
        for (int n = 0; n < 3; ++n) {
            const int i = leftHanded ? 2 - n : n;
            SceneObject* slot = Node(bottom, powerUps[i].name, {0.5f, 0.5f}, {(static_cast<float>(i) - 1.0f) * 320.0f, 0}, {290, 160});
            auto* panel = Panel(slot, palette::accent, 50);
            slot->AddComponent<engine::Button>();
            auto* icon = Picture(Node(slot, "Icon", {0, 0.5f}, {20, 0}, {120, 120}), powerUps[i].icon);
            SceneObject* priceNode = Node(slot, "Price", {1, 0.5f}, {-14, 0}, {140, 120});
            Picture(Node(priceNode, "Coin", {0, 0.5f}, {0, 0}, {48, 48}), "Images/ui/coin");
            auto* priceText = Literal(Node(priceNode, "Amount", {1, 0.5f}, {0, 0}, {92, 80}), std::to_string(price), 40,
                                      engine::Color::White(), true);
            if (i == 2) game->extraTimeButton = slot;
            auto* look = slot->AddComponent<gp::PowerUpButton>();
            look->price = price;
            look->needsMoreThanPrice = powerUps[i].needsMoreThanPrice;
            look->purchase = powerUps[i].act;
            look->panel = panel;
            look->icon = icon;
            look->priceText = priceText;
            // A padlock in the corner while the balance can't pay, so the greyed state has a shape.
            SceneObject* lock = Node(slot, "Locked", {1, 1}, {6, 6}, {64, 64});
            Picture(lock, "Images/ui/padlock");
            lock->SetActive(false);
            look->lockMark = lock;
            look->feedback = feedback;
        }

        // Where the field goes on: slim bars along the edges of its visible part, between the
        // HUD's bars.
        auto* scroll = managerObject->AddComponent<gp::ScrollIndicator>();
        scroll->camera = drag;
        struct EdgeBar {
            gp::ScrollIndicator::Edge edge;
            Vec2 anchorMin, anchorMax, offsetMin, offsetMax;  // upright
            Vec2 wideMin, wideMax;                            // landscape: inside the columns
        };
        const EdgeBar edges[] = {
            {gp::ScrollIndicator::Left, {0, 0}, {0, 1}, {8, 290}, {20, -300}, {372, 40}, {384, -40}},
            {gp::ScrollIndicator::Right, {1, 0}, {1, 1}, {-20, 290}, {-8, -300}, {-384, 40}, {-372, -40}},
            {gp::ScrollIndicator::Bottom, {0, 0}, {1, 0}, {60, 244}, {-60, 256}, {420, 8}, {-420, 20}},
            {gp::ScrollIndicator::Top, {0, 1}, {1, 1}, {60, -270}, {-60, -258}, {420, -20}, {-420, -8}},
        };
        for (const EdgeBar& b : edges) {
            SceneObject* bar = eng.CreateObject("ScrollEdge", hud);
            auto* rect = bar->AddComponent<engine::RectTransform>();
            rect->SetAnchors(b.anchorMin, b.anchorMax);
            rect->SetOffsets(b.offsetMin, b.offsetMax);
            Landscape(bar, [&b](engine::RectTransform& r) { r.SetOffsets(b.wideMin, b.wideMax); });
            auto* image = Panel(bar, engine::Color(1, 1, 1, 0), 6, false);
            scroll->bars[static_cast<size_t>(b.edge)] = image;
        }

        // The free hint's button, beside the power-ups in the bottom-left corner of the field. Not
        // in the power-up bar: upright its three slots already fill the width. In a landscape
        // window the field's corners are beside the columns, clear of the edge bars.
        {
            SceneObject* slot = Node(hud, "Hint", {0, 0}, {36, 252}, {200, 200});
            Landscape(slot, {0, 0}, {396, 24}, {200, 200});
            auto* panel = Panel(slot, palette::green, 50);
            slot->AddComponent<engine::Button>();
            auto* icon = Picture(Node(slot, "Icon", {0.5f, 1}, {0, -14}, {120, 120}), "Images/ui/hint");
            auto* label = Literal(Node(slot, "Label", {0.5f, 0}, {0, 8}, {190, 60}), "", 40, engine::Color::White(), true);
            auto* look = slot->AddComponent<gp::HintButton>();
            look->hint = hint;
            look->panel = panel;
            look->icon = icon;
            look->label = label;
            drag->hudCorners.push_back(slot->GetComponent<engine::RectTransform>());
        }
        // The minimap in the bottom-right corner: the field, the view on it, the hint's circle.
        {
            auto* minimap = managerObject->AddComponent<gp::Minimap>();
            minimap->game = game;
            minimap->camera = drag;
            minimap->hint = hint;
            SceneObject* map = Node(hud, "Minimap", {1, 0}, {-36, 252}, {200, 250});
            Landscape(map, {1, 0}, {-396, 24}, {200, 250});
            Panel(map, palette::bar, 24);
            map->AddComponent<engine::Button>()->transition = engine::Button::Transition::None;
            SceneObject* area = Node(map, "Field", {0.5f, 0.5f}, {0, 0}, {180, 230});
            Panel(area, engine::Color::Hex(0xf0e7d4, 0.85f), 6, false);
            SceneObject* view = Node(area, "View", {0, 0}, {0, 0}, {10, 10});
            auto* viewImage = Panel(view, engine::Color(1, 1, 1, 0.2f), 4, false);
            viewImage->outlineColor = palette::blue;
            viewImage->outlineWidth = 5;
            SceneObject* spot = Node(area, "Spot", {0, 0}, {0, 0}, {20, 20});
            auto* spotImage = Panel(spot, engine::Color::Hex(0xf6c343, 0.35f), 10, false);
            spotImage->outlineColor = palette::accent;
            spotImage->outlineWidth = 4;
            minimap->map = map;
            minimap->field = area->GetComponent<engine::RectTransform>();
            minimap->view = view->GetComponent<engine::RectTransform>();
            minimap->spot = spot->GetComponent<engine::RectTransform>();
            drag->hudCorners.push_back(map->GetComponent<engine::RectTransform>());
        }
        // Toward the hint's circle when it is off screen, at the edge of the field's clear part.
        {
            SceneObject* arrow = Node(hud, "HintArrow", {0, 0}, {0, 0}, {gp::SpotlightView::ARROW_SIZE, gp::SpotlightView::ARROW_SIZE});
            spotlight->arrow = Picture(arrow, "Images/ui/arrow");
            spotlight->arrow->color = palette::gold;
            arrow->SetActive(false);
        }

        // The first game's hint over the field: a hand that drags and taps, and one line.
        auto* firstHint = managerObject->AddComponent<gp::FirstPlayHint>();
        firstHint->clickScript = click;
        firstHint->timer = timer;
        firstHint->hint = Node(hud, "FirstPlayHint", {0.5f, 0.5f}, {0, 40}, {900, 560});
        Panel(firstHint->hint, engine::Color::Hex(0x1d1530, 0.8f), 60, false);
        SceneObject* ring = Node(firstHint->hint, "TapRing", {0.5f, 0.5f}, {-22, 214}, {110, 110});
        auto* ringImage = Panel(ring, engine::Color(1, 1, 1, 0.25f), 55, false);
        ringImage->outlineColor = engine::Color::White();
        ringImage->outlineWidth = 6;
        firstHint->tapRing = ring;
        SceneObject* hand = Node(firstHint->hint, "Hand", {0.5f, 0.5f}, {0, 90}, {190, 220});
        Picture(hand, "Images/ui/hand");
        firstHint->hand = hand->GetComponent<engine::RectTransform>();
        auto* hintLine = Label(Node(firstHint->hint, "Line", {0.5f, 0}, {0, 36}, {820, 160}), "firstPlayHint", 44,
                               engine::Color::White(), true);
        hintLine->wrap = true;

        // Marks and rising labels, over the HUD's bars and under the check mark; never hit.
        feedback->layer = Fill(hud, "Feedback");

        drag->hudBars = {top->GetComponent<engine::RectTransform>(), bottom->GetComponent<engine::RectTransform>()};

        SceneObject* tick = Node(hud, "Tick", {0.5f, 0.5f}, {0, 0}, {420, 420});
        Picture(tick, "Images/ui/tick");
        game->tick = tick;

        // --- popups above everything but the achievement banners
        SceneObject* popupCanvas = Canvas(eng, "PopupCanvas", 10);
        Fill(popupCanvas, "PopupLayer")->tag = "PopupLayer";
        auto* toast = managerObject->AddComponent<gp::AchievementToast>();
        toast->layer = Fill(Canvas(eng, "ToastCanvas", 20), "Toasts");
        game->achievementToast = toast;
    });
}

}  // namespace scenes
