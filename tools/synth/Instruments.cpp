/*
 * Renders each instrument or drum as a mono clip: a Wave is sized from the note's length, then
 * filled sample by sample with a source multiplied by an envelope. Tonal voices sum Phasors, bend
 * one by phase modulation, or accumulate a phase by hand; noisy ones pass random samples through
 * an Svf. Oscillators and filters are locals, so each note starts from fresh state. The Rng is
 * passed by reference, so a noisy voice advances the caller's sequence, and changing its clip
 * length shifts every later random choice.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

#include "Phasor.h"
#include "Svf.h"

namespace synth {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
// Partials above this are left out; they would fold back below Nyquist as harsh aliases.
constexpr double HIGHEST_PARTIAL = Wave::RATE * 0.45;

// Held-note envelope: linear attack, flat while held, exponential-looking release to silence.
double HeldEnvelope(double t, double attack, double hold, double release) {
    // `hold` counts from time 0, so it includes the attack. The release is a squared ramp: halfway
    // through, r = 0.5 and the gain is 0.25.
    if (t < attack) return t / attack;
    if (t < hold) return 1.0;
    double r = (t - hold) / release;
    return r >= 1.0 ? 0.0 : (1.0 - r) * (1.0 - r);
}

// Struck envelope: a few milliseconds of attack, then exponential decay with time constant tau.
double StruckEnvelope(double t, double tau) {
    constexpr double ATTACK = 0.003;
    double a = t < ATTACK ? t / ATTACK : 1.0;
    return a * std::exp(-t / tau);
}

// A few milliseconds of linear attack, so struck voices start without a click.
double Attack(size_t index) {
    // For voices whose Phasors already carry their own decay; using StruckEnvelope there would
    // apply a decay twice.
    constexpr double SAMPLES = 0.003 * Wave::RATE;
    return index < SAMPLES ? index / SAMPLES : 1.0;
}

}  // namespace

// Twelve semitones double the frequency: note 57 gives 440 * 2^-1 = 220 Hz. Fractional notes work
// too.
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Wave Pad(const std::vector<double>& freqs, double hold) {
    constexpr double ATTACK = 0.45, RELEASE = 1.1;
    Wave w(hold + RELEASE);
    std::vector<Phasor> voices;
    for (double f : freqs) {
        // Each pair lies 0.5% apart and beats slowly: at 200 Hz the two fundamentals are 1 Hz
        // apart, giving one swell a second.
        for (double detune : {0.9975, 1.0025}) {
            voices.emplace_back(f * detune, 1.0);
            voices.emplace_back(2 * f * detune, 0.3);
            voices.emplace_back(3 * f * detune, 0.08);
        }
    }
    // Averages over the detuned fundamentals, 1/6 for a triad. The max keeps an empty chord from
    // dividing by zero; it renders as silence.
    const double norm = 1.0 / static_cast<double>(std::max<size_t>(1, freqs.size()) * 2);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double env = HeldEnvelope(Wave::TimeOf(i), ATTACK, hold, RELEASE);
        env = env * env * (3 - 2 * env);  // smoothstep: the swell starts and ends softly
        double sum = 0;
        for (Phasor& v : voices) sum += v.Sin();
        w.samples[i] = static_cast<float>(sum * env * norm);
    }
    return w;
}

Wave Flute(double freq, double hold, Rng& rng) {
    constexpr double ATTACK = 0.06, RELEASE = 0.18;
    Wave w(hold + RELEASE);
    Svf breath;
    breath.Tune(freq * 2, 2.0, Wave::RATE);
    double phase = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // No vibrato before 0.2 s, then a rise to 0.4% of the pitch at 0.5 s; at 0.35 s the depth
        // is 0.002.
        double vibratoDepth = 0.004 * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
        // The phase is accumulated because the frequency changes from sample to sample;
        // multiplying the current frequency by t would distort the pitch more and more as t grows.
        phase += TWO_PI * freq * (1 + vibratoDepth * std::sin(TWO_PI * 5.2 * t)) / Wave::RATE;
        // Dropping a full turn also moves the second and third harmonics by whole turns, so the
        // wrap is inaudible.
        if (phase > TWO_PI) phase -= TWO_PI;
        double tone = std::sin(phase) + 0.16 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
        double air = breath.Process(rng.Noise()).band * 0.25;
        w.samples[i] = static_cast<float>((tone + air) * HeldEnvelope(t, ATTACK, hold, RELEASE));
    }
    return w;
}

Wave Marimba(double freq) {
    Wave w(1.2);
    // Each row is frequency ratio, amplitude and decay time in seconds; the higher partials are
    // weaker and die sooner.
    const double partials[3][3] = {{1.0, 1.0, 0.38}, {3.93, 0.22, 0.06}, {9.2, 0.06, 0.02}};
    std::vector<Phasor> voices;
    for (const auto& p : partials) {
        if (freq * p[0] <= HIGHEST_PARTIAL) voices.emplace_back(freq * p[0], p[1], p[2]);
    }
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double sum = 0;
        for (Phasor& v : voices) sum += v.Sin();
        w.samples[i] = static_cast<float>(sum * Attack(i));
    }
    return w;
}

Wave EPiano(double freq, double hold) {
    constexpr double RELEASE = 0.25;
    Wave w(std::min(hold, 2.5) + RELEASE);
    Phasor carrier(freq, 1.0), octave(2 * freq, 0.2);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // The carrier modulates itself, so the sidebands fall on harmonics of the note. The depth
        // starts at 1.85 and settles towards 0.25, which mellows the tone: at 0.22 s it is about
        // 0.84. The angle sum below needs a carrier of amplitude 1 with no decay.
        double index = (1.6 * std::exp(-t / 0.22) + 0.25) * carrier.SinPart();
        // sin(p + index) from the carrier's sine and cosine parts
        double tone = carrier.SinPart() * std::cos(index) + carrier.CosPart() * std::sin(index);
        tone += octave.Sin();
        // Both parts must be read before this step. The octave has already moved on inside Sin().
        carrier.Advance();
        double release = t < hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / RELEASE);
        w.samples[i] = static_cast<float>(tone * StruckEnvelope(t, 0.9) * release * 0.8);
    }
    return w;
}

Wave Harp(double freq) {
    Wave w(2.0);
    std::vector<Phasor> voices;
    // Harmonic 1 has amplitude 0.7 and decays over about 0.65 s; harmonic 8 has about 0.04 and
    // 0.17 s. Stopping at the first one over the limit is enough, since later ones are higher
    // still.
    for (int k = 1; k <= 8 && freq * k <= HIGHEST_PARTIAL; ++k) {
        voices.emplace_back(freq * k, 0.7 / std::pow(k, 1.4), 1.1 / (1 + 0.7 * k));
    }
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double sum = 0;
        for (Phasor& v : voices) sum += v.Sin();
        w.samples[i] = static_cast<float>(sum * Attack(i));
    }
    return w;
}

Wave Bass(double freq, double hold) {
    constexpr double RELEASE = 0.08;
    Wave w(hold + RELEASE);
    Phasor h1(freq, 1.0, 0.9), h2(2 * freq, 0.3, 0.9), h3(3 * freq, 0.06, 0.9);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        double tone = h1.Sin() + h2.Sin() + h3.Sin();
        // Falls linearly to zero at the clip's end; 0.04 s after `hold` it is 0.5.
        double release = t < hold ? 1.0 : std::max(0.0, 1.0 - (t - hold) / RELEASE);
        w.samples[i] = static_cast<float>(tone * Attack(i) * release);
    }
    return w;
}

Wave Bell(double freq, double decay) {
    Wave w(decay * 5);
    constexpr double RATIO = 2.76;  // inharmonic, as in a real bell
    // The sidebands reach about (index + 1) modulator frequencies above the note; the index is
    // kept low enough that they stay under the partial limit.
    const double peakIndex = std::clamp((HIGHEST_PARTIAL - freq) / (RATIO * freq) - 1.0, 0.0, 2.2);
    Phasor carrier(freq, 1.0), modulator(freq * RATIO, 1.0);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // The modulation fades twice as fast as the loudness, so the ring grows purer as it dies.
        double index = peakIndex * std::exp(-t / (decay * 0.5)) * modulator.Sin();
        double tone = carrier.SinPart() * std::cos(index) + carrier.CosPart() * std::sin(index);
        carrier.Advance();
        w.samples[i] = static_cast<float>(tone * StruckEnvelope(t, decay));
    }
    return w;
}

Wave Kick() {
    Wave w(0.4);
    double phase = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // The pitch drops from 126 Hz towards 46 Hz, passing about 75 Hz at 0.035 s.
        double f = 46 + 80 * std::exp(-t / 0.035);
        phase = std::fmod(phase + TWO_PI * f / Wave::RATE, TWO_PI);
        w.samples[i] = static_cast<float>(std::sin(phase) * StruckEnvelope(t, 0.13));
    }
    return w;
}

Wave Hat(bool open, Rng& rng) {
    const double tau = open ? 0.09 : 0.018;
    // Six time constants leave about 0.25% of the level: 0.108 s closed, 0.54 s open.
    Wave w(tau * 6);
    Svf filter;
    filter.Tune(7000, 0.8, Wave::RATE);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        w.samples[i] =
            static_cast<float>(filter.Process(rng.Noise()).high * StruckEnvelope(t, tau));
    }
    return w;
}

Wave Shaker(Rng& rng) {
    Wave w(0.14);
    Svf filter;
    filter.Tune(5200, 1.2, Wave::RATE);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // A slower 12 ms rise than the struck voices have, giving a swish instead of a hit.
        double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.035);
        w.samples[i] = static_cast<float>(filter.Process(rng.Noise()).band * env * 1.5);
    }
    return w;
}

Wave Rim(Rng& rng) {
    Wave w(0.07);
    Phasor click(1750, 1.0, 0.01);
    Svf filter;
    filter.Tune(3200, 3.0, Wave::RATE);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        double tone = click.Sin();
        // The noise dies faster than the click's 0.01 s, leaving the pitched part to ring last.
        double snap = filter.Process(rng.Noise()).band * std::exp(-t / 0.006);
        w.samples[i] = static_cast<float>(0.6 * tone + 0.8 * snap);
    }
    return w;
}

}  // namespace synth
