/*
 * Keeps a copy of the stored setting in memory: Start fills it from the store, and SetNOTIFICATION
 * changes both together.
 */
#include "kit/util/PushNotifications.h"

#include "engine/Engine.h"
#include "engine/Prefs.h"

namespace com::tarnwick::plinth::util {

// Only a stored 1 counts as on; until this runs the field reads false.
void PushNotifications::Start() { _notification = engine().prefs().GetInt(NOTIFICATION_PREFS, 1) == 1; }

void PushNotifications::SetNOTIFICATION(bool value) {
    _notification = value;
    engine().prefs().SetInt(NOTIFICATION_PREFS, value ? 1 : 0);
}

}  // namespace com::tarnwick::plinth::util
