#include "engine/backend/sdl/SdlTextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/backend/sdl/software/SdlCanvas.h"

namespace engine {
namespace {

constexpr int64_t FORGET_AFTER_FRAMES = 300;  // ~5 s at 60 fps
// A font no text has been made in for a second is closed (reopening it costs a fraction of a ms).
constexpr int64_t CLOSE_FONT_AFTER_FRAMES = 60;
// Texts not drawn on the last frame hold at most a screen's worth of pixels divided by this.
constexpr int64_t IDLE_TEXT_SCREEN_PART = 2;
constexpr int MAX_PIXEL_SIZE = 512;
// More than any screen can show. SDL_ttf copies a wrapped text onto the stack and lays it out
// glyph by glyph on every call, so an unbounded text could overflow the stack or stall a frame.
constexpr size_t MAX_TEXT_BYTES = 4096;

// text cut to at most MAX_TEXT_BYTES, never inside a UTF-8 character.
std::string Bounded(const std::string& text) {
    if (text.size() <= MAX_TEXT_BYTES) return text;
    size_t end = MAX_TEXT_BYTES;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

const char* FontPath(bool bold) { return bold ? "fonts/DejaVuSans-Bold" : "fonts/DejaVuSans"; }

int PixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, MAX_PIXEL_SIZE); }

}  // namespace

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* r, const Resources& res, bool readable)
    : renderer(r), resources(res), readable(readable) {}

bool SdlTextRenderer::Started() {
    // At the first font, not at construction: a renderer that draws no text needs no TTF_Init.
    // TTF_Init counts its callers, so several renderers (tests, benches) can share the library.
    if (ttfTried) return ttfStarted;
    ttfTried = true;
    ttfStarted = TTF_Init() == 0;
    if (!ttfStarted) Log::Error(std::string("SdlTextRenderer: TTF_Init failed: ") + TTF_GetError());
    return ttfStarted;
}

SdlTextRenderer::~SdlTextRenderer() {
    for (auto& [key, e] : texts)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfStarted) TTF_Quit();
}

void SdlTextRenderer::SetHinted(bool on) {
    hinted = on;
    for (auto& [bold, open] : fonts)
        if (open.font) TTF_SetFontHinting(open.font, on ? TTF_HINTING_NORMAL : TTF_HINTING_NONE);
}

TTF_Font* SdlTextRenderer::Font(int pixelSize, bool bold) {
    // One open font per weight, set to each size as it is needed: opening parses the font file
    // anew, and a popup's tween asks for a new size every frame.
    if (auto it = fonts.find(bold); it != fonts.end()) {
        OpenFont& open = it->second;
        open.lastUsed = frame;
        if (open.font && open.size != pixelSize) {
            if (TTF_SetFontSize(open.font, pixelSize) != 0) {
                Log::Error("SdlTextRenderer: font '" + std::string(FontPath(bold)) + "' at " + std::to_string(pixelSize) +
                           " px: " + TTF_GetError());
                return nullptr;
            }
            open.size = pixelSize;
        }
        return open.font;
    }
    OpenFont& open = fonts[bold];
    open.lastUsed = frame;
    open.size = pixelSize;
    TTF_Font*& slot = open.font;
    if (!Started()) return slot = nullptr;
    const auto file = resources.Resolve(FontPath(bold));
    if (!file) {
        if (!fontErrorLogged[bold]) Log::Error(std::string("SdlTextRenderer: font '") + FontPath(bold) + "' not found");
        fontErrorLogged[bold] = true;
        return slot = nullptr;
    }
    slot = TTF_OpenFont(file->c_str(), pixelSize);
    if (slot && !hinted) TTF_SetFontHinting(slot, TTF_HINTING_NONE);
    if (!slot && !fontErrorLogged[bold]) {
        Log::Error("SdlTextRenderer: font '" + *file + "' cannot be opened: " + TTF_GetError());
        fontErrorLogged[bold] = true;
    }
    return slot;
}

