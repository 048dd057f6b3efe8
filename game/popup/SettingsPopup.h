#pragma once
// The settings popup: music and sound-effect switches, each with a cross shown over it while it
// is off, and a language chooser (previous / next around a label naming the language). Every
// change is applied and stored at once by the service that owns it (the sound manager's "music"
// and "sound", the localisation's "language"); the popup stores nothing itself.
//
// Button actions (scene data binds each control to Clicked): 0 close, 4 music switch, 5 sound
// switch, 7 previous language, 8 next language, 9 write the progress file into the data folder
// (the store's folder), 10 read it back: its preview (ImportPopup) opens over this popup; 11 the
// comfort page; 12 the minimap switch (stored by Config as "minimap"). The switches flip themselves before they report
// the click, so the popup reads their new state.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/popup/Popup.h"
#include "kit/ui/LanguageController.h"
#include "kit/ui/SwitchButton.h"

namespace com::tarnwick::varrow::popup {

class SettingsPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr int ACTION_MUSIC = 4;
    static constexpr int ACTION_SOUND = 5;
    static constexpr int ACTION_PREVIOUS_LANGUAGE = 7;
    static constexpr int ACTION_NEXT_LANGUAGE = 8;
    static constexpr int ACTION_EXPORT = 9;
    static constexpr int ACTION_IMPORT = 10;
    static constexpr int ACTION_COMFORT = 11;  // opens the "vision and hands" page in its place
    static constexpr int ACTION_MINIMAP = 12;

    // Scene data.
    engine::Ref<engine::Image> backImage;               // background picture
    engine::Ref<engine::Text> langText;                 // names the current language
    engine::Ref<engine::SceneObject> crossMusic;        // shown while music is off
    engine::Ref<engine::SceneObject> crossSound;        // shown while sound effects are off
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> music;
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> sound;
    engine::Ref<engine::SceneObject> progressNotKept;  // shown while progress can't be kept here
    // Says where the progress file was written, or why one could not be read.
    com::tarnwick::plinth::ui::LanguageController* progressNote = nullptr;
    // The minimap switch and its cross (Config's "minimap"); none: the popup has no such row.
    engine::Ref<com::tarnwick::plinth::ui::SwitchButton> minimap;
    engine::Ref<engine::SceneObject> crossMinimap;
    // Position of the current language in the kit settings' languages, and their number (read
    // when the popup first runs).
    int32_t languageIndex = 0;
    int32_t length = 0;

    // Called by the menu's opening callback on every opening: the switches and crosses from the
    // sound manager, the label and index from the current language ("tr": "TR" and 1, any other:
    // "EN" and 0, as the shipped list is "en" then "tr"), the picture in backImage, and the
    // line saying that progress can't be kept while the engine says so.
    void Initialize(const std::string& backgroundImage);
    void Clicked(int action) override;

protected:
    void Start() override;

private:
    void StepLanguage(int step);
    void ExportProgress();
    void ImportProgress();
    // The progress file's place: beside the store (in the data folder for the player's own store).
    std::string ProgressFilePath() const;
    void Note(const std::string& key, const std::string& file);
    // The kit settings' languages (a new settings object's list when the asset cannot load).
    static std::vector<std::string> Languages();
    static void PlayClick(const char* name);
};

}  // namespace com::tarnwick::varrow::popup
