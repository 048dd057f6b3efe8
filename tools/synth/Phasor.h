#pragma once
// A sinusoid made by rotating a vector a fixed angle each sample, optionally shrinking it: one
// complex multiply per sample instead of a sine and an exponential. Voices are built from these.
#include <cmath>

#include "Wave.h"

namespace synth {

class Phasor {
public:
    /// `freq` in Hz; `amplitude` at time 0; decays with time constant `tau` seconds (0 = never).
    Phasor(double freq, double amplitude, double tau = 0.0) {
        const double step = 2 * 3.14159265358979323846 * freq / Wave::RATE;
        const double shrink = tau > 0 ? std::exp(-1.0 / (tau * Wave::RATE)) : 1.0;
        c = std::cos(step) * shrink;
        s = std::sin(step) * shrink;
        y = amplitude;
    }
    /// sin(phase) * amplitude of the current sample, then advances one sample.
    double Sin() {
        double out = x;
        Advance();
        return out;
    }
    /// Current sine and cosine parts (for phase modulation), without advancing.
    double SinPart() const { return x; }
    double CosPart() const { return y; }
    void Advance() {
        double nx = x * c + y * s;
        y = y * c - x * s;
        x = nx;
    }

private:
    double c = 1, s = 0;
    double x = 0, y = 1;  // sine and cosine parts, scaled by the amplitude
};

}  // namespace synth
