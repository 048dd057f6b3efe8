/*
 * Builds the menu's object trees in code: the menu scene, seven popup templates and the
 * achievement row. A popup template makes a frame with a card, puts the popup component on the
 * root, fills the card, stores the pieces the component works with in its fields, and returns the
 * root switched off. Card buttons mostly send an action number to their popup through PopupAction,
 * while the scene's buttons call MenuUIScript directly. RegisterMenuScene registers the templates
 * and then the scene, so one call makes both known to the engine by name.
 */
#include "scenes/MenuScene.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/gameplay/CoinCountScript.h"
#include "game/popup/AchievementDescCheck.h"
#include "game/popup/AchievementsPopup.h"
#include "game/popup/ComfortPopup.h"
#include "game/popup/ContinuePopup.h"
#include "game/popup/DailyPopup.h"
#include "game/popup/LevelIconScript.h"
#include "game/popup/LevelPopup.h"
#include "game/popup/ImportPopup.h"
#include "game/popup/SettingsPopup.h"
#include "game/scripts/DailyCard.h"
#include "game/scripts/MenuUIScript.h"
#include "kit/ui/BackKeyQuit.h"
#include "kit/ui/LanguageController.h"
#include "kit/ui/SwitchButton.h"
#include "scenes/UiBuild.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;
namespace pop = com::tarnwick::varrow::popup;
using com::tarnwick::plinth::ui::LanguageController;
using com::tarnwick::plinth::ui::SwitchButton;

