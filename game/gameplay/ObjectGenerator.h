#pragma once
// Fills the play field with objects on a jittered grid, makes sure every target kind has the
// copies the game needs, keeps the list of copies of every kind, and draws random targets for
// the modes without level data.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "game/config/IdCountMap.h"
#include "game/gameplay/FieldPlan.h"
#include "game/gameplay/ObjectScript.h"

namespace com::tarnwick::varrow::gameplay {

// One kind of object the field can hold: a registered scene-object template whose root carries an
// ObjectScript with this id (plus its picture and collider).
struct ObjectTemplate {
    std::string path;  // engine template path, e.g. "Objects/apple"
    std::string id;    // the kind id its ObjectScript carries
};

// Kind id -> every copy placed on the field, keys in the order first added. Entries of copies
// that were found or deleted later read as none and still count.
class ActiveObjectMap {
public:
    using List = std::vector<engine::Ref<ObjectScript>>;
    List& operator[](const std::string& id);  // adds the key at the end when new
    const List* Find(const std::string& id) const;
    const std::vector<std::string>& Keys() const { return keys; }
    size_t Count() const { return keys.size(); }
    bool Contains(const std::string& id) const { return lists.count(id) > 0; }

private:
    std::vector<std::string> keys;
    std::unordered_map<std::string, List> lists;
};

class ObjectGenerator : public engine::Component {
public:
    std::vector<ObjectTemplate> objectTemplates;  // set in the scene's data
    engine::SceneObject* parent = nullptr;        // grouping node for the copies (scene data)
    int totalObjectAmount = 0;                    // copies placed by the filling pass
    float xPivot = 1.0f;                          // margin left and right, world units
    float yPivot = 1.5f;                          // margin at the bottom and the top
    // The donor search of the target pass gives up after this many draws without a donor (no kind
    // outside the targets has 2 copies): the pass stops short and logs the shortfall.
    int maxDonorDraws = 10000;

    const ActiveObjectMap& ActiveObjects() const { return activeObjects; }
    ActiveObjectMap& ActiveObjects() { return activeObjects; }
    const std::vector<std::string>& AlreadySelected() const { return alreadySelected; }
    // Replaces the kinds handed out so far (a continued game's); ids not on the field are kept.
    void RestoreSelected(std::vector<std::string> ids) { alreadySelected = std::move(ids); }

    // Every copy in field order: the kinds in key order, each kind's list in order. Entries of
    // found or deleted copies read as none. The same generation gives the same order.
    std::vector<engine::Ref<ObjectScript>> Field() const;
    // One line per copy in field order, "<id> <x> <y>" (shortest exact decimals): what the field
    // holds and where. Meaningful before any copy is found or deleted.
    std::string FieldText() const;

    // The kinds of objectTemplates and the margins, as a plan reads them.
    FieldRecipe Recipe() const;
    // Fills a width x height field (world units, centred on the origin) with about
    // totalObjectCount objects, then gives each target at least its count of copies.
    void GenerateObjects(float width, float height, int totalObjectCount,
                         const std::optional<config::IdCountMap>& correctObjects);
    // Up to correctObjectCount kinds never handed out before in this game, with the copies to
    // find of each (at most 5 when individualCount is -1), in the order drawn. Throws
    // std::runtime_error("All Objects Selected") when every kind has been handed out.
    config::IdCountMap SelectRandomIDs(int correctObjectCount, int individualCount);
    // The world rectangle that the pictures of every copy on the field can cover (see
    // ObjectScript::Reach); `fallback` when there is none.
    engine::Rect ContentRect(engine::Rect fallback) const;

protected:
    // The map and the selection list exist from creation, so the controller's first call (in its
    // own Start) always finds them.
    void Awake() override;

private:
    ObjectScript* CreateCopy(const ObjectTemplate& t, engine::Vec3 position, engine::Quat rotation);

    ActiveObjectMap activeObjects;
    std::vector<std::string> alreadySelected;
};

}  // namespace com::tarnwick::varrow::gameplay
