#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlPngWriter.h"

namespace engine {
namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }

// A command that writes no pixel: see-through, and no outline either for a panel.
bool Invisible(const DrawCommand& c) {
    return c.color.a <= 0 && (c.kind != DrawCommand::Kind::Panel || c.outlineColor.a <= 0);
}

bool SameList(const DrawList& a, const DrawList& b) {
    if (!(a.clearColor == b.clearColor) || a.commands.size() != b.commands.size()) return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (!SdlFrameLayer::SameCommand(a.commands[i], b.commands[i])) return false;
    return true;
}

// True when the rectangles together cover every pixel of a w x h output (a sweep over the bands
// between their top and bottom edges).
bool Covers(const std::vector<SDL_Rect>& rects, int w, int h) {
    std::vector<int> edges = {0, h};
    for (const SDL_Rect& r : rects)
        for (int e : {r.y, r.y + r.h})
            if (e > 0 && e < h) edges.push_back(e);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (size_t b = 0; b + 1 < edges.size(); ++b) {
        spans.clear();
        for (const SDL_Rect& r : rects)
            if (r.y <= edges[b] && r.y + r.h >= edges[b + 1]) spans.emplace_back(r.x, r.x + r.w);
        std::sort(spans.begin(), spans.end());
        int reached = 0;
        for (const auto& [from, to] : spans) {
            if (from > reached) break;
            reached = std::max(reached, to);
        }
        if (reached < w) return false;
    }
    return true;
}

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && std::string(info.name) == "software";
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, const Resources& resources, Prescale prescale)
    : renderer(r),
      prescaled(prescale == Prescale::Always || (prescale == Prescale::Auto && IsSoftware(r))),
      textures(r, resources, prescaled, !prescaled),
      sprites(prescaled ? std::make_unique<SdlSpriteCache>(r, textures) : nullptr),
      texts(r, resources, prescaled),
      panels(r, prescaled),
      layer(prescaled ? std::make_unique<SdlFrameLayer>(r) : nullptr),
      stretches(r) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Render(Engine& engine) {
    BuildDrawList(engine, frameList);  // over last-but-one frame's commands, reusing their storage
    texts.EndFrame();
    if (!invalid && hasDrawn && SameList(frameList, drawnList)) {
        ++stats.framesSkipped;
        return;
    }
    std::swap(frameList, drawnList);
    Draw(drawnList);
    invalid = false;
}

void SdlRenderer::SetClip(const DrawCommand& c) {
    if (c.clipped) {
        const SDL_Rect r{static_cast<int>(std::floor(c.clip.x)), static_cast<int>(std::floor(c.clip.y)),
                         static_cast<int>(std::ceil(c.clip.w)), static_cast<int>(std::ceil(c.clip.h))};
        SDL_RenderSetClipRect(renderer, &r);
        clipOn = true;
    } else if (clipOn) {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
    }
}

