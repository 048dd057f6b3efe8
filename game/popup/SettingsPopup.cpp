/*
 * Shows the player's settings and passes each change on to the service that keeps it. Initialize
 * fills the controls from those services, and Clicked then routes each button's action number to a
 * switch, a language step, the progress file or the comfort page. StepLanguage relies on the index
 * set by Initialize and the count taken in Start. Export and import share one file path and report
 * their outcome through Note.
 */
#include "game/popup/SettingsPopup.h"

#include <exception>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/ProgressTransfer.h"
#include "game/manager/SoundManager.h"
#include "game/popup/ComfortPopup.h"
#include "game/popup/ImportPopup.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::plinth::util::Language;
using manager::SoundManager;

namespace {
constexpr const char* CLOSE_SOUND = "Button_18_Pack2";
constexpr const char* SWITCH_SOUND = "Button_22_Pack2";
}  // namespace

void SettingsPopup::PlayClick(const char* name) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayFX(name, false, 3.0f);
}

// Reads the settings on each call and returns a copy, so a caller's list can't change while it is
// in use.
std::vector<std::string> SettingsPopup::Languages() {
    const std::shared_ptr<TarnUtilsSettings> settings = TarnUtilsSettings::Instance();
    return settings ? settings->languages : TarnUtilsSettings{}.languages;
}

void SettingsPopup::Initialize(const std::string& backgroundImage) {
    // Without a sound manager the switches keep the state they already had, and the crosses below
    // follow that.
    if (SoundManager* s = SoundManager::Instance()) {
        if (music) music->SetIsOn(s->MUSIC());
        if (sound) sound->SetIsOn(s->SOUND());
    }
    // A missing switch counts as off here, so its cross is shown.
    if (crossMusic) crossMusic->SetActive(!(music && music->isOn()));
    if (crossSound) crossSound->SetActive(!(sound && sound->isOn()));
    if (auto* config = config::Config::Instance(); config && minimap) minimap->SetIsOn(config->MinimapShown());
    if (crossMinimap) crossMinimap->SetActive(!(minimap && minimap->isOn()));

    if (Language::LANGUAGE.empty()) {
        // Nothing has been looked up yet this run: make the choice now so the label is right.
        try {
            Language::SelectLanguage();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("SettingsPopup: no language chosen: ") + e.what());
        }
    }
    // StepLanguage counts on from this index, so it has to match the order of the settings' list.
    // A language other than these two would be labelled as English here until the player steps.
    const bool turkish = Language::LANGUAGE == "tr";
    languageIndex = turkish ? 1 : 0;
    if (langText) langText->text = Language::NativeName(turkish ? "tr" : "en");

    if (backImage) backImage->picture = backgroundImage;
    if (progressNotKept) progressNotKept->SetActive(!engine().ProgressKept());
    // Drops the message that an export or import left during an earlier opening.
    if (progressNote) progressNote->Change("", {}, true);
}

// Counted once; StepLanguage reads the list again and checks it against this number before
// indexing.
void SettingsPopup::Start() { length = static_cast<int32_t>(Languages().size()); }

void SettingsPopup::Clicked(int action) {
    Popup::Clicked(action);
    SoundManager* s = SoundManager::Instance();
    switch (action) {
        case 0:
            PlayClick(CLOSE_SOUND);
            break;
        case ACTION_MUSIC:
            PlayClick(SWITCH_SOUND);
            // The click has already sounded, but without a manager or a switch there is no state
            // to store.
            if (!s || !music) break;
            s->SetMUSIC(music->isOn());
            // Called after SetMUSIC because it takes no argument: the new state has to be in the
            // manager first.
            s->MusicOption();
            // Follows the manager's value rather than the switch's, so the cross shows what was
            // really stored.
            if (crossMusic) crossMusic->SetActive(!s->MUSIC());
            break;
        case ACTION_SOUND:
            // Switched first, so turning effects off is silent and turning them on clicks.
            if (s && sound) s->SetSOUND(sound->isOn());
            PlayClick(SWITCH_SOUND);
            if (s && sound && crossSound) crossSound->SetActive(!s->SOUND());
            break;
        case ACTION_MINIMAP:
            PlayClick(SWITCH_SOUND);
            // Without a Config the switch still flips on screen, and its cross follows it, but the
            // choice is not stored.
            if (auto* config = config::Config::Instance(); config && minimap) config->SetMinimapShown(minimap->isOn());
            if (crossMinimap) crossMinimap->SetActive(!(minimap && minimap->isOn()));
            break;
        case ACTION_PREVIOUS_LANGUAGE:
            PlayClick(SWITCH_SOUND);
            StepLanguage(-1);
            break;
        case ACTION_NEXT_LANGUAGE:
            PlayClick(SWITCH_SOUND);
            StepLanguage(+1);
            break;
        case ACTION_EXPORT:
            PlayClick(SWITCH_SOUND);
            ExportProgress();
            break;
        case ACTION_IMPORT:
            PlayClick(SWITCH_SOUND);
            ImportProgress();
            break;
        case ACTION_COMFORT:
            PlayClick(SWITCH_SOUND);
            if (auto* controller = PopupController::Instance()) {
                // Captured by value below, so the callback does not depend on this popup's image
                // when it runs.
                const std::string background = backImage ? backImage->picture : "";
                controller->Open<ComfortPopup>("ComfortPopup", [background](ComfortPopup* p) { p->Initialize(background); });
            }
            break;
        default:
            break;
    }
}

