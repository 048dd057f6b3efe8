#pragma once
// What a frame draws, in order, in screen pixels with the TOP-LEFT origin (y down, as the
// backends draw). Built by the engine from the world sprites (culled to the main camera) and the
// UI canvases; consumed by a RenderBackend.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct DrawCommand {
    enum class Kind {
        Sprite,  // a picture: `picture` stretched to `dst`, rotated, tinted by `color`
        Panel,   // a filled rounded rectangle: `color`, `cornerRadius`
        Text,    // `text` in `fontSize` px inside `dst`, aligned, optionally wrapped
    };
    Kind kind = Kind::Sprite;
    Rect dst;                 // pixels, top-left origin: x, y is the top-left corner
    Color color = Color::White();
    std::string picture;      // resource path (Sprite)
    float rotation = 0;       // degrees clockwise on screen, about the centre of dst
    bool flipX = false;
    float cornerRadius = 0;   // pixels (Panel)
    Color outlineColor = Color::Clear();  // Panel border (alpha 0: none)
    float outlineWidth = 0;   // pixels
    std::string text;         // UTF-8 (Text)
    float fontSize = 16;      // pixels
    bool bold = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    bool clipped = false;     // when true, draw only inside `clip`
    Rect clip;                // pixels, top-left origin
    // The part of the picture drawn into `dst` (Sprite), as fractions of its size with the
    // top-left origin; the whole picture by default. Filled images crop through it.
    Rect uv{0, 0, 1, 1};
};

struct DrawList {
    Color clearColor = Color::Black();
    std::vector<DrawCommand> commands;
    int worldSprites = 0;  // how many of the commands are world sprites (after culling)
    void Clear() {
        commands.clear();
        worldSprites = 0;
    }
};

// Fills `out` with the current frame of `engine`: the clear colour of the main camera, the world
// sprites it sees (by sortingOrder, then creation order), then every root canvas by sortingOrder
// in hierarchy order. Existing commands are overwritten in place, so a list kept from frame to
// frame (without Clear()) reuses its strings' storage.
void BuildDrawList(Engine& engine, DrawList& out);

}  // namespace engine
