/*
 * Turns a planned field into scene objects and keeps them grouped by id for the rest of the game
 * to query. GenerateObjects gets a FieldPlan from the shared random generator, creates the copies
 * in the plan's making order, then files them in activeObjects in the plan's field order. Field,
 * FieldText and ContentRect walk those lists, and SelectRandomIDs picks targets from their keys,
 * so it needs a generated field first.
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

// A new id is also appended to keys, which is what gives the map its first-added order. Use Find
// to look without adding.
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

std::vector<engine::Ref<ObjectScript>> ObjectGenerator::Field() const {
    std::vector<engine::Ref<ObjectScript>> field;
    field.reserve(static_cast<size_t>(totalObjectAmount));
    for (const std::string& id : activeObjects.Keys())
        for (const auto& copy : *activeObjects.Find(id)) field.push_back(copy);
    return field;
}

// to_chars without a precision writes the shortest decimals that read back as the same float,
// whatever the locale, so texts can be compared exactly. A copy that no longer exists keeps its
// line as "gone", so the lines after it don't move.
std::string ObjectGenerator::FieldText() const {
    std::string text;
    char number[32];
    auto append = [&](float v) {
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

ObjectScript* ObjectGenerator::CreateCopy(const ObjectTemplate& t, engine::Vec3 position, engine::Quat rotation) {
    engine::SceneObject* copy = engine().Instantiate(t.path, parent);
    if (!copy) throw std::runtime_error("object template '" + t.path + "' could not be created");
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    auto* script = copy->GetComponent<ObjectScript>();
    if (!script) throw std::runtime_error("object template '" + t.path + "' has no ObjectScript");
    return script;
}

// Kinds are pushed in template order, so a plan copy's kind is also an index into objectTemplates;
// GenerateObjects depends on that.
FieldRecipe ObjectGenerator::Recipe() const {
    FieldRecipe recipe;
    for (const ObjectTemplate& t : objectTemplates) recipe.kinds.push_back(t.id);
    recipe.xPivot = xPivot;
    recipe.yPivot = yPivot;
    recipe.maxDonorDraws = maxDonorDraws;
    return recipe;
}

void ObjectGenerator::GenerateObjects(float width, float height, int totalObjectCount,
                                      const std::optional<config::IdCountMap>& correctObjects) {
    // The plan is complete before the first object is created, so when Make throws nothing has
    // been built.
    const FieldPlan plan = FieldPlan::Make(Recipe(), width, height, totalObjectCount, correctObjects);
    for (const std::string& problem : plan.Problems()) engine::Log::Error("ObjectGenerator: " + problem);
    // The copies are made in the plan's order (the grid's, then the targets'), so creation order
    // and with it the drawing order of equal layers are those of the field as planned.
    struct Slot {
        size_t kind, at;
    };
    // Sized for the filling pass plus all surviving copies, with a resize below if an order lies
    // beyond that. Orders whose copy was given up as a donor leave a slot at 0, which is skipped.
    std::vector<Slot> slots(static_cast<size_t>(plan.GridCopies() + plan.Objects()));
    std::vector<std::vector<ObjectScript*>> made(plan.Kinds().size());
    for (size_t k = 0; k < plan.Kinds().size(); ++k) {
        made[k].resize(plan.Kinds()[k].copies.size());
        for (size_t i = 0; i < plan.Kinds()[k].copies.size(); ++i) {
            const size_t order = static_cast<size_t>(plan.Kinds()[k].copies[i].order);
            if (order >= slots.size()) slots.resize(order + 1);
            // Positions are stored plus one, so that 0 can mean empty: the first copy of a kind is
            // stored as 1 and read back as index 0.
            slots[order] = {k, i + 1};  // at 0: no copy of that order survived
        }
    }
    for (const Slot& slot : slots) {
        if (slot.at == 0) continue;
        const FieldPlan::Copy& c = plan.Kinds()[slot.kind].copies[slot.at - 1];
        // Two different indexes meet here: slot.kind counts the plan's kinds in the order first
        // placed, c.kind the recipe's templates.
        made[slot.kind][slot.at - 1] = CreateCopy(objectTemplates[static_cast<size_t>(c.kind)], {c.x, c.y, 0}, engine::Quat::Identity());
    }
    for (size_t k = 0; k < plan.Kinds().size(); ++k) {
        // Filing follows the plan's field order, not the creation order, so that FieldText gives
        // the same lines as FieldPlan::Text.
        auto& list = activeObjects[plan.Kinds()[k].id];
        for (ObjectScript* copy : made[k]) list.push_back(copy);
    }
    totalObjectAmount += plan.GridCopies();
}

// The smallest rectangle around the reach of every copy still there. Copies waiting to be
// destroyed count as gone already; with none left the fallback is returned.
engine::Rect ObjectGenerator::ContentRect(engine::Rect fallback) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const std::string& id : activeObjects.Keys())
        for (const auto& copy : *activeObjects.Find(id)) {
            if (!copy || copy->sceneObject().DestroyPending()) continue;
            const engine::Rect r = copy->Reach();
            x0 = any ? std::min(x0, r.x) : r.x;
            y0 = any ? std::min(y0, r.y) : r.y;
            x1 = any ? std::max(x1, r.x + r.w) : r.x + r.w;
            y1 = any ? std::max(y1, r.y + r.h) : r.y + r.h;
            any = true;
        }
    return any ? engine::Rect{x0, y0, x1 - x0, y1 - y0} : fallback;
}

// Picks kinds not chosen by earlier calls, since alreadySelected lasts until Awake clears it.
// Throws when none is left, which includes an empty field.
config::IdCountMap ObjectGenerator::SelectRandomIDs(int correctObjectCount, int individualCount) {
    const int selectable = static_cast<int>(activeObjects.Count());
    const int selected = static_cast<int>(alreadySelected.size());
    if (selected == selectable) throw std::runtime_error("All Objects Selected");
    // The cap lets the loop below end: with 8 kinds, 6 of them taken, a request for 3 gives 2.
    const int wanted = std::min(correctObjectCount, selectable - selected);
    config::IdCountMap result;
    while (static_cast<int>(result.Count()) < wanted) {
        const std::string& key = activeObjects.Keys()[static_cast<size_t>(engine::Random::Range(0, selectable))];
        // A kind already taken costs another draw, so a different way of picking would change both
        // the targets a seed gives and the generator's position afterwards.
        if (std::find(alreadySelected.begin(), alreadySelected.end(), key) != alreadySelected.end()) continue;
        const int copies = static_cast<int>(activeObjects[key].size());
        // With -1 a kind with 12 copies asks for 5, and one with 3 asks for 3.
        result.Add(key, individualCount == -1 ? std::min(copies, 5) : copies);
        alreadySelected.push_back(key);
    }
    return result;
}

}  // namespace com::tarnwick::varrow::gameplay
