/*
 * Draws its children through a mask, a node held outside the child list. Since the mask is no
 * child, setStencil retains and releases it by hand, and the enter, exit and cleanup overrides
 * pass those events on to it. Drawing needs a fixed order: pushStencil, the mask,
 * beginStencilContent, the children, popStencil. The clip also takes the mask's mSortWatcher slot
 * when it is free, to hear of sorts pending there.
 */
#include "engine/scene/StencilClip.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace {

// Shared by all clips, so the warning is logged once however many nest too deep.
bool _warnedTooDeep = false;

} // namespace

StencilClip* StencilClip::create(Node* stencil) {
    return createAutoreleased<StencilClip>(stencil);
}

bool StencilClip::init(Node* stencil) {
    if (!Node::init()) {
        return false;
    }
    setStencil(stencil);
    return true;
}

StencilClip::~StencilClip() {
    if (mStencil) {
        // The mask may outlive this clip if something else retains it, so its pointer back here is
        // cleared first.
        if (mWatchesStencil) {
            mStencil->mSortWatcher = nullptr;
        }
        mStencil->release();
    }
}

void StencilClip::setStencil(Node* stencil) {
    if (stencil == mStencil) {
        return;
    }
    // Retained before the old mask is released, since that release could otherwise destroy a new
    // mask that only the old one kept alive.
    if (stencil) {
        stencil->retain();
    }
    Node* previous = mStencil;
    if (previous && mWatchesStencil) {
        previous->mSortWatcher = nullptr;
    }
    mStencil = stencil;
    // The slot holds one watcher. A mask already watched is left as it is, and the flag ensures
    // that only the clip that took the slot clears it.
    mWatchesStencil = mStencil && !mStencil->mSortWatcher;
    if (mWatchesStencil) {
        mStencil->mSortWatcher = this;
    }
    if (mStencil) {
        markSortPending();
    }
    if (previous) {
        if (previous->isRunning()) {
            previous->onExitTransitionDidStart();
            previous->onExit();
        }
        previous->release();
    }
    // A mask set on a running clip has missed the enter events, so they are sent here; otherwise
    // onEnter passes them on later.
    if (mStencil && mRunning && !mStencil->isRunning()) {
        mStencil->onEnter();
        mStencil->onEnterTransitionDidFinish();
    }
}

void StencilClip::setAlphaThreshold(float threshold) {
    // NaN would pass both comparisons below unchanged, so it is turned into 1 first.
    if (!(threshold == threshold)) {
        threshold = 1.0f;
    }
    mAlphaThreshold = threshold < 0.0f ? 0.0f : (threshold > 1.0f ? 1.0f : threshold);
}

void StencilClip::onEnter() {
    Node::onEnter();
    if (mStencil && !mStencil->isRunning()) {
        mStencil->onEnter();
    }
}

void StencilClip::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (mStencil) {
        mStencil->onEnterTransitionDidFinish();
    }
}

void StencilClip::onExitTransitionDidStart() {
    if (mStencil) {
        mStencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void StencilClip::onExit() {
    if (mStencil && mStencil->isRunning()) {
        mStencil->onExit();
    }
    Node::onExit();
}

void StencilClip::cleanup() {
    if (mStencil) {
        mStencil->cleanup();
    }
    Node::cleanup();
}

// One index runs through both loops: with z orders -1, 0 and 2, the first child is visited before
// draw and the other two after it.
void StencilClip::visitChildren(Renderer& renderer, const AffineTransform& nodeToWorld) {
    sortAllChildren();
    size_t i = 0;
    for (; i < mChildren.size() && mChildren[i]->getLocalZOrder() < 0; ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < mChildren.size(); ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
}

void StencilClip::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!mVisible) {
        return;
    }
    const AffineTransform nodeToWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    renderer.countVisit();
    if (!mStencil) {
        // An empty mask hides everything; inverted, it hides nothing.
        if (mInverted) {
            visitChildren(renderer, nodeToWorld);
        }
        return;
    }
    if (!renderer.pushStencil(mAlphaThreshold, mInverted)) {
        if (!_warnedTooDeep) {
            _warnedTooDeep = true;
            LOG_WARNING("render", "clips nested deeper than %d: the innermost draw unclipped",
                        Renderer::MAX_STENCIL_DEPTH);
        }
        // The push was refused, so this path must not call popStencil.
        visitChildren(renderer, nodeToWorld);
        return;
    }
    // The mask is visited with this clip's transform, so it moves with the clip as a child would.
    mStencil->visit(renderer, nodeToWorld);
    renderer.beginStencilContent();
    visitChildren(renderer, nodeToWorld);
    renderer.popStencil();
}

void StencilClip::visitWithoutDrawing() {
    // Mirrors visit: without a mask, only an inverted clip shows its children.
    if (!mVisible || (!mStencil && !mInverted)) {
        return;
    }
    if (mStencil) {
        mStencil->visitWithoutDrawing();
    }
    // If another clip watches the mask, the flag set below ends up true regardless, since news of
    // a later sort would not arrive here.
    Node::visitWithoutDrawing();
    // What is still pending under the stencil (a hidden part) waits here too; a sort
    // pending later reaches us as the stencil's watcher, unless another clip watches it.
    mSortPending = mSortPending || (mStencil && (!mWatchesStencil || mStencil->mSortPending));
}
