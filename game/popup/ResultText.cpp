/*
 * Builds the result lines by filling the text of a language key with numbers already turned into
 * strings. Times go through Clock, which hands whole seconds to
 * StartGamePopupScript::FormatStarTime, so results and star goals are written alike. Optional
 * parts, such as a best value, are appended after a fixed gap.
 */
#include "game/popup/ResultText.h"

#include <cmath>

#include "game/config/LanguageKeys.h"
#include "game/popup/StartGamePopupScript.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::Language;

namespace {
constexpr const char* GAP = "   ";
}

std::string ResultText::Clock(float seconds) {
    // Rounds down, so 83.9 seconds read as 1:23.
    const float s = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0.0f;
    // The cap keeps the cast in range: converting a float too large for int is undefined.
    return StartGamePopupScript::FormatStarTime(static_cast<int>(std::fmin(s, 1e8f)));
}

std::string ResultText::Finds(int finds, int misses, std::optional<int> best) {
    std::string text = Language::getText(config::LanguageKeys::RESULT_FINDS, {std::to_string(finds)});
    if (misses >= 0)
        text += GAP + Language::getText(config::LanguageKeys::RESULT_ROW_MISSES) + " " + std::to_string(misses);
    if (best) text += GAP + Language::getText(config::LanguageKeys::RESULT_BEST, {std::to_string(*best)});
    return text;
}

std::string ResultText::NewBest() { return Language::getText(config::LanguageKeys::RESULT_NEW_BEST); }

}  // namespace com::tarnwick::varrow::popup

namespace com::tarnwick::varrow::popup {

std::string ResultText::TimeLeft(float seconds, std::optional<float> bestLeft) {
    std::string text = Language::getText(config::LanguageKeys::RESULT_TIME_LEFT, {Clock(seconds)});
    if (bestLeft) text += GAP + Language::getText(config::LanguageKeys::RESULT_BEST, {Clock(*bestLeft)});
    return text;
}

std::string ResultText::BestLeft(float seconds) {
    return Language::getText(config::LanguageKeys::RESULT_BEST_LEFT, {Clock(seconds)});
}

std::string ResultText::MissedStar(int star, float secondsShort) {
    // Rounding up comes before Clock's rounding down: 3.4 short becomes 4 and shows as 0:04, while
    // 0.2 becomes 1.
    const float shortBy = std::isfinite(secondsShort) ? std::fmax(1.0f, std::ceil(secondsShort)) : 1.0f;
    return Language::getText(config::LanguageKeys::MISSED_STAR, {std::to_string(star), Clock(shortBy)});
}

std::string ResultText::Label(const char* key) { return Language::getText(key); }

}  // namespace com::tarnwick::varrow::popup
