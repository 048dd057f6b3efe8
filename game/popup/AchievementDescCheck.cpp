/*
 * Fills one row of the achievements list from an XML item and the titles already won. Set sends
 * name, explanation and mode through Localise, which puts a language key on a label and refreshes
 * it. Progress is formatted by ProgressText, and the padlock follows from comparing titles. A row
 * template may lack any of these parts; the rest is still filled.
 */
#include "game/popup/AchievementDescCheck.h"

#include <cmath>

#include "engine/Log.h"
#include "game/config/AchievementSchema.h"
#include "game/popup/ResultText.h"
#include "kit/util/XMLManager.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::ui::LanguageController;
using com::tarnwick::plinth::util::XMLManager;

std::string AchievementDescCheck::ProgressText(const config::Achivements::Progress& p) {
    auto show = [&](float v) {
        // Counts are rounded down, so 99.9 of 100 shows as "99/100" and a target never looks
        // reached early.
        return p.criterion == config::AchievementSchema::TIME ? ResultText::Clock(v) : std::to_string(static_cast<long>(std::floor(v)));
    };
    return show(p.value) + "/" + show(p.target);
}

std::string AchievementDescCheck::ModeKey(int32_t type) { return config::LanguageKeys::GroupKey(type); }

void AchievementDescCheck::Localise(LanguageController* label, const char* field, const std::string& key) {
    if (!label) {
        engine::Log::Warning("AchievementDescCheck: " + sceneObject().name + " has no " + field + " label for \"" +
                             key + "\"");
        return;
    }
    // The key and the cleared flag must be in place before SetLanguage runs.
    label->languageTag = key;
    label->languaged = false;
    label->SetLanguage();
}

void AchievementDescCheck::Set(const std::vector<std::string>& wonAchievements, pugi::xml_node achievements,
                               int32_t x) {
    Localise(achievementName.Get(), "achievementName", NAME_KEY_PREFIX + std::to_string(x));
    Localise(achievementExp.Get(), "achievementExp", EXPLANATION_KEY_PREFIX + std::to_string(x));

    const int32_t type = XMLManager::GetNodeAttribute(achievements, config::AchievementSchema::GROUP);
    const std::string title = XMLManager::GetNodePropertyString(achievements, config::AchievementSchema::TITLE);

    if (const std::string mode = ModeKey(type); !mode.empty())
        Localise(achievementWonWhere.Get(), "achievementWonWhere", mode);

    if (progressText) {
        const auto progress = config::Achivements::Instance()->ProgressOf(achievements);
        // Without progress the text is emptied, so nothing from the template stays visible.
        progressText->text = progress ? ProgressText(*progress) : "";
    }

    if (!lockLogo) return;
    // Each title that differs turns the padlock on, and a match turns it off and ends the search.
    // With "A" and "B" won, row "B" is locked by the first pass and unlocked by the second. The
    // titles compared are the table's own, not the localised names.
    for (const std::string& won : wonAchievements) {
        if (won == title) {
            lockLogo->SetActive(false);
            return;
        }
        lockLogo->SetActive(true);
    }
}

}  // namespace com::tarnwick::varrow::popup
