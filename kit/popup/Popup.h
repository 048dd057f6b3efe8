#pragma once
// Base of every popup: a packaged template's root component. A popup reports its buttons to
// itself through Clicked(action); action 0 closes. It acts on the player's choice in Closed(),
// after its closing animation has ended.
#include <any>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

namespace com::tarnwick::plinth::popup {

class Popup : public engine::Component {
public:
    virtual void Opening() {}
    virtual void Closing() {}
    // Plays the animation state "Open" when the popup has an animation controller.
    virtual void Opened();
    virtual void Reload() {}
    // Plays "Close" and waits for "Closed" (at once without an animation controller), then
    // deactivates the popup and calls Closed().
    virtual void Close();
    virtual void ProcessInternalMessage(const std::string& /*action*/, const std::vector<std::any>& /*parameters*/) {}
    // Action 0 asks the popup controller to close its top popup.
    virtual void Clicked(int action);
    virtual void Closed() {}
    // The back key while this popup is on top and takes input: what its close button does
    // (Clicked(0)) unless the popup says otherwise.
    virtual void Back() { Clicked(0); }

    // What the popup's buttons call: Clicked(action), but only while the popup takes input, so a
    // quick second tap cannot land on a button that has only just appeared (or is going away).
    void Press(int action);
    // True once the opening animation has ended and until a close begins (always without an
    // animation controller, while the popup is active).
    bool TakesInput() const;

private:
    engine::Task CloseWait();
};

}  // namespace com::tarnwick::plinth::popup
