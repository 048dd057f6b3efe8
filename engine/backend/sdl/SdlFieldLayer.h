#pragma once
// The field's picture kept from frame to frame, for the software renderer.
//
// There a drawn frame of a full field is mostly the world sprites' per-pixel blending (hundreds of
// overlapping objects over the background tiles), yet the field does not change while the camera
// stands still: only the HUD above it does (the clock, the counters). So once the frame's leading
// world sprites are the same on two drawn frames in a row, they are drawn once into a texture of
// the output's size and that texture is copied (a plain copy, no blending) on every frame they
// stay the same; a pan, a find or a zoom changes them and the frames are drawn directly again
// until they settle. The copy holds exactly the pixels the direct drawing writes, so frames look
// the same either way.
//
// A layer drawn while some of its sprites had no ready copy yet (drawn scaled this once) is drawn
// again on the next frame, so it shows what a direct frame would then. The texture is freed once
// the layer has not been used for a while (menus have no field).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlFieldLayer {
public:
    // What a frame does with its leading world sprites.
    enum class Plan {
        Direct,  // draw them as usual (they changed since the last frame)
        Draw,    // draw them into the layer, then copy it
        Copy,    // copy the layer: it holds them already
    };

    explicit SdlFieldLayer(SDL_Renderer* renderer) : renderer(renderer) {}
    ~SdlFieldLayer();
    SdlFieldLayer(const SdlFieldLayer&) = delete;
    SdlFieldLayer& operator=(const SdlFieldLayer&) = delete;

    // How many of the list's commands the layer can stand for: its leading world sprites, up to
    // the first one drawn clipped.
    static size_t FieldCommands(const DrawList& list);
    // True when two commands draw the same pixels.
    static bool SameCommand(const DrawCommand& a, const DrawCommand& b);

    // Decides what this frame does with the list's first `count` commands (FieldCommands) on a
    // w x h output, and remembers them for the next frame's decision.
    Plan Decide(const DrawList& list, size_t count, int w, int h);
    // The layer's texture (w x h, made on first use); nullptr when it cannot be made.
    SDL_Texture* Texture();
    // After Plan::Draw: whether every sprite came from a ready copy (else drawn again next frame).
    void Drawn(bool complete);
    // The commands the layer holds (valid after Plan::Copy, and after Plan::Draw until the next
    // Decide).
    const std::vector<DrawCommand>& Commands() const { return commands; }
    // Call once a drawn frame, after drawing; frees the texture after a while unused.
    void EndFrame();

    bool Held() const { return texture != nullptr; }
    int Draws() const { return draws; }  // times the layer was drawn
    int Copies() const { return copies; }  // frames that copied it without drawing it

private:
    bool Same(const DrawList& list, size_t count) const;
    void Forget();

    SDL_Renderer* renderer;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;                   // the texture's (and the output's) size
    std::vector<DrawCommand> commands;  // the last frame's leading world sprites
    Color clearColor;
    bool failed = false;        // no texture could be made: logged once, drawn directly
    bool haveCommands = false;  // commands hold the last frame's
    bool holds = false;         // the texture holds `commands`, drawn from ready copies
    bool usedThisFrame = false;
    int64_t unusedFrames = 0;
    int draws = 0;
    int copies = 0;
};

}  // namespace engine
