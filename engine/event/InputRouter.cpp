/*
 * Queues touches and keys and delivers them, once deliverPending() is called, to listeners in an
 * order worked out afresh for each input; custom events go out at once. Node listeners are ranked
 * by where their nodes are drawn, the topmost first. The listeners that claim a touch when it
 * begins are the ones that hear the rest of it. Callbacks may add or remove listeners at any
 * point: while mDispatching is above zero, entries are only marked as removed, so indices into the
 * lists stay valid, and compact() erases them afterwards. Listeners are retained while they have
 * an entry; nodes are held as plain pointers.
 */
#include "engine/event/InputRouter.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// One step of a node's path from the scene: the keys its parent sorts its children by.
struct PathStep {
    int z;
    uint64_t arrival;
};

// Appends the path from `root` down to `node` (root's child first) and returns true, or
// leaves `steps` as it was and returns false when `node` is not in root's tree. Ranking
// listeners by their paths costs a few parent hops each, where a drawing-order walk of the
// whole tree would cost every node on every touch.
bool appendPath(const Node* node, const Node* root, std::vector<PathStep>& steps) {
    const size_t begin = steps.size();
    const Node* at = node;
    // For the root itself the loop does not run, which gives an empty path and true.
    for (; at != root && at->getParent(); at = at->getParent()) {
        steps.push_back({at->getLocalZOrder(), at->getOrderOfArrival()});
    }
    // The climb ended at the top of another tree. With a null root every node ends here, so node
    // listeners hear nothing without a scene.
    if (at != root) {
        steps.resize(begin);
        return false;
    }
    // The climb collected the steps from the node upwards, but drawnBefore() compares from the
    // root down.
    std::reverse(steps.begin() + static_cast<std::ptrdiff_t>(begin), steps.end());
    return true;
}

// A listener's node, placed in the tree by its path in a shared buffer of steps.
struct Placed {
    size_t index;
    // An offset rather than a pointer, since the shared buffer may move as later paths are
    // appended.
    size_t pathBegin;
    size_t pathLength;
};

// True when `a` is drawn before `b`, the order `Node::visit` gives: children by (z,
// arrival), those with negative z before their parent and the rest after it. Arrival
// stamps are unique, so the first step that differs is where the two paths part.
bool drawnBefore(const Placed& a, const Placed& b, const std::vector<PathStep>& steps) {
    const PathStep* pa = steps.data() + a.pathBegin;
    const PathStep* pb = steps.data() + b.pathBegin;
    size_t i = 0;
    // Skips the ancestors that both paths share.
    while (i < a.pathLength && i < b.pathLength && pa[i].arrival == pb[i].arrival) {
        ++i;
    }
    if (i == a.pathLength && i == b.pathLength) {
        // Two listeners on one node rank equal, and the stable sort then keeps them in the order
        // they were added.
        return false; // the same node
    }
    if (i == a.pathLength) {
        // With b's branch at z = -1 the child is drawn first, so this is false; at z = 0 the
        // ancestor is drawn first.
        return pb[i].z >= 0; // `a` is an ancestor of `b`
    }
    if (i == b.pathLength) {
        return pa[i].z < 0; // `b` is an ancestor of `a`
    }
    // Here the two steps are siblings, so z decides and arrival settles a tie: (z 1, arrival 9) is
    // drawn before (z 2, arrival 3).
    return pa[i].z != pb[i].z ? pa[i].z < pb[i].z : pa[i].arrival < pb[i].arrival;
}

} // namespace

TouchListener* TouchListener::create() {
    return createAutoreleased<TouchListener>();
}

KeyListener* KeyListener::create() {
    return createAutoreleased<KeyListener>();
}

InputRouter::~InputRouter() {
    removeAllListeners();
}

void InputRouter::addTouchListener(TouchListener* listener, Node* node) {
    if (!listener || !node) {
        return;
    }
    for (const TouchEntry& e : mTouchEntries) {
        // An entry marked as removed does not count, so a callback can remove a listener and add
        // it again within the same dispatch.
        if (e.listener == listener && !e.removed) {
            return;
        }
    }
    // Balanced by the release in compact(). The node is not retained, so removeListenersForNode()
    // has to be called before it goes.
    listener->retain();
    mTouchEntries.push_back({listener, node, 0, false, false});
}

