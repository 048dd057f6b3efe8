/*
 * Checks how LanguageController fills a Text label from a tag and its values, either through a
 * Language lookup or, for a languaged tag, from the tag itself. Start builds an engine over chosen
 * asset roots and a stored language, and MakeLabel builds a label on it whose fields are ready
 * before the controller's hooks run. The tests then change the controller or switch the language,
 * and read the label text and the captured log.
 */
#include "kit/ui/LanguageController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/util/Language.h"

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::ui::LanguageController;
using com::tarnwick::plinth::util::Language;
using engine::Log;

const std::string LANGUAGES = std::string(VARROW_TEST_DATA_DIR) + "/kit/language";

class LanguageControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Start({LANGUAGES, VARROW_ASSETS_DIR}, "en");
    }
    // The engine ends while the log is still quiet, so what it logs on its way out is not printed.
    void TearDown() override {
        engine.reset();
        Log::SetQuiet(false);
    }
    // Also called by a test to replace the engine made in SetUp. The old engine is ended before
    // the new one is built, so two never overlap. The language is stored before any label can look
    // one up, and an empty one leaves the preference unset. Clearing the log last keeps start-up
    // entries out of the tests' counts.
    void Start(std::vector<std::string> roots, const std::string& stored) {
        engine.reset();
        engine::EngineConfig config;
        config.assetRoots = std::move(roots);
        engine = std::make_unique<engine::Engine>(config);
        if (!stored.empty()) engine->prefs().SetString(Language::LANGUAGE_PREFS, stored);
        log.Clear();
    }
    // A label with a controller whose fields are set before its creation hooks run, as scene
    // data sets them.
    struct Label {
        engine::SceneObject* object;
        engine::Text* text;
        LanguageController* controller;
    };
    Label MakeLabel(const std::string& tag, std::vector<std::string> values = {}, bool languaged = false,
                    bool withText = true) {
        // Holds the creation hooks back until this function returns, by which time the tag, values
        // and languaged flag are set. Without it the controller would be enabled with an empty
        // tag.
        engine::Engine::BuildScope scope(*engine);
        engine::SceneObject* o = engine->CreateObject("label");
        // Added before the controller, so the label is there when the controller's hooks run;
        // without it the returned text pointer is null.
        engine::Text* text = withText ? o->AddComponent<engine::Text>() : nullptr;
        if (text) text->text = "template";
        auto* c = o->AddComponent<LanguageController>();
        c->languageTag = tag;
        c->values = std::move(values);
        c->languaged = languaged;
        return {o, text, c};
    }

    std::unique_ptr<engine::Engine> engine;
    Log::Capture log;
};

TEST_F(LanguageControllerTest, ShowsTheTextWhenEnabled) {
    const Label label = MakeLabel("once", {"3"});
    EXPECT_EQ(label.text->text, "You have 3 coins");
    EXPECT_EQ(label.controller->CurrentText(), "You have 3 coins");
}

TEST_F(LanguageControllerTest, ALanguagedTagIsFilledWithoutALookup) {
    // No language files and no settings at all: a lookup would log.
    Start({}, "");
    const Label label = MakeLabel("[1]/[2]", {"4", "10"}, true);
    EXPECT_EQ(label.text->text, "4/10");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Language::LANGUAGE, "");
    // With no values the placeholders stay as written, so the label goes back to the bare tag.
    label.controller->ChangeValues({});
    EXPECT_EQ(label.text->text, "[1]/[2]");
}

TEST_F(LanguageControllerTest, Changes) {
    const Label label = MakeLabel("LevelMode");
    EXPECT_EQ(label.text->text, "Level Mode");
    label.controller->ChangeTag("two", false);
    // The label was made without values, so both placeholders remain until ChangeValues supplies
    // them for the same tag.
    EXPECT_EQ(label.text->text, "[1] of [2]");
    label.controller->ChangeValues({"1", "5"});
    EXPECT_EQ(label.text->text, "1 of 5");
    label.controller->Change("Score: [1]", {"7"}, true);
    EXPECT_EQ(label.text->text, "Score: 7");
    EXPECT_TRUE(label.controller->languaged);
    // Fields set directly, then SetLanguage(), as other components do.
    label.controller->languageTag = "empty";
    label.controller->languaged = false;
    label.controller->SetLanguage();
    EXPECT_EQ(label.text->text, "empty");  // the test file has no "empty": the key itself
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
}

TEST_F(LanguageControllerTest, AnInactiveControllerNeverTouchesItsLabel) {
    Label label{};
    {
        // Encloses the scope inside MakeLabel, so the hooks wait for this outer one to end and
        // activate is already false when they run.
        engine::Engine::BuildScope scope(*engine);
        label = MakeLabel("LevelMode");
        label.controller->activate = false;
    }
    EXPECT_EQ(label.text->text, "template");
    label.controller->ChangeTag("once", false);
    label.controller->SetLanguage();
    Language::SetLanguage("tr");
    EXPECT_EQ(label.text->text, "template");
}

TEST_F(LanguageControllerTest, WithoutALabelTheTextIsComputedAndShownNowhere) {
    const Label label = MakeLabel("once", {"2"}, false, false);
    EXPECT_EQ(label.controller->CurrentText(), "You have 2 coins");
}

TEST_F(LanguageControllerTest, ActiveLabelsFollowALanguageSwitchAtOnceOthersWhenEnabled) {
    const Label first = MakeLabel("LevelMode");
    const Label second = MakeLabel("once", {"5"});
    const Label hidden = MakeLabel("LevelMode");
    // Hidden after it has shown "Level Mode", so it has an old text to keep through the switch.
    hidden.object->SetActive(false);

    std::vector<std::string> seen;
    Language::languageChanged.Add([&](const std::string& lang) {
        // Raised after the labels have been refreshed.
        seen.push_back(lang + ":" + first.text->text + "|" + second.text->text + "|" + hidden.text->text);
    });
    Language::SetLanguage("tr");
    // One entry shows the event was raised once. Both active labels are already in Turkish by
    // then, and the hidden one still has its English text.
    EXPECT_EQ(seen, (std::vector<std::string>{"tr:Bölüm Modu|5 altının var|Level Mode"}));

    hidden.object->SetActive(true);
    EXPECT_EQ(hidden.text->text, "Bölüm Modu");
    // A disabled controller on an active object misses the switch back to English as well, and
    // catches up when it is enabled again.
    first.controller->SetEnabled(false);
    Language::SetLanguage("en");
    first.controller->SetEnabled(true);
    EXPECT_EQ(first.text->text, "Level Mode");
}

}  // namespace
