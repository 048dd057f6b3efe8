#pragma once
// The stand-in advertising service's screen: while LocalAdService shows an advert, a full-screen
// dark panel with "Advertisement" (in the game's language), the kind of advert, a countdown of the seconds left and a
// close button covers everything else and catches every pointer, so nothing underneath can be
// pressed or tapped. Closing a rewarded video before its end gives no reward. A real advertising
// SDK draws its own adverts; this exists only for the stand-in.
//
// The overlay is a root canvas (sorting order SORTING_ORDER, above every popup) on a child of the
// Ads wrapper's scene object, so it lives exactly as long as the wrapper and outlives scene loads
// with it. It reads the service's state once a frame, after every Update (LateUpdate).
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/util/LocalAdService.h"

namespace com::tarnwick::plinth::util {

class Ads;

class AdOverlay : public engine::Component {
public:
    static constexpr int SORTING_ORDER = 30000;
    static constexpr const char* OBJECT_NAME = "AdOverlay";

    // Builds the overlay under the wrapper's scene object and returns it. It shows whatever the
    // wrapper's service shows when that is a LocalAdService, and nothing otherwise.
    static AdOverlay* Create(Ads& ads);

    // The service on screen now, or nullptr (no wrapper, no stand-in service, or nothing showing).
    LocalAdService* Showing() const;
    // Whether the panel is up.
    bool Visible() const;
    // The texts on screen (for tests and screenshots).
    const std::string& CountdownText() const;
    const std::string& KindText() const;
    const std::string& CloseText() const;
    // The close button, as the player presses it.
    engine::Button* CloseButton() const { return closeButton.Get(); }

protected:
    void LateUpdate() override;

private:
    void Refresh();
    void Close();

    engine::Ref<Ads> ads;
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> kind;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Text> hint;
    engine::Ref<engine::Text> closeLabel;
    engine::Ref<engine::Button> closeButton;
    int shownKind = 0;           // 0 nothing yet, 1 interstitial, 2 rewarded
    std::string shownLanguage;   // the language of the words on screen
};

}  // namespace com::tarnwick::plinth::util