bool SdlRenderer::DrawSprite(const DrawCommand& c, SdlCanvas* canvas) {
    const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    if (sprites)
        if (const auto ready = sprites->Find(c)) {
            SDL_SetTextureColorMod(ready->texture, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
            SDL_SetTextureAlphaMod(ready->texture, Byte(c.color.a));
            // An opaque picture at full alpha (the field's background tiles) needs no blending: a
            // copy, several times cheaper per pixel on the software renderer.
            SDL_SetTextureBlendMode(ready->texture,
                                    ready->opaque && Byte(c.color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_Rect at{ready->x, ready->y, ready->w, ready->h};
            if (canvas)
                canvas->Copy(ready->texture, at, ready->runs);
            else
                SDL_RenderCopy(renderer, ready->texture, nullptr, &at);
            return true;
        }
    const bool settled = !sprites || !sprites->CanBeReady(c);
    const SdlTextureCache::Picture picture = textures.Get(c.picture);
    SDL_Texture* tex = picture.texture;
    if (!tex) {
        // Missing pictures show as magenta so they are noticed (the cache logged the name once).
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, Byte(c.color.a));
        SDL_RenderFillRectF(renderer, &dst);
        return settled;
    }
    SDL_SetTextureColorMod(tex, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
    SDL_SetTextureAlphaMod(tex, Byte(c.color.a));
    // The part of the picture drawn; a picture in an atlas page is always a part of it.
    SDL_Rect src = picture.area;
    const SDL_Rect* part = picture.shared ? &src : nullptr;
    if (!(c.uv == Rect{0, 0, 1, 1})) {
        const int w = picture.area.w, h = picture.area.h;
        src = {picture.area.x + static_cast<int>(std::lround(c.uv.x * w)), picture.area.y + static_cast<int>(std::lround(c.uv.y * h)),
               static_cast<int>(std::lround(c.uv.w * w)), static_cast<int>(std::lround(c.uv.h * h))};
        if (src.w <= 0 || src.h <= 0) return settled;
        part = &src;
    }
    if (c.rotation == 0 && !c.flipX) {
        int w = 0, h = 0;
        if (prescaled) OutputSize(w, h);
        // A background stretched past the edges: SDL would stretch all of it into a scratch.
        if (prescaled && !part && stretches.Draw(c, tex, textures, w, h)) return settled;
        SDL_RenderCopyF(renderer, tex, part, &dst);
    } else
        SDL_RenderCopyExF(renderer, tex, part, &dst, c.rotation, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return settled;
}

bool SdlRenderer::CoveredByOpaqueSprites(const DrawList& list) {
    // Only the sprites drawn before anything blends count, and only ready opaque copies (the
    // field's background tiles) are known to write every pixel they cover.
    if (!sprites) return false;
    int w = 0, h = 0;
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    coverRects.clear();
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Sprite || c.clipped || Byte(c.color.a) != 255) break;
        const auto ready = sprites->Peek(c);
        if (!ready || !ready->opaque) break;
        coverRects.push_back({ready->x, ready->y, ready->w, ready->h});
    }
    return !coverRects.empty() && Covers(coverRects, w, h);
}

void SdlRenderer::OutputSize(int& w, int& h) const {
    w = h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer, &w, &h);
}

void SdlRenderer::ClearUnlessCovered(const DrawList& list, SdlCanvas* canvas) {
    if (CoveredByOpaqueSprites(list)) {
        ++stats.clearsSkipped;
        return;
    }
    if (canvas) {
        canvas->Clear(Byte(list.clearColor.r), Byte(list.clearColor.g), Byte(list.clearColor.b), 255);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Byte(list.clearColor.r), Byte(list.clearColor.g), Byte(list.clearColor.b), 255);
    SDL_RenderClear(renderer);
}

void SdlRenderer::MeasureBoxes(const DrawList& list) {
    // Generous by a pixel or two: resampled copies are centred on their rectangle and rounded.
    constexpr int PAD = 2;
    boxes.resize(list.commands.size());
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        SdlFrameLayer::Box& b = boxes[i];
        b = {};
        if (Invisible(c)) continue;
        Rect r = c.kind == DrawCommand::Kind::Text ? texts.Placed(c) : c.kind == DrawCommand::Kind::Panel ? SdlPanelPainter::Placed(c) : c.dst;
        if (c.kind == DrawCommand::Kind::Sprite && c.rotation != 0) {
            const float rad = c.rotation * DEG2RAD, cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
            const float w = r.w * cs + r.h * sn, h = r.w * sn + r.h * cs;
            r = {r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h};
        }
        if (r.w <= 0 || r.h <= 0) continue;
        b = {static_cast<int>(std::floor(r.x)) - PAD, static_cast<int>(std::floor(r.y)) - PAD,
             static_cast<int>(std::ceil(r.x + r.w)) + PAD, static_cast<int>(std::ceil(r.y + r.h)) + PAD};
        if (c.clipped) {
            b.x0 = std::max(b.x0, static_cast<int>(std::floor(c.clip.x)));
            b.y0 = std::max(b.y0, static_cast<int>(std::floor(c.clip.y)));
            b.x1 = std::min(b.x1, static_cast<int>(std::floor(c.clip.x)) + static_cast<int>(std::ceil(c.clip.w)));
            b.y1 = std::min(b.y1, static_cast<int>(std::floor(c.clip.y)) + static_cast<int>(std::ceil(c.clip.h)));
        }
    }
}