namespace {


// A card's title and its close button in the top-right corner; the title leaves room on either
// side for the button and for an icon in the top-left corner (HeaderIcon).
template <typename P>
void CardHeader(SceneObject* root, SceneObject* card, const std::string& titleKey) {
    // The narrowest card with this header is 940 wide, so a 600 wide title leaves 170 on either
    // side. The close button needs 30 + 120 = 150 of that and the corner icon 34 + 120 = 154, so a
    // wider title would soon run under them.
    Label(Node(card, "Title", {0.5f, 1}, {0, -40}, {600, 110}), titleKey, 66, palette::ink, true);
    // P has to be the popup component the caller put on root. Action 0 is sent by this button
    // whatever P is, and by Cancel on the import card, so a popup's own action numbers must stay
    // clear of it.
    IconButton(card, "Close", {1, 1}, {-30, -30}, 120, palette::red, "Images/ui/delete", PopupAction<P>(root, 0));
}

// The card's picture in its top-left corner, level with the title, across from the close button.
engine::Image* HeaderIcon(SceneObject* card, const std::string& name, const std::string& picture) {
    return Picture(Node(card, name, {0, 1}, {34, -30}, {120, 120}), picture);
}

// A scroll area filling the card below its header; returns the content.
engine::RectTransform* ScrollList(SceneObject* card, float top, float bottom) {
    SceneObject* view = Fill(card, "Scroll");
    // The insets run left, bottom, right, top. On the 1000 by 1640 level card, with top 190 and
    // bottom 40, the view comes out 920 wide and 1410 high.
    view->GetComponent<engine::RectTransform>()->Stretch(40, bottom, 40, top);
    // An invisible surface that catches the finger anywhere in the view, so a drag or a wheel
    // turn over a row's text or the gap between rows scrolls the list, not only one over a button.
    Panel(view, engine::Color(0, 0, 0, 0), 0, true);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // The content is as wide as the view, so there is nothing to reach sideways.
    scroll->horizontal = false;
    SceneObject* content = view->engine().CreateObject("Content", view);
    auto* rt = content->AddComponent<engine::RectTransform>();
    // Anchored along the view's top edge with the pivot on its own top edge, the content takes the
    // view's width and grows downwards, so the first row stays at the top when rows are added.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->pivot = {0.5f, 1};
    // A width delta of 0 means exactly the width between the anchors. The 400 is just a starting
    // height: both callers put a layout group with fitContent set on this object.
    rt->sizeDelta = {0, 400};
    scroll->content = rt;
    return rt;
}

// Builds one cell for each level up front, with the marks for every state stacked inside it.
// LevelIconScript receives those marks, so it can change a cell's look without creating or
// destroying objects.
SceneObject* LevelPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    // PopupFrame returns the root and hands the card back through the last argument. The component
    // goes on the root, which is also what PopupAction is given; the visible parts go on the card.
    SceneObject* root = PopupFrame(e, parent, "LevelPopup", {1000, 1640}, &card);
    auto* popup = root->AddComponent<pop::LevelPopup>();
    CardHeader<pop::LevelPopup>(root, card, "levelMapTitle");
    engine::RectTransform* content = ScrollList(card, 190, 40);
    popup->content = content;
    auto* grid = content->sceneObject().AddComponent<engine::GridLayoutGroup>();
    // Three columns need 3 * 270 + 2 * 30 for the gaps + 15 + 15 of padding = 900, which fits the
    // 920 wide view. A wider cell or a fourth column would not.
    grid->cellSize = {270, 300};
    grid->cellSpacing = {30, 30};
    grid->columns = 3;
    grid->padding = {15, 15, 20, 20};
    grid->childAlignment = {0.5f, 1};
    grid->fitContent = true;
    // Levels count from 1, and the same n goes into the cell's name, its number, levelNum and the
    // call to OpenLevel. The zero position given to the cell is a placeholder, since the grid lays
    // the cells out.
    for (int n = 1; n <= LEVEL_COUNT; ++n) {
        SceneObject* cell = Node(&content->sceneObject(), "Level" + std::to_string(n), {0, 1}, {0, 0}, {270, 300});
        // The colour tells the state: blue open, green won, orange the next to play, grey locked;
        // the number shows on every one.
        Panel(cell, palette::blue, 60);
        auto* button = cell->AddComponent<engine::Button>();
        // This button has its own handler because it must carry the level number. It holds a Ref
        // and tests it before use, so a press with no popup behind it does nothing, and TakesInput
        // drops presses while the popup is not accepting them.
        button->onClick.Add([popup = engine::Ref<pop::LevelPopup>(popup), n] {
            if (popup && popup->TakesInput()) popup->OpenLevel(n);
        });
        auto* icon = cell->AddComponent<pop::LevelIconScript>();
        icon->levelNum = n;
        // The won, next and locked covers lie over the blue panel, and the number and stars are
        // added after them so that they stay on top. The covers pass false as the last Panel
        // argument, which keeps them from catching the press meant for the button on the cell.
        SceneObject* won = Fill(cell, "Won");
        Panel(won, palette::green, 60, false);
        icon->wonMark = won;
        SceneObject* next = Fill(cell, "Next");
        auto* nextPanel = Panel(next, palette::accent, 60, false);
        nextPanel->outlineColor = palette::gold;
        nextPanel->outlineWidth = 10;
        Label(Node(next, "Play", {0.5f, 0}, {0, 28}, {240, 80}), "play", 48, engine::Color::White(), true);
        icon->nextMark = next;
        // A locked level: grey, with a small padlock where a won level shows its stars.
        SceneObject* lock = Fill(cell, "Lock");
        Panel(lock, engine::Color::Hex(0x5d5672), 60, false);
        Picture(Node(lock, "Padlock", {0.5f, 0}, {0, 22}, {96, 96}), "Images/ui/padlock");
        icon->lockIcon = lock;
        Literal(Node(cell, "Number", {0.5f, 1}, {0, -30}, {240, 150}), std::to_string(n), 100, engine::Color::White(), true);
        for (int s = 0; s < pop::LevelIconScript::STAR_COUNT; ++s) {
            // The three stars are centred with the middle one raised: s = 0 gives (-76, 26), s = 1
            // gives (0, 36) and s = 2 gives (76, 26). At 70 wide they stand 6 apart.
            const Vec2 at{(static_cast<float>(s) - 1.0f) * 76.0f, 26.0f + (s == 1 ? 10.0f : 0.0f)};
            SceneObject* empty = Node(cell, "Empty" + std::to_string(s), {0.5f, 0}, at, {70, 70});
            Picture(empty, "Images/ui/star_empty");
            SceneObject* full = Node(cell, "Full" + std::to_string(s), {0.5f, 0}, at, {70, 70});
            Picture(full, "Images/ui/star");
            // The empty and the full star share one position, and both lists are filled in the
            // same order, so index s means the same star in each.
            icon->emptyStars.push_back(empty);
            icon->fullStars.push_back(full);
        }
    }
    root->SetActive(false);
    return root;
}

