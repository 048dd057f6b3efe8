#pragma once
// Binds a text label to a localised text: holds the label's key (or finished text) and the
// placeholder values, and rewrites the label on its scene object whenever it is enabled, changed
// through the functions below, or the language is switched (Language::SetLanguage).
#include <string>
#include <vector>

#include "engine/Component.h"

namespace com::tarnwick::plinth::ui {

class LanguageController : public engine::Component {
public:
    // The key to look up or, when languaged is true, the text itself.
    std::string languageTag;
    // values[i] fills the placeholder "[i+1]".
    std::vector<std::string> values;
    // True when languageTag already is text in the current language: only placeholders are filled.
    bool languaged = false;
    // False: the controller never touches its label.
    bool activate = true;

    // Recomputes the text and shows it on the engine::Text of this scene object (if any).
    void SetLanguage();
    void ChangeValues(std::vector<std::string> newValues);
    void ChangeTag(std::string tag, bool isLanguaged);
    void Change(std::string tag, std::vector<std::string> newValues, bool isLanguaged);

    // The text the label shows after the last SetLanguage() (also without a label).
    const std::string& CurrentText() const { return currentText; }

    void OnEnable() override;

private:
    std::string currentText;
};

}  // namespace com::tarnwick::plinth::ui