bool SdlRenderer::DrawCommandOf(const DrawCommand& c, SdlCanvas* canvas) {
    if (Invisible(c)) return true;
    if (canvas)
        SetCanvasClip(c, *canvas);
    else
        SetClip(c);
    switch (c.kind) {
        case DrawCommand::Kind::Sprite: return DrawSprite(c, canvas);
        case DrawCommand::Kind::Panel: return panels.Draw(c, canvas);
        case DrawCommand::Kind::Text: texts.Draw(c, canvas); return true;
    }
    return true;
}

void SdlRenderer::SetCanvasClip(const DrawCommand& c, SdlCanvas& canvas) {
    if (!c.clipped) {
        canvas.SetClip(nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(c.clip.x)), static_cast<int>(std::floor(c.clip.y)),
                     static_cast<int>(std::ceil(c.clip.w)), static_cast<int>(std::ceil(c.clip.h))};
    canvas.SetClip(&r);
}

bool SdlRenderer::CanDrawOnCanvas(const DrawCommand& c) {
    if (Invisible(c)) return true;
    switch (c.kind) {
        case DrawCommand::Kind::Sprite: {
            if (!sprites) return false;
            const auto ready = sprites->Find(c);  // made now when it is due, as drawing would
            return ready && SdlCanvas::CanCopy(ready->texture, {ready->x, ready->y, ready->w, ready->h});
        }
        case DrawCommand::Kind::Panel: return panels.CanDrawOn(c);
        case DrawCommand::Kind::Text: return texts.CanDrawOn(c);
    }
    return false;
}