void SettingsPopup::StepLanguage(int step) {
    const std::vector<std::string> languages = Languages();
    // A length of 0, as before Start has run, must stop here because the remainder below would
    // divide by zero. A list that has shrunk must stop too, or the index could run past its end. A
    // list that has grown passes, but only its first length entries can be reached.
    if (length <= 0 || static_cast<size_t>(length) > languages.size()) {
        engine::Log::Warning("SettingsPopup: " + std::string(TarnUtilsSettings::RESOURCE_PATH) + " offers " +
                             std::to_string(languages.size()) + " languages (" + std::to_string(length) +
                             " when the popup opened); the language stays");
        return;
    }
    // The remainder keeps the dividend's sign: stepping back from the first entry wraps to the last.
    languageIndex = (languageIndex + step) % length;
    // With two languages, stepping back from 0 gives -1 % 2 = -1, which becomes 1; stepping on
    // from 1 gives 2 % 2 = 0.
    if (languageIndex < 0) languageIndex = length - 1;
    const std::string& code = languages[static_cast<size_t>(languageIndex)];
    Language::SetLanguage(code);
    if (langText) langText->text = Language::NativeName(code);
}

// Export and import both ask here, so an import looks in the very place an export writes to.
std::string SettingsPopup::ProgressFilePath() const {
    namespace fs = std::filesystem;
    const std::string& store = engine().prefs().Path();
    // A store without a path, or one held in memory, has no folder of its own, so the data folder
    // is used. A bare file name has an empty parent path, which is read below as the current
    // folder.
    fs::path folder = store.empty() || store == ":memory:" ? fs::path(engine().PersistentDataPath()) : fs::path(store).parent_path();
    // Whole, so the note tells the player where to find it.
    std::error_code ec;
    const fs::path whole = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    // If the absolute path can't be worked out, the error code is set instead of an exception
    // thrown, and the folder is used as it stands.
    return ((ec ? folder : whole).lexically_normal() / manager::ProgressTransfer::FILE_NAME).string();
}

// An empty key clears the note, and file is then ignored; otherwise file fills the placeholder in
// the key's text.
void SettingsPopup::Note(const std::string& key, const std::string& file) {
    if (!progressNote) return;
    if (key.empty()) progressNote->Change("", {}, true);
    else progressNote->Change(key, {file}, false);
}

void SettingsPopup::ExportProgress() {
    using manager::ProgressTransfer;
    const std::string path = ProgressFilePath();
    std::string why;
    // The reason in why goes to the log only; the player sees the failure text with the path.
    if (!ProgressTransfer::WriteFile(path, ProgressTransfer::Export(engine().prefs()), why)) {
        engine::Log::Error("SettingsPopup: the progress file " + why);
        Note(config::LanguageKeys::PROGRESS_EXPORT_FAILED, path);
        return;
    }
    engine::Log::Info("SettingsPopup: the progress was written to '" + path + "'");
    Note(config::LanguageKeys::PROGRESS_EXPORTED, path);
}

void SettingsPopup::ImportProgress() {
    using manager::ProgressTransfer;
    const std::string path = ProgressFilePath();
    std::string text, why;
    if (!ProgressTransfer::ReadFile(path, text, why)) {
        engine::Log::Warning("SettingsPopup: " + why);
        Note(config::LanguageKeys::PROGRESS_NO_FILE, path);
        return;
    }
    // Cleared before the offer, so a file that is accepted leaves no old failure message behind
    // the preview.
    Note("", "");
    // An empty answer means the text was accepted. Otherwise the reason is both logged and given
    // to FaultOf, which sorts it into the kind of fault that selects the player's message.
    why = ImportPopup::Offer(text);
    if (why.empty()) return;
    engine::Log::Warning("SettingsPopup: '" + path + "' " + why);
    switch (ProgressTransfer::FaultOf(why)) {
        case ProgressTransfer::Fault::Cut: Note(config::LanguageKeys::IMPORT_CUT, path); break;
        case ProgressTransfer::Fault::Newer: Note(config::LanguageKeys::IMPORT_NEWER, path); break;
        case ProgressTransfer::Fault::NotOurs: Note(config::LanguageKeys::IMPORT_NOT_OURS, path); break;
        case ProgressTransfer::Fault::Altered: Note(config::LanguageKeys::IMPORT_ALTERED, path); break;
    }
}

}  // namespace com::tarnwick::varrow::popup
