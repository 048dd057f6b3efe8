#pragma once
// The object templates, built in one place for every scene that shows the shipped objects: one
// template per id of assets/Images/objects/index.txt, its picture scaled so the longer side has
// the given length and its proportions kept.
//   "Objects/<id>"   (gameplay) the picture, an ObjectScript with the id, and a box collider a
//                    little inside the picture's edges: what a tap hits
//   "<prefix><id>"   (RegisterPictureTemplate) the picture alone
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace scenes {

// World units of a gameplay object's longer side (the field's cells are about 0.64).
constexpr float OBJECT_SIZE = 0.58f;

// The object ids shipped in assets/Images/objects/index.txt, in order (one error line and none
// when the list is missing).
std::vector<std::string> ObjectIds(engine::Engine& e);
// The size of the picture with the longer side `longer`, read once from its file (a square and one
// error line naming `what` and the id when the picture is missing).
engine::Vec2 PictureSize(engine::Engine& e, const std::string& id, float longer, const std::string& what = "object");
// "Objects/<id>" for every shipped id.
void RegisterObjectTemplates(engine::Engine& e);
// path: the picture of id alone, its longer side `longer`; `what` names it in the error line.
void RegisterPictureTemplate(engine::Engine& e, const std::string& path, const std::string& id, float longer,
                             const std::string& what);

}  // namespace scenes
