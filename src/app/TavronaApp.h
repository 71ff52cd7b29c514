// TavronaApp: the game's app object. It brings the game from a host that has just opened
// its surface to the first screen, and handles the app leaving and coming back.
//
// Start-up (onLaunched), in this order, as every host needs it:
//   1. the design space of 720 × 1280 points, stretched over the whole surface (exact fit:
//      screens of other shapes are fixed per child by pro::ScaledLayer);
//   2. 60 frames a second;
//   3. the "music" search path, so sounds are named by their bare file names;
//   4. the player's sound switches (SoundManager::readSettings);
//   5. the bridge (GGBridge::init, which also opens the progress store: nothing may use
//      GameData before it), then the banner hidden;
//   6. the loading screen as the first scene.
// configure() is steps 1 to 5 alone, for a host that starts elsewhere (`--level N`, the
// script driver); they run once per app, so a host that configured first and launches
// later does not start the bridge twice.
//
// Background and foreground: the loop stops (nothing of the game advances while it is
// out of sight), the music pauses whatever its switch says, the effects pause and the
// progress store is written, so a kill in the background loses nothing. Coming back starts
// the loop, lets the effects go on and resumes the music only when it is switched on.
//
// Ownership: the host owns the app (App::getInstance finds it); the progress store, the
// catalogue and the sound switches' store are set up by the host before onLaunched.
#pragma once

#include "engine/core/App.h"

class TavronaApp : public App {
public:
    static constexpr const char* WINDOW_TITLE = "Tavrona";
    // The window a desktop host opens when it has none: a phone's shape.
    static constexpr int WINDOW_WIDTH = 480;
    static constexpr int WINDOW_HEIGHT = 960;
    static constexpr float DESIGN_WIDTH = 720.0f;
    static constexpr float DESIGN_HEIGHT = 1280.0f;
    static constexpr float FRAME_INTERVAL = 1.0f / 60.0f;

    TavronaApp() = default;

    // The newest TavronaApp, or null.
    static TavronaApp* getInstance();

    SurfaceAttributes getSurfaceAttributes() const override;
    bool onLaunched() override;
    void onBackground() override;
    void onForeground() override;

    // Start-up without the first scene (steps 1 to 5 above).
    void configure();
    // Step 6 alone, for a host that configured first and opened its surface after.
    void runFirstScene();
    bool isInBackground() const { return mInBackground; }

private:
    bool mConfigured = false;
    bool mInBackground = false;
};
