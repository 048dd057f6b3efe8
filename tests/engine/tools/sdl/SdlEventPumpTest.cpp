/*
 * Checks how SdlEventPump turns SDL events into engine input, pauses and host requests. A test
 * builds raw events with the small factories and hands them to Frame, which pushes them through
 * SDL's queue, polls them into the engine and ticks once. The test then reads the phases and
 * positions in the engine's input, its paused state, or the Result of that poll. Input belongs to
 * the frame that received it, so an empty Frame is how a test lets a frame pass and sees what
 * persists.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/backend/sdl/SdlEventPump.h"

using namespace engine;

namespace {

// Real SDL events through SDL's own queue, on the dummy video driver, into a 540 x 960 engine.
class SdlEventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before SDL_Init, which picks the video driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Starting SDL can queue events of its own, which the first Poll would otherwise mix with
        // the test's.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }

    // Pushes the events, polls them into the engine and runs one frame.
    SdlEventPump::Result Frame(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // Poll comes before Tick so that the pushed events count for this very frame, and the test
        // sees their effect as soon as Frame returns.
        SdlEventPump::Result r = pump.Poll(engine);
        engine.Tick(1.0f / 60);
        return r;
    }

    // SDL_Event is a union, so motion and button events must each fill their own member. Passing
    // SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            // The left button is reported as held even in the hover test, so there the missing
            // press, not this mask, must keep the motion from becoming a touch.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    // Takes x and y as SDL gives them for fingers, as fractions of the window from 0 to 1 with y
    // growing downwards. The touch device is the same for all, so only the id tells fingers apart.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event Key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        e.key.state = SDL_PRESSED;
        return e;
    }
    static SDL_Event App(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }

    // Both members are built before SetUp starts SDL and destroyed after TearDown has quit it, so
    // their constructors and destructors must not depend on SDL being initialised. Each test gets
    // a new pair, with no touches left from another.
    Engine engine{EngineConfig{}};  // 540 x 960
    SdlEventPump pump{nullptr};
};

TEST_F(SdlEventPumpTest, LeftButtonIsFingerZeroWithTheOriginAtTheBottomLeft) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)});
    ASSERT_EQ(engine.input().TouchCount(), 1);
    EXPECT_EQ(engine.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Began);
    // SDL counts y from the top and the engine from the bottom: 960 - 200 = 760.
    EXPECT_EQ(engine.input().GetTouch(0).position, Vec2(100, 760));

    Frame({});
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Stationary);

    Frame({Mouse(SDL_MOUSEMOTION, 130, 180)});
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Moved);
    // The y delta is positive for an upward move: 960 - 180 = 780, which is 20 above 760.
    EXPECT_EQ(engine.input().GetTouch(0).deltaPosition, Vec2(30, 20));

    Frame({Mouse(SDL_MOUSEBUTTONUP, 131, 181)});
    // An ended touch stays listed for the frame of its release, at the release position, and is
    // gone in the next.
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(engine.input().GetTouch(0).position, Vec2(131, 779));
    Frame({});
    EXPECT_EQ(engine.input().TouchCount(), 0);
}

TEST_F(SdlEventPumpTest, OtherButtonsHoverAndMouseEventsMadeFromTouchesAreIgnored) {
    // Each event fails for its own reason: no press before the motion, the wrong button, and a
    // left press that only echoes a touch.
    Frame({Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
           Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(engine.input().TouchCount(), 0);
}

TEST_F(SdlEventPumpTest, TouchesTakeTheSmallestFreeIndexAndScaleToTheScreen) {
    Frame({Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 1002, 0.1f, 0.9f)});
    ASSERT_EQ(engine.input().TouchCount(), 2);
    EXPECT_EQ(engine.input().GetTouch(0).fingerId, 0);
    // 0.5 x 540 = 270, and 960 - 0.25 x 960 = 720.
    EXPECT_EQ(engine.input().GetTouch(0).position, Vec2(270, 720));
    EXPECT_EQ(engine.input().GetTouch(1).fingerId, 1);

    Frame({Finger(SDL_FINGERUP, 1001, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 1002, 0.2f, 0.9f)});
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(engine.input().GetTouch(1).phase, TouchPhase::Moved);

    // The freed index 0 goes to the next finger; 1 is still held.
    Frame({Finger(SDL_FINGERDOWN, 1003, 0.0f, 1.0f)});
    ASSERT_EQ(engine.input().TouchCount(), 2);
    EXPECT_EQ(engine.input().GetTouch(0).fingerId, 0);
    // A fraction of 1 in y is the bottom edge, which is the engine's 0.
    EXPECT_EQ(engine.input().GetTouch(0).position, Vec2(0, 0));
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(SdlEventPumpTest, FocusLossCancelsTouchesAndPausesUntilFocusReturns) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 50, 50), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    ASSERT_EQ(engine.input().TouchCount(), 2);
    Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(engine.Paused());
    // Cancelled touches are still listed for this one frame, so that game code can see the phase.
    ASSERT_EQ(engine.input().TouchCount(), 2);
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(engine.input().GetTouch(1).phase, TouchPhase::Canceled);
    // Frame ticked with 1/60 of a second, but a paused engine passes no time on.
    EXPECT_EQ(engine.time.deltaTime, 0.0f);

    // A release after the cancel is not a second end.
    Frame({Mouse(SDL_MOUSEBUTTONUP, 50, 50), Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_FALSE(engine.Paused());
    EXPECT_EQ(engine.input().TouchCount(), 0);
}

// A touch the system took over comes as SDL's lift plus the host's cancel, in either order within
// one batch: the finger ends cancelled, never ended, and a later lift of it is ignored.
TEST_F(SdlEventPumpTest, ATouchCancelledBeforeOrAfterItsLiftEndsCancelled) {
    SDL_Event cancel{};
    cancel.type = SdlEventPump::TouchCancelEvent();
    // SDL_RegisterEvents returns this value when no user event types are left.
    ASSERT_NE(cancel.type, static_cast<Uint32>(-1));
    // The code carries the SDL finger id, matching the 41 of the finger events, not the engine's
    // touch index.
    cancel.user.code = 41;
    struct Case {
        const char* what;
        std::vector<SDL_Event> batch;
    } cases[] = {
        {"cancel, then lift", {cancel, Finger(SDL_FINGERUP, 41, 0.5f, 0.5f)}},
        {"lift, then cancel", {Finger(SDL_FINGERUP, 41, 0.5f, 0.5f), cancel}},
    };
    for (const Case& c : cases) {
        Frame({Finger(SDL_FINGERDOWN, 41, 0.5f, 0.5f)});
        ASSERT_EQ(engine.input().TouchCount(), 1) << c.what;
        // Both events arrive in one Poll, so the phase is checked only after the whole batch,
        // whichever came first.
        Frame(c.batch);
        ASSERT_EQ(engine.input().TouchCount(), 1) << c.what;
        EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Canceled) << c.what;
        Frame({Finger(SDL_FINGERUP, 41, 0.5f, 0.5f)});
        EXPECT_EQ(engine.input().TouchCount(), 0) << c.what;
        Frame({});
    }
    // The host's helper pushes the same event.
    Frame({Finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f)});
    // This only queues the event; the empty Frame after it does the polling.
    ASSERT_TRUE(SdlEventPump::PushTouchCancel(42));
    Frame({});
    EXPECT_EQ(engine.input().GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(SdlEventPumpTest, MinimisingAndTheBackgroundPauseAndHide) {
    std::vector<bool> notices;
    engine.applicationPaused.Add([&](bool p) { notices.push_back(p); });
    Frame({Window(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(engine.Paused());
    EXPECT_TRUE(pump.Hidden());
    SdlEventPump::Result r = Frame({Window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(engine.Paused());
    EXPECT_TRUE(r.redraw);

    // Two background events in a row must give a single pause notice, as the list at the end
    // shows: one true and one false for each round trip.
    Frame({App(SDL_APP_WILLENTERBACKGROUND), App(SDL_APP_DIDENTERBACKGROUND)});
    EXPECT_TRUE(engine.Paused());
    Frame({App(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_FALSE(engine.Paused());
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlEventPumpTest, EscapeAndTheBackKeyPressBackOnce) {
    Frame({Key(SDLK_ESCAPE)});
    EXPECT_TRUE(engine.input().BackPressed());
    // No key release was sent in between; the repeat flag alone makes this press not count, and
    // the earlier press has lapsed with its frame.
    Frame({Key(SDLK_ESCAPE, 1)});  // key repeat
    EXPECT_FALSE(engine.input().BackPressed());
    Frame({Key(SDLK_AC_BACK)});
    EXPECT_TRUE(engine.input().BackPressed());
}

TEST_F(SdlEventPumpTest, PlusEqualsAndMinusKeysAndTheWheelReachTheInput) {
    for (SDL_Keycode plus : {SDLK_PLUS, SDLK_EQUALS, SDLK_KP_PLUS}) {
        Frame({Key(plus)});
        // The qualifier is needed because the fixture's own Key function hides the engine's Key.
        // Before ::, the lookup passes over the engine member and finds the namespace.
        EXPECT_TRUE(engine.input().KeyPressed(engine::Key::Plus)) << plus;
        EXPECT_FALSE(engine.input().KeyPressed(engine::Key::Minus));
    }
    Frame({Key(SDLK_KP_MINUS)});
    EXPECT_TRUE(engine.input().KeyPressed(engine::Key::Minus));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2;
    // Flipped means the reported values have the opposite sign, so -2 must arrive as +2 notches.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Frame({wheel});
    EXPECT_FLOAT_EQ(engine.input().WheelNotches(), 2.0f);
    Frame({});
    EXPECT_EQ(engine.input().WheelNotches(), 0.0f);
}

TEST_F(SdlEventPumpTest, QuitScreenshotKeyAndResizeAreReported) {
    SdlEventPump::Result r = Frame({Key(SDLK_F12), Window(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_TRUE(r.screenshot);
    EXPECT_TRUE(r.resized);
    EXPECT_FALSE(r.quit);
    // Requests belong to the Poll that saw them: quit was false above and turns true only with
    // this batch.
    EXPECT_TRUE(Frame({App(SDL_QUIT)}).quit);
}

}  // namespace
