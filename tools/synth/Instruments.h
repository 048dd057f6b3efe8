#pragma once
// The synthesiser's voices. Each renders one note into its own clip, starting at time 0 and
// lasting until it has died away; the caller mixes it in at the note's time. `hold` is how long
// the key is held, in seconds; frequencies are in Hz.
#include <vector>

#include "Rng.h"
#include "Wave.h"

namespace synth {

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Hz(double midi);

/// Warm, slowly swelling chord of gently detuned voices.
Wave Pad(const std::vector<double>& freqs, double hold);
/// Breathy sine lead with delayed vibrato.
Wave Flute(double freq, double hold, Rng& rng);
/// Wooden bar: bright strike, round body.
Wave Marimba(double freq);
/// Soft electric piano (two-operator FM with a decaying index).
Wave EPiano(double freq, double hold);
/// Plucked string made of decaying harmonics; upper ones fade first.
Wave Harp(double freq);
/// Round bass note.
Wave Bass(double freq, double hold);
/// Struck metal bell (FM, inharmonic ratio), `decay` seconds time constant.
Wave Bell(double freq, double decay);

/// Soft kick drum.
Wave Kick();
/// Hi-hat; `open` rings longer.
Wave Hat(bool open, Rng& rng);
/// Shaker grain.
Wave Shaker(Rng& rng);
/// Rim click.
Wave Rim(Rng& rng);

}  // namespace synth
