// Stage: the running scene, the screen's geometry and the frame loop.
//
// The stage never owns the loop: a host calls `drawFrame(dt)` once per frame (the desktop
// host from its event loop at 60 Hz, the headless host from a plain loop with dt = 1/60 s,
// a browser from its animation callback). One frame runs, in this order:
//   1. the main-thread queue (work posted by other threads),
//   2. the ticker: updates by priority, then timers,
//   3. actions,
//   4. input that arrived since the last frame,
//   5. visit and draw of the running scene,
//   6. the release pool drains.
// With drawing switched off (a host nobody watches: the level bot) step 5 only walks the
// scene to sort children as the visit would, so the game sees the same tree either way;
// the renderer's list stays empty and no draw call is counted.
// A scene change asked for during a frame takes effect at the start of the next one, so
// the scene that asked finishes its frame intact.
//
// Geometry: the game draws in a design space (720 × 1280) that the exact-fit policy
// stretches over the frame (the window in pixels). UI points have y down from the top
// left of the frame; GL points are design points with y up.
//
// Ownership: the stage retains the running scene and the one waiting to replace it. It
// owns the ticker, the action manager, the input router and the renderer; the render
// backend belongs to the host.
#pragma once

#include "engine/action/ActionManager.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Size.h"
#include "engine/core/Ticker.h"
#include "engine/core/Vec2.h"
#include "engine/event/InputRouter.h"
#include "engine/render/Renderer.h"

#include <cstdint>

class Scene;

class Stage {
public:
    // Inline: nodes, emitters and timelines reach the stage many times a frame.
    static Stage& getInstance() { return _instance ? *_instance : makeInstance(); }

    Ticker& getTicker() { return mTicker; }
    ActionManager& getActionManager() { return mActionManager; }
    InputRouter& getInputRouter() { return mInputRouter; }
    Renderer& getRenderer() { return mRenderer; }

    // --- Scenes ------------------------------------------------------------------------
    // Starts the first scene; later calls behave as replaceScene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame. A transition scene
    // (FadeTransition) passed here runs first and hands over to the scene it wraps.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return mRunningScene; }
    // The scene asked for with replaceScene that takes over at the next frame, or null.
    Scene* getNextScene() const { return mNextScene; }
    // True while a transition scene is running.
    bool isInTransition() const;

    // --- Geometry ----------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignSize() const { return mDesignSize; }
    // The frame (window or surface) in pixels.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return mFrameSize; }
    // With the exact-fit policy the whole design space is visible.
    Size getVisibleSize() const { return mDesignSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Pixels per design point, horizontally and vertically.
    float getScaleX() const;
    float getScaleY() const;
    // Frame pixel (y down) to design point (y up), and back.
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;

    // --- Frame loop --------------------------------------------------------------------
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return mAnimationInterval; }
    // Stopped, the stage ignores drawFrame (the game went to the background).
    void stopAnimation() { mAnimating = false; }
    void startAnimation() { mAnimating = true; }
    bool isAnimating() const { return mAnimating; }

    // Runs one frame of dt seconds (see the order above).
    void drawFrame(float dt);
    // On by default and after reset(); tests that count draw calls keep it on.
    void setDrawingEnabled(bool enabled) { mDrawingEnabled = enabled; }
    bool isDrawingEnabled() const { return mDrawingEnabled; }
    uint64_t getFrameCount() const { return mFrameCount; }
    double getTotalTime() const { return mTotalTime; }
    float getDeltaTime() const { return mDeltaTime; }

    // Ends the running scene (onExit, cleanup) and clears every schedule, action,
    // listener and pending object, leaving a fresh stage. Hosts call it when they quit;
    // tests call it between cases.
    void reset();

private:
    static Stage& makeInstance();
    static Stage* _instance; // set once the stage is made
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void setNextScene();

    Ticker mTicker;
    ActionManager mActionManager;
    InputRouter mInputRouter;
    Renderer mRenderer;

    Scene* mRunningScene = nullptr; // retained
    Scene* mNextScene = nullptr;    // retained

    Size mDesignSize{720.0f, 1280.0f};
    Size mFrameSize{720.0f, 1280.0f};
    float mAnimationInterval = 1.0f / 60.0f;
    bool mAnimating = true;
    bool mDrawingEnabled = true;

    uint64_t mFrameCount = 0;
    double mTotalTime = 0.0;
    float mDeltaTime = 0.0f;
};
