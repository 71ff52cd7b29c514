#include "engine/event/InputRouter.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Drawing order of every node in the tree: the same walk `Node::visit` makes.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], order);
    }
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i], order);
    }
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
        if (e.listener == listener && !e.removed) {
            return;
        }
    }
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
        return 0;
    }
    const int id = mNextCustomId++;
    mCustomEntries.push_back({id, name, std::move(callback), node, false});
    return id;
}

void InputRouter::removeTouchListener(TouchListener* listener) {
    for (TouchEntry& e : mTouchEntries) {
        if (e.listener == listener) {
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
    if (!node) {
        return;
    }
    for (TouchEntry& e : mTouchEntries) {
        if (e.node == node) {
            e.removed = true;
        }
    }
    for (KeyEntry& e : mKeyEntries) {
        if (e.node == node) {
            e.removed = true;
        }
    }
    for (CustomEntry& e : mCustomEntries) {
        if (e.node == node) {
            e.removed = true;
        }
    }
    compact();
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
    mActive = false;
    compact();
}

void InputRouter::compact() {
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
    for (RefCounted* listener : released) {
        listener->release();
    }
}

void InputRouter::queueTouch(TouchPhase phase, const Vec2& designPoint, int id) {
    mPending.push_back({false, phase, designPoint, id, 0, false});
}

void InputRouter::queueKey(int keyCode, bool pressed) {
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
    return node == nullptr || (node->isRunning() && !node->isPaused());
}

std::vector<size_t> InputRouter::touchOrder(Scene* scene) const {
    std::unordered_map<const Node*, size_t> drawOrder;
    if (scene) {
        collectDrawOrder(scene, drawOrder);
    }
    struct Ranked {
        size_t index;
        int band;      // 0: negative fixed, 1: nodes, 2: other fixed
        long long key; // within the band, ascending
    };
    std::vector<Ranked> ranked;
    for (size_t i = 0; i < mTouchEntries.size(); ++i) {
        const TouchEntry& e = mTouchEntries[i];
        if (e.removed) {
            continue;
        }
        if (!e.node) {
            ranked.push_back({i, e.priority < 0 ? 0 : 2, e.priority});
            continue;
        }
        auto it = drawOrder.find(e.node);
        if (it != drawOrder.end()) {
            // Drawn later means on top, which hears first.
            ranked.push_back({i, 1, -static_cast<long long>(it->second)});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.band != b.band ? a.band < b.band : a.key < b.key;
    });
    std::vector<size_t> order;
    order.reserve(ranked.size());
    for (const Ranked& r : ranked) {
        order.push_back(r.index);
    }
    return order;
}

std::vector<size_t> InputRouter::keyOrder(Scene* scene) const {
    std::unordered_map<const Node*, size_t> drawOrder;
    if (scene) {
        collectDrawOrder(scene, drawOrder);
    }
    std::vector<std::pair<size_t, size_t>> ranked; // (draw order, entry index)
    for (size_t i = 0; i < mKeyEntries.size(); ++i) {
        auto it = drawOrder.find(mKeyEntries[i].node);
        if (!mKeyEntries[i].removed && it != drawOrder.end()) {
            ranked.emplace_back(it->second, i);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> order;
    for (const auto& r : ranked) {
        order.push_back(r.second);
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
        if (!mActive || input.id != mTouch.mId) {
            return;
        }
        mTouch.mPreviousLocation = mTouch.mLocation;
        mTouch.mLocation = input.point;
    }

    ++mDispatching;
    const std::vector<size_t> order = touchOrder(scene);
    bool anyClaimed = false;
    for (size_t index : order) {
        TouchEntry& e = mTouchEntries[index];
        if (e.removed || !e.listener->isEnabled() || !canHear(e.node)) {
            continue;
        }
        InputEvent event;
        TouchListener* listener = e.listener;
        listener->retain(); // a callback may remove its own listener
        if (input.phase == TouchPhase::Began) {
            const bool claims = listener->onTouchBegan && listener->onTouchBegan(&mTouch, &event);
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
        for (TouchEntry& e : mTouchEntries) {
            e.claimed = false;
        }
    }
    compact();
}

void InputRouter::deliverKey(const Pending& input, Scene* scene) {
    ++mDispatching;
    InputEvent event;
    for (size_t index : keyOrder(scene)) {
        KeyEntry& e = mKeyEntries[index];
        if (e.removed || !e.listener->isEnabled() || !canHear(e.node)) {
            continue;
        }
        KeyListener* listener = e.listener;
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
    const size_t count = mCustomEntries.size();
    for (size_t i = 0; i < count; ++i) {
        if (mCustomEntries[i].removed || mCustomEntries[i].name != name ||
            !canHear(mCustomEntries[i].node)) {
            continue;
        }
        auto callback = mCustomEntries[i].callback;
        callback(userData);
    }
    --mDispatching;
    compact();
}