SdlTextRenderer::Entry* SdlTextRenderer::Get(const std::string& whole, float fontSize, bool bold, float wrapWidth,
                                             HAlign align) {
    const std::string text = Bounded(whole);
    const int size = PixelSize(fontSize);
    const int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth)) : 0;
    const bool multiline = wrap > 0 || text.find('\n') != std::string::npos;
    Key key{text, size, bold, wrap, multiline ? static_cast<int>(align) : 0};
    if (auto it = texts.find(key); it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = Font(size, bold);
    if (!font) return nullptr;
    Entry& e = texts[key];
    e.lastUsed = frame;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (multiline) {
        TTF_SetFontWrappedAlign(font, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (!surface) {
        Log::Error("SdlTextRenderer: cannot render text '" + text.substr(0, 40) + "': " + TTF_GetError());
        return &e;
    }
    e.texture = SdlCanvas::TextureOf(renderer, surface, readable);
    e.width = surface->w;
    e.height = surface->h;
    SDL_FreeSurface(surface);
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        pixelsHeld += int64_t(e.width) * e.height;
    }
    ++rendered;
    return &e;
}

Vec2 SdlTextRenderer::Measure(const std::string& text, float fontSize, bool bold, float wrapWidth, HAlign align) {
    if (text.empty()) return {0, 0};
    const Entry* e = Get(text, fontSize, bold, wrapWidth, align);
    if (!e) return {0, 0};
    return {static_cast<float>(e->width), static_cast<float>(e->height)};
}

const SdlTextRenderer::Entry* SdlTextRenderer::Place(const DrawCommand& c, Rect& at) {
    at = {};
    if (c.text.empty() || c.color.a <= 0) return nullptr;
    const Entry* e = Get(c.text, c.fontSize, c.bold, c.wrap ? c.dst.w : 0, c.hAlign);
    if (!e || !e->texture) return nullptr;
    float x = c.dst.x, y = c.dst.y;
    if (c.hAlign == HAlign::Center) x += (c.dst.w - e->width) / 2;
    if (c.hAlign == HAlign::Right) x += c.dst.w - e->width;
    if (c.vAlign == VAlign::Middle) y += (c.dst.h - e->height) / 2;
    if (c.vAlign == VAlign::Bottom) y += c.dst.h - e->height;
    // Whole pixels keep the glyphs as crisp as the rasteriser made them.
    at = {static_cast<float>(std::lround(x)), static_cast<float>(std::lround(y)), static_cast<float>(e->width),
          static_cast<float>(e->height)};
    return e;
}

Rect SdlTextRenderer::Placed(const DrawCommand& c) {
    Rect at;
    Place(c, at);
    return at;
}

bool SdlTextRenderer::CanDrawOn(const DrawCommand& c) {
    Rect at;
    const Entry* e = Place(c, at);
    return !e || SdlCanvas::CanCopy(e->texture, {static_cast<int>(at.x), static_cast<int>(at.y), e->width, e->height});
}

void SdlTextRenderer::Draw(const DrawCommand& c, SdlCanvas* canvas) {
    Rect at;
    const Entry* e = Place(c, at);
    if (!e) return;
    const SDL_Rect dst{static_cast<int>(at.x), static_cast<int>(at.y), e->width, e->height};
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    SDL_SetTextureColorMod(e->texture, byte(c.color.r), byte(c.color.g), byte(c.color.b));
    SDL_SetTextureAlphaMod(e->texture, byte(c.color.a));
    if (canvas)
        canvas->Copy(e->texture, dst);
    else
        SDL_RenderCopy(renderer, e->texture, nullptr, &dst);
}

void SdlTextRenderer::Forget(std::map<Key, Entry>::iterator it) {
    if (it->second.texture) {
        SDL_DestroyTexture(it->second.texture);
        pixelsHeld -= int64_t(it->second.width) * it->second.height;
    }
    texts.erase(it);
}

void SdlTextRenderer::KeepWithinBudget() {
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer, &w, &h);
    const int64_t budget = int64_t(w) * h / IDLE_TEXT_SCREEN_PART;
    if (pixelsHeld <= budget) return;
    int64_t idle = 0;
    std::vector<std::map<Key, Entry>::iterator> stale;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (it->second.lastUsed < frame - 1 && it->second.texture) {
            idle += int64_t(it->second.width) * it->second.height;
            stale.push_back(it);
        }
    if (idle <= budget) return;
    std::sort(stale.begin(), stale.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : stale) {
        if (idle <= budget) break;
        idle -= int64_t(it->second.width) * it->second.height;
        Forget(it);
    }
}

void SdlTextRenderer::EndFrame() {
    ++frame;
    // Called before the frame is drawn: what the last frame drew (or laid out) was used at frame - 1.
    KeepWithinBudget();
    if (frame % 60 != 0) return;
    for (auto it = texts.begin(); it != texts.end();) {
        auto next = std::next(it);
        if (frame - it->second.lastUsed > FORGET_AFTER_FRAMES) Forget(it);
        it = next;
    }
    for (auto it = fonts.begin(); it != fonts.end();) {
        if (it->second.font && frame - it->second.lastUsed > CLOSE_FONT_AFTER_FRAMES) {
            TTF_CloseFont(it->second.font);
            it = fonts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
