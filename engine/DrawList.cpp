/*
 * Turns the scene and UI into a flat list of draw commands in paint order: world sprites sorted by
 * their order, then each canvas's graphics over them. BuildDrawList drives it: AddWorldSprites
 * culls and sorts, layout is brought up to date, and the UI walk passes nodes to AddImage or
 * AddText. All of them append through one Writer, which overwrites the previous list's entries and
 * trims the surplus when it is destroyed. Positions are worked out with y up, and TopLeft flips
 * them as they are stored.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

struct SpriteEntry {
    int order;
    uint32_t sequence;  // creation order among the sprites
    const SpriteRenderer* sprite;
    Rect bounds;        // world units
    float rotation;     // degrees clockwise on screen
    bool flip;
};

// Writes commands over the list's existing entries (keeping their strings' storage).
class Writer {
public:
    explicit Writer(DrawList& list) : list(list) {}
    // Entries past count are left over from a longer list, so the list is complete only once the
    // Writer is gone.
    ~Writer() { list.commands.resize(count); }

    // The returned reference holds only until the next call, which may grow the vector and move
    // its entries.
    DrawCommand& Next(DrawCommand::Kind kind) {
        if (count == list.commands.size()) list.commands.emplace_back();
        DrawCommand& c = list.commands[count++];
        // The strings are taken out before the reset and put back empty; assigning a fresh command
        // over them directly would lose the storage meant for reuse.
        std::string picture = std::move(c.picture);
        std::string text = std::move(c.text);
        c = DrawCommand{};
        picture.clear();
        text.clear();
        c.picture = std::move(picture);
        c.text = std::move(text);
        c.kind = kind;
        return c;
    }
    size_t Count() const { return count; }

private:
    DrawList& list;
    size_t count = 0;
};

// Degrees clockwise on screen for a rotation of zDegrees counter-clockwise about z, in (-180, 180].
float ScreenRotation(float zDegrees) {
    // fmod keeps the sign of its input, so one turn either way is enough to reach the range: 270
    // gives -270, then 90.
    float r = std::fmod(-zDegrees, 360.0f);
    if (r <= -180) r += 360;
    if (r > 180) r -= 360;
    return r;
}

// The smallest upright rectangle around r turned about its centre: 4 x 2 at 90 degrees gives 2 x
// 4. The absolute values make the direction of the turn irrelevant.
Rect RotatedBounds(const Rect& r, float degrees) {
    const float a = degrees * DEG2RAD;
    const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const float w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    const Vec2 centre = r.Center();
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

// Bottom-left pixels to the list's top-left pixels.
Rect TopLeft(const Rect& r, float screenHeight) { return {r.x, screenHeight - (r.y + r.h), r.w, r.h}; }

void AddWorldSprites(Engine& engine, Writer& out, DrawList& list) {
    Camera* camera = engine.MainCamera();
    if (!camera) return;
    // Kept between calls for its storage only; the pointers in it are not valid beyond the call
    // that filled them.
    thread_local std::vector<SpriteEntry> sprites;
    sprites.clear();
    const Rect view = camera->ViewRect();
    uint32_t sequence = 0;
    for (const auto& owned : engine.Objects()) {
        const SceneObject& o = *owned;
        if (o.DestroyPending()) continue;
        for (const auto& c : o.Components()) {
            const Component& component = *c;
            if (typeid(component) != typeid(SpriteRenderer)) continue;  // the class is final
            const auto* sprite = static_cast<const SpriteRenderer*>(c.get());
            if (!sprite->IsActiveAndEnabled()) continue;
            const Rect bounds = sprite->WorldBounds();
            const Quat q = o.transform().Rotation();
            float rotation = 0;
            // With x and y zero, the half angle comes straight from z and w, without the Euler
            // conversion: z = w = 0.707 is 90 degrees, stored as -90.
            if (q.x == 0 && q.y == 0) {
                if (q.z != 0) rotation = ScreenRotation(2 * std::atan2(q.z, q.w) * RAD2DEG);  // about z only
            } else {
                rotation = ScreenRotation(q.EulerAngles().z);
            }
            const Rect cull = rotation != 0 ? RotatedBounds(bounds, rotation) : bounds;
            if (!cull.Overlaps(view)) continue;
            const bool mirrored = o.transform().LossyScale().x < 0;
            // A negative x scale mirrors the picture too, so it and flipX cancel out when both are
            // set.
            sprites.push_back({sprite->sortingOrder, sequence++, sprite, bounds, rotation, sprite->flipX != mirrored});
        }
    }
    // std::sort is not stable; the sequence settles ties so that sprites of equal order keep their
    // object order from frame to frame.
    std::sort(sprites.begin(), sprites.end(), [](const SpriteEntry& a, const SpriteEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    const float ppu = camera->PixelsPerUnit();
    const Vec3 eye = camera->transform().Position();
    const float halfW = static_cast<float>(engine.ScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(engine.ScreenHeight()) * 0.5f;
    const float screenH = static_cast<float>(engine.ScreenHeight());
    for (const SpriteEntry& e : sprites) {
        DrawCommand& c = out.Next(DrawCommand::Kind::Sprite);
        // The same mapping as Camera::WorldToScreenPoint, with the scale and camera position read
        // once for the whole loop.
        const Rect px{(e.bounds.x - eye.x) * ppu + halfW, (e.bounds.y - eye.y) * ppu + halfH, e.bounds.w * ppu, e.bounds.h * ppu};
        c.dst = TopLeft(px, screenH);
        c.color = e.sprite->color;
        c.picture.assign(e.sprite->picture);
        c.rotation = e.rotation;
        c.flipX = e.flip;
    }
    // The sprites are written first, so this count is also the index of the first UI command.
    list.worldSprites = static_cast<int>(sprites.size());
}

void AddImage(const uiwalk::Node& n, const Image& image, Color color, float screenH, Writer& out) {
    Rect r = n.frame.px;
    Rect uv{0, 0, 1, 1};
    const bool panel = image.picture.empty();
    const Color outline{image.outlineColor.r, image.outlineColor.g, image.outlineColor.b, image.outlineColor.a * n.alpha};
    // A panel with a transparent fill still draws while its outline shows; a picture does not.
    if (color.a <= 0 && (!panel || outline.a <= 0 || image.outlineWidth <= 0)) return;
    if (!panel && image.preserveAspect) {
        const Vec2 size = image.PictureSize();
        if (size.x > 0 && size.y > 0) {
            // The smaller ratio fits the whole picture in the frame, and the pivot shares out the
            // spare room: 100 x 50 in a 200 x 200 frame gets k = 2, so 200 x 100, with 50 above
            // and below at pivot y 0.5.
            const float k = std::min(r.w / size.x, r.h / size.y);
            const float w = size.x * k, h = size.y * k;
            const Vec2 pivot = image.rectTransform().pivot;
            r = {r.x + (r.w - w) * pivot.x, r.y + (r.h - h) * pivot.y, w, h};
        }
    }
    // Frame and uv shrink by the same share, so the picture is cropped, not squeezed. Horizontal
    // 0.25 from origin 1 in a frame 200 wide: x moves by 150, the width is 50, and uv runs from
    // 0.75 to 1.
    if (image.type == Image::Type::Filled) {
        const float f = Clamp01(image.fillAmount);
        if (f <= 0) return;
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            if (image.fillOrigin == 1) {
                r.x += r.w * (1 - f);
                uv.x = 1 - f;
            }
            r.w *= f;
            uv.w = f;
        } else {
            // uv counts down from the picture's top while r still has y up, so just one of them
            // shifts for each origin: 0.25 from the bottom leaves r.y alone and sets uv.y to 0.75.
            if (image.fillOrigin == 1)
                r.y += r.h * (1 - f);  // from the top: the picture's upper part
            else
                uv.y = 1 - f;          // from the bottom: the picture's lower part
            r.h *= f;
            uv.h = f;
        }
    }
    DrawCommand& c = out.Next(panel ? DrawCommand::Kind::Panel : DrawCommand::Kind::Sprite);
    c.dst = TopLeft(r, screenH);
    c.color = color;
    if (panel) {
        // One factor for both axes keeps the corners round and the outline even under uneven
        // scale.
        const float unit = std::min(n.frame.scale.x, n.frame.scale.y);
        c.cornerRadius = std::max(0.0f, image.cornerRadius * unit);
        if (image.outlineWidth > 0 && outline.a > 0) {
            c.outlineColor = outline;
            c.outlineWidth = image.outlineWidth * unit;
        }
    } else {
        c.picture.assign(image.picture);
        c.uv = uv;
    }
    c.rotation = n.rotation != 0 ? ScreenRotation(n.rotation) : 0;
    if (n.clipped) {
        c.clipped = true;
        c.clip = TopLeft(n.clip, screenH);
    }
}

void AddText(const uiwalk::Node& n, const Text& text, Color color, float screenH, Writer& out) {
    if (text.text.empty() || color.a <= 0) return;
    const float size = text.fontSize * n.frame.scale.y;
    if (size <= 0) return;
    DrawCommand& c = out.Next(DrawCommand::Kind::Text);
    c.dst = TopLeft(n.frame.px, screenH);
    c.color = color;
    c.text.assign(text.text);
    c.fontSize = size;
    c.bold = text.bold;
    c.hAlign = text.hAlign;
    c.vAlign = text.vAlign;
    c.wrap = text.wrap;
    c.rotation = n.rotation != 0 ? ScreenRotation(n.rotation) : 0;
    if (n.clipped) {
        c.clipped = true;
        c.clip = TopLeft(n.clip, screenH);
    }
}

}  // namespace

void BuildDrawList(Engine& engine, DrawList& out) {
    out.worldSprites = 0;
    Camera* camera = engine.MainCamera();
    out.clearColor = camera ? camera->backgroundColor : Color::Black();
    Writer writer(out);
    AddWorldSprites(engine, writer, out);

    EventSystem& ui = engine.ui();
    // Has to run before the walk, which reads each node's pixel frame.
    ui.UpdateLayout();
    const float screenW = static_cast<float>(engine.ScreenWidth());
    const float screenH = static_cast<float>(engine.ScreenHeight());
    const Rect screen{0, 0, screenW, screenH};
    for (Canvas* canvas : ui.CanvasesInDrawOrder()) {
        uiwalk::Walk(*canvas, [&](const uiwalk::Node& n, Graphic& g) {
            const Rect& r = n.frame.px;
            if (r.w <= 0 || r.h <= 0) return;
            // Rotated nodes are never culled here, because their unrotated rect does not show
            // where the corners land.
            if (n.rotation == 0 && !r.Overlaps(n.clipped ? n.clip : screen)) return;  // off screen or scrolled away
            Color color = g.DrawColor();
            // Covers the fill and text colour only; AddImage applies the node's alpha to the
            // outline itself.
            color.a *= n.alpha;
            if (const auto* image = dynamic_cast<const Image*>(&g))
                AddImage(n, *image, color, screenH, writer);
            else if (const auto* text = dynamic_cast<const Text*>(&g))
                AddText(n, *text, color, screenH, writer);
            // Other graphics only catch raycasts.
        });
    }
}

}  // namespace engine
