#pragma once
// The unchanging part of a game frame kept from frame to frame, for the software renderer.
//
// There a drawn frame of a full field is mostly per-pixel blending (hundreds of overlapping
// objects over the background tiles, then the HUD's see-through bars), yet from one frame to the
// next little of it changes while the camera stands still: the clock's text, a counter. So once
// a frame's field (its world sprites) is the same as on the last frame and only a few of the
// commands after it changed, every other command is drawn once, in order, into a texture of the
// output's size, and from then on each frame copies that texture (no blending) and draws just the
// changing commands over it. That looks exactly like drawing everything in order as long as no
// later command overlaps a changing one, which is checked on every frame against the commands'
// pixel bounds.
//
// We draw the layer's pixels ourselves (SdlCanvas: the renderer's own pixels, by a faster blend),
// so a frame whose field changes (a pan, a find) is drawn into the layer too, just not kept: its
// leading commands that we can draw (the field's ready copies and the HUD's panels, texts and
// icons), then the renderer copies it and draws the rest. Sizes that change every frame (a zoom)
// have no ready copies yet: such frames are drawn directly.
//
// A layer drawn while some of its commands were drawn in a way later frames will not repeat (a
// panel before its texture was made) is drawn again on the next frame. The texture is freed once
// the layer has not been used for a while (menus have no field); outputs larger than a big
// phone's screen do without it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlFrameLayer {
public:
    // What a frame does.
    enum class Plan {
        Direct,  // the field changed: drawn into the layer (not kept) or directly
        Draw,    // draw every command but Over() into the layer, copy it, then draw Over()
        Copy,    // copy the layer (it holds every command but Over()), then draw Over()
    };
    // Pixels a command may touch: [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
        bool Meets(const Box& o) const {
            return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };

    explicit SdlFrameLayer(SDL_Renderer* renderer) : renderer(renderer) {}
    ~SdlFrameLayer();
    SdlFrameLayer(const SdlFrameLayer&) = delete;
    SdlFrameLayer& operator=(const SdlFrameLayer&) = delete;

    // True when two commands draw the same pixels.
    static bool SameCommand(const DrawCommand& a, const DrawCommand& b);

    // Decides what this frame does with `list` on a w x h output (boxes: each command's pixels),
    // and remembers the list for the next frame's decision.
    Plan Decide(const DrawList& list, const std::vector<Box>& boxes, int w, int h);
    // The commands drawn over the layer, in order (after Draw or Copy).
    const std::vector<size_t>& Over() const { return over; }
    bool IsOver(size_t i) const { return i < overMask.size() && overMask[i]; }
    // The layer's texture (w x h, made on first use) in the output's pixel format, so it is drawn
    // exactly as the output would be; a streaming one, whose pixels SdlCanvas draws. nullptr when
    // it cannot be made.
    SDL_Texture* Texture(uint32_t format);
    // After drawing into the layer the commands before upTo (all but Over() when the plan was
    // Draw): settled, whether each was drawn as later frames would draw it. The layer is kept
    // for the next frames after a settled Draw.
    void Drawn(Plan plan, bool settled, size_t upTo);
    // The commands the layer holds are those before this one, but Over().
    size_t HeldUpTo() const { return heldUpTo; }
    // Turns this frame's Copy into a Draw (the layer can now hold more commands).
    Plan Regrow() {
        --copies;
        holds = false;
        return Plan::Draw;
    }
    // Call once a drawn frame, after drawing; frees the texture after a while unused.
    void EndFrame();

    bool Held() const { return texture != nullptr; }
    int Draws() const { return draws; }    // times the layer was drawn to be kept
    int Composed() const { return composed; }  // frames that drew into the layer (kept or not)
    int Copies() const { return copies; }  // frames that copied it without drawing it

    // At most this many changing commands are drawn over the layer.
    static constexpr size_t MAX_OVER = 8;

private:
    // True when no command after one of `set` (and not in it) meets its box.
    bool Free(const std::vector<size_t>& set, const std::vector<Box>& boxes) const;
    void SetOver(const std::vector<size_t>& set, size_t commands);
    void Forget();

    SDL_Renderer* renderer;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;                   // the texture's (and the output's) size
    uint32_t format = 0;                // the texture's pixel format
    std::vector<DrawCommand> commands;  // the last frame's
    Color clearColor;
    bool haveCommands = false;  // commands hold the last frame's
    bool holds = false;         // the texture holds every command before heldUpTo but `over`, drawn settled
    bool failed = false;        // no texture could be made: logged once, drawn directly
    bool usedThisFrame = false;
    std::vector<size_t> over, changed;
    std::vector<char> overMask;
    int64_t unusedFrames = 0;
    int draws = 0;
    int composed = 0;
    size_t heldUpTo = 0;
    int copies = 0;
};

}  // namespace engine
