#pragma once
// A small Schroeder room (four damped combs into two all-passes) that gives the music some air.
#include <cstddef>
#include <vector>

namespace synth {

class Wave;

class Reverb {
public:
    Reverb();
    /// One sample in, the wet signal out.
    float Process(float in);
    /// Mixes `wet` of the room into a looping clip. The clip is run through twice and the second
    /// pass kept, so the tail of the last bar already sounds under the first one.
    static void ApplyLooped(Wave& wave, float wet);

private:
    struct Line {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0;  // comb damping state
    };
    std::vector<Line> combs;
    std::vector<Line> allpasses;
};

}  // namespace synth
