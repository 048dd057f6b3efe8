#pragma once
// The example scene's manager: its two buttons open the two example popups, each dressed by the
// opener through ExamplePopup::Initialize.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace com::tarnwick::popupexample::manager {

class PopupExampleManager : public engine::Component {
public:
    static constexpr const char* POPUP_1 = "ExamplePopup1";
    static constexpr const char* POPUP_2 = "ExamplePopup2";
    static constexpr const char* POPUP_TEXT = "This text set dynamically!";
    // The two popups' dress: blue with white text, black with green text.
    static constexpr engine::Color BLUE = engine::Color::Hex(0x3a76d8);
    static constexpr engine::Color WHITE = engine::Color::White();
    static constexpr engine::Color BLACK = engine::Color::Black();
    static constexpr engine::Color GREEN = engine::Color::Hex(0x45d872);

    // Scene data: the example popup opened on the first frame, so the scene shows the framework
    // at work without a tap ("" opens none). Any other name is logged as an error and ignored.
    std::string openOnStart;

    // The buttons' actions (the scene data wires them).
    void OpenExamplePopup1();
    void OpenExamplePopup2();

protected:
    void Start() override;
};

}  // namespace com::tarnwick::popupexample::manager
