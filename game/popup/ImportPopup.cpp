/*
 * Takes a progress file's text from check to preview to import. Offer reads the text and opens the
 * popup only if the entries are valid; Initialize keeps them and shows their summary. Clicked
 * merely records the Replace choice, and the store is written in Closed(), which then refreshes
 * the services and loads the menu.
 */
#include "game/popup/ImportPopup.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/Config.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/Manager.h"
#include "game/manager/ProgressTransfer.h"
#include "game/manager/SoundManager.h"
#include "game/popup/PopupSound.h"
#include "kit/popup/PopupController.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::popup {

using manager::ProgressTransfer;
using com::tarnwick::plinth::util::Language;

std::string ImportPopup::Grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    const std::string mark = Language::getText(config::LanguageKeys::DIGIT_GROUP);
    // Marks go in from the right, so the places still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567. The sign is added afterwards and never counted as a digit.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, mark);
    return (value < 0 ? "-" : "") + digits;
}

std::string ImportPopup::Offer(const std::string& text) {
    std::vector<engine::Prefs::Entry> entries;
    std::string why;
    if (!ProgressTransfer::Read(text, entries, why)) return why;
    auto* popups = com::tarnwick::plinth::popup::PopupController::Instance();
    if (!popups) return "cannot be shown: the popups are gone (the game is quitting)";
    // The entries are moved into the callback and on into the popup, so the callback can hand them
    // over only once.
    popups->OpenTop<ImportPopup>("ImportPopup", [entries = std::move(entries)](ImportPopup* p) mutable {
        p->Initialize(std::move(entries));
    });
    return "";
}

void ImportPopup::Initialize(std::vector<engine::Prefs::Entry> fileEntries) {
    entries = std::move(fileEntries);
    choice = 0;
    const ProgressTransfer::Summary s = ProgressTransfer::Summarize(entries);
    if (previewText)
        previewText->Change(config::LanguageKeys::IMPORT_PREVIEW,
                            {std::to_string(s.level), Grouped(s.coins), std::to_string(s.achievements)}, false);
}

void ImportPopup::Clicked(int action) {
    Popup::Clicked(action);
    // A second tap on Replace is ignored once the choice is made, and the call with 0 below also
    // ends here.
    if (action != ACTION_REPLACE || choice != 0) return;
    choice = action;
    PlayPopupFX("Button_18_Pack2");
    Clicked(0);
}

void ImportPopup::Closed() {
    if (choice != ACTION_REPLACE) return;
    // Cleared before the import, so another call to Closed() cannot apply the same entries again.
    choice = 0;
    size_t changed = 0;
    // A non-empty text is a failure: it is logged, and neither the refresh nor the menu load
    // follows.
    if (const std::string failed = ProgressTransfer::Apply(engine().prefs(), entries, &changed); !failed.empty()) {
        engine::Log::Error("ImportPopup: " + failed);
        return;
    }
    engine::Log::Info("ImportPopup: the progress file was imported: " + std::to_string(changed) + " value(s) changed");
    // Runs before the menu is loaded, so the new scene starts from the imported values.
    Refresh();
    engine().LoadScene(MENU_SCENE_NAME);
}

void ImportPopup::Refresh() {
    engine::Prefs& prefs = engine().prefs();
    if (auto* store = config::Config::Instance()) store->LoadAllConfig();
    if (auto* m = manager::Manager::Instance())
        if (auto* wallet = m->CoinSystem()) wallet->AddCoins(0);  // reads the stored balance, shows it
    if (auto* s = manager::SoundManager::Instance()) {
        // A setting that was never stored counts as on.
        s->SetMUSIC(prefs.GetInt(manager::SoundManager::MUSIC_PREFS, 1) == 1);
        s->SetSOUND(prefs.GetInt(manager::SoundManager::SOUND_PREFS, 1) == 1);
        s->MusicOption();
    }
    const std::string language = prefs.GetString(Language::LANGUAGE_PREFS);
    if (!language.empty() && language != Language::LANGUAGE) Language::SetLanguage(language);
}

}  // namespace com::tarnwick::varrow::popup
