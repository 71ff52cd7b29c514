// Node: the element of the scene tree. Everything the game shows or times is a node.
//
// Design decisions a reader must know:
// - A node describes; it never calls GL. `visit` walks the tree and asks each node to add
//   its draw commands to the Renderer's list.
// - Transform: position is where the anchor point sits in the parent's space; anchor is a
//   fraction of the content size; scale and rotation (degrees, clockwise) turn about the
//   anchor. Scenes and layers ignore the anchor for their position (their position is
//   their bottom-left corner) but still scale and turn about it.
// - Children are ordered by local z-order, ties by order of arrival (the later one on top).
//   Children with negative z draw before their parent, the rest after.
// - Opacity and colour cascade: a node's displayed value is its own times its parent's
//   displayed value when cascading is enabled (the default).
// - Lifecycle: onEnter when the node joins a running scene (parents before children),
//   onEnterTransitionDidFinish when the transition that brought the scene in ends,
//   onExit when it leaves (children before parents). A node not in a running scene is
//   paused: its actions and timers wait until it enters.
// - Ownership: a parent retains its children. Removing a child with cleanup stops its
//   actions and timers (and its children's); without cleanup they stay and resume when
//   the child is added again. A node that is still running actions lives on while they do.
//
// Bad input: adding a child that already has a parent, or null, is ignored with a
// warning (it would otherwise corrupt the tree); lookups of missing children give null.
#pragma once

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefCounted.h"
#include "engine/core/Ticker.h"

#include <cstdint>
#include <string>
#include <vector>

class Action;
class Renderer;

class Node : public RefCounted {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- Transform -------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, mPosition.y)); }
    void setPositionY(float y) { setPosition(Vec2(mPosition.x, y)); }
    const Vec2& getPosition() const { return mPosition; }
    float getPositionX() const { return mPosition.x; }
    float getPositionY() const { return mPosition.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return mAnchorPoint; }
    // The anchor in points: anchor × content size.
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return mIgnoreAnchorForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return mContentSize; }

    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, mScaleY); }
    void setScaleY(float scaleY) { setScale(mScaleX, scaleY); }
    // The x scale; for the uniform scale a caller set with setScale(s) it is s.
    float getScale() const { return mScaleX; }
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return mRotation; }

    virtual void setVisible(bool visible) { mVisible = visible; }
    bool isVisible() const { return mVisible; }

    // --- Opacity and colour ------------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return mOpacity; }
    uint8_t getDisplayedOpacity() const { return mDisplayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return mCascadeOpacity; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return mColor; }
    const Color3B& getDisplayedColor() const { return mDisplayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return mCascadeColor; }

    // --- Identity ----------------------------------------------------------------------
    void setTag(int tag) { mTag = tag; }
    int getTag() const { return mTag; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getName() const { return mName; }

    // --- Tree --------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);

    Node* getParent() const { return mParent; }
    const std::vector<Node*>& getChildren() const { return mChildren; }
    size_t getChildrenCount() const { return mChildren.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree under `root` (root included) by name.
    static Node* findByName(Node* root, const std::string& name);

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return mLocalZOrder; }
    void reorderChild(Node* child, int localZOrder);
    // Sorts the children by (z, arrival) if anything changed since the last sort.
    void sortAllChildren();
    // Order of arrival among siblings; a reorder counts as a new arrival.
    uint64_t getOrderOfArrival() const { return mOrderOfArrival; }

    // --- Space conversions -------------------------------------------------------------
    // Kept from the last call and made again only when position, anchor, content size,
    // scale, rotation or the ignore-anchor flag changed since.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Same, relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- Lifecycle ---------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's and its children's actions and timers.
    virtual void cleanup();
    bool isRunning() const { return mRunning; }

    // Stops the node's actions, timers and touch listeners from running until resume().
    void pause();
    void resume();
    bool isPaused() const { return mPaused || !mRunning; }

    // --- Actions -----------------------------------------------------------------------
    // Runs `action` on this node; returns it. Null is ignored.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Schedules ---------------------------------------------------------------------
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    void schedule(TickCallback callback, float interval, const std::string& key);
    void schedule(TickCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(TickCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- Drawing -----------------------------------------------------------------------
    // Draws this subtree: sorts children, composes transforms and adds draw commands.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Adds this node's own commands; `nodeToWorld` maps content space to the world.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // The frame of a stage that draws nothing: reaches the nodes `visit` would reach and
    // sorts their children as it does, computing no transform and adding no command. It
    // only descends where a sort is pending, so a still tree costs next to nothing. A node
    // whose visit reaches nodes other than its children overrides both.
    virtual void visitWithoutDrawing();

    // Public so the create pattern can reach it; the destructor is protected, so nodes
    // live on the heap and die by release().
    Node();

protected:
    ~Node() override;

    // Recomputes displayed opacity/colour from `parent*` and pushes it down the tree.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    Vec2 mPosition;
    Vec2 mAnchorPoint;
    Size mContentSize;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotation = 0.0f;
    bool mIgnoreAnchorForPosition = false;
    bool mVisible = true;

    uint8_t mOpacity = 255;
    uint8_t mDisplayedOpacity = 255;
    bool mCascadeOpacity = true;
    Color3B mColor;
    Color3B mDisplayedColor;
    bool mCascadeColor = true;

    int mTag = INVALID_TAG;
    std::string mName;

    Node* mParent = nullptr; // not retained: the parent owns us
    std::vector<Node*> mChildren;
    int mLocalZOrder = 0;
    uint64_t mOrderOfArrival = 0;
    bool mChildrenOrderDirty = false;
    // Set when this node's children, or those of a node below it, may need sorting; every
    // ancestor of a node with the flag has it too, so visitWithoutDrawing can skip a whole
    // subtree without it. A node another node's visit reaches without being its child (a
    // clip's stencil) names that node as its sort watcher, and the flag reaches it too.
    bool mSortPending = false;
    Node* mSortWatcher = nullptr; // not retained: the watcher clears it before it goes
    // Sets mSortPending here and up the parents (and their watchers), stopping at the
    // first that has it.
    void markSortPending();
    // The stencil's watcher is its clip.
    friend class StencilClip;

    bool mRunning = false;
    bool mPaused = false;
    // Whether the node has scheduled anything on the ticker, or run an action, of its own
    // (every schedule and action of a node goes through it). Until then neither holds
    // anything of it to pause, resume or drop, so most nodes (sprites, labels) enter,
    // leave and go without a lookup in either.
    bool mUsesTicker = false;
    bool mUsesActions = false;

private:
    // What a node-to-parent transform is made from, compared bit for bit (so -0 and NaN
    // give what a fresh computation gives) rather than tracked by setters: subclasses may
    // write the protected members directly.
    struct TransformInputs {
        float values[10];
    };
    TransformInputs getTransformInputs() const;
    AffineTransform computeNodeToParentTransform() const;

    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void applyPause();

    // The main thread's cache of getNodeToParentTransform (the engine is single-threaded).
    mutable TransformInputs mCachedInputs{};
    mutable AffineTransform mCachedTransform;
    mutable bool mTransformCached = false;
};
