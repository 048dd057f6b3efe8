#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Instruments.h"
#include "Reverb.h"
#include "Rng.h"

namespace synth {

namespace {

constexpr int EIGHTHS_PER_BAR = 8;
constexpr int PHRASE_BARS = 2;
constexpr int PHRASE_EIGHTHS = EIGHTHS_PER_BAR * PHRASE_BARS;
// Melody range in scale degrees around the tonic: a fifth below to a tenth above.
constexpr int LOWEST_DEGREE = -3;
constexpr int HIGHEST_DEGREE = 9;
constexpr float PEAK = 0.8f;  // about -2 dBFS, so nothing clips after resampling in the mixer

const std::vector<int> MAJOR = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> MINOR = {0, 2, 3, 5, 7, 8, 10};

// A motif is rhythm plus contour: where notes start, how long they last and how far each moves
// from the one before. Played over different chords it gives related but different phrases.
struct MotifNote {
    int eighth;  // onset within the phrase
    int length;  // in eighths
    int step;    // scale degrees from the previous note
};
using Motif = std::vector<MotifNote>;

Motif MakeMotif(Rng& rng, double density, bool cadence) {
    std::vector<int> onsets;
    const int last = cadence ? EIGHTHS_PER_BAR : PHRASE_EIGHTHS - 1;
    for (int e = 0; e <= last; ++e) {
        bool onBeat = e % 2 == 0;
        if (e == 0 || (cadence && e == last) || rng.Chance(onBeat ? 0.7 : density)) {
            onsets.push_back(e);
        }
    }
    Motif motif;
    for (size_t i = 0; i < onsets.size(); ++i) {
        int next = i + 1 < onsets.size() ? onsets[i + 1] : PHRASE_EIGHTHS;
        int length = std::min(next - onsets[i], cadence && i + 1 == onsets.size() ? 8 : 4);
        static const int STEPS[] = {-2, -1, -1, 0, 1, 1, 2, -1, 1, 3, -3};
        int step = i == 0 ? 0 : STEPS[rng.Below(rng.Chance(0.12) ? 11 : 9)];
        motif.push_back({onsets[i], length, step});
    }
    return motif;
}

class Composer {
public:
    explicit Composer(const Song& song)
        : song(song),
          rng(song.seed),
          beat(60.0 / song.bpm),
          eighth(beat / 2),
          out(song.bars * 4 * beat) {}

    Wave Run() {
        for (int bar = 0; bar < song.bars; ++bar) {
            PadBar(bar);
            BassBar(bar);
            if (song.arpeggioStep > 0) ArpeggioBar(bar);
            DrumBar(bar);
        }
        Melody();
        Reverb::ApplyLooped(out, song.reverb);
        out.Normalise(PEAK);
        return out;
    }

private:
    int ChordRoot(int bar) const { return song.progression[bar % song.progression.size()]; }

    // MIDI note of a scale degree counted from the tonic; negative degrees go below it.
    int Note(int degree) const {
        int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
        int index = degree - octave * 7;
        return song.tonic + 12 * octave + song.scale[index];
    }

    double Time(int bar, double eighths) const {
        double t = bar * 4 * beat + eighths * eighth;
        if (static_cast<int>(eighths) % 2 == 1) t += song.swing * eighth;
        return t;
    }

    float Humanise(float gain) { return gain * static_cast<float>(rng.Range(0.9, 1.05)); }

    void PadBar(int bar) {
        int root = ChordRoot(bar);
        std::vector<double> freqs;
        int tones = song.sevenths ? 4 : 3;
        for (int k = 0; k < tones; ++k) freqs.push_back(Hz(Note(root + 2 * k - 7)));
        out.Mix(Pad(freqs, 4 * beat), Time(bar, 0), 0.2f, true);
    }

    void BassBar(int bar) {
        int root = ChordRoot(bar);
        int nextRoot = ChordRoot(bar + 1);
        auto bass = [&](int degree, double at, double length, float gain) {
            out.Mix(Bass(Hz(Note(degree) - 24), length * eighth * 0.9), Time(bar, at),
                    Humanise(gain), true);
        };
        switch (song.groove) {
            case Groove::Calm:
                bass(root, 0, 6, 0.34f);
                bass(root + 4, 6, 2, 0.22f);
                break;
            case Groove::Gentle:
                bass(root, 0, 3, 0.36f);
                bass(root, 3, 1, 0.22f);
                bass(root + 4, 4, 4, 0.3f);
                break;
            case Groove::Relaxed:  // walking quarters, the last leaning into the next chord
                bass(root, 0, 2, 0.36f);
                bass(root + 2, 2, 2, 0.28f);
                bass(root + 4, 4, 2, 0.3f);
                bass(nextRoot + (nextRoot > root ? -1 : 1), 6, 2, 0.26f);
                break;
            case Groove::Brisk:
                for (int e = 0; e < EIGHTHS_PER_BAR; ++e) {
                    bass(e == 3 || e == 6 ? root + 7 : root, e, 0.8, e % 2 == 0 ? 0.34f : 0.24f);
                }
                break;
        }
    }

