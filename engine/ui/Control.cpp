/*
 * Turns touches into presses and clicks for a node and its subclasses, and gives them a shared way
 * to draw stretched images. The listener made in init is registered with the stage's input router
 * while the node is running and touch is enabled. A touch is claimed in touchBegan, may lose its
 * press in touchMoved, and becomes a click in touchEnded only if the press lasted and the touch is
 * still inside. Changes of pressed or enabled state are announced through onStateChanged.
 */
#include "engine/ui/Control.h"

#include "engine/core/Stage.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace {

std::string _defaultFontName = "Font/Comfortaa-Bold.ttf";

} // namespace

Control* Control::create() {
    return createAutoreleased<Control>();
}

bool Control::init() {
    if (!Node::init()) {
        return false;
    }
    mListener = TouchListener::create();
    // The callbacks hold a plain `this`, not a reference that would keep the control alive; onExit
    // takes the listener off the router.
    mListener->onTouchBegan = [this](Touch* touch, InputEvent*) { return touchBegan(touch); };
    mListener->onTouchMoved = [this](Touch* touch, InputEvent*) { touchMoved(touch); };
    mListener->onTouchEnded = [this](Touch* touch, InputEvent*) { touchEnded(touch); };
    mListener->onTouchCancelled = [this](Touch* touch, InputEvent*) { touchCancelled(touch); };
    return true;
}

void Control::setDefaultFontName(const std::string& fontName) {
    _defaultFontName = fontName;
}

const std::string& Control::getDefaultFontName() {
    return _defaultFontName;
}

// Off the stage only the flag changes, and onEnter reads it later. Switching off drops a press in
// progress first, since no further touch events will arrive to end it.
void Control::setTouchEnabled(bool enabled) {
    if (enabled == mTouchEnabled) {
        return;
    }
    mTouchEnabled = enabled;
    if (!enabled) {
        cancelPress();
        stopListening();
    } else if (isRunning()) {
        listen();
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled == mEnabled) {
        return;
    }
    mEnabled = enabled;
    if (!enabled) {
        // Cleared directly instead of through setPressed, so that onStateChanged runs once for the
        // whole change, not twice.
        mPressed = false;
    }
    onStateChanged();
}

void Control::setClickCallback(std::function<void(Control*)> callback) {
    mClickCallback = std::move(callback);
}

bool Control::hitTest(const Vec2& worldPoint) const {
    if (!isShownInTree()) {
        return false;
    }
    // The point is taken into the control's own space, so rotation and scaling of the control or
    // its parents need no special care.
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A control scaled to nothing covers nothing (its inverse would be made up).
    if (std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-12f) {
        return false;
    }
    const Vec2 local = toWorld.inverse().apply(worldPoint);
    if (!Rect(Vec2(), mContentSize).containsPoint(local)) {
        return false;
    }
    // A part scrolled out of a clipping view is not drawn there, so it must not take touches
    // either; every such ancestor has to contain the point.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* view = dynamic_cast<const ScrollView*>(node);
        if (view && view->isClippingEnabled() && !view->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

void Control::cancelPress() {
    setPressed(false);
}

void Control::onEnter() {
    Node::onEnter();
    if (mTouchEnabled) {
        listen();
    }
}

// The press is dropped before leaving, so the control does not come back still looking pressed.
void Control::onExit() {
    cancelPress();
    stopListening();
    Node::onExit();
}

bool Control::touchBegan(Touch* touch) {
    if (!mEnabled || !hitTest(touch->getLocation())) {
        return false;
    }
    // Done at each touch because the control may have been moved into or out of a scroll view
    // since the last one.
    prepareClaim();
    setPressed(true);
    return true;
}

void Control::touchMoved(Touch* touch) {
    // Leaving ends the press for good: moving back in does not restore it, and touchEnded then
    // does nothing.
    if (mPressed && !hitTest(touch->getLocation())) {
        setPressed(false);
    }
}

void Control::touchEnded(Touch* touch) {
    if (!mPressed) {
        return;
    }
    const bool inside = hitTest(touch->getLocation());
    // Released before the click runs, so callbacks see an unpressed control. mEnabled is read
    // afterwards because onStateChanged may have disabled it.
    setPressed(false);
    if (inside && mEnabled) {
        // The click may remove (and so release) this control.
        RefPtr<Control> keep(this);
        onClick();
    }
}

void Control::touchCancelled(Touch*) {
    setPressed(false);
}

void Control::prepareClaim() {
    // Inside a scroll view the touch must reach the view too, or nothing could scroll.
    mListener->setSwallowTouches(mSwallow && !isInsideScrollView());
}

void Control::onClick() {
    runClickCallback();
}

void Control::runClickCallback() {
    if (mClickCallback) {
        // A copy is called, so the callback may replace or clear mClickCallback while it is
        // running.
        const std::function<void(Control*)> callback = mClickCallback;
        callback(this);
    }
}

void Control::drawImage(Renderer& renderer, const AffineTransform& nodeToWorld, Sprite* image,
                        float scale, uint8_t shade) {
    const Size& imageSize = image->getContentSize();
    // Avoids dividing by zero below; an image without area draws nothing.
    if (imageSize.width <= 0.0f || imageSize.height <= 0.0f) {
        return;
    }
    image->setPosition(mContentSize.width * 0.5f, mContentSize.height * 0.5f);
    // Each axis stretches on its own: a 100 by 30 image on a 200 by 90 control gets 2 and 3, and a
    // pressed scale of 0.9 makes that 1.8 and 2.7.
    image->setScale(mContentSize.width / imageSize.width * scale,
                    mContentSize.height / imageSize.height * scale);
    const Color3B& color = getDisplayedColor();
    // A shade of 255 leaves the colour as it is, and 128 turns 255 into 128. The image is no child
    // of the control, so colour and opacity are handed over here.
    image->setColor(Color3B(static_cast<uint8_t>(color.r * shade / 255),
                            static_cast<uint8_t>(color.g * shade / 255),
                            static_cast<uint8_t>(color.b * shade / 255)));
    image->setOpacity(getDisplayedOpacity());
    image->visit(renderer, nodeToWorld);
}

bool Control::isInsideScrollView() const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (dynamic_cast<const ScrollView*>(node)) {
            return true;
        }
    }
    return false;
}

// One hidden ancestor hides the control, whatever its own flag says.
bool Control::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void Control::setPressed(bool pressed) {
    // Repeated calls are silent, so onStateChanged runs only for a real change.
    if (pressed == mPressed) {
        return;
    }
    mPressed = pressed;
    onStateChanged();
}

void Control::listen() {
    Stage::getInstance().getInputRouter().addTouchListener(mListener.get(), this);
}

void Control::stopListening() {
    Stage::getInstance().getInputRouter().removeTouchListener(mListener.get());
}