// The rows are placed by hand from the card's top edge, so a change in one row's height has to be
// carried through every offset below it.
SceneObject* SettingsPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "SettingsPopup", {940, 1600}, &card);
    auto* popup = root->AddComponent<pop::SettingsPopup>();
    CardHeader<pop::SettingsPopup>(root, card, "settingsTitle");
    popup->backImage = HeaderIcon(card, "Back", "Images/ui/settings");

    // Builds one row and returns its switch; the cross drawn over the icon goes out through the
    // last argument, straight into a field of the popup. Capturing by reference is fine because
    // the lambda is called just within this function.
    auto addSwitch = [&](const std::string& name, const std::string& key, const std::string& icon, float y, int action,
                         engine::Ref<SceneObject>& cross) {
        SceneObject* row = Node(card, name + "Row", {0.5f, 1}, {0, y}, {820, 160});
        Panel(row, palette::cream, 50, false);
        SceneObject* label = Node(row, "Label", {0, 0.5f}, {40, 0}, {460, 120});
        auto* text = Label(label, key, 52, palette::ink, true);
        text->hAlign = engine::HAlign::Left;
        SceneObject* o = Node(row, name, {1, 0.5f}, {-30, 0}, {150, 150});
        // The corner radius of 75 is half the 150 side, which makes the button a disc.
        Panel(o, palette::accent, 75);
        auto* s = o->AddComponent<SwitchButton>();
        s->type = SwitchButton::ChangeableButtonType::SceneObject;
        s->onClick.Add(PopupAction<pop::SettingsPopup>(root, action));
        Picture(Fill(o, "Icon", 24), icon);
        SceneObject* x = Fill(o, "Cross", 10);
        Picture(x, "Images/ui/delete");
        cross = x;
        return s;
    };
    // The switch rows are 160 high and 180 apart, leaving gaps of 20. The language row then runs
    // from -740 to -1040, the comfort button from -1060 to -1190 and the progress row from -1210
    // to -1570, which leaves 30 at the bottom of the 1600 high card.
    popup->music = addSwitch("Music", "musicLabel", "Images/ui/music", -190, pop::SettingsPopup::ACTION_MUSIC, popup->crossMusic);
    popup->sound = addSwitch("Sound", "soundLabel", "Images/ui/sound", -370, pop::SettingsPopup::ACTION_SOUND, popup->crossSound);
    popup->minimap = addSwitch("Minimap", "minimapLabel", "Images/ui/map", -550, pop::SettingsPopup::ACTION_MINIMAP, popup->crossMinimap);

    SceneObject* lang = Node(card, "LanguageRow", {0.5f, 1}, {0, -740}, {820, 300});
    Panel(lang, palette::cream, 50, false);
    Label(Node(lang, "Label", {0.5f, 1}, {0, -20}, {700, 90}), "languageLabel", 48, palette::ink, true);
    // A Literal rather than a Label: the popup puts the language's name here itself, so the text
    // is not tied to a translation key.
    popup->langText = Literal(Node(lang, "Name", {0.5f, 0}, {0, 40}, {420, 130}), "", 60, palette::ink, true);
    TextButton(lang, "Previous", {0, 0}, {30, 40}, {150, 130}, palette::blue, "", PopupAction<pop::SettingsPopup>(root, pop::SettingsPopup::ACTION_PREVIOUS_LANGUAGE),
               "");
    // The arrow is a Literal laid over the button because it is the same in every language. Find
    // depends on the name given to the button just above; rename one without the other and there
    // is no parent for the arrow.
    Literal(Node(lang->Find("Previous"), "Arrow", {0.5f, 0.5f}, {0, 0}, {150, 130}), "<", 80, engine::Color::White(), true);
    TextButton(lang, "Next", {1, 0}, {-30, 40}, {150, 130}, palette::blue, "", PopupAction<pop::SettingsPopup>(root, pop::SettingsPopup::ACTION_NEXT_LANGUAGE), "");
    Literal(Node(lang->Find("Next"), "Arrow", {0.5f, 0.5f}, {0, 0}, {150, 130}), ">", 80, engine::Color::White(), true);
    TextButton(card, "Comfort", {0.5f, 1}, {0, -1060}, {820, 130}, palette::blue, "comfortButton",
               PopupAction<pop::SettingsPopup>(root, pop::SettingsPopup::ACTION_COMFORT), "Images/ui/settings", 46);
    // The progress file: written into the data folder and read back from there.
    SceneObject* progress = Node(card, "ProgressRow", {0.5f, 1}, {0, -1210}, {820, 360});
    Panel(progress, palette::cream, 50, false);
    Label(Node(progress, "Label", {0.5f, 1}, {0, -16}, {700, 80}), "progressLabel", 48, palette::ink, true);
    TextButton(progress, "Export", {0, 1}, {30, -110}, {370, 120}, palette::blue, "exportProgress",
               PopupAction<pop::SettingsPopup>(root, pop::SettingsPopup::ACTION_EXPORT), "", 40);
    TextButton(progress, "Import", {1, 1}, {-30, -110}, {370, 120}, palette::green, "importProgress",
               PopupAction<pop::SettingsPopup>(root, pop::SettingsPopup::ACTION_IMPORT), "", 40);
    SceneObject* note = Node(progress, "Note", {0.5f, 0}, {0, 14}, {780, 110});
    Literal(note, "", 30, palette::ink, false);
    // The note starts without a key, so it is built as a Literal and given its own
    // LanguageController, through which the popup can later show a translated message.
    popup->progressNote = note->AddComponent<LanguageController>();
    // Rarely shown, so it takes no room in the card: a strip just under it.
    SceneObject* notKept = Node(card, "ProgressNotKept", {0.5f, 0}, {0, -30}, {840, 110});
    // With the pivot on its top edge the strip hangs down from its position, covering 30 to 140
    // units below the card's bottom edge.
    notKept->GetComponent<engine::RectTransform>()->pivot = {0.5f, 1};
    Panel(notKept, palette::red, 40, false);
    Label(Fill(notKept, "Text", 12), "progressNotKept", 40, engine::Color::White(), true);
    popup->progressNotKept = notKept;
    // Hidden at first, so the warning appears only if something switches it on through
    // progressNotKept.
    notKept->SetActive(false);
    root->SetActive(false);
    return root;
}