    Wave Play(Voice voice, double freq, double hold) {
        switch (voice) {
            case Voice::Flute: return Flute(freq, hold, rng);
            case Voice::Marimba: return Marimba(freq);
            case Voice::EPiano: return EPiano(freq, hold);
            case Voice::Harp: return Harp(freq);
        }
        return Wave();
    }

    void ArpeggioBar(int bar) {
        static const int PATTERN[] = {0, 2, 4, 7, 4, 2};
        int root = ChordRoot(bar);
        int count = static_cast<int>(std::lround(4 / song.arpeggioStep));
        for (int i = 0; i < count; ++i) {
            int degree = root + PATTERN[i % 6] - 7;
            double at = i * song.arpeggioStep * 2;
            out.Mix(Play(song.arpeggio, Hz(Note(degree)), song.arpeggioStep * beat), Time(bar, at),
                    Humanise(i == 0 ? 0.16f : 0.11f), true);
        }
    }

    void DrumBar(int bar) {
        auto hit = [&](const Wave& w, double at, float gain) {
            out.Mix(w, Time(bar, at), Humanise(gain), true);
        };
        switch (song.groove) {
            case Groove::Calm:
                hit(Kick(), 0, 0.3f);
                for (int e = 0; e < EIGHTHS_PER_BAR; ++e)
                    hit(Shaker(rng), e, e % 2 ? 0.05f : 0.08f);
                break;
            case Groove::Gentle:
                hit(Kick(), 0, 0.38f);
                hit(Kick(), 4, 0.3f);
                hit(Rim(rng), 2, 0.09f);
                hit(Rim(rng), 6, 0.09f);
                for (int e = 0; e < EIGHTHS_PER_BAR; ++e)
                    hit(Hat(false, rng), e, e % 2 ? 0.05f : 0.07f);
                break;
            case Groove::Relaxed:
                hit(Kick(), 0, 0.34f);
                hit(Kick(), 5, 0.22f);
                hit(Rim(rng), 6, 0.08f);
                for (int e = 0; e < EIGHTHS_PER_BAR; ++e)
                    hit(Shaker(rng), e, e % 2 ? 0.06f : 0.09f);
                break;
            case Groove::Brisk:
                for (int b = 0; b < 4; ++b) hit(Kick(), 2 * b, b % 2 ? 0.32f : 0.4f);
                hit(Rim(rng), 2, 0.12f);
                hit(Rim(rng), 6, 0.12f);
                for (int e = 0; e < EIGHTHS_PER_BAR; ++e) {
                    bool open = e == 7 && bar % 2 == 1;
                    hit(Hat(open, rng), e, e % 2 ? 0.09f : 0.06f);
                }
                break;
        }
    }

