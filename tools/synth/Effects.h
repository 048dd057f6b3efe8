#pragma once
// The interface sound effects. Each is short, starts and ends at silence, and is normalised to
// its own peak (frequent sounds quieter than rare ones).
#include "Wave.h"

namespace synth {

/// Soft, low "thock" for ordinary buttons.
Wave Click();
/// Two-note coin "ka-ching" with a little jingle of ringing metal.
Wave CoinJingle();
/// Bright rising three-bell chime for a correct find.
Wave SuccessChime();
/// Low two-step "uh-oh" buzz for a miss.
Wave MissBuzz();
/// Airy swept-noise whoosh.
Wave Whoosh();
/// Bubble pop with a small puff of air.
Wave Pop();
/// Rising glittering arpeggio for a power-up.
Wave Sparkle();
/// Light, high two-tone tick for switches and choices.
Wave Toggle();
/// A padlock's shackle knocking in its body: three quick, dull metal clacks.
Wave LockRattle();

}  // namespace synth
