/*
 * Scatters random copies over a grid, tops up the wanted targets by replacing copies of other
 * kinds, and draws kinds at random for the player to find. All of this works on activeObjects,
 * which files copies under their id. Awake empties it and GenerateObjects fills it, so
 * SelectRandomIDs has to come after both. A listed copy may be gone or waiting to be destroyed, so
 * code that touches the object itself checks first.
 */
#include "game/gameplay/ObjectGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace com::tarnwick::varrow::gameplay {

// Looking up an unknown id registers it with an empty list, so each id is in keys once, in order
// of first use. Find looks up without adding.
ActiveObjectMap::List& ActiveObjectMap::operator[](const std::string& id) {
    auto it = lists.find(id);
    if (it != lists.end()) return it->second;
    keys.push_back(id);
    return lists[id];
}

const ActiveObjectMap::List* ActiveObjectMap::Find(const std::string& id) const {
    auto it = lists.find(id);
    return it == lists.end() ? nullptr : &it->second;
}

// Kind by kind in key order, the same order as FieldText's lines. References to copies that are
// gone are included.
std::vector<engine::Ref<ObjectScript>> ObjectGenerator::Field() const {
    std::vector<engine::Ref<ObjectScript>> field;
    field.reserve(static_cast<size_t>(totalObjectAmount));
    for (const std::string& id : activeObjects.Keys())
        for (const auto& copy : *activeObjects.Find(id)) field.push_back(copy);
    return field;
}

std::string ObjectGenerator::FieldText() const {
    std::string text;
    char number[32];
    auto append = [&](float v) {
        // The shortest digits that read back as the same float, with a point in every locale.
        const auto r = std::to_chars(number, number + sizeof number, v);
        text.append(number, r.ptr);
    };
    for (const std::string& id : activeObjects.Keys())
        for (const auto& copy : *activeObjects.Find(id)) {
            text += id;
            if (copy) {
                const engine::Vec3 p = copy->transform().Position();
                text += ' ';
                append(p.x);
                text += ' ';
                append(p.y);
            } else {
                // A missing copy still gets its line, so line positions keep matching Field's.
                text += " gone";
            }
            text += '\n';
        }
    return text;
}

void ObjectGenerator::Awake() {
    activeObjects = {};
    alreadySelected.clear();
}

// Throws instead of returning null, so callers use the result unchecked.
ObjectScript* ObjectGenerator::CreateCopy(const ObjectTemplate& t, engine::Vec3 position, engine::Quat rotation) {
    engine::SceneObject* copy = engine().Instantiate(t.path, parent);
    if (!copy) throw std::runtime_error("object template '" + t.path + "' could not be created");
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    auto* script = copy->GetComponent<ObjectScript>();
    if (!script) throw std::runtime_error("object template '" + t.path + "' has no ObjectScript");
    return script;
}

