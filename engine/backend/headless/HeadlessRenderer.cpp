/*
 * Rebuilds one draw list every frame, so it holds just the latest frame, while the frame, command
 * and sprite counts keep adding up.
 */
#include "engine/backend/headless/HeadlessRenderer.h"

#include "engine/Log.h"

namespace engine {

void HeadlessRenderer::Render(Engine& engine) {
    last.Clear();
    BuildDrawList(engine, last);
    ++frames;
    commands += static_cast<int64_t>(last.commands.size());
    worldSprites += last.worldSprites;
}

bool HeadlessRenderer::Screenshot(const std::string& file) {
    Log::Error("HeadlessRenderer: draws no pixels, so no screenshot was written to '" + file + "'");
    return false;
}

}  // namespace engine
