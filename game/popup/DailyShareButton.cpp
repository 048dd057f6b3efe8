/*
 * Formats a daily result as one line of text and puts it on the clipboard. OnEnable hides the
 * button unless the manager's current game is daily. Share checks the controller's game again,
 * picks the stored record or the values just played, passes them through Line, and changes the
 * caption only once the copy has succeeded.
 */
#include "game/popup/DailyShareButton.h"

#include "engine/Clipboard.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/config/DailyDate.h"
#include "game/config/DailyRecords.h"
#include "game/config/LanguageKeys.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "game/popup/ResultText.h"
#include "kit/util/Language.h"

namespace com::tarnwick::varrow::popup {

using com::tarnwick::plinth::util::Language;
using K = config::LanguageKeys;

std::string DailyShareButton::Line(const std::string& date, const config::DailyRecord& result) {
    // A lost game shares no stars whatever its record holds, and the clamp keeps the count within
    // the three signs: 2 gives two full stars and one outline.
    const int stars = result.won ? std::clamp(result.stars, 0, 3) : 0;
    std::string shown;
    for (int i = 0; i < 3; ++i) shown += i < stars ? "\u2B50" : "\u2606";
    const char* key = result.misses == 1 ? K::DAILY_SHARE_LINE_ONE_MISS : K::DAILY_SHARE_LINE;
    return Language::getText(key, {date, shown, ResultText::Clock(result.timeTaken), std::to_string(result.misses)});
}

void DailyShareButton::OnEnable() {
    auto* m = manager::Manager::Existing();
    const bool daily = m && m->GameInfo && m->GameInfo->Daily();
    // Set at each enable, so the "copied" caption of an earlier share does not stay.
    if (caption) caption->text = Language::getText(K::SHARE);
    if (!daily) sceneObject().SetActive(false);
}

bool DailyShareButton::Share() {
    auto* m = manager::Manager::Existing();
    manager::GameManagerScript* gm = m ? m->GameManager.Get() : nullptr;
    if (!gm || !gm->gameInfo || !gm->gameInfo->Daily()) {
        engine::Log::Warning("DailyShareButton: no daily game has ended here; nothing is shared");
        return false;
    }
    const std::string& date = gm->gameInfo->dailyDate;
    std::optional<config::DailyRecord> result;
    // A date that does not parse, or that has no record, leaves result empty, and the finished
    // game's own values are used instead.
    if (const auto d = config::DailyDate::Parse(date)) result = config::DailyRecords(engine().prefs()).Get(*d);
    if (!result) result = config::DailyRecord{gm->starsEarned, gm->timeTaken, gm->isGameWon, gm->misses};
    const std::string line = Line(date, *result);
    engine::Clipboard* clipboard = engine().GetClipboard();
    // An empty string means success, so a missing clipboard gets a text of its own and takes the
    // same failure path.
    const std::string error = clipboard ? clipboard->SetText(line) : "this platform has no clipboard";
    if (!error.empty()) {
        engine::Log::Warning("DailyShareButton: the share line was not copied (" + error + ")");
        return false;
    }
    if (caption) caption->text = Language::getText(K::SHARE_COPIED);
    return true;
}

}  // namespace com::tarnwick::varrow::popup
