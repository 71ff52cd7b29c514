/*
 * Runs a timed change between two retained scenes by being a scene itself. The stage passes in the
 * outgoing scene, onEnter() starts the incoming one and the updates, and update() adds up time
 * until the duration is reached, then asks the stage for the incoming scene. The elapsed time
 * decides which scene visit() draws and how opaque the colour quad over it is. mOutExited is
 * shared by update() and onExit(), so that the outgoing scene is exited only once.
 */
#include "engine/scene/FadeTransition.h"

#include "engine/core/Stage.h"
#include "engine/render/Renderer.h"

#include <algorithm>

FadeTransition* FadeTransition::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<FadeTransition>(duration, scene, color);
}

bool FadeTransition::init(float duration, Scene* scene, const Color3B& color) {
    if (!scene || !Scene::init()) {
        return false;
    }
    mDuration = std::max(duration, 0.0f);
    mFadeColor = color;
    mInScene = scene;
    mInScene->retain();
    return true;
}

FadeTransition::~FadeTransition() {
    if (mInScene) {
        mInScene->release();
    }
    if (mOutScene) {
        mOutScene->release();
    }
}

void FadeTransition::takeOutgoingScene(Scene* scene) {
    if (scene == mOutScene) {
        return;
    }
    if (scene) {
        scene->retain();
    }
    if (mOutScene) {
        mOutScene->release();
    }
    mOutScene = scene;
}

uint8_t FadeTransition::getOverlayOpacity() const {
    if (mDuration <= 0.0f) {
        return 255;
    }
    const double half = mDuration * 0.5;
    // Rises to 1 at halfway and falls back: with a duration of 0.5, both 0.125 and 0.375 seconds
    // give t = 0.5 and an opacity of 128.
    const double t = mElapsed < half ? mElapsed / half : 1.0 - (mElapsed - half) / half;
    return static_cast<uint8_t>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    if (mOutScene) {
        mOutScene->onExitTransitionDidStart();
    }
    mInScene->onEnter();
    scheduleUpdate();
}

void FadeTransition::update(float dt) {
    if (mFinished) {
        return;
    }
    mElapsed += dt;
    // mElapsed sums rounded float steps, so the small tolerance keeps a sum that lands just short
    // of the duration from costing another frame.
    if (mElapsed + 1e-5 < mDuration) {
        return;
    }
    mFinished = true;
    unscheduleUpdate();
    if (mOutScene && !mOutExited) {
        mOutExited = true;
        mOutScene->onExit();
        mOutScene->cleanup();
    }
    // The stage swaps us for the in scene at the start of the next frame.
    Stage::getInstance().replaceScene(mInScene);
}

void FadeTransition::onExit() {
    Scene::onExit();
    // True only when the transition is left before update() has finished it.
    if (mOutScene && !mOutExited) {
        mOutExited = true;
        mOutScene->onExit();
        mOutScene->cleanup();
    }
    // Interrupted before the hand-over: the in scene entered with us and leaves with us.
    if (!mFinished && mInScene->isRunning()) {
        mInScene->onExit();
        mInScene->cleanup();
    }
}

void FadeTransition::cleanup() {
    Scene::cleanup();
}

Scene* FadeTransition::getShownScene() const {
    // Without an outgoing scene the first half shows the overlay alone; a duration of 0 selects
    // the incoming scene at once.
    return mElapsed < mDuration * 0.5 ? mOutScene : mInScene;
}

void FadeTransition::visitWithoutDrawing() {
    if (Scene* shown = getShownScene()) {
        shown->visitWithoutDrawing();
    }
}

void FadeTransition::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (Scene* shown = getShownScene()) {
        shown->visit(renderer, parentToWorld);
    }
    const uint8_t opacity = getOverlayOpacity();
    if (opacity == 0) {
        return;
    }
    const Size& size = Stage::getInstance().getDesignSize();
    RenderCommand overlay;
    overlay.type = RenderCommandType::ColoredQuad;
    overlay.corners[0] = parentToWorld.apply(Vec2(0.0f, 0.0f));
    overlay.corners[1] = parentToWorld.apply(Vec2(size.width, 0.0f));
    overlay.corners[2] = parentToWorld.apply(Vec2(0.0f, size.height));
    overlay.corners[3] = parentToWorld.apply(Vec2(size.width, size.height));
    overlay.color = Color4F(Color4B(mFadeColor, opacity));
    renderer.addCommand(overlay);
}
