/*
 * Keeps a tree of retained children and carries state down it: opacity and colour are pushed to
 * descendants when they change, while transforms are worked out when asked for. Adding, removing
 * or reordering a child marks sorting as pending up the parent chain, and the sort itself waits
 * for the next visit. Entering or leaving a running scene flips mRunning, from which applyPause
 * tells the stage's ticker and action manager whether this node's work may run. Both are reached
 * through the Stage singleton, so a node needs the stage even while it is being destroyed.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Arrival stamps are global so that siblings added in any order compare by true arrival.
uint64_t _nextOrderOfArrival = 1;

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

Ticker& ticker() {
    return Stage::getInstance().getTicker();
}

ActionManager& actions() {
    return Stage::getInstance().getActionManager();
}

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node if something else retains them, so their parent pointer is
    // cleared before the reference is dropped; otherwise it would dangle.
    for (Node* child : mChildren) {
        child->mParent = nullptr;
        child->release();
    }
    mChildren.clear();
    // A node can only be destroyed when no action holds it, but its timers and
    // listeners may remain.
    if (mUsesTicker) {
        // Scheduled callbacks may capture this as a raw pointer, as the update one does, so none
        // may stay on the ticker once the node is gone.
        ticker().unscheduleAllForTarget(this);
    }
    Stage::getInstance().getInputRouter().removeListenersForNode(this);
}

bool Node::init() {
    return true;
}

// Like the other transform setters, this only stores the value: getNodeToParentTransform compares
// its inputs on each call, so there is no dirty flag to set here.
void Node::setPosition(const Vec2& position) {
    mPosition = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    mAnchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {mAnchorPoint.x * mContentSize.width, mAnchorPoint.y * mContentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    mIgnoreAnchorForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    mContentSize = size;
}

void Node::setScale(float scaleX, float scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
}

void Node::setRotation(float degrees) {
    mRotation = degrees;
}

// --- Opacity and colour ----------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    mOpacity = opacity;
    // A parent that does not cascade, or no parent at all, counts as 255, the factor that leaves
    // the node's own opacity unchanged.
    updateDisplayedOpacity(mParent && mParent->mCascadeOpacity ? mParent->mDisplayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64. A factor of 255 returns the other value
    // exactly.
    mDisplayedOpacity = static_cast<uint8_t>(mOpacity * parentOpacity / 255);
    // Switching cascading off affects only what the children receive; this node is still dimmed by
    // its own parent.
    const uint8_t passed = mCascadeOpacity ? mDisplayedOpacity : 255;
    for (Node* child : mChildren) {
        child->updateDisplayedOpacity(passed);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    mCascadeOpacity = enabled;
    updateDisplayedOpacity(mParent && mParent->mCascadeOpacity ? mParent->mDisplayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    mColor = color;
    updateDisplayedColor(mParent && mParent->mCascadeColor ? mParent->mDisplayedColor
                                                           : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled as opacity is, so white leaves a colour unchanged and a zero channel
    // in the parent removes that channel from the whole cascading subtree.
    mDisplayedColor = {static_cast<uint8_t>(mColor.r * parentColor.r / 255),
                       static_cast<uint8_t>(mColor.g * parentColor.g / 255),
                       static_cast<uint8_t>(mColor.b * parentColor.b / 255)};
    const Color3B passed = mCascadeColor ? mDisplayedColor : Color3B::WHITE;
    for (Node* child : mChildren) {
        child->updateDisplayedColor(passed);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    mCascadeColor = enabled;
    updateDisplayedColor(mParent && mParent->mCascadeColor ? mParent->mDisplayedColor
                                                           : Color3B::WHITE);
}

// --- Tree --------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Without an explicit z the child keeps the one it already has, for instance one set while it
    // had no parent.
    addChild(child, child ? child->mLocalZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->mTag = tag;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->mName = name;
    }
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        LOG_WARNING("engine", "addChild: null child ignored");
        return;
    }
    // A node sits in one child list at a time, because mParent can name only one owner and
    // detaching relies on it. To move a node, remove it from its old parent first.
    if (child->mParent || child == this) {
        LOG_WARNING("engine", "addChild: node '%s' already has a parent; ignored",
                    child->mName.c_str());
        return;
    }
    // This reference belongs to the child list; detachChild or the destructor gives it back.
    child->retain();
    child->mParent = this;
    child->mLocalZOrder = localZOrder;
    child->mOrderOfArrival = _nextOrderOfArrival++;
    mChildren.push_back(child);
    mChildrenOrderDirty = true;
    // Marking from the parent also covers a child that arrives with a sort pending inside its own
    // subtree: it keeps its flag, and now its new ancestors have theirs.
    markSortPending();

    // Displayed values are brought up to date before onEnter, so the child's callbacks already see
    // the opacity and colour it will be drawn with.
    child->updateDisplayedOpacity(mCascadeOpacity ? mDisplayedOpacity : 255);
    child->updateDisplayedColor(mCascadeColor ? mDisplayedColor : Color3B::WHITE);

    // A child added to a running node missed the scene's own entry walk, so it gets both calls at
    // once, with no transition to wait for.
    if (mRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Nodes start out with INVALID_TAG, so searching for it would return an arbitrary untagged
    // child.
    if (tag == INVALID_TAG) {
        return nullptr;
    }
    for (Node* child : mChildren) {
        if (child->mTag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : mChildren) {
        if (child->mName == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::findByName(Node* root, const std::string& name) {
    if (!root || name.empty()) {
        return nullptr;
    }
    // The node itself is tested before its children, and each child's subtree is finished before
    // the next sibling. A deep match under the first child therefore wins over a direct match
    // further along.
    if (root->mName == name) {
        return root;
    }
    for (Node* child : root->mChildren) {
        if (Node* found = findByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (mParent) {
        // The parent may hold the last reference, so this node can be destroyed by the time the
        // call returns; a caller that still needs it must retain it first.
        mParent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // The search is by pointer among direct children only; a null, a grandchild or another
    // parent's node is not found and nothing happens.
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) {
        detachChild(static_cast<size_t>(it - mChildren.begin()), cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is checked afresh each time because an exit callback may add or remove children.
    // Taking the last one first means erasing it usually shifts nothing.
    while (!mChildren.empty()) {
        detachChild(mChildren.size() - 1, cleanup);
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = mChildren[index];
    // Keep the child alive through its onExit even if that is the last reference.
    child->retain();
    // The exit callbacks and cleanup run while the child is still attached, so they can still
    // reach the parent and convert coordinates through it.
    if (child->mRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit may have changed our children; find the child again.
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // If a callback already removed the child, the list's reference was given back then, and only
    // the temporary one below remains to release.
    if (it != mChildren.end()) {
        mChildren.erase(it);
        child->mParent = nullptr;
        child->release();
    }
    child->release();
}

void Node::setLocalZOrder(int z) {
    // Going through the parent also gives the node a new arrival stamp and marks the list for
    // sorting; without a parent there is no order to update.
    if (mParent) {
        mParent->reorderChild(this, z);
    } else {
        mLocalZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->mParent != this) {
        return;
    }
    child->mLocalZOrder = localZOrder;
    // A fresh stamp puts the child on top of its equals even when z is unchanged: with siblings A,
    // B, C at z 0 stamped 1, 2, 3, reordering A to 0 stamps it 4 and the order becomes B, C, A.
    child->mOrderOfArrival = _nextOrderOfArrival++;
    mChildrenOrderDirty = true;
    markSortPending();
}

void Node::markSortPending() {
    for (Node* node = this; node && !node->mSortPending; node = node->mParent) {
        node->mSortPending = true;
        if (node->mSortWatcher) {
            node->mSortWatcher->markSortPending();
        }
    }
}

void Node::sortAllChildren() {
    if (!mChildrenOrderDirty) {
        return;
    }
    // Orders of arrival are unique, so no two children compare equal and any sort gives
    // the one order; most often (a whole layer given its z-orders again) it is the order
    // they already have, which one pass tells without moving or allocating anything.
    const auto before = [](const Node* a, const Node* b) {
        return a->mLocalZOrder != b->mLocalZOrder ? a->mLocalZOrder < b->mLocalZOrder
                                                  : a->mOrderOfArrival < b->mOrderOfArrival;
    };
    if (!std::is_sorted(mChildren.begin(), mChildren.end(), before)) {
        std::sort(mChildren.begin(), mChildren.end(), before);
    }
    mChildrenOrderDirty = false;
}

// --- Space conversions -------------------------------------------------------------------

Node::TransformInputs Node::getTransformInputs() const {
    // The flag is stored as a float so that all ten values form one array without padding, which
    // the byte comparison in getNodeToParentTransform needs.
    return {{mPosition.x, mPosition.y, mAnchorPoint.x, mAnchorPoint.y, mContentSize.width,
             mContentSize.height, mScaleX, mScaleY, mRotation,
             mIgnoreAnchorForPosition ? 1.0f : 0.0f}};
}

AffineTransform Node::getNodeToParentTransform() const {
    const TransformInputs inputs = getTransformInputs();
    // The separate flag matters because the cached inputs start as zeros, which a node at the
    // origin with zero size, anchor and scale would match before anything was computed.
    if (!mTransformCached || std::memcmp(&inputs, &mCachedInputs, sizeof inputs) != 0) {
        mCachedTransform = computeNodeToParentTransform();
        mCachedInputs = inputs;
        mTransformCached = true;
    }
    return mCachedTransform;
}

AffineTransform Node::computeNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    // A layer placed "at" a point has its bottom-left corner there, but still turns and
    // scales about its anchor.
    const Vec2 pivot = mIgnoreAnchorForPosition ? mPosition + anchor : mPosition;
    const float radians = mRotation * kDegreesToRadians;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
    AffineTransform t;
    // At 90 degrees the cosine is about 0 and the sine 1, so the node's x axis (1, 0) maps to (0,
    // -1), pointing down: a clockwise quarter turn.
    t.a = cosR * mScaleX;
    t.b = -sinR * mScaleX;
    t.c = sinR * mScaleY;
    t.d = cosR * mScaleY;
    // The translation is solved so that the anchor lands on the pivot. With anchor (50, 20),
    // position (200, 100), scale 2 and no rotation, tx = 200 - 100 = 100 and ty = 100 - 40 = 60,
    // and the anchor maps back to (200, 100).
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Transforms are applied from the node outwards, so the argument order matters. Only each
    // node's local transform is cached; the product is rebuilt on every call, at a cost that grows
    // with depth.
    for (const Node* p = mParent; p; p = p->mParent) {
        t = AffineTransform::concat(t, p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2(), mContentSize));
}

// --- Lifecycle ---------------------------------------------------------------------------

namespace {

// The children as they are when a lifecycle walk starts, since a child's callback may add
// or remove siblings: a copy on the stack for the few children most nodes have, on the
// heap only beyond that.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const std::vector<Node*>& children) : mCount(children.size()) {
        if (mCount <= INLINE_COUNT) {
            std::copy(children.begin(), children.end(), mInline);
        } else {
            mHeap.assign(children.begin(), children.end());
        }
    }
    Node* const* begin() const { return mCount <= INLINE_COUNT ? mInline : mHeap.data(); }
    Node* const* end() const { return begin() + mCount; }

private:
    static constexpr size_t INLINE_COUNT = 16;
    size_t mCount;
    Node* mInline[INLINE_COUNT];
    std::vector<Node*> mHeap;
};

} // namespace

void Node::onEnter() {
    // Set before applyPause, which reads it through isPaused, and before the children enter, so
    // that a child added from a callback enters straight away in insertChild.
    mRunning = true;
    applyPause();
    // Copy: a child's onEnter may add or remove siblings.
    const ChildrenSnapshot children(mChildren);
    for (Node* child : children) {
        // Skips children that an earlier sibling's callback moved elsewhere, and those that have
        // already entered through insertChild, which would otherwise enter twice.
        if (child->mParent == this && !child->mRunning) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    const ChildrenSnapshot children(mChildren);
    for (Node* child : children) {
        if (child->mParent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    const ChildrenSnapshot children(mChildren);
    for (Node* child : children) {
        if (child->mParent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    const ChildrenSnapshot children(mChildren);
    for (Node* child : children) {
        if (child->mParent == this && child->mRunning) {
            child->onExit();
        }
    }
    // Cleared after the children have left and before applyPause, which then pauses whatever this
    // node has scheduled or is running.
    mRunning = false;
    applyPause();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : mChildren) {
        child->cleanup();
    }
}

void Node::pause() {
    // The caller's pause is kept apart from mRunning, so a paused node stays paused when it enters
    // a scene, and resume() outside a scene starts nothing until it enters. Children are not
    // paused with it.
    mPaused = true;
    applyPause();
}

void Node::resume() {
    mPaused = false;
    applyPause();
}

void Node::applyPause() {
    // Only what the node gave them has a pause state to keep there.
    const bool paused = isPaused();
    if (mUsesTicker) {
        if (paused) {
            ticker().pauseTarget(this);
        } else {
            ticker().resumeTarget(this);
        }
    }
    if (mUsesActions) {
        if (paused) {
            actions().pauseTarget(this);
        } else {
            actions().resumeTarget(this);
        }
    }
}

// --- Actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    mUsesActions = true;
    // An action started before the node enters a scene is added paused; the applyPause in onEnter
    // sets it going.
    actions().addAction(action, this, isPaused());
    return action;
}

void Node::stopAllActions() {
    if (mUsesActions) {
        actions().removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actions().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- Schedules ---------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    mUsesTicker = true;
    // The lambda calls the virtual update, so a subclass's override runs.
    ticker().scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    // The schedule call is not told the pause state, so it is applied afterwards; this keeps a
    // timer set up outside a running scene waiting. The flag must be set first or applyPause would
    // skip the ticker.
    applyPause();
}

void Node::unscheduleUpdate() {
    ticker().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(TickCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Ticker::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(TickCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    mUsesTicker = true;
    ticker().schedule(this, key, interval, repeat, delay, std::move(callback));
    applyPause();
}

void Node::scheduleOnce(TickCallback callback, float delay, const std::string& key) {
    mUsesTicker = true;
    ticker().scheduleOnce(this, key, delay, std::move(callback));
    applyPause();
}

void Node::unschedule(const std::string& key) {
    ticker().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return ticker().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (mUsesTicker) {
        ticker().unscheduleAllForTarget(this);
    }
}

// --- Drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!mVisible) {
        return;
    }
    // The parent's transform is handed down, so each node costs one multiplication here instead of
    // a walk to the root.
    const AffineTransform nodeToWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    renderer.countVisit();
    // The loops below need sorted children, since the first stops at the first z that is not
    // negative. With z of -1, 0 and 2 the drawing order is -1, this node, 0, 2.
    sortAllChildren();
    size_t i = 0;
    for (; i < mChildren.size() && mChildren[i]->mLocalZOrder < 0; ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < mChildren.size(); ++i) {
        mChildren[i]->visit(renderer, nodeToWorld);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visitWithoutDrawing() {
    // A set flag only means that something below may need sorting: visit sorts without clearing
    // it, which costs one extra descent here at most.
    if (!mSortPending || !mVisible) {
        return;
    }
    sortAllChildren();
    bool pending = false;
    for (Node* child : mChildren) {
        child->visitWithoutDrawing();
        // A hidden child keeps its pending sort for the frame it shows again.
        pending = pending || child->mSortPending;
    }
    // The flag is dropped only when no child still has it. With one hidden child still pending,
    // this node and its ancestors keep theirs, so a later walk can reach that child again.
    mSortPending = pending;
}