void InputRouter::addTouchListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener) {
        return;
    }
    for (const TouchEntry& e : mTouchEntries) {
        if (e.listener == listener && !e.removed) {
            return;
        }
    }
    listener->retain();
    // The null node is what marks an entry as one of fixed priority: touchOrder() sorts by it and
    // canHear() lets it through.
    mTouchEntries.push_back({listener, nullptr, priority, false, false});
}

void InputRouter::addKeyListener(KeyListener* listener, Node* node) {
    if (!listener || !node) {
        return;
    }
    for (const KeyEntry& e : mKeyEntries) {
        if (e.listener == listener && !e.removed) {
            return;
        }
    }
    listener->retain();
    mKeyEntries.push_back({listener, node, false});
}

int InputRouter::addCustomListener(const std::string& name, std::function<void(void*)> callback,
                                   Node* node) {
    if (!callback) {
        // Without a callback nothing is registered and the result is 0.
        return 0;
    }
    const int id = mNextCustomId++;
    mCustomEntries.push_back({id, name, std::move(callback), node, false});
    return id;
}

void InputRouter::removeTouchListener(TouchListener* listener) {
    for (TouchEntry& e : mTouchEntries) {
        if (e.listener == listener) {
            // If it had claimed the current touch, it hears no more of it, not even a cancel.
            e.removed = true;
        }
    }
    compact();
}

void InputRouter::removeKeyListener(KeyListener* listener) {
    for (KeyEntry& e : mKeyEntries) {
        if (e.listener == listener) {
            e.removed = true;
        }
    }
    compact();
}

void InputRouter::removeCustomListener(int id) {
    for (CustomEntry& e : mCustomEntries) {
        if (e.id == id) {
            e.removed = true;
        }
    }
    compact();
}

void InputRouter::removeListenersForNode(const Node* node) {
    // A null node would match the entries of fixed priority and the custom listeners without a
    // node, and remove them all.
    if (!node) {
        return;
    }
    // Every node calls this as it goes, and few have listeners: compact only for those.
    bool found = false;
    for (TouchEntry& e : mTouchEntries) {
        if (e.node == node) {
            e.removed = true;
            found = true;
        }
    }
    for (KeyEntry& e : mKeyEntries) {
        if (e.node == node) {
            e.removed = true;
            found = true;
        }
    }
    for (CustomEntry& e : mCustomEntries) {
        if (e.node == node) {
            e.removed = true;
            found = true;
        }
    }
    if (found) {
        compact();
    }
}

void InputRouter::removeAllListeners() {
    for (TouchEntry& e : mTouchEntries) {
        e.removed = true;
    }
    for (KeyEntry& e : mKeyEntries) {
        e.removed = true;
    }
    for (CustomEntry& e : mCustomEntries) {
        e.removed = true;
    }
    mPending.clear();
    // Forgets the touch in progress: its later moves and its end are ignored until a new one
    // begins.
    mActive = false;
    compact();
}

void InputRouter::compact() {
    // A dispatch further up the stack still walks these lists by index. It calls compact() itself
    // when it is done.
    if (mDispatching > 0) {
        return;
    }
    // Release after erasing: a listener's destructor may release captured nodes, whose
    // destructors come back here.
    std::vector<RefCounted*> released;
    auto touchEnd = std::remove_if(mTouchEntries.begin(), mTouchEntries.end(),
                                   [&released](const TouchEntry& e) {
                                       if (e.removed) {
                                           released.push_back(e.listener);
                                       }
                                       return e.removed;
                                   });
    mTouchEntries.erase(touchEnd, mTouchEntries.end());
    auto keyEnd =
        std::remove_if(mKeyEntries.begin(), mKeyEntries.end(), [&released](const KeyEntry& e) {
            if (e.removed) {
                released.push_back(e.listener);
            }
            return e.removed;
        });
    mKeyEntries.erase(keyEnd, mKeyEntries.end());
    mCustomEntries.erase(std::remove_if(mCustomEntries.begin(), mCustomEntries.end(),
                                        [](const CustomEntry& e) { return e.removed; }),
                         mCustomEntries.end());
    // Works on a local list, so a nested compact() started by a destructor cannot disturb this
    // loop.
    for (RefCounted* listener : released) {
        listener->release();
    }
}

