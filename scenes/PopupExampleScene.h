#pragma once
// "PopupExampleScene", the kit's popup example: a canvas with two buttons that open the example
// popups, and the templates "Popups/ExamplePopup1" and "Popups/ExamplePopup2". The scene opens
// ExamplePopup1 by itself on its first frame, so it shows a popup at once.
#include "engine/Engine.h"

namespace scenes {

constexpr const char* POPUP_EXAMPLE_SCENE = "PopupExampleScene";

void RegisterExamplePopups(engine::Engine& e);
void RegisterPopupExampleScene(engine::Engine& e);

}  // namespace scenes
