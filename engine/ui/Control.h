// Control: the base of the widgets that take touches (Button, CheckBox, ScrollView).
//
// A control listens to the one-finger touch of the InputRouter while it is in the running
// scene: a touch that begins inside its content box (in its own space, so scale and turn
// count) claims the touch; moved, ended and cancelled then come to it alone. A claimed
// touch is hidden from what lies below (swallowing) unless the control lies inside a
// ScrollView, which must still hear the touch to scroll; the scroll view cancels the
// press when a drag starts.
//
// A press is the touch that began on the control. It shows the pressed look (subclasses
// draw it); moving off the control cancels the press for good, and a press that ends on
// the control is a click: the click callback runs.
//
// A control does not take a touch while it is disabled, not touch enabled, hidden (itself
// or any parent), or where a clipping ScrollView above it hides it.
//
// Ownership: the control owns its touch listener (retained, and by the router while the
// control is in the scene). The click callback is kept by value; the control is kept alive
// while its callback runs, so a callback may remove the control.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>

class Sprite;

class Control : public Node {
public:
    static Control* create();
    bool init() override;

    // The TrueType font widgets and Text nodes use when none is named.
    static void setDefaultFontName(const std::string& fontName);
    static const std::string& getDefaultFontName();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return mTouchEnabled; }
    // Disabling cancels a press in progress.
    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    void setSwallowTouches(bool swallow) { mSwallow = swallow; }
    bool isSwallowTouches() const { return mSwallow; }

    // Runs when a press ends on the control (after the control's own reaction, such as
    // a check box's toggle).
    void setClickCallback(std::function<void(Control*)> callback);

    // Whether a touch at `worldPoint` (design points) would land on this control.
    bool hitTest(const Vec2& worldPoint) const;
    bool isPressed() const { return mPressed; }
    // Ends a press without a click (a scroll view does this when a drag starts).
    void cancelPress();

    void onEnter() override;
    void onExit() override;

    Control() = default;

protected:
    ~Control() override = default;

    // Touch handling; the defaults implement the press and the click described above.
    virtual bool touchBegan(Touch* touch);
    virtual void touchMoved(Touch* touch);
    virtual void touchEnded(Touch* touch);
    virtual void touchCancelled(Touch* touch);

    // Call from touchBegan when claiming: sets whether the claim hides the touch from what
    // lies below (swallowing, except inside a scroll view).
    void prepareClaim();

    // A press ended on the control: the default runs the click callback.
    virtual void onClick();
    void runClickCallback();
    // The pressed or enabled state changed (for subclasses that react beyond drawing).
    virtual void onStateChanged() {}

    // Draws `image` stretched over the content box, scaled by `scale` about its centre,
    // in the control's displayed colour darkened by `shade` (255: as is) and opacity.
    void drawImage(Renderer& renderer, const AffineTransform& nodeToWorld, Sprite* image,
                   float scale, uint8_t shade);

    // Whether a ScrollView lies above this control.
    bool isInsideScrollView() const;
    // Whether this node and every parent are visible.
    bool isShownInTree() const;

private:
    void setPressed(bool pressed);
    void listen();
    void stopListening();

    RefPtr<TouchListener> mListener;
    bool mTouchEnabled = true;
    bool mEnabled = true;
    bool mSwallow = true;
    bool mPressed = false;
    std::function<void(Control*)> mClickCallback;
};
