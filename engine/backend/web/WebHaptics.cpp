#include "engine/backend/web/WebHaptics.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
EM_JS(int, web_haptics_available, (), { return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0; });
// False when the browser refused (no user gesture yet, or vibration blocked for the page).
EM_JS(int, web_haptics_vibrate, (int ms), {
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
}  // namespace

bool WebHaptics::Available() const { return web_haptics_available() != 0; }

void WebHaptics::Vibrate(float, int milliseconds) {
    if (!Available()) {
        if (!saidNone) Log::Info("WebHaptics: this browser has no Vibration API; nothing vibrates");
        saidNone = true;
        return;
    }
    web_haptics_vibrate(std::max(1, milliseconds));
}

}  // namespace engine