void InputRouter::queueTouch(TouchPhase phase, const Vec2& designPoint, int id) {
    mPending.push_back({false, phase, designPoint, id, 0, false});
}

void InputRouter::queueKey(int keyCode, bool pressed) {
    // The phase, point and touch id are only fillers here; deliverKey() does not read them.
    mPending.push_back({true, TouchPhase::Began, Vec2(), 0, keyCode, pressed});
}

void InputRouter::deliverPending(Scene* scene) {
    // Input queued by a callback waits for the next frame.
    std::vector<Pending> pending;
    pending.swap(mPending);
    for (const Pending& input : pending) {
        if (input.isKey) {
            deliverKey(input, scene);
        } else {
            deliverTouch(input, scene);
        }
    }
}

bool InputRouter::canHear(const Node* node) {
    // Asked just before each callback, so a listener whose node was paused by an earlier callback
    // of the same dispatch is already silent.
    return node == nullptr || (node->isRunning() && !node->isPaused());
}

// Returns indices into mTouchEntries in hearing order: negative priorities, then node listeners
// from the top down, then the other priorities. Listeners with priorities 3, -5 and 0 and one on a
// node are heard as -5, node, 0, 3.
std::vector<size_t> InputRouter::touchOrder(Scene* scene) const {
    std::vector<size_t> negativeFixed;
    std::vector<size_t> otherFixed;
    std::vector<Placed> placed;
    std::vector<PathStep> steps;
    for (size_t i = 0; i < mTouchEntries.size(); ++i) {
        const TouchEntry& e = mTouchEntries[i];
        if (e.removed) {
            continue;
        }
        if (!e.node) {
            (e.priority < 0 ? negativeFixed : otherFixed).push_back(i);
            continue;
        }
        const size_t begin = steps.size();
        // Nodes outside the scene's tree get no place and so hear nothing.
        if (appendPath(e.node, scene, steps)) {
            placed.push_back({i, begin, steps.size() - begin});
        }
    }
    auto byPriority = [this](size_t a, size_t b) {
        return mTouchEntries[a].priority < mTouchEntries[b].priority;
    };
    // The stable sort keeps listeners of equal priority in the order they were added.
    std::stable_sort(negativeFixed.begin(), negativeFixed.end(), byPriority);
    std::stable_sort(otherFixed.begin(), otherFixed.end(), byPriority);
    // Drawn later means on top, which hears first.
    std::stable_sort(placed.begin(), placed.end(), [&steps](const Placed& a, const Placed& b) {
        return drawnBefore(b, a, steps);
    });
    std::vector<size_t> order = std::move(negativeFixed);
    order.reserve(order.size() + placed.size() + otherFixed.size());
    for (const Placed& p : placed) {
        order.push_back(p.index);
    }
    order.insert(order.end(), otherFixed.begin(), otherFixed.end());
    return order;
}

