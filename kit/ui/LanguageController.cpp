/*
 * Each change ends in SetLanguage, which computes the text from the tag, the values and the
 * languaged flag, keeps it in currentText and copies it to the label if there is one. The Change
 * functions store all their fields first, so the label is rewritten only once per call.
 */
#include "kit/ui/LanguageController.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "kit/util/Language.h"

namespace com::tarnwick::plinth::ui {

using util::Language;

void LanguageController::SetLanguage() {
    // While inactive, the setters still store their arguments, but currentText and the label keep
    // what they had.
    if (!activate) return;
    currentText = languaged ? Language::FillPlaceholders(languageTag, values) : Language::getText(languageTag, values);
    if (auto* label = GetComponent<engine::Text>()) label->text = currentText;
}

void LanguageController::ChangeValues(std::vector<std::string> newValues) {
    values = std::move(newValues);
    SetLanguage();
}

void LanguageController::ChangeTag(std::string tag, bool isLanguaged) {
    languageTag = std::move(tag);
    languaged = isLanguaged;
    SetLanguage();
}

void LanguageController::Change(std::string tag, std::vector<std::string> newValues, bool isLanguaged) {
    languageTag = std::move(tag);
    values = std::move(newValues);
    languaged = isLanguaged;
    SetLanguage();
}

void LanguageController::OnEnable() { SetLanguage(); }

}  // namespace com::tarnwick::plinth::ui
