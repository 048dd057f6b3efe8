/*
 * Holds a mono clip as floats, mixes and scales it in place, and writes it out as 16-bit PCM. The
 * sample vector is the state every method works on. Levels may pass 1.0 while clips are being
 * mixed; Save clamps them, so Normalise belongs after the last Mix and before Save.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace synth {

// Rounds up so a fraction of a sample still gets a slot; a negative length gives an empty clip.
Wave::Wave(double seconds)
    : samples(static_cast<size_t>(std::max(0.0, std::ceil(seconds * RATE))), 0.0f) {}

void Wave::Mix(const Wave& src, double at, float gain, bool wrap) {
    // Also keeps the modulo below from dividing by zero.
    if (samples.empty()) return;
    const long long size = static_cast<long long>(samples.size());
    long long start = std::llround(at * RATE);
    for (size_t i = 0; i < src.samples.size(); ++i) {
        long long j = start + static_cast<long long>(i);
        if (wrap) {
            // In a loop of 100 samples, position 105 lands on 5. The remainder keeps its sign, so
            // -3 stays -3 and needs the size added to become 97. A source longer than the loop
            // laps it and adds onto itself.
            j %= size;
            if (j < 0) j += size;
        } else if (j < 0 || j >= size) {
            continue;
        }
        samples[static_cast<size_t>(j)] += src.samples[i] * gain;
    }
}

float Wave::Peak() const {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Wave::Normalise(float peak) {
    float current = Peak();
    // Silence has no peak to scale from, and dividing by it would give infinity.
    if (current <= 0.0f) return;
    float k = peak / current;
    for (float& s : samples) s *= k;
}

void Wave::Fade(double in, double out) {
    const size_t n = samples.size();
    const size_t inCount = std::min(n, static_cast<size_t>(in * RATE));
    const size_t outCount = std::min(n, static_cast<size_t>(out * RATE));
    // Over 10 samples the gains run 0, 0.1 to 0.9. The loop below mirrors this from the end, so
    // the last sample becomes 0.
    for (size_t i = 0; i < inCount; ++i) samples[i] *= static_cast<float>(i) / inCount;
    for (size_t i = 0; i < outCount; ++i) samples[n - 1 - i] *= static_cast<float>(i) / outCount;
}

namespace {

// Splits the value by hand, low byte first as WAV requires, whatever the host's byte order.
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool Wave::Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "varrow_synth: cannot open '%s' for writing\n", path.c_str());
        return false;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after the first 8 bytes: 100 samples give 36 + 200 = 236.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);  // fmt chunk size
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, RATE);
    Put32(out, RATE * 2);  // bytes per second
    Put16(out, 2);         // bytes per frame
    Put16(out, 16);        // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    std::vector<char> data(dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The clamp keeps the result within ±32767, so the narrowing below cannot wrap a loud peak
        // to the opposite sign. A sample of 0.5 becomes 16384.
        long v = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        data[2 * i] = static_cast<char>(u & 0xFF);
        data[2 * i + 1] = static_cast<char>(u >> 8);
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Stream errors stick, so a failure while writing the header still shows here.
    if (!out) {
        std::fprintf(stderr, "varrow_synth: write to '%s' failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace synth