// The "vision and hands" page: one row per choice, a label at the left and its control at the
// right; switches say "On" or "Off" in words as well as in colour.
SceneObject* ComfortPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "ComfortPopup", {940, 1270}, &card);
    auto* popup = root->AddComponent<pop::ComfortPopup>();
    CardHeader<pop::ComfortPopup>(root, card, "comfortTitle");
    // A longer title than the other cards': a size smaller keeps it on one line, clear of the close button.
    card->Find("Title")->GetComponent<engine::Text>()->fontSize = 56;
    // Five rows start at -170, -340, -510, -680 and -850, so the last ends at -1000. The Back
    // button's top edge is at -1090 on this 1270 high card; a sixth row, from -1020 to -1170,
    // would run into it, so the card would have to grow first.
    constexpr float ROW_TOP = -170, ROW_STEP = 170, ROW_HEIGHT = 150;
    // Captured by reference and advanced once per row, so the order of the addStep and addSwitch
    // calls further down is the order on the screen.
    int rowIndex = 0;
    auto row = [&](const std::string& name, const std::string& key) {
        SceneObject* r = Node(card, name + "Row", {0.5f, 1}, {0, ROW_TOP - ROW_STEP * static_cast<float>(rowIndex++)}, {860, ROW_HEIGHT});
        Panel(r, palette::cream, 44, false);
        auto* text = Label(Node(r, "Label", {0, 0.5f}, {30, 0}, {500, 130}), key, 42, palette::ink, true);
        text->hAlign = engine::HAlign::Left;
        return r;
    };
    auto addSwitch = [&](const std::string& name, const std::string& key, int action) {
        SceneObject* r = row(name, key);
        SceneObject* o = Node(r, name, {1, 0.5f}, {-20, 0}, {270, 120});
        auto* s = o->AddComponent<SwitchButton>();
        s->type = SwitchButton::ChangeableButtonType::SceneObject;
        s->onClick.Add(PopupAction<pop::ComfortPopup>(root, action));
        // The switch object has no panel of its own. Its On and Off halves are the surfaces a
        // finger can hit, which is why they are not passed false as the plain row backgrounds are.
        SceneObject* on = Fill(o, "On");
        Panel(on, palette::green, 40);
        Label(Fill(on, "Text", 8), "switchOn", 44, engine::Color::White(), true);
        SceneObject* off = Fill(o, "Off");
        Panel(off, palette::grey, 40);
        Label(Fill(off, "Text", 8), "switchOff", 44, engine::Color::White(), true);
        s->onObject = on;
        s->offObject = off;
        return s;
    };
    // A row whose control is one wide button. The value shown on it is a separate Label, so that
    // its LanguageController can be returned and the popup can change the words after a press.
    auto addStep = [&](const std::string& name, const std::string& key, int action) {
        SceneObject* r = row(name, key);
        auto* b = TextButton(r, name, {1, 0.5f}, {-20, 0}, {270, 120}, palette::blue, "", PopupAction<pop::ComfortPopup>(root, action), "");
        SceneObject* value = Fill(&b->sceneObject(), "Value", 8);
        Label(value, "", 40, engine::Color::White(), true);
        return engine::Ref<LanguageController>(value->GetComponent<LanguageController>());
    };
    // Each control is stored in the popup field that matches its action number; the two have to be
    // changed together.
    popup->objectSizeText = addStep("ObjectSize", "objectSizeLabel", pop::ComfortPopup::ACTION_OBJECT_SIZE);
    popup->highContrast = addSwitch("HighContrast", "highContrastLabel", pop::ComfortPopup::ACTION_HIGH_CONTRAST);
    popup->leftHanded = addSwitch("LeftHanded", "leftHandedLabel", pop::ComfortPopup::ACTION_LEFT_HANDED);
    popup->reducedMotion = addSwitch("ReducedMotion", "reducedMotionLabel", pop::ComfortPopup::ACTION_REDUCED_MOTION);
    popup->haptics = addSwitch("Haptics", "hapticsLabel", pop::ComfortPopup::ACTION_HAPTICS);
    // Back sends its own action instead of the 0 of the close button, so the popup can tell the
    // two apart.
    TextButton(card, "Back", {0.5f, 0}, {0, 50}, {600, 130}, palette::grey, "comfortBack",
               PopupAction<pop::ComfortPopup>(root, pop::ComfortPopup::ACTION_BACK));
    root->SetActive(false);
    return root;
}

// Builds an empty list. The popup is given the name of the row template and the content object to
// put the rows in, and the layout group stacks them.
SceneObject* AchievementsPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "AchievementsPopup", {1000, 1680}, &card);
    auto* popup = root->AddComponent<pop::AchievementsPopup>();
    // The same constant is used in RegisterMenuPopups, which ties this name to AchievementRow.
    popup->achievement = ACHIEVEMENT_ROW_TEMPLATE;
    CardHeader<pop::AchievementsPopup>(root, card, "achievementsTitle");
    HeaderIcon(card, "Trophy", "Images/ui/trophy");
    engine::RectTransform* content = ScrollList(card, 190, 40);
    popup->content = content;
    auto* list = content->sceneObject().AddComponent<engine::VerticalLayoutGroup>();
    list->spacing = 20;
    // Rows are 880 wide, so with 10 on either side they take 900 of the 920 wide view.
    list->padding = {10, 10, 10, 20};
    list->fitContent = true;
    root->SetActive(false);
    return root;
}

