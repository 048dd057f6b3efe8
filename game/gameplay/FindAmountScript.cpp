/*
 * Hands the count to the text binder as formatted text, or switches the binder to the empty tag;
 * SetLanguage comes last, after the binder's fields are set.
 */
#include "game/gameplay/FindAmountScript.h"

#include "game/config/LanguageKeys.h"
#include "game/gameplay/GeneralNumber.h"

namespace com::tarnwick::varrow::gameplay {

void FindAmountScript::updateCorrObjAmount(float newCorrObjAmount) {
    // Stored even when there is no binder.
    corrObjFindAmount = newCorrObjAmount;
    if (!textComponent) return;
    textComponent->values = {FormatGeneral(newCorrObjAmount)};
    textComponent->SetLanguage();
}

void FindAmountScript::clearCorrObjAmount() {
    if (!textComponent) return;
    textComponent->languaged = false;
    textComponent->languageTag = config::LanguageKeys::EMPTY;
    textComponent->SetLanguage();
}

}  // namespace com::tarnwick::varrow::gameplay
