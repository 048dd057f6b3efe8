#include "Reverb.h"

#include "Wave.h"

namespace synth {

namespace {

// Classic room delays (in samples at 44.1 kHz) halved for our rate; mutually prime-ish so the
// echoes do not pile up on one pitch.
constexpr int COMB_DELAYS[] = {558, 594, 638, 678};
constexpr int ALLPASS_DELAYS[] = {278, 171};
constexpr float FEEDBACK = 0.8f;
constexpr float DAMPING = 0.35f;
constexpr float ALLPASS_GAIN = 0.5f;

}  // namespace

Reverb::Reverb() {
    for (int d : COMB_DELAYS) combs.push_back(Line{std::vector<float>(d, 0.0f)});
    for (int d : ALLPASS_DELAYS) allpasses.push_back(Line{std::vector<float>(d, 0.0f)});
}

float Reverb::Process(float in) {
    float sum = 0.0f;
    for (Line& c : combs) {
        float out = c.buffer[c.pos];
        c.store = out * (1 - DAMPING) + c.store * DAMPING;
        c.buffer[c.pos] = in + c.store * FEEDBACK;
        if (++c.pos == c.buffer.size()) c.pos = 0;
        sum += out;
    }
    float x = sum * 0.25f;
    for (Line& a : allpasses) {
        float delayed = a.buffer[a.pos];
        float y = -x * ALLPASS_GAIN + delayed;
        a.buffer[a.pos] = x + delayed * ALLPASS_GAIN;
        if (++a.pos == a.buffer.size()) a.pos = 0;
        x = y;
    }
    return x;
}

void Reverb::ApplyLooped(Wave& wave, float wet) {
    Reverb room;
    for (float s : wave.samples) room.Process(s);
    for (float& s : wave.samples) s += wet * room.Process(s);
}

}  // namespace synth
