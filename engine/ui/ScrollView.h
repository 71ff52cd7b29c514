// ScrollView: a view onto a larger inner container that the player drags, with inertia,
// bounce at the ends and clipping.
//
// Geometry: the view is the scroll view's content size; the container is a child node
// anchored at its bottom-left corner, with its own (inner) size. The content offset is the
// container's position in the view: (0, 0) shows the bottom-left of the content, and a
// vertical view shows the top of a taller container at offset y = view height - inner
// height. The resting range of the offset is getMinOffset()..getMaxOffset(); content
// shorter than the view rests top-aligned.
//
// Decisions a reader must know:
// - Content goes into the container: the addChild calls of a ScrollView add to it (they
//   hide Node's), and getContainer() gives it for everything else.
// - A touch inside the view is claimed by the view. Controls inside the view hear it
//   first (they are drawn above) and do not swallow it; once the finger has moved
//   DRAG_THRESHOLD points along a scrolling axis the view starts dragging and cancels
//   every press inside it, so a drag that starts on a button scrolls instead of clicking.
// - Dragging past an end moves the content at half speed when bounce is on, and not at
//   all when it is off. On release the content glides on with the finger's speed (when
//   inertia is on), slowing exponentially; past an end it is braked hard and springs back
//   into range. Motion runs in update() with the frame's dt only, so a headless run is
//   the same every time.
// - The delegate hears every change of the offset: drags, gliding, springing back and
//   setContentOffset. A change the delegate itself makes from inside its callback is not
//   reported to it again, so a delegate that corrects the offset cannot recurse.
// - Clipping: content outside the view is neither drawn (a stencil of the view's
//   rectangle) nor touchable (Control::hitTest asks every clipping view above).
//
// Ownership: the view owns its container. The delegate is not owned: it must outlive the
// view or be cleared with setDelegate(nullptr).
//
// Bad input: sizes below 0 count as 0; non-finite offsets and sizes are refused (one
// warning) and keep the previous value.
#pragma once

#include "engine/core/Vec2.h"
#include "engine/ui/Control.h"
#include "engine/ui/ScrollViewDelegate.h"

#include <string>
#include <vector>

enum class ScrollDirection { Vertical, Horizontal, Both };

class ScrollView : public Control {
public:
    static constexpr float DRAG_THRESHOLD = 8.0f;

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize);
    bool init() override;
    bool init(const Size& viewSize);

    Node* getContainer() const { return mContainer; }
    void addChild(Node* child) { mContainer->addChild(child); }
    void addChild(Node* child, int localZOrder) { mContainer->addChild(child, localZOrder); }
    void addChild(Node* child, int localZOrder, int tag) {
        mContainer->addChild(child, localZOrder, tag);
    }
    void addChild(Node* child, int localZOrder, const std::string& name) {
        mContainer->addChild(child, localZOrder, name);
    }

    // The inner container's size. What shows at the top edge of the view stays there.
    void setInnerSize(const Size& size);
    const Size& getInnerSize() const { return mContainer->getContentSize(); }
    // The view's size; the offset is kept within the new range.
    void setContentSize(const Size& size) override;

    // Moves the content at once (no clamping: the caller decides) and stops any gliding.
    void setContentOffset(const Vec2& offset);
    const Vec2& getContentOffset() const { return mContainer->getPosition(); }
    Vec2 getMinOffset() const;
    Vec2 getMaxOffset() const;

    void setDirection(ScrollDirection direction) { mDirection = direction; }
    ScrollDirection getDirection() const { return mDirection; }
    void setBounceEnabled(bool enabled) { mBounce = enabled; }
    bool isBounceEnabled() const { return mBounce; }
    void setInertiaEnabled(bool enabled) { mInertia = enabled; }
    bool isInertiaEnabled() const { return mInertia; }
    void setClippingEnabled(bool enabled) { mClipping = enabled; }
    bool isClippingEnabled() const { return mClipping; }

    void setDelegate(ScrollViewDelegate* delegate) { mDelegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return mDelegate; }

    // A finger is moving the content.
    bool isDragging() const { return mDragging; }
    // The content glides or springs back.
    bool isMoving() const { return mMoving; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void update(float dt) override;
    void onExit() override;

    ScrollView() = default;

protected:
    ~ScrollView() override = default;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    // Sets the offset and tells the delegate.
    void moveContent(const Vec2& offset);

private:
    struct Sample {
        double time;
        Vec2 delta;
    };

    // `v` with the axes this view does not scroll set to 0.
    Vec2 alongAxes(const Vec2& v) const;
    // The offset brought within the resting range.
    Vec2 clampOffset(const Vec2& offset) const;
    void endDrag();
    void startMotion();
    void stopMotion();
    void cancelPressesInside();

    Node* mContainer = nullptr; // a child, retained as such
    ScrollDirection mDirection = ScrollDirection::Vertical;
    bool mBounce = true;
    bool mInertia = true;
    bool mClipping = true;
    ScrollViewDelegate* mDelegate = nullptr;
    bool mNotifying = false;

    bool mTracking = false; // a touch that began in the view is down
    bool mDragging = false;
    bool mMoving = false;
    Vec2 mVelocity;
    std::vector<Sample> mSamples;
};
