#pragma once
// Shows how many copies of the current target are left, through a localised text binder.
#include "engine/Component.h"
#include "kit/ui/LanguageController.h"

namespace com::tarnwick::varrow::gameplay {

class FindAmountScript : public engine::Component {
public:
    com::tarnwick::plinth::ui::LanguageController* textComponent = nullptr;  // scene data
    float corrObjFindAmount = 0;

    void updateCorrObjAmount(float newCorrObjAmount);
    // Shows the language text under "empty" (the last target is done).
    void clearCorrObjAmount();
};

}  // namespace com::tarnwick::varrow::gameplay