// Asks before a progress file replaces the current progress. It does not use CardHeader, so Cancel
// takes over the close button's action 0.
SceneObject* ImportPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "ImportPopup", {900, 1000}, &card);
    auto* popup = root->AddComponent<pop::ImportPopup>();
    // The picture rises 90 above the card's top edge, which leaves 150 of its 240 inside; the
    // title starts 20 below that, at -170.
    Picture(Node(card, "Icon", {0.5f, 1}, {0, 90}, {240, 240}), "Images/ui/trophy");
    Label(Node(card, "Title", {0.5f, 1}, {0, -170}, {820, 110}), "importTitle", 62, palette::ink, true);
    SceneObject* what = Node(card, "Preview", {0.5f, 1}, {0, -300}, {800, 230});
    Panel(what, palette::cream, 40, false);
    // The three values fill the places in the translated text and are merely there to start with;
    // the popup reaches the text through previewText.
    Label(Fill(what, "Text", 20), "importPreview", 44, palette::ink, true, {"1", "0", "0"});
    popup->previewText = what->Find("Text")->GetComponent<LanguageController>();
    // This text ends at 550 + 130 = 680 below the top, exactly where the Replace button begins on
    // the 1000 high card (1000 - 190 - 130). A third line or a larger font needs a taller card.
    Label(Node(card, "Keeps", {0.5f, 1}, {0, -550}, {800, 130}), "importKeeps", 34, palette::ink, false);
    TextButton(card, "Replace", {0.5f, 0}, {0, 190}, {600, 130}, palette::green, "replace",
               PopupAction<pop::ImportPopup>(root, pop::ImportPopup::ACTION_REPLACE));
    TextButton(card, "Cancel", {0.5f, 0}, {0, 45}, {600, 120}, palette::grey, "cancel", PopupAction<pop::ImportPopup>(root, 0));
    root->SetActive(false);
    return root;
}

// The card offers a choice between two actions and has neither a close button nor a cancel button.
SceneObject* ContinuePopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "ContinuePopup", {900, 900}, &card);
    auto* popup = root->AddComponent<pop::ContinuePopup>();
    Picture(Node(card, "Clock", {0.5f, 1}, {0, 90}, {240, 240}), "Images/ui/clock");
    // Room for two lines: the Turkish title wraps.
    Label(Node(card, "Title", {0.5f, 1}, {0, -180}, {820, 150}), "continueTitle", 62, palette::ink, true);
    SceneObject* what = Node(card, "Game", {0.5f, 1}, {0, -350}, {780, 130});
    Panel(what, palette::cream, 40, false);
    // The classic text and its zero time are a starting state. The popup gets the
    // LanguageController, so it can change both the key and the time.
    Label(Fill(what, "Text", 16), "continueClassic", 46, palette::ink, true, {"00:00"});
    popup->gameText = what->Find("Text")->GetComponent<LanguageController>();
    TextButton(card, "Continue", {0.5f, 0}, {0, 200}, {600, 140}, palette::green, "continue",
               PopupAction<pop::ContinuePopup>(root, pop::ContinuePopup::ACTION_CONTINUE));
    TextButton(card, "NewGame", {0.5f, 0}, {0, 50}, {600, 120}, palette::grey, "newGame",
               PopupAction<pop::ContinuePopup>(root, pop::ContinuePopup::ACTION_NEW_GAME));
    root->SetActive(false);
    return root;
}

