/*
 * Chooses, frame by frame, whether the leading world sprites are drawn directly, drawn into a kept
 * texture or copied from it. Decide compares them with the remembered commands; on a Draw plan the
 * caller fetches Texture, fills it and reports through Drawn, and EndFrame closes the frame. The
 * holds flag links these steps: a Copy needs it, and a change of commands or size clears it.
 */
#include "engine/backend/sdl/SdlFieldLayer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// About two seconds of drawn frames: a pan keeps the texture for when it stops.
constexpr int64_t FREE_AFTER_FRAMES = 120;

}  // namespace

SdlFieldLayer::~SdlFieldLayer() { Forget(); }

void SdlFieldLayer::Forget() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    holds = false;
}

bool SdlFieldLayer::SameCommand(const DrawCommand& a, const DrawCommand& b) {
    // The clip rectangle counts just when the commands are clipped, so a leftover one on an
    // unclipped command does not force a redraw.
    return a.kind == b.kind && a.dst == b.dst && a.color == b.color && a.picture == b.picture &&
           a.rotation == b.rotation && a.flipX == b.flipX && a.cornerRadius == b.cornerRadius &&
           a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth && a.text == b.text &&
           a.fontSize == b.fontSize && a.bold == b.bold && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.wrap == b.wrap && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip) && a.uv == b.uv;
}

// Stops at the first unsuitable command instead of skipping it, because the layer must be an
// unbroken start of the drawing order: with five world sprites and the third clipped, the result
// is 2.
size_t SdlFieldLayer::FieldCommands(const DrawList& list) {
    const size_t world = std::min(list.commands.size(), static_cast<size_t>(std::max(list.worldSprites, 0)));
    size_t n = 0;
    while (n < world && list.commands[n].kind == DrawCommand::Kind::Sprite && !list.commands[n].clipped) ++n;
    return n;
}

bool SdlFieldLayer::Same(const DrawList& list, size_t count) const {
    if (!haveCommands || commands.size() != count || !(clearColor == list.clearColor)) return false;
    for (size_t i = 0; i < count; ++i)
        if (!SameCommand(commands[i], list.commands[i])) return false;
    return true;
}

// An unchanged field goes Direct on its first frame, Draw on the second and Copy from the third,
// provided Drawn reported it complete; until then it stays at Draw.
SdlFieldLayer::Plan SdlFieldLayer::Decide(const DrawList& list, size_t count, int width, int height) {
    usedThisFrame = false;
    if (count == 0 || width <= 0 || height <= 0) {
        haveCommands = false;
        holds = false;
        return Plan::Direct;
    }
    if (width != w || height != h) {
        Forget();
        w = width;
        h = height;
    }
    if (!Same(list, count)) {
        // Copied over the last frame's, reusing their strings' storage.
        commands.assign(list.commands.begin(), list.commands.begin() + static_cast<std::ptrdiff_t>(count));
        clearColor = list.clearColor;
        haveCommands = true;
        holds = false;
        return Plan::Direct;
    }
    usedThisFrame = true;
    if (holds && texture) {
        ++copies;
        return Plan::Copy;
    }
    return Plan::Draw;
}

SDL_Texture* SdlFieldLayer::Texture() {
    if (!texture && !failed && w > 0 && h > 0) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!texture) {
            // This is not reset, so a failed creation is neither retried nor logged on every
            // frame.
            failed = true;
            Log::Warning(std::string("SdlRenderer: no field layer, drawing directly: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

void SdlFieldLayer::Drawn(bool complete) {
    holds = complete;
    ++draws;
}

void SdlFieldLayer::EndFrame() {
    // A single used frame restarts the count; the texture goes on the 121st unused frame in a row.
    unusedFrames = usedThisFrame ? 0 : unusedFrames + 1;
    usedThisFrame = false;
    if (texture && unusedFrames > FREE_AFTER_FRAMES) Forget();
}

}  // namespace engine
