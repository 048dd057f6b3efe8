/*
 * Picks each frame between copying the kept layer, redrawing it or drawing without it, by
 * comparing the new command list with the last one. Decide comes first and settles the plan and
 * the over set. Texture then gives the layer to draw into, Drawn records whether its content may
 * be reused, and EndFrame closes the frame's count. A Copy needs holds to be set, and Forget
 * clears it along with the texture.
 */
#include "engine/backend/sdl/software/SdlFrameLayer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// About two seconds of drawn frames: a pan keeps the texture for when it stops.
constexpr int64_t FREE_AFTER_FRAMES = 120;
// Outputs larger than a 1440 x 2560 phone screen (15 MB a layer) are drawn directly: the layer
// would hold as much memory again as the frame itself.
constexpr int64_t MAX_PIXELS = 1440 * 2560;

bool Contains(const std::vector<size_t>& set, size_t i) { return std::find(set.begin(), set.end(), i) != set.end(); }

}  // namespace

SdlFrameLayer::~SdlFrameLayer() { Forget(); }

void SdlFrameLayer::Forget() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    holds = false;
}

bool SdlFrameLayer::SameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.dst == b.dst && a.color == b.color && a.picture == b.picture &&
           a.rotation == b.rotation && a.flipX == b.flipX && a.cornerRadius == b.cornerRadius &&
           a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth && a.text == b.text &&
           a.fontSize == b.fontSize && a.bold == b.bold && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.wrap == b.wrap && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip) && a.uv == b.uv;
}

bool SdlFrameLayer::Free(const std::vector<size_t>& set, const std::vector<Box>& boxes) const {
    // With set {3}, a later command 5 that meets box 3 gives false: 5 would be in the layer and 3
    // drawn on top of it, the wrong way round. Members of the set may overlap each other, since
    // they are drawn over the layer in list order.
    for (size_t d : set)
        for (size_t m = d + 1; m < boxes.size(); ++m)
            if (!Contains(set, m) && boxes[d].Meets(boxes[m])) return false;
    return true;
}

void SdlFrameLayer::SetOver(const std::vector<size_t>& set, size_t count) {
    over = set;
    overMask.assign(count, 0);
    for (size_t i : over) overMask[i] = 1;
}

SdlFrameLayer::Plan SdlFrameLayer::Decide(const DrawList& list, const std::vector<Box>& boxes, int width, int height) {
    usedThisFrame = false;
    const size_t n = list.commands.size();
    const size_t field = std::min(n, static_cast<size_t>(std::max(list.worldSprites, 0)));
    if (field == 0 || width <= 0 || height <= 0 || int64_t(width) * height > MAX_PIXELS || boxes.size() != n) {
        // The list is not remembered here, so the next frame with a field has nothing to compare
        // with and is Direct too.
        haveCommands = false;
        holds = false;
        return Plan::Direct;
    }
    if (width != w || height != h) {
        Forget();
        w = width;
        h = height;
    }
    // What changed since the last frame: nothing of the field, and only a few commands after it.
    bool comparable = haveCommands && commands.size() == n && clearColor == list.clearColor;
    changed.clear();
    for (size_t i = 0; comparable && i < n; ++i) {
        if (SameCommand(commands[i], list.commands[i])) continue;
        // A change inside the field, or a ninth change after it, ends the comparison; the partly
        // filled changed list is then not used.
        if (i < field || changed.size() == MAX_OVER) comparable = false;
        changed.push_back(i);
    }
    if (!comparable) {
        // Copied over the last frame's, reusing their strings' storage.
        commands.assign(list.commands.begin(), list.commands.end());
        clearColor = list.clearColor;
        haveCommands = true;
        holds = false;
        return Plan::Direct;
    }
    for (size_t i : changed) commands[i] = list.commands[i];
    usedThisFrame = true;
    // True when nothing changed as well. With over {5, 7} and only 5 changed, the layer still
    // serves and both are drawn again.
    const bool within = std::all_of(changed.begin(), changed.end(), [&](size_t i) { return IsOver(i); });
    // The over set is checked again because a changed command may have moved or grown onto a later
    // one.
    if (holds && texture && within && overMask.size() == n && Free(over, boxes)) {
        ++copies;
        return Plan::Copy;
    }
    if (!Free(changed, boxes)) {
        holds = false;
        return Plan::Direct;
    }
    SetOver(changed, n);
    holds = false;
    return Plan::Draw;
}

SDL_Texture* SdlFrameLayer::Texture(uint32_t outputFormat) {
    if (texture && outputFormat != format) Forget();
    if (!texture && !failed && w > 0 && h > 0) {
        format = outputFormat;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) {
            failed = true;
            Log::Warning(std::string("SdlRenderer: no frame layer, drawing directly: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    // A Direct frame composed in the layer counts as use too, which keeps the texture through a
    // pan.
    usedThisFrame = texture != nullptr;
    return texture;
}

void SdlFrameLayer::Drawn(Plan plan, bool settled, size_t upTo) {
    // Drawing for a Direct plan overwrites the layer with content that is not kept, so holds must
    // drop then as well.
    holds = plan == Plan::Draw && settled;
    heldUpTo = upTo;
    ++composed;
    if (plan == Plan::Draw) ++draws;
}

void SdlFrameLayer::EndFrame() {
    unusedFrames = usedThisFrame ? 0 : unusedFrames + 1;
    usedThisFrame = false;
    if (texture && unusedFrames > FREE_AFTER_FRAMES) Forget();
}

}  // namespace engine