// The daily field's calendar: the month with its arrows, a week's day names, six weeks of days,
// the streak, today's state and the play button.
SceneObject* DailyPopupTemplate(engine::Engine& e, SceneObject* parent) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(e, parent, "DailyPopup", {1000, 1600}, &card);
    auto* popup = root->AddComponent<pop::DailyPopup>();
    CardHeader<pop::DailyPopup>(root, card, "dailyTitle");
    HeaderIcon(card, "Icon", "Images/ui/star");
    // The arrow is a sibling of the button with the same anchor, position and size, not a child of
    // it, so the two have to be moved together. The next-month pair is built the same way.
    TextButton(card, "PreviousMonth", {0, 1}, {40, -170}, {130, 110}, palette::blue, "",
               PopupAction<pop::DailyPopup>(root, pop::DailyPopup::ACTION_PREVIOUS_MONTH));
    Literal(Node(card, "PreviousArrow", {0, 1}, {40, -170}, {130, 110}), "<", 64, engine::Color::White(), true);
    // Kept in a field, unlike the previous-month button, so that the popup can act on it.
    popup->nextMonthButton = TextButton(card, "NextMonth", {1, 1}, {-40, -170}, {130, 110}, palette::blue, "",
                                        PopupAction<pop::DailyPopup>(root, pop::DailyPopup::ACTION_NEXT_MONTH));
    Literal(Node(card, "NextArrow", {1, 1}, {-40, -170}, {130, 110}), ">", 64, engine::Color::White(), true);
    popup->monthText = Literal(Node(card, "Month", {0.5f, 1}, {0, -175}, {620, 100}), "", 58, palette::ink, true);
    constexpr float CELL = 130, TOP = -300;
    for (size_t i = 0; i < 7; ++i) {
        // Centres seven columns on the card: i = 0 gives -390, i = 3 gives 0 and i = 6 gives 390.
        // With columns 130 wide the week takes 910 of the card's 1000.
        const float x = (static_cast<float>(i) - 3.0f) * CELL;
        popup->weekdayTexts[i] = Literal(Node(card, "Weekday" + std::to_string(i), {0.5f, 1}, {x, TOP}, {CELL, 60}), "", 36,
                                         palette::grey, true);
    }
    for (size_t i = 0; i < pop::DailyPopup::CELLS; ++i) {
        // Cells run row by row, seven to a row. Index 9 is column 2 of row 1, so x = -130 and y =
        // -370 - 135 = -505.
        const float x = (static_cast<float>(i % 7) - 3.0f) * CELL;
        const float y = TOP - 70 - static_cast<float>(i / 7) * (CELL + 5);
        SceneObject* cell = Node(card, "Day" + std::to_string(i), {0.5f, 1}, {x, y}, {CELL - 8, CELL});
        // A day's panel, number and stars are stored under the same index, so the popup can fill a
        // cell from its index alone. The panel lets touches through, as days are not buttons.
        popup->dayPanels[i] = Panel(cell, palette::cream, 24, false);
        popup->dayTexts[i] = Literal(Node(cell, "Number", {0.5f, 1}, {0, -6}, {CELL - 8, 64}), "", 44, palette::ink, true);
        popup->starTexts[i] = Literal(Node(cell, "Stars", {0.5f, 0}, {0, 8}, {CELL - 8, 44}), "", 30, palette::ink, true);
    }
    // The lower edge of the calendar: -300 - 70 - 6 * 135 = -1180. The 6 stands for the number of
    // rows and must agree with CELLS / 7, or the streak and state texts would overlap the days or
    // drift away from them.
    const float below = TOP - 70 - 6 * (CELL + 5);
    popup->streakText = Literal(Node(card, "Streak", {0.5f, 1}, {0, below - 10}, {900, 70}), "", 46, palette::accent, true);
    popup->stateText = Literal(Node(card, "State", {0.5f, 1}, {0, below - 90}, {900, 110}), "", 40, palette::ink, false);
    auto* play = TextButton(card, "Play", {0.5f, 0}, {0, 50}, {600, 140}, palette::green, "",
                            PopupAction<pop::DailyPopup>(root, pop::DailyPopup::ACTION_PLAY));
    // The caption is a Literal the popup fills in, since what the button says depends on the day's
    // state.
    popup->playCaption = Literal(Fill(&play->sceneObject(), "Label", 8), "", 56, engine::Color::White(), true);
    root->SetActive(false);
    return root;
}

}  // namespace

// Builds one row of the achievements list. Unlike the popup templates it is returned active, so a
// new row shows as soon as it is in the list.
SceneObject* AchievementRow(engine::Engine& e, SceneObject* parent) {
    SceneObject* row = e.CreateObject("AchievementRow", parent);
    row->AddComponent<engine::RectTransform>()->Pin({0, 1}, {0, 0}, {880, 250});
    Panel(row, palette::cream, 40, false);
    auto* check = row->AddComponent<pop::AchievementDescCheck>();
    Picture(Node(row, "Trophy", {0, 0.5f}, {24, 0}, {130, 130}), "Images/ui/trophy");
    // Makes a left-aligned text without a key and returns its LanguageController, so the row's
    // script can set the words later, once it knows which achievement it stands for.
    auto label = [&](const std::string& name, Vec2 pos, Vec2 size, float fontSize, bool bold, engine::Color color) {
        SceneObject* o = Node(row, name, {0, 1}, pos, size);
        auto* t = Literal(o, "", fontSize, color, bold);
        t->hAlign = engine::HAlign::Left;
        return o->AddComponent<LanguageController>();
    };
    check->achievementName = label("Name", {180, -18}, {480, 70}, 46, true, palette::ink);
    check->achievementWonWhere = label("WonWhere", {660, -22}, {200, 60}, 32, true, palette::accent);
    // Overrides the left alignment set by the helper. The name ends at 180 + 480 = 660, where this
    // text begins, so aligning it right keeps the two apart.
    check->achievementWonWhere->GetComponent<engine::Text>()->hAlign = engine::HAlign::Right;
    check->achievementExp = label("Explanation", {180, -92}, {660, 100}, 34, false, palette::ink);
    // Under the explanation, at the right: how far a target counted over games has come.
    SceneObject* progress = Node(row, "Progress", {1, 0}, {-24, 14}, {300, 50});
    check->progressText = Literal(progress, "", 36, palette::accent, true);
    check->progressText->hAlign = engine::HAlign::Right;
    // Over the trophy while the achievement is still to be won.
    SceneObject* lock = Node(row, "Lock", {0, 0.5f}, {24, 0}, {130, 130});
    // Same place and size as the trophy and created after it, so the 70 percent white disc fades
    // the trophy instead of hiding it. Hiding lockLogo uncovers it again.
    Panel(lock, engine::Color(1, 1, 1, 0.7f), 65, false);
    Picture(Fill(lock, "Padlock", 20), "Images/ui/padlock");
    check->lockLogo = lock;
    return row;
}

