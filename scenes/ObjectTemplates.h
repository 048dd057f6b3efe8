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

// The index of the objects a field is filled from: one id a line, '#' comments.
constexpr const char* OBJECT_INDEX = "Images/objects/index.txt";
// The ids of OBJECT_INDEX that have a picture, in order. Nothing is logged; problem (when given)
// is set to what is wrong with the index, for a line that names it first ("" when nothing is):
// "missing", "names no objects", or its lines that are no id or name no picture (counted, the
// first few quoted).
std::vector<std::string> ObjectIds(engine::Engine& e, std::string* problem = nullptr);
// The size of the picture with the longer side `longer`, read once from its file (a square and one
// error line naming `what` and the id when the picture is missing).
engine::Vec2 PictureSize(engine::Engine& e, const std::string& id, float longer, const std::string& what = "object");
// "Objects/<id>" for each of ids.
void RegisterObjectTemplates(engine::Engine& e, const std::vector<std::string>& ids);
// path: the picture of id alone, its longer side `longer`; `what` names it in the error line.
void RegisterPictureTemplate(engine::Engine& e, const std::string& path, const std::string& id, float longer,
                             const std::string& what);

}  // namespace scenes
