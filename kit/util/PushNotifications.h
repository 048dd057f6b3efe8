#pragma once
// Holds the player's notification preference. It sends nothing.
#include "engine/Component.h"

namespace com::tarnwick::plinth::util {

class PushNotifications : public engine::Component {
public:
    static constexpr const char* NOTIFICATION_PREFS = "notification";

    bool NOTIFICATION() const { return _notification; }
    // Stores the preference at once, as int 1 or 0.
    void SetNOTIFICATION(bool value);

protected:
    void Start() override;  // first frame: read the store (default on)

private:
    bool _notification = false;
};

}  // namespace com::tarnwick::plinth::util
