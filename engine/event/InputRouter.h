// InputRouter: hands touches and keys from the host to the listeners of the scene.
//
// The host queues raw input at any time during a frame (`queueTouch`, `queueKey`); the
// stage delivers it in frame step 4, after actions, so every listener sees a settled tree.
//
// Touches (one finger; the id keeps a second finger apart and ignored):
// - Listeners are bound to a node and hear touches in drawing order reversed: what is
//   drawn on top hears first. Fixed-priority listeners (not bound to a node) hear before
//   node listeners when their priority is negative and after them otherwise, lower first.
//   A touch ranks only the listeners' nodes, each by its path from the scene (the z-order
//   and order of arrival at every level, as parents sort their children), so it costs a
//   few steps per listener however large the tree is, and sorts no children itself.
// - Began goes to each listener in turn; a listener claims the touch by returning true.
//   Moved, ended and cancelled go only to the listeners that claimed it.
// - A claimer that swallows hides the touch from every listener after it.
// - A listener whose node is paused, not in the running scene, or that is disabled, hears
//   nothing.
// Keys: key listeners, in the same order; a listener consumes a key event with
// `event.stopPropagation()`, and later listeners do not hear it. Key codes are the game's
// numbers (KeyCode below); the host maps its keys to them.
// Custom events: named broadcasts with a pointer payload, for the game's own messages.
//
// Ownership: the router retains listeners; nodes are not retained. A node that is
// destroyed removes its listeners (Node's destructor calls removeListenersForNode).
// Adding or removing listeners from inside a callback is safe: a new listener hears the
// next event, a removed one hears nothing more.
#pragma once

#include "engine/core/RefCounted.h"
#include "engine/core/Vec2.h"

#include <functional>
#include <string>
#include <vector>

class Node;
class Scene;

enum KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6, // the phone's back key; Escape on a keyboard
    KEY_BACKSPACE = 7,
    KEY_0 = 76,
    KEY_1 = 77,
    KEY_2 = 78,
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger, in design points (y up).
class Touch {
public:
    int getId() const { return mId; }
    const Vec2& getLocation() const { return mLocation; }
    const Vec2& getPreviousLocation() const { return mPreviousLocation; }
    const Vec2& getStartLocation() const { return mStartLocation; }
    Vec2 getDelta() const { return mLocation - mPreviousLocation; }

private:
    friend class InputRouter;
    int mId = 0;
    Vec2 mLocation;
    Vec2 mPreviousLocation;
    Vec2 mStartLocation;
};

// What a callback can do to the event it hears.
class InputEvent {
public:
    void stopPropagation() { mStopped = true; }
    bool isStopped() const { return mStopped; }

private:
    bool mStopped = false;
};

class TouchListener : public RefCounted {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*, InputEvent*)> onTouchBegan;
    std::function<void(Touch*, InputEvent*)> onTouchMoved;
    std::function<void(Touch*, InputEvent*)> onTouchEnded;
    std::function<void(Touch*, InputEvent*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { mSwallow = swallow; }
    bool isSwallowTouches() const { return mSwallow; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

private:
    bool mSwallow = false;
    bool mEnabled = true;
};

class KeyListener : public RefCounted {
public:
    static KeyListener* create();
    bool init() { return true; }

    std::function<void(int keyCode, InputEvent*)> onKeyPressed;
    std::function<void(int keyCode, InputEvent*)> onKeyReleased;

    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

private:
    bool mEnabled = true;
};

class InputRouter {
public:
    InputRouter() = default;
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;
    ~InputRouter();

    // Binds `listener` to `node` (drawing-order priority). Null arguments are ignored;
    // adding a listener twice is ignored.
    void addTouchListener(TouchListener* listener, Node* node);
    void addTouchListenerWithFixedPriority(TouchListener* listener, int priority);
    void addKeyListener(KeyListener* listener, Node* node);
    // Returns an id for removeCustomListener. `node` may be null (always hears).
    int addCustomListener(const std::string& name, std::function<void(void*)> callback,
                          Node* node = nullptr);

    void removeTouchListener(TouchListener* listener);
    void removeKeyListener(KeyListener* listener);
    void removeCustomListener(int id);
    void removeListenersForNode(const Node* node);
    void removeAllListeners();

    // Host side: queue input for the next delivery. `designPoint` is in design points.
    void queueTouch(TouchPhase phase, const Vec2& designPoint, int id = 0);
    void queueKey(int keyCode, bool pressed);
    // Frame step 4: delivers every queued event to the listeners of `scene`'s tree.
    void deliverPending(Scene* scene);

    // Delivers a named event at once to its listeners, in the order they were added.
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // True while a touch is down and claimed.
    bool hasActiveTouch() const { return mActive; }

private:
    struct TouchEntry {
        TouchListener* listener;
        Node* node; // null for fixed priority
        int priority;
        bool claimed;
        bool removed;
    };
    struct KeyEntry {
        KeyListener* listener;
        Node* node;
        bool removed;
    };
    struct CustomEntry {
        int id;
        std::string name;
        std::function<void(void*)> callback;
        Node* node;
        bool removed;
    };
    struct Pending {
        bool isKey;
        TouchPhase phase;
        Vec2 point;
        int id;
        int keyCode;
        bool pressed;
    };

    void deliverTouch(const Pending& input, Scene* scene);
    void deliverKey(const Pending& input, Scene* scene);
    // Indices of touch (or key) entries in delivery order for the current tree.
    std::vector<size_t> touchOrder(Scene* scene) const;
    std::vector<size_t> keyOrder(Scene* scene) const;
    static bool canHear(const Node* node);
    void compact();

    std::vector<TouchEntry> mTouchEntries;
    std::vector<KeyEntry> mKeyEntries;
    std::vector<CustomEntry> mCustomEntries;
    std::vector<Pending> mPending;
    int mNextCustomId = 1;
    int mDispatching = 0;

    Touch mTouch;
    bool mActive = false; // a touch is down
};