void ObjectGenerator::GenerateObjects(float width, float height, int totalObjectCount,
                                      const std::optional<config::IdCountMap>& correctObjects) {
    // Makes the cells roughly square. 100 objects on a field 8 wide and 16 high give sqrt(200), so
    // 14 rows, then 100 / 14 = 7 columns and 98 copies.
    const float rowCount = std::floor(std::sqrt(static_cast<float>(totalObjectCount) * height / width));
    // A field of no width or a negative count (a damaged level table) gives no row count at all
    // (NaN or infinity), whose conversion to int is undefined: nothing is placed then.
    const bool usable = std::isfinite(rowCount) && rowCount < 2147483648.0f;
    if (!usable) {
        char field[64];
        std::snprintf(field, sizeof field, "%g x %g", static_cast<double>(width), static_cast<double>(height));
        engine::Log::Error("ObjectGenerator: no rows for " + std::to_string(totalObjectCount) + " objects on a field of " +
                           field + "; nothing placed");
    }
    const int rows = usable ? static_cast<int>(rowCount) : 0;
    if (rows > 0) {
        // Can be 0 when there are more rows than objects: 4 objects on a 1 x 16 field give 8 rows.
        // The inner loop then never runs and cellWidth goes unused.
        const int columns = totalObjectCount / rows;
        // The pivots are margins kept free on both sides; the grid is centred on the origin.
        const float W = width - 2.0f * xPivot;
        const float H = height - 2.0f * yPivot;
        const float cellWidth = W / static_cast<float>(columns);
        const float cellHeight = H / static_cast<float>(rows);
        if (objectTemplates.empty() && columns > 0) throw std::out_of_range("ObjectGenerator has no object templates");
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const ObjectTemplate& t = objectTemplates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objectTemplates.size())))];
                const float u1 = engine::Random::Value();
                const float u2 = engine::Random::Value();
                // Keeps the copy in the middle two thirds of its cell: a cell 1.2 wide gives
                // offsets from 0.2 to 1.0, so copies in neighbouring columns stand at least 0.4
                // apart.
                const float sx = cellWidth / 6.0f + (cellWidth * 4.0f / 6.0f) * u1;
                const float sy = cellHeight / 6.0f + (cellHeight * 4.0f / 6.0f) * u2;
                const float x = cellWidth * static_cast<float>(c) + (sx - W / 2.0f);
                const float y = cellHeight * static_cast<float>(r) + (sy - H / 2.0f);
                ObjectScript* copy = CreateCopy(t, {x, y, 0}, engine::Quat::Identity());
                activeObjects[copy->ID()].push_back(copy);
                ++totalObjectAmount;
            }
        }
    }
    if (!correctObjects) return;

    // Raises each target to its wanted number and leaves any surplus alone. Each new copy replaces
    // a donor's, so totalObjectAmount stays right without being touched here.
    for (const auto& [targetId, wanted] : *correctObjects) {
        const ObjectTemplate* targetTemplate = nullptr;
        for (const ObjectTemplate& t : objectTemplates)
            if (t.id == targetId) {
                targetTemplate = &t;
                break;
            }
        // Also registers the target, so the draw below has at least one key to pick from.
        auto& targets = activeObjects[targetId];
        while (static_cast<int>(targets.size()) < wanted) {
            // A donor kind: not a target, and keeping at least one copy after giving one away.
            const std::string* donor = nullptr;
            // Capped because the field may hold no donor at all, and the search would then never
            // end.
            for (int draw = 0; draw < maxDonorDraws && !donor; ++draw) {
                const auto& key = activeObjects.Keys()[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(activeObjects.Count())))];
                // Other targets never give copies away, and a kind with one copy keeps it, so no
                // kind vanishes from the field.
                if (correctObjects->Contains(key) || activeObjects[key].size() < 2) continue;
                donor = &key;
            }
            if (!donor) {
                engine::Log::Error("ObjectGenerator: no kind left to give copies to target '" + targetId + "' (" +
                                   std::to_string(targets.size()) + " of " + std::to_string(wanted) + " placed)");
                break;
            }
            // Checked only when a copy is really needed: a target that already has enough passes
            // without a template.
            if (!targetTemplate) throw std::runtime_error("no object template carries the target id '" + targetId + "'");
            auto& donorList = activeObjects[*donor];
            const size_t index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(donorList.size())));
            // Held by value, since the erase below removes the list's own entry.
            engine::Ref<ObjectScript> old = donorList[index];
            donorList.erase(donorList.begin() + static_cast<std::ptrdiff_t>(index));
            engine::Vec3 pos{};
            engine::Quat rot{};
            if (old) {
                pos = old->transform().Position();
                rot = old->transform().Rotation();
            }
            ObjectScript* copy = CreateCopy(*targetTemplate, pos, rot);
            if (old) engine().Destroy(&old->sceneObject());
            targets.push_back(copy);
        }
    }
}

// The smallest rectangle around the reach of every copy still present. Reaches {0, 0, 2, 1} and
// {3, -1, 1, 1} give {0, -1, 4, 2}.
engine::Rect ObjectGenerator::ContentRect(engine::Rect fallback) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const std::string& id : activeObjects.Keys())
        for (const auto& copy : *activeObjects.Find(id)) {
            if (!copy || copy->sceneObject().DestroyPending()) continue;
            const engine::Rect r = copy->Reach();
            // The first copy sets the corners outright; comparing with the starting zeros would
            // pull the origin into the area.
            x0 = any ? std::min(x0, r.x) : r.x;
            y0 = any ? std::min(y0, r.y) : r.y;
            x1 = any ? std::max(x1, r.x + r.w) : r.x + r.w;
            y1 = any ? std::max(y1, r.y + r.h) : r.y + r.h;
            any = true;
        }
    return any ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : fallback;
}

// Kinds stay in alreadySelected between calls, so none is drawn twice until Awake clears the list.
// A call with no kind left throws.
config::IdCountMap ObjectGenerator::SelectRandomIDs(int correctObjectCount, int individualCount) {
    const int selectable = static_cast<int>(activeObjects.Count());
    const int selected = static_cast<int>(alreadySelected.size());
    if (selected == selectable) throw std::runtime_error("All Objects Selected");
    // Never more than the kinds still free, or the loop below could not end: with 10 of 12 drawn,
    // a request for 5 gives 2.
    const int wanted = std::min(correctObjectCount, selectable - selected);
    config::IdCountMap result;
    while (static_cast<int>(result.Count()) < wanted) {
        const std::string& key = activeObjects.Keys()[static_cast<size_t>(engine::Random::Range(0, selectable))];
        if (std::find(alreadySelected.begin(), alreadySelected.end(), key) != alreadySelected.end()) continue;
        const int copies = static_cast<int>(activeObjects[key].size());
        // With -1 a kind counts for at most 5: 8 copies give 5, 3 give 3. With another value all
        // its copies count.
        result.Add(key, individualCount == -1 ? std::min(copies, 5) : copies);
        alreadySelected.push_back(key);
    }
    return result;
}

}  // namespace com::tarnwick::varrow::gameplay
