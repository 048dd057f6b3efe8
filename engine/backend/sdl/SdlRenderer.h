#pragma once
// The SDL drawing backend: each frame it builds the engine's draw list and draws it with an
// SDL_Renderer — pictures through a texture cache (rotation, flip, colour and alpha), rounded
// panels, texts through SDL2_ttf, clip rectangles.
//
// A frame whose draw list equals the last drawn one is not drawn again (and not presented), so
// an idle screen costs almost nothing; Invalidate() forces the next frame (window exposed or
// resized). Draw() always draws.
//
// On the software renderer a game frame's unchanging commands are drawn once into a layer kept
// while they stay the same (SdlFrameLayer); each frame copies it and draws only what changed. A
// frame whose field moves is drawn into the layer by our own blend (SdlCanvas), then copied.
//
// When the renderer has a render target set (the headless offscreen target), frames stay in it
// and Present() only carries out SDL's queued draw calls; screenshots read the target.
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/RenderBackend.h"
#include "engine/backend/sdl/software/SdlCanvas.h"
#include "engine/backend/sdl/software/SdlCroppedStretch.h"
#include "engine/backend/sdl/software/SdlFrameLayer.h"
#include "engine/backend/sdl/software/SdlPanelPainter.h"
#include "engine/backend/sdl/software/SdlSpriteCache.h"
#include "engine/backend/sdl/SdlTextRenderer.h"
#include "engine/backend/sdl/SdlTextureCache.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

class Resources;

class SdlRenderer : public RenderBackend {
public:
    struct Stats {
        int framesDrawn = 0;    // frames actually drawn
        int framesSkipped = 0;  // frames equal to the last drawn one
        int lastCommands = 0;   // commands of the last drawn frame
        int lastSprites = 0;    // world sprites among them
        int clearsSkipped = 0;  // drawn frames whose opaque sprites covered every pixel
    };

    // Whether sprites are resampled once into ready textures (SdlSpriteCache) instead of being
    // scaled and rotated at every draw. Auto: on the software renderer only, where it pays.
    enum class Prescale { Auto, Always, Never };

    // renderer and resources are not owned and must outlive this.
    SdlRenderer(SDL_Renderer* renderer, const Resources& resources, Prescale prescale = Prescale::Auto);
    ~SdlRenderer() override;

    // Builds the frame's draw list and draws it unless it equals the last drawn one.
    void Render(Engine& engine) override;
    // Writes the last drawn frame to a PNG (pixels read back before presenting).
    bool Screenshot(const std::string& file) override;

    // Clears to the list's colour and draws every command, in order.
    void Draw(const DrawList& list);
    // Shows what Draw drew (nothing when there is nothing new). Offscreen it only carries out
    // the queued draw calls.
    void Present();
    // The next Render draws even if nothing changed.
    void Invalidate() { invalid = true; }

    // Text extent in pixels as it would be drawn (for layout).
    Vec2 MeasureText(const std::string& text, float fontSize, bool bold, float wrapWidth = 0);

    const Stats& GetStats() const { return stats; }
    SdlTextureCache& Textures() { return textures; }
    SdlSpriteCache* Sprites() { return sprites.get(); }
    SdlTextRenderer& Texts() { return texts; }
    const SdlPanelPainter& Panels() const { return panels; }
    const SdlFrameLayer* Layer() const { return layer.get(); }  // nullptr: not prescaling
    const SdlCroppedStretch& Stretches() const { return stretches; }
    SDL_Renderer* Raw() const { return renderer; }

private:
    // False when the sprite was drawn in a way the next frame would not repeat (scaled, as its
    // ready copy is not made yet).
    bool DrawSprite(const DrawCommand& c, SdlCanvas* canvas = nullptr);
    // Fills the output with the list's clear colour unless its leading opaque sprites write
    // every pixel anyway.
    void ClearUnlessCovered(const DrawList& list, SdlCanvas* canvas = nullptr);
    // True when the list's leading opaque sprites write every pixel, so no clear is needed.
    bool CoveredByOpaqueSprites(const DrawList& list);
    // Draws one command; false as DrawSprite (or a panel drawn before its texture is made).
    // With a canvas it is drawn there instead of through the renderer.
    bool DrawCommandOf(const DrawCommand& c, SdlCanvas* canvas = nullptr);
    // True when DrawCommandOf can draw the command into a canvas (a sprite's ready copy is made
    // now when it is due, as drawing it would).
    bool CanDrawOnCanvas(const DrawCommand& c);
    void SetCanvasClip(const DrawCommand& c, SdlCanvas& canvas);
    // Draws the frame through the layer; false when it must be drawn directly instead.
    bool DrawLayered(const DrawList& list);
    // The pixels each command of the list may touch (boxes).
    void MeasureBoxes(const DrawList& list);
    // The current target's size in pixels.
    void OutputSize(int& w, int& h) const;
    void SetClip(const DrawCommand& c);

    SDL_Renderer* renderer;
    bool prescaled;
    SdlTextureCache textures;
    std::unique_ptr<SdlSpriteCache> sprites;  // nullptr: not prescaling
    SdlTextRenderer texts;
    SdlPanelPainter panels;
    std::unique_ptr<SdlFrameLayer> layer;  // nullptr: not prescaling
    SdlCanvas canvas;                      // the layer's pixels while we draw them
    SdlCroppedStretch stretches;  // backgrounds stretched past the edges (software renderer)
    std::vector<SdlFrameLayer::Box> boxes;  // per frame
    DrawList frameList;  // built each frame
    DrawList drawnList;  // what the output holds now
    std::vector<std::string> missing;  // pictures not loaded yet, per frame
    std::vector<int> missingSides;     // the longer side each of them is drawn at, pixels
    std::vector<SDL_Rect> coverRects;  // per frame
    bool hasDrawn = false;
    bool invalid = true;
    bool needsPresent = false;
    bool clipOn = false;
    Stats stats;
};

}  // namespace engine
