/*
 * Builds each interface sound from scratch as a Wave of fixed length. A builder layers short parts
 * at chosen start times, such as gliding sines, instrument notes and filtered noise, and then
 * hands the sum to Finish, which fades the ends and sets the peak. Levels inside a builder are
 * therefore only relative to each other; the peak given to Finish decides the loudness. Random
 * generators and filters are local to each call, with constant seeds, so the builders share no
 * state and can be called in any order.
 */
#include "Effects.h"

#include <cmath>

#include "Instruments.h"
#include "Rng.h"
#include "Svf.h"

namespace synth {

namespace {

constexpr double TWO_PI = 2 * 3.14159265358979323846;

// Every effect starts and ends at silence; ringing ones get a longer tail fade.
Wave Finish(Wave w, float peak, double fadeOut = 0.01) {
    // Fading comes first, so the peak is set on the sound as it will be heard. The other way
    // round, a fade over the loudest sample would leave the result below `peak`.
    w.Fade(0.002, fadeOut);
    w.Normalise(peak);
    return w;
}

// A sine whose pitch glides exponentially from f0 to f1 over `glide` seconds, decaying with
// time constant tau.
Wave Blip(double f0, double f1, double glide, double tau, double seconds) {
    Wave w(seconds);
    double phase = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // The pitch moves by equal ratios in equal times: from 900 to 520 Hz it passes about 684
        // Hz halfway, not 710. After `glide` seconds it holds f1. f0 must not be zero.
        double f = f0 * std::pow(f1 / f0, std::fmin(t / glide, 1.0));
        // Phase is summed step by step because the frequency changes; computing sin(2 pi f t)
        // directly would bend the pitch wrongly.
        phase += TWO_PI * f / Wave::RATE;
        w.samples[i] = static_cast<float>(std::sin(phase) * std::exp(-t / tau));
    }
    return w;
}

// Band-limited sawtooth-like buzz: harmonics up to `count`, falling as 1/k.
double Buzz(double phase, int count) {
    // The sum can go beyond 1, so callers have to bring the level down afterwards, as Finish does.
    double sum = 0;
    for (int k = 1; k <= count; ++k) sum += std::sin(k * phase) / k;
    return sum;
}

}  // namespace

Wave Click() {
    Wave w(0.09);
    w.Mix(Blip(900, 520, 0.02, 0.012, 0.09), 0, 1.0f, false);
    w.Mix(Blip(320, 260, 0.03, 0.022, 0.09), 0, 0.7f, false);
    Rng rng(18);
    Svf tap;
    tap.Tune(2500, 0.7, Wave::RATE);
    // A burst of low-passed noise, falling with a 3 ms time constant, adds the contact sound to
    // the two tones.
    for (size_t i = 0; i < w.samples.size(); ++i) {
        w.samples[i] += tap.Process(rng.Noise()).low *
                        static_cast<float>(std::exp(-Wave::TimeOf(i) / 0.003)) * 0.5f;
    }
    return Finish(w, 0.55f);
}

Wave CoinJingle() {
    Wave w(0.75);
    w.Mix(Bell(Hz(83), 0.05), 0.0, 0.6f, false);    // B5, short
    w.Mix(Bell(Hz(88), 0.22), 0.075, 0.9f, false);  // E6, rings
    Rng rng(1);
    for (int i = 0; i < 5; ++i) {  // small coins settling
        // The coins start about 55 ms apart with up to 20 ms of jitter, so they never swap order.
        // Their gain falls from 0.25 to 0.11.
        double at = 0.14 + i * 0.055 + rng.Range(0, 0.02);
        w.Mix(Bell(rng.Range(2600, 3400), 0.03), at, static_cast<float>(0.25 - i * 0.035), false);
    }
    return Finish(w, 0.75f, 0.1);
}

Wave SuccessChime() {
    Wave w(1.1);
    const int notes[3] = {84, 88, 91};  // C6 E6 G6
    for (int i = 0; i < 3; ++i) {
        // Each higher bell is louder and rings longer: gains 0.7, 0.8, 0.9 and decays 0.18, 0.24,
        // 0.30.
        w.Mix(Bell(Hz(notes[i]), 0.18 + 0.06 * i), i * 0.055, 0.7f + 0.1f * i, false);
        w.Mix(Harp(Hz(notes[i])), i * 0.055, 0.35f, false);
    }
    w.Mix(Bell(Hz(96), 0.12), 0.17, 0.25f, false);  // C7 sparkle on top
    return Finish(w, 0.8f, 0.35);
}

