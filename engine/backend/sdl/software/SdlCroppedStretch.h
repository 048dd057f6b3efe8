#pragma once
// Pictures stretched past the output's edges on the software renderer (a background made to cover
// the screen), drawn without SDL's scratch surface.
//
// There SDL stretches such a picture whole into a scratch surface of the stretched size (5 MB
// for the menu's background at 540 x 960, mapped and faulted in anew each time), then copies the
// part on screen. Here only that part is stretched, with the arithmetic of SDL's linear stretch
// (SDL_SoftStretchLinear: the same pixels), into a texture kept while the same command comes
// back frame after frame, and copied 1:1 with the picture's tint and blend mode, as SDL copies
// its scratch.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace engine {

class SdlTextureCache;

class SdlCroppedStretch {
public:
    // renderer is not owned; nothing is ever drawn here unless it is SDL's software renderer.
    explicit SdlCroppedStretch(SDL_Renderer* renderer);
    ~SdlCroppedStretch();
    SdlCroppedStretch(const SdlCroppedStretch&) = delete;
    SdlCroppedStretch& operator=(const SdlCroppedStretch&) = delete;

    // Draws a sprite command whose picture SDL would stretch through a scratch surface: the whole
    // picture (texture, its colour and alpha modulation already set; its ARGB8888 pixels from
    // pictures), not rotated, flipped or clipped, scaled, reaching past an edge of the
    // outputW x outputH output. False when the command is not such a one: draw it as usual.
    bool Draw(const DrawCommand& sprite, SDL_Texture* texture, SdlTextureCache& pictures, int outputW, int outputH);
    // Call once a frame, after drawing: lets go of the stretches the frame did not draw.
    void EndFrame();
    size_t Size() const { return kept.size(); }

    // The window (in the stretched picture's pixels) of picture stretched to w x h, exactly as
    // SDL_SoftStretchLinear stretches it, into out (window.w x window.h, outPitch bytes a row).
    // picture is 32 bits a pixel and at least 2 x 2. Exposed for tests.
    static void Stretch(const SDL_Surface* picture, int w, int h, const SDL_Rect& window, Uint32* out, int outPitch);

private:
    struct Kept {
        SDL_Texture* source = nullptr;  // the picture's texture it was made from
        std::string picture;
        SDL_Rect to{};                  // the stretched rectangle on the output
        int outputW = 0, outputH = 0;
        SDL_Rect window{};              // its part on the output
        SDL_Texture* texture = nullptr;
        bool used = false;              // drawn this frame
    };

    SDL_Renderer* renderer;
    bool software;
    std::vector<Kept> kept;
};

}  // namespace engine
