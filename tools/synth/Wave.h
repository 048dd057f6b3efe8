#pragma once
// A mono clip of float samples at the synthesiser's fixed rate, and its 16-bit WAV output.
#include <cstddef>
#include <string>
#include <vector>

namespace synth {

class Wave {
public:
    /// Sample rate of every clip, in samples per second.
    static constexpr int RATE = 22050;

    /// A silent clip of the given length in seconds.
    explicit Wave(double seconds = 0.0);

    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / RATE; }
    static double TimeOf(size_t index) { return static_cast<double>(index) / RATE; }

    /// Adds `src` times `gain` starting at `at` seconds. With `wrap` the part running past the end
    /// continues from the start, so a looping track's last notes ring into its first bar;
    /// otherwise it is cut off.
    void Mix(const Wave& src, double at, float gain, bool wrap);
    /// Largest absolute sample value.
    float Peak() const;
    /// Scales the clip so its peak is exactly `peak` (0..1); a silent clip stays silent.
    void Normalise(float peak);
    /// Linear fades over the first `in` and last `out` seconds, so the clip starts and ends at 0.
    void Fade(double in, double out);
    /// Writes a 16-bit PCM mono WAV file; returns false (after logging the path) on failure.
    bool Save(const std::string& path) const;
};

}  // namespace synth
