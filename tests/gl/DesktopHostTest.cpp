// The desktop host's input and lifecycle mapping, driven by SDL events pushed into its
// queue as a window system would send them.
#include "engine/platform/desktop/DesktopHost.h"

#include "GlResidency.h"
#include "engine/core/Stage.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds synthetic SDL mouse, key and window events to the desktop host and compares what the
// stage's listeners heard with exact strings. SetUp opens a 200 by 400 window over a 100 by 200
// design space, runs a scene and attaches listeners that append to mLog. The tests queue events
// through mouse, key and window, which all end in push, and mHost.runFrame then takes them from
// the queue. The Stage is a singleton that outlives each test, so both SetUp and TearDown reset
// it.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already named in the environment, so a run can choose another
        // one without a code change.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Stage& stage = Stage::getInstance();
        stage.reset();
        // A design space half the window's size, upside down to it: the mapping shows.
        stage.setDesignResolutionSize(100, 200);
        DesktopHostOptions options;
        options.width = 200;
        options.height = 400;
        std::string error;
        if (!mHost.open(options, error)) {
            // The skip leaves SetUp at once and the test body does not run, but TearDown still
            // does, so close() is also called on a host that never opened.
            GTEST_SKIP() << "no window: " << error;
        }
        keepGlLibrariesResident();
        stage.runWithScene(Scene::create());
        // One frame passes before any listener exists, so events queued by opening the window do
        // not end up in mLog.
        mHost.runFrame(1.0f / 60.0f);

        TouchListener* touches = TouchListener::create();
        touches->onTouchBegan = [this](Touch* touch, InputEvent*) {
            mLog.push_back("began " + where(touch));
            return true;
        };
        touches->onTouchMoved = [this](Touch* touch, InputEvent*) {
            mLog.push_back("moved " + where(touch));
        };
        touches->onTouchEnded = [this](Touch* touch, InputEvent*) {
            mLog.push_back("ended " + where(touch));
        };
        touches->onTouchCancelled = [this](Touch*, InputEvent*) { mLog.push_back("cancelled"); };
        stage.getInputRouter().addTouchListenerWithFixedPriority(touches, -1);
        KeyListener* keys = KeyListener::create();
        keys->onKeyPressed = [this](int code, InputEvent*) {
            mLog.push_back("down " + std::to_string(code));
        };
        keys->onKeyReleased = [this](int code, InputEvent*) {
            mLog.push_back("up " + std::to_string(code));
        };
        stage.getInputRouter().addKeyListener(keys, stage.getRunningScene());
    }

    void TearDown() override {
        // The stage lets go of its scene while the window is still open; only then does the host
        // close.
        Stage::getInstance().reset();
        mHost.close();
        Stage::getInstance().setDesignResolutionSize(720, 1280);
    }

    // The casts drop any fraction, so the log holds whole design points such as "10,180".
    static std::string where(const Touch* touch) {
        return std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
               std::to_string(static_cast<int>(touch->getLocation().y));
    }

    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. A
        // failed ASSERT leaves push alone, and the calling test carries on.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Motion and button events are different members of the SDL_Event union, so only the one
    // matching the type may be filled. For motion the button argument is ignored and motion.state
    // stays 0, even in the middle of a drag.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = SDL_GetWindowID(mHost.getWindow());
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = SDL_GetWindowID(mHost.getWindow());
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        push(event);
    }

    // Unlike the mouse and window helpers, this one leaves windowID at 0.
    void key(Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        push(event);
    }

    void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(mHost.getWindow());
        event.window.event = what;
        push(event);
    }

    DesktopHost mHost;
    std::vector<std::string> mLog;
};

TEST_F(DesktopHostTest, TheLeftButtonIsOneFingerInDesignPoints) {
    mouse(SDL_MOUSEBUTTONDOWN, 20, 40); // window y down: design (10, 180)
    // Halved and flipped: x is 60 / 2 = 30 and y is 200 - 100 / 2 = 150.
    mouse(SDL_MOUSEMOTION, 60, 100);
    mouse(SDL_MOUSEBUTTONDOWN, 60, 100, SDL_BUTTON_RIGHT); // not a finger
    // Here y is 200 - 300 / 2 = 50, and x is 100 / 2 = 50.
    mouse(SDL_MOUSEBUTTONUP, 100, 300);
    mouse(SDL_MOUSEMOTION, 120, 300); // no button down: not a drag
    mHost.runFrame(1.0f / 60.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began 10,180", "moved 30,150", "ended 50,50"}));
}

TEST_F(DesktopHostTest, LosingTheFocusCancelsATouchInProgress) {
    mouse(SDL_MOUSEBUTTONDOWN, 20, 40);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    mouse(SDL_MOUSEBUTTONUP, 20, 40); // already cancelled
    mHost.runFrame(1.0f / 60.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"began 10,180", "cancelled"}));
}

TEST_F(DesktopHostTest, KeysMapToTheGamesCodesPressedAndReleased) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, true); // auto-repeat is not a new press
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_0);
    key(SDL_KEYDOWN, SDLK_KP_2);
    key(SDL_KEYDOWN, SDLK_a); // not one of the game's keys
    mHost.runFrame(1.0f / 60.0f);
    // Digit 0 gives 76 and keypad 2 gives 78, so digits count up from 76. The repeated Escape and
    // the letter leave no entry.
    EXPECT_EQ(mLog, (std::vector<std::string>{"down 6", "up 6", "down 7", "down 76", "down 78"}));
}

TEST_F(DesktopHostTest, MinimisingStopsTheStageAndRestoringStartsIt) {
    std::vector<std::string> hooks;
    mHost.setBackgroundCallback([&] { hooks.push_back("background"); });
    mHost.setForegroundCallback([&] { hooks.push_back("foreground"); });
    Stage& stage = Stage::getInstance();
    mouse(SDL_MOUSEBUTTONDOWN, 20, 40);
    // The touch has to begin in a frame of its own, so that one is in progress when the window is
    // minimised.
    mHost.runFrame(1.0f / 60.0f);

    window(SDL_WINDOWEVENT_MINIMIZED);
    // Read after the event is queued but before it is handled: an equal count afterwards shows
    // that the frame which handles the minimising does not advance the stage.
    const uint64_t frames = stage.getFrameCount();
    mHost.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(mHost.isInBackground());
    EXPECT_FALSE(stage.isAnimating());
    EXPECT_EQ(stage.getFrameCount(), frames);
    window(SDL_WINDOWEVENT_MINIMIZED); // a second one changes nothing

    window(SDL_WINDOWEVENT_RESTORED);
    mHost.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(mHost.isInBackground());
    EXPECT_TRUE(stage.isAnimating());
    // The restore is handled before the stage steps, so that same frame already counts.
    EXPECT_EQ(stage.getFrameCount(), frames + 1);
    EXPECT_EQ(hooks, (std::vector<std::string>{"background", "foreground"}));
    // The touch that was down when the window went away was cancelled.
    EXPECT_EQ(mLog, (std::vector<std::string>{"began 10,180", "cancelled"}));
}

} // namespace
