/*
 * Turns the lines of an index file into ids, and ids into engine templates that build sprite
 * objects in their pictures' proportions. Vetting an id only checks that its picture exists; width
 * and height are read later, when a size is needed. One helper makes the path from an id, so the
 * check, the measuring and the sprite agree on the file.
 */
#include "scenes/ObjectTemplates.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/BoxCollider2D.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "game/gameplay/ObjectScript.h"

namespace scenes {

using engine::SceneObject;
using engine::Vec2;

namespace {
std::string PictureOf(const std::string& id) { return "Images/objects/" + id; }
}  // namespace

std::vector<std::string> ObjectIds(engine::Engine& e, std::string* problem) {
    auto say = [problem](std::string text) {
        if (problem) *problem = std::move(text);
    };
    say("");
    std::vector<std::string> ids;
    const std::string index = OBJECT_INDEX;
    auto text = e.resources().TryLoadText(index);
    if (!text) {
        say("missing");
        return ids;
    }
    // A line that is no id (a control byte, a folder) or names no picture is left out: a field of
    // objects no one can see or tap never ends.
    int named = 0;
    std::vector<std::string> left;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        // Blanks inside the line go too, so "red apple" becomes "redapple", and a carriage return
        // can't spoil an id. The '#' test comes after this, so an indented comment is still
        // skipped.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == ' ' || c == '\t'; }), line.end());
        if (line.empty() || line[0] == '#') continue;
        ++named;
        const bool plain = std::none_of(line.begin(), line.end(), [](char c) {
            // A plain char may be signed: without the cast, the bytes of a non-ASCII letter could
            // be negative, fall below 0x20 and get the line rejected.
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F || c == '/' || c == '\\';
        });
        // Order and duplicates are kept: an id listed twice is returned twice.
        if (plain && e.resources().Exists(PictureOf(line))) ids.push_back(line);
        else left.push_back(line);
    }
    // Tells an index of blanks and comments from one whose lines were all rejected; both return no
    // ids.
    if (named == 0) {
        say("names no objects");
    } else if (!left.empty()) {
        std::string first;
        for (size_t i = 0; i < left.size() && i < 3; ++i) first += (i ? ", " : "") + engine::Log::Quote(left[i], 24);
        say(std::to_string(left.size()) + " of its " + std::to_string(named) +
            " lines name no picture under Images/objects/ (" + first + (left.size() > 3 ? ", ..." : "") + ")");
    }
    return ids;
}

Vec2 PictureSize(engine::Engine& e, const std::string& id, float longer, const std::string& what) {
    const std::string picture = PictureOf(id);
    if (auto info = e.resources().LoadPicture(picture); info && info->width > 0 && info->height > 0) {
        // Both sides are above zero here, so the division holds. A 200 x 100 picture with longer
        // 0.58 gives {0.58, 0.29}.
        const float side = static_cast<float>(std::max(info->width, info->height));
        return {longer * static_cast<float>(info->width) / side, longer * static_cast<float>(info->height) / side};
    }
    engine::Log::Error("Scene data: no picture at '" + picture + "' for " + what + " '" + id + "'");
    return {longer, longer};
}

void RegisterObjectTemplates(engine::Engine& e, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // The picture's proportions are read at its first copy, once, not once per copy: a start
        // that shows only the menu reads none of the pictures' headers.
        auto known = std::make_shared<std::optional<Vec2>>();
        e.RegisterTemplate("Objects/" + id, [id, known](engine::Engine& eng, SceneObject* parent) {
            // Copies of this lambda share one measurement through the pointer. A missing picture's
            // fallback square is stored as well, so its error is logged once per template, not
            // once per object.
            if (!*known) *known = PictureSize(eng, id, OBJECT_SIZE);
            const Vec2 size = **known;
            SceneObject* o = eng.CreateObject(id, parent);
            o->AddComponent<com::tarnwick::varrow::gameplay::ObjectScript>()->Initialize(id, id);
            auto* sprite = o->AddComponent<engine::SpriteRenderer>();
            sprite->picture = PictureOf(id);
            sprite->size = size;
            // The collider follows the picture's own proportions, a little inside its edges.
            o->AddComponent<engine::BoxCollider2D>()->size = {size.x * 0.9f, size.y * 0.9f};
            return o;
        });
    }
}

void RegisterPictureTemplate(engine::Engine& e, const std::string& path, const std::string& id, float longer,
                             const std::string& what) {
    // Measured at registration, unlike the gameplay templates, so a missing picture is logged even
    // if the template is never built.
    const Vec2 size = PictureSize(e, id, longer, what);
    e.RegisterTemplate(path, [id, size](engine::Engine& eng, SceneObject* parent) {
        SceneObject* o = eng.CreateObject(id, parent);
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->picture = PictureOf(id);
        sprite->size = size;
        return o;
    });
}

}  // namespace scenes