std::vector<size_t> InputRouter::keyOrder(Scene* scene) const {
    std::vector<Placed> placed;
    std::vector<PathStep> steps;
    for (size_t i = 0; i < mKeyEntries.size(); ++i) {
        const size_t begin = steps.size();
        if (!mKeyEntries[i].removed && appendPath(mKeyEntries[i].node, scene, steps)) {
            placed.push_back({i, begin, steps.size() - begin});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [&steps](const Placed& a, const Placed& b) {
        return drawnBefore(b, a, steps);
    });
    std::vector<size_t> order;
    order.reserve(placed.size());
    for (const Placed& p : placed) {
        order.push_back(p.index);
    }
    return order;
}

void InputRouter::deliverTouch(const Pending& input, Scene* scene) {
    if (input.phase == TouchPhase::Began) {
        if (mActive) {
            return; // one finger at a time: a second one is ignored
        }
        mTouch.mId = input.id;
        mTouch.mLocation = input.point;
        mTouch.mPreviousLocation = input.point;
        mTouch.mStartLocation = input.point;
        mActive = true;
    } else {
        // Moves and ends count only for the finger being followed; those of an ignored second
        // finger stop here, as do those of a touch nobody claimed.
        if (!mActive || input.id != mTouch.mId) {
            return;
        }
        // Must come before the new location is stored, or the two would be equal and the movement
        // lost.
        mTouch.mPreviousLocation = mTouch.mLocation;
        mTouch.mLocation = input.point;
    }

    // A counter rather than a flag, because a callback may call dispatchCustomEvent(), whose own
    // compact() must then do nothing.
    ++mDispatching;
    // Taken once per input: a listener added by a callback is not in it and first hears the next
    // input.
    const std::vector<size_t> order = touchOrder(scene);
    bool anyClaimed = false;
    for (size_t index : order) {
        // This reference is good only until a callback runs. A callback that adds a listener may
        // move the entries, which is why the code after it goes back to mTouchEntries[index].
        TouchEntry& e = mTouchEntries[index];
        if (e.removed || !e.listener->isEnabled() || !canHear(e.node)) {
            continue;
        }
        // Each listener gets a new event, and its stopped state is not read here: only swallowing
        // keeps a touch from those below.
        InputEvent event;
        TouchListener* listener = e.listener;
        listener->retain(); // a callback may remove its own listener
        if (input.phase == TouchPhase::Began) {
            const bool claims = listener->onTouchBegan && listener->onTouchBegan(&mTouch, &event);
            // A listener that removed itself in its own callback is not marked as claiming, yet
            // its answer still counts for swallowing below.
            if (claims && !mTouchEntries[index].removed) {
                mTouchEntries[index].claimed = true;
                anyClaimed = true;
            }
            const bool swallow = claims && listener->isSwallowTouches();
            listener->release();
            if (swallow) {
                break;
            }
            continue;
        }
        // Swallowing matters only at the beginning. If two listeners claimed the touch without
        // swallowing it, both hear each move and the end.
        if (mTouchEntries[index].claimed) {
            switch (input.phase) {
            case TouchPhase::Moved:
                if (listener->onTouchMoved) {
                    listener->onTouchMoved(&mTouch, &event);
                }
                break;
            case TouchPhase::Ended:
                if (listener->onTouchEnded) {
                    listener->onTouchEnded(&mTouch, &event);
                }
                break;
            case TouchPhase::Cancelled:
                if (listener->onTouchCancelled) {
                    listener->onTouchCancelled(&mTouch, &event);
                }
                break;
            case TouchPhase::Began:
                break;
            }
        }
        listener->release();
    }
    --mDispatching;

    if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled ||
        (input.phase == TouchPhase::Began && !anyClaimed)) {
        // The finger is up (or nobody wanted it): the next press starts fresh.
        mActive = false;
        // A claim lasts for one touch; a flag left set would send the next one to a listener that
        // had not claimed it.
        for (TouchEntry& e : mTouchEntries) {
            e.claimed = false;
        }
    }
    compact();
}

void InputRouter::deliverKey(const Pending& input, Scene* scene) {
    ++mDispatching;
    // One event for all listeners, unlike in deliverTouch(), so that a callback can stop the key
    // from going further down.
    InputEvent event;
    for (size_t index : keyOrder(scene)) {
        KeyEntry& e = mKeyEntries[index];
        if (e.removed || !e.listener->isEnabled() || !canHear(e.node)) {
            continue;
        }
        KeyListener* listener = e.listener;
        // Keeps the listener, and with it the callback referred to below, alive if the callback
        // removes it.
        listener->retain();
        auto& callback = input.pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) {
            callback(input.keyCode, &event);
        }
        listener->release();
        if (event.isStopped()) {
            break;
        }
    }
    --mDispatching;
    compact();
}

void InputRouter::dispatchCustomEvent(const std::string& name, void* userData) {
    ++mDispatching;
    // Fixed before the loop, so listeners added by a callback are left out of this event. Nothing
    // is erased meanwhile, so the indices below `count` stay valid.
    const size_t count = mCustomEntries.size();
    for (size_t i = 0; i < count; ++i) {
        if (mCustomEntries[i].removed || mCustomEntries[i].name != name ||
            !canHear(mCustomEntries[i].node)) {
            continue;
        }
        // Called through a copy, because a callback that adds a listener may move the entries and
        // with them the function being run.
        auto callback = mCustomEntries[i].callback;
        callback(userData);
    }
    --mDispatching;
    compact();
}
