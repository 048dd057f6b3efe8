#pragma once
// Looping background music written by rule: a chord progression on a pad, a bass line, an
// optional arpeggio, a melody made of short motifs that repeat over the changing chords, and
// soft percussion. Every choice comes from the song's seed, so a build writes the same tracks.
#include <cstdint>
#include <string>
#include <vector>

#include "Wave.h"

namespace synth {

enum class Voice { Flute, Marimba, EPiano, Harp };
/// Bass and percussion pattern.
enum class Groove { Calm, Gentle, Relaxed, Brisk };

struct Song {
    std::string name;
    double bpm;
    int tonic;                     ///< MIDI note of the key's tonic in the melody octave
    std::vector<int> scale;        ///< seven semitone offsets above the tonic
    std::vector<int> progression;  ///< chord root per bar, as a scale degree (0 = tonic); repeats
    bool sevenths;                 ///< four-note chords on the pad
    int bars;                      ///< length; a multiple of 16
    Voice lead;
    Voice arpeggio;
    double arpeggioStep;  ///< beats between arpeggio notes; 0 leaves the arpeggio out
    double density;       ///< chance of a melody note on an off-beat eighth (0..1)
    double swing;         ///< fraction of an eighth by which off-beat eighths are late
    Groove groove;
    float reverb;  ///< wet share of the room
    std::uint64_t seed;
};

/// The game's four tracks: menu, level, classic and timed.
std::vector<Song> Songs();

/// Renders a whole song as a seamless loop, normalised with headroom.
Wave Compose(const Song& song);

}  // namespace synth
