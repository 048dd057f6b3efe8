#pragma once
// A line or block of UTF-8 text on a canvas, drawn in the game's font inside its rectangle.
#include <string>

#include "engine/DrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let pointers through to their button

    std::string text;       // UTF-8
    float fontSize = 40;    // canvas units (pixels = fontSize x canvas scale)
    bool bold = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;       // break lines at the rectangle's width
};

}  // namespace engine
