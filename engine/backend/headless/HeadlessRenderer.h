#pragma once
// The renderer of runs without a screen: builds each frame's draw list exactly as a real backend
// would (so culling and UI layout run), counts what it would draw, and draws no pixels.
#include <cstdint>
#include <string>

#include "engine/DrawList.h"
#include "engine/RenderBackend.h"

namespace engine {

class HeadlessRenderer : public RenderBackend {
public:
    void Render(Engine& engine) override;
    // There are no pixels to write: one error line saying so, and false.
    bool Screenshot(const std::string& file) override;

    int Frames() const { return frames; }                  // frames rendered
    int64_t Commands() const { return commands; }          // draw commands over all frames
    int64_t WorldSprites() const { return worldSprites; }  // world sprites over all frames
    const DrawList& LastFrame() const { return last; }     // what the latest frame would draw

private:
    DrawList last;
    int frames = 0;
    int64_t commands = 0;
    int64_t worldSprites = 0;
};

}  // namespace engine
