#pragma once
// What the engine asks of a drawing backend. The SDL backend and the headless one implement it.
#include <string>

namespace engine {

class Engine;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the current frame: world sprites through the main camera, then the UI canvases.
    virtual void Render(Engine& engine) = 0;
    // Writes what the last frame drew to a PNG; false (and one error line) on failure.
    virtual bool Screenshot(const std::string& file) = 0;
};

}  // namespace engine