// These strings are the names by which the templates are looked up, so renaming one means changing
// the code that asks for it. Kept apart from the scene so that the popups can be registered on
// their own.
void RegisterMenuPopups(engine::Engine& e) {
    e.RegisterTemplate("Popups/ContinuePopup", ContinuePopupTemplate);
    e.RegisterTemplate("Popups/DailyPopup", DailyPopupTemplate);
    e.RegisterTemplate("Popups/LevelPopup", LevelPopupTemplate);
    e.RegisterTemplate("Popups/SettingsPopup", SettingsPopupTemplate);
    e.RegisterTemplate("Popups/ImportPopup", ImportPopupTemplate);
    e.RegisterTemplate("Popups/ComfortPopup", ComfortPopupTemplate);
    e.RegisterTemplate("Popups/AchievementsPopup", AchievementsPopupTemplate);
    e.RegisterTemplate(ACHIEVEMENT_ROW_TEMPLATE, AchievementRow);
}

void RegisterMenuScene(engine::Engine& e) {
    RegisterMenuPopups(e);
    // The builder captures nothing and works with the engine it is handed, so it does not depend
    // on this call still being under way when the scene is built.
    e.RegisterScene(MENU_SCENE, [](engine::Engine& eng) {
        SceneObject* canvas = Canvas(eng, "MenuCanvas", 0);
        SceneObject* back = Fill(canvas, "Background");
        // Negative insets push the picture 400 beyond the canvas on each side, so no bare edge
        // shows where the screen reaches past the canvas.
        back->GetComponent<engine::RectTransform>()->Stretch(-400, -400, -400, -400);
        auto* bg = Picture(back, "Images/backgrounds/felt");
        // Lets the picture fill the whole rectangle, even if that stretches it.
        bg->preserveAspect = false;
        Panel(Fill(canvas, "Tint"), engine::Color::Hex(0x3b2f5c, 0.62f), 0, false);

        // Added before the buttons because their handlers capture this pointer. The buttons are
        // descendants of the same canvas, so they go when the component does and a plain pointer
        // is enough.
        auto* menu = canvas->AddComponent<MenuUIScript>();
        menu->testBackground = "Images/ui/settings";

        // A few pictures scattered round the title, as a taste of the field.
        const struct {
            const char* picture;
            Vec2 at;
            float size, angle;
        } deco[] = {{"Images/objects/apple", {-390, -250}, 150, -14}, {"Images/objects/teddy", {390, -230}, 160, 12},
                    {"Images/objects/key", {-330, -610}, 110, 20},   {"Images/objects/rocket", {360, -620}, 130, -18},
                    {"Images/objects/cat", {0, -140}, 120, 0}};
        for (const auto& d : deco) {
            SceneObject* o = Node(canvas, "Deco", {0.5f, 1}, d.at, {d.size, d.size});
            Picture(o, d.picture);
            // Turned round z alone, which keeps the picture flat on the canvas.
            o->transform().SetLocalEulerAngles({0, 0, d.angle});
        }
        // The game's name is a Literal because it is not translated; the line below it is.
        Literal(Node(canvas, "Title", {0.5f, 1}, {0, -300}, {900, 200}), "Varrow", 170, palette::cream, true);
        Label(Node(canvas, "Subtitle", {0.5f, 1}, {0, -500}, {900, 90}), "menuSubtitle", 52, palette::gold, true);

        SceneObject* coins = Node(canvas, "Coins", {1, 1}, {-30, -30}, {330, 110});
        Panel(coins, engine::Color(0, 0, 0, 0.35f), 55, false);
        Picture(Node(coins, "Icon", {0, 0.5f}, {14, 0}, {86, 86}), "Images/ui/coin");
        SceneObject* coinText = Node(coins, "Amount", {1, 0.5f}, {-24, 0}, {210, 90});
        // The script sits on the text object itself and is given the text to write the amount
        // into; the 0 merely fills the place until then.
        coinText->AddComponent<com::tarnwick::varrow::gameplay::CoinCountScript>()->textComponent =
            Literal(coinText, "0", 56, palette::gold, true);

        // The daily card, between the title and the mode buttons: today's field and the streak.
        auto* dailyButton = TextButton(canvas, "Daily", {0.5f, 0.5f}, {0, 306}, {800, 128}, palette::gold, "",
                                       [menu] { menu->OpenDailyPopup(); });
        SceneObject* daily = &dailyButton->sceneObject();
        auto* dailyCard = daily->AddComponent<DailyCard>();
        Picture(Node(daily, "Icon", {0, 0.5f}, {22, 0}, {90, 90}), "Images/ui/star");
        // Three lines share the card's height of 128, starting 6, 56 and 90 below its top edge.
        // They begin at 136, clear of the star, which ends at 22 + 90 = 112.
        dailyCard->titleText = Literal(Node(daily, "Title", {0, 1}, {136, -6}, {640, 50}), "", 38, palette::ink, true);
        dailyCard->titleText->hAlign = engine::HAlign::Left;
        dailyCard->stateText = Literal(Node(daily, "State", {0, 1}, {136, -56}, {640, 36}), "", 29, palette::ink);
        dailyCard->stateText->hAlign = engine::HAlign::Left;
        dailyCard->streakText = Literal(Node(daily, "Streak", {0, 1}, {136, -90}, {640, 34}), "", 27, engine::Color::Hex(0xb5521b), true);
        dailyCard->streakText->hAlign = engine::HAlign::Left;

        // Buttons 170 high with centres 210 apart leave gaps of 40. The top one reaches 150 + 85 =
        // 235 and the daily card above ends at 306 - 64 = 242, so there is no room to move the
        // stack up.
        const float x = 0;
        // Four ways to play, 210 units apart, above the row of small buttons.
        TextButton(canvas, "Levels", {0.5f, 0.5f}, {x, 150}, {800, 170}, palette::green, "LevelMode", [menu] { menu->StartGame(); },
                   "Images/ui/map", 64);
        TextButton(canvas, "Classic", {0.5f, 0.5f}, {x, -60}, {800, 170}, palette::blue, "ClassicMode",
                   [menu] { menu->StartClassicMode(); }, "Images/ui/clock", 64);
        TextButton(canvas, "Timed", {0.5f, 0.5f}, {x, -270}, {800, 170}, palette::accent, "TimedMode", [menu] { menu->StartTimedMode(); },
                   "Images/ui/extra_time", 60);
        TextButton(canvas, "Relaxed", {0.5f, 0.5f}, {x, -480}, {800, 170}, palette::teal, "RelaxedMode",
                   [menu] { menu->StartRelaxedMode(); }, "Images/ui/relaxed", 64);

        // A row kept centred whether the gift button shows or not.
        SceneObject* row = Node(canvas, "BottomRow", {0.5f, 0}, {0, 170}, {840, 170});
        auto* rowLayout = row->AddComponent<engine::HorizontalLayoutGroup>();
        rowLayout->spacing = 30;
        rowLayout->childAlignment = {0.5f, 0.5f};
        // Keeps the buttons at the height they were given. Their widths with the gift shown are
        // 170 + 170 + 440 plus two gaps of 30, exactly the row's 840; the positions passed to them
        // do not matter because the layout sets them.
        rowLayout->controlChildHeight = false;
        rowLayout->fitContent = true;
        IconButton(row, "Settings", {0.5f, 0.5f}, {0, 0}, 170, palette::bar, "Images/ui/settings", [menu] { menu->OpenSettingsPopup(); });
        IconButton(row, "Achievements", {0.5f, 0.5f}, {0, 0}, 170, palette::bar, "Images/ui/trophy",
                   [menu] { menu->OpenAchievementsPopup(); });
        auto* gift = TextButton(row, "Gift", {0.5f, 0.5f}, {0, 0}, {440, 170}, palette::gold, "menuCoinGift",
                                [menu] { menu->MoneyRewardAdButton(); }, "Images/ui/gift", 50);
        // Gives the menu script the whole button object, so that it can show or hide the gift.
        menu->moneyRewardAdObject = &gift->sceneObject();

        // The back key on the menu: on a desktop, a second press within two seconds of this
        // notice quits.
        auto* quit = canvas->AddComponent<com::tarnwick::plinth::ui::BackKeyQuit>();
        // Placed 380 above the bottom edge, 40 over the row of small buttons, which ends at 170 +
        // 170 = 340. BackKeyQuit is given the whole notice, panel and text together.
        quit->notice = Node(canvas, "BackNotice", {0.5f, 0}, {0, 380}, {900, 110});
        Panel(quit->notice, engine::Color(0, 0, 0, 0.6f), 55, false);
        Label(Fill(quit->notice, "Text", 12), "backAgainToQuit", 46, palette::cream, true);

        // Order 10 against the menu canvas's 0 puts the popups in front of the menu.
        SceneObject* popupCanvas = Canvas(eng, "PopupCanvas", 10);
        // An empty layer that fills the canvas, marked by its tag as the place for popups. Code
        // that looks it up by tag depends on this exact string.
        Fill(popupCanvas, "PopupLayer")->tag = "PopupLayer";
    });
}

}  // namespace scenes
