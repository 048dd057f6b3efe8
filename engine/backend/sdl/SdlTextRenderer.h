#pragma once
// Text through SDL2_ttf. A font is opened once per weight and set to each pixel size as needed;
// each distinct text is rendered once (white, anti-aliased) into a texture and tinted at draw
// time, so a colour change costs nothing. Textures unused for a few seconds of frames are dropped
// (timers and scores make new strings all the time); a font unused for a second is closed. A
// popup's opening tween makes a text at a new size every frame: texts not drawn on the last frame
// together hold at most half a screen's worth of pixels, the least recently used going first.
//
// Fonts: "fonts/DejaVuSans" and "fonts/DejaVuSans-Bold" from the asset roots. A missing font logs
// one error line naming it; texts in it are then not drawn.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/DrawList.h"
#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Resources;
class SdlCanvas;

class SdlTextRenderer {
public:
    // renderer and resources are not owned and must outlive this.
    // readable: textures the frame layer can read (SdlCanvas).
    SdlTextRenderer(SDL_Renderer* renderer, const Resources& resources, bool readable = false);
    ~SdlTextRenderer();
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    // Glyph outlines fitted to the pixel grid by the fonts' hinting programs (on unless told).
    // A browser page turns it off: at its pixel densities the difference does not show, and the
    // programs took a good part of the page's first frame.
    void SetHinted(bool on);

    // Draws a Text command: the text in its size and weight, wrapped to dst's width when `wrap`
    // (explicit newlines always break), aligned inside dst, tinted by its colour.
    void Draw(const DrawCommand& text, SdlCanvas* canvas = nullptr);
    // True when Draw can draw the text into a canvas.
    bool CanDrawOn(const DrawCommand& text);
    // Where Draw puts the text's pixels, in whole pixels (empty when it draws nothing). Marks the
    // text used this frame, as drawing it would.
    Rect Placed(const DrawCommand& text);

    // The size in pixels the text takes when drawn (wrapWidth > 0: wrapped to that many pixels).
    Vec2 Measure(const std::string& text, float fontSize, bool bold, float wrapWidth = 0, HAlign align = HAlign::Left);

    // Call once a frame: forgets texts unused for a while.
    void EndFrame();
    size_t CachedTexts() const { return texts.size(); }
    int Rendered() const { return rendered; }  // text textures made so far
    int64_t PixelsHeld() const { return pixelsHeld; }  // of the text textures
    size_t OpenFonts() const { return fonts.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: the text could not be rendered
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    // text, pixel size, bold, wrap width in pixels (0: none), line alignment of wrapped text
    using Key = std::tuple<std::string, int, bool, int, int>;

    struct OpenFont {
        TTF_Font* font = nullptr;  // nullptr: could not open
        int size = 0;              // the pixel size it is set to
        int64_t lastUsed = 0;
    };

    Entry* Get(const std::string& text, float fontSize, bool bold, float wrapWidth, HAlign align);
    // The text's entry and where its texture goes; nullptr when nothing is drawn.
    const Entry* Place(const DrawCommand& text, Rect& at);
    TTF_Font* Font(int pixelSize, bool bold);
    bool Started();  // starts SDL_ttf at the first call; true when it started
    // Drops the least recently used texts not drawn on the last frame until the rest fit.
    void KeepWithinBudget();
    void Forget(std::map<Key, Entry>::iterator it);

    SDL_Renderer* renderer;
    const Resources& resources;
    bool readable;
    bool ttfTried = false;
    bool ttfStarted = false;
    std::map<bool, OpenFont> fonts;  // by weight (bold)
    std::map<Key, Entry> texts;
    int64_t frame = 0;
    int64_t pixelsHeld = 0;
    int rendered = 0;
    bool fontErrorLogged[2] = {false, false};
    bool hinted = true;
};

}  // namespace engine
