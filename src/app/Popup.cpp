/*
 * Runs a dialog's life as two tagged action sequences, each a slide followed by a callback: show
 * ends in onShow, close ends in finishClose, which detaches the dialog and then reports. The
 * parent pointer and mClosing together form the state that guards both: show needs no parent,
 * close needs a parent and no close in progress. Input follows the scene instead of these calls,
 * since onEnter registers the listeners and onExit removes them, so a dialog still sliding out
 * keeps blocking what lies below.
 */
#include "app/Popup.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/ui/LayoutLoader.h"

#include <vector>

namespace {

constexpr float SHOW_DURATION = 0.8f;
constexpr float SHOW_ELASTIC_PERIOD = 0.5f;
constexpr float CLOSE_DURATION = 0.25f;
constexpr float CLOSE_EASE_RATE = 0.3f;
constexpr float SHOW_DELAY = 1.0f;
constexpr float MASK_SCALE = 4.0f;
constexpr int MASK_Z_ORDER = -10000;

float windowHeight() {
    return Stage::getInstance().getVisibleSize().height;
}

} // namespace

Popup* Popup::create(bool maskVisible, const Color4B& maskColor) {
    auto* popup = new Popup();
    if (!popup->initWithMask(maskVisible, maskColor)) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool Popup::initWithMask(bool visible, const Color4B& color) {
    if (!Layer::init()) {
        return false;
    }
    mMask = ColorLayer::create(color);
    if (!mMask) {
        return false;
    }
    const Size window = Stage::getInstance().getVisibleSize();
    mMask->setPosition(window.width * 0.5f, window.height * 0.5f);
    mMask->setScale(MASK_SCALE);
    mMask->setVisible(visible);
    addChild(mMask, MASK_Z_ORDER);
    return true;
}

void Popup::show(Node* parent, int zOrder, FiniteTimeAction* action, bool delayed) {
    if (!parent) {
        LOG_WARNING("app", "dialog \"%s\" shown without a parent; ignored", getName().c_str());
        return;
    }
    if (getParent()) {
        LOG_WARNING("app", "dialog \"%s\" is already shown; ignored", getName().c_str());
        return;
    }
    // Runs before addChild, so the dialog is already above the screen when it enters the scene.
    onBeforeShow();
    // Both flags survive the previous close. Without this reset a dialog shown again would ignore
    // close, because mClosing would still be true.
    mClosedByBackKey = false;
    mClosing = false;
    if (!action) {
        action = getDefaultShowAction();
    }
    if (!action) {
        action = Show::create();
    }
    parent->addChild(this, zOrder);
    std::vector<FiniteTimeAction*> steps;
    if (delayed) {
        steps.push_back(DelayTime::create(SHOW_DELAY));
    }
    steps.push_back(action);
    steps.push_back(CallFunc::create([this] { onShow(); }));
    Action* sequence = Sequence::create(steps);
    sequence->setTag(SHOW_ACTION_TAG);
    runAction(sequence);
}

void Popup::close(FiniteTimeAction* action) {
    if (!getParent() || mClosing) {
        return;
    }
    mClosing = true;
    // A slide-in left running would move the dialog against the slide-out and still end in onShow.
    stopAllActionsByTag(SHOW_ACTION_TAG);
    if (!action) {
        action = getDefaultCloseAction();
    }
    if (!action) {
        action = Hide::create();
    }
    // The default slide is relative, so it works from wherever the slide-in stopped: in a window
    // 720 high, a close begun at y = 300 ends at 1020, off the screen.
    Action* sequence = Sequence::create({action, CallFunc::create([this] { finishClose(); })});
    sequence->setTag(CLOSE_ACTION_TAG);
    runAction(sequence);
}

bool Popup::isSliding() const {
    return getActionByTag(SHOW_ACTION_TAG) || getActionByTag(CLOSE_ACTION_TAG);
}

Node* Popup::loadLayout(const std::string& file) {
    Node* root = LayoutLoader::load(file);
    addChild(root);
    mLayoutName = layoutStem(file);
    return root;
}

std::string Popup::layoutStem(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    // The folders are cut off first, so a dot in a folder name is not taken for the extension.
    // Only the last dot counts, and a leading one is kept: "a.b.csb" gives "a.b", while ".csb"
    // stays whole.
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        stem.erase(dot);
    }
    return stem;
}

void Popup::finishClose() {
    // The parent may hold the last reference; the callbacks below must still find us.
    RefPtr<Popup> keepAlive(this);
    // Detaching comes first, so the callbacks find the dialog without a parent and may show it
    // again.
    removeFromParentAndCleanup(true);
    onClose();
    if (mClosedByBackKey && mBackKeyCallback) {
        // Calls a copy, because the callback may set a new one on this dialog and so destroy the
        // function object while it runs. onShow and onClose do the same.
        Callback callback = mBackKeyCallback;
        callback();
    }
}

void Popup::onShow() {
    if (mShowCallback) {
        Callback callback = mShowCallback;
        callback();
    }
}

void Popup::onClose() {
    if (mCloseCallback) {
        Callback callback = mCloseCallback;
        callback();
    }
}

void Popup::onBeforeShow() {
    setPosition(0.0f, windowHeight());
}

FiniteTimeAction* Popup::getDefaultShowAction() {
    return EaseElasticOut::create(MoveBy::create(SHOW_DURATION, Vec2(0.0f, -windowHeight())),
                                  SHOW_ELASTIC_PERIOD);
}

FiniteTimeAction* Popup::getDefaultCloseAction() {
    return EaseIn::create(MoveBy::create(CLOSE_DURATION, Vec2(0.0f, windowHeight())),
                          CLOSE_EASE_RATE);
}

void Popup::onEnter() {
    Layer::onEnter();
    InputRouter& router = Stage::getInstance().getInputRouter();
    // The listeners are built on the first entry and reused when the dialog is shown again.
    if (!mKeyListener) {
        mKeyListener = KeyListener::create();
        mKeyListener->onKeyPressed = [](int, InputEvent* event) { event->stopPropagation(); };
        mKeyListener->onKeyReleased = [this](int keyCode, InputEvent* event) {
            onKeyReleased(keyCode, event);
        };
    }
    if (!mTouchListener) {
        mTouchListener = TouchListener::create();
        mTouchListener->setSwallowTouches(true);
        mTouchListener->onTouchBegan = [this](Touch* touch, InputEvent* event) {
            return onTouchBegan(touch, event);
        };
    }
    router.addKeyListener(mKeyListener.get(), this);
    router.addTouchListener(mTouchListener.get(), this);
}

void Popup::onExit() {
    // The listeners' functions hold a plain pointer to this dialog, so they must leave the router
    // before the dialog can be destroyed.
    InputRouter& router = Stage::getInstance().getInputRouter();
    router.removeKeyListener(mKeyListener.get());
    router.removeTouchListener(mTouchListener.get());
    Layer::onExit();
}

bool Popup::onTouchBegan(Touch*, InputEvent*) {
    return true;
}

void Popup::onKeyReleased(int keyCode, InputEvent* event) {
    // Comes before any test, so keys are consumed during the slide-out too.
    event->stopPropagation();
    if (keyCode == KEY_BACK || keyCode == KEY_BACKSPACE) {
        // Keeps a late back key from marking a close that a button started; otherwise finishClose
        // would run the back-key callback for it.
        if (!isShown()) {
            return;
        }
        mClosedByBackKey = true;
        close(nullptr);
    }
}