    bool IsChordTone(int degree, int bar) const {
        int d = ((degree - ChordRoot(bar)) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }

    // The chord tone (or, with `rootOnly`, the chord root) nearest to `degree`, looking first
    // in `direction` (+1 up, -1 down) so a rising line keeps rising.
    int NearestChordTone(int degree, int bar, bool rootOnly, int direction) const {
        for (int r = 0; r <= 3; ++r) {
            int first = degree + (direction >= 0 ? r : -r),
                second = degree + (direction >= 0 ? -r : r);
            for (int candidate : {first, second}) {
                if (candidate < LOWEST_DEGREE || candidate > HIGHEST_DEGREE) continue;
                bool fits = rootOnly ? ((candidate - ChordRoot(bar)) % 7 + 7) % 7 == 0
                                     : IsChordTone(candidate, bar);
                if (fits) return candidate;
            }
        }
        return std::clamp(degree, LOWEST_DEGREE, HIGHEST_DEGREE);
    }

    // The first chord tone strictly beyond `degree` in `direction`, or `degree` at the range edge.
    int NextChordTone(int degree, int bar, int direction) const {
        for (int d = degree + direction; d >= LOWEST_DEGREE && d <= HIGHEST_DEGREE;
             d += direction) {
            if (IsChordTone(d, bar)) return d;
        }
        return degree;
    }

    // Plays a motif from `startBar`; returns the degree it ended on. Notes on the beat and the
    // phrase's last note land on chord tones; the final phrase ends on the chord's root.
    int Phrase(const Motif& motif, int startBar, int degree, bool final) {
        for (size_t i = 0; i < motif.size(); ++i) {
            const MotifNote& n = motif[i];
            int bar = startBar + n.eighth / EIGHTHS_PER_BAR;
            int within = n.eighth % EIGHTHS_PER_BAR;
            int previous = degree;
            // Steps that would leave the comfortable middle turn round, so the line never sticks
            // to the edge of its range.
            int step = n.step;
            if ((degree + step > HIGHEST_DEGREE - 1) || (degree + step < LOWEST_DEGREE + 1))
                step = -step;
            degree += step;
            int direction = degree > previous ? 1 : degree < previous ? -1 : 0;
            bool last = i + 1 == motif.size();
            if (within % 2 == 0 || last) {
                degree = NearestChordTone(degree, bar, last && final, direction);
                // A moving step must not be snapped back onto the note just played.
                if (degree == previous && direction != 0 && !(last && final)) {
                    degree = NextChordTone(degree, bar, direction);
                }
            }
            double hold = n.length * eighth * 0.92;
            float gain = within % 4 == 0 ? 0.42f : 0.34f;
            out.Mix(Play(song.lead, Hz(Note(degree)), hold), Time(bar, within), Humanise(gain),
                    true);
        }
        return degree;
    }

    // Sixteen bars are eight phrases, A A B C A A B D: a motif stated twice, an answer, a half
    // close, then the same again ending on the tonic. Each further sixteen gets a new answer.
    void Melody() {
        Motif a = MakeMotif(rng, song.density, false);
        Motif c = MakeMotif(rng, song.density * 0.5, true);
        Motif d = MakeMotif(rng, song.density * 0.5, true);
        int degree = 4;
        for (int block = 0; block * 16 < song.bars; ++block) {
            Motif b = MakeMotif(rng, song.density, false);
            const Motif* plan[8] = {&a, &a, &b, &c, &a, &a, &b, &d};
            for (int p = 0; p < 8; ++p) {
                int bar = block * 16 + p * PHRASE_BARS;
                if (bar >= song.bars) break;
                degree = Phrase(*plan[p], bar, degree, p == 7);
            }
        }
    }

    const Song& song;
    Rng rng;
    double beat, eighth;  // seconds
    Wave out;
};

}  // namespace

std::vector<Song> Songs() {
    return {
        // Calm and spacious: F major, I-vi-IV-V, flute over a slow harp.
        {"Music_Menu",
         72,
         65,
         MAJOR,
         {0, 5, 3, 4},
         false,
         16,
         Voice::Flute,
         Voice::Harp,
         1.0,
         0.25,
         0.0,
         Groove::Calm,
         0.3f,
         0x4D454E55},
        // Gentle and light: C major, I-V-vi-IV, marimba over soft electric piano.
        {"Music_Level",
         88,
         72,
         MAJOR,
         {0, 4, 5, 3},
         false,
         16,
         Voice::Marimba,
         Voice::EPiano,
         0.5,
         0.35,
         0.0,
         Groove::Gentle,
         0.22f,
         0x4C45564C},
        // Relaxed, slightly jazzy: G major, ii-V-I-vi with sevenths, swung, walking bass.
        {"Music_Classic",
         80,
         67,
         MAJOR,
         {1, 4, 0, 5},
         true,
         16,
         Voice::EPiano,
         Voice::Harp,
         0.0,
         0.4,
         0.18,
         Groove::Relaxed,
         0.25f,
         0x434C4153},
        // Brisk: D minor, i-VI-III-VII, plucked lead and arpeggio in eighths over a steady beat.
        {"Music_Timed",
         128,
         62,
         MINOR,
         {0, 5, 2, 6},
         false,
         32,
         Voice::Harp,
         Voice::Marimba,
         0.5,
         0.55,
         0.0,
         Groove::Brisk,
         0.15f,
         0x54494D45},
    };
}

Wave Compose(const Song& song) { return Composer(song).Run(); }

}  // namespace synth
