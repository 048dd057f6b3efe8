/*
 * Lays out the objects of a play field in two passes. Make first walks a grid and puts one
 * randomly chosen kind at a random spot in each cell, then turns copies of non-target kinds into
 * targets that are still short. Both passes file copies through KindOf, so kinds stand in order of
 * first appearance. The second pass only converts, so the object count stays what the grid gave. A
 * target left short is noted in problems, while a missing template throws.
 */
#include "game/gameplay/FieldPlan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Random.h"

namespace com::tarnwick::varrow::gameplay {

namespace {
std::optional<FieldRecipe>& ShippedRecipe() {
    static std::optional<FieldRecipe> recipe;
    return recipe;
}
}  // namespace

// Replaces any earlier recipe and hands the engine a callback that empties the slot, after which
// the reference from Shipped() reads as no recipe.
void FieldRecipe::SetShipped(FieldRecipe recipe) {
    ShippedRecipe() = std::move(recipe);
    engine::Engine::ResetAtEnd(&ShippedRecipe(), [] { ShippedRecipe().reset(); });
}

const std::optional<FieldRecipe>& FieldRecipe::Shipped() { return ShippedRecipe(); }

size_t FieldPlan::KindOf(const std::string& id) {
    // The size is taken before the push, so a new id maps to the slot it is about to fill.
    const auto [it, added] = index.emplace(id, kinds.size());
    if (added) kinds.push_back({id, {}});
    return it->second;
}

std::vector<std::string> FieldPlan::Ids() const {
    std::vector<std::string> ids;
    ids.reserve(kinds.size());
    for (const Kind& k : kinds) ids.push_back(k.id);
    return ids;
}

int FieldPlan::Objects() const {
    int n = 0;
    for (const Kind& k : kinds) n += static_cast<int>(k.copies.size());
    return n;
}

std::string FieldPlan::Text() const {
    std::string text;
    char number[32];
    auto append = [&](float v) {
        // Writes the shortest digits that read back as the same float, whatever the locale; 32
        // characters hold any float in this form.
        const auto r = std::to_chars(number, number + sizeof number, v);
        text.append(number, r.ptr);
    };
    for (const Kind& k : kinds)
        for (const Copy& c : k.copies) {
            text += k.id;
            text += ' ';
            append(c.x);
            text += ' ';
            append(c.y);
            text += '\n';
        }
    return text;
}

FieldPlan FieldPlan::Make(const FieldRecipe& recipe, float width, float height, int total,
                          const std::optional<config::IdCountMap>& targets) {
    FieldPlan plan;
    // Rows and columns follow the field's proportions: 50 objects on a 10 x 20 field give 10 rows
    // of 5.
    const float rowCount = std::floor(std::sqrt(static_cast<float>(total) * height / width));
    // A field of no width or a negative count (a damaged level table) gives no row count at all
    // (NaN or infinity), whose conversion to int is undefined: nothing is placed then.
    const bool usable = std::isfinite(rowCount) && rowCount < 2147483648.0f;
    if (!usable) {
        char field[64];
        std::snprintf(field, sizeof field, "%g x %g", static_cast<double>(width), static_cast<double>(height));
        plan.problems.push_back("no rows for " + std::to_string(total) + " objects on a field of " + field + "; nothing placed");
    }
    const int rows = usable ? static_cast<int>(rowCount) : 0;
    const int kindCount = static_cast<int>(recipe.kinds.size());
    if (rows > 0) {
        // Whole division drops the remainder: 10 objects on a square field give 3 x 3, so 9 are
        // placed.
        const int columns = total / rows;
        const float W = width - 2.0f * recipe.xPivot;
        const float H = height - 2.0f * recipe.yPivot;
        const float cellWidth = W / static_cast<float>(columns);
        const float cellHeight = H / static_cast<float>(rows);
        if (recipe.kinds.empty() && columns > 0) throw std::out_of_range("ObjectGenerator has no object templates");
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int kind = engine::Random::Range(0, kindCount);
                const float u1 = engine::Random::Value();
                const float u2 = engine::Random::Value();
                // Keeps to the middle two thirds of the cell, so neighbours stay a third of a cell
                // apart: a cell 6 wide gives 1 to 5.
                const float sx = cellWidth / 6.0f + (cellWidth * 4.0f / 6.0f) * u1;
                const float sy = cellHeight / 6.0f + (cellHeight * 4.0f / 6.0f) * u2;
                const float x = cellWidth * static_cast<float>(c) + (sx - W / 2.0f);
                const float y = cellHeight * static_cast<float>(r) + (sy - H / 2.0f);
                plan.kinds[plan.KindOf(recipe.kinds[static_cast<size_t>(kind)])].copies.push_back({x, y, kind, plan.made++});
            }
        }
    }
    if (!targets) return plan;

    // Converted copies are numbered on from the grid's last one.
    int order = plan.made;
    for (const auto& [targetId, wanted] : *targets) {
        int targetKind = -1;
        for (int k = 0; k < kindCount && targetKind < 0; ++k)
            if (recipe.kinds[static_cast<size_t>(k)] == targetId) targetKind = k;
        // Registers the target even with no copies yet, so the donor draw below has at least one
        // kind to pick from.
        const size_t target = plan.KindOf(targetId);
        while (static_cast<int>(plan.kinds[target].copies.size()) < wanted) {
            // A donor kind: not a target, and keeping at least one copy after giving one away.
            std::optional<size_t> donor;
            // The cap ends the search when no kind qualifies.
            for (int draw = 0; draw < recipe.maxDonorDraws && !donor; ++draw) {
                const size_t k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(plan.kinds.size())));
                if (targets->Contains(plan.kinds[k].id) || plan.kinds[k].copies.size() < 2) continue;
                donor = k;
            }
            if (!donor) {
                plan.problems.push_back("no kind left to give copies to target '" + targetId + "' (" +
                                        std::to_string(plan.kinds[target].copies.size()) + " of " +
                                        std::to_string(wanted) + " placed)");
                break;
            }
            // Reached only when a copy must be converted, so a target already met needs no
            // template.
            if (targetKind < 0) throw std::runtime_error("no object template carries the target id '" + targetId + "'");
            auto& donorList = plan.kinds[*donor].copies;
            const size_t at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(donorList.size())));
            // Copied out first, because the erase overwrites or ends this element; the new target
            // takes over its position.
            const Copy old = donorList[at];
            donorList.erase(donorList.begin() + static_cast<std::ptrdiff_t>(at));
            plan.kinds[target].copies.push_back({old.x, old.y, targetKind, order++});
        }
    }
    return plan;
}

}  // namespace com::tarnwick::varrow::gameplay
