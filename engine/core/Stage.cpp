/*
 * Turns scene requests into enter and exit calls and runs the frame. replaceScene only parks a
 * retained scene in mNextScene; drawFrame installs it through setNextScene before any other work
 * of that frame. The frame and design sizes give the two scales that both point conversions share.
 * reset unwinds all of this, and the destructor goes through it too, while the ticker, action
 * manager and router members still exist.
 */
#include "engine/core/Stage.h"

#include "engine/core/ReleasePool.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"

Stage* Stage::_instance = nullptr;

Stage& Stage::makeInstance() {
    static Stage stage;
    _instance = &stage;
    return stage;
}

Stage::Stage() {
    // The stage drains the pool when it goes at exit, so the pool must be made first and
    // therefore destroyed after it.
    ReleasePool::getInstance();
}

Stage::~Stage() {
    reset();
    _instance = nullptr;
}

void Stage::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Stage::replaceScene(Scene* scene) {
    if (!scene || scene == mNextScene) {
        return;
    }
    scene->retain();
    // A scene still waiting here has not entered, so it is dropped without any exit calls.
    if (mNextScene) {
        mNextScene->release();
    }
    mNextScene = scene;
}

bool Stage::isInTransition() const {
    return dynamic_cast<FadeTransition*>(mRunningScene) != nullptr;
}

// Needs a waiting scene. The references move along with the pointers: the one held for mNextScene
// becomes the running scene's, and the old scene's is released once its exit is dealt with.
void Stage::setNextScene() {
    Scene* next = mNextScene;
    // Cleared before any scene callback runs, so a replaceScene call made from one of them is kept
    // for the next frame.
    mNextScene = nullptr;
    Scene* previous = mRunningScene;
    auto* finishing = dynamic_cast<FadeTransition*>(previous);
    auto* starting = dynamic_cast<FadeTransition*>(next);
    // A finished transition hands over its in scene, which entered when the fade began.
    const bool handOver = finishing && finishing->isFinished() && finishing->getInScene() == next;

    if (starting) {
        // The transition exits the old scene itself, when its fade-out ends.
        starting->takeOutgoingScene(previous);
    } else if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    mRunningScene = next;
    if (previous) {
        previous->release();
    }
    // After a hand-over the scene has already entered and gets only onEnterTransitionDidFinish.
    if (!handOver) {
        next->onEnter();
    }
    if (!starting) {
        next->onEnterTransitionDidFinish();
    }
}

void Stage::setDesignResolutionSize(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) {
        // A zero size would make the scales, or the conversions that divide by them, divide by
        // zero.
        return;
    }
    mDesignSize = Size(width, height);
}

void Stage::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) {
        return;
    }
    mFrameSize = pixels;
}

float Stage::getScaleX() const {
    return mFrameSize.width / mDesignSize.width;
}

float Stage::getScaleY() const {
    return mFrameSize.height / mDesignSize.height;
}

Vec2 Stage::convertToGL(const Vec2& framePoint) const {
    // With a 360 x 640 frame and the 720 x 1280 design both scales are 0.5, so pixel (90, 160)
    // becomes (180, 960).
    return {framePoint.x / getScaleX(), (mFrameSize.height - framePoint.y) / getScaleY()};
}

Vec2 Stage::convertToUI(const Vec2& designPoint) const {
    return {designPoint.x * getScaleX(), mFrameSize.height - designPoint.y * getScaleY()};
}

void Stage::setAnimationInterval(float seconds) {
    if (seconds > 0.0f) {
        mAnimationInterval = seconds;
    }
}

void Stage::drawFrame(float dt) {
    if (!mAnimating) {
        return;
    }
    if (mNextScene) {
        setNextScene();
    }
    mDeltaTime = dt;
    mTicker.runMainThreadQueue();
    mTicker.update(dt);
    mActionManager.update(dt);
    mInputRouter.deliverPending(mRunningScene);

    mRenderer.beginFrame();
    if (!mDrawingEnabled) {
        if (mRunningScene) {
            mRunningScene->visitWithoutDrawing();
        }
    } else {
        if (mRunningScene) {
            mRunningScene->visit(mRenderer, AffineTransform::identity());
        }
        mRenderer.endFrame();
    }

    ReleasePool::getInstance().drain();
    ++mFrameCount;
    mTotalTime += dt;
}

void Stage::reset() {
    if (mNextScene) {
        mNextScene->release();
        mNextScene = nullptr;
    }
    if (mRunningScene) {
        Scene* scene = mRunningScene;
        mRunningScene = nullptr;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    // Cleared after the scene's exit calls, so that anything those calls scheduled goes as well.
    // The sizes and the animation interval are left as they were set.
    mActionManager.removeAllActions();
    mInputRouter.removeAllListeners();
    mTicker.unscheduleAll();
    ReleasePool::getInstance().drain();
    mFrameCount = 0;
    mTotalTime = 0.0;
    mDeltaTime = 0.0f;
    mAnimating = true;
    mDrawingEnabled = true;
}
