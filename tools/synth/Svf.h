#pragma once
// State-variable filter in the trapezoidal form: stable at any cutoff below Nyquist, and cheap
// enough to retune every sample (the whoosh sweeps it).
#include <cmath>

namespace synth {

class Svf {
public:
    struct Out {
        float low, band, high;
    };

    /// `cutoff` in Hz, `q` resonance (0.707 is flat).
    void Tune(double cutoff, double q, int rate) {
        const double pi = 3.14159265358979323846;
        double g = std::tan(pi * std::fmin(cutoff, rate * 0.49) / rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    Out Process(float in) {
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {static_cast<float>(v2), static_cast<float>(v1),
                static_cast<float>(in - k * v1 - v2)};
    }

private:
    double k = 1.4, a1 = 0, a2 = 0, a3 = 0;
    double ic1 = 0, ic2 = 0;
};

}  // namespace synth