bool SdlRenderer::DrawLayered(const DrawList& list) {
    if (!layer || list.worldSprites <= 0) {
        if (layer) layer->Decide(list, boxes, 0, 0);  // no field: nothing to keep
        return false;
    }
    int w = 0, h = 0;
    OutputSize(w, h);
    MeasureBoxes(list);
    SdlFrameLayer::Plan plan = layer->Decide(list, boxes, w, h);
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    else if (SDL_Window* window = SDL_RenderGetWindow(renderer))
        format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
    SDL_Texture* texture = layer->Texture(format);
    if (!texture) return false;
    const size_t n = list.commands.size();
    size_t upTo = n;  // commands from here on are drawn over the layer, in order
    // A layer that stopped short at a command we could not draw then (a panel before its texture
    // was made) is drawn again once we can.
    const size_t held = layer->HeldUpTo();
    if (plan == SdlFrameLayer::Plan::Copy && held < n && !layer->IsOver(held) && CanDrawOnCanvas(list.commands[held]))
        plan = layer->Regrow();
    if (plan == SdlFrameLayer::Plan::Copy) {
        upTo = layer->HeldUpTo();
        // Kept as if drawn, so a frame that draws them again finds them ready.
        for (size_t i = 0; i < upTo && i < n; ++i) {
            if (layer->IsOver(i)) continue;
            const DrawCommand& c = list.commands[i];
            switch (c.kind) {
                case DrawCommand::Kind::Sprite: sprites->Touch(c); break;
                case DrawCommand::Kind::Panel: panels.Touch(c); break;
                case DrawCommand::Kind::Text: break;  // measuring it marked it used
            }
        }
    } else {
        // The leading commands we can draw ourselves go into the layer (all but the changing
        // ones when it is to be kept); the first one we cannot, and all after it, are drawn
        // over it by the renderer.
        const bool keep = plan == SdlFrameLayer::Plan::Draw;
        for (size_t i = 0; i < n && upTo == n; ++i)
            if (!(keep && layer->IsOver(i)) && !CanDrawOnCanvas(list.commands[i])) upTo = i;
        // A layer to keep holds the whole field. A moving one is worth its copy once it holds at
        // least half the field: a found object's flight or an object just come into view has no
        // ready copy yet, and the renderer draws it and what follows it over the copy.
        const size_t field = static_cast<size_t>(list.worldSprites);
        if ((keep ? upTo < field : upTo * 2 < field) || !canvas.Begin(texture)) return false;
        ClearUnlessCovered(list, &canvas);
        bool settled = true;
        for (size_t i = 0; i < upTo; ++i)
            if (!(keep && layer->IsOver(i))) settled = DrawCommandOf(list.commands[i], &canvas) && settled;
        canvas.End();
        layer->Drawn(plan, settled, upTo);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    clipOn = false;
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    if (plan != SdlFrameLayer::Plan::Direct)
        for (size_t i : layer->Over())
            if (i < upTo) DrawCommandOf(list.commands[i]);
    for (size_t i = upTo; i < n; ++i) DrawCommandOf(list.commands[i]);
    return true;
}

void SdlRenderer::Draw(const DrawList& list) {
    // The pictures this frame meets for the first time, decoded together (a new scene's first
    // frame shows dozens).
    missing.clear();
    missingSides.clear();
    textures.ShareNewPictures(list.worldSprites > 0);
    for (const DrawCommand& c : list.commands)
        if (c.kind == DrawCommand::Kind::Sprite && !textures.Want(c.picture)) {
            missing.push_back(c.picture);
            missingSides.push_back(static_cast<int>(std::ceil(std::max(std::fabs(c.dst.w), std::fabs(c.dst.h)))));
        }
    if (!missing.empty()) textures.Prefetch(missing, missingSides);

    SDL_RenderSetClipRect(renderer, nullptr);
    clipOn = false;
    if (!DrawLayered(list)) {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipOn = false;
        ClearUnlessCovered(list);
        for (const DrawCommand& c : list.commands) DrawCommandOf(c);
    }
    if (clipOn) SDL_RenderSetClipRect(renderer, nullptr);
    clipOn = false;
    if (sprites) sprites->EndFrame();
    if (layer) layer->EndFrame();
    stretches.EndFrame();
    textures.EndFrame();
    panels.EndFrame();
    hasDrawn = true;
    needsPresent = true;
    ++stats.framesDrawn;
    stats.lastCommands = static_cast<int>(list.commands.size());
    stats.lastSprites = list.worldSprites;
}

void SdlRenderer::Present() {
    if (!needsPresent) return;
    needsPresent = false;
    if (SDL_GetRenderTarget(renderer)) {
        // Offscreen the frame stays in the target; SDL batches draw calls until a present, so
        // run them now (else the queue would grow by a frame's worth every frame).
        SDL_RenderFlush(renderer);
        return;
    }
    SDL_RenderPresent(renderer);
}

Vec2 SdlRenderer::MeasureText(const std::string& text, float fontSize, bool bold, float wrapWidth) {
    return texts.Measure(text, fontSize, bold, wrapWidth);
}

bool SdlRenderer::Screenshot(const std::string& file) {
    // After a present the back buffer's content is undefined: draw the shown frame again.
    if (!needsPresent && !SDL_GetRenderTarget(renderer)) Draw(drawnList);
    int w = 0, h = 0;
    OutputSize(w, h);
    if (w <= 0 || h <= 0) {
        Log::Error("SdlRenderer: screenshot '" + file + "': nothing to read");
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        Log::Error("SdlRenderer: screenshot '" + file + "': " + SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) {
        Log::Error("SdlRenderer: screenshot '" + file + "': cannot read pixels: " + SDL_GetError());
    } else {
        // The frame is opaque: the clear colour was written without blending.
        const std::string error = SdlPngWriter::Write(shot, file);
        ok = error.empty();
        if (!ok) Log::Error("SdlRenderer: screenshot '" + file + "' cannot be written: " + error);
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
