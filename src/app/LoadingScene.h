// LoadingScene: the first screen. It shows the loading bar while the nine atlases and the
// sounds load, then fades to the start screen.
//
// Decisions a reader must know:
// - Loading is synchronous, inside one frame, 0.1 s after the screen starts: the first
//   frames show the empty bar before the app stalls on the files.
// - The bar is cosmetic: every 0.2 s it creeps by 3 points while loading is not done and
//   fills by 5 to 9 points (the engine's Random) once it is; the screen hands over only
//   when the bar is full and loading is done, never before. The percentage is kept here
//   as well as on the bar, so a layout without its bar still fills up and hands over.
// - At the hand-over a player beyond level 30 is shown an interstitial advert first
//   (GGBridge::delayShowInterstitialAd(0, 0)).
//
// Bad input: a missing or broken layout, atlas or sound never stops the screen: the
// layout loader, the sprite-frame cache and Audio each warn once, a layout without
// "loadingbar" or "txtprogress" is warned about once and shown without it, and the
// screen still ends.
//
// Usage:
//   Stage::getInstance().runWithScene(LoadingScene::createScene());
#pragma once

#include "engine/scene/Layer.h"

class Node;
class ProgressBar;
class Scene;

class LoadingScene : public Layer {
public:
    static constexpr const char* SCENE_NAME = "loading";
    static constexpr const char* LAYOUT_FILE = "dialog/GameStartLoading.csb";
    // Seconds before the files load, between two ticks of the bar, and of the fade out.
    static constexpr float LOAD_DELAY = 0.1f;
    static constexpr float TICK_INTERVAL = 0.2f;
    static constexpr float FADE_DURATION = 0.3f;
    static constexpr int CREEP_STEP = 3;
    static constexpr int FILL_STEP_MIN = 5;
    static constexpr int FILL_STEP_MAX = 9;
    // Above this top level the hand-over asks for an interstitial advert.
    static constexpr int INTERSTITIAL_ABOVE_LEVEL = 30;

    // Every atlas the game's frames come from, in loading order.
    static const char* const szAtlasFiles[9];

    // A new scene (named SCENE_NAME) holding one LoadingScene.
    static Scene* createScene();
    static LoadingScene* create();
    bool init() override;

    // Adds every atlas of szAtlasFiles to the sprite-frame cache.
    void loadPlistFiles();
    // Preloads every sound, then marks loading done.
    void preloadSound();
    // One tick of the bar (see above); the hand-over when it is full and loading is done.
    void updateLoad(float dt);

    // The atlases alone, for screens started without the loading screen (--level N).
    static void addAtlases();

    bool isLoaded() const { return mLoaded; }
    // The bar's value, 0..100.
    int getPercent() const { return mPercent; }
    // Null when the layout has none.
    ProgressBar* getBar() const { return mBar; }
    Node* getProgressText() const { return mText; }

    LoadingScene() = default;

protected:
    ~LoadingScene() override = default;

private:
    void setPercent(int percent);

    ProgressBar* mBar = nullptr; // in the layout, a child
    Node* mText = nullptr;       // a TextLabel or BitmapLabel in the layout, a child
    bool mLoaded = false;
    int mPercent = 0;
    bool mHandedOver = false;
};
