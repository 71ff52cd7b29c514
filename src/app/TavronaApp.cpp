/*
 * Starts the game on a host's surface and halts and resumes it around the background. onLaunched
 * runs configure and then the first scene; mConfigured lets a host call configure earlier without
 * the set-up running twice. onBackground and onForeground mirror each other for the frame loop and
 * the sound, and the progress store is flushed on the way out.
 */
#include "app/TavronaApp.h"

#include "app/LoadingScene.h"
#include "bridge/GGBridge.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Stage.h"
#include "meta/GameData.h"
#include "play/SoundManager.h"

TavronaApp* TavronaApp::getInstance() {
    // The cast gives null when there is no app or when the current one is of another class, so
    // callers have to test the result.
    return dynamic_cast<TavronaApp*>(App::getInstance());
}

SurfaceAttributes TavronaApp::getSurfaceAttributes() const {
    // Clipping (the board's pieces under its tiles) needs the stencil.
    SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

void TavronaApp::configure() {
    if (mConfigured) {
        return;
    }
    mConfigured = true;
    Stage& stage = Stage::getInstance();
    stage.setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT);
    stage.setAnimationInterval(FRAME_INTERVAL);
    Files::getInstance().addSearchPath("music");
    SoundManager::readSettings();
    GGBridge::init();
    GGBridge::hideBanner();
}

bool TavronaApp::onLaunched() {
    configure();
    runFirstScene();
    return true;
}

void TavronaApp::runFirstScene() {
    Stage::getInstance().runWithScene(LoadingScene::createScene());
}

void TavronaApp::onBackground() {
    mInBackground = true;
    Stage::getInstance().stopAnimation();
    SoundManager::pauseBgMusic();
    // The music is paused by the game already, so this holds the effects only.
    Audio::getInstance().pauseAll();
    GameData::getInstance()->flush();
}

void TavronaApp::onForeground() {
    mInBackground = false;
    Stage::getInstance().startAnimation();
    Audio::getInstance().resumeAll();
    SoundManager::resumeBgMusic();
}