Wave MissBuzz() {
    Wave w(0.42);
    Svf tone;
    tone.Tune(900, 0.7, Wave::RATE);
    double phase = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        bool second = t >= 0.16;
        double f = second ? 98 * (1 - 0.06 * (t - 0.16)) : 131;  // C3 then a sagging G2
        double local = second ? t - 0.16 : t;
        double env = std::fmin(local / 0.008, 1.0) * (second ? std::exp(-local / 0.12) : 1.0);
        // Ramps the first tone down to zero over its last 30 ms (half level at 0.145 s), so the
        // change of pitch at 0.16 s makes no click.
        if (!second && t > 0.13) env *= (0.16 - t) / 0.03;
        phase += TWO_PI * f / Wave::RATE;
        double wobble = 0.8 + 0.2 * std::sin(TWO_PI * 28 * t);
        w.samples[i] = tone.Process(static_cast<float>(Buzz(phase, 12) * env * wobble)).low;
    }
    return Finish(w, 0.6f);
}

Wave Whoosh() {
    Wave w(0.5);
    Rng rng(5);
    Svf sweep;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double x = Wave::TimeOf(i) / w.Seconds();  // 0..1 through the sound
        // The filter rises from 350 Hz to 3150 Hz at the midpoint and comes back down.
        sweep.Tune(350 * std::pow(9.0, std::sin(3.14159 * x)), 1.6, Wave::RATE);
        // The power 0.8 brings the loudest moment forward to x = 0.42, shortly before the sweep
        // reaches its top.
        double env = std::pow(std::sin(3.14159 * std::pow(x, 0.8)), 2);
        w.samples[i] = static_cast<float>(sweep.Process(rng.Noise()).band * env);
    }
    return Finish(w, 0.7f);
}

Wave Pop() {
    Wave w(0.3);
    w.Mix(Blip(280, 1250, 0.045, 0.035, 0.2), 0, 1.0f, false);
    Rng rng(7);
    Svf puff;
    puff.Tune(1200, 0.7, Wave::RATE);
    for (size_t i = 0; i < w.samples.size(); ++i) {
        double t = Wave::TimeOf(i);
        // The puff takes 10 ms to come in, leaving the start to the rising blip.
        double env = std::fmin(t / 0.01, 1.0) * std::exp(-t / 0.06);
        w.samples[i] += puff.Process(rng.Noise()).low * static_cast<float>(env) * 0.6f;
    }
    return Finish(w, 0.7f);
}

Wave Sparkle() {
    Wave w(1.5);
    const int steps[8] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic, rising
    for (int i = 0; i < 8; ++i) {
        double at = i * 0.05;
        w.Mix(Bell(Hz(79 + steps[i]), 0.16), at, 0.5f, false);
        w.Mix(Harp(Hz(79 + steps[i])), at, 0.3f, false);
    }
    Rng rng(20);
    for (int i = 0; i < 14; ++i) {  // glitter
        // Glitter starts between 0.1 and 0.8 s and lasts 0.12 s, so it is over before the 0.45 s
        // closing fade begins at 1.05 s.
        double at = 0.1 + rng.Range(0, 0.7);
        w.Mix(Blip(rng.Range(3500, 6500), rng.Range(3500, 6500), 0.02, 0.02, 0.12), at,
              static_cast<float>(rng.Range(0.05, 0.15)), false);
    }
    return Finish(w, 0.8f, 0.45);
}

Wave Toggle() {
    Wave w(0.12);
    w.Mix(Marimba(Hz(93)), 0.0, 1.0f, false);     // A6
    w.Mix(Marimba(Hz(100)), 0.035, 0.8f, false);  // E7
    for (size_t i = 0; i < w.samples.size(); ++i) {
        // This decay covers both notes, so the second, entering at 35 ms, is already down to about
        // 42 % on top of its own 0.8 gain.
        w.samples[i] *= static_cast<float>(std::exp(-Wave::TimeOf(i) / 0.04));
    }
    return Finish(w, 0.5f);
}

Wave LockRattle() {
    Wave w(0.28);
    Rng rng(31);
    for (int k = 0; k < 3; ++k) {
        const double at = 0.07 * k;
        const float gain = 1.0f - 0.22f * static_cast<float>(k);
        w.Mix(Blip(760 - 40 * k, 610, 0.01, 0.018, 0.07), at, 0.6f * gain, false);  // the body's knock
        Wave clack(0.05);  // the shackle's bright edge
        Svf ring;
        // Each knock gets a fresh filter, tuned higher every time (2900, 3160, 3420 Hz), while the
        // generator runs on, so the three clacks use different noise.
        ring.Tune(2900 + 260 * k, 6.0, Wave::RATE);
        for (size_t i = 0; i < clack.samples.size(); ++i)
            clack.samples[i] = ring.Process(rng.Noise()).band * static_cast<float>(std::exp(-Wave::TimeOf(i) / 0.006));
        w.Mix(clack, at, 0.9f * gain, false);
    }
    return Finish(w, 0.6f);
}

}  // namespace synth
