/*
 * Turns touches into positions of an inner container and brings that container to rest. A touch is
 * first tracked, becomes a drag past the threshold, and leaves samples from which endDrag() works
 * out a release velocity. update() then glides, springs back into range and unschedules itself.
 * Changes of offset go through moveContent(), which is where the delegate is told. init() must
 * have made the container before offsets or inner sizes are read.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kTag = "ScrollView";

// Gliding loses this share of its speed per second as e^-k: a 2000 points/s flick glides
// about 800 points.
constexpr float kGlideDecay = 2.5f;
// Past an end the glide is braked much harder, so it overshoots by a short way only.
constexpr float kOutOfRangeDecay = 25.0f;
// Springing back closes this share of the gap per second as e^-k.
constexpr float kSpring = 10.0f;
constexpr float kStopSpeed = 5.0f;   // points per second
constexpr float kMaxSpeed = 6000.0f; // points per second
constexpr float kSnapDistance = 0.5f;
// The finger's speed at release is taken over its last moves within this time.
constexpr double kSampleWindow = 0.1;
constexpr size_t kMaxSamples = 16;
// Past an end a drag moves the content this much for each point of finger travel.
constexpr float kPullResistance = 0.5f;

// Shared by all scroll views, so the warning about nesting appears once per run and not in every
// frame.
bool _warnedTooDeep = false;

bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

Size nonNegative(const Size& size) {
    return Size(std::max(size.width, 0.0f), std::max(size.height, 0.0f));
}

} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize) {
    return createAutoreleased<ScrollView>(viewSize);
}

bool ScrollView::init() {
    if (!Control::init()) {
        return false;
    }
    mContainer = Node::create();
    // Node's addChild is named because ScrollView's own overloads would add the container to
    // itself.
    Node::addChild(mContainer);
    return true;
}

bool ScrollView::init(const Size& viewSize) {
    if (!init()) {
        return false;
    }
    // The view's size comes first. For a height of 300 the still empty container moves to y = 300,
    // its top-aligned place, and setInnerSize() brings it back to 0.
    setContentSize(viewSize);
    setInnerSize(viewSize);
    return true;
}

void ScrollView::setInnerSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
        LOG_WARNING(kTag, "inner size %g x %g refused", static_cast<double>(size.width),
                    static_cast<double>(size.height));
        return;
    }
    const Size inner = nonNegative(size);
    Vec2 offset = getContentOffset();
    // The content's top edge lies at offset.y plus the inner height, so growth is taken off the
    // offset: from 500 to 800 high, -300 becomes -600 and the same top part shows.
    offset.y += mContainer->getContentSize().height - inner.height;
    mContainer->setContentSize(inner);
    moveContent(clampOffset(offset));
}

void ScrollView::setContentSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
        LOG_WARNING(kTag, "view size %g x %g refused", static_cast<double>(size.width),
                    static_cast<double>(size.height));
        return;
    }
    const Size view = nonNegative(size);
    const float grow = view.height - mContentSize.height;
    Control::setContentSize(view);
    // The container is null until init() has made it; a size set before then is only stored.
    if (mContainer) {
        Vec2 offset = getContentOffset();
        // The view's top edge moves up by this much, and the content goes with it: a view growing
        // from 200 to 300 turns offset -300 into -200.
        offset.y += grow;
        moveContent(clampOffset(offset));
    }
}

void ScrollView::setContentOffset(const Vec2& offset) {
    if (!isFinite(offset)) {
        LOG_WARNING(kTag, "content offset (%g, %g) refused", static_cast<double>(offset.x),
                    static_cast<double>(offset.y));
        return;
    }
    stopMotion();
    moveContent(offset);
}

// The two axes differ for small content. Narrow content rests at x = 0, while content 120 high in
// a view of 200 gets 80 as both minimum and maximum y, which holds it at the top. The minimum is
// never above the maximum, and clampOffset() relies on that.
Vec2 ScrollView::getMinOffset() const {
    const Size& inner = mContainer->getContentSize();
    return Vec2(std::min(0.0f, mContentSize.width - inner.width),
                mContentSize.height - inner.height);
}

Vec2 ScrollView::getMaxOffset() const {
    const Size& inner = mContainer->getContentSize();
    return Vec2(0.0f, std::max(0.0f, mContentSize.height - inner.height));
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!mVisible) {
        return;
    }
    const AffineTransform nodeToWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    renderer.countVisit();
    bool clipped = false;
    if (mClipping) {
        clipped = renderer.pushStencil();
        if (clipped) {
            const Vec2 corners[4] = {
                nodeToWorld.apply(Vec2(0.0f, 0.0f)),
                nodeToWorld.apply(Vec2(mContentSize.width, 0.0f)),
                nodeToWorld.apply(Vec2(0.0f, mContentSize.height)),
                nodeToWorld.apply(Vec2(mContentSize.width, mContentSize.height))};
            // This quad is drawn between pushStencil() and beginStencilContent(), so it marks the
            // clip area and is not part of the visible content.
            renderer.addColoredQuad(corners, Color4F(1.0f, 1.0f, 1.0f, 1.0f));
            renderer.beginStencilContent();
        } else if (!_warnedTooDeep) {
            _warnedTooDeep = true;
            LOG_WARNING(kTag, "clips nested deeper than %d: a scroll view draws unclipped",
                        Renderer::MAX_STENCIL_DEPTH);
        }
    }
    // The loops below need the order: the first stops at the first child whose z-order is not
    // negative, and the view itself is drawn between the two groups.
    sortAllChildren();
    size_t i = 0;
    for (; i < mChildren.size() && mChildren[i]->getLocalZOrder() < 0; ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < mChildren.size(); ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
    // Pops only what was pushed; after a refused push the stencil belongs to an outer view.
    if (clipped) {
        renderer.popStencil();
    }
}

void ScrollView::update(float dt) {
    if (!mMoving) {
        stopMotion();
        return;
    }
    const float step = std::max(dt, 0.0f);
    Vec2 offset = getContentOffset();
    // Gliding and springing back exclude each other: the spring starts only once the velocity has
    // been set to zero. With bounce on, a glide may therefore run past an end first.
    if (mVelocity != Vec2()) {
        offset += mVelocity * step;
        const Vec2 clamped = clampOffset(offset);
        if (!mBounce) {
            mVelocity = Vec2(clamped.x == offset.x ? mVelocity.x : 0.0f,
                             clamped.y == offset.y ? mVelocity.y : 0.0f);
            offset = clamped;
        }
        // Each axis is braked by its own state. At 1/60 s the speed keeps about 96 % in range and
        // about 66 % past an end. An axis the view does not scroll is never clamped and so counts
        // as in range.
        const float decayX =
            std::exp(-(clamped.x == offset.x ? kGlideDecay : kOutOfRangeDecay) * step);
        const float decayY =
            std::exp(-(clamped.y == offset.y ? kGlideDecay : kOutOfRangeDecay) * step);
        mVelocity = Vec2(mVelocity.x * decayX, mVelocity.y * decayY);
        if (mVelocity.length() < kStopSpeed) {
            mVelocity = Vec2();
        }
    } else {
        const Vec2 target = clampOffset(offset);
        // The share stays below 1 however long the step, so the spring cannot overshoot; at 1/60 s
        // it closes about 15 % of the gap.
        const float closing = 1.0f - std::exp(-kSpring * step);
        offset += (target - offset) * closing;
        // The exponential approach only creeps towards the target, so the last half point is
        // jumped. The exact comparison that ends the motion depends on this.
        if (offset.distance(target) < kSnapDistance) {
            offset = target;
        }
    }
    moveContent(offset);
    // The offset is read again because the delegate may have changed it during moveContent().
    if (mVelocity == Vec2() && getContentOffset() == clampOffset(getContentOffset())) {
        stopMotion();
    }
}

void ScrollView::onExit() {
    // With both flags cleared, further moves of the same touch are ignored and its end starts no
    // glide.
    mTracking = false;
    mDragging = false;
    Control::onExit();
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!isEnabled() || !hitTest(touch->getLocation())) {
        return false;
    }
    // A touch catches gliding content where it is.
    stopMotion();
    prepareClaim();
    mTracking = true;
    mDragging = false;
    mSamples.clear();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!mTracking) {
        return;
    }
    if (!mDragging) {
        // Measured from where the touch began, so slow drags add up. In a vertical view a move of
        // (30, 6) counts as 6 and is not yet a drag.
        if (alongAxes(touch->getLocation() - touch->getStartLocation()).length() < DRAG_THRESHOLD) {
            return;
        }
        mDragging = true;
        cancelPressesInside();
    }
    const Vec2 delta = alongAxes(touch->getDelta());
    const Vec2 current = getContentOffset();
    Vec2 next = current + delta;
    const Vec2 clamped = clampOffset(next);
    if (mBounce) {
        // Past an end the content follows the finger at reduced speed.
        if (clamped.x != next.x) {
            // The whole step is halved when it would end past the range, even if it starts inside:
            // from -4 with a maximum of 0, a move of 10 gives 1, not 6.
            next.x = current.x + delta.x * kPullResistance;
        }
        if (clamped.y != next.y) {
            next.y = current.y + delta.y * kPullResistance;
        }
    } else {
        next = clamped;
    }
    if (mSamples.size() >= kMaxSamples) {
        mSamples.erase(mSamples.begin());
    }
    // Stores the finger's own travel, not the slowed or clamped movement, so the release speed is
    // that of the finger.
    mSamples.push_back({Stage::getInstance().getTotalTime(), delta});
    moveContent(next);
}

void ScrollView::touchEnded(Touch*) {
    endDrag();
}

void ScrollView::touchCancelled(Touch*) {
    endDrag();
}

void ScrollView::moveContent(const Vec2& offset) {
    if (offset == getContentOffset()) {
        return;
    }
    // The position is set before the check for mNotifying, so a correction made inside the
    // callback takes effect although it is not reported.
    mContainer->setPosition(offset);
    if (!mDelegate || mNotifying) {
        return;
    }
    // The delegate may remove the view; it lives until the call is over.
    RefPtr<ScrollView> keep(this);
    mNotifying = true;
    mDelegate->scrollViewDidScroll(this);
    mNotifying = false;
}

Vec2 ScrollView::alongAxes(const Vec2& v) const {
    switch (mDirection) {
    case ScrollDirection::Vertical:
        return Vec2(0.0f, v.y);
    case ScrollDirection::Horizontal:
        return Vec2(v.x, 0.0f);
    case ScrollDirection::Both:
        break;
    }
    return v;
}

// An axis the view does not scroll passes through unchanged, so callers that compare the result
// with the input never see it as out of range.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 low = getMinOffset();
    const Vec2 high = getMaxOffset();
    Vec2 clamped = offset;
    if (mDirection != ScrollDirection::Vertical) {
        clamped.x = std::min(std::max(offset.x, low.x), high.x);
    }
    if (mDirection != ScrollDirection::Horizontal) {
        clamped.y = std::min(std::max(offset.y, low.y), high.y);
    }
    return clamped;
}

void ScrollView::endDrag() {
    const bool dragged = mDragging;
    mTracking = false;
    mDragging = false;
    if (!dragged) {
        return;
    }
    // The finger's speed over its last moves; a finger held still before lifting gives 0.
    const double now = Stage::getInstance().getTotalTime();
    Vec2 travel;
    double earliest = now;
    for (const Sample& sample : mSamples) {
        if (sample.time >= now - kSampleWindow) {
            travel += sample.delta;
            earliest = std::min(earliest, sample.time);
        }
    }
    mSamples.clear();
    // Each sample covers the frame that led up to it, so one frame time is added: three moves of
    // 10 points at 60 frames per second span 0.05 s and give 600 points/s. The lower bound
    // prevents a division by zero.
    const double span = std::max(now - earliest + Stage::getInstance().getDeltaTime(), 1.0 / 120.0);
    Vec2 velocity = mInertia ? travel / static_cast<float>(span) : Vec2();
    const float speed = velocity.length();
    if (speed > kMaxSpeed) {
        // Scales both axes alike to keep the direction: 8000 points/s is multiplied by 0.75.
        velocity = velocity * (kMaxSpeed / speed);
    }
    mVelocity = speed < kStopSpeed ? Vec2() : velocity;
    if (!mBounce) {
        // Without bounce a fling into the end it rests against goes nowhere.
        const Vec2 offset = getContentOffset();
        const Vec2 low = getMinOffset();
        const Vec2 high = getMaxOffset();
        if ((offset.x <= low.x && mVelocity.x < 0.0f) ||
            (offset.x >= high.x && mVelocity.x > 0.0f)) {
            mVelocity.x = 0.0f;
        }
        if ((offset.y <= low.y && mVelocity.y < 0.0f) ||
            (offset.y >= high.y && mVelocity.y > 0.0f)) {
            mVelocity.y = 0.0f;
        }
    }
    // Content released past an end needs update() even at zero speed, because the spring runs
    // there.
    if (mVelocity != Vec2() || getContentOffset() != clampOffset(getContentOffset())) {
        startMotion();
    }
}

void ScrollView::startMotion() {
    mMoving = true;
    scheduleUpdate();
}

void ScrollView::stopMotion() {
    mMoving = false;
    mVelocity = Vec2();
    unscheduleUpdate();
}

void ScrollView::cancelPressesInside() {
    // Walks the tree with its own list instead of recursion. It starts at the container, so the
    // scroll view's own cancelPress() is not called.
    std::vector<Node*> pending(1, mContainer);
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (auto* control = dynamic_cast<Control*>(node)) {
            control->cancelPress();
        }
        pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
    }
}
