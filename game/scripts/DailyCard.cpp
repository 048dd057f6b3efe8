/*
 * Fills the menu's daily card from the stored daily progress, leaving the wording of state and
 * streak to DailyPopup.
 */
#include "game/scripts/DailyCard.h"

#include "game/config/DailyDate.h"
#include "game/config/LanguageKeys.h"
#include "game/popup/DailyPopup.h"
#include "kit/util/Language.h"

using com::tarnwick::plinth::util::Language;
using com::tarnwick::varrow::config::DailyDate;
using com::tarnwick::varrow::config::LanguageKeys;
using com::tarnwick::varrow::popup::DailyPopup;

void DailyCard::Refresh() {
    // Taken once, so title, state and streak describe the same day even if midnight passes in
    // between.
    const DailyDate today = DailyDate::Today();
    if (titleText) titleText->text = Language::getText(LanguageKeys::DAILY_TITLE) + " \u00B7 " + today.Text();
    const auto [key, values] = DailyPopup::TodayState(today);
    if (stateText) stateText->text = Language::getText(key, values);
    if (streakText) streakText->text = DailyPopup::StreakLine(today);
}
