#pragma once
// The field a game's settings give from the shared random generator's current position, worked
// out without building it: which kind lies where, in the field's order (kinds in the order first
// placed, each kind's copies in order). ObjectGenerator builds its copies from a plan, and a saved
// game is checked against the plan of its seed before the menu offers it, so both read the same
// field from one description.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/config/IdCountMap.h"

namespace com::tarnwick::varrow::gameplay {

// The scene's part of a field: the kinds it is filled from and its margins.
struct FieldRecipe {
    std::vector<std::string> kinds;  // one per object template, in the scene's order
    float xPivot = 1.0f;             // margin left and right, world units
    float yPivot = 1.5f;             // margin at the bottom and the top
    int maxDonorDraws = 10000;       // the target pass gives up after this many draws without a donor

    // The recipe of the shipped gameplay scene, registered by the scene data (none before, and
    // none again once the engine ends).
    static void SetShipped(FieldRecipe recipe);
    static const std::optional<FieldRecipe>& Shipped();
};

class FieldPlan {
public:
    struct Copy {
        float x = 0, y = 0;  // world units, the field centred on the origin
        int kind = 0;        // index into the recipe's kinds
        int order = 0;       // when it is made: grid copies first, then the targets' copies
    };
    struct Kind {
        std::string id;
        std::vector<Copy> copies;
    };

    // Fills a width x height field with about total objects on a jittered grid, then gives each
    // target at least its count of copies from other kinds, drawing from engine::Random exactly
    // as building the field does. Throws std::out_of_range when there are cells but no kinds, and
    // std::runtime_error when a target needs copies and no kind carries its id.
    static FieldPlan Make(const FieldRecipe& recipe, float width, float height, int total,
                          const std::optional<config::IdCountMap>& targets);

    const std::vector<Kind>& Kinds() const { return kinds; }
    std::vector<std::string> Ids() const;
    int Objects() const;   // copies on the field
    int GridCopies() const { return made; }  // copies of the filling pass, donors included
    // One line per copy in field order, "<id> <x> <y>" (shortest exact decimals): the text
    // ObjectGenerator::FieldText gives for the field built from this plan.
    std::string Text() const;
    // What went short, one line each, for the builder to log ("" lines never).
    const std::vector<std::string>& Problems() const { return problems; }

private:
    size_t KindOf(const std::string& id);  // its index; adds the kind at the end when new

    std::vector<Kind> kinds;
    std::unordered_map<std::string, size_t> index;
    std::vector<std::string> problems;
    int made = 0;
};

}  // namespace com::tarnwick::varrow::gameplay
